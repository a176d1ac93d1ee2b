// plaintextedit.h: the workbench's base code editor: line numbers, current line and
// bracket highlight, block indentation, completion popup, find keys and go-to-line.
#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <memory>
#include <utility>

#include "utils/varlaneditor/textdocument.h"

class QCompleter;
class QMimeData;
class QRegularExpression;
class CFindDlg;

/// A QPlainTextEdit for code. Every code field of the workbench is one of these.
class CPlainTextEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  /// The line-number margin: paints the numbers and selects whole lines by mouse.
  class CLineNumberArea : public QWidget {
   public:
    explicit CLineNumberArea(CPlainTextEdit* editor);
    QSize sizeHint() const override;

   protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

   private:
    CPlainTextEdit* editor_;  ///< The editor it belongs to, not owned.
  };

  explicit CPlainTextEdit(QWidget* parent = nullptr);
  ~CPlainTextEdit() override;

  /// Shows or hides the line-number margin.
  void setLineNumbersVisible(bool visible);
  bool lineNumbersVisible() const { return lineNumberArea_ != nullptr; }
  /// The margin that shows the line numbers, or null.
  QWidget* lineNumberMargin() const;
  /// Width of the margin in pixels: 0 when hidden, else 3 + digits * width of "9".
  int lineNumberAreaWidth() const;
  /// Shows `document` (kept by its owner) in place of the one shown; the editor's own first
  /// document goes.
  void setTextDocument(CTextDocument* document);
  CTextDocument* textDocument() const { return text_; }
  /// Replaces the text of the document shown, as QPlainTextEdit::setPlainText does, unmarked;
  /// a long text goes in by pieces, telling how far it is (`reportProgress`).
  void setPlainText(const QString& text);
  /// The text, lines ended by '\n', the pieces of its long lines joined (QPlainTextEdit's
  /// would hold a line end between two pieces).
  QString toPlainText() const;
  /// The selected text, lines ended by U+2029, the pieces of its long lines joined.
  QString selectedText() const;
  /// Lines of the text that the viewport's height holds.
  int shownLines() const;

  /// Tab width in blanks, wrap mode, font family (empty: keep the current one), point size,
  /// centre-on-scroll.
  void applyTextSettings(int tabWidth, QTextOption::WrapMode wrap, const QString& family, int size,
                         bool centerOnScroll);

  /// Installs the completer (not owned; null removes it).
  void setCompleter(QCompleter* completer);
  QCompleter* completer() const { return completer_; }

  /// Selects line `line` (from 1) and brings it into view.
  void goToLine(int line);
  /// Shows the shared find dialog with the selected text as search text.
  void showFindDialog();
  /// The shared find dialog, null before the first find request.
  static CFindDlg* findDialog();

  /// The completion prefix before the cursor.
  virtual QString wordUnderCursor() const;

 public slots:
  void updateLineNumberAreaWidth(int);
  /// Current-line and bracket-matching highlights.
  void highlightCurrentLine();
  void updateLineNumberArea(const QRect& rect, int dy);
  /// Replaces the typed prefix by `completion` (and the dictionary's suffix when asked).
  void insertCompletion(const QString& completion);

 protected:
  /// Called once another document is shown, for what the editor keeps on its document.
  virtual void documentAttached() {}
  void keyPressEvent(QKeyEvent* event) override;
  /// What taking `completion` writes in place of the typed prefix (with the dictionary's
  /// suffix when asked), and how far back from its end the cursor then stands.
  std::pair<QString, int> completionInsert(const QString& completion) const;
  /// Whether the completion the popup has chosen would change the text typed.
  bool completionChangesText() const;
  /// The selected text, the pieces of its long lines joined.
  QMimeData* createMimeDataFromSelection() const override;
  /// Inserts the text of `source` as the document inserts a text: long lines in pieces.
  void insertFromMimeData(const QMimeData* source) override;
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

  /// The match of `re` that starts nearest before `cursor` in its block, when it ends at
  /// the cursor; an empty text otherwise. `re` matches no blank but as its first character.
  static QString matchEndingAtCursor(const QTextCursor& cursor, const QRegularExpression& re);

 private:
  /// Pixels between the numbers and the margin's edges.
  static constexpr int kMarginPadding = 3;
  /// Width of the margin for a text of `lines` lines.
  int lineNumberAreaWidth(int lines) const;
  /// Gives the margin `width` pixels, its widget too.
  void layOutMargin(int width);
  friend class CLineNumberArea;
  void lineNumberAreaPaintEvent(QPaintEvent* event);
  void lineNumberAreaMousePress(QMouseEvent* event);
  void lineNumberAreaMouseMove(QMouseEvent* event);
  void lineNumberAreaMouseRelease(QMouseEvent* event);
  /// The text cursor at the height of `y` in the margin.
  QTextCursor cursorAtMarginHeight(int y) const;
  /// QPlainTextEdit's handling of a key, joins between the pieces of a long line taken as no
  /// character, and a block made long by the key held in pieces.
  void editAsQt(QKeyEvent* event);
  /// Block indentation of the selected lines (Tab adds, Backtab removes); false when the
  /// selection does not span lines.
  bool indentSelection(bool add);
  /// The blanks and tabs that start the visual line of `position`, up to it: the indent Return
  /// gives. A piece of a long line starts no visual line of its own: its line's does.
  QString indentBefore(int position) const;
  /// The shared find dialog, created with this editor as parent on first use.
  CFindDlg* sharedFindDialog();
  /// Before the document's whole text is replaced: the margin and the scroll bar the new text
  /// needs, so that they do not change once a long text is in (every line would get a layout);
  /// painting and the cursor held until it is in.
  void prepareForText(const QString& text);
  /// After the whole text was replaced: the cursor at its start, as a new text shows; painting
  /// and the cursor back.
  void textReplaced();

  /// A bracket's partner looked for, from the bracket on, character by character.
  struct SBracketSearch {
    static constexpr int kNone = -1;     ///< No partner.
    static constexpr int kFurther = -2;  ///< Not found within the characters given.
    int at = -1;                         ///< The bracket.
    QChar self;                          ///< Its character, which nests.
    QChar partner;                       ///< The character that closes (or opens) it.
    bool forward = true;                 ///< Looked for after the bracket, else before.
    int depth = 1;                       ///< Brackets open.
    QTextBlock block;                    ///< Where the search stands.
    int index = 0;                       ///< The last character of `block` seen.
    /// Goes on over `reach` characters or so: the partner's position, kNone or kFurther.
    int walk(int reach);
  };
  /// The current line's and the bracket's highlights: the bracket at `bracketAt` (-1: none),
  /// green with its partner at `partnerAt`, red without (-1).
  void showHighlights(int bracketAt, int partnerAt);
  /// Goes on looking for the partner of the bracket at the cursor, back in the event loop.
  void searchBracketFurther();
  /// Drops the partner looked for, and its next step.
  void stopBracketSearch();

  QCompleter* completer_ = nullptr;            ///< Not owned.
  CLineNumberArea* lineNumberArea_ = nullptr;  ///< Owned while line numbers show.
  QPointer<CTextDocument> text_;               ///< The document shown, not owned.
  bool scrollBarHeld_ = false;                 ///< The scroll bar shows while the text is replaced.
  bool replacing_ = false;                     ///< The whole text is being replaced.
  int replacingLines_ = 1;                     ///< Lines of the text coming in.
  /// What the user may do with the text, held while it is replaced.
  Qt::TextInteractionFlags heldInteraction_ = Qt::TextEditorInteraction;
  QTextCursor lineSelectionCursor_;            ///< Lines dragged in the margin; null when idle.
  /// The partner of the bracket at the cursor, while looked for far from it; null otherwise.
  std::unique_ptr<SBracketSearch> bracketSearch_;
  /// Takes `bracketSearch_` up again, back in the event loop; stopped with it.
  QTimer bracketSteps_;
  static QPointer<CFindDlg> findDialog_;       ///< One dialog for every editor.
};
