// algodlg.h: the editor of one algorithm of the description: a rules algorithm (per type,
// equations and start, entry and exit rules) or a simple obstruction-block algorithm (the
// component type and the interfaces linking components and blocks), with the built types,
// the algorithm to loop or jump to, and a description.
#pragma once

#include <QVariantList>
#include <memory>

#include "varlanide/descdialogs/descdialog.h"

class CAlgo;
class CVrlKB;
class QComboBox;
class QListWidgetItem;
class QTreeWidgetItem;

namespace Ui {
class AlgoDlg;
}

/// Created once and kept. A rule or equation is edited in the editors on the right and
/// applied to its tree item; while an edit is pending the tree and OK are disabled. The
/// algorithm changes only in `accept`, once its checks pass.
class CAlgoDlg : public CDescDialog {
  Q_OBJECT

 public:
  /// Data roles of a rule or equation item (column 0).
  enum Role {
    kCppConditionRole = 32,  ///< SI_CPP
    kGivenRole = 33,         ///< SOIT of a rule, NOM_SYSTEME of an equation
    kConditionRole = 34,     ///< SI
    kThenRole = 35,          ///< ALORS of a rule, FORMULE of an equation
    kElseRole = 36,          ///< SINON of a rule
    kDescriptionRole = 37    ///< description
  };

  CAlgoDlg(CVrlKB* kb, QWidget* parent = nullptr);
  ~CAlgoDlg() override;

  /// Shows `algo`; null clears the dialog.
  void setElt(CAlgo* algo);
  /// Checks the page shown; a failed check is reported and the dialog stays open.
  void accept() override;
  /// Clears the dialog and forgets the algorithm.
  void reject() override;

 private slots:
  void on_treeWidget_currentItemChanged(QTreeWidgetItem* current);
  void on_applyPushButton_clicked();
  void on_cancelPushButton_clicked();
  void on_addClassPushButton_clicked();
  void on_addRulePushButton_clicked();
  void on_addEquationPushButton_clicked();
  void on_delPushButton_clicked();
  void on_upToolButton_clicked();
  void on_downToolButton_clicked();
  void on_addBuiltClassPushButton_clicked();
  void on_delBuiltClassPushButton_clicked();
  void on_rulesAlgoRadioButton_toggled(bool checked);
  void on_compClassComboBox_currentIndexChanged(int index);
  void on_namingClassComboBox_currentIndexChanged(int index);
  void on_listWidget_itemChanged(QListWidgetItem* item);
  /// Enters the editing state.
  void textChanged();

 private:
  /// Enables the tree and its commands, or Apply and Cancel while an edit is pending.
  void setEditing(bool editing);
  /// A new class item named `name` with its four phase items, at the end of the tree.
  QTreeWidgetItem* addClassItem(const QString& name);
  /// Moves the current rule or equation by `step` among its siblings.
  void moveCurrent(int step);
  /// Empties `combos`, gives each an empty first item, then the interfaces of the declared
  /// type `className` (own and inherited, by name).
  void fillInterfaces(std::initializer_list<QComboBox*> combos, const QString& className);
  /// The type items of the algorithm's rule groups with their rules and equations.
  void showTypeRules();
  QString titleText() const override;

  std::unique_ptr<Ui::AlgoDlg> ui;
  CVrlKB* kb;                 ///< Knowledge base, not owned.
  CAlgo* algo = nullptr;      ///< Algorithm shown, not owned; null when none.
  QVariantList classChoices;  ///< [3, names of the declared types]: choices of type items.
};
