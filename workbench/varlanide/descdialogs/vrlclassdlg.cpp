// vrlclassdlg.cpp: the type dialog.
#include "varlanide/descdialogs/vrlclassdlg.h"

#include "kb/cnxpoint.h"
#include "kb/graphvariant.h"
#include "kb/vrlclass.h"
#include "kb/vrlkb.h"
#include "ui_vrlclassdlg.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "utils/prompts.h"
#include "varlanide/descdialogs/cnxpointdlg.h"
#include "varlanide/descdialogs/descdialogutils.h"
#include "varlanide/descdialogs/graphvariantdlg.h"
#include "varlanide/descdialogs/inheritmdl.h"
#include "varlanide/descdialogs/pixmaps.h"

#include <algorithm>

namespace {

// These two texts are stored as the names of a link's points and compared with names already
// stored, so they are not translated.
const char kStart[] = "DEPART";
const char kEnd[] = "ARRIVEE";

/// Two shapes conflict when one is a node and the other a link.
bool conflict(int a, int b) { return a * b == -1; }

}  // namespace

// Edits one type through working copies: its variants and connection points live as rows of two
// models, its default variant in `defaultCopy`, and the rest in the widgets. `setElt` fills them,
// `on_shapeComboBox_activated` and `updateGVCnx` refill the parts that depend on the shape, and
// `accept` moves everything into the type. Until then the dialog's own code leaves the type's
// fields alone. The models and delegates are children of the dialog, which frees them.
CVrlClassDlg::CVrlClassDlg(QWidget* parent)
    : CDescDialog(parent),
      ui(std::make_unique<Ui::VrlClassDlg>()),
      variantModel(new CInheritMdl(this)),
      pointModel(new CInheritMdl(this)) {
  setupForm(*ui);
  ui->GVTreeView->setModel(variantModel);
  ui->CPTreeView->setModel(pointModel);
  auto* exclusions = new CItemDelegate(this);
  // Tree items carry one set of flags for all their columns, so the items are made editable and
  // the delegate keeps the name column read-only.
  exclusions->readOnlyColumns.insert(0);
  ui->excluCarTreeWidget->setItemDelegate(exclusions);
  ui->GVTreeView->setItemDelegate(new CItemDelegate(this));
  ui->CPTreeView->setItemDelegate(new CItemDelegate(this));
  setStandardIcons(this, {{QStringLiteral("new.*"), QStyle::SP_FileDialogNewFolder},
                          {QStringLiteral("del.*"), QStyle::SP_DialogDiscardButton}});
}

CVrlClassDlg::~CVrlClassDlg() = default;

QString CVrlClassDlg::titleText() const {
  return cls ? fromLatin1(cls->name) : QString();
}

// `type` must not be null: it is used at once. It is borrowed until `accept` and must stay alive
// until then.
void CVrlClassDlg::setElt(CVrlClass* type) {
  cls = type;
  // When the owner has `autoH` set, the column telling where a row is inherited from is hidden in
  // both views.
  const bool autoInherit = cls->owner && cls->owner->autoH;
  ui->GVTreeView->setColumnHidden(0, autoInherit);
  ui->CPTreeView->setColumnHidden(0, autoInherit);
  setTitle();
  // A type without an abbreviation is offered the first three characters of its name, for instance
  // "Pom" for "Pompe"; `accept` stores whatever the field then holds.
  ui->shortNameLineEdit->setText(cls->abbreviation.empty() ? fromLatin1(cls->name).left(3) : fromLatin1(cls->abbreviation));
  ui->shapeComboBox->setCurrentIndex(indexOfShape(cls->kind));

  ui->helpTreeWidget->clear();
  for (const auto& [name, path] : cls->helpTexts) {
    auto* item = new QTreeWidgetItem(ui->helpTreeWidget, QStringList{fromLatin1(name), fromLatin1(path)});
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
  }

  // 0 and 1 are the two plain states and any other value shows as partially checked; `accept`
  // writes that third state as 255.
  ui->excluCheckBox->setCheckState(cls->reportExclusion == 0   ? Qt::Unchecked
                                   : cls->reportExclusion == 1 ? Qt::Checked
                                                               : Qt::PartiallyChecked);
  // Position 0 holds the delegate's mode and position 1 the empty choice, so a stored report value
  // v is the text at v + 2: 2 gives position 4, "Du § Profils". `accept` subtracts the same 2, so
  // the order of this list must not change on its own.
  const QVariantList exclusionChoices{int(CItemDelegate::kTextMode), QString(), tr("Complète"), tr("Du § Drapeaux"),
                                      tr("Du § Profils"), tr("Aucune")};
  ui->excluCarTreeWidget->clear();
  const int characteristics = CVrlKB::MEMBER_CONSTANT | CVrlKB::MEMBER_DIST_PARAMETER | CVrlKB::MEMBER_ATTRIBUTE |
                              CVrlKB::MEMBER_EFFECT | CVrlKB::MEMBER_FAILURE;
  for (const auto& [name, member] : cls->allMembers(characteristics)) {
    auto* item = new QTreeWidgetItem(ui->excluCarTreeWidget, QStringList{fromLatin1(name)});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(1, CItemDelegate::kChoiceListRole, exclusionChoices);
    const auto stored = cls->characteristicReports.find(name);
    // A value outside 0 to 3 has no text in the list and leaves the cell empty, like a
    // characteristic with no stored report.
    if (stored != cls->characteristicReports.end() && stored->second >= 0 && stored->second <= 3)
      item->setText(1, exclusionChoices[stored->second + 2].toString());
  }

  ancestors = cls->ancestors();
  // A copy, so that edits of the default variant reach the type only through `accept`.
  defaultCopy = std::make_unique<CGraphVariant>(cls->defaultVariant);
  // Index 0 skips the check against `parentShape`, which still describes the type shown before;
  // `updateGVCnx` computes it anew during this call. The shape itself is read from the combo box,
  // set above.
  on_shapeComboBox_activated(0);
}

// `index` serves only for the check against the ancestors; the rest works from the combo box,
// since the check may put another shape there.
void CVrlClassDlg::on_shapeComboBox_activated(int index) {
  if (index != 0 && parentShape != 0 && conflict(shapeOfIndex(index), parentShape)) {
    showMessage(this, EPromptKind::Warning, QStringLiteral("Warning"), tr("La forme n'est pas cohérente avec celle des parents"));
    // `setCurrentIndex` does not emit `activated`, so this slot is not entered again and simply
    // goes on with the restored shape.
    ui->shapeComboBox->setCurrentIndex(indexOfShape(parentShape));
  }
  const int c = ui->shapeComboBox->currentIndex();

  ui->MIListWidget->clear();
  if (cls->owner) {
    for (const std::string& family : cls->owner->paletteFamilies) {
      auto* item = new QListWidgetItem(fromLatin1(family), ui->MIListWidget);
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
      const bool member = std::find(cls->paletteFamilies.begin(), cls->paletteFamilies.end(), family) !=
                          cls->paletteFamilies.end();
      item->setCheckState(member ? Qt::Checked : Qt::Unchecked);
    }
  }
  ui->paletteCheckBox->setChecked(cls->inPalette);
  // A link always shows entry 2 and cannot change it; a node shows the stored entry and is the
  // only shape for which the box is enabled.
  ui->IGComboBox->setCurrentIndex(c == 2 ? 2 : cls->graphicInstance);
  ui->IGComboBox->setEnabled(c == 1);
  ui->plainTextEdit->setPlainText(fromLatin1(cls->description));
  // Taken from the working copy, so the icon follows a default variant edited in this dialog and
  // not yet stored.
  ui->iconLabel->setPixmap(pixmapFromImageBytes(defaultCopy->iconData, shapeOfIndex(c)));
  updateGVCnx();
  for (int i = 0; i < ui->vSplitter->count(); ++i) ui->vSplitter->widget(i)->setEnabled(c != 0);
  ui->paletteCheckBox->setEnabled(c != 0);
}

// Rebuilds both models for the shape in the combo box and works out `parentShape` from the
// ancestors. The reset comes first because it also forgets the ancestors offered earlier, which
// would otherwise pile up at each change of shape.
void CVrlClassDlg::updateGVCnx() {
  variantModel->resetModel();
  pointModel->resetModel();
  const int s = shapeOfIndex(ui->shapeComboBox->currentIndex());
  const bool autoInherit = cls->owner && cls->owner->autoH;
  parentShape = 0;
  bool parentsConflict = false;
  for (CVrlClass* ancestor : ancestors) {
    const int d = ancestor->kind;
    // An ancestor without a shape neither conflicts nor replaces the last shape seen: for the
    // kinds 1, 0, -1 the third is compared with 1, and the conflict is found.
    if (d == 0) continue;
    if (conflict(d, parentShape)) parentsConflict = true;
    // Ends up as the shape of the last ancestor that has one, or 0 when none has.
    parentShape = d;
    // Only an ancestor of the same shape, with something to inherit, is offered in the origin
    // column.
    if (s != 0 && s == d) {
      if (!ancestor->variants.empty()) variantModel->addClass(ancestor);
      if (!ancestor->cnxPoints.empty()) pointModel->addClass(ancestor);
    }
  }

  bool hidePointOrigin = s == -1;
  // Stored rows are loaded only while the chosen shape is that of the type; with another shape the
  // variant list starts empty. Each row is a copy, since the model owns and frees its rows.
  if (s == cls->kind) {
    for (const auto& variant : cls->variants) variantModel->appendElt(std::make_unique<CGraphVariant>(*variant));
    for (const auto& point : cls->cnxPoints) pointModel->appendElt(std::make_unique<CCnxPoint>(*point));
    // Completes a link that lacks an end: with no point both are added, and with ARRIVEE alone
    // DEPART is added after it. A single point with another name gets no companion.
    if (s == -1 && !autoInherit && cls->cnxPoints.size() < 2) {
      const std::string first = cls->cnxPoints.empty() ? std::string() : cls->cnxPoints.front()->name;
      if (cls->cnxPoints.empty() || first == kEnd) pointModel->appendElt(std::make_unique<CCnxPoint>(kStart));
      if (cls->cnxPoints.empty() || first == kStart) pointModel->appendElt(std::make_unique<CCnxPoint>(kEnd));
    }
  } else if (s == -1 && !autoInherit) {
    pointModel->appendElt(std::make_unique<CCnxPoint>(kStart));
    pointModel->appendElt(std::make_unique<CCnxPoint>(kEnd));
  } else if (s == 1) {
    pointModel->resetModel();
  }
  ui->CPTreeView->setColumnHidden(0, hidePointOrigin || autoInherit);
  // The points of a link are given by its two ends, so adding and deleting them is offered for a
  // link only under `autoH`.
  ui->newCnxPtToolButton->setVisible(s == 1 || autoInherit);
  ui->delCnxPtToolButton->setVisible(s == 1 || autoInherit);

  // The stored shape may already disagree with the ancestors when the type is opened. That is
  // reported but not changed, and both messages share one box.
  const bool shapeConflict = conflict(s, parentShape);
  if (parentsConflict || shapeConflict) {
    QString text;
    if (parentsConflict) text += tr("Les formes des parents ne sont pas cohérentes\n");
    if (shapeConflict) text += tr("La forme n'est pas cohérente avec celle des parents");
    showMessage(this, EPromptKind::Warning, QStringLiteral("Warning"), text);
  }
}

// Gives -1 when the view has no current row; the models answer that with a null element or by
// removing nothing, so callers pass it on unchecked.
int CVrlClassDlg::currentRow(const QAbstractItemView* view) {
  return view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

void CVrlClassDlg::on_newCnxPtToolButton_clicked() {
  QString name = tr("Nouveau");
  if (ui->shapeComboBox->currentIndex() == 2) {
    const QString title = tr("Ajout d'un point de connexion");
    // A link has at most two points. With one present the new one takes the other end's name, so
    // DEPART leads to ARRIVEE; with none the user chooses, and cancelling adds nothing.
    if (pointModel->rowCount() >= 2) {
      showMessage(this, EPromptKind::Warning, title, tr("Un lien ne peut avoir que 2 points de connexion : DEPART et ARRIVEE"));
      return;
    }
    if (pointModel->rowCount() == 1) {
      name = QLatin1String(pointModel->elt(0)->name == kStart ? kEnd : kStart);
    } else {
      bool ok = false;
      name = prompter().item(this, title, tr("Choisissez le point de connexion à ajouter"),
                                {QLatin1String(kStart), QLatin1String(kEnd)}, 0, false, &ok);
      if (!ok || name.isEmpty()) return;
    }
  }
  pointModel->appendElt(std::make_unique<CCnxPoint>(toLatin1(name).c_str()));
}

void CVrlClassDlg::on_newGVToolButton_clicked() {
  variantModel->appendElt(std::make_unique<CGraphVariant>(toLatin1(tr("Nouveau")).c_str()));
}

void CVrlClassDlg::on_delGVToolButton_clicked() { variantModel->removeElt(currentRow(ui->GVTreeView)); }

void CVrlClassDlg::on_delCnxPtToolButton_clicked() { pointModel->removeElt(currentRow(ui->CPTreeView)); }

// Refuses silently when there is no shape or no such row, and with a message when the row is
// inherited.
bool CVrlClassDlg::editableRow(CInheritMdl* model, int row) {
  if (ui->shapeComboBox->currentIndex() == 0 || !model->elt(row)) return false;
  if (!model->elt(row)->inheritedFrom.empty()) {
    showMessage(this, EPromptKind::Information, tr("Edition"), tr("Un élément hérité ne peut être modifié"));
    return false;
  }
  return true;
}

void CVrlClassDlg::on_editGVToolButton_clicked() {
  const int row = currentRow(ui->GVTreeView);
  if (!editableRow(variantModel, row)) return;
  // The cast holds because this dialog appends only CGraphVariant rows to `variantModel`; likewise
  // `pointModel` receives only CCnxPoint rows. A row of the wrong kind would break these casts and
  // those in `accept`.
  auto* variant = static_cast<CGraphVariant*>(variantModel->elt(row));
  CGraphVariantDlg dialog(cls, variant, ui->shapeComboBox->currentIndex() == 1, false, this);
  if (dialog.exec() == QDialog::Accepted) updateIcon();
}

void CVrlClassDlg::on_editCnxPtToolButton_clicked() {
  const int row = currentRow(ui->CPTreeView);
  if (!editableRow(pointModel, row)) return;
  CCnxPointDlg dialog(cls, static_cast<CCnxPoint*>(pointModel->elt(row)), this);
  dialog.exec();
}

void CVrlClassDlg::on_defGVPushButton_clicked() {
  const int index = ui->shapeComboBox->currentIndex();
  if (index == 0) return;
  // Edits the working copy in place; `accept` later assigns it to the type.
  CGraphVariantDlg dialog(cls, defaultCopy.get(), index == 1, true, this);
  if (dialog.exec() == QDialog::Accepted) updateIcon();
}

void CVrlClassDlg::updateIcon() {
  ui->iconLabel->setPixmap(pixmapFromImageBytes(defaultCopy->iconData, shapeOfIndex(ui->shapeComboBox->currentIndex())));
}

void CVrlClassDlg::on_newHelpToolButton_clicked() {
  auto* item = new QTreeWidgetItem(ui->helpTreeWidget, QStringList{tr("Nouvelle"), QString()});
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
}

void CVrlClassDlg::on_delHelpToolButton_clicked() { delete ui->helpTreeWidget->currentItem(); }

void CVrlClassDlg::on_editHelpToolButton_clicked() {
  QTreeWidgetItem* item = ui->helpTreeWidget->currentItem();
  if (!item) return;
  // The dialog opens at the path already in the row; cancelling returns an empty string and keeps
  // that path.
  const QString file = prompter().openFileName(this, tr("Choisissez un fichier d'aide"), item->text(1), QString());
  if (!file.isEmpty()) item->setText(1, file);
}

// Needs a type set by `setElt`, and makes no check of its own. The new kind is stored early
// because the ordering of the connection points further down depends on it.
void CVrlClassDlg::accept() {
  cls->abbreviation = toLatin1(ui->shortNameLineEdit->text());
  cls->kind = shapeOfIndex(ui->shapeComboBox->currentIndex());
  cls->inPalette = ui->paletteCheckBox->isChecked();
  cls->graphicInstance = char(ui->IGComboBox->currentIndex());
  cls->description = toLatin1(ui->plainTextEdit->toPlainText());
  const Qt::CheckState excluded = ui->excluCheckBox->checkState();
  cls->reportExclusion = excluded == Qt::Unchecked ? 0 : excluded == Qt::Checked ? 1 : 255;

  cls->characteristicReports.clear();
  for (int i = 0; i < ui->excluCarTreeWidget->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = ui->excluCarTreeWidget->topLevelItem(i);
    // An empty cell means no report value, so the characteristic gets no entry at all.
    if (item->text(1).isEmpty()) continue;
    const QVariantList choices = item->data(1, CItemDelegate::kChoiceListRole).toList();
    const int p = int(choices.indexOf(QVariant(item->text(1))));
    // Undoes the offset of 2 used in `setElt`: position 5, "Aucune", is stored as 3. A text not
    // found gives -1, which the lower bound turns into 0.
    cls->characteristicReports[toLatin1(item->text(0))] = std::max(p - 2, 0);
  }
  cls->defaultVariant = *defaultCopy;

  cls->paletteFamilies.clear();
  for (int i = 0; i < ui->MIListWidget->count(); ++i)
    if (ui->MIListWidget->item(i)->checkState() == Qt::Checked)
      cls->paletteFamilies.push_back(toLatin1(ui->MIListWidget->item(i)->text()));

  // `takeElts` empties the model and gives up its rows; `release` then passes each one to the
  // type's list, the cast restoring the class that the model's base pointer hides.
  cls->variants.clear();
  for (auto& elt : variantModel->takeElts())
    cls->variants.emplace_back(static_cast<CGraphVariant*>(elt.release()));
  cls->cnxPoints.clear();
  for (auto& elt : pointModel->takeElts()) cls->cnxPoints.emplace_back(static_cast<CCnxPoint*>(elt.release()));
  // Keeps the point of kind -1 second in a link: if ARRIVEE was stored alone and DEPART added
  // after it, the rows arrive in the opposite order to a freshly made pair.
  if (cls->kind == -1 && cls->cnxPoints.size() == 2 && cls->cnxPoints.front()->kind == -1)
    std::swap(cls->cnxPoints[0], cls->cnxPoints[1]);

  // Names are the keys here, so of two rows with the same name the lower one's path is kept.
  cls->helpTexts.clear();
  for (int i = 0; i < ui->helpTreeWidget->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = ui->helpTreeWidget->topLevelItem(i);
    cls->helpTexts[toLatin1(item->text(0))] = toLatin1(item->text(1));
  }
  // The type is forgotten once stored, so `setElt` must run again before the next use.
  cls = nullptr;
  QDialog::accept();
}
