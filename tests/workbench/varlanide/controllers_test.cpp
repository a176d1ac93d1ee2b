// Tests of the knowledge-base and fact-base controllers on a fake of the window's services:
// what they ask of the window, and the files they read and write.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextCursor>

#include "fakewindow.h"
#include "kb/vrlkb.h"
#include "utils/varlaneditor/vrlbaseeditor.h"
#include "workbenchtest.h"

// Runs the controllers against one fake window and compares the strings it recorded, in order,
// with exact lists. init() builds a new folder and window for every test function and cleanup()
// destroys the window, while dir_ serves the whole run. takeCalls() empties the record, so each
// comparison covers just the calls made since the previous one. Answers and file names have to be
// queued in wbtest::user() before the command that asks for them.
class ControllersTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  void init();
  // QtTest runs this after every test function, failed ones included. The window goes while its
  // folder still exists, since folder_ is replaced only by the next init().
  void cleanup() { window_.reset(); }

  void newOpenAndSaveAsThroughTheServices();
  void unreadableKnowledgeBaseOpensNothing();
  void translationStopsAtErrorsUnlessTheUserGoesOn();
  void xmlEditingLocksThePanels();
  void factBaseWantsAKnowledgeBase();
  void factBaseOpenEditSave();

 private:
  /// A copy of the water circuit's text and French description; its base path.
  QString copyCircuit() {
    const QString base = folder_->filePath(QStringLiteral("Circuit"));
    // QFile::copy() does not overwrite, so a second call in the same folder would fail. A failure
    // gives the empty string, which the caller has to check.
    if (!QFile::copy(QStringLiteral(VRL_TEST_DATA "/workbench/varlanide/circuit/Circuit.vl"), base + ".vl") ||
        !QFile::copy(QStringLiteral(VRL_TEST_DATA "/workbench/kb/kb_fr.bdc"), base + ".bdc"))
      return QString();
    return base;
  }
  /// The calls recorded since the last look, emptied.
  QStringList takeCalls() {
    QStringList calls = window_->calls;
    window_->calls.clear();
    return calls;
  }

  QTemporaryDir dir_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<wbtest::CFakeWindow> window_;
};

void ControllersTest::init() {
  // Each test function: a new fake window and folder, the user and the languages afresh.
  folder_ = std::make_unique<QTemporaryDir>();
  wbtest::user().reset();
  wbtest::resetLanguages();
  window_ = std::make_unique<wbtest::CFakeWindow>();
}

void ControllersTest::newOpenAndSaveAsThroughTheServices() {
  window_->kbCommands->on_actionNew_triggered();
  QCOMPARE(takeCalls(), QStringList({"addSubWindow BdC Varlan 0", "addSubWindow BdC XML 0", "setKBFilePath Nouveau"}));
  QCOMPARE(window_->documentArea()->subWindowList().size(), 2);

  const QString base = copyCircuit();
  QVERIFY(!base.isEmpty());
  QVERIFY(window_->kbCommands->openKB(base + ".bdc"));
  // While it loads, the windows name the base opened.
  QCOMPARE(takeCalls(), QStringList({"setKBFilePath Nouveau", "setKBFilePath " + base, "applyKeywordLanguage 0",
                                     "setKBFilePath " + base}));
  QCOMPARE(window_->document->knowledgeBase()->name, std::string("Circuit"));
  // Kept to compare with the count after the save and reopen below.
  const size_t types = window_->document->knowledgeBase()->classes.size();
  QVERIFY(types > 0);
  QVERIFY(window_->kbTextEditor()->toPlainText().startsWith(QString::fromLatin1(wbtest::fileBytes(base + ".vl")).left(20)));
  QVERIFY(!window_->document->isModified());
  QVERIFY(window_->modifiedMarksShown > 0);

  // Save as: the new files read back as the same knowledge base, the window names them.
  window_->documentArea()->setActiveSubWindow(window_->subWindowOf(window_->kbTextEditor()));
  const QString copy = folder_->filePath(QStringLiteral("Copie"));
  // Queued before the command, as the file the user picks. It carries its suffix, while the
  // recorded setKBFilePath names the base without it.
  wbtest::user().files.push_back(copy + ".vl");
  window_->kbCommands->on_actionSaveAs_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QCOMPARE(takeCalls(), QStringList({"setKBFilePath " + copy}));
  // Compared byte for byte: an unedited text has to leave the editor exactly as it was read.
  QCOMPARE(wbtest::fileBytes(copy + ".vl"), wbtest::fileBytes(base + ".vl"));
  // Opened by its .vl path this time, where the first opening went through the .bdc.
  QVERIFY(window_->kbCommands->openKB(copy + ".vl"));
  QCOMPARE(window_->document->knowledgeBase()->name, std::string("Circuit"));
  QCOMPARE(window_->document->knowledgeBase()->classes.size(), types);
}

void ControllersTest::unreadableKnowledgeBaseOpensNothing() {
  QVERIFY(!window_->kbCommands->openKB(folder_->filePath(QStringLiteral("absent.vl"))));
  QCOMPARE(wbtest::user().texts(), QStringList({"Erreur: Le fichier absent.vl est inaccesible"}));
  // The failure is found before the window is asked for anything, so neither a subwindow nor a new
  // base name is left behind.
  QCOMPARE(takeCalls(), QStringList());
  QVERIFY(window_->documentArea()->subWindowList().isEmpty());
}

void ControllersTest::translationStopsAtErrorsUnlessTheUserGoesOn() {
  window_->kbCommands->on_actionTranslate_triggered();
  QCOMPARE(takeCalls(), QStringList({"checkKBOpen"}));  // no knowledge base: nothing verified
  window_->kbCommands->on_actionNew_triggered();
  takeCalls();
  // With this result the translation asks whether to go on. The No queued next ends it, so the
  // record stops at verifyKB.
  window_->verification = 0;
  wbtest::user().answers.push_back(QMessageBox::No);
  window_->kbCommands->on_actionTranslate_triggered();
  QCOMPARE(takeCalls(), QStringList({"checkKBOpen", "verifyKB"}));
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QCOMPARE(wbtest::user().messages[0].title, QStringLiteral("Traduction"));
}

void ControllersTest::xmlEditingLocksThePanels() {
  window_->kbCommands->on_actionNew_triggered();
  takeCalls();
  window_->kbCommands->on_actionEditXML_triggered();
  QCOMPARE(takeCalls(), QStringList({"setPanelsEnabled 0"}));
  QVERIFY(!window_->kbTextEditor()->isEnabled());
  QVERIFY(!window_->xmlEditor()->isReadOnly());
  QVERIFY(window_->xmlEditor()->actions().contains(window_->synchronizeAction()));
  // The same action toggles: the second trigger has to undo the panels, the text editor and the
  // read-only state of the XML editor.
  window_->kbCommands->on_actionEditXML_triggered();
  QCOMPARE(takeCalls(), QStringList({"setPanelsEnabled 1"}));
  QVERIFY(window_->kbTextEditor()->isEnabled());
  QVERIFY(window_->xmlEditor()->isReadOnly());
}

void ControllersTest::factBaseWantsAKnowledgeBase() {
  QVERIFY(!window_->factBases->on_actionNewFB_triggered());
  QVERIFY(!window_->factBases->openFB(folder_->filePath(QStringLiteral("faits.vl"))));
  // One checkKBOpen for each of the two refused commands, and nothing after it.
  QCOMPARE(takeCalls(), QStringList({"checkKBOpen", "checkKBOpen"}));
  QVERIFY(window_->documentArea()->subWindowList().isEmpty());
  QVERIFY(window_->factBases->editors().empty());
}

void ControllersTest::factBaseOpenEditSave() {
  window_->kbCommands->on_actionNew_triggered();
  takeCalls();
  const QString path = folder_->filePath(QStringLiteral("faits.vl"));
  // \xE9 is é as a single Latin-1 byte; the escape ends at the t, which is no hexadecimal digit.
  // Such a lone byte is not valid UTF-8, so reading or writing in the wrong encoding would show in
  // the comparisons below.
  const QByteArray bytes("OBJET_SYSTEME\n\tp1 : Pompe;\n\t(* \xE9t\xE9 *)\n");
  QVERIFY(wbtest::writeFile(path, bytes));
  QVERIFY(window_->factBases->openFB(path));
  QCOMPARE(takeCalls(), QStringList({"checkKBOpen", "addSubWindow BdF :  1", "documentWindowActivated BdF : faits.vl"}));
  CFactsBaseEditor* editor = window_->factBases->current();
  QVERIFY(editor);
  QMdiSubWindow* shown = window_->subWindowOf(editor);
  QCOMPARE(shown->windowFilePath(), path);
  QCOMPARE(editor->toPlainText(), QString::fromLatin1(bytes));
  QVERIFY(!window_->factBases->isFBModified(nullptr));

  // An edit marks the document and its window; a save as writes it, names the window and
  // clears both marks.
  QTextCursor cursor(editor->document());
  // Inserted at the end, so the saved file must equal the old bytes plus this line, with the é
  // still one byte each.
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QStringLiteral("\tp2 : Pompe;\n"));
  QVERIFY(window_->factBases->isFBModified(nullptr));
  // With one fact base open, nullptr and its own window have to give the same answer.
  QVERIFY(window_->factBases->isFBModified(shown));
  QVERIFY(shown->isWindowModified());
  const QString copy = folder_->filePath(QStringLiteral("copie.vl"));
  QVERIFY(window_->factBases->saveFB(copy, true));
  QCOMPARE(wbtest::fileBytes(copy), bytes + "\tp2 : Pompe;\n");
  QCOMPARE(editor->objectName(), QStringLiteral("BdF : copie.vl"));
  QCOMPARE(shown->windowFilePath(), copy);
  QVERIFY(!window_->factBases->isFBModified(nullptr));
  QVERIFY(!shown->isWindowModified());
  QCOMPARE(wbtest::user().texts(), QStringList());
}

QTEST_MAIN(ControllersTest)
#include "controllers_test.moc"
