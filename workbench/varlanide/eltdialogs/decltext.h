// decltext.h: the text of one Varlan declaration: its tokens, its clauses between
// keywords, the values the clauses hold, and the rewriting of the clauses from a record.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

/// Clause keywords of declarations (indexes of `declKeywordKeys`).
enum DeclKeyword {
#define DECL_KEYWORD(id, french) KW_##id,
#include "varlanide/eltdialogs/declkeywords.def"
  KW_COUNT
};
/// Clause keywords of an occurrence rule's alternatives (indexes of `altKeywordKeys`).
enum AltKeyword {
#define ALT_KEYWORD(id, french) ALT_##id,
#include "varlanide/eltdialogs/declkeywords.def"
  ALT_COUNT
};
/// The laws the occurrence dialog offers, in its order.
enum LawKeyword {
#define LAW_KEYWORD(id, french) LAW_##id,
#include "varlanide/eltdialogs/declkeywords.def"
  LAW_COUNT
};
/// Keywords written inside clauses.
enum ValueWord {
#define VALUE_WORD(id, french) VW_##id,
#include "varlanide/eltdialogs/declkeywords.def"
  VW_COUNT
};

/// French keys of the clause keywords by `DeclKeyword`.
const std::vector<const char*>& declKeywordKeys();
/// French keys of the alternative keywords by `AltKeyword`.
const std::vector<const char*>& altKeywordKeys();
/// French key of a law the occurrence dialog offers.
const char* lawKeywordKey(int law);

/// A keyword (French key) in the current language of the Varlan keyword table.
QString vrlWord(const char* french);
/// A value keyword in the current language.
QString vrlWord(ValueWord word);
/// Whether `word` is the keyword `french` written in the current language (or one of its
/// other spellings in that language).
bool isVrlWord(const QString& word, const char* french);

/// One token of a declaration. Words are runs of letters, digits, "_" and "."; quoted
/// names stand between bars, strings between double quotes (a doubled one inside),
/// values between single quotes, comments between "(*" and "*)" (nested) or "/*" and "*/",
/// preprocessor lines from "#" to the line end; anything else is one character.
struct CDeclToken {
  enum Kind { Word, QuotedName, String, Value, Comment, Other };
  Kind kind = Other;
  int start = 0;  ///< First character.
  int end = 0;    ///< Just after the last character.
};

/// The tokens of `text` in order; blanks between them are skipped.
std::vector<CDeclToken> lexDeclaration(const QString& text);

/// A declaration as the editor selects it, made ready for reading: line separators become
/// line feeds, the blanks that indent a continuation line go (not inside strings), the final
/// ";" and the blanks around the text go.
QString prepareDeclText(const QString& text);

/// One clause of a declaration: a keyword and the text up to the next keyword.
struct CDeclClause {
  int keyword = -1;       ///< Index in the keyword table; -1 for the text before any keyword.
  QString keywordText;    ///< The keyword as written.
  QString source;         ///< What follows the keyword up to the next one, blanks included.
  bool accepted = false;  ///< The record read one of its fields from this clause.

  /// The clause's text without the blanks around it.
  QString text() const { return source.trimmed(); }
  /// The clause as written.
  QString raw() const { return keywordText + source; }
};

/// Splits a prepared declaration at its keywords: the entries of `keys` (French keys, null
/// or empty for none) found as whole words in the current keyword language, outside
/// comments and literals. After a keyword, the keywords `inactive` lists for it are not
/// keywords until the next clause starts. The first clause is the text before the first
/// keyword (keyword -1), present even when empty.
std::vector<CDeclClause> splitDeclClauses(const QString& text, const std::vector<const char*>& keys,
                                          const std::map<int, std::set<int>>& inactive = {});

/// Reads the value a clause holds. Each reader returns the value and puts into `tail` what
/// the text holds beyond it: the comments met inside the value, then the rest.
class CClauseReader {
 public:
  explicit CClauseReader(const QString& text);

  /// The first word or quoted name; empty when the text starts otherwise.
  QString name(QString* tail) const;
  /// The content of the first string (a doubled double quote read as one); without a
  /// string, the text less its comments and double quotes.
  QString label(QString* tail) const;
  /// The words and quoted names at the start of the text.
  QStringList names(QString* tail) const;
  /// The edition code (0 NON VISIBLE, 1 NON MODIFIABLE, 2 MODIFIABLE, 3 OBLIGATOIRE) of the
  /// terms "[NON] VISIBLE|MODIFIABLE|OBLIGATOIRE" separated by commas; 0 without any.
  int edition(QString* tail) const;
  /// 1 when the first word is `positive` (French key), else 0.
  int role(const char* positive, QString* tail) const;
  /// "N", "N JUSQUA M" or "N JUSQUA INFINI" (maximum -1); a missing number reads as 0.
  void cardinal(int* min, int* max, QString* tail) const;
  /// 1 BOOLEEN, 2 ENTIER, 3 REEL, else 4 with the quoted values (or the single word written
  /// without quotes) in `values`.
  int domain(QStringList* values, QString* tail) const;
  /// A law name of capitals and underscores followed by its parameters in parentheses, split
  /// at the commas outside parentheses and literals, each without blanks around it; false,
  /// with an empty law and no parameter, when the text does not start so.
  bool law(QString* law, QStringList* params, QString* tail) const;
  /// The text less its comments.
  QString code() const;

 private:
  /// What follows the first `consumed` code tokens, with the comments among them first.
  QString tailAfter(int consumed) const;
  const CDeclToken& codeToken(int i) const { return tokens_[size_t(code_[size_t(i)])]; }
  QString tokenText(const CDeclToken& token) const { return text_.mid(token.start, token.end - token.start); }
  bool isWord(int i, ValueWord word) const;

  QString text_;
  std::vector<CDeclToken> tokens_;
  std::vector<int> code_;  ///< Indexes of the tokens that are not comments.
};

/// Law parameters written in one text: split at the commas outside parentheses and
/// literals, each without the blanks around it, empty ones left out.
QStringList splitLawParameters(const QString& text);

/// A field of a record as the writer rewrites the clauses it was read from.
struct CDeclField {
  using Decoder = std::function<QString(const CDeclClause& clause, QString* tail)>;
  CDeclField(std::set<int> keys, QString clause, Decoder decoder)
      : keywords(std::move(keys)), current(std::move(clause)), decode(std::move(decoder)) {}

  std::set<int> keywords;  ///< Clause keywords the field reads; -1 for the text before them.
  QString current;         ///< The clause the record writes now, keyword included; empty: none.
  /// The clause as the record would write it from what it holds, and what it holds beyond.
  Decoder decode;
  bool appendable = true;  ///< Written when no clause held it.
  QString separator;       ///< Put before it when appended; empty: the declaration's separator.
};

/// A run of clauses rewritten as a whole (the alternatives of an occurrence rule).
struct CDeclBlock {
  std::set<int> keywords;  ///< The keywords of its clauses.
  QString text;            ///< Written in place of them; appended when there were none.
};

/// The declaration rewritten from its clauses: a clause a field was read from is kept as
/// written while it holds the field's value, else rewritten with the value (an emptied
/// field leaving only what the clause held beyond it); other clauses are kept as written;
/// fields no clause held are appended in their order, separated by `separator` (before the
/// block, when there is one). Without clauses this gives the record's plain text.
QString rewriteDecl(const std::vector<CDeclClause>& clauses, const std::vector<CDeclField>& fields,
                    const QString& separator, const CDeclBlock* block = nullptr);

/// A string literal holding `text` (a double quote written twice).
QString quotedLabel(const QString& text);
/// The edition words of a code, empty for a code outside 0 to 3.
QString editionWords(int code);
/// Logs a keyword refused by a record: `message` holds %1 for the keyword.
void reportRefusedKeyword(const QString& message, const QString& keyword);
