// kbparser.h: the reader of the declarative skeleton of a Varlan text: a scanner that knows
// the keywords of both languages and keeps to the language of the text, and the actions of
// a grammar that fills a knowledge base with types, members, steps, groups and systems.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#ifndef KB_SCANNER_GENERATED
#undef yyFlexLexer
#define yyFlexLexer Vrl1FlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

class CVrlClass;
class CVrlCharact;
class CVrlKB;

/// The value a token carries: a text for names, quoted names and strings, else a number.
union KBValue {
  int integer;       ///< LITERAL_INTEGER
  double real;       ///< LITERAL_REAL
  const char* text;  ///< ID, QUOTID, LITERAL_STRING: held by the reader; null for no name.
};

/// Reads one text into one knowledge base: construct, `setFileName`, `setText`, `parse`.
/// Texts handed to the grammar live as long as the reader. Problems in the text (characters
/// without a rule, a comment left open) go to the log; the reading goes on.
class CKBParser : public Vrl1FlexLexer {
 public:
  /// Current kinds that are lists of the knowledge base rather than member kinds.
  enum ListKind { KIND_STEPS = -1, KIND_GROUPS = -2, KIND_SYSTEMS = -3 };

  explicit CKBParser(CVrlKB* kb);
  ~CKBParser() override;
  CKBParser(const CKBParser&) = delete;
  CKBParser& operator=(const CKBParser&) = delete;

  /// Names the text (null: empty); the name also stands for the preprocessor's standard
  /// input in line markers. The scanner returns to the state that knows both languages.
  void setFileName(const char* name);
  /// Reads `text`, its whole length (NUL bytes are characters like any other), in place from
  /// the next token on: it holds two more bytes until the reader goes, and must outlive it.
  /// False, reading nothing, for a text of 2 GB or more.
  bool setText(std::string& text);
  /// Parses the whole input: 0 accepted, 1 abandoned (the input ended while recovering
  /// from a syntax error), 2 when the parser's stacks would exceed their limit.
  int parse();
  /// Current line, counted from 1 and set by line markers.
  int lineNumber() const { return line_; }
  /// Current file name, set by `setFileName` and line markers.
  const std::string& fileName() const { return fileName_; }

  /// The next token for the grammar, its value in `value`; 0 at the end of the input. Reports
  /// how far the text is read (`reportProgress`).
  int lex(KBValue* value);
  int yylex() override;

  // Actions of the grammar.
  /// The current kind: a `ListKind` or a member kind bit.
  void setKind(int kind) { kind_ = kind; }
  /// Opens a type declaration; no current member.
  void openClass(const char* name);
  /// No current class or member.
  void closeClass();
  /// GR_NOEUD (1) or GR_LIEN (-1) of the current class.
  void setClassShape(int shape);
  /// A parent name of the current class.
  void addParent(const char* name);
  /// A step, group or system name, or a member of the current kind (null: unnamed).
  void addMember(const char* name);
  /// An enumerated value of the current member.
  void addValue(const char* text);
  /// A description: of the current member (unless it has one), else of the current class,
  /// else of the knowledge base.
  void setDescription(const char* text);
  /// A system object and its type.
  void addSystemObject(const char* object, const char* type);

 private:
  /// Switches the Varlan keyword tables to the language of the text (0 French, 1 English).
  void setLanguage(int language);
  /// The matched word as a keyword of `language` (-1 both, 0 French, 1 English), or ID.
  /// In both languages, a keyword that fixes the language sets `language` and the tables.
  int word(int& language);
  /// The line count goes up by one, held at its largest value.
  void nextLine();
  /// A line marker of the preprocessor: "# line "file" flags".
  void lineMarker(const char* text, size_t length);
  /// Counts the line ends of a matched text (CR LF, LF or CR alone).
  void countLines(const char* text, size_t length);
  /// Keeps `text` for as long as the reader lives and answers its stable copy.
  const char* keep(std::string_view text);
  /// Reports a character without a rule (a control character by its code).
  void reportCharacter(unsigned char c);
  /// Reports the end of the input inside a comment.
  void reportOpenComment();
  CVrlCharact* currentMember() const;

  CVrlKB* kb_;                     ///< Filled, not owned.
  CVrlClass* class_ = nullptr;     ///< Current class.
  int memberKind_ = 0;             ///< Kind of the current member; 0 for none.
  size_t memberIndex_ = 0;         ///< Its index in the current class's members of that kind.
  int kind_ = 0;                   ///< Current kind.
  KBValue scratch_{};              ///< Value of a token read outside the grammar.
  KBValue* value_ = &scratch_;     ///< Where `yylex` puts the token's value.
  std::string fileName_;           ///< Current file name.
  std::string inputName_;          ///< Name given by `setFileName`.
  int line_ = 1;                   ///< Current line.
  int commentLine_ = 0;            ///< Line where the open comment began.
  int commentReturn_ = 0;          ///< Language state to return to after the comment.
  int commentDepth_ = 0;           ///< Nesting depth of the open comment.
  bool restart_ = true;            ///< The next token starts in the state of both languages.
  std::string* text_ = nullptr;    ///< Text read in place, not owned.
  unsigned tokens_ = 0;            ///< Tokens handed to the grammar.
  /// The texts handed to the grammar, kept to the end of the reading in blocks that never move.
  std::vector<std::unique_ptr<char[]>> textBlocks_;
  size_t blockSize_ = 0;  ///< Size of the last block.
  size_t blockUsed_ = 0;  ///< Bytes of it used.
};
