// cstprecdlg.h: the editor of one precompilation constant: its description, its values and
// whether a value must be an integer or must be given.
#pragma once

#include <memory>

#include "varlanide/descdialogs/descdialog.h"

class CCstPrec;

namespace Ui {
class CstPrecDlg;
}

/// Created once and kept; `setElt` shows a constant, OK writes it back without checks (a
/// value that is no integer and a mandatory constant without values are both kept).
class CCstPrecDlg : public CDescDialog {
  Q_OBJECT

 public:
  explicit CCstPrecDlg(QWidget* parent = nullptr);
  ~CCstPrecDlg() override;

  /// Shows `constant`; called before each run.
  void setElt(CCstPrec* constant);
  /// Writes the form into the constant and closes.
  void accept() override;
  /// Forgets the constant and closes.
  void reject() override;

 private slots:
  void on_newToolButton_clicked();
  void on_delToolButton_clicked();
  void on_upToolButton_clicked();
  void on_downToolButton_clicked();

 private:
  QString titleText() const override;

  CCstPrec* constant = nullptr;  ///< Constant being edited, not owned; null after `reject`.
  std::unique_ptr<Ui::CstPrecDlg> ui;
};
