// filterdlg.h: the editor of one filter of the description: the kind of element searched
// (element kinds, an SQL request, fault-tree data or processing kinds), masks, types,
// negations, colour and description.
#pragma once

#include <QVariantList>
#include <memory>

#include "varlanide/descdialogs/descdialog.h"

class CFilter;
class CVrlKB;

namespace Ui {
class FilterDlg;
}

/// Created once and kept; `setElt` shows a filter, OK writes it back. The SQL request is
/// text kept in the filter for the study database's owner: it is never run here.
class CFilterDlg : public CDescDialog {
  Q_OBJECT

 public:
  CFilterDlg(CVrlKB* kb, QWidget* parent = nullptr);
  ~CFilterDlg() override;

  /// Shows `filter`; called before each run.
  void setElt(CFilter* filter);
  /// Writes the form back into the filter and closes; there is no check.
  void accept() override;
  /// Forgets the filter and closes.
  void reject() override;
  /// Appends a type item named `name`, edited with a combo of the declared types.
  void addClassItem(const QString& name);
  /// The kind code of the form: the element kind, 15 for a request, or the checked bits.
  int kindCode() const;

 private slots:
  void on_addPushButton_clicked();
  void on_delPushButton_clicked();
  void on_typeComboBox_currentIndexChanged(int index);
  void on_colorToolButton_clicked();
  void on_delColorToolButton_clicked();

 private:
  QString titleText() const override;

  std::unique_ptr<Ui::FilterDlg> ui;
  CFilter* filter = nullptr;    ///< Filter being edited, not owned; null after `reject`.
  CVrlKB* kb;                   ///< Knowledge base, source of the type names; not owned.
  QVariantList typeNameChoices; ///< [3, names of the types declared in the text].
};
