// interactiondlg.h: the dialog of an interaction rule declaration.
#pragma once

#include <QDialog>
#include <QVariantList>
#include <memory>

#include "varlanide/eltdialogs/ruledecl.h"

class CVrlKB;
namespace Ui {
class InteractionDlg;
}

/// Edits an interaction rule record: name, label, groups and stages chosen among the
/// knowledge base's, and the SOIT, SI, ALORS and SINON texts in Varlan editors. Writes into
/// the record only when accepted.
class CInteractionDlg : public QDialog {
  Q_OBJECT

 public:
  CInteractionDlg(CVrlKB* kb, QWidget* parent = nullptr);
  ~CInteractionDlg() override;

  /// Shows `record` (kept, not owned); null forgets the record.
  void setElt(CInteractionDecl* record);

 public slots:
  /// Writes the form into the record and closes accepted; without a record, closes rejected.
  void accept() override;

 protected:
  void changeEvent(QEvent* event) override;

 private slots:
  void on_addGroupToolButton_clicked();
  void on_delGroupToolButton_clicked();
  void on_addStageToolButton_clicked();
  void on_delStageToolButton_clicked();

 private:
  std::unique_ptr<Ui::InteractionDlg> ui_;  ///< The form.
  CVrlKB* kb_;                              ///< Read for names; not owned.
  CInteractionDecl* record_ = nullptr;      ///< The record of the run; not owned.
  QVariantList groupChoices_;               ///< 2, then the knowledge base's groups.
  QVariantList stageChoices_;               ///< 2, then the knowledge base's steps.
};
