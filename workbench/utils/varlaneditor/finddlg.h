// finddlg.h: the find and replace dialog of the plain-text editors.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocument>

#include <memory>

class QPlainTextEdit;
class QTextCursor;
namespace Ui {
class FindDlg;
}

/// Finds and replaces in one editor at a time by plain text, text with wildcards
/// ('*' any run, '?' one character, [set]) or regular expression.
class CFindDlg : public QDialog {
  Q_OBJECT

 public:
  /// `editor` is also the dialog's parent (may be null).
  explicit CFindDlg(QPlainTextEdit* editor);
  ~CFindDlg() override;

  /// Serves `editor` from now on (null: none); re-parents the dialog to it.
  void setEditor(QPlainTextEdit* editor);
  QPlainTextEdit* editor() const { return editor_; }
  /// Puts `text` into the search field.
  void setFindText(const QString& text);
  /// Checks or unchecks "Vers le haut".
  void setUpwards(bool up);
  /// The search expression as the widgets set it.
  const QRegularExpression& expression() const { return re_; }

  /// A regular expression matching what a wildcard pattern matches.
  static QString wildcardToPattern(const QString& wildcard);

 public slots:
  /// Rebuilds the search expression from the widgets.
  void updateRE();
  /// Selects the next match; past the last one (the first, upwards) the search goes on from
  /// the start (end) of the text, which the dialog says, as it says that nothing matches.
  void on_findPushButton_clicked();
  /// Replaces the selection when it is a whole match, then finds the next one.
  void on_replacePushButton_clicked();
  /// Replaces every match from the start of the text.
  void on_replaceAllPushButton_clicked();

 private:
  /// The replacement text, with \\ \f \n \r \t decoded in the regular-expression syntax.
  QString replacement() const;
  /// The document search flag that keeps the expression's case option.
  QTextDocument::FindFlags caseFlag() const;
  /// The next match from `from`; a match of no length at `from` itself is passed over.
  QTextCursor search(const QTextCursor& from, QTextDocument::FindFlags flags) const;

  std::unique_ptr<Ui::FindDlg> ui_;    ///< The form's widgets.
  QRegularExpression re_;              ///< Kept in step with the widgets.
  QPointer<QPlainTextEdit> editor_;    ///< The editor served, not owned.
};
