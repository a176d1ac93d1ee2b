// Tests of the synchronisation of the Varlan text, the description panels, the knowledge
// base and the XML description text, on the water-circuit fixture.
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <sstream>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/classtreewidget.h"
#include "workbenchtest.h"
#include "widgettexts.h"

namespace {

QStringList comboItems(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

/// The modified mark of the sub-window holding `widget`.
bool subWindowTitleModified(QMdiArea* area, const QWidget* widget) {
  for (QMdiSubWindow* window : area->subWindowList())
    if (window->widget() == widget) return window->isWindowModified();
  // A widget that no sub-window holds also gives false, so only a true result proves that the
  // window was found.
  return false;
}

/// The description the knowledge base writes, as the XML editor shows it.
QString bareXml(CVrlKB& kb) {
  std::ostringstream out;
  kb.writeXml(out, true);
  // The base writes Latin-1, one byte per character, so the text has to be decoded as such for its
  // accents to match the editor's.
  return QString::fromLatin1(out.str().c_str());
}

}  // namespace

// Each test gets a window of its own. Most of them load the circuit, edit a widget or the text,
// call apply() to carry the edits into the base and rewrite the XML, and then compare the sides;
// refresh() goes the other way, from the base to the panels. Two kinds of mark must be kept apart:
// those of document() for the text and the XML say what is still to be synchronised, while the
// mark of an editor's own text document says what is still to be saved.
class SyncTest : public wbtest::CWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  void init();
  // Qt Test calls this after a failed test too, so a window left by one test does not reach the
  // next.
  void cleanup() { dropWindow(); }

  void refreshFillsThePanels();
  void applyWithoutChangesKeepsTheDescription();
  void applyCopiesThePanels();
  void descriptionEqualToTheTextsIsNotKept();
  void removedFilterIsGoneEverywhere();
  void reorderedLayersAndRenamedItems();
  void tagLanguageSwitch();
  void readErrorKeepsDescriptionAndPanels();
  void focusOutWithoutEditsDoesNothing();
  void windowClosedWhileTheEditorHasAnEdit();
  void unknownStepStaysAsTyped();
  void newBaseGetsTheProgramsQzmFiles();
  void largeBaseShowsProgressAndPaints();

 private:

};

void SyncTest::init() {
  newWindow();
}


void SyncTest::refreshFillsThePanels() {
  openCircuit();
  QCOMPARE(ui_->nameLineEdit->text(), QStringLiteral("Circuit"));
  QCOMPARE(ui_->authorLineEdit->text(), QStringLiteral("J. Dupont"));
  QCOMPARE(ui_->descPlainTextEdit->toPlainText(), QStringLiteral("Circuit hydraulique de démonstration"));
  QCOMPARE(ui_->caractHypotLineEdit->text(), QStringLiteral("Pas de défaillance de cause commune"));
  QCOMPARE(ui_->caractMissionLineEdit->text(), QStringLiteral("Alimenter le réservoir pendant 24 h"));
  QCOMPARE(ui_->caractReportLineEdit->text(), QStringLiteral("Rapport annuel"));
  // The list begins with an empty entry, for no step, so the steps of the base start at index 1.
  QCOMPARE(comboItems(ui_->RMComboBox), (QStringList{"", "initialisation", "defaillances"}));
  QCOMPARE(ui_->RMComboBox->currentText(), QStringLiteral("defaillances"));
  QCOMPARE(ui_->EIComboBox->currentText(), QStringLiteral("initialisation"));
  QVERIFY(ui_->frXmlRadioButton->isChecked());
  QVERIFY(ui_->frVlRadioButton->isChecked());
  QCOMPARE(ui_->vlEncComboBox->currentIndex(), 0);
  QCOMPARE(ui_->XmlEncComboBox->currentIndex(), 1);
  QVERIFY(ui_->explicitInheritRadioButton->isChecked());
  QCOMPARE(texts(ui_->filterListWidget), (QStringList{"Vannes ouvertes", "Pages", "Tout"}));
  QCOMPARE(texts(ui_->layerListWidget), (QStringList{"Hydraulique", "Vide"}));
  QCOMPARE(texts(ui_->nrgListWidget), QStringList{"Standard"});
  QCOMPARE(texts(ui_->cstPrecTreeWidget), (QStringList{"VERSION", "DETAIL", "VIDE"}));
  // Column 1 holds the value of a constant, which is empty for all three in the fixture.
  QCOMPARE(texts(ui_->cstPrecTreeWidget, nullptr, 1), (QStringList{"", "", ""}));
  QCOMPARE(texts(ui_->algoTreeWidget), (QStringList{"BlocsObstruction", "Nommage"}));
  // For visualisations and families only the number of items is compared with the base.
  QCOMPARE(texts(ui_->visuListWidget).size(), qsizetype(kb_->visualisations.size()));
  QCOMPARE(texts(ui_->familyListWidget).size(), qsizetype(kb_->paletteFamilies.size()));
  // The five top-level items are the kinds of model, in the order of procModels; the models are
  // their children.
  for (int kind = 0; kind < 5; ++kind)
    QCOMPARE(texts(ui_->modelTreeWidget, ui_->modelTreeWidget->topLevelItem(kind)),
             names(kb_->procModels[kind]));
  // Every item carries its own element; visualisations and families carry none.
  for (int i = 0; i < ui_->filterListWidget->count(); ++i)
    QCOMPARE(window_->panels().elements().elementOf(ui_->filterListWidget->item(i)), kb_->filters[size_t(i)].get());
  QCOMPARE(window_->panels().elements().elementOf(ui_->algoTreeWidget->topLevelItem(1)), kb_->algorithms[1].get());
  QVERIFY(!window_->panels().elements().elementOf(ui_->visuListWidget->item(0)));
  // A top-level item is only a heading for its kind, so it has no element.
  QVERIFY(!window_->panels().elements().elementOf(ui_->modelTreeWidget->topLevelItem(0)));
  // A visualisation can be renamed in its list; a filter cannot be edited in place.
  QVERIFY(ui_->visuListWidget->item(0)->flags() & Qt::ItemIsEditable);
  QVERIFY(!(ui_->filterListWidget->item(0)->flags() & Qt::ItemIsEditable));
  QCOMPARE(ui_->filterListWidget->item(0)->toolTip(), fromLatin1(kb_->filters[0]->description));
  // The completion names of the text reach the editor.
  QVERIFY(window_->kbTextEditor()->elementNameList().contains(QStringLiteral("diametre")));
  // Filling the panels sets many widgets, and none of that may count as an edit by the user.
  QVERIFY(!window_->document().isXmlModified());
}

void SyncTest::applyWithoutChangesKeepsTheDescription() {
  openCircuit();
  const QString before = window_->xmlEditor()->toPlainText();
  const QString written = bareXml(*kb_);
  // A panel-side apply copies the panels as they are: the description does not change.
  window_->panels().xmlKbModified();
  window_->panels().apply();
  QVERIFY(!window_->document().isXmlModified());
  // The comparison is with what the base writes and not with the text loaded from the file, which
  // may be laid out differently.
  QCOMPARE(window_->xmlEditor()->toPlainText(), written);
  QVERIFY(window_->xmlEditor()->document()->isModified());
  // A refresh and another apply give the same text again; the copy is not saved yet, so the
  // description stays marked until a save.
  window_->panels().refresh();
  // Filling the panels again must not clear the mark of a description that still has to be saved.
  QVERIFY(window_->xmlEditor()->document()->isModified());
  window_->panels().xmlKbModified();
  window_->panels().apply();
  QCOMPARE(window_->xmlEditor()->toPlainText(), written);
  QVERIFY(before.contains(QStringLiteral("<NOM>Circuit</NOM>")));
}

void SyncTest::applyCopiesThePanels() {
  openCircuit();
  ui_->nameLineEdit->setText(QStringLiteral("Réseau"));
  ui_->authorLineEdit->setText(QStringLiteral("A. Martin"));
  ui_->caractReportLineEdit->setText(QStringLiteral("Rapport;Bilan"));
  ui_->RMComboBox->setCurrentIndex(1);
  ui_->vlEncComboBox->setCurrentIndex(2);
  ui_->XmlEncComboBox->setCurrentIndex(0);
  ui_->autoInheritRadioButton->click();
  // The choice of inheritance reaches the base with the click, before any apply().
  QVERIFY(kb_->autoH);
  ui_->visuListWidget->addItem(QStringLiteral("Maintenance"));
  ui_->cstPrecTreeWidget->topLevelItem(0)->setText(1, QStringLiteral("2"));
  QVERIFY(window_->document().isXmlModified());
  // Only the panel changed: the XML window is marked, the text window not.
  QVERIFY(window_->document().isModified());
  window_->panels().apply();
  // The base keeps its strings in Latin-1, so the accented letter is the single byte E9. The
  // escape ends there only because the next letter, s, is not a hexadecimal digit.
  QCOMPARE(kb_->name, std::string("R\xE9seau"));
  QCOMPARE(kb_->texts[CVrlKB::TEXT_AUTHOR], std::string("A. Martin"));
  QCOMPARE(kb_->texts[CVrlKB::TEXT_REPORT], std::string("Rapport;Bilan"));
  // Index 1 of the box, chosen above, is "initialisation", after the empty entry.
  QCOMPARE(kb_->texts[CVrlKB::TEXT_STEP_RM], std::string("initialisation"));
  // The base counts encodings from 1 and the boxes from 0: index 2 of the text box gives 3 here,
  // and index 0 of the XML box gives 1 below.
  QCOMPARE(kb_->textEncoding, 3);
  QCOMPARE(kb_->xmlEncoding, 1);
  QCOMPARE(fromLatin1(kb_->visualisations.back()), QStringLiteral("Maintenance"));
  QCOMPARE(kb_->precompConstants[0]->value, std::string("2"));
  const QString xml = window_->xmlEditor()->toPlainText();
  QVERIFY(xml.contains(QStringLiteral("<NOM>Réseau</NOM>")));
  QVERIFY(xml.contains(QStringLiteral("<VISUALISATION>Maintenance</VISUALISATION>")));
  QVERIFY(window_->xmlEditor()->document()->isModified());
  // The edits were made in the panels, whose content is saved in the description, so the Varlan
  // text must not ask to be saved.
  QVERIFY(!window_->kbTextEditor()->document()->isModified());
  QVERIFY(subWindowTitleModified(ui_->mdiArea, window_->xmlEditor()));
}

void SyncTest::descriptionEqualToTheTextsIsNotKept() {
  openCircuit();
  ui_->descPlainTextEdit->setPlainText(QStringLiteral("Circuit d'eau du texte"));
  QVERIFY(window_->document().isXmlModified());
  window_->panels().apply();
  // What was typed equals the description in the Varlan text. The base then keeps an empty one of
  // its own, and the XML repeats neither the old description nor the text's.
  QCOMPARE(kb_->description, std::string());
  QVERIFY(!window_->xmlEditor()->toPlainText().contains(QStringLiteral("<DESCRIPTION>Circuit hydraulique")));
  QVERIFY(!window_->xmlEditor()->toPlainText().contains(QStringLiteral("du texte")));
  // The refresh shows the text's description in its place.
  window_->panels().refresh();
  QCOMPARE(ui_->descPlainTextEdit->toPlainText(), QStringLiteral("Circuit d'eau du texte"));
}

void SyncTest::removedFilterIsGoneEverywhere() {
  openCircuit();
  QListWidgetItem* pages = ui_->filterListWidget->item(1);
  const CFileElt* filter = window_->panels().elements().elementOf(pages);
  QVERIFY(filter);
  // takeItem() hands the item over to the caller. It is kept alive here because its link to an
  // element is looked up again after the apply.
  std::unique_ptr<QListWidgetItem> removed(ui_->filterListWidget->takeItem(1));
  // The mark is set by hand, so that apply() copies the panels whether or not the list reported
  // the removal.
  window_->panels().xmlKbModified();
  window_->panels().apply();
  QCOMPARE(names(kb_->filters), (QStringList{"Vannes ouvertes", "Tout"}));
  QVERIFY(!window_->xmlEditor()->toPlainText().contains(QStringLiteral("<NOM_FILTRE>Pages")));
  // The item taken out no longer reaches any element; the others still reach theirs.
  QVERIFY(!window_->panels().elements().elementOf(removed.get()));
  // "Tout" has moved from index 2 to index 1 in the list and in the base, and its item must still
  // lead to the same filter.
  QCOMPARE(window_->panels().elements().elementOf(ui_->filterListWidget->item(1)), kb_->filters[1].get());
  window_->panels().refresh();
  QCOMPARE(texts(ui_->filterListWidget), (QStringList{"Vannes ouvertes", "Tout"}));
  // A description written again holds two filters.
  std::ostringstream out;
  QVERIFY(kb_->writeXml(out, true));
  QCOMPARE(QString::fromLatin1(out.str().c_str()).count(QStringLiteral("<FILTRE>")), 2);
}

void SyncTest::reorderedLayersAndRenamedItems() {
  openCircuit();
  // Taking out the second layer and putting it back first swaps the two; the base must follow the
  // order of the list.
  QListWidgetItem* vide = ui_->layerListWidget->takeItem(1);
  ui_->layerListWidget->insertItem(0, vide);
  ui_->algoTreeWidget->topLevelItem(0)->setText(0, QStringLiteral("Blocs"));  // the panel's rename
  ui_->modelTreeWidget->topLevelItem(1)->child(0)->setText(0, QStringLiteral("Sim"));
  QVERIFY(window_->document().isXmlModified());
  window_->panels().apply();
  QCOMPARE(names(kb_->layers), (QStringList{"Vide", "Hydraulique"}));
  QCOMPARE(fromLatin1(kb_->algorithms[0]->name), QStringLiteral("Blocs"));
  QCOMPARE(fromLatin1(kb_->procModels[1][0]->name), QStringLiteral("Sim"));
  // Two panel items may carry equal names: a rename reaches only the element of its item.
  ui_->nrgListWidget->item(0)->setText(QStringLiteral("Tout"));
  // There is no apply() in between: a rename in the panel reaches its element at once.
  QCOMPARE(fromLatin1(kb_->namingRuleGroups[0]->name), QStringLiteral("Tout"));
  QCOMPARE(fromLatin1(kb_->filters[2]->name), QStringLiteral("Tout"));
}

void SyncTest::tagLanguageSwitch() {
  openCircuit();
  QVERIFY(window_->xmlEditor()->toPlainText().contains(QStringLiteral("<NOM_FILTRE>")));
  ui_->enXmlRadioButton->click();
  QVERIFY(window_->document().isXmlModified());
  window_->panels().apply();
  // The tag tables are shared by the whole process, so the switch back to French below also leaves
  // them right for the tests that follow.
  QVERIFY(xmlTagTable().english);
  QVERIFY(xmlValueTable().english);
  const QString english = window_->xmlEditor()->toPlainText();
  QVERIFY(!english.contains(QStringLiteral("<NOM_FILTRE>")));
  // The expected tag is looked up while the table is in English, so the test does not depend on
  // the wording of the translation.
  QVERIFY(english.contains(QStringLiteral("<") + QString::fromLatin1(xmlTagTable().translate("NOM_FILTRE")) + u'>'));
  // The English description of the same base is what the panels now write.
  ui_->frXmlRadioButton->click();
  window_->panels().apply();
  QVERIFY(!xmlTagTable().english);
  QVERIFY(window_->xmlEditor()->toPlainText().contains(QStringLiteral("<NOM_FILTRE>")));
}

void SyncTest::readErrorKeepsDescriptionAndPanels() {
  openCircuit();
  const QString xml = window_->xmlEditor()->toPlainText();
  const QStringList palette = texts(ui_->paletteListWidget);
  QVERIFY(palette.contains(QStringLiteral("Tuyau")));
  // A comment left open swallows the types after Vanne.
  QString text = window_->kbTextEditor()->toPlainText();
  text.replace(QStringLiteral("CONSTANTE diametre DOMAINE REEL ;"), QStringLiteral("CONSTANTE diametre (* ouvert"));
  window_->kbTextEditor()->setPlainText(text);
  QVERIFY(window_->document().isTextModified());
  window_->panels().apply();
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QCOMPARE(wbtest::user().messages[0].title, QStringLiteral("Lecture du Varlan"));
  // The message says where: the comment opened on line 13.
  QVERIFY2(wbtest::user().messages[0].text.contains(QStringLiteral("Fichier courant(13)")),
           qPrintable(wbtest::user().messages[0].text));
  // The mark is cleared although the reading failed. Otherwise each apply() would read the same
  // text and show the same message again.
  QVERIFY(!window_->document().isTextModified());
  QCOMPARE(window_->xmlEditor()->toPlainText(), xml);
  QCOMPARE(texts(ui_->paletteListWidget), palette);
  // The base still holds the types of the last good reading, including those that the open comment
  // hid.
  QVERIFY(kb_->declaredClass("Tuyau"));
  QVERIFY(kb_->declaredClass("Clapet"));
  // The same text is not read again until it is edited; the description still holds every type.
  wbtest::user().reset();
  window_->panels().apply();
  QCOMPARE(wbtest::user().texts(), QStringList());
  // Only the description is marked now, so it is rewritten from the base without the faulty text
  // being read again.
  window_->panels().xmlKbModified();
  window_->panels().apply();
  QVERIFY(window_->xmlEditor()->toPlainText().contains(QStringLiteral("<NOM>Tuyau</NOM>")));
  QCOMPARE(wbtest::user().texts(), QStringList());
}

void SyncTest::focusOutWithoutEditsDoesNothing() {
  openCircuit();
  const QString xml = window_->xmlEditor()->toPlainText();
  window_->panels().apply();
  QCOMPARE(window_->xmlEditor()->toPlainText(), xml);
  QVERIFY(!window_->document().isModified());
  // An edit of the text alone rewrites the XML without marking it modified.
  window_->kbTextEditor()->appendPlainText(QStringLiteral("TYPE Bache ;"));
  window_->panels().apply();
  QVERIFY(kb_->declaredClass("Bache"));
  // The new type changes what the XML window shows, but the edit belongs to the text, so only the
  // text has to be saved.
  QVERIFY(!window_->xmlEditor()->document()->isModified());
  QVERIFY(window_->kbTextEditor()->document()->isModified());
  QVERIFY(window_->kbTextEditor()->elementNameList().contains(QStringLiteral("Bache")));
}

void SyncTest::windowClosedWhileTheEditorHasAnEdit() {
  // Destroyed while shown, the editor focused and edited: the editor losing the focus on the
  // way must not synchronise into a window half gone.
  openCircuit();
  window_->show();
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->kbTextEditor()->setFocus();
  // The focus arrives with an event, so the check is repeated until it holds or times out. Without
  // the focus the editor could not lose it during the destruction, and the test would miss its
  // case.
  QTRY_VERIFY(window_->kbTextEditor()->hasFocus());
  window_->kbTextEditor()->appendPlainText(QStringLiteral("TYPE Bache ;"));
  // Getting past this call without a crash is the real check.
  dropWindow();
  QVERIFY(!window_);
}

void SyncTest::unknownStepStaysAsTyped() {
  openCircuit();
  // The box is editable and the name is not in its list, so the step exists only as typed text.
  ui_->EIComboBox->setEditText(QStringLiteral("etape_inconnue"));
  window_->panels().xmlKbModified();
  // The text is changed too, so that one apply() has to read it and still keep the step typed in
  // the panel.
  window_->kbTextEditor()->appendPlainText(QStringLiteral("\n"));
  window_->panels().apply();
  // Index 0 is the empty entry. The index does not identify an unknown step, so only the text of
  // the box tells it.
  QCOMPARE(ui_->EIComboBox->currentIndex(), 0);
  QCOMPARE(ui_->EIComboBox->currentText(), QStringLiteral("etape_inconnue"));
  QCOMPARE(kb_->texts[CVrlKB::TEXT_STEP_EI], std::string("etape_inconnue"));
}

void SyncTest::newBaseGetsTheProgramsQzmFiles() {
  window_->kbCommands().on_actionNew_triggered();
  // The sizes are compared with those of the files beside the program, which shows that both were
  // read whole.
  QCOMPARE(kb_->qzmImage.size(), size_t(QFileInfo(QStringLiteral(VRL_BIN_DIR "/icons/QZM.ico")).size()));
  QCOMPARE(kb_->qzmSymbol.size(), size_t(QFileInfo(QStringLiteral(VRL_BIN_DIR "/icons/QZM.sym")).size()));
  QVERIFY(!ui_->QZMIconLabel->pixmap().isNull());
  QCOMPARE(ui_->mdiArea->subWindowList().size(), 2);
  // A new base is not an edit, although it has just been given its two files.
  QVERIFY(!window_->document().isModified());
}

// One test is defined below this line. The main function and the meta-object code need only its
// declaration in the class.
QTEST_MAIN(SyncTest)
#include "sync_test.moc"

void SyncTest::largeBaseShowsProgressAndPaints() {
  // What a timer sees while the window opens or synchronises: it fires only when the window
  // processes events during the work.
  struct Seen {
    int ticks = 0;
    bool busy = false;
    bool dialog = false;
  };
  // Runs the work under a timer and notes in `seen` what was on screen. A check that fails inside
  // this lambda leaves only the lambda, and the caller goes on.
  const auto watch = [this](Seen& seen, const std::function<void()>& work) {
    // The same object serves for opening and for synchronising, so what the first run saw is
    // cleared.
    seen = Seen();
    QTimer timer;
    // An interval of zero fires each time the event loop comes round, so even one short round of
    // events during the work is seen.
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, [&] {
      ++seen.ticks;
      // Once seen, the busy cursor and the dialog stay noted, even if a later tick finds them
      // gone.
      seen.busy |= QGuiApplication::overrideCursor() != nullptr;
      seen.dialog |= window_->findChild<QProgressDialog*>() != nullptr;
    });
    timer.start();
    work();
    timer.stop();
    // The work must restore the cursor and remove its dialog before it returns.
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!window_->findChild<QProgressDialog*>());
  };
  const QByteArray circuit = wbtest::fileBytes(QStringLiteral(VRL_TEST_DATA "/workbench/varlanide/circuit/Circuit.vl"));
  // The circuit is padded with comment lines to at least 1000 bytes above the size at which work
  // counts as long, so both cases hold the same types.
  QByteArray large = circuit;
  while (large.size() < CLongWork::kLongWorkSize + 1000) large += "(* ligne de remplissage du texte des types *)\n";
  const struct {
    const char* name;
    QByteArray text;
    bool progress;
  } cases[] = {{"Petite", circuit, false}, {"Grande", large, true}};
  for (const auto& c : cases) {
    // The window made by init() is replaced too, so that each case starts without a base already
    // open.
    dropWindow();
    newWindow();
    const QString path = folder_->filePath(QString::fromLatin1(c.name) + QStringLiteral(".vl"));
    QVERIFY(wbtest::writeFile(path, c.text));
    Seen seen;
    watch(seen, [&] { QVERIFY(window_->kbCommands().openKB(path)); });
    QCOMPARE(seen.busy, c.progress);
    QCOMPARE(seen.dialog, c.progress);
    // Ticks are required of the large base only, as a small one may be read without a round of
    // events.
    if (c.progress) QVERIFY(seen.ticks > 0);
    // Qt counts one character more than the text has, for the end of the last paragraph. Bytes and
    // characters agree otherwise because the file has one byte per character and per line end.
    QCOMPARE(window_->kbTextEditor()->document()->characterCount(), int(c.text.size()) + 1);
    QVERIFY(ui_->classesTreeView->topLevelItemCount() > 0);

    // An edit of the text, synchronised.
    QTextCursor cursor(window_->kbTextEditor()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("TYPE Pompe ;\n"));
    // The mark is set explicitly, so that apply() reads the text again.
    window_->document().setTextModified(true);
    watch(seen, [&] { window_->panels().apply(); });
    QCOMPARE(seen.busy, c.progress);
    QCOMPARE(seen.dialog, c.progress);
    QVERIFY(kb_->declaredClass("Pompe"));
  }
  // Neither size gave a message, in opening or in synchronising.
  QCOMPARE(wbtest::user().texts(), QStringList());
}
