// Tests of the window shell: the document sub-windows and the Windows menu, the modified
// marks and file paths, tabs, the XML highlighting, the open-base guard, and quitting.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTextBlock>
#include <QTextLayout>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/sysutils.h"
#include "utils/varlaneditor/finddlg.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/mdisubwindow.h"
#include "workbenchtest.h"

namespace {

/// The Windows menu's entries after its fixed ones: "text" or "text*" when checked.
QStringList windowEntries(Ui::MainWindow* ui) {
  // Emits the menu's signal without popping the menu up, so the slots connected to it have run
  // before the actions are read.
  QMetaObject::invokeMethod(ui->menuWindows, "aboutToShow");
  QStringList entries;
  const QList<QAction*> actions = ui->menuWindows->actions();
  // Document entries start at index 3, so the second document is the action at index 4. A menu
  // with three actions or fewer gives an empty list.
  for (qsizetype i = 3; i < actions.size(); ++i)
    entries << actions[i]->text() + (actions[i]->isChecked() ? QStringLiteral("*") : QString());
  return entries;
}


/// The foreground colour given to the first character of `word` in the editor's first block.
QColor colourOf(const QPlainTextEdit* editor, const QString& word) {
  // Only the first block is searched, so the text under test must stand on one line. The formats
  // read are the layout's own, where a syntax highlighter puts its colours, not the character
  // formats of the document.
  const QTextBlock block = editor->document()->firstBlock();
  const int at = int(block.text().indexOf(word));
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (range.start <= at && at < range.start + range.length) return range.format.foreground().color();
  // An invalid colour means that no format range covers the word. An absent word ends here too,
  // since its index of -1 lies before the start of a range.
  return QColor();
}

}  // namespace

// Each test works on a window of its own. Message boxes are replaced by wbtest::user(): a test
// queues the answers before the action that asks, then reads the recorded messages.
class ShellTest : public wbtest::CWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  // Runs before each data row as well as each plain test, so the seven rows of quitting() each
  // start from a new window.
  void init();
  void cleanup() { dropWindow(); }

  void windowsMenuListsTheDocuments();
  void knowledgeBaseWindowsCannotBeClosed();
  void activationEnablesTheFactBaseCommands();
  void marksAndFilePaths();
  void tabs();
  void restoredSubWindowSize();
  void copyAndFindTargets();
  void xmlHighlighting();
  void lineNumbersFitTheirMargin();
  void guardAndHelp();
  // Qt Test finds the rows of quitting() through the "_data" suffix, so the two names must change
  // together.
  void quitting_data();
  void quitting();

 private:
  /// Opens a copy of the tree fixture.
  void openBase();

};

void ShellTest::init() {
  // The configuration outlives the window. Without this reset, a failure halfway through tabs()
  // would leave tabbed mode on for the tests after it.
  configuration().tabbedDocuments = false;
  newWindow();
}

// Works on a copy in the test's folder, so a test that saves leaves the fixture alone. The last
// check wants no recorded message at all, so call this before anything that shows one. A failed
// check returns from this helper only; the calling test goes on.
void ShellTest::openBase() {
  QVERIFY(wbtest::copyFixture(QStringLiteral("varlanide/arbre"), folder_->path()));
  QVERIFY(window_->kbCommands().openKB(folder_->filePath(QStringLiteral("Arbre.vl"))));
  QCOMPARE(wbtest::user().texts(), QStringList());
}

void ShellTest::windowsMenuListsTheDocuments() {
  QCOMPARE(windowEntries(ui_), QStringList());
  openBase();
  // Opening a base gives two windows, the text and its XML description, with the text active.
  QCOMPARE(windowEntries(ui_), (QStringList{"BdC Varlan*", "BdC XML"}));
  // An entry activates its window.
  ui_->menuWindows->actions().at(4)->trigger();
  QCOMPARE(ui_->mdiArea->activeSubWindow()->widget(), window_->xmlEditor());
  QCOMPARE(windowEntries(ui_), (QStringList{"BdC Varlan", "BdC XML*"}));
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  // The star is the helper's mark for a checked entry; the title itself ends after "BdF : ".
  QCOMPARE(windowEntries(ui_), (QStringList{"BdC Varlan", "BdC XML", "BdF : *"}));
  // A fact base closed by its frame goes with its entry and its editor.
  QVERIFY(ui_->mdiArea->activeSubWindow()->close());
  // No event loop runs between these lines, so deletions put off by the close are carried out
  // here, before the entry and the editor are looked for.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The star is removed because the window that becomes active after the close is not part of this
  // check.
  QCOMPARE(windowEntries(ui_).join(u'|').remove(u'*'), QStringLiteral("BdC Varlan|BdC XML"));
  QVERIFY(window_->fbCommands().editors().empty());
}

void ShellTest::knowledgeBaseWindowsCannotBeClosed() {
  openBase();
  QMdiSubWindow* text = wbtest::windowOf(ui_, window_->kbTextEditor());
  QVERIFY(!text->close());
  // Had the refused close still scheduled a deletion, it would happen here and the count below
  // would drop to one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(ui_->mdiArea->subWindowList().size(), 2);
  // A modified fact base closed by its frame asks first; Cancel keeps it.
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  window_->fbCommands().editors().back()->insertPlainText(QStringLiteral("OBJET a EST_UN Noeud ;"));
  wbtest::user().answers.push_back(QMessageBox::Cancel);
  QVERIFY(!ui_->mdiArea->activeSubWindow()->close());
  // The whole list is compared, which also shows that the refused close of the knowledge base
  // window gave no message.
  QCOMPARE(wbtest::user().texts(),
           QStringList{"Attention: La BdF a été modifiée.\nEtes-vous sûr de vouloir la fermer sans sauvegarder ?"});
  QCOMPARE(window_->fbCommands().editors().size(), size_t(1));
}

void ShellTest::activationEnablesTheFactBaseCommands() {
  QVERIFY(!ui_->actionNewFB->isEnabled());
  QVERIFY(!ui_->menuRecentsFB->isEnabled());
  openBase();
  QVERIFY(ui_->actionNewFB->isEnabled());
  QVERIFY(ui_->actionOpenFB->isEnabled());
  QVERIFY(ui_->menuRecentsFB->isEnabled());
  // An open knowledge base is enough to create or open a fact base, but this menu also needs a
  // fact base as the active window.
  QVERIFY(!ui_->menuFB->isEnabled());
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  QVERIFY(ui_->menuFB->isEnabled());
  QVERIFY(ui_->FBEncComboBox->isEnabled());
  ui_->FBEncComboBox->setCurrentIndex(2);
  // Changing the index from code does not emit "activated", which Qt keeps for a choice made by
  // the user, so the signal is sent by hand.
  QMetaObject::invokeMethod(ui_->FBEncComboBox, "activated", Q_ARG(int, 2));
  // A result window: no fact-base commands, the encoding box back to ISO 8859-1; Verify stays.
  window_->runs().on_actionPrecompile_triggered();
  QCOMPARE(ui_->mdiArea->activeSubWindow()->widget()->objectName(), QStringLiteral("BdC précompilée"));
  QVERIFY(!ui_->menuFB->isEnabled());
  QVERIFY(!ui_->FBEncComboBox->isEnabled());
  QCOMPARE(ui_->FBEncComboBox->currentIndex(), 0);
  QVERIFY(ui_->actionVerify->isEnabled());
  // Back on the fact base, its encoding shows again.
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, window_->fbCommands().editors().back()));
  QCOMPARE(ui_->FBEncComboBox->currentIndex(), 2);
  window_->kbCommands().on_actionClose_triggered();  // the fact base
  // Close acts on the active window, so the text has to be activated before the second call. That
  // call takes the XML window away too, which is why the list ends up empty.
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, window_->kbTextEditor()));
  window_->kbCommands().on_actionClose_triggered();  // the knowledge base
  QVERIFY(ui_->mdiArea->subWindowList().isEmpty());
  QVERIFY(!ui_->actionNewFB->isEnabled());
  QVERIFY(!ui_->actionOpenFB->isEnabled());
}

void ShellTest::marksAndFilePaths() {
  window_->kbCommands().on_actionNew_triggered();
  // Both pointers are taken once and read again after openBase(), so opening a base has to reuse
  // these two windows, not replace them.
  QMdiSubWindow* text = wbtest::windowOf(ui_, window_->kbTextEditor());
  QMdiSubWindow* xml = wbtest::windowOf(ui_, window_->xmlEditor());
  QCOMPARE(text->windowFilePath(), QStringLiteral("Nouveau.vl"));
  QCOMPARE(xml->windowFilePath(), QStringLiteral("Nouveau.bdc"));
  openBase();
  QCOMPARE(text->windowFilePath(), folder_->filePath(QStringLiteral("Arbre.vl")));
  QCOMPARE(xml->windowFilePath(), folder_->filePath(QStringLiteral("Arbre.bdc")));
  // The titles are emptied, so the toolkit shows the file name and the modified mark.
  QCOMPARE(text->windowTitle(), QStringLiteral("Arbre.vl[*]"));
  QVERIFY(!text->isWindowModified() && !xml->isWindowModified());
  window_->kbTextEditor()->appendPlainText(QStringLiteral("TYPE Autre ;"));
  QVERIFY(text->isWindowModified());
  QVERIFY(!xml->isWindowModified());
  // The description is marked by a direct call, without touching its text. The check before it
  // shows that editing the text marks the text window alone.
  window_->panels().xmlKbModified();
  QVERIFY(xml->isWindowModified());
  QVERIFY(window_->document().isModified());
  QVERIFY(!window_->fbCommands().isFBModified(nullptr));
}

void ShellTest::tabs() {
  openBase();
  ui_->actionTabs->trigger();
  QVERIFY(configuration().tabbedDocuments);
  QCOMPARE(ui_->mdiArea->viewMode(), QMdiArea::TabbedView);
  QVERIFY(ui_->mdiArea->tabsClosable());
  QVERIFY(!ui_->actionTile->isVisible());
  QVERIFY(!ui_->actionCascade->isVisible());
  ui_->actionTabs->trigger();
  QVERIFY(!configuration().tabbedDocuments);
  QCOMPARE(ui_->mdiArea->viewMode(), QMdiArea::SubWindowView);
  QVERIFY(ui_->actionTile->isVisible());
}

void ShellTest::restoredSubWindowSize() {
  window_->show();
  window_->resize(1000, 700);
  openBase();
  // Lets the pending layout events run, so that the area has its final size before it is measured.
  QCoreApplication::processEvents();
  auto* text = static_cast<CMdiSubWindow*>(wbtest::windowOf(ui_, window_->kbTextEditor()));
  text->showNormal();
  const QSize area = ui_->mdiArea->size();
  // Each side is nine tenths of the area, rounded separately: an area of 801x503 gives 720.9 and
  // 452.7, hence 721x453.
  QCOMPARE(text->sizeHint(), QSize(qRound(area.width() * 0.9), qRound(area.height() * 0.9)));
}

void ShellTest::copyAndFindTargets() {
  openBase();
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  CFactsBaseEditor* facts = window_->fbCommands().editors().back();
  auto* result = new CVrlBaseEditor;
  result->setReadOnly(true);
  result->setPlainText(QStringLiteral("OBJET r ;"));
  window_->addSubWindow(result, true);
  // Kept to show later that the commands sent to the other windows left the description unchanged.
  const QString xml = window_->xmlEditor()->toPlainText();
  // Activates the window of `current`, runs Copy, Paste and Find, and returns the copied text with
  // the editor the find dialog works on. The clipboard is filled first, so a Copy that does
  // nothing returns `clipboard` and not some older text.
  const auto commands = [this](QWidget* current, const QString& clipboard) {
    ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, current));
    QApplication::clipboard()->setText(clipboard);
    window_->kbCommands().on_actionCopy_triggered();
    const QString copied = QApplication::clipboard()->text();
    // Copy has replaced the clipboard. Without this line Paste would insert the text just copied,
    // and the checks on the pasted text would fail.
    QApplication::clipboard()->setText(clipboard);
    window_->kbCommands().on_actionPaste_triggered();
    window_->kbCommands().on_actionFind_triggered();
    CPlainTextEdit::findDialog()->close();
    return std::pair{copied, CPlainTextEdit::findDialog()->editor()};
  };
  // The commands act on the editor of the current window: a fact base...
  facts->setPlainText(QStringLiteral("OBJET v ;"));
  // With everything selected, Copy takes "OBJET v ;" and Paste then replaces it with "OBJET w ;".
  facts->selectAll();
  QCOMPARE(commands(facts, QStringLiteral("OBJET w ;")),
           std::pair(QStringLiteral("OBJET v ;"), static_cast<QPlainTextEdit*>(facts)));
  QCOMPARE(facts->toPlainText(), QStringLiteral("OBJET w ;"));
  facts->selectAll();
  window_->kbCommands().on_actionCut_triggered();
  QCOMPARE(facts->toPlainText(), QString());
  // ...a read-only result, which Cut and Paste leave as it is...
  result->selectAll();
  QCOMPARE(commands(result, QStringLiteral("OBJET w ;")),
           std::pair(QStringLiteral("OBJET r ;"), static_cast<QPlainTextEdit*>(result)));
  window_->kbCommands().on_actionCut_triggered();
  QCOMPARE(result->toPlainText(), QStringLiteral("OBJET r ;"));
  // ...the knowledge base's text.
  window_->kbTextEditor()->moveCursor(QTextCursor::End);
  // Moving the cursor left no selection to copy, so only the find dialog's editor is compared.
  QCOMPARE(commands(window_->kbTextEditor(), QStringLiteral("TYPE Colle ;")).second,
           static_cast<QPlainTextEdit*>(window_->kbTextEditor()));
  QVERIFY(window_->kbTextEditor()->toPlainText().endsWith(QStringLiteral("TYPE Colle ;")));
  QCOMPARE(window_->xmlEditor()->toPlainText(), xml);
  // While the description is edited by hand the fact base is locked: the commands go to the
  // description.
  window_->kbCommands().on_actionEditXML_triggered();
  window_->xmlEditor()->moveCursor(QTextCursor::End);
  // The fact base is passed as the current window, yet the expected editor is the description's.
  // Cut emptied the fact base earlier, so a paste gone astray would show in the next check.
  QCOMPARE(commands(facts, QStringLiteral("<!-- -->")).second, static_cast<QPlainTextEdit*>(window_->xmlEditor()));
  QCOMPARE(facts->toPlainText(), QString());
  QVERIFY(window_->xmlEditor()->toPlainText().endsWith(QStringLiteral("<!-- -->")));
  // The answer has to be queued before the second trigger, which ends the editing by hand and
  // makes the description read-only again.
  wbtest::user().answers.push_back(QMessageBox::No);
  window_->kbCommands().on_actionEditXML_triggered();
  QVERIFY(window_->xmlEditor()->isReadOnly());
}

void ShellTest::xmlHighlighting() {
  QPlainTextEdit* xml = window_->xmlEditor();
  // One line, because colourOf() reads the first block only. "NOM" is found at index 1, "NAME" at
  // 14 and the "c" of the comment at 33.
  xml->setPlainText(QStringLiteral("<NOM>x</NOM> <NAME>y</NAME> <!-- c -->"));
  QCOMPARE(colourOf(xml, QStringLiteral("NOM")), QColor(editorColor(5)));
  QCOMPARE(colourOf(xml, QStringLiteral("NAME")), QColor());
  QCOMPARE(colourOf(xml, QStringLiteral("c -->")), QColor(editorColor(7)));
  // The text is not set again, so the switch from the French to the English element names must
  // recolour what is already there, before the call returns.
  window_->document().xml().setupHighlighter(true);
  QCOMPARE(colourOf(xml, QStringLiteral("NAME")), QColor(editorColor(5)));
  QCOMPARE(colourOf(xml, QStringLiteral("NOM")), QColor());
  window_->document().xml().setupHighlighter(false);
}

void ShellTest::guardAndHelp() {
  // The slot is called directly, past its disabled action, to show that it checks for an open base
  // itself. This call and the next each record one warning, hence the same text twice below.
  QVERIFY(!window_->fbCommands().on_actionNewFB_triggered());
  QVERIFY(!window_->checkKBOpen());
  QCOMPARE(wbtest::user().texts(),
           (QStringList{"Attention: Ouvrez une BdC avant d'effectuer une modification",
                        "Attention: Ouvrez une BdC avant d'effectuer une modification"}));
  wbtest::user().reset();
  // The manual the build puts beside the program opens, under the name of the language.
  for (const char* language : {"fr", "en"}) {
    wbtest::useInterfaceLanguage(QString::fromLatin1(language), window_.get());
    window_->on_actionManuelUtilisateur_triggered();
    QCOMPARE(wbtest::user().texts(), QStringList());
    QCOMPARE(wbtest::user().openedDocuments.size(), 1);
    const QString manual = wbtest::user().openedDocuments[0];
    QCOMPARE(manual, QStringLiteral(VRL_BIN_DIR "/") +
                         (language[0] == 'f' ? "ManuelUtilisateurVarlanIDE.pdf" : "UserManualVarlanIDE.pdf"));
    // The recorded path alone would not prove that the file exists. "%PDF-" is the signature that
    // opens a PDF, so a missing or empty manual fails here.
    QVERIFY2(wbtest::fileBytes(manual).startsWith("%PDF-"), qPrintable(manual));
    wbtest::user().reset();
  }
  // The loop ends in English, while the messages expected below are in French.
  wbtest::useInterfaceLanguage(QStringLiteral("fr"), window_.get());
  // Without it, the missing file is named.
  QTemporaryDir elsewhere;
  setProgramDirectory(elsewhere.path() + u'/');
  window_->on_actionManuelUtilisateur_triggered();
  // Put back before the checks, because a failing check returns at once and would leave the whole
  // program pointing at a temporary folder that is then deleted.
  setProgramDirectory(QStringLiteral(VRL_BIN_DIR "/"));
  QCOMPARE(wbtest::user().texts(), QStringList{QStringLiteral("Erreur: Erreur à l'ouverture du fichier\n") +
                                               elsewhere.path() + QStringLiteral("/ManuelUtilisateurVarlanIDE.pdf")});
  QVERIFY(wbtest::user().openedDocuments.isEmpty());
  wbtest::user().reset();
  window_->on_actionAPropos_triggered();
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QCOMPARE(wbtest::user().messages[0].title, QStringLiteral("A propos de VarlanIDE"));
  // Only the beginning is compared, so a new version number does not break the test.
  QVERIFY(wbtest::user().messages[0].text.startsWith(QStringLiteral("VarlanIDE\nVersion ")));
}

void ShellTest::quitting_data() {
  QTest::addColumn<bool>("kbModified");
  QTest::addColumn<bool>("fbModified");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("question");
  QTest::addColumn<bool>("closes");
  // The question has one line for each kind of modified base, then this sentence. With both kinds
  // modified it has three lines, the knowledge base first.
  const QString ask = QStringLiteral("Voulez-vous enregistrer les modifications avant de quitter VarlanIDE ?");
  QTest::newRow("nothing modified, OK") << false << false << int(QMessageBox::Ok)
                                        << "Etes-vous sûr de vouloir quitter VarlanIDE ?" << true;
  QTest::newRow("nothing modified, Cancel") << false << false << int(QMessageBox::Cancel)
                                            << "Etes-vous sûr de vouloir quitter VarlanIDE ?" << false;
  QTest::newRow("base modified, Cancel") << true << false << int(QMessageBox::Cancel)
                                         << "La BdC a été modifiée.\n" + ask << false;
  QTest::newRow("base modified, Discard") << true << false << int(QMessageBox::Discard)
                                          << "La BdC a été modifiée.\n" + ask << true;
  QTest::newRow("base modified, Save") << true << false << int(QMessageBox::Save)
                                       << "La BdC a été modifiée.\n" + ask << true;
  QTest::newRow("fact base modified, Cancel") << false << true << int(QMessageBox::Cancel)
                                              << "Certaines bases de faits ont été modifiées.\n" + ask << false;
  QTest::newRow("both modified, Discard")
      << true << true << int(QMessageBox::Discard)
      << "La BdC a été modifiée.\nCertaines bases de faits ont été modifiées.\n" + ask << true;
}

void ShellTest::quitting() {
  QFETCH(bool, kbModified);
  QFETCH(bool, fbModified);
  QFETCH(int, answer);
  QFETCH(QString, question);
  QFETCH(bool, closes);
  openBase();
  const QString vl = folder_->filePath(QStringLiteral("Arbre.vl"));
  if (fbModified) {
    QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
    window_->fbCommands().editors().back()->insertPlainText(QStringLiteral("OBJET a EST_UN Noeud ;"));
  }
  if (kbModified) window_->kbTextEditor()->appendPlainText(QStringLiteral("TYPE Ajoute ;"));
  // Drops what the preparation recorded, so that the single message counted below comes from
  // closing the window.
  wbtest::user().reset();
  wbtest::user().answers.push_back(QMessageBox::StandardButton(answer));
  window_->show();
  QCOMPARE(window_->close(), closes);
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QCOMPARE(wbtest::user().messages[0].title, QStringLiteral("Attention"));
  QCOMPARE(wbtest::user().messages[0].text, question);
  // Save clears the modified state, while Discard closes the window and leaves it set. A modified
  // fact base does not count here: its row expects false.
  QCOMPARE(window_->document().isModified(), kbModified && answer != QMessageBox::Save);
  // Reads the file on disk: the added line must be there after Save and absent after every other
  // answer.
  if (answer == QMessageBox::Save) QVERIFY(wbtest::fileBytes(vl).contains("TYPE Ajoute ;"));
  else QVERIFY(!wbtest::fileBytes(vl).contains("TYPE Ajoute ;"));
}

void ShellTest::lineNumbersFitTheirMargin() {
  window_->show();
  // The lambda below tests visibility and geometry, which are settled only once the window is on
  // screen.
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  openCircuit();
  CVarlanEditor* editor = window_->kbTextEditor();
  // The margin shows the largest number of the text whole, and the text starts after it.
  const auto fits = [editor] {
    const QWidget* margin = editor->lineNumberMargin();
    // The last block has the largest number, so the block count gives the widest text. It is
    // measured at each call with the current font, so the same check serves after the text
    // settings change.
    const int needed = editor->fontMetrics().horizontalAdvance(QString::number(editor->blockCount()));
    return margin && margin->isVisible() && margin->width() > needed &&
           editor->viewport()->geometry().left() >= margin->geometry().right();
  };
  // Makes sure the first check already deals with a number of two digits.
  QVERIFY(editor->blockCount() >= 10);
  QVERIFY(fits());
  // Each of the 30259 copies ends with a line break, which leaves an empty last block: 30260
  // blocks, a number of five digits.
  editor->setPlainText(QStringLiteral("TYPE A;\n").repeated(30259));
  QVERIFY(fits());
  QTextCursor cursor(editor->document());
  cursor.movePosition(QTextCursor::End);
  // Adds 70000 blocks through a cursor, for 100260 in all. The number grows to six digits by an
  // edit in place, so the margin has to follow edits as well as a replaced text.
  cursor.insertText(QStringLiteral("\n").repeated(70000));
  QVERIFY(fits());
  editor->applyTextSettings(4, QTextOption::NoWrap, QString(), 24, false);
  QVERIFY(fits());
}

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
