// optionsdlg.cpp: the dialog of the workbench's settings.
#include "varlanide/eltdialogs/optionsdlg.h"

#include "ui_optionsdlg.h"

#include <QColorDialog>
#include <QEvent>
#include <utility>
#include <vector>

#include "utils/configuration.h"
#include "varlanide/eltdialogs/eltdialogutils.h"
#include "varlanide/prompts.h"

namespace {

/// Colour numbers of the first items of the two colour lists.
constexpr int kFirstVarlanColor = 0;
constexpr int kFirstXmlColor = 5;

/// A wrap mode as the index of the wrap boxes; a stored value out of range shows the default.
int wrapIndex(int wrap) { return wrap >= 0 && wrap <= 4 ? wrap : 4; }

/// Colours the items of `tree` with the colours numbered from `first`.
void showColors(QTreeWidget* tree, int first) {
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    tree->topLevelItem(i)->setForeground(0, QColor(editorColor(first + i)));
}

/// Stores the colours of the first `count` items of `tree` as the colours numbered from `first`.
void storeColors(const QTreeWidget* tree, int first, int count, CConfiguration& config) {
  for (int i = 0; i < count && i < tree->topLevelItemCount(); ++i)
    config.colors[first + i] = tree->topLevelItem(i)->foreground(0).color().name();
}

/// A row of the external codes, editable.
QTreeWidgetItem* addCodeRow(QTreeWidget* tree, const QStringList& columns) {
  auto* item = new QTreeWidgetItem(tree, columns);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

COptionsDlg::COptionsDlg(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::OptionsDlg>()) {
  ui_->setupUi(this);
  const CConfiguration& config = configuration();
  ui_->dockingComboBox->setCurrentIndex(config.dockOptions >= 0 && config.dockOptions <= 3 ? config.dockOptions : 2);
  ui_->mdiComboBox->setCurrentIndex(config.tabbedDocuments ? 1 : 0);
  ui_->caseInsensitiveCompletionCheckBox->setChecked(config.caseInsensitiveCompletion);
  ui_->extraCompletionCheckBox->setChecked(config.extendedCompletion);

  const CEditorSettings& varlan = config.varlanEditor;
  ui_->vlFontComboBox->setCurrentFont(QFont(varlanEditorFontFamily()));
  ui_->vlFontSpinBox->setValue(varlan.fontSize);
  ui_->vlTabSpinBox->setValue(varlan.tabWidth);
  ui_->vlWrapComboBox->setCurrentIndex(wrapIndex(varlan.wrap));
  ui_->vlCenterScrollCheckBox->setChecked(varlan.centerOnScroll);

  const CEditorSettings& xml = config.xmlEditor;
  ui_->xmlFontComboBox->setCurrentFont(QFont(xmlEditorFont()));
  ui_->xmlFontSpinBox->setValue(xml.fontSize);
  ui_->xmlTabSpinBox->setValue(xml.tabWidth);
  ui_->xmlWrapComboBox->setCurrentIndex(wrapIndex(xml.wrap));
  ui_->xmlCenterScrollCheckBox->setChecked(xml.centerOnScroll);

  showColors(ui_->vlColorsTreeWidget, kFirstVarlanColor);
  showColors(ui_->xmlColorsTreeWidget, kFirstXmlColor);
  for (const CExternalCode& code : externalCodeList())
    addCodeRow(ui_->codeTreeWidget, {code.name, code.executable, code.arguments});
  setToolButtonIcons(this);
  showInterfaceLanguage();
}

COptionsDlg::~COptionsDlg() = default;

void COptionsDlg::showInterfaceLanguage() { ui_->langComboBox->setCurrentIndex(isEnglishInterface() ? 1 : 0); }

void COptionsDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    std::vector<std::pair<QComboBox*, int>> indexes;
    for (QComboBox* box : findChildren<QComboBox*>()) indexes.emplace_back(box, box->currentIndex());
    ui_->retranslateUi(this);
    for (auto& [box, index] : indexes) box->setCurrentIndex(index);
  }
  showInterfaceLanguage();
  QDialog::changeEvent(event);
}

void COptionsDlg::chooseColor(QTreeWidgetItem* item) {
  if (!item) return;
  const QColor color = QColorDialog::getColor(item->foreground(0).color(), this);
  if (color.isValid()) item->setForeground(0, color);
}

void COptionsDlg::on_vlColorsTreeWidget_itemDoubleClicked(QTreeWidgetItem* item) { chooseColor(item); }

void COptionsDlg::on_xmlColorsTreeWidget_itemDoubleClicked(QTreeWidgetItem* item) { chooseColor(item); }

void COptionsDlg::on_langComboBox_activated(int index) {
  setInterfaceLanguage(index == 0 ? QStringLiteral("fr") : QStringLiteral("en"), parentWidget());
}

void COptionsDlg::on_newToolButton_clicked() { addCodeRow(ui_->codeTreeWidget, {tr("Nouveau code"), QString(), QString()}); }

void COptionsDlg::on_delToolButton_clicked() { delete ui_->codeTreeWidget->currentItem(); }

void COptionsDlg::on_browseToolButton_clicked() {
  QTreeWidgetItem* row = ui_->codeTreeWidget->currentItem();
  if (!row) return;
  // Programs have no extension here: every file is offered.
  const QString file =
      prompter().openFileName(this, tr("Exécutable du code"), row->text(1), tr("Fichiers executables (*)"));
  if (!file.isEmpty()) row->setText(1, file);
}

void COptionsDlg::accept() {
  CConfiguration& config = configuration();
  CEditorSettings& varlan = config.varlanEditor;
  varlan.centerOnScroll = ui_->vlCenterScrollCheckBox->isChecked();
  varlan.fontSize = ui_->vlFontSpinBox->value();
  varlan.tabWidth = ui_->vlTabSpinBox->value();
  varlan.wrap = ui_->vlWrapComboBox->currentIndex();
  CEditorSettings& xml = config.xmlEditor;
  xml.centerOnScroll = ui_->xmlCenterScrollCheckBox->isChecked();
  xml.fontSize = ui_->xmlFontSpinBox->value();
  xml.tabWidth = ui_->xmlTabSpinBox->value();
  xml.wrap = ui_->xmlWrapComboBox->currentIndex();
  config.dockOptions = ui_->dockingComboBox->currentIndex();
  config.tabbedDocuments = ui_->mdiComboBox->currentIndex() > 0;
  varlan.font = ui_->vlFontComboBox->currentFont().family();
  xml.font = ui_->xmlFontComboBox->currentFont().family();
  config.caseInsensitiveCompletion = ui_->caseInsensitiveCompletionCheckBox->isChecked();
  config.extendedCompletion = ui_->extraCompletionCheckBox->isChecked();
  storeColors(ui_->vlColorsTreeWidget, kFirstVarlanColor, 5, config);
  // The XML comment colour has no key in the file: it lasts for the session.
  storeColors(ui_->xmlColorsTreeWidget, kFirstXmlColor, 3, config);
  std::vector<CExternalCode> codes;
  for (int i = 0; i < ui_->codeTreeWidget->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = ui_->codeTreeWidget->topLevelItem(i);
    codes.push_back({row->text(0), row->text(1), row->text(2)});
  }
  setExternalCodeList(codes);
  QDialog::accept();
}
