// highlighter.h: a syntax highlighter driven by named rules: single-line patterns and
// block rules (start and end patterns) for constructs that span lines and may nest.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QStringList>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>
#include <unordered_set>
#include <utility>

#include "utils/varlaneditor/textdocument.h"

/// Colours a document by the rules its users install; knows no language itself.
/// Block state of a text block: -1 outside any block rule, else depth * 100 + rule number,
/// the rule number being the block rule's position in name order (at most 100 rules count).
///
/// Rules read lines: a line held in pieces (CTextDocument) is coloured as the same line in one
/// block would be. Each piece is read with the text of its line around it (`kLineBefore`
/// characters before, `kLineAfter` after: a match or a construct's delimiter running further past
/// a piece's end is not seen), and where the line's matches and constructs stand at a piece's
/// end is carried into the next piece.
class CHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  explicit CHighlighter(QTextDocument* document);

  /// Adds or replaces the single-line rule `name` (case-sensitive regular expression).
  void setRule(const QString& name, const QTextCharFormat& format, const QString& pattern);
  /// Adds or replaces the block rule `name`, from a match of `start` to a match of `end`.
  void setBlockRule(const QString& name, const QTextCharFormat& format, const QString& start,
                    const QString& end);
  /// Adds or replaces the single-line rule `name` that matches each of `words` as a whole word,
  /// as the pattern "\\bW1\\b|\\bW2\\b|..." would. Words of letters, digits and underscores
  /// are looked up word by word of the line rather than searched one by one.
  void setWordRule(const QString& name, const QTextCharFormat& format, const QStringList& words);
  /// Changes the format of the single-line rule `name`; nothing when there is none.
  void setRuleFormat(const QString& name, const QTextCharFormat& format);

  /// Whether a rule setter changed a rule; the caller re-highlights and clears it.
  bool modified = false;

  /// Lazy highlighting of long documents (more than kLazyBlocks blocks): only the blocks near
  /// those shown get formats (and a layout), and block states are worked out only down to them
  /// (as the text is scrolled further, the states of the blocks passed), so that constructs
  /// spanning lines stay right. Off by default: every block gets its formats.
  void setLazy(bool lazy);
  /// Highlights the whole document again (lazily: the states down to the blocks shown, the
  /// formats of those near them).
  void rehighlight();
  /// Blocks `first` to `last` (numbers) are shown: they and their neighbours get formats.
  void showBlocks(int first, int last);
  /// Whether the block holds its formats (always true when not lazy).
  bool isFormatted(const QTextBlock& block) const;

  static constexpr int kLazyBlocks = 2000;
  /// Blocks formatted on either side of those shown.
  static constexpr int kLazyMargin = 150;
  /// Lazy: coloured pieces of one block at most. Qt splits the layout of a block at each piece
  /// at a cost that grows with the block's length: a long line coloured throughout would take
  /// the square of its length to lay out. Past them, the line shows uncoloured.
  static constexpr int kMaxBlockFormats = 1 << 16;
  /// Characters of a line read before a piece of it (what a rule looks back at).
  static constexpr int kLineBefore = 256;
  /// Characters of a line read after a piece of it (how far a match may run past it).
  static constexpr int kLineAfter = 4096;

 protected:
  void highlightBlock(const QString& text) override;

 public:
  /// A compiled pattern; one that stands for a plain text is searched as that text.
  struct Pattern {
    QRegularExpression re;
    QString text;        ///< The text a plain pattern stands for.
    QChar required;      ///< A character every match holds (null when not known).
    bool plain = false;  ///< Whether the pattern is a non-empty plain text.
  };
  struct BlockRule {
    Pattern start;           ///< Opens the construct (and nests it).
    QTextCharFormat format;  ///< Applied from the start to the closing end.
    Pattern end;             ///< Closes one level.
  };
  /// Where a line held in pieces stands at the end of one of them, for the next.
  struct SLineCarry {
    /// Per single-line rule in name order: how far into the next piece its last match runs
    /// (the search goes on from there), or kStopped once a match of no length ended it.
    std::vector<int> lineRules;
    int blockRule = -1;   ///< The block rule whose closing end runs into the next piece.
    int blockResume = 0;  ///< How far it runs into it.
    bool operator==(const SLineCarry&) const = default;
  };
  static constexpr int kStopped = -1;

 private:
  struct Rule {
    Pattern pattern;             ///< Searched repeatedly over the line.
    QTextCharFormat format;      ///< Applied to each match.
    QStringList wordList;        ///< The words of a word rule (then no pattern).
    /// The same words, looked up; views of the texts of `wordList`.
    std::unordered_set<std::u16string_view> words;
  };

  /// Whether a block gets formats: not lazy, a short document, or near the blocks shown.
  bool formatsBlock(const QTextBlock& block) const;
  /// Highlights again the blocks a change of the document touched (lazy), and the pieces of a
  /// long line that read the changed text or whose carry changed (both).
  void reformat(int from, int removed, int added);
  /// The first and the last block whose highlighting reads the text from `from` to `to`.
  static std::pair<QTextBlock, QTextBlock> readersOf(const QTextDocument* document, int from, int to);
  /// The state of `block` and, when it gets them, its formats, from its text (lazy or not).
  void highlightText(const QTextBlock& block, const QString& text);
  /// Lazy: the states of the blocks down to the blocks shown (all of a short document) known.
  void keepStates();
  /// Lazy: the position down to which block states are wanted.
  int wantedStatesEnd() const;
  /// Whether the block carries the mark of formats given.
  static bool hasMark(const QTextBlock& block);
  /// Whether the carry of `block` changed when it was last highlighted.
  static bool carryChanged(const QTextBlock& block);
  /// Lazy: highlights `block` and those after it up to the position `end`, and on while a
  /// block's state changes, never past the known states; returns the block after the last one
  /// highlighted.
  QTextBlock reformatFrom(QTextBlock block, int end);
  /// Lazy: the state of one block, and its formats when it gets them.
  void reformatBlock(QTextBlock block);
  /// Lazy: gives `block` the formats gathered in formats_.
  void applyFormats(QTextBlock block);
  /// The format of `count` characters from `start` of the current block, when it gets formats.
  void applyFormat(int start, int count, const QTextCharFormat& format);
  /// The state of the block before the current one, and the current block's state.
  int previousState() const;
  void setState(int state);
  /// Formats the matches of the single-line rules in the current block, read in `line`,
  /// from where `in` leaves them; `out` receives where they stand at its end.
  void applyLineRules(const CTextDocument::SAround& line, const SLineCarry& in, SLineCarry* out);
  /// Formats the block rules' constructs in the current block, read in `line`, and sets the
  /// block state they leave open.
  void applyBlockRules(const CTextDocument::SAround& line, const SLineCarry& in, SLineCarry* out);

  std::map<QString, Rule> rules_;            ///< Single-line rules in name order.
  std::map<QString, BlockRule> blockRules_;  ///< Block rules in name order.
  bool lazy_ = false;                        ///< See setLazy.
  int shownFirst_ = 0;                       ///< First block shown.
  int shownLast_ = 0;                        ///< Last block shown.
  bool formatting_ = true;                   ///< The current block gets formats.
  int viewStart_ = 0;                        ///< Where the current block starts in the text read.
  int viewEnd_ = 0;                          ///< Where it ends.
  QPointer<QTextDocument> document_;         ///< The document highlighted (also when lazy).
  bool reformatting_ = false;                ///< Lazy: a change is being highlighted.
  bool showing_ = false;                     ///< Lazy: showBlocks is giving formats.
  bool shownMoved_ = false;                  ///< Lazy: the blocks shown changed meanwhile.
  int previousState_ = -1;                   ///< Lazy: state of the block before the current one.
  int state_ = -1;                           ///< Lazy: state of the current block.
  int statesEnd_ = 0;                        ///< Lazy: blocks ending before this position have their state.
  /// Lazy: formats of the current block, per character, as indexes of `formatTable_`.
  std::vector<std::uint16_t> formats_;
  /// Lazy: the formats of the rules met in the current block; 0 stands for none.
  std::vector<const QTextCharFormat*> formatTable_;
};
