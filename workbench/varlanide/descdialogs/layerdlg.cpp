// layerdlg.cpp: the layer dialog.
#include "varlanide/descdialogs/layerdlg.h"

#include <QFile>

#include "kb/bdcxml.h"
#include "kb/layer.h"
#include "kb/vrlkb.h"
#include "ui_layerdlg.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "varlanide/descdialogs/descdialogutils.h"
#include "varlanide/descdialogs/pixmaps.h"
#include "utils/prompts.h"

// Edits one graphic layer through the form's widgets and a private copy of its image bytes, so
// that the layer itself changes only once `accept` has passed its checks. `setElt` fills the form
// from the layer, the slots then change the widgets and `image`, and `accept` copies everything
// back. The layer is only borrowed and must stay alive while the dialog shows it.
CLayerDlg::CLayerDlg(CVrlKB* kb, QWidget* parent) : CDescDialog(parent), ui(std::make_unique<Ui::LayerDlg>()), kb(kb) {
  setupForm(*ui);
  setStandardIcons(this, {{QStringLiteral("^del.*"), QStyle::SP_DialogDiscardButton}});
  ui->splitter->setSizes({200, 100});
  ui->classListWidget->setItemDelegate(new CItemDelegate(this));
}

CLayerDlg::~CLayerDlg() = default;

QString CLayerDlg::titleText() const {
  return layer ? tr("Calque %1").arg(fromLatin1(layer->name)) : QString();
}

void CLayerDlg::showImage() { ui->imageLabel->setPixmap(pixmapFromImage(image, 1)); }

void CLayerDlg::setElt(CLayer* shown) {
  layer = shown;
  // Read before the items are made, since `addTypeItem` hands these choices to each of them.
  typeChoices = declaredTypeChoices(kb);
  if (!layer) return;
  setTitle();
  ui->classListWidget->clear();
  for (const std::string& type : layer->types) addTypeItem(fromLatin1(type));
  ui->fileNameLineEdit->setText(fromLatin1(layer->imageFile));
  image = QByteArray(layer->imageData.data(), qsizetype(layer->imageData.size()));
  showImage();
  ui->descTextEdit->setPlainText(fromLatin1(layer->description));
}

void CLayerDlg::addTypeItem(const QString& name) { appendChoiceItem(ui->classListWidget, name, typeChoices); }

void CLayerDlg::on_addPushButton_clicked() { addTypeItem(QString()); }

void CLayerDlg::on_delPushButton_clicked() { delete ui->classListWidget->currentItem(); }

// Cancelling keeps the current image; a file that cannot be opened empties it, so the default
// picture appears. The file name field is not filled from the chosen path.
void CLayerDlg::on_browseImageToolButton_clicked() {
  const QString path = chooseFile(this, tr("Choix de l'image de fond"), tr("Fichiers image (*.bmp)"));
  if (path.isEmpty()) return;
  QFile file(path);
  image = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  showImage();
}

void CLayerDlg::on_delImageToolButton_clicked() {
  image.clear();
  ui->imageLabel->setPixmap(QPixmap());
}

void CLayerDlg::accept() {
  if (!layer) return;
  const QString fileName = ui->fileNameLineEdit->text();
  // Name and image go together: both empty or both filled. All the checks come before the first
  // write, so a refusal leaves the layer untouched and the dialog open.
  if (fileName.isEmpty() && !image.isEmpty()) {
    showMessage(this, EPromptKind::Critical, tr("Nom image"), tr("Le nom de fichier doit être renseigné"));
    return;
  }
  if (!fileName.isEmpty() && image.isEmpty()) {
    showMessage(this, EPromptKind::Critical, tr("Nom image"), tr("Le nom de fichier doit être vide"));
    return;
  }
  // The name is that of a file in the knowledge base's icon folder, never a path.
  if (!fileName.isEmpty() && !isPlainFileName(toLatin1(fileName))) {
    showMessage(this, EPromptKind::Critical, tr("Nom image"), tr("Le nom de fichier ne doit désigner aucun dossier"));
    return;
  }
  layer->imageFile = toLatin1(fileName);
  layer->imageData.assign(image.begin(), image.end());
  layer->description = toLatin1(ui->descTextEdit->toPlainText());
  layer->types.clear();
  for (int row = 0; row < ui->classListWidget->count(); ++row) {
    const QString type = ui->classListWidget->item(row)->text();
    // A row that was added and left blank is dropped here.
    if (!type.isEmpty()) layer->types.push_back(toLatin1(type));
  }
  QDialog::accept();
}

void CLayerDlg::reject() {
  layer = nullptr;
  QDialog::reject();
}
