// sectionscanner.h: finds the section keywords and the declaration ends of Varlan text,
// outside comments and literals.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

/// One pass over a Varlan text that marks its comments ("(*...*)" nested, "/*...*/") and
/// literals ("..." strings, '...' values, |...| names), then lists the section keywords
/// standing there as whole words and the ";" that end declarations. Positions are indexes
/// in the text, the same as a QTextDocument's when the text is its plain text.
class CSectionScanner {
 public:
  /// A section keyword: its index in the keyword list (the element kind) and its extent.
  struct Keyword {
    int kind = -1;   ///< -1: none found.
    int start = -1;  ///< First character.
    int end = -1;    ///< Just after the last character.
    bool found() const { return kind >= 0; }
  };

  /// Scans `text` for the words of `keywords` (case-sensitive; a word listed twice takes
  /// its first index).
  CSectionScanner(const QString& text, const QStringList& keywords);

  /// The last keyword that starts before `pos`.
  Keyword keywordBefore(int pos) const;
  /// The first keyword that starts at or after `pos`.
  Keyword keywordFrom(int pos) const;
  /// The last ";" before `pos`, -1 when none.
  int semicolonBefore(int pos) const;
  /// The first ";" at or after `pos`, -1 when none.
  int semicolonFrom(int pos) const;
  /// The text from `from` to `to` without its comments.
  QString withoutComments(int from, int to) const;
  /// Whether the character at `pos` is code: outside comments and literals.
  bool isCode(int pos) const;

  /// Whether a character belongs to a word (names and keywords): letters, digits, "_", ".".
  static bool isWordCharacter(QChar c);

 private:
  enum Class : unsigned char { Code, Comment, Literal };

  void classify();
  void collect(const QHash<QString, int>& kinds);

  QString text_;
  std::vector<Class> classes_;     ///< Per character.
  std::vector<Keyword> keywords_;  ///< In text order.
  std::vector<int> semicolons_;    ///< In text order.
};
