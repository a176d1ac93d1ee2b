// finddlg.cpp: find next, replace and replace all over a QPlainTextEdit's document.
#include "utils/varlaneditor/finddlg.h"

#include "ui_finddlg.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "utils/varlaneditor/textdocument.h"

CFindDlg::CFindDlg(QPlainTextEdit* editor) : QDialog(editor), ui_(std::make_unique<Ui::FindDlg>()), editor_(editor) {
  ui_->setupUi(this);
  // The expression is rebuilt whenever the text, the mode or the case option changes, so the
  // searches can use `re_` as it is. Direction and whole words are read at each click instead.
  // `updateRE` takes wildcards to be chosen when neither radio button connected here is checked,
  // so their two signals cover all three modes.
  connect(ui_->findLineEdit, &QLineEdit::textChanged, this, &CFindDlg::updateRE);
  connect(ui_->regularExprRadioButton, &QRadioButton::toggled, this, &CFindDlg::updateRE);
  connect(ui_->simpleRadioButton, &QRadioButton::toggled, this, &CFindDlg::updateRE);
  connect(ui_->caseSensitiveCheckBox, &QCheckBox::toggled, this, &CFindDlg::updateRE);
  const bool writable = editor && !editor->isReadOnly();
  ui_->replacePushButton->setEnabled(writable);
  ui_->replaceAllPushButton->setEnabled(writable);
}

// Defined here because `unique_ptr` needs the complete `Ui::FindDlg` to delete it.
CFindDlg::~CFindDlg() = default;

void CFindDlg::setEditor(QPlainTextEdit* editor) {
  if (editor == editor_) return;
  if (parentWidget() != editor) {
    hide();
    // Setting a parent replaces the window flags. Without `Qt::Dialog` among them the dialog would
    // become a child drawn inside the editor.
    setParent(editor, windowFlags() | Qt::Dialog);
  }
  editor_ = editor;
  // A null editor is allowed: both replace buttons are disabled, and the click handlers return
  // early.
  const bool writable = editor && !editor->isReadOnly();
  ui_->replacePushButton->setEnabled(writable);
  ui_->replaceAllPushButton->setEnabled(writable);
}

void CFindDlg::setFindText(const QString& text) { ui_->findLineEdit->setText(text); }

void CFindDlg::setUpwards(bool up) { ui_->upCheckBox->setChecked(up); }

// Translates a wildcard into a regular expression one character at a time: "a[!b]?*" becomes
// "a[^b]..*".
QString CFindDlg::wildcardToPattern(const QString& wildcard) {
  QString out;
  const int n = int(wildcard.size());
  for (int i = 0; i < n; ++i) {
    const QChar c = wildcard[i];
    if (c == u'*') {
      out += QStringLiteral(".*");
    } else if (c == u'?') {
      out += u'.';
    } else if (c == u'[') {
      // A set runs to the next ']'; "[!" or "[^" negates it; a ']' first in it is a member.
      int j = i + 1;
      const bool negated = j < n && (wildcard[j] == u'!' || wildcard[j] == u'^');
      if (negated) ++j;
      const int first = j;
      // Stepping over a leading ']' makes the search for the closing one start after it: "[]x]"
      // becomes "[\]x]".
      if (j < n && wildcard[j] == u']') ++j;
      const int close = int(wildcard.indexOf(u']', j));
      // A set that is not closed is no set: the bracket is matched literally and the characters
      // after it are translated as usual.
      if (close < 0) {
        out += QStringLiteral("\\[");
        continue;
      }
      out += negated ? QStringLiteral("[^") : QStringLiteral("[");
      for (int k = first; k < close; ++k) {
        // These characters would change or end the set in the expression. A '-' is left bare, so
        // that ranges such as "[a-z]" keep working.
        if (wildcard[k] == u'\\' || wildcard[k] == u'[' || wildcard[k] == u']') out += u'\\';
        out += wildcard[k];
      }
      out += u']';
      i = close;
    } else {
      out += QRegularExpression::escape(QString(c));
    }
  }
  return out;
}

void CFindDlg::updateRE() {
  const QString text = ui_->findLineEdit->text();
  QString pattern;
  if (ui_->regularExprRadioButton->isChecked()) {
    pattern = text;
  } else if (ui_->simpleRadioButton->isChecked()) {
    pattern = QRegularExpression::escape(text);
  } else {
    pattern = wildcardToPattern(text);
  }
  // With this option, classes such as \w and \b follow Unicode, so accented letters count as
  // letters of a word.
  QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
  if (!ui_->caseSensitiveCheckBox->isChecked()) options |= QRegularExpression::CaseInsensitiveOption;
  re_ = QRegularExpression(pattern, options);
}

QTextDocument::FindFlags CFindDlg::caseFlag() const {
  // The document's search imposes its own case option on the expression: follow the expression.
  return (re_.patternOptions() & QRegularExpression::CaseInsensitiveOption) ? QTextDocument::FindFlags()
                                                                             : QTextDocument::FindCaseSensitively;
}

QTextCursor CFindDlg::search(const QTextCursor& from, QTextDocument::FindFlags flags) const {
  // An empty or malformed expression gives a null cursor, which the caller handles like a text
  // that was not found.
  if (!editor_ || re_.pattern().isEmpty() || !re_.isValid()) return QTextCursor();
  QTextDocument* doc = editor_->document();
  flags |= caseFlag();
  // In lines: a match may span the pieces of a long line.
  QTextCursor found = CTextDocument::find(doc, re_, from, flags);
  const int at = (flags & QTextDocument::FindBackward) ? from.selectionStart() : from.selectionEnd();
  // An expression such as "x*" can match nothing at the cursor itself; returning that match would
  // leave Find stuck on the same spot at each click.
  if (!found.isNull() && !found.hasSelection() && found.position() == at) {
    // An empty match where the search began: look one character further on.
    const int next = (flags & QTextDocument::FindBackward) ? at - 1 : at + 1;
    // The character count includes the final paragraph separator, so the last valid cursor
    // position is one below it.
    if (next < 0 || next >= doc->characterCount()) return QTextCursor();
    QTextCursor after(doc);
    after.setPosition(next);
    found = CTextDocument::find(doc, re_, after, flags);
  }
  return found;
}

void CFindDlg::on_findPushButton_clicked() {
  if (!editor_) return;
  QTextDocument::FindFlags flags;
  if (ui_->upCheckBox->isChecked()) flags |= QTextDocument::FindBackward;
  if (ui_->wholeWordCheckBox->isChecked()) flags |= QTextDocument::FindWholeWords;
  const bool up = flags & QTextDocument::FindBackward;
  QTextCursor found = search(editor_->textCursor(), flags);
  QString status;
  if (found.isNull()) {
    // Nothing was found up to the end of the text in the search direction, so a second search
    // starts from the opposite end and covers the part that was skipped.
    QTextCursor restart = editor_->textCursor();
    restart.movePosition(up ? QTextCursor::End : QTextCursor::Start);
    found = search(restart, flags);
    if (found.isNull()) {
      status = tr("Texte introuvable");
      // The cursor moves to that opposite end even on failure, which also clears the selection.
      found = restart;
    } else {
      status = up ? tr("Recherche reprise à la fin du texte") : tr("Recherche reprise au début du texte");
    }
  }
  ui_->statusLabel->setText(status);
  editor_->setTextCursor(found);
}

QString CFindDlg::replacement() const {
  const QString text = ui_->replaceLineEdit->text();
  // Escapes are decoded in regular expression mode alone; in the other modes a typed "\n" stays
  // two characters here.
  if (!ui_->regularExprRadioButton->isChecked()) return text;
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u'\\' && i + 1 < text.size()) {
      const QChar next = text[i + 1];
      QChar decoded;
      if (next == u'\\') decoded = u'\\';
      else if (next == u'f') decoded = u'\f';
      else if (next == u'n') decoded = u'\n';
      else if (next == u'r') decoded = u'\r';
      else if (next == u't') decoded = u'\t';
      // A null `decoded` means the escape is not one of the five above. Its backslash is kept, so
      // that a reference such as "\1" reaches the replacement intact.
      if (!decoded.isNull()) {
        out += decoded;
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

void CFindDlg::on_replacePushButton_clicked() {
  if (!editor_ || editor_->isReadOnly()) return;
  QTextCursor cursor = editor_->textCursor();
  const QString selected = CTextDocument::selectedText(cursor);
  // The selection must match from end to end: a selection that merely contains a match is not
  // replaced.
  const QRegularExpression whole(QRegularExpression::anchoredPattern(re_.pattern()), re_.patternOptions());
  if (cursor.hasSelection() && re_.isValid() && !re_.pattern().isEmpty() && whole.match(selected).hasMatch()) {
    QString replaced = selected;
    CTextDocument::insertText(cursor, replaced.replace(re_, replacement()));
    // The search below starts from the editor's cursor, so it must first be moved to the one that
    // made the insertion.
    editor_->setTextCursor(cursor);
  }
  // Runs whether or not something was replaced: with no match selected, the first click just finds
  // one and the next click replaces it.
  on_findPushButton_clicked();
}

void CFindDlg::on_replaceAllPushButton_clicked() {
  if (!editor_ || editor_->isReadOnly() || re_.pattern().isEmpty() || !re_.isValid()) return;
  // The direction is left out, since the whole document is treated, wherever the cursor stands.
  QTextDocument::FindFlags flags;
  if (ui_->wholeWordCheckBox->isChecked()) flags |= QTextDocument::FindWholeWords;
  flags |= caseFlag();
  CTextDocument::replaceAll(editor_->document(), re_, replacement(), flags);
}
