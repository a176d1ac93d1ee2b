// variabledlg.h: the dialog of a variable declaration (constant, attribute, failure, effect).
#pragma once

#include <QDialog>
#include <memory>

#include "varlanide/eltdialogs/eltdecl.h"

class CVrlKB;
namespace Ui {
class VariableDlg;
}

/// Edits a variable record: name, label, kind, domain with its enumerated values, edition,
/// design role and initial or re-initialisation value, enabling and presetting its fields by
/// kind and domain. Refuses an empty name, an enumerated domain without values and values
/// holding a single quote; writes into the record only when accepted.
class CVariableDlg : public QDialog {
  Q_OBJECT

 public:
  CVariableDlg(CVrlKB* kb, QWidget* parent = nullptr);
  ~CVariableDlg() override;

  /// Shows `record` (kept, not owned); null forgets the record.
  void setElt(CVariableDecl* record);

 public slots:
  /// Checks the form, writes it into the record and closes accepted; on a failed check shows
  /// the message and stays open. Without a record, closes rejected.
  void accept() override;

 protected:
  void changeEvent(QEvent* event) override;

 private slots:
  void on_typeComboBox_currentIndexChanged(int kind);
  void on_domainComboBox_currentIndexChanged(int domain);
  void on_addEnumToolButton_clicked();
  void on_delEnumToolButton_clicked();
  void on_reinitCheckBox_stateChanged();

 private:
  std::unique_ptr<Ui::VariableDlg> ui_;  ///< The form.
  CVrlKB* kb_;                           ///< Read for completion names; not owned.
  CVariableDecl* record_ = nullptr;      ///< The record of the run; not owned.
};
