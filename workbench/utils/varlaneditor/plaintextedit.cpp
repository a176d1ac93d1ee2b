// plaintextedit.cpp: the base code editor of the workbench.
#include "utils/varlaneditor/plaintextedit.h"

#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/varlaneditor/finddlg.h"
#include "utils/varlaneditor/textdocument.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

QPointer<CFindDlg> CPlainTextEdit::findDialog_;

namespace {

/// Characters a bracket's partner is looked for over at once: a partner further on is looked for
/// in steps, back in the event loop, so that a key next to a bracket costs a bounded search.
constexpr int kBracketReach = 1 << 18;

/// Brackets in pairs: an even index opens, the next index is its partner.
const QString kBrackets = QStringLiteral("(){}[]");

/// Characters of a line read on either side of the cursor for the completion prefix.
constexpr int kWordReach = 1024;

/// Characters that end a word for the completion popup, with and without a dot in the prefix.
const QString kEndOfWordDotted = QStringLiteral("~!@#$%^&*()+{}:\"<>?,/;'[]\\-=");
const QString kEndOfWord = QStringLiteral("~!@#$%^&*()|+{}:\"<>?,./;'[]\\-=");

}  // namespace

CPlainTextEdit::CLineNumberArea::CLineNumberArea(CPlainTextEdit* editor) : QWidget(editor), editor_(editor) {}

QSize CPlainTextEdit::CLineNumberArea::sizeHint() const { return QSize(editor_->lineNumberAreaWidth(), 0); }

void CPlainTextEdit::CLineNumberArea::paintEvent(QPaintEvent* event) { editor_->lineNumberAreaPaintEvent(event); }

void CPlainTextEdit::CLineNumberArea::mousePressEvent(QMouseEvent* event) {
  editor_->lineNumberAreaMousePress(event);
}

void CPlainTextEdit::CLineNumberArea::mouseMoveEvent(QMouseEvent* event) { editor_->lineNumberAreaMouseMove(event); }

void CPlainTextEdit::CLineNumberArea::mouseReleaseEvent(QMouseEvent* event) {
  editor_->lineNumberAreaMouseRelease(event);
}

CPlainTextEdit::CPlainTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
  bracketSteps_.setSingleShot(true);
  bracketSteps_.setInterval(0);
  connect(&bracketSteps_, &QTimer::timeout, this, &CPlainTextEdit::searchBracketFurther);
  setTextDocument(new CTextDocument(this));
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CPlainTextEdit::highlightCurrentLine);
  setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
  highlightCurrentLine();
}

CPlainTextEdit::~CPlainTextEdit() {
  // The shared dialog outlives the editor it was attached to.
  if (findDialog_ && (findDialog_->editor() == this || findDialog_->parentWidget() == this))
    findDialog_->setEditor(nullptr);
}

CFindDlg* CPlainTextEdit::findDialog() { return findDialog_; }

QWidget* CPlainTextEdit::lineNumberMargin() const { return lineNumberArea_; }

CFindDlg* CPlainTextEdit::sharedFindDialog() {
  if (!findDialog_) findDialog_ = new CFindDlg(this);
  findDialog_->setEditor(this);
  return findDialog_;
}

void CPlainTextEdit::setLineNumbersVisible(bool visible) {
  if (visible == (lineNumberArea_ != nullptr)) return;
  if (visible) {
    lineNumberArea_ = new CLineNumberArea(this);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CPlainTextEdit::updateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &CPlainTextEdit::updateLineNumberArea);
    lineNumberArea_->show();
  } else {
    delete lineNumberArea_;
    lineNumberArea_ = nullptr;
    disconnect(this, &QPlainTextEdit::blockCountChanged, this, &CPlainTextEdit::updateLineNumberAreaWidth);
    disconnect(this, &QPlainTextEdit::updateRequest, this, &CPlainTextEdit::updateLineNumberArea);
  }
  layOutMargin(lineNumberAreaWidth());
  highlightCurrentLine();
}

int CPlainTextEdit::lineNumberAreaWidth() const {
  // While a text comes in, the margin it was given: a margin changed then would have every
  // line laid out again (Qt gives each a layout of its own, a few hundred bytes).
  return lineNumberAreaWidth(replacing_ ? replacingLines_ : text_->lineCount());
}

int CPlainTextEdit::lineNumberAreaWidth(int lines) const {
  if (!lineNumberArea_) return 0;
  int digits = 1;
  for (int max = std::max(1, lines); max >= 10; max /= 10) ++digits;
  // The widest number of that many digits, with the margin's padding on both sides.
  int widest = 0;
  for (char digit = '0'; digit <= '9'; ++digit)
    widest = std::max(widest, fontMetrics().horizontalAdvance(QLatin1Char(digit)));
  return 2 * kMarginPadding + widest * digits;
}

void CPlainTextEdit::layOutMargin(int width) {
  setViewportMargins(width, 0, 0, 0);
  // The margin's own widget follows: the viewport's margin alone would leave it as wide as
  // it was, cutting the numbers that have more digits.
  if (!lineNumberArea_) return;
  const QRect cr = contentsRect();
  lineNumberArea_->setGeometry(QRect(cr.left(), cr.top(), width, cr.height()));
}

void CPlainTextEdit::setTextDocument(CTextDocument* document) {
  if (document == text_) return;
  CTextDocument* own = text_ && text_->parent() == this ? text_ : nullptr;
  if (text_) disconnect(text_, nullptr, this, nullptr);
  text_ = document;
  setDocument(document);
  stopBracketSearch();
  // A partner looked for in a text that changed would be looked for in another.
  connect(document, &QTextDocument::contentsChange, this, &CPlainTextEdit::stopBracketSearch);
  connect(document, &CTextDocument::replacing, this, &CPlainTextEdit::prepareForText);
  connect(document, &CTextDocument::replaced, this, &CPlainTextEdit::textReplaced);
  delete own;
  documentAttached();
}

void CPlainTextEdit::setPlainText(const QString& text) { text_->replaceText(text); }

QString CPlainTextEdit::toPlainText() const { return text_->toPlainText(); }

QString CPlainTextEdit::selectedText() const { return CTextDocument::selectedText(textCursor()); }

void CPlainTextEdit::prepareForText(const QString& text) {
  // Until the text is in, the editor neither paints nor blinks its cursor: in the middle of
  // the change either would lay out the whole of a long line, each time the window paints.
  setUpdatesEnabled(false);
  // The highlights, whose cursors would go to the end of the new text, wait for it.
  replacing_ = true;
  setExtraSelections({});
  heldInteraction_ = textInteractionFlags();
  setTextInteractionFlags(Qt::NoTextInteraction);
  // A text that the view cannot hold, in lines or in characters, will want the scroll bar.
  const int lines = CTextDocument::lineCount(text);
  replacingLines_ = lines;
  if (lineNumberArea_) layOutMargin(lineNumberAreaWidth(lines));
  const qsizetype shownCharacters =
      qsizetype(shownLines()) * std::max(1, viewport()->width() / std::max(1, fontMetrics().averageCharWidth()));
  scrollBarHeld_ = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                   (lines > shownLines() || text.size() > shownCharacters);
  if (scrollBarHeld_) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void CPlainTextEdit::textReplaced() {
  // The cursor placed at the start, before the text is editable again (the editor would show
  // it where the text put it, at the end), lays out the first lines of a long one and tells
  // the scroll bar its size before the bar may go. The highlights of the cursor's line come
  // then.
  setTextCursor(QTextCursor(document()));
  setTextInteractionFlags(heldInteraction_);
  replacing_ = false;
  highlightCurrentLine();
  if (scrollBarHeld_) setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scrollBarHeld_ = false;
  setUpdatesEnabled(true);
}

int CPlainTextEdit::shownLines() const { return viewport()->height() / std::max(1, fontMetrics().lineSpacing()); }

void CPlainTextEdit::updateLineNumberAreaWidth(int) { layOutMargin(lineNumberAreaWidth()); }

void CPlainTextEdit::updateLineNumberArea(const QRect& rect, int dy) {
  if (!lineNumberArea_) return;
  if (dy)
    lineNumberArea_->scroll(0, dy);
  else
    lineNumberArea_->update(0, rect.y(), lineNumberArea_->width(), rect.height());
  if (rect.contains(viewport()->rect())) updateLineNumberAreaWidth(0);
}

void CPlainTextEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  if (lineNumberArea_) layOutMargin(lineNumberAreaWidth());
}

void CPlainTextEdit::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  // Another font: the numbers take another width.
  if (event->type() == QEvent::FontChange && lineNumberArea_) layOutMargin(lineNumberAreaWidth());
}

void CPlainTextEdit::lineNumberAreaPaintEvent(QPaintEvent* event) {
  QPainter painter(lineNumberArea_);
  painter.fillRect(event->rect(), Qt::lightGray);
  QTextBlock block = firstVisibleBlock();
  int top = int(blockBoundingGeometry(block).translated(contentOffset()).top());
  int bottom = top + int(blockBoundingRect(block).height());
  painter.setPen(Qt::black);
  // A line's number stands beside its first piece.
  int line = text_->lineNumber(block);
  while (block.isValid() && top <= event->rect().bottom()) {
    const bool starts = !CTextDocument::continuesLine(block);
    if (starts && block.isVisible() && bottom >= event->rect().top())
      painter.drawText(0, top, lineNumberArea_->width() - kMarginPadding, fontMetrics().height(), Qt::AlignRight,
                       QString::number(line + 1));
    block = block.next();
    if (block.isValid() && !CTextDocument::continuesLine(block)) ++line;
    top = bottom;
    bottom = top + int(blockBoundingRect(block).height());
  }
}

QTextCursor CPlainTextEdit::cursorAtMarginHeight(int y) const {
  return cursorForPosition(QPoint(lineNumberAreaWidth(), y));
}

void CPlainTextEdit::lineNumberAreaMousePress(QMouseEvent* event) {
  QTextCursor cursor = cursorAtMarginHeight(int(event->position().y()));
  cursor.select(QTextCursor::LineUnderCursor);
  cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  lineSelectionCursor_ = cursor;
  setTextCursor(cursor);
}

void CPlainTextEdit::lineNumberAreaMouseMove(QMouseEvent* event) {
  if (lineSelectionCursor_.isNull()) return;
  QTextCursor cursor = cursorAtMarginHeight(int(event->position().y()));
  if (lineSelectionCursor_.anchor() < cursor.position()) {
    const QTextBlock next = CTextDocument::lineEnd(cursor.block()).next();
    if (next.isValid())
      cursor.setPosition(next.position());
    else
      cursor.movePosition(QTextCursor::End);
  } else {
    cursor.setPosition(CTextDocument::lineStart(cursor.block()).position());
  }
  lineSelectionCursor_.setPosition(cursor.position(), QTextCursor::KeepAnchor);
  setTextCursor(lineSelectionCursor_);
}

void CPlainTextEdit::lineNumberAreaMouseRelease(QMouseEvent*) { lineSelectionCursor_ = QTextCursor(); }

int CPlainTextEdit::SBracketSearch::walk(int reach) {
  // Walked block by block, from the character after the last one seen.
  QString text = block.text();
  for (;;) {
    index += forward ? 1 : -1;
    while (index >= 0 && index < text.size()) {
      const QChar c = text[index];
      if (c == self)
        ++depth;
      else if (c == partner && --depth == 0)
        return block.position() + index;
      index += forward ? 1 : -1;
      --reach;
    }
    block = forward ? block.next() : block.previous();
    if (!block.isValid()) return kNone;
    text = block.text();
    index = forward ? -1 : int(text.size());
    if (reach <= 0) {
      // Taken up from the start (the end) of this block.
      return kFurther;
    }
  }
}

void CPlainTextEdit::highlightCurrentLine() {
  // While a text comes in, the cursor goes to its end: the highlights wait for the text.
  if (replacing_) return;
  stopBracketSearch();
  // Bracket next to the cursor (after it first) and its partner.
  const QTextDocument* doc = document();
  const int pos = textCursor().position();
  int at = pos;
  int index = int(kBrackets.indexOf(doc->characterAt(pos)));
  if (index < 0 && pos > 0) {
    at = pos - 1;
    index = int(kBrackets.indexOf(doc->characterAt(at)));
  }
  if (index < 0) {
    showHighlights(-1, -1);
    return;
  }
  const bool opening = index % 2 == 0;
  auto search = std::make_unique<SBracketSearch>();
  search->at = at;
  search->self = kBrackets[index];
  search->partner = kBrackets[opening ? index + 1 : index - 1];
  search->forward = opening;
  search->block = doc->findBlock(at);
  search->index = at - search->block.position();
  const int match = search->walk(kBracketReach);
  if (match != SBracketSearch::kFurther) {
    showHighlights(at, match);
    return;
  }
  // Shown once found: the current line meanwhile.
  showHighlights(-1, -1);
  bracketSearch_ = std::move(search);
  bracketSteps_.start();
}

void CPlainTextEdit::stopBracketSearch() {
  bracketSteps_.stop();
  bracketSearch_.reset();
}

void CPlainTextEdit::searchBracketFurther() {
  if (!bracketSearch_) return;
  const int match = bracketSearch_->walk(kBracketReach);
  if (match == SBracketSearch::kFurther) {
    bracketSteps_.start();
    return;
  }
  const int at = bracketSearch_->at;
  bracketSearch_.reset();
  showHighlights(at, match);
}

void CPlainTextEdit::showHighlights(int bracketAt, int partnerAt) {
  QList<QTextEdit::ExtraSelection> selections;
  if (!isReadOnly()) {
    QTextEdit::ExtraSelection line;
    line.format.setBackground(QColor(Qt::yellow).lighter(160));
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = textCursor();
    line.cursor.clearSelection();
    selections.append(line);
  }
  if (bracketAt >= 0) {
    QTextEdit::ExtraSelection bracket;
    bracket.format.setFontWeight(QFont::Bold);
    bracket.format.setBackground(partnerAt >= 0 ? QColor(Qt::green) : QColor(Qt::red));
    bracket.cursor = textCursor();
    bracket.cursor.setPosition(bracketAt);
    bracket.cursor.setPosition(bracketAt + 1, QTextCursor::KeepAnchor);
    selections.append(bracket);
    if (partnerAt >= 0) {
      bracket.cursor.setPosition(partnerAt);
      bracket.cursor.setPosition(partnerAt + 1, QTextCursor::KeepAnchor);
      selections.append(bracket);
    }
  }
  setExtraSelections(selections);
}

void CPlainTextEdit::applyTextSettings(int tabWidth, QTextOption::WrapMode wrap, const QString& family, int size,
                                       bool centerOnScroll) {
  QFont f = family.isEmpty() ? font() : QFont(family);
  if (size > 0) f.setPointSize(size);
  // Code wants no ligatures: scripts that cannot go without shaping are still shaped, and a
  // long line is laid out at a fraction of the cost.
  f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
  setTabStopDistance(tabWidth * QFontMetricsF(f).horizontalAdvance(QLatin1Char(' ')));
  setFont(f);
  setWordWrapMode(wrap);
  setCenterOnScroll(centerOnScroll);
}

void CPlainTextEdit::setCompleter(QCompleter* completer) {
  if (completer_) completer_->disconnect(this);
  completer_ = completer;
  if (!completer_) return;
  completer_->setWidget(this);
  completer_->setCompletionMode(QCompleter::PopupCompletion);
  connect(completer_, qOverload<const QString&>(&QCompleter::activated), this, &CPlainTextEdit::insertCompletion);
}

void CPlainTextEdit::goToLine(int line) {
  const QTextBlock block = text_->findLine(line - 1);
  if (!block.isValid()) return;
  QTextCursor cursor = textCursor();
  const bool center = centerOnScroll();
  if (block.position() > cursor.position()) setCenterOnScroll(true);
  cursor.setPosition(block.position());
  const QTextBlock last = CTextDocument::lineEnd(block);
  cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  setCenterOnScroll(center);
}

void CPlainTextEdit::showFindDialog() {
  CFindDlg* dialog = sharedFindDialog();
  dialog->setFindText(selectedText());
  dialog->show();
  dialog->raise();
  // Shown is not enough: a window manager may keep the focus where it was, and what the user
  // types for the search would go into the text.
  dialog->activateWindow();
}

QString CPlainTextEdit::matchEndingAtCursor(const QTextCursor& cursor, const QRegularExpression& re) {
  // The cursor's line around it (a word may run over the join of two pieces).
  const CTextDocument::SAround line = CTextDocument::textAround(cursor.block(), kWordReach, kWordReach);
  const QString& text = line.text;
  const int pos = line.blockStart + cursor.positionInBlock();
  // A match holds no blank but as its first character: the search goes back no further than
  // the last blank before the cursor, and looks no further on than the first blank after it,
  // so that a keystroke costs the length of a word, not of its line.
  int first = pos;
  while (first > 0 && !text[first - 1].isSpace()) --first;
  if (first == 0 && !line.lineStart) return QString();  // longer than any word
  if (first > 0) --first;
  int last = pos;
  while (last < text.size() && !text[last].isSpace()) ++last;
  const int viewStart = std::max(0, first - 1);  // a character before, for \b and the like
  const QString piece = text.mid(viewStart, std::min(int(text.size()), last + 1) - viewStart);
  // Like a backward search: the match starting nearest before the cursor.
  for (int start = pos - 1; start >= first; --start) {
    const QRegularExpressionMatch m = re.match(piece, start - viewStart, QRegularExpression::NormalMatch,
                                               QRegularExpression::AnchorAtOffsetMatchOption);
    if (m.hasMatch()) return m.capturedEnd() + viewStart == pos ? m.captured() : QString();
  }
  return QString();
}

QString CPlainTextEdit::wordUnderCursor() const {
  static const QRegularExpression quoted(QStringLiteral("(\\W|^)'\\w*"), QRegularExpression::UseUnicodePropertiesOption);
  static const QRegularExpression barred(QStringLiteral("(\\W|^)\\|\\w*"), QRegularExpression::UseUnicodePropertiesOption);
  static const QRegularExpression word(QStringLiteral("\\b(?:\\w|_)*"), QRegularExpression::UseUnicodePropertiesOption);
  const QTextCursor cursor = textCursor();
  for (const auto& [re, lead] : {std::pair{&quoted, QChar(u'\'')}, std::pair{&barred, QChar(u'|')}}) {
    const QString m = matchEndingAtCursor(cursor, *re);
    if (!m.isEmpty()) return m.startsWith(lead) ? m : m.mid(1);
  }
  return matchEndingAtCursor(cursor, word);
}

QString CPlainTextEdit::indentBefore(int position) const {
  QTextCursor start(document());
  start.setPosition(position);
  if (lineWrapMode() == NoWrap) {
    // A line is a visual line: no layout needed.
    start.setPosition(CTextDocument::lineStart(start.block()).position());
  } else {
    start.movePosition(QTextCursor::StartOfLine);
    // A piece's first visual line goes on from the last one of the piece before.
    while (start.atBlockStart() && CTextDocument::continuesLine(start.block())) {
      start.movePosition(QTextCursor::PreviousCharacter);
      start.movePosition(QTextCursor::StartOfLine);
    }
  }
  QString indent;
  for (int at = start.position(); at < position; ++at) {
    const QChar c = document()->characterAt(at);
    if (c == QChar::ParagraphSeparator) continue;  // a join between two pieces
    if (c != u' ' && c != u'\t') break;
    indent += c;
  }
  return indent;
}

bool CPlainTextEdit::indentSelection(bool add) {
  QTextCursor cursor = textCursor();
  if (!selectedText().contains(QChar::ParagraphSeparator)) return false;
  const int end = cursor.selectionEnd();
  const int start = CTextDocument::lineStart(document()->findBlock(cursor.selectionStart())).position();
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  QStringList lines = CTextDocument::selectedText(cursor).split(QChar::ParagraphSeparator);
  const int spaces = int(tabStopDistance()) / 8;
  for (QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    if (add) {
      line.prepend(u'\t');
      continue;
    }
    int removed = 0;
    while (removed < spaces && line.startsWith(u' ')) {
      line.remove(0, 1);
      ++removed;
    }
    if (removed < spaces && line.startsWith(u'\t')) line.remove(0, 1);
  }
  CTextDocument::insertText(cursor, lines.join(u'\n'));
  const int after = cursor.position();
  cursor.setPosition(start);
  cursor.setPosition(after, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  return true;
}

void CPlainTextEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (completer_ && completer_->popup()->isVisible()) {
    switch (key) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // A completion that would leave the text as typed (a whole word) is no completion:
        // the line breaks.
        if (!completionChangesText()) {
          completer_->popup()->hide();
          break;
        }
        [[fallthrough]];
      case Qt::Key_Escape:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        event->ignore();  // the completer's popup takes them
        return;
      default:
        break;
    }
  }

  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool control = modifiers & Qt::ControlModifier;
  const bool shortcut = control && (key == Qt::Key_E || key == Qt::Key_Space);
  if (!(completer_ && shortcut)) {
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && indentSelection(key == Qt::Key_Tab)) {
      event->accept();
      return;
    }
    if (key == Qt::Key_F3) {
      CFindDlg* dialog = sharedFindDialog();
      if (control) dialog->setFindText(selectedText());
      dialog->setUpwards(modifiers & Qt::ShiftModifier);
      dialog->on_findPushButton_clicked();
      event->ignore();
    } else if (control && (key == Qt::Key_F || key == Qt::Key_H)) {
      showFindDialog();
    } else if (control && key == Qt::Key_G) {
      bool ok = false;
      const int line = QInputDialog::getInt(this, tr("Aller à"), tr("Numéro de ligne"), 1, 1,
                                            text_->lineCount(), 1, &ok);
      if (!ok) return;
      goToLine(line);
    } else if (key == Qt::Key_Return) {
      QTextCursor cursor = textCursor();
      CTextDocument::insertText(cursor, QStringLiteral("\n") + indentBefore(cursor.selectionStart()));
      setTextCursor(cursor);
    } else if (key == Qt::Key_Enter && event->matches(QKeySequence::InsertParagraphSeparator)) {
      // As Qt would, but the line made starts a line wherever the cursor stands.
      QTextCursor cursor = textCursor();
      CTextDocument::insertText(cursor, QStringLiteral("\n"));
      setTextCursor(cursor);
    } else {
      editAsQt(event);
    }
  }

  if (!completer_) return;
  const bool controlOrShift = modifiers & (Qt::ControlModifier | Qt::ShiftModifier);
  const QString typed = event->text();
  if (controlOrShift && typed.isEmpty()) return;
  const bool plainModifier = modifiers != Qt::NoModifier && !controlOrShift;
  const QString prefix = wordUnderCursor();
  if (!shortcut) {
    const QString& endOfWord = prefix.contains(u'.') ? kEndOfWordDotted : kEndOfWord;
    if (plainModifier || typed.isEmpty() || prefix.size() < 3 || endOfWord.contains(typed.right(1))) {
      completer_->popup()->hide();
      return;
    }
  }
  if (prefix != completer_->completionPrefix()) {
    completer_->setCompletionPrefix(prefix);
    completer_->popup()->setCurrentIndex(completer_->completionModel()->index(0, 0));
  }
  QRect rect = cursorRect();
  rect.setWidth(completer_->popup()->sizeHintForColumn(0) +
                completer_->popup()->verticalScrollBar()->sizeHint().width());
  completer_->complete(rect);
}

std::pair<QString, int> CPlainTextEdit::completionInsert(const QString& completion) const {
  if (!configuration().extendedCompletion) return {completion, 0};
  const CCompletionEntry entry = completionEntry(completion.toLatin1().toStdString());
  return {completion + QString::fromLatin1(entry.text), static_cast<unsigned char>(entry.offset)};
}

bool CPlainTextEdit::completionChangesText() const {
  const QModelIndex index = completer_->popup()->currentIndex();
  if (!index.isValid()) return false;
  const auto* proxy = qobject_cast<const QAbstractProxyModel*>(completer_->completionModel());
  const QString completion = proxy ? completer_->pathFromIndex(proxy->mapToSource(index))
                                   : index.data(completer_->completionRole()).toString();
  return completionInsert(completion).first != completer_->completionPrefix();
}

void CPlainTextEdit::insertCompletion(const QString& completion) {
  if (!completer_ || completer_->widget() != this) return;
  const auto [text, offset] = completionInsert(completion);
  QTextCursor cursor = textCursor();
  cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(completer_->completionPrefix().size()));
  CTextDocument::insertText(cursor, text);
  cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, offset);
  setTextCursor(cursor);
}

void CPlainTextEdit::editAsQt(QKeyEvent* event) {
  QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) {
    // A join between two pieces is no character: the key deletes the one beyond it.
    const bool backspace = event->matches(QKeySequence::Backspace) ||
                           (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier));
    if (event->matches(QKeySequence::Delete) && cursor.atBlockEnd() && CTextDocument::continuesLine(cursor.block().next()))
      cursor.movePosition(QTextCursor::NextCharacter);
    else if (backspace && cursor.atBlockStart() && CTextDocument::continuesLine(cursor.block()))
      cursor.movePosition(QTextCursor::PreviousCharacter);
    if (cursor.position() != textCursor().position()) setTextCursor(cursor);
  }
  // A key that would make a block long (typing in a long one, deleting across or next to a
  // line end) is one edit with the block's split into pieces.
  const QTextBlock first = document()->findBlock(cursor.selectionStart());
  const QTextBlock last = document()->findBlock(cursor.selectionEnd());
  int length = first == last ? first.length() - 1
                             : cursor.selectionStart() - first.position() + last.position() + last.length() - 1 -
                                   cursor.selectionEnd();
  if (!cursor.hasSelection()) {
    if (cursor.atBlockEnd() && first.next().isValid()) length += first.next().length() - 1;
    if (cursor.atBlockStart() && first.previous().isValid()) length += first.previous().length() - 1;
  }
  if (length + event->text().size() <= CTextDocument::kLongLine) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  QTextCursor edit(document());
  edit.beginEditBlock();
  QPlainTextEdit::keyPressEvent(event);
  CTextDocument::splitIfLong(textCursor().block());
  edit.endEditBlock();
  ensureCursorVisible();
}

QMimeData* CPlainTextEdit::createMimeDataFromSelection() const {
  // The text as the file holds it: the pieces of a long line joined.
  auto* data = new QMimeData;
  data->setText(CTextDocument::plainText(selectedText()));
  return data;
}

void CPlainTextEdit::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || !source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QTextCursor cursor = textCursor();
  CTextDocument::insertText(cursor, source->text());
  setTextCursor(cursor);
  ensureCursorVisible();
}

void CPlainTextEdit::focusInEvent(QFocusEvent* event) {
  if (findDialog_) findDialog_->setEditor(this);
  if (completer_) completer_->setWidget(this);
  QPlainTextEdit::focusInEvent(event);
}

void CPlainTextEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->addActions(actions());
  menu->exec(event->globalPos());
  delete menu;
}
