// cnxpointdlg.h: the editor of one connection point of a type: its position on the type's
// icon and the connections it accepts, with the interfaces each connection rule fills.
#pragma once

#include <QList>
#include <QVariantList>
#include <memory>

#include "varlanide/descdialogs/descdialog.h"

class CCnxPoint;
class CVrlClass;
class QTreeWidgetItem;

namespace Ui {
class CnxPointDlg;
}

/// Built for one run on a working copy of a point; the point changes only in `accept`.
/// The partners offered are the types whose shape differs from the owner's.
class CCnxPointDlg : public CDescDialog {
  Q_OBJECT

 public:
  CCnxPointDlg(CVrlClass* ownerType, CCnxPoint* point, QWidget* parent = nullptr);
  ~CCnxPointDlg() override;

  /// Sets the position from a click on the position drawing.
  bool eventFilter(QObject* watched, QEvent* event) override;
  /// Writes the position and the accepted connections back and closes.
  void accept() override;
  /// Rebuilds the interface choices of a rule line (the children after a connection's first).
  void updateInterfaceChoices(QTreeWidgetItem* line);

 public slots:
  /// Draws the position in `iconLabel`.
  void updatePixmap();

 private slots:
  void on_addCnxPushButton_clicked();
  void on_addInterfPushButton_clicked();
  void on_delPushButton_clicked();
  void on_treeWidget_itemChanged(QTreeWidgetItem* line, int column);

 private:
  /// The rule number shown by a rule line's first column, or -1.
  int ruleNumber(const QTreeWidgetItem* line) const;
  /// A new editable line with two texts and, when given, the choice list of one column.
  QTreeWidgetItem* newLine(const QString& first, const QString& second, int choiceColumn,
                           const QVariantList& choices) const;
  /// A new rule line of rule `rule` filling `interfaceName`.
  QTreeWidgetItem* newRuleLine(int rule, const QString& interfaceName) const;
  QString titleText() const override;

  std::unique_ptr<Ui::CnxPointDlg> ui;
  CCnxPoint* point;            ///< Point being edited, not owned.
  CVrlClass* ownerType;        ///< Type owning the point, not owned.
  QVariantList ruleChoices;    ///< [2, shown keys of the rules that apply to the point].
  QVariantList typeChoices;    ///< [3, names of the other-shape types].
  QVariantList pointNameChoices;  ///< Names of the accepted points offered.
  QList<int> ruleNumbers;      ///< Rule number of each entry of `ruleChoices` after the mode.
};
