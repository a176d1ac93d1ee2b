// highlighter.h: a syntax highlighter driven by named rules: single-line patterns and
// block rules (start and end patterns) for constructs that span lines and may nest.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <map>

/// Colours a document by the rules its users install; knows no language itself.
/// Block state of a text block: -1 outside any block rule, else depth * 100 + rule number,
/// the rule number being the block rule's position in name order (at most 100 rules count).
class CHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  explicit CHighlighter(QTextDocument* document);

  /// Adds or replaces the single-line rule `name` (case-sensitive regular expression).
  void setRule(const QString& name, const QTextCharFormat& format, const QString& pattern);
  /// Adds or replaces the block rule `name`, from a match of `start` to a match of `end`.
  void setBlockRule(const QString& name, const QTextCharFormat& format, const QString& start,
                    const QString& end);
  /// Changes the format of the single-line rule `name`; nothing when there is none.
  void setRuleFormat(const QString& name, const QTextCharFormat& format);

  /// Whether a rule setter changed a rule; the caller re-highlights and clears it.
  bool modified = false;

 protected:
  void highlightBlock(const QString& text) override;

 private:
  struct Rule {
    QRegularExpression pattern;  ///< Searched repeatedly over the line.
    QTextCharFormat format;      ///< Applied to each match.
  };
  struct BlockRule {
    QRegularExpression start;  ///< Opens the construct (and nests it).
    QTextCharFormat format;    ///< Applied from the start to the closing end.
    QRegularExpression end;    ///< Closes one level.
  };

  std::map<QString, Rule> rules_;            ///< Single-line rules in name order.
  std::map<QString, BlockRule> blockRules_;  ///< Block rules in name order.
};
