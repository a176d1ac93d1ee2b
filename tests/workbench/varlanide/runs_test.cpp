// Tests of the processor runs: verification by the real processor with its diagnostics
// leading to their lines, instantiation, inheritance and outside programs through a stand-in
// processor, precompilation, failures, stopping a run, and the scratch folders of the runs.
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/processorrun.h"
#include "workbenchtest.h"

namespace {

/// The stand-in processor: logs its folder and arguments, then acts as STANDIN_MODE says.
const char* const kStandIn = R"(#!/bin/sh
{ pwd; for a in "$@"; do printf '%s\n' "$a"; done; } > "$STANDIN_LOG"
case "$STANDIN_MODE" in
  instantiate) { cat BdF.vl; printf '\n(* instancie *)\n'; } > Inst.vl ;;
  inherit) printf 'TYPE Vanne ;\n  (* BdC.vl(4) *)\n  ATTRIBUT etat ;\n'; printf 'BdC.vl(3) : Warning : herite\n' >&2 ;;
  diagnostics) printf 'BdC.vl(3) : Erreur : message\n' >&2; printf 'x' > Inst.vl; exit 2 ;;
  names) printf 'BdC.vl(3) : a\nBdC.bdc(4) : b\nBdF.vl(5) : c\nMaBdC.vl(6) : BdC.vlx\n' >&2; exit 2 ;;
  crash) kill -SEGV $$ ;;
  sleep) exec sleep 30 ;;
  usage) printf 'usage\n'; exit 1 ;;
esac
exit 0
)";

/// An outside program: logs its arguments and whether the file it is given exists.
const char* const kExternal = R"(#!/bin/sh
{ for a in "$@"; do printf '%s\n' "$a"; done; [ -f "$2" ] && echo present; } > "$STANDIN_LOG.ext"
)";


/// Double-clicks the line `line` (from 0) of an editor.
void doubleClickLine(QPlainTextEdit* editor, int line) {
  // The cursor's rectangle is in viewport coordinates, so the event goes to the viewport and not
  // to the editor itself. Nothing scrolls here: the line must already be in view.
  QTextCursor cursor(editor->document()->findBlockByNumber(line));
  QTest::mouseDClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, editor->cursorRect(cursor).center());
}


}  // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test and each row of its
// data. A test starts with the real processor's folder set; one that calls useStandIn() has the
// script run in its place until cleanup() puts the real folder back.
class RunsTest : public wbtest::CWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void verificationOfACorrectBase();
  void aBaseInAFolderWithAccents();
  void aPathTheBaseCannotHoldIsRefused();
  void diagnosticsLeadToTheirLines();
  void diagnosticsAfterALongLine();
  // A slot whose name ends in _data fills the table of the test of the same name, which then runs
  // once for each row.
  void diagnosticsNameTheDocuments_data();
  void diagnosticsNameTheDocuments();
  void diagnosticsInTheInterfaceLanguage_data();
  void diagnosticsInTheInterfaceLanguage();
  void verificationWithWarnings();
  void verificationNamesTheKindKeywords_data();
  void verificationNamesTheKindKeywords();
  void commandLines_data();
  void commandLines();
  void eachRunHasItsOwnFolder();
  void instantiation();
  void openedFactBasesAreNamed();
  void verificationWithAFactBase();
  void factBaseRunsByTheProcessor();
  void inheritance();
  void inheritanceByTheProcessor();
  void precompilation();
  void failures_data();
  void failures();
  void stoppingARun();
  void externalCodes();

 private:
  /// Opens a copy of the valve fixture.
  void openValve();
  /// Runs the stand-in processor from now on, in `mode`.
  void useStandIn(const char* mode);
  /// The stand-in's last log: its folder, then its arguments.
  QStringList standInLog() const {
    // Skipping empty parts drops the piece after the last newline, so the list ends with the last
    // argument. An empty argument would vanish in the same way.
    return QString::fromUtf8(wbtest::fileBytes(log_)).split(u'\n', Qt::SkipEmptyParts);
  }

  // standIn_ has no slash at its end; useStandIn() adds it. The outside program logs to log_ with
  // ".ext" added, so the two logs never mix.
  QString standIn_, log_;  ///< The stand-in's folder and log.
};

void RunsTest::initTestCase() {
  wbtest::initWorkbenchTests(dir_);
  standIn_ = dir_.filePath(QStringLiteral("standin"));
  QVERIFY(QDir().mkpath(standIn_));
  QVERIFY(wbtest::writeScript(standIn_ + QStringLiteral("/vrlp"), kStandIn));
  QVERIFY(wbtest::writeScript(standIn_ + QStringLiteral("/lire"), kExternal));
  log_ = dir_.filePath(QStringLiteral("standin.log"));
  // The scripts inherit the test's environment, which is how they learn where to log. encodeName()
  // gives the path in the bytes the file system uses.
  qputenv("STANDIN_LOG", QFile::encodeName(log_));
}

// The log is removed first, so that a test which reads one knows that its own run wrote it. The
// processor is the real one until a test calls useStandIn().
void RunsTest::init() {
  setProgramDirectory(QStringLiteral(VRL_BIN_DIR "/"));
  QFile::remove(log_);
  newWindow();
}

void RunsTest::cleanup() {
  dropWindow();
  setProgramDirectory(QStringLiteral(VRL_BIN_DIR "/"));
}

void RunsTest::openValve() {
  QVERIFY(wbtest::copyFixture(QStringLiteral("varlanide/runs"), folder_->path()));
  QVERIFY(window_->kbCommands().openKB(folder_->filePath(QStringLiteral("Vanne.vl"))));
  QCOMPARE(wbtest::user().texts(), QStringList());
  window_->show();
  // The tests click at positions computed from the layout of the editors, which needs a window
  // that is really shown.
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

// The script reads its mode each time it starts, so a test may call this again between two runs to
// change what the processor does. It must come before the run it is meant for.
void RunsTest::useStandIn(const char* mode) {
  setProgramDirectory(standIn_ + u'/');
  qputenv("STANDIN_MODE", mode);
}

void RunsTest::verificationOfACorrectBase() {
  openValve();
  // Column 0 of the panel holds a constant's name and column 1 its value. The first constant is
  // VERSION; with the value 2 the fixture is correct, and without a value it gives an error.
  ui_->cstPrecTreeWidget->topLevelItem(0)->setText(1, QStringLiteral("2"));
  // Old text is put in the panel so that finding it empty afterwards proves that the run clears
  // it.
  ui_->outputPlainTextEdit->setPlainText(QStringLiteral("ancien"));
  // The result is 1 for a correct base and -1 for a run that failed or was stopped, as failures()
  // and stoppingARun() check.
  QCOMPARE(window_->runs().runVerification(true), 1);
  QCOMPARE(wbtest::user().texts(), QStringList{"Vérification: La base de connaissances est correcte"});
  QCOMPARE(wbtest::user().beeps, 0);
  QVERIFY(ui_->outputPlainTextEdit->toPlainText().isEmpty());
  // The scratch copy left the base's name, files and marks as they were.
  QCOMPARE(fromLatin1(window_->document().knowledgeBase()->texts[CVrlKB::TEXT_FILE_NAME]), QStringLiteral("Vanne"));
  QCOMPARE(wbtest::windowOf(ui_, window_->kbTextEditor())->windowFilePath(), folder_->filePath(QStringLiteral("Vanne.vl")));
  // BdC.vl is the name of the scratch copy: its absence here shows that it was not written beside
  // the user's file.
  QVERIFY(!QFile::exists(folder_->filePath(QStringLiteral("BdC.vl"))));
}

void RunsTest::aBaseInAFolderWithAccents() {
  // Opened, saved under a new name and verified in a folder whose names hold accents: each file
  // is where its name says, the processor reads the scratch copy, and the base reopens.
  const QString study = folder_->filePath(QStringLiteral("Études/Modèles"));
  QVERIFY(QDir().mkpath(study));
  QVERIFY(wbtest::copyFixture(QStringLiteral("varlanide/runs"), study));
  QVERIFY(window_->kbCommands().openKB(study + QStringLiteral("/Vanne.vl")));
  QCOMPARE(wbtest::user().texts(), QStringList());
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  const QString saved = study + QStringLiteral("/Vanne à eau.vl");
  QVERIFY(window_->kbCommands().saveKB(saved, true, true));
  QCOMPARE(wbtest::user().texts(), QStringList());
  // Nothing was edited between opening and saving, so the new file must hold the same bytes as the
  // one opened.
  QCOMPARE(wbtest::fileBytes(saved), wbtest::fileBytes(study + QStringLiteral("/Vanne.vl")));
  QVERIFY(QFile::exists(study + QStringLiteral("/Vanne à eau.bdc")));
  QCOMPARE(wbtest::windowOf(ui_, window_->kbTextEditor())->windowFilePath(), saved);
  // The first pass verifies the base as it stands in the window after the save, the second after
  // it has been saved again and read back from the disk.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      QVERIFY(window_->kbCommands().saveKB(saved, true, true));
      QVERIFY(window_->kbCommands().openKB(saved));
      QCOMPARE(wbtest::user().texts(), QStringList());
    }
    // The value is set in each pass, so neither depends on whether reopening the base keeps it.
    ui_->cstPrecTreeWidget->topLevelItem(0)->setText(1, QStringLiteral("2"));
    const int verified = window_->runs().runVerification(true);
    QVERIFY2(verified == 1, qPrintable(ui_->outputPlainTextEdit->toPlainText()));
    QCOMPARE(wbtest::user().texts(), QStringList{"Vérification: La base de connaissances est correcte"});
    // The messages add up until they are reset; without this the second pass would also find those
    // of the first.
    wbtest::user().reset();
  }
  QCOMPARE(fromLatin1(window_->document().knowledgeBase()->texts[CVrlKB::TEXT_FILE_NAME]), QStringLiteral("Vanne à eau"));
}

void RunsTest::aPathTheBaseCannotHoldIsRefused() {
  // The base names its folder in ISO 8859-1: a folder with a Greek letter is refused, said, and
  // nothing is written there.
  openValve();
  const QString greek = folder_->filePath(QStringLiteral("Ωmega"));
  QVERIFY(QDir().mkpath(greek));
  // Saving must fail before any file is made: the call returns false, one message names the
  // encoding, the folder stays empty and the window keeps its former path.
  QVERIFY(!window_->kbCommands().saveKB(greek + QStringLiteral("/Vanne.vl"), true, true));
  QCOMPARE(wbtest::user().texts().size(), 1);
  QVERIFY2(wbtest::user().texts().first().contains(QStringLiteral("(ISO 8859-1)")), qPrintable(wbtest::user().texts().first()));
  QVERIFY(QDir(greek).isEmpty());
  QCOMPARE(wbtest::windowOf(ui_, window_->kbTextEditor())->windowFilePath(), folder_->filePath(QStringLiteral("Vanne.vl")));
  wbtest::user().reset();
  // The file is copied outside the program, since saving there is refused, to check that opening
  // from such a folder is refused with a message that names the path.
  QVERIFY(QFile::copy(folder_->filePath(QStringLiteral("Vanne.vl")), greek + QStringLiteral("/Vanne.vl")));
  window_->kbCommands().openKB(greek + QStringLiteral("/Vanne.vl"));
  QCOMPARE(wbtest::user().texts().size(), 1);
  QVERIFY2(wbtest::user().texts().first().contains(QStringLiteral("Ωmega")), qPrintable(wbtest::user().texts().first()));
}

void RunsTest::diagnosticsLeadToTheirLines() {
  openValve();
  window_->runs().on_actionVerify_triggered();  // VERSION has no value: the second valve is read
  QCOMPARE(wbtest::user().texts(), QStringList());
  QCOMPARE(wbtest::user().beeps, 1);
  const QString output = ui_->outputPlainTextEdit->toPlainText();
  const QStringList lines = output.split(u'\n');
  // They name the base's own file, not the scratch copy the processor read.
  const qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral("^\\s*Vanne\\.vl\\(8\\).*")));
  // indexOf() gives -1 when no line matches. The whole output is printed on failure, as the
  // processor's text is what a maintainer needs to see.
  QVERIFY2(at >= 0 && !output.contains(QStringLiteral("BdC")), qPrintable(output));
  doubleClickLine(ui_->outputPlainTextEdit, int(at));
  QCOMPARE(ui_->mdiArea->activeSubWindow()->widget(), window_->kbTextEditor());
  // cursorLine() counts from 1, as the messages do, while doubleClickLine() counts from 0.
  QCOMPARE(wbtest::cursorLine(window_->kbTextEditor()), 8);
  // The jump also selects the cited line, so its text can be checked as well as its number.
  QVERIFY(window_->kbTextEditor()->textCursor().selectedText().contains(QStringLiteral("debit")));
  // A description reference leads to the XML editor; capitals match but are no "vl". The
  // scratch copy's name leads there too; a longer name that ends with the base's does not.
  const struct {
    // The text put in the output panel, and double-clicked there.
    const char* line;
    // True if the reference must lead to the editor of the base's text, false for the XML editor.
    bool text;
    // The line expected, from 1. With two references on a line the first that names the base
    // counts: "BdC.vl(2) puis BdC.vl(5)" gives 2, but "MaVanne.vl(5) puis Vanne.vl(7)" gives 7.
    // The name may be in any case, while only an extension written "vl" leads to the text:
    // "bdc.vl(4)" does, "BDC.VL(3)" goes to the XML editor.
    int target;
  } references[] = {{"BdC.bdc(12) : Erreur", false, 12}, {"BDC.VL(3) : Erreur", false, 3},
                    {"BdC.vl(2) puis BdC.vl(5)", true, 2}, {"bdc.vl(4)", true, 4},
                    {"BdC.Vl(6)", false, 6}, {"Vanne.bdc(9) : Erreur", false, 9},
                    {"MaVanne.vl(5) puis Vanne.vl(7)", true, 7}};
  for (const auto& reference : references) {
    // The base is closed and opened again for each reference, so that a cursor or an active window
    // left by the one before cannot make the next one pass.
    window_->kbCommands().on_actionNew_triggered();
    QVERIFY(window_->kbCommands().openKB(folder_->filePath(QStringLiteral("Vanne.vl"))));
    window_->xmlEditor()->setPlainText(QString(20, u'\n'));
    ui_->outputPlainTextEdit->setPlainText(QString::fromLatin1(reference.line));
    // Lets the editors finish their pending layout before the place of the click is computed.
    QCoreApplication::processEvents();
    doubleClickLine(ui_->outputPlainTextEdit, 0);
    // The cast gives both branches of the conditional one pointer type.
    CPlainTextEdit* target = reference.text ? static_cast<CPlainTextEdit*>(window_->kbTextEditor()) : window_->xmlEditor();
    QCOMPARE(ui_->mdiArea->activeSubWindow()->widget(), target);
    QCOMPARE(wbtest::cursorLine(target), reference.target);
  }
}

void RunsTest::diagnosticsAfterALongLine() {
  // A line the editor shows in pieces before the one a message cites: the message leads to the
  // line of the text, as the processor counts lines.
  QVERIFY(wbtest::copyFixture(QStringLiteral("varlanide/runs"), folder_->path()));
  const QString path = folder_->filePath(QStringLiteral("Vanne.vl"));
  QVERIFY(wbtest::writeFile(path, "(* " + QByteArray(40000, 'x') + " *)\n" + wbtest::fileBytes(path)));
  QVERIFY(window_->kbCommands().openKB(path));
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  CVarlanEditor* editor = window_->kbTextEditor();
  // A precondition of the test: the editor must really have cut the long line into several blocks,
  // or block numbers and line numbers would agree and the checks below would prove nothing.
  QVERIFY(editor->document()->blockCount() > editor->textDocument()->lineCount());
  window_->runs().on_actionVerify_triggered();
  const QString output = ui_->outputPlainTextEdit->toPlainText();
  const qsizetype at = output.split(u'\n').indexOf(QRegularExpression(QStringLiteral("^\\s*Vanne\\.vl\\(9\\).*")));
  QVERIFY2(at >= 0, qPrintable(output));
  doubleClickLine(ui_->outputPlainTextEdit, int(at));
  // A jump that took 9 for a block number would stop too early, within or just after the pieces of
  // the long line.
  QCOMPARE(wbtest::cursorLine(editor), 9);
  QVERIFY(editor->selectedText().contains(QStringLiteral("debit")));
}

void RunsTest::diagnosticsNameTheDocuments_data() {
  // True for a new base that has no file yet, false for the valve fixture opened from its file.
  QTest::addColumn<bool>("newBase");
  QTest::addColumn<QString>("factBase");  // its file in the test's folder; empty: not saved
  QTest::addColumn<QString>("shown");     // the line that cites it
  QTest::newRow("opened base, new fact base") << false << "" << "BdF.vl(5) : c";
  QTest::newRow("new base, saved fact base") << true << "etude.vl" << "etude.vl(5) : c";
  // Its name alone would read as the base's.
  QTest::newRow("fact base named as the base") << false << "faits/Vanne.vl" << "%1/faits/Vanne.vl(5) : c";
}

void RunsTest::diagnosticsNameTheDocuments() {
  QFETCH(bool, newBase);
  QFETCH(QString, factBase);
  QFETCH(QString, shown);
  openValve();
  if (newBase) {
    window_->kbCommands().on_actionNew_triggered();
    window_->kbTextEditor()->setPlainText(QStringLiteral("TYPE Vanne ;\n\n\n\n"));
  }
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  if (!factBase.isEmpty()) {
    // Makes the folder the fact base is saved in: "faits" for "faits/Vanne.vl", and the test's
    // folder itself for "etude.vl", whose path is ".".
    QVERIFY(QDir(folder_->path()).mkpath(QFileInfo(factBase).path()));
    QVERIFY(window_->fbCommands().saveFB(folder_->filePath(factBase), true));
  }
  useStandIn("names");
  window_->runs().on_actionInstanciate_triggered();
  // The documents' own names as their windows show them; a new base is "Nouveau".
  const QString base = newBase ? QStringLiteral("Nouveau") : QStringLiteral("Vanne");
  const QStringList lines = ui_->outputPlainTextEdit->toPlainText().split(u'\n');
  // "BdC.vl(3) : a" becomes "Vanne.vl(3) : a" for the opened base and "Nouveau.vl(3) : a" for the
  // new one.
  QCOMPARE(lines.value(0), base + QStringLiteral(".vl(3) : a"));
  QCOMPARE(lines.value(1), base + QStringLiteral(".bdc(4) : b"));
  // Only the last row holds a %1 for the folder; the text of the others stays as it is.
  QCOMPARE(lines.value(2), shown.arg(QDir::toNativeSeparators(folder_->path())));
  // Only whole file names are replaced: MaBdC.vl ends with a scratch name and BdC.vlx begins with
  // one, and both stay.
  QCOMPARE(lines.value(3), QStringLiteral("MaBdC.vl(6) : BdC.vlx"));
  // The fact base's line and the longer name lead nowhere; the base's lines to their lines.
  for (int line : {2, 3}) doubleClickLine(ui_->outputPlainTextEdit, line);
  // Both cursors are still on their first line, so neither double-click caused a jump. This has to
  // be checked before the two clicks that do move them.
  QCOMPARE(wbtest::cursorLine(window_->kbTextEditor()), 1);
  QCOMPARE(wbtest::cursorLine(window_->xmlEditor()), 1);
  doubleClickLine(ui_->outputPlainTextEdit, 0);
  QCOMPARE(ui_->mdiArea->activeSubWindow()->widget(), window_->kbTextEditor());
  QCOMPARE(wbtest::cursorLine(window_->kbTextEditor()), 3);
  doubleClickLine(ui_->outputPlainTextEdit, 1);
  QCOMPARE(ui_->mdiArea->activeSubWindow()->widget(), window_->xmlEditor());
  QCOMPARE(wbtest::cursorLine(window_->xmlEditor()), 4);
}

void RunsTest::diagnosticsInTheInterfaceLanguage_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("said");
  // Words of the other language, which must not appear.
  QTest::addColumn<QString>("unsaid");
  QTest::newRow("French") << "fr" << "Vanne.vl(6) : Lors de la verification du type Vanne," << "During";
  QTest::newRow("English") << "en" << "Vanne.vl(6) : During the control of the class Vanne," << "Lors de";
}

void RunsTest::diagnosticsInTheInterfaceLanguage() {
  QFETCH(QString, language);
  QFETCH(QString, said);
  QFETCH(QString, unsaid);
  openValve();
  configuration().language = language;
  window_->runs().on_actionVerify_triggered();
  // The configuration is shared by all the tests. The language is put back before the checks,
  // since a check that fails leaves the function at once.
  configuration().language = QStringLiteral("fr");
  const QString output = ui_->outputPlainTextEdit->toPlainText();
  // The diagnostic must come first in the panel: a line from the processor about its choice of
  // language would fail startsWith().
  QVERIFY2(output.startsWith(said) && !output.contains(unsaid), qPrintable(output));
  QCOMPARE(wbtest::user().beeps, 1);
  // A correct base stays correct: the processor's word on its language is no diagnostic.
  wbtest::user().reset();
  ui_->cstPrecTreeWidget->topLevelItem(0)->setText(1, QStringLiteral("2"));
  configuration().language = language;
  QCOMPARE(window_->runs().runVerification(false), 1);
  configuration().language = QStringLiteral("fr");
  QVERIFY(ui_->outputPlainTextEdit->toPlainText().isEmpty());
}

void RunsTest::verificationWithWarnings() {
  // The sample is copied into the test's folder, so that the test never opens the one in the
  // source tree.
  QVERIFY(wbtest::writeFile(folder_->filePath(QStringLiteral("centrale.vl")),
                            wbtest::fileBytes(QStringLiteral(VRL_SOURCE_DIR "/resources/samples/fr/centrale.vl"))));
  QVERIFY(window_->kbCommands().openKB(folder_->filePath(QStringLiteral("centrale.vl"))));
  // Errors only: correct, but it uses GR_NOEUD.
  window_->runs().on_actionVerify_triggered();
  QCOMPARE(wbtest::user().texts(),
           QStringList{"Vérification: La base de connaissances est correcte,\nmais l'emploi de GR_NOEUD et GR_LIEN en Varlan est déconseillé"});
  // With the warnings, the base counts as not correct.
  wbtest::user().reset();
  // This action asks for more than the plain verification: it passes -we2 where the other passes
  // -we3, as the rows of commandLines_data() show.
  ui_->actionVerifyP->trigger();
  QCOMPARE(wbtest::user().texts(), QStringList());
  // As with errors, the user gets a beep and the text in the panel, not a message.
  QCOMPARE(wbtest::user().beeps, 1);
  QVERIFY(ui_->outputPlainTextEdit->toPlainText().contains(QStringLiteral("Warning")));
}

void RunsTest::verificationNamesTheKindKeywords_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("said");  // after "correcte", empty for none
  QTest::newRow("English, both") << QByteArray("CLASS Pump GR_NODE ;\n  ATTRIBUTE\n    flow DOMAIN REAL DEFAULT 0.0 ;\n"
                                               "CLASS Pipe GR_LINK ;\n")
                                 << ",\nmais l'emploi de GR_NODE et GR_LINK en Varlan est déconseillé";
  QTest::newRow("English, nodes only") << QByteArray("CLASS Pump GR_NODE ;\nCLASS Pipe ;\n")
                                       << ",\nmais l'emploi de GR_NODE en Varlan est déconseillé";
  QTest::newRow("French, links only") << QByteArray("TYPE Pompe ;\nTYPE Tuyau GR_LIEN ;\n")
                                      << ",\nmais l'emploi de GR_LIEN en Varlan est déconseillé";
  // With neither keyword the message ends after "correcte", and it is shown as information and not
  // as a warning.
  QTest::newRow("none") << QByteArray("CLASS Pump ;\n  ATTRIBUTE\n    flow DOMAIN REAL DEFAULT 0.0 ;\n") << "";
}

// A correct base is said so; the kind keywords it uses are named as its text writes them.
void RunsTest::verificationNamesTheKindKeywords() {
  QFETCH(QByteArray, text);
  QFETCH(QString, said);
  const QString base = folder_->filePath(QStringLiteral("base.vl"));
  QVERIFY(wbtest::writeFile(base, text));
  QVERIFY(window_->kbCommands().openKB(base));
  window_->runs().on_actionVerify_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList{"Vérification: La base de connaissances est correcte" + said});
  // The kind of the message follows its text: a warning when it names a keyword, otherwise plain
  // information.
  QCOMPARE(wbtest::user().messages[0].kind, said.isEmpty() ? EPromptKind::Information : EPromptKind::Warning);
  // No scratch copy outlives the run.
  QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("VarlanIDE-%1-*").arg(QCoreApplication::applicationPid())},
                                            QDir::Dirs),
           QStringList());
}

void RunsTest::commandLines_data() {
  // A key that commandLines() turns into a menu action; it is not itself passed to the processor.
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("factBase");
  // The value given to the first constant. An empty value must give no -D at all.
  QTest::addColumn<QString>("version");
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("verify") << "verify" << false << "" << QStringList{"-we3", "-oem0", "BdC.vl"};
  QTest::newRow("verify with a constant") << "verify" << false << "2"
                                          << QStringList{"-we3", "-oem0", "BdC.vl", "-D", "VERSION=2"};
  QTest::newRow("verify +") << "verifyP" << false << "" << QStringList{"-we2", "-oem0", "BdC.vl"};
  QTest::newRow("instantiate") << "instantiate" << true << "2"
                               << QStringList{"-we3", "-oem0", "BdC.vl", "-bdf", "BdF.vl", "-WI", "Inst.vl", "-D",
                                              "VERSION=2"};
  // With a fact base active, verifying asks for the instantiated file too, with the same arguments
  // as an instantiation.
  QTest::newRow("verify a fact base") << "verify" << true << ""
                                      << QStringList{"-we3", "-oem0", "BdC.vl", "-bdf", "BdF.vl", "-WI", "Inst.vl"};
  QTest::newRow("inherit") << "inherit" << false << "a b" << QStringList{"-we3", "-oem0", "-wi", "BdC.vl", "-D", "VERSION=a b"};
  // In the English interface the processor is told to speak English.
  QTest::newRow("verify in English") << "verify English" << false << "2"
                                     << QStringList{"-we3", "-oem0", "BdC.vl", "-lang", "english", "-D", "VERSION=2"};
}

void RunsTest::commandLines() {
  QFETCH(QString, command);
  QFETCH(bool, factBase);
  QFETCH(QString, version);
  QFETCH(QStringList, arguments);
  openValve();
  // One mode serves all the rows, because only the logged command line is compared and not what
  // becomes of the output.
  useStandIn("instantiate");
  ui_->cstPrecTreeWidget->topLevelItem(0)->setText(1, version);
  if (factBase) QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  if (command == QLatin1String("verify English")) configuration().language = QStringLiteral("en");
  if (command == QLatin1String("verify") || command == QLatin1String("verify English"))
    window_->runs().on_actionVerify_triggered();
  // French is restored right after the one run that may need English, before any check can leave
  // the function.
  configuration().language = QStringLiteral("fr");
  if (command == QLatin1String("verifyP")) ui_->actionVerifyP->trigger();
  if (command == QLatin1String("instantiate")) window_->runs().on_actionInstanciate_triggered();
  if (command == QLatin1String("inherit")) window_->runs().on_actionInherit_triggered();
  const QStringList log = standInLog();
  QVERIFY(!log.isEmpty());
  // Entry 0 is the folder of the run, which differs each time; the arguments follow it.
  QCOMPARE(log.mid(1), arguments);
}

void RunsTest::eachRunHasItsOwnFolder() {
  openValve();
  useStandIn("instantiate");
  // The user's own file bears the name of the scratch copy. With the current folder set to the
  // same place, a run that wrote by a relative name would overwrite it.
  QVERIFY(wbtest::writeFile(folder_->filePath(QStringLiteral("BdC.vl")), "fichier de l'utilisateur"));
  QDir::setCurrent(folder_->path());
  QStringList folders;
  for (int run = 0; run < 2; ++run) {
    window_->runs().on_actionInherit_triggered();
    folders << standInLog().value(0);
    // The temporary folder may be reached through a symbolic link, so its canonical path is what
    // is compared with the folder the script reports.
    QVERIFY(folders.last().startsWith(QDir(QDir::tempPath()).canonicalPath()));
    QVERIFY2(!QFileInfo::exists(folders.last()), qPrintable(folders.last()));  // removed after the run
  }
  QVERIFY(folders[0] != folders[1]);
  QCOMPARE(wbtest::fileBytes(folder_->filePath(QStringLiteral("BdC.vl"))), QByteArray("fichier de l'utilisateur"));
  // The current folder belongs to the whole process; it is moved off this test's folder before the
  // next test.
  QDir::setCurrent(QDir::tempPath());
}

void RunsTest::instantiation() {
  openValve();
  useStandIn("instantiate");
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  CFactsBaseEditor* factBase = window_->fbCommands().editors().back();
  // Inserted as an edit, not loaded, so the fact base counts as modified and the run can be shown
  // to leave it so.
  factBase->insertPlainText(QStringLiteral("OBJET v EST_UN Vanne ;"));
  window_->runs().on_actionInstanciate_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QWidget* result = ui_->mdiArea->activeSubWindow()->widget();
  // The title is "Instanciation " followed by the fact base's own title, which ends with an empty
  // name while it has no file.
  QCOMPARE(result->objectName(), QStringLiteral("Instanciation BdF : "));
  auto* editor = qobject_cast<CVrlBaseEditor*>(result);
  QVERIFY(editor);
  QVERIFY(editor->isReadOnly());
  QCOMPARE(editor->toPlainText(), QStringLiteral("OBJET v EST_UN Vanne ;\n(* instancie *)\n"));
  // The scratch copy leaves the fact base's window as it was.
  QVERIFY(window_->fbCommands().isFBModified(nullptr));
  QCOMPARE(factBase->objectName(), QStringLiteral("BdF : "));
  // Diagnostics: no window, the errors are in the output panel; the stale file is never shown.
  useStandIn("diagnostics");
  // The run takes its fact base from the active window, which is now that of the first result.
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, factBase));
  const int windows = int(ui_->mdiArea->subWindowList().size());
  window_->runs().on_actionInstanciate_triggered();
  QCOMPARE(wbtest::user().texts(),
           QStringList{"Vérification: Il existe des erreurs dans la base de connaissances ou la base de faits"});
  QCOMPARE(ui_->mdiArea->subWindowList().size(), windows);
  QCOMPARE(ui_->outputPlainTextEdit->toPlainText(), QStringLiteral("Vanne.vl(3) : Erreur : message\n"));
  // The result window closes and goes.
  wbtest::windowOf(ui_, result)->close();
  // The closed window is deleted by a deferred event. No event loop is running here, so the event
  // is delivered by hand before the windows are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(ui_->mdiArea->subWindowList().size(), windows - 1);
}

// Fact bases opened from files are told apart by their names: in the Windows menu and in the
// title of their instantiation.
void RunsTest::openedFactBasesAreNamed() {
  openValve();
  useStandIn("instantiate");
  QVERIFY(QDir().mkpath(folder_->filePath(QStringLiteral("autre"))));
  for (const char* file : {"faits.vl", "autre/essai.vl"})
    QVERIFY(wbtest::writeFile(folder_->filePath(QString::fromLatin1(file)), "OBJET v EST_UN Vanne ;"));
  QVERIFY(window_->fbCommands().openFB(folder_->filePath(QStringLiteral("faits.vl"))));
  // The entry shows the file's name without its folder: "autre/essai.vl" appears as "BdF :
  // essai.vl".
  QVERIFY(window_->fbCommands().openFB(folder_->filePath(QStringLiteral("autre/essai.vl"))));
  QStringList entries;
  for (QAction* action : ui_->menuWindows->actions()) entries << action->text();
  QVERIFY2(entries.contains(QStringLiteral("BdF : faits.vl")) && entries.contains(QStringLiteral("BdF : essai.vl")),
           qPrintable(entries.join(u'|')));
  // Makes the first fact base active again, so the title below proves that the run follows the
  // active window and not the last one opened.
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, window_->fbCommands().editors().front()));
  window_->runs().on_actionInstanciate_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QCOMPARE(ui_->mdiArea->activeSubWindow()->widget()->objectName(), QStringLiteral("Instanciation BdF : faits.vl"));
}

void RunsTest::verificationWithAFactBase() {
  openValve();
  useStandIn("instantiate");
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  const int windows = int(ui_->mdiArea->subWindowList().size());
  window_->runs().on_actionVerify_triggered();
  QCOMPARE(wbtest::user().texts(),
           QStringList{"Vérification: L'ensemble base de connaissances, base de faits est correct"});
  QCOMPARE(ui_->mdiArea->subWindowList().size(), windows);
}

void RunsTest::factBaseRunsByTheProcessor() {
  openValve();
  ui_->cstPrecTreeWidget->topLevelItem(0)->setText(1, QStringLiteral("2"));
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  CFactsBaseEditor* factBase = window_->fbCommands().editors().back();
  factBase->insertPlainText(QStringLiteral("OBJET v EST_UN Vanne ;"));
  window_->runs().on_actionInstanciate_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());
  auto* editor = qobject_cast<CVrlBaseEditor*>(ui_->mdiArea->activeSubWindow()->widget());
  QVERIFY(editor);
  // The object has received the attribute of its type, so this text was written by the processor
  // and is no mere copy of the fact base.
  QVERIFY2(editor->toPlainText().contains(QStringLiteral("OBJET v EST_UN Vanne;\n\tATTRIBUT\n\t  etat\n")),
           qPrintable(editor->toPlainText()));
  // The result window took the focus; the fact base must be active again for the verification to
  // include it.
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, factBase));
  window_->runs().on_actionVerify_triggered();
  QCOMPARE(wbtest::user().texts(),
           QStringList{"Vérification: L'ensemble base de connaissances, base de faits est correct"});
  // A fact base that names an unknown type: its errors in the output panel, no result window.
  wbtest::user().reset();
  factBase->setPlainText(QStringLiteral("OBJET v EST_UN Inconnu ;"));
  window_->runs().on_actionVerify_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QVERIFY2(ui_->outputPlainTextEdit->toPlainText().contains(QStringLiteral("Le type 'Inconnu' est inconnu")),
           qPrintable(ui_->outputPlainTextEdit->toPlainText()));
  const int windows = int(ui_->mdiArea->subWindowList().size());
  window_->runs().on_actionInstanciate_triggered();
  // Both runs put the errors in the panel, but only the instantiation adds a message, since the
  // window the user asked for does not open.
  QCOMPARE(wbtest::user().texts(),
           QStringList{"Vérification: Il existe des erreurs dans la base de connaissances ou la base de faits"});
  QCOMPARE(ui_->mdiArea->subWindowList().size(), windows);
}

void RunsTest::inheritance() {
  openValve();
  // In this mode the script writes the inherited text to its standard output and a warning to its
  // standard error. The first must fill the window and the second the output panel, and both must
  // cite Vanne.vl instead of BdC.vl.
  useStandIn("inherit");
  window_->runs().on_actionInherit_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());
  auto* result = qobject_cast<QPlainTextEdit*>(ui_->mdiArea->activeSubWindow()->widget());
  QVERIFY(result);
  QCOMPARE(result->objectName(), QStringLiteral("BdC héritée"));
  QCOMPARE(result->toPlainText(), QStringLiteral("TYPE Vanne ;\n  (* Vanne.vl(4) *)\n  ATTRIBUT etat ;\n"));
  // A warning with exit code 0 does not stop the result from being shown.
  QCOMPARE(ui_->outputPlainTextEdit->toPlainText(), QStringLiteral("Vanne.vl(3) : Warning : herite\n"));
  // A reference in the inherited text leads to its declaration.
  doubleClickLine(result, 1);
  QCOMPARE(ui_->mdiArea->activeSubWindow()->widget(), window_->kbTextEditor());
  QCOMPARE(wbtest::cursorLine(window_->kbTextEditor()), 4);
}

void RunsTest::inheritanceByTheProcessor() {
  openValve();
  ui_->cstPrecTreeWidget->topLevelItem(0)->setText(1, QStringLiteral("2"));
  window_->runs().on_actionInherit_triggered();
  QCOMPARE(wbtest::user().texts(), QStringList());
  auto* result = qobject_cast<QPlainTextEdit*>(ui_->mdiArea->activeSubWindow()->widget());
  QVERIFY(result);
  QCOMPARE(result->objectName(), QStringLiteral("BdC héritée"));
  QVERIFY2(result->toPlainText().contains(QStringLiteral("TYPE Vanne")), qPrintable(result->toPlainText()));
  // This attribute is in the text read when VERSION has no value; its absence shows that the
  // constant reached the processor.
  QVERIFY(!result->toPlainText().contains(QStringLiteral("debit")));
  QVERIFY(ui_->outputPlainTextEdit->toPlainText().isEmpty());
}

void RunsTest::precompilation() {
  openValve();
  window_->runs().on_actionPrecompile_triggered();
  auto* result = qobject_cast<QPlainTextEdit*>(ui_->mdiArea->activeSubWindow()->widget());
  QVERIFY(result);
  QCOMPARE(result->objectName(), QStringLiteral("BdC précompilée"));
  // Without a value for VERSION the text kept still holds this word; the value 2 given below
  // removes it.
  QVERIFY(result->toPlainText().contains(QStringLiteral("inconnu")));
  // The values come from the panel.
  ui_->cstPrecTreeWidget->topLevelItem(0)->setText(1, QStringLiteral("2"));
  window_->runs().on_actionPrecompile_triggered();
  // The result is taken again from the active window, as the earlier pointer belongs to the first
  // run.
  result = qobject_cast<QPlainTextEdit*>(ui_->mdiArea->activeSubWindow()->widget());
  QVERIFY(!result->toPlainText().contains(QStringLiteral("inconnu")));
  QVERIFY(result->toPlainText().contains(QStringLiteral("TYPE Vanne")));
  QCOMPARE(wbtest::user().texts(), QStringList());
  // A constant whose name is no identifier stops the preprocessor with a message.
  ui_->cstPrecTreeWidget->topLevelItem(1)->setText(0, QStringLiteral("A B"));
  ui_->cstPrecTreeWidget->topLevelItem(1)->setText(1, QStringLiteral("1"));
  const int windows = int(ui_->mdiArea->subWindowList().size());
  window_->runs().on_actionPrecompile_triggered();
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QCOMPARE(wbtest::user().messages[0].title, QStringLiteral("Erreur"));
  // The message must quote the faulty name, so that the user can find it in the panel.
  QVERIFY(wbtest::user().messages[0].text.contains(QStringLiteral("A B")));
  QCOMPARE(ui_->mdiArea->subWindowList().size(), windows);
  // The mistake is the user's and is told by the message alone: nothing may be logged as an error.
  QCOMPARE(CLogManager::instance()->errorCount(), 0);
}

void RunsTest::failures_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QString>("message");
  // A process killed by a signal is reported as a shell does it, as 128 plus the signal's number:
  // SIGSEGV is 11, so 128 + 11 = 139.
  QTest::newRow("crash") << "crash" << "Erreur: Le processeur Varlan a échoué (code de sortie 139).\nConsultez le panneau de sortie.";
  // Exit code 1 is a failure of the processor itself, unlike the 2 of the "diagnostics" mode,
  // which means that errors were found in the text.
  QTest::newRow("usage") << "usage" << "Erreur: Le processeur Varlan a échoué (code de sortie 1).\nConsultez le panneau de sortie.";
  QTest::newRow("missing program") << "missing" << "Erreur: Erreur au lancement du processeur Varlan.";
}

void RunsTest::failures() {
  QFETCH(QString, mode);
  QFETCH(QString, message);
  openValve();
  // The temporary byte array lives until the end of the statement, so the pointer stays valid
  // during the call.
  useStandIn(mode.toLatin1().constData());
  // Must follow useStandIn(), which also sets the program directory. The test's folder holds no
  // processor, so the launch itself fails.
  if (mode == QLatin1String("missing")) setProgramDirectory(folder_->path() + u'/');
  QCOMPARE(window_->runs().runVerification(true), -1);
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  // Only the beginning is compared, which lets the message go on with details.
  QVERIFY2(wbtest::user().texts().first().startsWith(message), qPrintable(wbtest::user().texts().first()));
  // The script prints this word on its standard output: after a failure that stream must reach the
  // panel too, or the user could not see the cause.
  if (mode == QLatin1String("usage")) QVERIFY(ui_->outputPlainTextEdit->toPlainText().contains(QStringLiteral("usage")));
  // Instantiation and inheritance fail the same way, with one message and no window.
  const int windows = int(ui_->mdiArea->subWindowList().size());
  // Opened after the windows were counted, so it is the one extra window allowed at the end; a
  // result window from either run would make it two.
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  wbtest::user().reset();
  window_->runs().on_actionInstanciate_triggered();
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QVERIFY(wbtest::user().texts().first().startsWith(message));
  wbtest::user().reset();
  window_->runs().on_actionInherit_triggered();
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QCOMPARE(ui_->mdiArea->subWindowList().size(), windows + 1);
}

void RunsTest::stoppingARun() {
  openValve();
  useStandIn("sleep");
  bool stopped = false;
  // runVerification() returns only when the run is over, so the click has to come from a timer
  // that fires while it waits. This also proves that events are handled during a run.
  QTimer stopper;
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    // The run shows a dialog with which the user stops it; the window stays live meanwhile.
    if (auto* dialog = window_->findChild<QProgressDialog*>(QLatin1String(CProcessorRun::kDialogName));
        dialog && dialog->isVisible()) {
      // The only button looked for is the dialog's own cancel button, clicked as the user would.
      if (auto* button = dialog->findChild<QPushButton*>()) {
        button->click();
        stopped = true;
      }
    }
  });
  // Fires every 50 ms until the dialog is visible, however long the run takes to show it; it must
  // start before the blocking call.
  stopper.start(50);
  QElapsedTimer clock;
  clock.start();
  QCOMPARE(window_->runs().runVerification(true), -1);
  QVERIFY(stopped);
  QVERIFY(clock.elapsed() < 20000);
  // The user asked for the stop, so no message reports it; the panel alone says that the run was
  // interrupted.
  QCOMPARE(wbtest::user().texts(), QStringList());
  QVERIFY(ui_->outputPlainTextEdit->toPlainText().contains(QStringLiteral("interrompue")));
}

void RunsTest::externalCodes() {
  openValve();
  useStandIn("instantiate");
  CExternalCode code;
  code.name = QStringLiteral("Lire");
  code.executable = standIn_ + QStringLiteral("/lire");
  // %1 stands for the path of the instantiated fact base. It comes second because the script tests
  // whether its second argument is an existing file.
  code.arguments = QStringLiteral("-i %1 --fin");
  configuration().externalCodes = {code};
  QVERIFY(window_->fbCommands().on_actionNewFB_triggered());
  // The menu is filled when it is about to show. Calling the signal by name does this without
  // opening the menu.
  QMetaObject::invokeMethod(ui_->menuExtCodes, "aboutToShow");
  QCOMPARE(ui_->menuExtCodes->actions().size(), 1);
  QCOMPARE(ui_->menuExtCodes->actions().first()->text(), QStringLiteral("Lire"));
  // init() removes only the processor's log, so this one is cleared here, before its existence is
  // used as a sign that the program ran.
  QFile::remove(log_ + QStringLiteral(".ext"));
  ui_->menuExtCodes->actions().first()->trigger();
  QCOMPARE(wbtest::user().texts(), QStringList());
  // The program may still be running when trigger() returns, so the checks are repeated until they
  // hold or time out.
  QTRY_VERIFY(QFile::exists(log_ + QStringLiteral(".ext")));
  // The shell creates the file before it writes to it, so existing is not enough. Four lines, each
  // ended by a newline, split into five parts, the last one empty.
  QTRY_COMPARE(QString::fromUtf8(wbtest::fileBytes(log_ + QStringLiteral(".ext"))).split(u'\n').size(), 5);
  const QStringList arguments = QString::fromUtf8(wbtest::fileBytes(log_ + QStringLiteral(".ext"))).split(u'\n');
  QCOMPARE(arguments[0], QStringLiteral("-i"));
  QVERIFY(arguments[1].endsWith(QStringLiteral("/Inst.vl")));
  // The path must be absolute, as the program need not run in the folder of the file.
  QVERIFY(QDir::isAbsolutePath(arguments[1]));
  QCOMPARE(arguments[2], QStringLiteral("--fin"));
  // The instantiated file was still there when the program looked for it, so its folder had not
  // been removed with the end of the processor's run.
  QCOMPARE(arguments[3], QStringLiteral("present"));
  // The configuration outlives this test, so the entry is taken out again.
  configuration().externalCodes.clear();
}

// Makes a main() with a QApplication, which the widgets need. The .moc file is included because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(RunsTest)
#include "runs_test.moc"
