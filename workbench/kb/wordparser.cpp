// wordparser.cpp: recording and rebuilding of the texts cut by the word scanner.
#include "kb/wordparser.h"

#include <cstdio>
#include <cstdlib>

#include "kb/fileelt.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"

namespace {

/// Logs an error of the scan at a place of its file.
void report(const char* french, const char* english, const std::string& file, int line) {
  const QString text = messageText(QString::fromUtf8(french), QString::fromUtf8(english));
  CLogManager::instance()->error(text.arg(fromLatin1(file), QString::number(line)));
}

}  // namespace

CWordParser::CWordParser() = default;
CWordParser::~CWordParser() = default;

int CWordParser::parseText(const char* text, bool noRecord) {
  if (noRecord) {
    hasScratch_ = true;
    current_ = &scratch_;
  } else {
    // Records are keyed by content: a new scan of a recorded text replaces its cut, so a
    // text shared by several elements is not rebuilt twice over.
    current_ = &records_[text ? text : ""];
    current_->clear();
  }
  // Every text starts afresh, whatever the previous one left open.
  restart_ = true;
  line_ = 1;
  startLine_ = 0;
  commentDepth_ = 0;
  parenDepth_ = 0;
  pending_.clear();
  input_.clear();
  input_.str(text ? text : "");
  yyrestart(input_);
  while (yylex() != 0) {
  }
  return 0;
}

const std::string& CWordParser::translateWord(const std::string& word) const {
  auto it = wordTable.find(word);
  return it == wordTable.end() ? word : it->second;
}

std::string* CWordParser::translateText(const char* text) {
  const Record* rec = record(text);
  buffer_.clear();
  if (rec) {
    for (const Piece& piece : *rec) {
      switch (piece.kind) {
        case Piece::Keyword:
          buffer_ += translateVrlKeyword(piece.text->c_str());
          break;
        case Piece::Word:
          buffer_ += translateWord(*piece.text);
          break;
        case Piece::Separator:
          buffer_ += *piece.text;
          break;
      }
    }
  } else if (text) {
    buffer_ = translateWord(text);
  }
  return &buffer_;
}

void CWordParser::clearRecords() {
  words.clear();
  separators_.clear();
  keywords_.clear();
  records_.clear();
  scratch_.clear();
  hasScratch_ = false;
  current_ = nullptr;
}

const CWordParser::Record* CWordParser::record(const char* text) const {
  if (!text) return hasScratch_ ? &scratch_ : nullptr;
  auto it = records_.find(text);
  return it == records_.end() ? nullptr : &it->second;
}

void CWordParser::openComment(const char* mark) {
  startLine_ = line_;
  commentDepth_ = 1;
  pending_ += mark;
}

void CWordParser::openParenthesis() {
  pending_ += '(';
  if (parenDepth_++ == 0) startLine_ = line_;
}

void CWordParser::closeParenthesis() {
  pending_ += ')';
  if (--parenDepth_ < 0) {
    parenDepth_ = 0;
    report("Trop de parenthèses fermantes %1(%2)", "Too many closing parentheses %1(%2)",
           fileName_, line_);
  }
}

void CWordParser::recordPending() {
  if (pending_.empty()) return;
  current_->push_back({&*separators_.insert(pending_).first, Piece::Separator});
  pending_.clear();
}

void CWordParser::recordWord(const char* word) {
  recordPending();
  if (const char* key = findVrlKeyword(word))
    current_->push_back({&*keywords_.insert(key).first, Piece::Keyword});
  else
    current_->push_back({&*words.insert(word).first, Piece::Word});
}

void CWordParser::endOfInput(bool inComment) {
  if ((inComment || parenDepth_ > 0) && !fileName_.empty()) {
    if (inComment)
      report("Fin de fichier pendant un commentaire ouvert en %1(%2)",
             "End of file inside a comment opened in %1(%2)", fileName_, startLine_);
    else
      report("Fin de fichier dans une parenthèse ouverte en %1(%2)",
             "End of file in a parenthesis opened in %1(%2)", fileName_, startLine_);
  }
  // Kept as it stands, so that a rebuilt text loses nothing of an unclosed comment.
  recordPending();
}

void CWordParser::LexerError(const char* msg) {
  std::fprintf(stderr, "%s\n", msg);
  std::exit(2);
}
