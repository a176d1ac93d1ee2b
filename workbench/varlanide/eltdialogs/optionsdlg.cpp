// optionsdlg.cpp: the dialog of the workbench's settings.
#include "varlanide/eltdialogs/optionsdlg.h"

#include "ui_optionsdlg.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "utils/configuration.h"
#include "utils/varlaneditor/retranslation.h"
#include "varlanide/eltdialogs/eltdialogutils.h"
#include "utils/prompts.h"

namespace {

/// Colour numbers of the first items of the two colour lists.
constexpr int kFirstVarlanColor = 0;
constexpr int kFirstXmlColor = 5;

/// A wrap mode as the index of the wrap boxes; a stored value out of range shows the default.
int wrapIndex(int wrap) { return wrap >= 0 && wrap <= 4 ? wrap : 4; }

/// `value` becomes `now` when the user changed it from `shown`: a setting left as shown
/// keeps what is stored (an empty font, the editor's own, stays empty).
template <class T>
void storeChanged(T& value, const T& now, const T& shown) {
  if (now != shown) value = now;
}

/// Makes `tree` wide enough for the texts of its items and of its title.
void fitWidth(QTreeWidget* tree) {
  const QAbstractItemView* view = tree;
  const int contents = std::max(view->sizeHintForColumn(0), tree->header()->sectionSizeHint(0));
  tree->setMinimumWidth(contents + 2 * tree->frameWidth() + tree->verticalScrollBar()->sizeHint().width());
}

/// Colours the items of `tree` with the colours numbered from `first`.
void showColors(QTreeWidget* tree, int first) {
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    tree->topLevelItem(i)->setForeground(0, QColor(editorColor(first + i)));
}

/// The colour names of the items of `tree`.
QStringList shownColors(const QTreeWidget* tree) {
  QStringList names;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) names << tree->topLevelItem(i)->foreground(0).color().name();
  return names;
}

/// Stores the colours the user changed among the first `count` items of `tree` as the
/// colours numbered from `first`; `shown` are the names shown at first.
void storeColors(const QTreeWidget* tree, const QStringList& shown, int first, int count, CConfiguration& config) {
  const QStringList now = shownColors(tree);
  for (int i = 0; i < count && i < now.size(); ++i) storeChanged(config.colors[first + i], now[i], shown.value(i));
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

/// The settings the widgets show.
CEditorSettings shownEditorSettings(const SEditorWidgets& widgets) {
  CEditorSettings shown;
  shown.centerOnScroll = widgets.center->isChecked();
  shown.fontSize = widgets.size->value();
  shown.tabWidth = widgets.tabWidth->value();
  shown.wrap = widgets.wrap->currentIndex();
  shown.font = widgets.font->currentFont().family();
  return shown;
}

void storeEditorSettings(const SEditorWidgets& widgets, const CEditorSettings& shown, CEditorSettings& settings) {
  const CEditorSettings now = shownEditorSettings(widgets);
  storeChanged(settings.centerOnScroll, now.centerOnScroll, shown.centerOnScroll);
  storeChanged(settings.fontSize, now.fontSize, shown.fontSize);
  storeChanged(settings.tabWidth, now.tabWidth, shown.tabWidth);
  storeChanged(settings.wrap, now.wrap, shown.wrap);
  storeChanged(settings.font, now.font, shown.font);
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
  shown_ = {shownEditorSettings(varlanWidgets(*ui_)),
            shownEditorSettings(xmlWidgets(*ui_)),
            shownColors(ui_->vlColorsTreeWidget),
            shownColors(ui_->xmlColorsTreeWidget),
            ui_->dockingComboBox->currentIndex(),
            ui_->mdiComboBox->currentIndex() > 0,
            ui_->caseInsensitiveCompletionCheckBox->isChecked(),
            ui_->extraCompletionCheckBox->isChecked()};
  for (const CExternalCode& code : externalCodeList())
    addCodeRow(ui_->codeTreeWidget, {code.name, code.executable, code.arguments});
  setToolButtonIcons(this);
  showInterfaceLanguage();
  fitColorLists();
}

void COptionsDlg::fitColorLists() {
  fitWidth(ui_->vlColorsTreeWidget);
  fitWidth(ui_->xmlColorsTreeWidget);
}

COptionsDlg::~COptionsDlg() = default;

void COptionsDlg::showInterfaceLanguage() { ui_->langComboBox->setCurrentIndex(isEnglishInterface() ? 1 : 0); }

void COptionsDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    retranslateKeepingChoices(this, [this] { ui_->retranslateUi(this); });
    fitColorLists();
  }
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
  // Only what the user changed is stored.
  CConfiguration& config = configuration();
  storeEditorSettings(varlanWidgets(*ui_), shown_.varlanEditor, config.varlanEditor);
  storeEditorSettings(xmlWidgets(*ui_), shown_.xmlEditor, config.xmlEditor);
  storeChanged(config.dockOptions, ui_->dockingComboBox->currentIndex(), shown_.dockOptions);
  storeChanged(config.tabbedDocuments, ui_->mdiComboBox->currentIndex() > 0, shown_.tabbedDocuments);
  storeChanged(config.caseInsensitiveCompletion, ui_->caseInsensitiveCompletionCheckBox->isChecked(),
               shown_.caseInsensitiveCompletion);
  storeChanged(config.extendedCompletion, ui_->extraCompletionCheckBox->isChecked(), shown_.extendedCompletion);
  storeColors(ui_->vlColorsTreeWidget, shown_.varlanColors, kFirstVarlanColor, 5, config);
  // The XML comment colour has no key in the file: it lasts for the session.
  storeColors(ui_->xmlColorsTreeWidget, shown_.xmlColors, kFirstXmlColor, 3, config);
  std::vector<CExternalCode> codes;
  for (int i = 0; i < ui_->codeTreeWidget->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = ui_->codeTreeWidget->topLevelItem(i);
    codes.push_back({row->text(0), row->text(1), row->text(2)});
  }
  setExternalCodeList(codes);
  QDialog::accept();
}
