// simplevrleltdlg.h: the dialog of a step, group, type or system of equations declaration.
#pragma once

#include <QDialog>
#include <QVariantList>
#include <memory>

#include "varlanide/eltdialogs/eltdecl.h"

class CVrlKB;
namespace Ui {
class simpleVrlEltDlg;
}

/// Edits the record of a step (name, label, condition), a group or a system of equations
/// (name, label) or a type (name, ordered parents chosen among the declared types). Refuses
/// an empty name; writes into the record only when accepted.
class CSimpleVrlEltDlg : public QDialog {
  Q_OBJECT

 public:
  CSimpleVrlEltDlg(CVrlKB* kb, QWidget* parent = nullptr);
  ~CSimpleVrlEltDlg() override;

  /// Shows `record` (kept, not owned) with the title and fields of its kind; null forgets it.
  void setElt(CSimpleEltDecl* record);

 public slots:
  /// Checks the name, writes the form into the record and closes accepted; without a
  /// record, closes rejected.
  void accept() override;

 protected:
  void changeEvent(QEvent* event) override;

 private slots:
  void on_addToolButton_clicked();
  void on_delToolButton_clicked();
  void on_upToolButton_clicked();
  void on_downToolButton_clicked();

 private:
  /// The window title of the record's kind.
  void setKindTitle();

  CVrlKB* kb_;                                 ///< Read for type names; not owned.
  std::unique_ptr<Ui::simpleVrlEltDlg> ui_;    ///< The form.
  CSimpleEltDecl* record_ = nullptr;           ///< The record of the run; not owned.
  QVariantList parentChoices_;                 ///< 2, then the declared types.
};
