// wordparser.h: the word translator: cuts Varlan texts into keywords, words and
// separators, remembers each cut and rebuilds the texts translated.
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef WORD_SCANNER_GENERATED
#undef yyFlexLexer
#define yyFlexLexer WordFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

/// Cuts texts into pieces and rebuilds them with keywords in the keyword tables'
/// current language and words through `wordTable`. A cut is recorded under the
/// text's content, so any copy of a scanned text finds it again.
class CWordParser : public WordFlexLexer {
 public:
  /// One piece of a recorded text.
  struct Piece {
    enum Kind : unsigned char { Keyword = 0, Word = 1, Separator = 2 };
    const std::string* text;  ///< French keyword key, word or separator, held by the parser.
    Kind kind;
  };
  using Record = std::vector<Piece>;

  CWordParser();
  ~CWordParser() override;
  CWordParser(const CWordParser&) = delete;  // pieces point into the parser's own sets
  CWordParser& operator=(const CWordParser&) = delete;

  /// Scans `text` into the record of its content, or into the scratch record when
  /// `noRecord` is true; returns 0 (every sequence of words is accepted).
  int parseText(const char* text, bool noRecord);
  /// The word's translation from `wordTable`, or the word itself.
  const std::string& translateWord(const std::string& word) const;
  /// The recorded text rebuilt translated (null: the scratch record); a text never
  /// scanned is translated whole through `wordTable`. The buffer is reused by the next call.
  std::string* translateText(const char* text);
  /// Forgets the words, separators and records; `wordTable` stays.
  void clearRecords();
  /// The record of a scanned text (null: the scratch record), or null when none.
  const Record* record(const char* text) const;
  /// Does nothing: the word scanner has one language, the keyword tables decide.
  void setLanguage(int) {}

  int yylex() override;

  std::set<std::string> words;                    ///< Every word scanned since the last clear.
  std::map<std::string, std::string> wordTable;   ///< Word (or whole text) to translation.

 private:
  enum Token { ID = 258 };

  void openComment(const char* mark);
  void openParenthesis();
  void closeParenthesis();
  void recordWord(const char* word);
  void recordPending();
  void endOfInput(bool inComment);
  void LexerError(const char* msg) override;

  std::istringstream input_;            ///< The text being scanned.
  bool restart_ = true;                 ///< The next yylex starts in the initial state.
  int line_ = 1;                        ///< Current line, from 1.
  std::string fileName_;                ///< File name in messages; no caller sets one.
  int startLine_ = 0;                   ///< Line of the open comment or first open parenthesis.
  int commentDepth_ = 0;                ///< Nesting of comments, both kinds together.
  int parenDepth_ = 0;                  ///< Open parentheses.
  std::string pending_;                 ///< Text read since the last recorded piece.
  std::set<std::string> separators_;    ///< Every other piece scanned.
  std::set<std::string> keywords_;      ///< French keys of the keywords scanned.
  std::map<std::string, Record> records_;  ///< Cuts by text content.
  Record scratch_;                      ///< Cut of the texts scanned without a record.
  bool hasScratch_ = false;             ///< The scratch record exists.
  Record* current_ = nullptr;           ///< Record the scanner appends to.
  std::string buffer_;                  ///< Result of translateText.
};
