// cnxpointdlg.cpp: the connection point dialog.
#include "varlanide/descdialogs/cnxpointdlg.h"

#include "kb/cnxpoint.h"
#include "kb/vrlclass.h"
#include "kb/vrlkb.h"
#include "ui_cnxpointdlg.h"
#include "utils/keywordtable.h"
#include "utils/varlaneditor/itemdelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <set>

namespace {

/// The connection rules, by number; their keys are shown through the dialog's translation.
const char* const kRuleKeys[] = {
    QT_TRANSLATE_NOOP("CCnxPointDlg", "REGLE_NOEUD_LIEN"),     QT_TRANSLATE_NOOP("CCnxPointDlg", "REGLE_LIEN_NOEUD"),
    QT_TRANSLATE_NOOP("CCnxPointDlg", "REGLE_DEPART_LIEN"),    QT_TRANSLATE_NOOP("CCnxPointDlg", "REGLE_LIEN_DEPART"),
    QT_TRANSLATE_NOOP("CCnxPointDlg", "REGLE_ARRIVEE_LIEN"),   QT_TRANSLATE_NOOP("CCnxPointDlg", "REGLE_LIEN_ARRIVEE"),
    QT_TRANSLATE_NOOP("CCnxPointDlg", "REGLE_ARRIVEE_DEPART"), QT_TRANSLATE_NOOP("CCnxPointDlg", "REGLE_DEPART_ARRIVEE")};

// `rule` indexes `kRuleKeys` directly, so it must stay within 0 to 7.
QString shownRule(int rule) { return QCoreApplication::translate("CCnxPointDlg", kRuleKeys[rule]); }

/// The interface members of `cls`.
void addInterfaces(const CVrlClass* cls, std::set<std::string>& names) {
  // A type without an interface entry adds nothing. Names collect in a set, so an interface found
  // both on a type and on its ancestor is offered once.
  const auto found = cls->members.find(CVrlKB::MEMBER_INTERFACE);
  if (found == cls->members.end()) return;
  for (const CVrlCharact& member : found->second) names.insert(member.name);
}

}  // namespace

CCnxPointDlg::CCnxPointDlg(CVrlClass* ownerType, CCnxPoint* point, QWidget* parent)
    : CDescDialog(parent), ui(std::make_unique<Ui::CnxPointDlg>()), point(point), ownerType(ownerType) {
  setupForm(*ui);
  ui->treeWidget->setColumnWidth(0, 220);
  const bool ordinary = point->kind == 0;

  ruleChoices = {int(CItemDelegate::kTextMode)};
  // A point of kind 0 is offered rules 0 and 1, a point of another kind rules 2 to 7. Both lists
  // grow together, but `ruleChoices` starts with the mode, so its entry i belongs to `ruleNumbers`
  // entry i - 1.
  for (int rule = ordinary ? 0 : 2; rule <= (ordinary ? 1 : 7); ++rule) {
    ruleChoices << shownRule(rule);
    ruleNumbers << rule;
  }

  const CVrlKB* kb = ownerType->owner;
  typeChoices = {int(CItemDelegate::kEditableMode)};
  // The set sorts the point names and drops duplicates, since several partner types can have
  // points of the same name.
  std::set<std::string> partnerPoints;
  if (kb) {
    for (const auto& [name, cls] : kb->classes) {
      if (cls->kind == ownerType->kind) continue;
      typeChoices << fromLatin1(name);
      for (const auto& partnerPoint : cls->cnxPoints)
        partnerPoints.insert(xmlValueTable().translateString(partnerPoint->name));
    }
  }
  if (ordinary) {
    pointNameChoices = {int(CItemDelegate::kTextMode), fromLatin1(xmlValueTable().translate("DEPART")),
                        fromLatin1(xmlValueTable().translate("ARRIVEE"))};
  } else {
    pointNameChoices = {int(CItemDelegate::kEditableMode)};
    for (const std::string& name : partnerPoints) pointNameChoices << fromLatin1(name);
  }

  ui->treeWidget->setItemDelegate(new CItemDelegate(this));
  for (const CAcceptedCnx& cnx : point->acceptedCnx) {
    // The point line must be added first: the other methods take child 0 for the accepted point
    // and each later child for a rule line.
    QTreeWidgetItem* line = newLine(tr("Type accepté"), fromLatin1(cnx.type), 1, typeChoices);
    const std::string shownPoint = ordinary ? xmlValueTable().translateString(cnx.point) : cnx.point;
    line->addChild(newLine(tr("Nom point connexion accepté"), fromLatin1(shownPoint), 1, pointNameChoices));
    for (int rule : ruleNumbers) {
      const auto interfaces = cnx.interfaces.find(rule);
      if (interfaces == cnx.interfaces.end()) continue;
      for (const std::string& name : interfaces->second) line->addChild(newRuleLine(rule, fromLatin1(name)));
    }
    ui->treeWidget->addTopLevelItem(line);
    // The choices come last because `updateInterfaceChoices` reads the accepted type from the
    // parent line and leaves a line without a parent untouched.
    for (int i = 1; i < line->childCount(); ++i) updateInterfaceChoices(line->child(i));
  }

  setTitle();
  if (!ordinary) {
    ui->posWidget->hide();
  } else {
    connect(ui->xSpinBox, &QSpinBox::valueChanged, this, &CCnxPointDlg::updatePixmap);
    connect(ui->ySpinBox, &QSpinBox::valueChanged, this, &CCnxPointDlg::updatePixmap);
    ui->xSpinBox->setValue(point->x);
    ui->ySpinBox->setValue(point->y);
    ui->iconLabel->installEventFilter(this);
    // `setValue` emits nothing when the value does not change, so a point at the spin boxes'
    // initial position would stay undrawn without this call.
    updatePixmap();
  }
}

CCnxPointDlg::~CCnxPointDlg() = default;

QString CCnxPointDlg::titleText() const {
  return tr("Point de connexion %1").arg(fromLatin1(point->displayName()));
}

// The new line has no parent, so the caller must add it to the tree or to another line, which then
// owns it. An empty `choices` leaves the line without a choice list.
QTreeWidgetItem* CCnxPointDlg::newLine(const QString& first, const QString& second, int choiceColumn,
                                       const QVariantList& choices) const {
  auto* line = new QTreeWidgetItem(QStringList{first, second});
  line->setFlags(line->flags() | Qt::ItemIsEditable);
  if (!choices.isEmpty()) line->setData(choiceColumn, CItemDelegate::kChoiceListRole, choices);
  return line;
}

// Only column 0 gets its choices here. Those of column 1 depend on the parent line, and
// `updateInterfaceChoices` sets them once the line has been added.
QTreeWidgetItem* CCnxPointDlg::newRuleLine(int rule, const QString& interfaceName) const {
  return newLine(shownRule(rule), interfaceName, 0, ruleChoices);
}

// Finds the shown text in `ruleChoices` and steps back over the mode entry. For a point of another
// kind than 0, a text found at index 3 gives `ruleNumbers` entry 2, which is rule 4. A text that
// is not in the list gives -1.
int CCnxPointDlg::ruleNumber(const QTreeWidgetItem* line) const {
  const qsizetype i = ruleChoices.indexOf(QVariant(line->text(0)));
  return i >= 1 ? ruleNumbers.value(int(i - 1), -1) : -1;
}

// Picks the type whose interfaces the rule can fill, then offers that type's and its ancestors'
// interface members. When no single type can be named, the interfaces of all types of another
// shape are offered together. Lines without a parent and the point line are left alone.
void CCnxPointDlg::updateInterfaceChoices(QTreeWidgetItem* line) {
  QTreeWidgetItem* connection = line->parent();
  if (!connection || connection->indexOfChild(line) == 0) return;
  const CVrlKB* kb = ownerType->owner;
  auto acceptedType = [&]() -> const CVrlClass* {
    if (!kb) return nullptr;
    // The accepted type is typed freely, so it may be empty or unknown. The lookup then gives null
    // and the wider list is used.
    const auto found = kb->classes.find(toLatin1(connection->text(1)));
    return found == kb->classes.end() ? nullptr : found->second.get();
  };
  const CVrlClass* type = nullptr;
  switch (ruleNumber(line)) {
    case 0:
    case 3:
    case 5:
      type = ownerType;
      break;
    case 1:
      type = acceptedType();
      break;
    case 2:
    case 7:
      // Rules 2 and 7 look at the accepted type only for a point of kind -1, and rules 4 and 6
      // only for kind 1. In the opposite case `type` stays null: rule 4 on a point of kind -1
      // offers the interfaces of every type of another shape.
      type = point->kind == -1 ? acceptedType() : nullptr;
      break;
    case 4:
    case 6:
      type = point->kind == 1 ? acceptedType() : nullptr;
      break;
    default:  // a rule the form does not offer: a plain text
      line->setData(1, CItemDelegate::kChoiceListRole, QVariant());
      return;
  }
  std::set<std::string> names;
  if (type) {
    addInterfaces(type, names);
    for (const CVrlClass* ancestor : type->ancestors()) addInterfaces(ancestor, names);
  } else if (kb) {
    for (const auto& [name, cls] : kb->classes)
      if (cls->kind != ownerType->kind) addInterfaces(cls.get(), names);
  }
  // With no interface to offer, the invalid variant removes any earlier list, so choices of a
  // previously accepted type do not linger.
  QVariant choices;
  if (!names.empty()) {
    QVariantList list{int(CItemDelegate::kEditableMode)};
    for (const std::string& name : names) list << fromLatin1(name);
    choices = list;
  }
  line->setData(1, CItemDelegate::kChoiceListRole, choices);
}

// Maps the release point to coordinates from -100 to 100, with y growing upwards. On a label 80
// wide and 80 high, a release at (60, 20) gives 60 * 200 / 80 - 100 = 50 and 100 - 20 * 200 / 80 =
// 50. Setting the spin boxes redraws the mark through their signals.
bool CCnxPointDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ui->iconLabel || event->type() != QEvent::MouseButtonRelease) return false;
  const QPointF at = static_cast<QMouseEvent*>(event)->position();
  const int w = ui->iconLabel->width();
  const int h = ui->iconLabel->height();
  if (w > 0 && h > 0) {
    ui->xSpinBox->setValue(int(std::trunc(at.x() * 200.0 / w - 100.0)));
    ui->ySpinBox->setValue(int(std::trunc(100.0 - at.y() * 200.0 / h)));
  }
  return true;
}

void CCnxPointDlg::updatePixmap() {
  QPixmap picture =
      QPixmap(QStringLiteral(":/ZV/Images/Empty.png")).scaled(ui->iconLabel->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  const int w = picture.width();
  const int h = picture.height();
  // A label without room inside the border is not painted on; this also keeps the painter off a
  // null pixmap.
  if (w > 2 && h > 2) {
    QPainter painter(&picture);
    painter.drawRect(1, 1, w - 2, h - 2);
    painter.setPen(Qt::red);
    // The 99 instead of 100 shifts the mark to allow for its size. With w = 102 and x = 0, left is
    // 100 * 99 / 200, cut to 49, so the ellipse 4 wide lies around the middle.
    const int left = int(double((w - 2) * (ui->xSpinBox->value() + 99)) / 200.0);
    const int top = int(double((h - 2) * (99 - ui->ySpinBox->value())) / 200.0);
    painter.drawEllipse(left, top, 4, 4);
  }
  ui->iconLabel->setPixmap(picture);
}

void CCnxPointDlg::accept() {
  point->x = ui->xSpinBox->value();
  point->y = ui->ySpinBox->value();
  // The connections are rebuilt from the tree, in the order of its lines, so the old ones are
  // dropped first.
  point->acceptedCnx.clear();
  const bool ordinary = point->kind == 0;
  for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* line = ui->treeWidget->topLevelItem(i);
    CAcceptedCnx cnx;
    cnx.type = toLatin1(line->text(1));
    if (const QTreeWidgetItem* pointLine = line->child(0)) {
      const QString shown = pointLine->text(1);
      // In English the words are mapped back to their French keys; no word stays no word.
      if (ordinary && xmlValueTable().english && !shown.isEmpty())
        cnx.point = shown == fromLatin1(xmlValueTable().translate("DEPART")) ? "DEPART" : "ARRIVEE";
      else
        cnx.point = toLatin1(shown);
    }
    for (int j = 1; j < line->childCount(); ++j) {
      const int rule = ruleNumber(line->child(j));
      // Lines showing the same rule add their interfaces to one list, in tree order. A line whose
      // rule is not recognised is left out.
      if (rule >= 0) cnx.interfaces[rule].push_back(toLatin1(line->child(j)->text(1)));
    }
    point->acceptedCnx.push_back(std::move(cnx));
  }
  QDialog::accept();
}

void CCnxPointDlg::on_addCnxPushButton_clicked() {
  QTreeWidgetItem* line = newLine(tr("Type accepté"), QString(), 1, typeChoices);
  line->addChild(newLine(tr("Nom point connexion accepté"), QString(), 1, pointNameChoices));
  ui->treeWidget->addTopLevelItem(line);
  // Expanding works only once the line is in the tree.
  line->setExpanded(true);
}

void CCnxPointDlg::on_addInterfPushButton_clicked() {
  QTreeWidgetItem* current = ui->treeWidget->currentItem();
  if (!current) return;
  // The current line may be the connection itself or one of its children; the rule line goes under
  // the connection in both cases.
  QTreeWidgetItem* connection = current->parent() ? current->parent() : current;
  connection->setExpanded(true);
  QTreeWidgetItem* line = newLine(ruleChoices.value(1).toString(), QString(), 0, ruleChoices);
  connection->addChild(line);
  // The text was set before the line joined the tree, so no change signal has filled its interface
  // choices yet.
  updateInterfaceChoices(line);
}

void CCnxPointDlg::on_delPushButton_clicked() {
  QTreeWidgetItem* current = ui->treeWidget->currentItem();
  // The point line cannot be deleted on its own, as child 0 must remain the accepted point.
  // Deleting a connection takes its children with it.
  if (!current || (current->parent() && current->parent()->indexOfChild(current) == 0)) return;
  delete current;
}

void CCnxPointDlg::on_treeWidget_itemChanged(QTreeWidgetItem* line, int column) {
  QTreeWidgetItem* connection = line->parent();
  const int place = connection ? connection->indexOfChild(line) : -1;
  if (connection && place > 0) {
    // Only a new rule calls for new choices here. `updateInterfaceChoices` itself changes column 1
    // and so re-enters this slot; ignoring that column for rule lines ends the recursion.
    if (column == 0) updateInterfaceChoices(line);
    return;
  }
  if (column != 1) return;
  if (!connection) connection = line;
  // A new accepted type can change the interfaces of every rule line under the connection, so all
  // are refreshed.
  for (int i = 1; i < connection->childCount(); ++i) updateInterfaceChoices(connection->child(i));
}
