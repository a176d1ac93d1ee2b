// interfacedlg.h: the dialog of an interface declaration.
#pragma once

#include <QDialog>
#include <memory>

#include "varlanide/eltdialogs/eltdecl.h"

class CVrlKB;
namespace Ui {
class InterfaceDlg;
}

/// Edits an interface record: name, label, accepted type (among the knowledge base's types
/// or typed), cardinality, reference role and edition. Refuses an empty name and a lower
/// bound above the upper one; writes into the record only when accepted.
class CInterfaceDlg : public QDialog {
  Q_OBJECT

 public:
  CInterfaceDlg(CVrlKB* kb, QWidget* parent = nullptr);
  ~CInterfaceDlg() override;

  /// Shows `record` (kept, not owned); null forgets the record.
  void setElt(CInterfaceDecl* record);

 public slots:
  /// Checks the form, writes it into the record and closes accepted; on a failed check shows
  /// the message and stays open. Without a record, closes rejected.
  void accept() override;

 protected:
  void changeEvent(QEvent* event) override;

 private slots:
  void on_minSpinBox_valueChanged(int value);

 private:
  std::unique_ptr<Ui::InterfaceDlg> ui_;  ///< The form.
  CVrlKB* kb_;                            ///< Read for type names; not owned.
  CInterfaceDecl* record_ = nullptr;      ///< The record of the run; not owned.
};
