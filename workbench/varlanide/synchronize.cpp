// synchronize.cpp: keeps the Varlan text, the description panels, the knowledge base and the
// XML description text in step.
#include "varlanide/panelscontroller.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <algorithm>
#include <map>

#include "kb/bytesfile.h"
#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/progress.h"
#include "utils/prompts.h"
#include "utils/sysutils.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/classtreewidget.h"
#include "varlanide/fbcontroller.h"
#include "varlanide/kbdocument.h"
#include "varlanide/mainwindow.h"

namespace {

/// The top-level items of a tree, in order.
std::vector<QTreeWidgetItem*> topItems(const QTreeWidget* tree) {
  std::vector<QTreeWidgetItem*> items;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) items.push_back(tree->topLevelItem(i));
  return items;
}

/// The items of a list, in order.
std::vector<QListWidgetItem*> listItems(const QListWidget* list) {
  std::vector<QListWidgetItem*> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i));
  return items;
}

constexpr Qt::ItemFlags kEditableFlags = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;

}  // namespace

CLongWork::CLongWork(QWidget* window, const QString& label, qsizetype textSize, int steps) {
  if (textSize < kLongWorkSize) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  dialog = std::make_unique<QProgressDialog>(label, QString(), 0, steps * kStepUnits, window);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setMinimumDuration(0);
  dialog->setAutoClose(false);
  dialog->setValue(0);
  // The focus stays where it is: leaving the text editor would synchronise it.
  dialog->setAttribute(Qt::WA_ShowWithoutActivating);
  dialog->show();
  // What the steps report moves the bar within the running step and lets the window paint.
  outerSink = setProgressSink([this](double part) { advance(part); });
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

CLongWork::~CLongWork() {
  done();
  releaseFreedMemory();
}

void CLongWork::done() {
  if (!dialog) return;
  setProgressSink(std::move(outerSink));
  dialog.reset();
  QGuiApplication::restoreOverrideCursor();
}

void CLongWork::step() {
  if (!dialog) return;
  ++stepsDone;
  dialog->setValue(std::min(dialog->maximum(), stepsDone * kStepUnits));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CLongWork::advance(double part) {
  const int value = std::min(dialog->maximum(), stepsDone * kStepUnits + int(part * kStepUnits));
  if (value > dialog->value()) dialog->setValue(value);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

CPanelsController::CPanelsController(CMainWindow& window, CKBDocument& document, CFBController& factBases)
    : window(window),
      ui(window.form()),
      document(document),
      kb(document.knowledgeBase()),
      factBases(factBases),
      panelElements(document.knowledgeBase()) {}

template <class Element, class Items>
void CPanelsController::rebuildFromPanel(std::vector<std::unique_ptr<Element>>& list, const Items& items) {
  std::vector<CFileElt*> wanted;
  for (const auto* item : items) wanted.push_back(panelElements.elementOf(item));
  std::vector<std::unique_ptr<Element>> pool;
  pool.swap(list);
  for (CFileElt* element : wanted) {
    auto found = std::find_if(pool.begin(), pool.end(), [element](const auto& held) { return held.get() == element; });
    if (found == pool.end()) continue;
    list.push_back(std::move(*found));
    pool.erase(found);
  }
  for (const auto& gone : pool) panelElements.forget(gone.get());
}

void CPanelsController::refresh() {
  refreshInformation();
  refreshDescriptionLists();
  refreshDescriptionTrees();
  // The panels now show the knowledge base; what the documents hold unsaved stays marked.
  document.setXmlModified(false);
  window.showModified();
}

void CPanelsController::refreshInformation() {
  refreshInformationPanel(false);
  const bool englishTags = xmlTagTable().english;
  (englishTags ? ui->enXmlRadioButton : ui->frXmlRadioButton)->setChecked(true);
  (kb->autoH ? ui->autoInheritRadioButton : ui->explicitInheritRadioButton)->setChecked(true);
  ui->XmlEncComboBox->setCurrentIndex(std::max(0, kb->xmlEncoding - 1));
  ui->nameLineEdit->setText(fromLatin1(kb->name));
  ui->descPlainTextEdit->setPlainText(
      fromLatin1(kb->description.empty() ? kb->texts[CVrlKB::TEXT_DESCRIPTION] : kb->description));
  ui->authorLineEdit->setText(fromLatin1(kb->texts[CVrlKB::TEXT_AUTHOR]));
  ui->caractHypotLineEdit->setText(fromLatin1(kb->texts[CVrlKB::TEXT_HYPOTHESIS]));
  ui->caractMissionLineEdit->setText(fromLatin1(kb->texts[CVrlKB::TEXT_MISSION]));
  ui->caractReportLineEdit->setText(fromLatin1(kb->texts[CVrlKB::TEXT_REPORT]));

  if (!kb->qzmImage.empty() || !kb->name.empty()) {
    qzmIconBytes = kb->qzmImage;
    qzmSymbolBytes = kb->qzmSymbol;
  } else {
    qzmIconBytes.clear();
    qzmSymbolBytes.clear();
    readBytesFile(moduleDirectory() + QStringLiteral("icons/QZM.ico"), qzmIconBytes);
    readBytesFile(moduleDirectory() + QStringLiteral("icons/QZM.sym"), qzmSymbolBytes);
    kb->qzmImage = qzmIconBytes;
    kb->qzmSymbol = qzmSymbolBytes;
  }
  showQzmIcon();
}

void CPanelsController::refreshDescriptionLists() {
  // Every item is made again: the identities of the old ones are forgotten.
  panelElements.forgetAll();
  for (QListWidget* list : {ui->visuListWidget, ui->familyListWidget, ui->nrgListWidget, ui->filterListWidget,
                            ui->layerListWidget}) {
    const QSignalBlocker blocker(list);
    list->clear();
  }
  ui->paletteListWidget->clear();
  for (QListWidget* list : {ui->visuListWidget, ui->familyListWidget}) {
    const QSignalBlocker blocker(list);
    for (const std::string& text : list == ui->visuListWidget ? kb->visualisations : kb->paletteFamilies)
      (new QListWidgetItem(fromLatin1(text), list))->setFlags(kEditableFlags);
  }
  {
    const QSignalBlocker blocker(ui->nrgListWidget);
    for (const auto& group : kb->namingRuleGroups) {
      auto* item = new QListWidgetItem(fromLatin1(group->name), ui->nrgListWidget);
      item->setFlags(kEditableFlags);
      panelElements.attach(item, group.get());
    }
  }
  {
    const QSignalBlocker blocker(ui->filterListWidget);
    for (const auto& filter : kb->filters) {
      auto* item = new QListWidgetItem(fromLatin1(filter->name), ui->filterListWidget);
      item->setToolTip(fromLatin1(filter->description));
      panelElements.attach(item, filter.get());
    }
  }
  {
    const QSignalBlocker blocker(ui->layerListWidget);
    for (const auto& layer : kb->layers) {
      auto* item = new QListWidgetItem(fromLatin1(layer->name), ui->layerListWidget);
      item->setToolTip(fromLatin1(layer->description));
      panelElements.attach(item, layer.get());
    }
  }
}

void CPanelsController::refreshDescriptionTrees() {
  {
    const QSignalBlocker blocker(ui->modelTreeWidget);
    for (QTreeWidgetItem* kindItem : topItems(ui->modelTreeWidget)) qDeleteAll(kindItem->takeChildren());
    for (const auto& [kind, models] : kb->procModels) {
      QTreeWidgetItem* kindItem = ui->modelTreeWidget->topLevelItem(kind);
      if (!kindItem) continue;
      for (const auto& model : models) {
        auto* item = new QTreeWidgetItem(kindItem, {fromLatin1(model->name)});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setToolTip(0, fromLatin1(model->description));
        panelElements.attach(item, model.get());
      }
    }
  }
  {
    const QSignalBlocker blocker(ui->cstPrecTreeWidget);
    ui->cstPrecTreeWidget->clear();
    for (const auto& constant : kb->precompConstants) {
      auto* item = new QTreeWidgetItem(ui->cstPrecTreeWidget, {fromLatin1(constant->name)});
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      item->setToolTip(0, fromLatin1(constant->description));
      panelElements.attach(item, constant.get());
    }
  }
  ui->paletteListWidget->refresh();
  {
    const QSignalBlocker blocker(ui->algoTreeWidget);
    ui->algoTreeWidget->clear();
    for (const auto& algo : kb->algorithms) {
      auto* item = new QTreeWidgetItem(ui->algoTreeWidget, {fromLatin1(algo->name), fromLatin1(algo->loop)});
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      item->setToolTip(0, fromLatin1(algo->description));
      panelElements.attach(item, algo.get());
    }
  }
}

void CPanelsController::apply() {
  const bool textChanged = document.isTextModified();
  // The events the window handles while the work runs (a focus change) start no other.
  if (applying || (!textChanged && !document.isXmlModified())) return;
  const QScopedValueRollback<bool> running(applying, true);
  CLongWork work(&window, tr("Synchronisation..."), document.textEditor()->document()->characterCount(), 3);
  if (textChanged) {
    document.setTextModified(false);
    QString report;
    const bool read = document.readEditedText(&report);
    work.step();
    if (!read) {
      work.done();
      showMessage(&window, EPromptKind::Critical, tr("Lecture du Varlan"), report);
      return;
    }
    refreshInformationPanel(true);
    work.step();
  }
  if (document.isXmlModified()) {
    applyInformation();
    applyDescriptionLists();
    const bool englishTags = ui->enXmlRadioButton->isChecked();
    if (englishTags != xmlTagTable().english) {
      document.xmlEditor()->clear();
      xmlTagTable().english = englishTags;
      xmlValueTable().english = englishTags;
      document.xml().setupHighlighter(englishTags);
    }
  }
  regenerateXmlText();
}

void CPanelsController::applyInformation() {
  kb->name = toLatin1(ui->nameLineEdit->text());
  const std::string description = toLatin1(ui->descPlainTextEdit->toPlainText());
  kb->description = description == kb->texts[CVrlKB::TEXT_DESCRIPTION] ? std::string() : description;
  kb->texts[CVrlKB::TEXT_AUTHOR] = toLatin1(ui->authorLineEdit->text());
  kb->texts[CVrlKB::TEXT_STEP_EI] = toLatin1(ui->EIComboBox->currentText());
  kb->texts[CVrlKB::TEXT_STEP_RM] = toLatin1(ui->RMComboBox->currentText());
  kb->texts[CVrlKB::TEXT_HYPOTHESIS] = toLatin1(ui->caractHypotLineEdit->text());
  kb->texts[CVrlKB::TEXT_MISSION] = toLatin1(ui->caractMissionLineEdit->text());
  kb->texts[CVrlKB::TEXT_REPORT] = toLatin1(ui->caractReportLineEdit->text());
  kb->qzmImage = qzmIconBytes;
  kb->qzmSymbol = qzmSymbolBytes;
  kb->textEncoding = ui->vlEncComboBox->currentIndex() + 1;
  kb->xmlEncoding = ui->XmlEncComboBox->currentIndex() + 1;
  kb->visualisations.clear();
  kb->paletteFamilies.clear();
  kb->autoH = ui->autoInheritRadioButton->isChecked();
  for (QListWidgetItem* item : listItems(ui->visuListWidget)) kb->visualisations.push_back(toLatin1(item->text()));
  for (QListWidgetItem* item : listItems(ui->familyListWidget)) kb->paletteFamilies.push_back(toLatin1(item->text()));
}

void CPanelsController::applyDescriptionLists() {
  std::vector<CVrlClass*> order;
  for (QTreeWidgetItem* item : topItems(ui->paletteListWidget))
    if (CVrlClass* cls = ui->paletteListWidget->classOfItem(item)) order.push_back(cls);
  kb->setXmlClassOrder(order);

  rebuildFromPanel(kb->filters, listItems(ui->filterListWidget));
  rebuildFromPanel(kb->layers, listItems(ui->layerListWidget));
  {
    // Models go to the list of the kind whose item holds them.
    std::map<int, std::vector<CFileElt*>> wanted;
    for (int kind = 0; kind < ui->modelTreeWidget->topLevelItemCount(); ++kind) {
      QTreeWidgetItem* kindItem = ui->modelTreeWidget->topLevelItem(kind);
      for (int i = 0; i < kindItem->childCount(); ++i) wanted[kind].push_back(panelElements.elementOf(kindItem->child(i)));
    }
    std::vector<std::unique_ptr<CProcModel>> pool;
    for (auto& [kind, models] : kb->procModels)
      for (auto& model : models) pool.push_back(std::move(model));
    kb->procModels.clear();
    for (const auto& [kind, elements] : wanted) {
      for (CFileElt* element : elements) {
        auto found = std::find_if(pool.begin(), pool.end(), [element](const auto& held) { return held.get() == element; });
        if (found == pool.end()) continue;
        kb->procModels[kind].push_back(std::move(*found));
        pool.erase(found);
      }
    }
    for (const auto& gone : pool) panelElements.forget(gone.get());
  }
  for (QTreeWidgetItem* item : topItems(ui->cstPrecTreeWidget))
    if (auto* constant = dynamic_cast<CCstPrec*>(panelElements.elementOf(item))) constant->value = toLatin1(item->text(1));
  rebuildFromPanel(kb->precompConstants, topItems(ui->cstPrecTreeWidget));
  rebuildFromPanel(kb->algorithms, topItems(ui->algoTreeWidget));
  rebuildFromPanel(kb->namingRuleGroups, listItems(ui->nrgListWidget));
}

void CPanelsController::regenerateXmlText() {
  document.xml().regenerate(document.isXmlModified());
  document.setXmlModified(false);
  window.showModified();
}

void CPanelsController::showQzmIcon() { ui->QZMIconLabel->setPixmap(pixmapFromImageBytes(qzmIconBytes, 1)); }

void CPanelsController::refreshInformationPanel(bool keepStepTexts) {
  const std::vector<std::string> names = kb->completionNames();
  CVarlanEditor* kbTextEditor = document.textEditor();
  kbTextEditor->setElementNames(names);
  for (CFactsBaseEditor* editor : factBases.editors()) editor->setElementNames(names);
  const bool english = vrlKeywordTable().english;
  kbTextEditor->setKeywordLanguage(english);
  for (CFactsBaseEditor* editor : factBases.editors()) editor->setKeywordLanguage(english);
  (english ? ui->enVlRadioButton : ui->frVlRadioButton)->setChecked(true);
  ui->vlEncComboBox->setCurrentIndex(kb->textEncoding == 2 || kb->textEncoding == 3 ? kb->textEncoding - 1 : 0);
  ui->classesTreeView->refresh();
  if (ui->paletteListWidget->refresh()) document.setXmlModified(true);
  CLogManager::instance()->clear();
  fillStepComboBox(ui->RMComboBox,
                   keepStepTexts ? ui->RMComboBox->currentText() : fromLatin1(kb->texts[CVrlKB::TEXT_STEP_RM]));
  fillStepComboBox(ui->EIComboBox,
                   keepStepTexts ? ui->EIComboBox->currentText() : fromLatin1(kb->texts[CVrlKB::TEXT_STEP_EI]));
}

void CPanelsController::fillStepComboBox(QComboBox* box, const QString& text) {
  box->clear();
  box->addItem(QString());
  for (const std::string& step : kb->stepNames) box->addItem(fromLatin1(step));
  const int index = std::max(0, box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
  box->setCurrentIndex(index);
  if (index == 0) box->setEditText(text);
}
