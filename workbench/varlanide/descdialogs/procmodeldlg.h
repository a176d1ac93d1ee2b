// procmodeldlg.h: the editor of one processing model: the options of its kind of processing
// (fault-tree generation, simulation, order-0 instantiation, fact bases, external codes),
// each with its "Modifiable" flag.
#pragma once

#include <memory>

#include "varlanide/descdialogs/descdialog.h"

class CProcModel;
class CVrlKB;

namespace Ui {
class ProcModelDlg;
}

/// Created once and kept; `setElt` shows a model with the options of its kind only, OK
/// writes every option back, hidden ones included (they keep their values).
class CProcModelDlg : public CDescDialog {
  Q_OBJECT

 public:
  CProcModelDlg(CVrlKB* kb, QWidget* parent = nullptr);
  ~CProcModelDlg() override;

  /// Shows `model`; called before each run. The rule groups and visualisations offered are
  /// those of the knowledge base now.
  void setElt(CProcModel* model);
  /// Writes the form into the model and closes; there is no check.
  void accept() override;
  /// Forgets the model and closes.
  void reject() override;

 private slots:
  void on_codeAddToolButton_clicked();
  void on_codeDelToolButton_clicked();

 private:
  QString titleText() const override;

  std::unique_ptr<Ui::ProcModelDlg> ui;
  CProcModel* model = nullptr;  ///< Model shown, not owned; null after `accept` or `reject`.
  CVrlKB* kb;                   ///< Knowledge base, source of rule groups and visualisations.
};
