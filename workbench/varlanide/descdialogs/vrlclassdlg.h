// vrlclassdlg.h: the editor of the graphic and report description of one type: abbreviation,
// shape, palette, graphic instance, description, default representation, own and inherited
// graphic variants and connection points, report exclusions and online help.
#pragma once

#include <memory>
#include <vector>

#include "varlanide/descdialogs/descdialog.h"

class CGraphVariant;
class CInheritMdl;
class CVrlClass;

namespace Ui {
class VrlClassDlg;
}

/// Created once and reused for any number of types. Works on copies until `accept`, so a
/// cancelled run leaves the type as it was.
class CVrlClassDlg : public CDescDialog {
  Q_OBJECT

 public:
  explicit CVrlClassDlg(QWidget* parent = nullptr);
  ~CVrlClassDlg() override;

  /// Shows `cls`; called before each run.
  void setElt(CVrlClass* cls);
  /// Writes every field back into the type and closes; nothing can fail here.
  void accept() override;

  /// The shape (0 none, 1 node, -1 link) of a shape combo index, and back.
  static int shapeOfIndex(int index) { return ((index + 1) % 3) - 1; }
  static int indexOfShape(int shape) { return (shape + 3) % 3; }

 private slots:
  void on_newGVToolButton_clicked();
  void on_delGVToolButton_clicked();
  void on_newCnxPtToolButton_clicked();
  void on_delCnxPtToolButton_clicked();
  void on_editGVToolButton_clicked();
  void on_editCnxPtToolButton_clicked();
  void on_defGVPushButton_clicked();
  void on_shapeComboBox_activated(int index);
  void on_newHelpToolButton_clicked();
  void on_delHelpToolButton_clicked();
  void on_editHelpToolButton_clicked();
  /// Shows the default representation's icon for the current shape.
  void updateIcon();
  /// Fills both lists from the type and its ancestors for the current shape.
  void updateGVCnx();

 private:
  QString titleText() const override;
  /// The current row of a view, or -1.
  static int currentRow(const class QAbstractItemView* view);
  /// A row of a list that may be edited: false (with a message for an inherited one) otherwise.
  bool editableRow(CInheritMdl* model, int row);

  std::unique_ptr<Ui::VrlClassDlg> ui;
  CVrlClass* cls = nullptr;                     ///< Type being edited, not owned; null after accept.
  std::unique_ptr<CGraphVariant> defaultCopy;   ///< Working copy of the default variant.
  int parentShape = 0;                          ///< Shape the ancestors require: 0, 1 or -1.
  std::vector<CVrlClass*> ancestors;            ///< The type's ancestors, not owned.
  CInheritMdl* variantModel;                    ///< Rows of graphic variants; child of the dialog.
  CInheritMdl* pointModel;                      ///< Rows of connection points; child of the dialog.
};
