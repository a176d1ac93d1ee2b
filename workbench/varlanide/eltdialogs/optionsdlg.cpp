// optionsdlg.cpp: the dialog of the workbench's settings.
#include "varlanide/eltdialogs/optionsdlg.h"

#include "ui_optionsdlg.h"

#include <QEvent>
#include <vector>

#include "utils/configuration.h"
#include "utils/varlaneditor/retranslation.h"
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

/// The widgets of one editor's text settings.
struct SEditorWidgets {
  QFontComboBox* font;
  QSpinBox* size;
  QSpinBox* tabWidth;
  QComboBox* wrap;
  QCheckBox* center;
};

SEditorWidgets varlanWidgets(const Ui::OptionsDlg& ui) {
  return {ui.vlFontComboBox, ui.vlFontSpinBox, ui.vlTabSpinBox, ui.vlWrapComboBox, ui.vlCenterScrollCheckBox};
}

SEditorWidgets xmlWidgets(const Ui::OptionsDlg& ui) {
  return {ui.xmlFontComboBox, ui.xmlFontSpinBox, ui.xmlTabSpinBox, ui.xmlWrapComboBox, ui.xmlCenterScrollCheckBox};
}

void showEditorSettings(const SEditorWidgets& widgets, const CEditorSettings& settings) {
  widgets.font->setCurrentFont(QFont(settings.font));
  widgets.size->setValue(settings.fontSize);
  widgets.tabWidth->setValue(settings.tabWidth);
  widgets.wrap->setCurrentIndex(wrapIndex(settings.wrap));
  widgets.center->setChecked(settings.centerOnScroll);
}

void storeEditorSettings(const SEditorWidgets& widgets, CEditorSettings& settings) {
  settings.centerOnScroll = widgets.center->isChecked();
  settings.fontSize = widgets.size->value();
  settings.tabWidth = widgets.tabWidth->value();
  settings.wrap = widgets.wrap->currentIndex();
  settings.font = widgets.font->currentFont().family();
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

  showEditorSettings(varlanWidgets(*ui_), config.varlanEditor);
  showEditorSettings(xmlWidgets(*ui_), config.xmlEditor);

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
  if (event->type() == QEvent::LanguageChange) retranslateKeepingChoices(this, [this] { ui_->retranslateUi(this); });
  showInterfaceLanguage();
  QDialog::changeEvent(event);
}

void COptionsDlg::chooseColor(QTreeWidgetItem* item) {
  if (!item) return;
  const QColor color = prompter().color(this, item->foreground(0).color());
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
  storeEditorSettings(varlanWidgets(*ui_), config.varlanEditor);
  storeEditorSettings(xmlWidgets(*ui_), config.xmlEditor);
  config.dockOptions = ui_->dockingComboBox->currentIndex();
  config.tabbedDocuments = ui_->mdiComboBox->currentIndex() > 0;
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
