// kbparser.cpp: keywords, line markers, reports and grammar actions of the skeleton reader.
#include "kb/kbparser.h"

#include "kb/fileelt.h"
#include "kb/vrlkb.h"
#include "kbgrammar.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/progress.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

/// A word of the keyword table and the languages it belongs to.
struct SKeyword {
  int token;
  bool french;
  bool english;
  bool fixesLanguage;  ///< Met in both languages, it fixes the language of the text.
};

/// The keywords by their words, with what most words are told apart by without a lookup.
struct SKeywordTable {
  // The keys are views that do not own their characters, so the words must live as long as the
  // table.
  std::unordered_map<std::string_view, SKeyword> words;
  std::array<bool, 256> firstBytes{};  ///< Bytes a keyword starts with.
  size_t longest = 0;                  ///< Length of the longest keyword.

  const SKeyword* find(std::string_view word) const {
    // The cast keeps the index within 0 to 255: a plain char may be negative for bytes from 0x80
    // up.
    if (word.empty() || word.size() > longest || !firstBytes[static_cast<unsigned char>(word[0])]) return nullptr;
    const auto found = words.find(word);
    return found != words.end() ? &found->second : nullptr;
  }
};

const SKeywordTable& keywords() {
  // Built once, on the first call, then shared by later readers.
  static const SKeywordTable table = [] {
    SKeywordTable built;
    auto& words = built.words;
// A word spelt alike in both languages gets a single entry valid for both, and it can't fix the
// language. Otherwise there are two entries, one for each language. emplace keeps the first entry
// when a word comes up again.
#define KB_KEYWORD(token, french, english, fixes)                  \
  if (std::string_view(french) == english) {                       \
    words.emplace(french, SKeyword{token, true, true, false});     \
  } else {                                                         \
    words.emplace(french, SKeyword{token, true, false, fixes});    \
    words.emplace(english, SKeyword{token, false, true, fixes});   \
  }
#include "kb/kbkeywords.def"
#undef KB_KEYWORD
    for (const auto& [word, keyword] : words) {
      built.firstBytes[static_cast<unsigned char>(word[0])] = true;
      built.longest = std::max(built.longest, word.size());
    }
    return built;
  }();
  return table;
}

}  // namespace

// The base scanner gets no streams, as the input is a string supplied through setText.
CKBParser::CKBParser(CVrlKB* kb) : Vrl1FlexLexer(nullptr, nullptr), kb_(kb) {}


void CKBParser::setFileName(const char* name) {
  fileName_ = name ? name : "";
  inputName_ = fileName_;
  restart_ = true;
}

int CKBParser::parse() { return kbparse(*this); }

int CKBParser::lex(KBValue* value) {
  value_ = value;
  // YYText still points at the previous token, inside the text read in place, so the difference is
  // the offset reached. Reporting happens on every 4096th token.
  if (text_ && ++tokens_ % 4096 == 0) reportProgress(YYText() - text_->data(), qint64(text_->size()));
  return yylex();
}

void CKBParser::setLanguage(int language) {
  // These tables are reached through free functions and don't belong to the reader, so the change
  // is seen by other code that uses them.
  vrlKeywordTable().english = language == 1;
  odKeywordTable().english = language == 1;
}

int CKBParser::word(int& language) {
  if (const SKeyword* found = keywords().find(std::string_view(YYText(), size_t(YYLeng())))) {
    const SKeyword& keyword = *found;
    // Suppose language is -1 and a French word that fixes the language is met: language becomes 0
    // and the word is returned as a keyword. From then on a purely English keyword fails the test
    // below and comes back as ID.
    if (language < 0 && keyword.fixesLanguage) {
      language = keyword.french ? 0 : 1;
      setLanguage(language);
    }
    if (language < 0 || (language == 0 ? keyword.french : keyword.english)) return keyword.token;
  }
  value_->text = keep(std::string_view(YYText(), size_t(YYLeng())));
  return ID;
}

void CKBParser::nextLine() {
  if (line_ < INT_MAX) ++line_;
}

void CKBParser::countLines(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\r') {
      nextLine();
      // CR LF counts once if both bytes lie in the same matched text: "a\r\nb\rc\n" gives three
      // lines.
      if (i + 1 < length && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      nextLine();
    }
  }
}

void CKBParser::lineMarker(const char* text, size_t length) {
  size_t i = 1;  // after the '#'
  auto blanks = [&] {
    while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  blanks();
  if (i >= length || text[i] < '0' || text[i] > '9') {
    // Not a marker of the preprocessor: the line is an ordinary one.
    countLines(text, length);
    return;
  }
  // The wide type leaves room for one digit past the int range. For 2147483648 the loop ends just
  // above INT_MAX and the line below holds it at 2147483647.
  long long number = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    number = number >= INT_MAX ? INT_MAX : number * 10 + (text[i] - '0');
  line_ = number > INT_MAX ? INT_MAX : int(number);
  blanks();
  if (i >= length || text[i] != '"') return;
  // The file name, with the preprocessor's escapes of '"' and '\' undone; flags may follow.
  std::string name;
  for (++i; i < length && text[i] != '"' && text[i] != '\r' && text[i] != '\n'; ++i) {
    // A backslash before any other character is kept as it stands.
    if (text[i] == '\\' && i + 1 < length && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
    name += text[i];
  }
  // Without a closing quote the file name stays as it was, though the line number has already been
  // set.
  if (i >= length || text[i] != '"') return;
  if (name == "<stdin>")
    fileName_ = inputName_;
  else if (name.empty() || name.front() != '<' || name.back() != '>')
    fileName_ = name;  // "<built-in>" and "<command-line>" name no file
}

const char* CKBParser::keep(std::string_view text) {
  constexpr size_t kTextBlock = 64 * 1024;
  const size_t need = text.size() + 1;
  // Texts are packed into blocks of 65536 bytes; one of 70000 characters gets a block of 70001 for
  // itself. The unused end of the former block is given up. Growing the vector moves the pointers
  // and not the characters, so texts already handed out stay valid.
  if (textBlocks_.empty() || blockSize_ - blockUsed_ < need) {
    blockSize_ = std::max(kTextBlock, need);
    textBlocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
    blockUsed_ = 0;
  }
  char* kept = textBlocks_.back().get() + blockUsed_;
  std::memcpy(kept, text.data(), text.size());
  kept[text.size()] = '\0';
  blockUsed_ += need;
  return kept;
}

void CKBParser::reportCharacter(unsigned char c) {
  // A control character is shown by its code: the message would not show it.
  const QString shown = c < 0x20 || c == 0x7F
                            ? QStringLiteral("0x") + QString::number(c, 16).rightJustified(2, u'0').toUpper()
                            : QString(QChar(c));
  // Passing the three values in one call keeps a % sign in the file name from being taken for a
  // placeholder.
  CLogManager::instance()->error(QStringLiteral("Pas de règle de lecture en %1(%2) pour %3")
                                     .arg(fromLatin1(fileName_), QString::number(line_), shown));
}

void CKBParser::reportOpenComment() {
  CLogManager::instance()->error(messageText(QStringLiteral("Fin de fichier dans un commentaire ouvert en %1(%2)"),
                                             QStringLiteral("End of file in a comment opened in %1(%2)"))
                                     .arg(fromLatin1(fileName_), QString::number(commentLine_)));
}

// The member is held as kind and index and looked up on each use, because adding to the list may
// move its elements. The pointer returned should not be kept across addMember.
CVrlCharact* CKBParser::currentMember() const {
  if (!class_ || memberKind_ == 0) return nullptr;
  const auto list = class_->members.find(memberKind_);
  if (list == class_->members.end() || memberIndex_ >= list->second.size()) return nullptr;
  return &list->second[memberIndex_];
}

void CKBParser::openClass(const char* name) {
  class_ = kb_->findOrCreateClass(name, fileName_.c_str(), line_);
  // The stored index belongs to the former class and must not be applied to this one.
  memberKind_ = 0;
}

void CKBParser::closeClass() {
  class_ = nullptr;
  memberKind_ = 0;
}

void CKBParser::setClassShape(int shape) {
  // The keyword is recorded even when no class is open.
  kb_->kindsFromText |= shape > 0 ? CVrlKB::kNodeKeyword : CVrlKB::kLinkKeyword;
  if (!class_) return;
  class_->kind = shape;
  kb_->updateXmlClassOrder(class_);
}

void CKBParser::addParent(const char* name) {
  if (class_ && name) class_->parentNames.emplace_back(name);
}

void CKBParser::addMember(const char* name) {
  // Cleared first, so that a value or description following a step, group or system name doesn't
  // land on the member read before it.
  memberKind_ = 0;
  const std::string text = name ? name : "";
  switch (kind_) {
    case KIND_STEPS: kb_->stepNames.push_back(text); return;
    case KIND_GROUPS: kb_->groupNames.push_back(text); return;
    case KIND_SYSTEMS: kb_->systemNames.push_back(text); return;
    default: break;
  }
  // Member kinds are positive and need an open class; without one the name is dropped.
  if (kind_ <= 0 || !class_) return;
  std::vector<CVrlCharact>& list = class_->members[kind_];
  list.emplace_back(text.c_str(), fileName_.c_str(), line_);
  memberKind_ = kind_;
  // Taken after the insertion, so it points at the new element even when names repeat.
  memberIndex_ = list.size() - 1;
}

void CKBParser::addValue(const char* text) {
  if (CVrlCharact* member = currentMember(); member && text) member->values.emplace_back(text);
}

void CKBParser::setDescription(const char* text) {
  const std::string description = text ? text : "";
  if (CVrlCharact* member = currentMember()) {
    // The first description of a member wins, whereas for a class or the knowledge base a later
    // one replaces the earlier.
    if (member->description.empty()) member->description = description;
  } else if (class_) {
    class_->textDescription = description;
  } else {
    kb_->texts[CVrlKB::TEXT_DESCRIPTION] = description;
  }
}

void CKBParser::addSystemObject(const char* object, const char* type) {
  // The pair is stored with the type first, the reverse of the parameter order.
  kb_->systemObjects.emplace_back(type ? type : "", CFileElt(object, fileName_.c_str(), line_));
}
