// graphvariantdlg.cpp: the graphic variant dialog.
#include "varlanide/descdialogs/graphvariantdlg.h"

#include "kb/bdcxml.h"
#include "kb/bytesfile.h"
#include "kb/graphvariant.h"
#include "kb/vrlclass.h"
#include "kb/vrlkb.h"
#include "ui_graphvariantdlg.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/sysutils.h"
#include "utils/prompts.h"
#include "utils/varlaneditor/vrlbaseeditor.h"
#include "varlanide/descdialogs/descdialogutils.h"
#include "varlanide/descdialogs/outsideeditors.h"
#include "varlanide/descdialogs/pixmaps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>

namespace {

// Both names are fixed, so each use overwrites the file of the previous one; callers write or
// remove the file before they rely on it.
const QString kScratchPicture = QStringLiteral("VisualVrl.bmp");
const QString kScratchSymbol = QStringLiteral("VisualVrl.sym");

/// Path of a scratch file of the outside editors.
QString scratchFile(const QString& name) { return QDir::toNativeSeparators(scratchFolder() + u'/' + name); }

/// A new checkable or editable list item.
QListWidgetItem* addItem(QListWidget* list, const QString& text, Qt::ItemFlags flags) {
  // Passing the list to the constructor appends the item and makes the list its owner.
  auto* item = new QListWidgetItem(text, list);
  item->setFlags(flags);
  return item;
}

/// The bytes of a file, empty when it cannot be read.
std::vector<char> fileBytes(const QString& path) {
  std::vector<char> bytes;
  // Cleared on failure so that callers see one sign only, an empty vector, which the dialog also
  // uses for "no icon" or "no symbol".
  if (!readBytesFile(path, bytes)) bytes.clear();
  return bytes;
}

}  // namespace

// `variant` must not be null, but `owner` may be: there is then no knowledge base, no completion
// names and an empty owner name. The members are set before the body because the title and both
// page builders read them.
CGraphVariantDlg::CGraphVariantDlg(CVrlClass* owner, CGraphVariant* variant, bool nodeShape, bool defaultVariant,
                                   QWidget* parent)
    : CDescDialog(parent),
      ui(std::make_unique<Ui::GraphVariantDlg>()),
      owner(owner),
      variant(variant),
      nodeShape(nodeShape),
      defaultVariant(defaultVariant) {
  setupForm(*ui);
  CVrlKB* kb = owner ? owner->owner : nullptr;
  applyEditorSettings(ui->conditionPlainTextEdit, kb ? kb->completionNames() : std::vector<std::string>(),
                      kbKeywordLanguage() ? 1 : 0);
  setStandardIcons(this, {{QStringLiteral("up.*"), QStyle::SP_ArrowUp},
                          {QStringLiteral("^down.*"), QStyle::SP_ArrowDown},
                          {QStringLiteral("^new.*"), QStyle::SP_FileDialogNewFolder},
                          {QStringLiteral("^del.*"), QStyle::SP_DialogDiscardButton}});
  setTitle();
  // Set before the page is chosen, since `showDefaultVariant` may replace an empty name with that
  // of the owner.
  ui->fileNameLineEdit->setText(fromLatin1(variant->iconFile));

  if (defaultVariant)
    showDefaultVariant(owner ? fromLatin1(owner->name) : QString());
  else
    showConditionalVariant(kb);

  setWidgetColor(variant->textColor, ui->textColorLabel);
  // Position -1 is stored for the first entry, so index = value + 1; `accept` takes the one off
  // again.
  ui->positionComboBox->setCurrentIndex(variant->textPosition + 1);
  ui->formatLineEdit->setText(fromLatin1(variant->format));
  for (const std::string& parameter : variant->parameters)
    addItem(ui->parameterListWidget, fromLatin1(parameter), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
  ui->blinkPeriodSpinBox->setValue(variant->blinkPeriod);

  QMenu* menu = iconsMenu();
  // The menu belongs to the main window and may be null. The button shows the first action's icon,
  // or is hidden when there is nothing to choose.
  ui->iconsToolButton->setMenu(menu);
  if (menu && !menu->actions().isEmpty())
    ui->iconsToolButton->setIcon(menu->actions().first()->icon());
  else
    ui->iconsToolButton->hide();
}

CGraphVariantDlg::~CGraphVariantDlg() = default;

// The working bytes are copied before the preview is asked for, because an empty path makes the
// preview draw from `symbolBytes`.
void CGraphVariantDlg::showSymbolPage() {
  ui->stackedWidget->setCurrentWidget(ui->symbolPage);
  symbolBytes = variant->symbolData;
  updateSymbolPreview(QString());
  setWidgetColor(variant->foregroundColor, ui->foregroundLabel);
  setWidgetColor(variant->backgroundColor, ui->backgroundLabel);
  ui->lineWidthSpinBox->setValue(variant->lineWidth);
}

// Both style lists start at -1 in the variant and at 0 in the combo box, hence the added one.
void CGraphVariantDlg::showLinkPage() {
  ui->stackedWidget->setCurrentWidget(ui->linkPage);
  ui->linkWidthSpinBox->setValue(variant->linkWidth);
  setWidgetColor(variant->linkColor, ui->linkColorLabel);
  ui->linkStyleComboBox->setCurrentIndex(variant->linkStyle + 1);
  ui->arrowStyleComboBox->setCurrentIndex(variant->arrowStyle + 1);
}

// The condition, visualisation and text groups do not apply here. Icon bytes are loaded from the
// variant only on this path; a conditional variant starts with none.
void CGraphVariantDlg::showDefaultVariant(const QString& ownerName) {
  ui->controlGroupBox->hide();
  ui->textGroupBox->hide();
  iconBytes = variant->iconData;
  updateIconPreview();
  if (variant->iconFile.empty()) {
    // Only a suggestion: `accept` refuses a name without icon or symbol bytes, so it has to be
    // cleared when neither is given.
    ui->fileNameLineEdit->setText(ownerName);
  } else if (ownerName.isEmpty()) {  // the knowledge base's own QZM icon and symbol
    ui->fileNameLineEdit->setEnabled(false);
    ui->symModifWidget->hide();
    ui->blinkPeriodGroupBox->hide();
  }
  if (nodeShape) {
    showSymbolPage();
    ui->linkGroupBox->hide();
    // `isHidden` tells whether the widget was hidden explicitly, as done above. The dialog is not
    // on screen yet, so `isVisible` would be false in both cases.
    resize(ui->symModifWidget->isHidden() ? 150 : width(), 130);
  } else {
    showLinkPage();
    resize(width(), 130);
  }
}

// `kb` may be null, which leaves the visualisation list empty and makes `accept` skip its check
// that one is ticked.
void CGraphVariantDlg::showConditionalVariant(const CVrlKB* kb) {
  ui->conditionPlainTextEdit->setPlainText(fromLatin1(variant->condition));
  if (kb) {
    // Items come from the knowledge base, not from the variant. As `accept` rebuilds the variant's
    // list from the ticked items, a name the knowledge base no longer has disappears on OK.
    for (const std::string& name : kb->visualisations) {
      QListWidgetItem* item = addItem(ui->visualizationListWidget, fromLatin1(name),
                                      Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
      const bool checked = std::find(variant->visualisations.begin(), variant->visualisations.end(), name) !=
                           variant->visualisations.end();
      item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
  }
  ui->iconGroupBox->hide();
  if (nodeShape) {
    showSymbolPage();
    resize(width(), 380);
  } else {
    // A link has no symbol page and the icon group is hidden as well, so there is no file left to
    // name.
    ui->fileNameLineEdit->hide();
    ui->fileNameLabel->hide();
    showLinkPage();
    resize(width(), 190);
  }
}

QString CGraphVariantDlg::titleText() const {
  return tr("Variante graphique %1").arg(defaultVariant ? tr("par défaut") : fromLatin1(variant->name));
}

void CGraphVariantDlg::updateIconPreview() {
  const QPixmap pixmap = pixmapFromImageBytes(iconBytes, nodeShape ? 1 : -1);
  ui->iconLabel->setPixmap(pixmap);
  // The minimum follows the picture in both directions: without the reset to 0, a removed large
  // icon would keep its space.
  ui->iconLabel->setMinimumSize(pixmap.isNull() ? QSize(0, 0) : pixmap.size());
}

void CGraphVariantDlg::showSymbolText(const QString& text) {
  ui->symbolLabel->setPixmap(QPixmap());
  ui->symbolLabel->setText(text);
  ui->symbolLabel->setMinimumSize(0, 0);
}

// A path is given when the symbol is already in a file; otherwise the bytes are written to the
// scratch symbol first, since the export works on files. The "Aucun" case comes first so that an
// absent symbol reads the same with or without an editor.
void CGraphVariantDlg::updateSymbolPreview(const QString& symbolPath) {
  if (symbolPath.isEmpty() && symbolBytes.empty()) {
    showSymbolText(tr("Aucun"));
    return;
  }
  // Without a symbol editor there is no picture of the symbol: said in place of one.
  if (!symbolEditorConfigured()) {
    showSymbolText(tr("Sans aperçu"));
    return;
  }
  QString path = symbolPath;
  if (path.isEmpty()) {
    path = scratchFile(kScratchSymbol);
    writeBytesFile(path, symbolBytes, false);
  }
  // A picture left by an earlier run is never taken for this symbol's.
  const QString picture = scratchFile(kScratchPicture);
  QFile::remove(picture);
  // Any result other than 0 is a failure. The log is shown and the label keeps what it displayed
  // before.
  if (exportSymbol(path, picture) != 0) {
    showLogError();
    return;
  }
  const QPixmap pixmap(picture);
  ui->symbolLabel->setText(QString());
  ui->symbolLabel->setPixmap(pixmap);
  ui->symbolLabel->setMinimumSize(pixmap.isNull() ? QSize(0, 0) : pixmap.size());
}

void CGraphVariantDlg::showLogError() {
  CLogManager* log = CLogManager::instance();
  showMessage(this, EPromptKind::Critical, tr("Erreur"), log->text());
  // Emptied after display so that the next failure does not repeat these messages.
  log->clear();
}

// The caller prepares `file` first. `bytes` is replaced only on a true answer, so after a failure
// or a cancelled edit the dialog keeps its previous icon or symbol.
bool CGraphVariantDlg::runOutsideEditor(int (*run)(const QString&), const QString& file, std::vector<char>& bytes) {
  // Read before the run to have something to compare with: the result code alone does not tell
  // whether the user saved a change.
  const std::vector<char> before = fileBytes(file);
  if (run(file) != 0) {
    showLogError();
    return false;
  }
  // An editor that left the file as it was, or emptied it, changes nothing.
  std::vector<char> after = fileBytes(file);
  if (after.empty() || after == before) return false;
  bytes = std::move(after);
  return true;
}

void CGraphVariantDlg::on_foregroundToolButton_clicked() { chooseWidgetColor(this, ui->foregroundLabel); }

void CGraphVariantDlg::on_backgroundToolButton_clicked() { chooseWidgetColor(this, ui->backgroundLabel); }

void CGraphVariantDlg::on_delForegroundToolButton_clicked() { setWidgetColor(-1, ui->foregroundLabel); }

void CGraphVariantDlg::on_delBackgroundToolButton_clicked() { setWidgetColor(-1, ui->backgroundLabel); }

void CGraphVariantDlg::on_textColorToolButton_clicked() { chooseWidgetColor(this, ui->textColorLabel); }

void CGraphVariantDlg::on_linkColorToolButton_clicked() { chooseWidgetColor(this, ui->linkColorLabel); }

// Takes only the bytes of the chosen file. The name field is left as it is, and `accept` insists
// on a name once there are bytes.
void CGraphVariantDlg::on_browseIconToolButton_clicked() {
  const QString file =
      chooseFile(this, tr("Choix de l'icone de présentation"), tr("Fichiers image (*.ico *.bmp *.png)"));
  if (file.isEmpty()) return;
  iconBytes = fileBytes(file);
  updateIconPreview();
}

void CGraphVariantDlg::on_editIconToolButton_clicked() {
  const QString picture = scratchFile(kScratchPicture);
  // Starts from the picture on the label, which is the default one when there is no icon, or from
  // a white 24 by 24 square when the label has none.
  QPixmap pixmap = ui->iconLabel->pixmap();
  if (pixmap.isNull()) {
    pixmap = QPixmap(24, 24);
    pixmap.fill(Qt::white);
  }
  // Saved before the run, so the comparison is with this BMP. If the user changes nothing,
  // `iconBytes` keep the original file, for instance an ICO, instead of its BMP conversion.
  pixmap.save(picture, "BMP");
  if (runOutsideEditor(runImageEditor, picture, iconBytes)) updateIconPreview();
}

// The preview then falls back to the default node or link picture.
void CGraphVariantDlg::on_delIconToolButton_clicked() {
  iconBytes.clear();
  updateIconPreview();
}

void CGraphVariantDlg::on_iconsToolButton_triggered(QAction* action) {
  const QString data = action->data().toString();
  // An action without a path is looked up by its text in the "icons" folder. `moduleDirectory()`
  // is joined without a separator, so its result has to end with one.
  const QString file = data.isEmpty() ? moduleDirectory() + QStringLiteral("icons/") + action->text() : data;
  iconBytes = fileBytes(file);
  updateIconPreview();
  const QFileInfo info(file);
  // An icon may come with a symbol of the same base name beside it: "pump.v2.ico" goes with
  // "pump.v2.sym", as only the last suffix is removed. Without such a file the current symbol
  // stays.
  const QString symbol = info.canonicalPath() + u'/' + info.completeBaseName() + QStringLiteral(".sym");
  // `canonicalPath` is empty for a file that does not exist; the test avoids looking for the
  // symbol in the root folder.
  if (!info.canonicalPath().isEmpty() && QFileInfo::exists(symbol)) {
    symbolBytes = fileBytes(symbol);
    updateSymbolPreview(symbol);
  }
}

void CGraphVariantDlg::on_browseSymbolToolButton_clicked() {
  const QString file = chooseFile(this, tr("Choix du symbole vectoriel"), tr("Fichiers sym (*.sym)"));
  if (file.isEmpty()) return;
  symbolBytes = fileBytes(file);
  updateSymbolPreview(file);
}

void CGraphVariantDlg::on_editSymToolButton_clicked() {
  const QString symbol = scratchFile(kScratchSymbol);
  if (!symbolBytes.empty()) {
    writeBytesFile(symbol, symbolBytes, false);
  } else {
    // `QFile::copy` does not overwrite, so a symbol left from an earlier edit has to go first. If
    // the user leaves the default symbol unchanged, `symbolBytes` stay empty.
    QFile::remove(symbol);
    QFile::copy(moduleDirectory() + QStringLiteral("DefaultSym.sym"), symbol);
  }
  if (runOutsideEditor(runSymbolEditor, symbol, symbolBytes)) updateSymbolPreview(symbol);
}

void CGraphVariantDlg::on_delSymToolButton_clicked() {
  symbolBytes.clear();
  updateSymbolPreview(QString());
}

void CGraphVariantDlg::on_newParameterToolButton_clicked() {
  addItem(ui->parameterListWidget, tr("Nouveau"), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
}

// Deleting the item removes it from the list; with no current item nothing happens.
void CGraphVariantDlg::on_delParameterToolButton_clicked() { delete ui->parameterListWidget->currentItem(); }

// All checks come before the first write, so a refused OK leaves the variant untouched and the
// dialog open.
void CGraphVariantDlg::accept() {
  const QString fileName = ui->fileNameLineEdit->text();
  // Name and content go together: a name needs icon or symbol bytes, and bytes need a name. One of
  // the two contents is enough.
  const bool anyBytes = !iconBytes.empty() || !symbolBytes.empty();
  if (fileName.isEmpty() && anyBytes) {
    showMessage(this, EPromptKind::Critical, tr("Nom icone"), tr("Le nom de fichier doit être renseigné"));
    return;
  }
  if (!fileName.isEmpty() && !anyBytes) {
    showMessage(this, EPromptKind::Critical, tr("Nom icone"), tr("Le nom de fichier doit être vide"));
    return;
  }
  // The name is that of files in the knowledge base's icon folder, never a path.
  if (!fileName.isEmpty() && !isPlainFileName(toLatin1(fileName))) {
    showMessage(this, EPromptKind::Critical, tr("Nom icone"), tr("Le nom de fichier ne doit désigner aucun dossier"));
    return;
  }
  QListWidget* visualisations = ui->visualizationListWidget;
  // A default variant has no visualisations to choose, and with an empty list nothing could be
  // ticked, so both escape the check.
  if (!defaultVariant && visualisations->count() > 0) {
    bool checked = false;
    for (int i = 0; i < visualisations->count() && !checked; ++i)
      checked = visualisations->item(i)->checkState() == Qt::Checked;
    if (!checked) {
      showMessage(this, EPromptKind::Critical, tr("Visualisations"), tr("La variante graphique doit être associée à au moins une visualisation"));
      return;
    }
  }

  variant->iconFile = toLatin1(fileName);
  variant->iconData = iconBytes;
  variant->symbolData = symbolBytes;
  variant->foregroundColor = widgetColor(ui->foregroundLabel);
  variant->linkColor = widgetColor(ui->linkColorLabel);
  variant->backgroundColor = widgetColor(ui->backgroundLabel);
  variant->condition = toLatin1(ui->conditionPlainTextEdit->toPlainText());
  variant->visualisations.clear();
  for (int i = 0; i < visualisations->count(); ++i)
    if (visualisations->item(i)->checkState() == Qt::Checked)
      variant->visualisations.push_back(toLatin1(visualisations->item(i)->text()));
  // Parameters are saved only with a format. With an empty format and three parameters listed,
  // none is kept, while the text position and colour of the variant stay as they were.
  variant->parameters.clear();
  if (!ui->formatLineEdit->text().isEmpty()) {
    variant->format = toLatin1(ui->formatLineEdit->text());
    variant->textPosition = ui->positionComboBox->currentIndex() - 1;
    variant->textColor = widgetColor(ui->textColorLabel);
    for (int i = 0; i < ui->parameterListWidget->count(); ++i)
      variant->parameters.push_back(toLatin1(ui->parameterListWidget->item(i)->text()));
  } else {
    variant->format.clear();
  }
  // Only the width and styles of the page that was shown are written; those of the other shape
  // keep their value.
  if (nodeShape) {
    variant->lineWidth = ui->lineWidthSpinBox->value();
  } else {
    variant->linkWidth = ui->linkWidthSpinBox->value();
    variant->linkStyle = ui->linkStyleComboBox->currentIndex() - 1;
    variant->arrowStyle = ui->arrowStyleComboBox->currentIndex() - 1;
  }
  variant->blinkPeriod = ui->blinkPeriodSpinBox->value();
  QDialog::accept();
}
