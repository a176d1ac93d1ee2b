// synchronize.cpp: keeps the Varlan text, the description panels, the knowledge base and the
// XML description text in step.
#include "varlanide/panelscontroller.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextDocument>
#include <QTreeWidget>
#include <algorithm>
#include <map>

#include "kb/bytesfile.h"
#include "kb/vrlkb.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/progress.h"
#include "utils/prompts.h"
#include "utils/sysutils.h"
#include "utils/varlaneditor/textdocument.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/classtreewidget.h"
#include "varlanide/heldinput.h"
#include "varlanide/fbcontroller.h"
#include "varlanide/kbdocument.h"
#include "varlanide/windowservices.h"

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

// Below kLongWorkSize no dialog is made, and a null `dialog` then turns step() and done() into
// no-ops. The destructor still releases freed memory in that case.
CLongWork::CLongWork(QWidget* window, const QString& label, qsizetype textSize, int steps, bool keepReserve)
    : keepReserve(keepReserve) {
  if (textSize < kLongWorkSize) return;
  forWindow = window;
  // Paired with endStep() in done(): input arriving from here on is held, so each path out must go
  // through done(), which the destructor ensures.
  heldinput::beginStep();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // Each step owns kStepUnits of the bar. With 3 steps the maximum is 3 * kStepUnits, and half of
  // the second step stands at 1.5 * kStepUnits.
  dialog = std::make_unique<QProgressDialog>(label, QString(), 0, steps * kStepUnits, window);
  // Zero shows the dialog at once; by default Qt waits and estimates whether the work is long
  // enough to need one.
  dialog->setMinimumDuration(0);
  // Otherwise the dialog would hide itself on reaching its maximum, while the last step may still
  // be running; done() removes it instead.
  dialog->setAutoClose(false);
  dialog->setValue(0);
  // The focus stays with the window, whatever the window manager would give a new window:
  // keys and clicks meant for it are held until the work ends, then act (`heldinput`), so
  // the dialog need not be modal.
  dialog->setAttribute(Qt::WA_ShowWithoutActivating);
  dialog->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  // Nor does the window manager move the keyboard as it appears (some give it to the main
  // window, away from a dialog the user has just clicked).
  dialog->setWindowFlag(Qt::BypassWindowManagerHint);
  dialog->show();
  // What the steps report moves the bar within the running step and lets the window paint;
  // the user's input is taken as it comes, in order with the window manager's, and held.
  outerSink = setProgressSink([this](double part) { advance(part); });
  // Lets the dialog paint before the work occupies the thread.
  QCoreApplication::processEvents();
}

CLongWork::~CLongWork() {
  done();
  releaseFreedMemory(keepReserve);
}

// May be called early and again by the destructor: the second call finds `dialog` null and
// returns. The outer sink is put back before the dialog goes, because the current sink calls
// advance(), which uses the dialog without a test. Held input is let go last, when the dialog and
// the wait cursor no longer stand in the way.
void CLongWork::done() {
  if (!dialog) return;
  setProgressSink(std::move(outerSink));
  dialog.reset();
  QGuiApplication::restoreOverrideCursor();
  heldinput::endStep(forWindow);
}

// Moves the bar to the end of the step just finished, however far advance() had brought it. The
// bound keeps a surplus call within the range.
void CLongWork::step() {
  if (!dialog) return;
  ++stepsDone;
  dialog->setValue(std::min(dialog->maximum(), stepsDone * kStepUnits));
  QCoreApplication::processEvents();
}

// `part` is the fraction done of the running step: with one step finished and a part of 0.25, the
// value is 1.25 * kStepUnits, cut to a whole number. The bar moves only forward here, so a report
// that starts again from 0 within a step does not pull it back.
void CLongWork::advance(double part) {
  const int value = std::min(dialog->maximum(), stepsDone * kStepUnits + int(part * kStepUnits));
  if (value > dialog->value()) dialog->setValue(value);
  QCoreApplication::processEvents();
}

CPanelsController::CPanelsController(CWindowServices& window, CKBDocument& document, CFBController& factBases)
    : QObject(window.windowWidget()),
      window(window),
      info(window.informationPanel()),
      lists(window.descriptionPanels()),
      document(document),
      kb(document.knowledgeBase()),
      factBases(factBases),
      panelElements(document.knowledgeBase()) {}

// Gives `list` the order of the panel's items and drops the elements that no longer have one. The
// elements move to a pool and return one by one, matched by address, so they keep their identity.
// With A, B, C in the list and items for C, A, the list becomes C, A and B is destroyed with the
// pool.
template <class Element, class Items>
void CPanelsController::rebuildFromPanel(std::vector<std::unique_ptr<Element>>& list, const Items& items) {
  std::vector<CFileElt*> wanted;
  for (const auto* item : items) wanted.push_back(panelElements.elementOf(item));
  std::vector<std::unique_ptr<Element>> pool;
  pool.swap(list);
  for (CFileElt* element : wanted) {
    auto found = std::find_if(pool.begin(), pool.end(), [element](const auto& held) { return held.get() == element; });
    // Skips an item without an element in this list, and a second item for an element already
    // taken.
    if (found == pool.end()) continue;
    list.push_back(std::move(*found));
    // The emptied pointer leaves the pool at once, so the search never meets a null entry and the
    // forgetting loop sees only elements still owned.
    pool.erase(found);
  }
  // The identities go while the elements still exist; the pool destroys them when the method
  // returns.
  for (const auto& gone : pool) panelElements.forget(gone.get());
}

void CPanelsController::refresh() {
  refreshInformation();
  // Must come before the trees: it forgets every identity, including those
  // refreshDescriptionTrees() attaches.
  refreshDescriptionLists();
  refreshDescriptionTrees();
  // The panels now show the knowledge base; what the documents hold unsaved stays marked.
  document.setXmlModified(false);
  window.showModified();
}

void CPanelsController::refreshInformation() {
  refreshInformationPanel(false);
  const bool englishTags = xmlTagTable().english;
  (englishTags ? info.enXmlRadioButton : info.frXmlRadioButton)->setChecked(true);
  (kb->autoH ? info.autoInheritRadioButton : info.explicitInheritRadioButton)->setChecked(true);
  // The base counts encodings from 1 and the box from 0: encoding 2 selects index 1, and an unset
  // 0 selects the first entry. applyInformation() adds the 1 back.
  info.XmlEncComboBox->setCurrentIndex(std::max(0, kb->xmlEncoding - 1));
  info.nameLineEdit->setText(fromLatin1(kb->name));
  // The base's own description wins; the text slot serves only when it is empty.
  // applyInformation() does the reverse.
  info.descPlainTextEdit->setPlainText(
      fromLatin1(kb->description.empty() ? kb->texts[CVrlKB::TEXT_DESCRIPTION] : kb->description));
  info.authorLineEdit->setText(fromLatin1(kb->texts[CVrlKB::TEXT_AUTHOR]));
  info.caractHypotLineEdit->setText(fromLatin1(kb->texts[CVrlKB::TEXT_HYPOTHESIS]));
  info.caractMissionLineEdit->setText(fromLatin1(kb->texts[CVrlKB::TEXT_MISSION]));
  info.caractReportLineEdit->setText(fromLatin1(kb->texts[CVrlKB::TEXT_REPORT]));

  // A base with an image or a name keeps its own bytes, even if the image is empty. Only one with
  // neither gets the default icon files, which are also stored in the base.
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
  for (QListWidget* list : {lists.visuListWidget, lists.familyListWidget, lists.nrgListWidget, lists.filterListWidget,
                            lists.layerListWidget}) {
    // Signals are blocked while a list is emptied and filled, so that slots connected to it do not
    // take the refill for a user's change.
    const QSignalBlocker blocker(list);
    list->clear();
  }
  window.palette()->clear();
  // These two lists are plain texts with no element behind them, so nothing is attached:
  // applyInformation() reads them back from the item texts alone.
  for (QListWidget* list : {lists.visuListWidget, lists.familyListWidget}) {
    const QSignalBlocker blocker(list);
    for (const std::string& text : list == lists.visuListWidget ? kb->visualisations : kb->paletteFamilies)
      (new QListWidgetItem(fromLatin1(text), list))->setFlags(kEditableFlags);
  }
  {
    const QSignalBlocker blocker(lists.nrgListWidget);
    for (const auto& group : kb->namingRuleGroups) {
      auto* item = new QListWidgetItem(fromLatin1(group->name), lists.nrgListWidget);
      item->setFlags(kEditableFlags);
      // The link from item to element is what rebuildFromPanel() later uses to find the group,
      // whatever the item's text has become.
      panelElements.attach(item, group.get());
    }
  }
  {
    const QSignalBlocker blocker(lists.filterListWidget);
    for (const auto& filter : kb->filters) {
      // Default list item flags do not include editing, so filters and layers, unlike the lists
      // above, are not renamed in place.
      auto* item = new QListWidgetItem(fromLatin1(filter->name), lists.filterListWidget);
      item->setToolTip(fromLatin1(filter->description));
      panelElements.attach(item, filter.get());
    }
  }
  {
    const QSignalBlocker blocker(lists.layerListWidget);
    for (const auto& layer : kb->layers) {
      auto* item = new QListWidgetItem(fromLatin1(layer->name), lists.layerListWidget);
      item->setToolTip(fromLatin1(layer->description));
      panelElements.attach(item, layer.get());
    }
  }
}

void CPanelsController::refreshDescriptionTrees() {
  {
    const QSignalBlocker blocker(lists.modelTreeWidget);
    // Only the children are replaced; the top-level items stand for the kinds and stay.
    // takeChildren() hands over ownership, hence the explicit deletion.
    for (QTreeWidgetItem* kindItem : topItems(lists.modelTreeWidget)) qDeleteAll(kindItem->takeChildren());
    for (const auto& [kind, models] : kb->procModels) {
      // The kind is the row number of its top-level item; a kind beyond the tree's rows gives null
      // and is passed over.
      QTreeWidgetItem* kindItem = lists.modelTreeWidget->topLevelItem(kind);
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
    const QSignalBlocker blocker(lists.cstPrecTreeWidget);
    lists.cstPrecTreeWidget->clear();
    for (const auto& constant : kb->precompConstants) {
      auto* item = new QTreeWidgetItem(lists.cstPrecTreeWidget, {fromLatin1(constant->name)});
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      item->setToolTip(0, fromLatin1(constant->description));
      panelElements.attach(item, constant.get());
    }
  }
  window.palette()->refresh();
  {
    const QSignalBlocker blocker(lists.algoTreeWidget);
    lists.algoTreeWidget->clear();
    for (const auto& algo : kb->algorithms) {
      auto* item = new QTreeWidgetItem(lists.algoTreeWidget, {fromLatin1(algo->name), fromLatin1(algo->loop)});
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      item->setToolTip(0, fromLatin1(algo->description));
      panelElements.attach(item, algo.get());
    }
  }
}

// Brings everything in step in a fixed order: the edited text is read into the base, the panels'
// changes are applied on top, and the XML text is generated from the result. Nothing happens when
// neither side has changed.
void CPanelsController::apply() {
  const bool textChanged = document.isTextModified();
  // The events the window handles while the work runs (a focus change) start no other.
  if (applying || (!textChanged && !document.isXmlModified())) return;
  // Restored on every way out, including the return after a failed reading.
  const QScopedValueRollback<bool> running(applying, true);
  // What a synchronisation frees, the next one asks for again.
  CLongWork work(window.windowWidget(), tr("Synchronisation..."), document.text()->characterCount(), 3, true);
  if (textChanged) {
    document.setTextModified(false);
    QString report;
    const bool read = document.readEditedText(&report);
    work.step();
    if (!read) {
      // Ended before the message opens: otherwise the wait cursor would stay and the input meant
      // for the message would be held.
      work.done();
      showMessage(window.windowWidget(), EPromptKind::Critical, tr("Lecture du Varlan"), report);
      return;
    }
    // Passing true keeps the step texts now in the two boxes, which may be choices not yet stored
    // in the base; applyInformation() stores them below.
    refreshInformationPanel(true);
    work.step();
  }
  // Asked afresh rather than remembered from the start, because refreshInformationPanel() marks
  // the XML modified when the palette reports a change.
  if (document.isXmlModified()) {
    applyInformation();
    applyDescriptionLists();
    const bool englishTags = info.enXmlRadioButton->isChecked();
    if (englishTags != xmlTagTable().english) {
      // The shown text still has the other language's tags, so it is emptied before the tables
      // change; regenerateXmlText() writes it anew.
      window.xmlEditor()->clear();
      xmlTagTable().english = englishTags;
      xmlValueTable().english = englishTags;
      document.xml().setupHighlighter(englishTags);
    }
  }
  regenerateXmlText();
}

// The way back of refreshInformation(): copies the panel's fields into the base, replacing what it
// held. The two step texts come from their boxes, typed values included.
void CPanelsController::applyInformation() {
  kb->name = toLatin1(info.nameLineEdit->text());
  const std::string description = toLatin1(info.descPlainTextEdit->toPlainText());
  // A description equal to the text slot is stored as empty, so that refreshInformation() goes on
  // showing the slot. With "abc" in both, the base's own description becomes empty and the panel
  // still shows "abc".
  kb->description = description == kb->texts[CVrlKB::TEXT_DESCRIPTION] ? std::string() : description;
  kb->texts[CVrlKB::TEXT_AUTHOR] = toLatin1(info.authorLineEdit->text());
  kb->texts[CVrlKB::TEXT_STEP_EI] = toLatin1(info.EIComboBox->currentText());
  kb->texts[CVrlKB::TEXT_STEP_RM] = toLatin1(info.RMComboBox->currentText());
  kb->texts[CVrlKB::TEXT_HYPOTHESIS] = toLatin1(info.caractHypotLineEdit->text());
  kb->texts[CVrlKB::TEXT_MISSION] = toLatin1(info.caractMissionLineEdit->text());
  kb->texts[CVrlKB::TEXT_REPORT] = toLatin1(info.caractReportLineEdit->text());
  kb->qzmImage = qzmIconBytes;
  kb->qzmSymbol = qzmSymbolBytes;
  // Index 0 is stored as encoding 1, and so on; refreshInformationPanel() subtracts the 1 again.
  kb->textEncoding = info.vlEncComboBox->currentIndex() + 1;
  kb->xmlEncoding = info.XmlEncComboBox->currentIndex() + 1;
  // Both lists are emptied first because they are refilled whole from the items below; without
  // that each synchronisation would append the same texts again.
  kb->visualisations.clear();
  kb->paletteFamilies.clear();
  kb->autoH = info.autoInheritRadioButton->isChecked();
  for (QListWidgetItem* item : listItems(lists.visuListWidget)) kb->visualisations.push_back(toLatin1(item->text()));
  for (QListWidgetItem* item : listItems(lists.familyListWidget)) kb->paletteFamilies.push_back(toLatin1(item->text()));
}

// Makes the base's lists follow the panels' order and deletions. Elements are moved, never copied,
// so pointers to those that remain stay valid.
void CPanelsController::applyDescriptionLists() {
  std::vector<CVrlClass*> order;
  for (QTreeWidgetItem* item : topItems(window.palette()))
    if (CVrlClass* cls = window.palette()->classOfItem(item)) order.push_back(cls);
  // Only the classes' order in the XML is taken from the palette; items that stand for no class
  // are left out.
  kb->setXmlClassOrder(order);

  rebuildFromPanel(kb->filters, listItems(lists.filterListWidget));
  rebuildFromPanel(kb->layers, listItems(lists.layerListWidget));
  {
    // Models go to the list of the kind whose item holds them.
    std::map<int, std::vector<CFileElt*>> wanted;
    // rebuildFromPanel() works within one list, but a model's item may now stand under another
    // kind. So the wish lists are gathered by kind and all models share one pool: a model whose
    // item went from kind 0 to kind 2 is found there and put in the list of kind 2.
    for (int kind = 0; kind < lists.modelTreeWidget->topLevelItemCount(); ++kind) {
      QTreeWidgetItem* kindItem = lists.modelTreeWidget->topLevelItem(kind);
      for (int i = 0; i < kindItem->childCount(); ++i) wanted[kind].push_back(panelElements.elementOf(kindItem->child(i)));
    }
    std::vector<std::unique_ptr<CProcModel>> pool;
    for (auto& [kind, models] : kb->procModels)
      for (auto& model : models) pool.push_back(std::move(model));
    // The lists hold only emptied pointers by now. Clearing the map also removes kinds left
    // without items, since only kinds in `wanted` are made again.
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
  for (QTreeWidgetItem* item : topItems(lists.cstPrecTreeWidget))
    if (auto* constant = dynamic_cast<CCstPrec*>(panelElements.elementOf(item))) constant->value = toLatin1(item->text(1));
  rebuildFromPanel(kb->precompConstants, topItems(lists.cstPrecTreeWidget));
  rebuildFromPanel(kb->algorithms, topItems(lists.algoTreeWidget));
  rebuildFromPanel(kb->namingRuleGroups, listItems(lists.nrgListWidget));
}

// Writes the XML text from the base, then clears the panels' flag. The flag is read first, as
// regenerate() is told whether the panels had changes.
void CPanelsController::regenerateXmlText() {
  // The XML editor stays where it was in the text.
  QScrollBar* scrollBar = window.xmlEditor()->verticalScrollBar();
  const int scroll = scrollBar->value();
  document.xml().regenerate(document.isXmlModified());
  // The bar keeps the value within its new range, so a shorter text ends at its last position.
  scrollBar->setValue(scroll);
  document.setXmlModified(false);
  window.showModified();
}

// Draws the controller's own bytes, which reach the base only in applyInformation().
void CPanelsController::showQzmIcon() { info.QZMIconLabel->setPixmap(pixmapFromImageBytes(qzmIconBytes, 1)); }

// Refreshes what depends on the Varlan text: completion names, keyword language, encoding, class
// trees and step boxes. With `keepStepTexts` the boxes keep their present texts; otherwise they
// take those of the base.
void CPanelsController::refreshInformationPanel(bool keepStepTexts) {
  const std::vector<std::string> names = kb->completionNames();
  CVarlanEditor* kbTextEditor = window.kbTextEditor();
  kbTextEditor->setElementNames(names);
  for (CFactsBaseEditor* editor : factBases.editors()) editor->setElementNames(names);
  const bool english = kbKeywordLanguage();
  kbTextEditor->setKeywordLanguage(english);
  for (CFactsBaseEditor* editor : factBases.editors()) editor->setKeywordLanguage(english);
  (english ? info.enVlRadioButton : info.frVlRadioButton)->setChecked(true);
  // Encodings 2 and 3 select index 1 and 2; any other value selects the first entry.
  info.vlEncComboBox->setCurrentIndex(kb->textEncoding == 2 || kb->textEncoding == 3 ? kb->textEncoding - 1 : 0);
  window.classTree()->refresh();
  // A palette change must reach the XML text. Within apply() this flag makes the panels be
  // applied; refresh() clears it at its end.
  if (window.palette()->refresh()) document.setXmlModified(true);
  CLogManager::instance()->clear();
  fillStepComboBox(info.RMComboBox,
                   keepStepTexts ? info.RMComboBox->currentText() : fromLatin1(kb->texts[CVrlKB::TEXT_STEP_RM]));
  fillStepComboBox(info.EIComboBox,
                   keepStepTexts ? info.EIComboBox->currentText() : fromLatin1(kb->texts[CVrlKB::TEXT_STEP_EI]));
}

// `text` is taken by value of the caller's copy, read before the box is cleared. Entry 0 is empty
// and the steps follow: with steps A and B, "B" selects index 2.
void CPanelsController::fillStepComboBox(QComboBox* box, const QString& text) {
  box->clear();
  box->addItem(QString());
  for (const std::string& step : kb->stepNames) box->addItem(fromLatin1(step));
  const int index = std::max(0, box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
  box->setCurrentIndex(index);
  // An unknown text, for which findText() gives -1, also ends at index 0; it is then put back as
  // typed text, so a step name the base lacks is not lost.
  if (index == 0) box->setEditText(text);
}
