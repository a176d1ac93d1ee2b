// nrgdlg.h: the editor of one naming-rule group: for six kinds of generated element, the
// prefix, separator, suffix and three edit rules of their names, plus a description.
#pragma once

#include <memory>

#include "varlanide/descdialogs/descdialog.h"

class CNRG;

namespace Ui {
class NrgDlg;
}

/// Created once and kept; `setElt` shows a group, OK writes every cell back without checks.
/// Cells that do not apply to a rule kind are greyed and cannot be edited.
class CNrgDlg : public CDescDialog {
 public:
  explicit CNrgDlg(QWidget* parent = nullptr);
  ~CNrgDlg() override;

  /// Shows `group` (nothing but empty cells when null); called before each run.
  void setElt(CNRG* group);
  /// Writes the description and the 36 cells into the group and closes.
  void accept() override;

 private:
  QString titleText() const override;
  void retranslateForm() override;
  /// Gives every column the width its title needs, the fixed ones 60 pixels at least.
  void fitColumns();

  std::unique_ptr<Ui::NrgDlg> ui;
  CNRG* group = nullptr;  ///< Group being edited, not owned.
};
