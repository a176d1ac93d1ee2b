// processorruns.cpp: verification, instantiation and inheritance by the processor, the
// precompilation, the outside programs, and the way from a diagnostic to its line.
#include "varlanide/processorruns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTreeWidget>
#include <sstream>

#include "kb/precompiler.h"
#include "kb/vrlkb.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/processrunner.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/fbcontroller.h"
#include "varlanide/kbcontroller.h"
#include "varlanide/heldinput.h"
#include "varlanide/kbdocument.h"
#include "varlanide/windowservices.h"
#include "varlanide/mdisubwindow.h"
#include "varlanide/processorrun.h"
#include "utils/prompts.h"

namespace {

/// Exit code of a processor run that found errors in the knowledge base.
constexpr int kKBErrors = 2;

// The name is joined without a separator, so the directory set at start must already end with one.
QString processorProgram() { return programDirectory() + QStringLiteral("vrlp"); }

// Latin-1 gives one character for each byte, so no output of the processor can fail to decode.
QString latin1Text(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

/// What the processor writes first when "-lang english" sets its language.
const QByteArray kLanguageNotice("Current language successfully set");

/// The scratch copies: the knowledge base's files without extension, the fact base's file.
const QString kKBCopy = QStringLiteral("BdC");
// Unlike `kKBCopy`, this name carries its extension. The processor arguments and the pattern in
// `shownText` spell both names out again, so they must change together.
const QString kFBCopy = QStringLiteral("BdF.vl");

/// Before a file name the processor cites: it is not the end of a longer name or of a path.
const QString kNameStart = QStringLiteral("(?<![\\w./\\\\])");

/// The kind keywords of `kinds` (bits of `CVrlKB::kindsFromText`) as the text of the base
/// writes them, in its language.
QString kindKeywords(int kinds) {
  // With both bits set the two keywords are joined by " et "; with neither the text is empty,
  // which is why `runVerification` asks only for a nonzero value.
  QStringList words;
  if (kinds & CVrlKB::kNodeKeyword) words << fromLatin1(vrlKeywordTable().translate("GR_NOEUD"));
  if (kinds & CVrlKB::kLinkKeyword) words << fromLatin1(vrlKeywordTable().translate("GR_LIEN"));
  return words.join(CProcessorRuns::tr(" et "));
}

}  // namespace

// Both shown names start as those of the scratch copies, so `shownText` and the double-click have
// valid names before the first run.
CProcessorRuns::CProcessorRuns(CWindowServices& window, CKBDocument& document, CKBController& kbCommands,
                               CFBController& factBases)
    : QObject(window.windowWidget()),
      window(window),
      document(document),
      kbCommands(kbCommands),
      factBases(factBases),
      baseName(kKBCopy),
      factBaseName(kFBCopy) {
  // Mouse events of a scrolling text widget arrive at its viewport, so a filter on the panel
  // itself would not see the double-click.
  window.outputPanel()->viewport()->installEventFilter(this);
}

CProcessorRuns::~CProcessorRuns() {
  // A folder released by `keepFolder` is no longer removed by its run, so the last one is removed
  // here.
  if (!externalRunFolder.isEmpty()) QDir(externalRunFolder).removeRecursively();
}

// A constant A worth 3 gives the two arguments "-D" and "A=3". They go to the program as a vector,
// so a value with blanks needs no quoting.
QStringList CProcessorRuns::definitionArguments() const {
  QStringList arguments;
  for (const auto& constant : document.knowledgeBase()->precompConstants)
    if (!constant->value.empty())
      arguments << QStringLiteral("-D") << fromLatin1(constant->name) + u'=' + fromLatin1(constant->value);
  return arguments;
}

// Saves the copies, runs the processor on them and sorts the outcome. True means only that it ran
// to a usable end, exit code 0 or `kKBErrors`: callers must still look at the exit code and the
// standard error to know whether the base is correct.
bool CProcessorRuns::runProcessor(CProcessorRun& run, QStringList arguments, bool withFactBase) {
  // Set first, so that every early return leaves it true; only the last lines clear it.
  lastRunFailed = true;
  if (!run.isValid()) {
    showMessage(window.windowWidget(), EPromptKind::Critical, tr("Erreur"),
                tr("Le dossier de travail du processeur Varlan ne peut pas être créé."));
    return false;
  }
  // The scratch copies leave the documents' own names, files and marks as they were.
  if (!kbCommands.saveKB(run.filePath(kKBCopy), !withFactBase, false)) return false;
  if (withFactBase && !factBases.saveFB(run.filePath(kFBCopy), false)) return false;
  // The names are fixed before the run, because events are processed during it and the user may
  // meanwhile switch, rename or close a window.
  nameScratchCopies(withFactBase);
  // The processor speaks French unless told otherwise; it says so first when told.
  const bool english = isEnglishInterface();
  if (english) arguments << QStringLiteral("-lang") << QStringLiteral("english");
  arguments << definitionArguments();
  CLogManager* log = CLogManager::instance();
  const CProcessorRun::EOutcome outcome = run.run(processorProgram(), arguments);
  // The copies are of no use once the processor has ended; its result stays.
  for (const QString& copy : {kKBCopy + QStringLiteral(".vl"), kKBCopy + QStringLiteral(".bdc"), kFBCopy})
    QFile::remove(run.filePath(copy));
  // This must come before the standard error is used: `runVerification` and `runInstantiation`
  // take an empty one as a sign of correctness, so a notice left there would make every English
  // run look faulty.
  if (english) run.dropErrorNotice(kLanguageNotice);
  // The panel is filled before the outcome is examined, so what the processor wrote before being
  // stopped or failing stays visible, and the messages below are appended to it.
  window.outputPanel()->setPlainText(shownText(run.standardError()));
  switch (outcome) {
    case CProcessorRun::NotStarted:
      showMessage(window.windowWidget(), EPromptKind::Critical, tr("Erreur"),
                  tr("Erreur au lancement du processeur Varlan.") + u'\n' + log->text());
      // The reason has just been shown; clearing it keeps it out of the next message built from
      // the log.
      log->clear();
      return false;
    case CProcessorRun::Stopped:
      window.outputPanel()->appendPlainText(tr("Exécution du processeur Varlan interrompue."));
      return false;
    case CProcessorRun::Ended:
      break;
  }
  // Exit code 2 goes on as a normal run whose diagnostics are in the panel; 1, for example, is a
  // failure. Only then is the standard output added to the panel, as otherwise it is left to the
  // caller, which may want it as a result.
  if (run.exitCode() != 0 && run.exitCode() != kKBErrors) {
    window.outputPanel()->appendPlainText(shownText(run.standardOutput()));
    showMessage(window.windowWidget(), EPromptKind::Critical, tr("Erreur"),
                tr("Le processeur Varlan a échoué (code de sortie %1).\nConsultez le panneau de sortie.")
                    .arg(run.exitCode()));
    return false;
  }
  lastRunFailed = false;
  return true;
}

// Sets both names anew for each run. Only the last extension is dropped from the knowledge base's
// file, so "Cars.v2.vl" gives "Cars.v2"; without a fact base, `factBaseName` returns to the copy's
// own name.
void CProcessorRuns::nameScratchCopies(bool withFactBase) {
  // As the windows show them: a new base is "Nouveau.vl", a new fact base has no file.
  const QMdiSubWindow* text = window.subWindowOf(window.kbTextEditor());
  const QString textFile = text ? text->windowFilePath() : QString();
  baseName = textFile.isEmpty() ? kKBCopy : QFileInfo(textFile).completeBaseName();
  const QMdiSubWindow* facts = withFactBase ? window.subWindowOf(factBases.current()) : nullptr;
  const QString factsFile = facts ? facts->windowFilePath() : QString();
  factBaseName = factsFile.isEmpty() ? kFBCopy : QFileInfo(factsFile).fileName();
  // A fact base named as the knowledge base (in another folder) is cited by its path.
  if (factBaseName.compare(baseName + QStringLiteral(".vl"), Qt::CaseInsensitive) == 0)
    factBaseName = QDir::toNativeSeparators(factsFile);
}

// Copies the text in one pass, replacing names as they are met, so an inserted name is never
// searched again. With `baseName` "Cars", "BdC.vl(12)" becomes "Cars.vl(12)": the match covers
// "BdC.vl" and `mid(3)` keeps ".vl". "MyBdC.vl" and "BdC.vlx" are left alone by the checks on
// either side.
QString CProcessorRuns::shownText(const QByteArray& bytes) const {
  const QString text = latin1Text(bytes);
  static const QRegularExpression copy(kNameStart + QStringLiteral("(BdC\\.vl|BdC\\.bdc|BdF\\.vl)(?!\\w)"));
  QString shown;
  qsizetype done = 0;
  for (QRegularExpressionMatchIterator it = copy.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    shown += QStringView(text).sliced(done, match.capturedStart() - done);
    const QString name = match.captured(1);
    shown += name == kFBCopy ? factBaseName : baseName + name.mid(kKBCopy.size());
    done = match.capturedEnd();
  }
  // A match ends past offset 0, so 0 here means that nothing was replaced.
  if (done == 0) return text;
  shown += QStringView(text).sliced(done);
  return shown;
}

int CProcessorRuns::runVerification(bool show, bool withWarnings) {
  // Leaves only this run's messages in the log, whose text is shown if the processor cannot be
  // started.
  CLogManager::instance()->clear();
  bool correct = false;
  {
    // The scratch copies go before the result is shown: a box may stay open for long.
    CProcessorRun run(window.windowWidget());
    if (!runProcessor(run, {withWarnings ? QStringLiteral("-we2") : QStringLiteral("-we3"), QStringLiteral("-oem0"),
                            QStringLiteral("BdC.vl")},
                      false))
      return -1;
    // Anything left on the standard error makes the base not correct, even with exit code 0. It is
    // read here because `run` is gone after the block.
    correct = run.exitCode() == 0 && run.standardError().isEmpty();
  }
  // `show` governs only the beep and the boxes: the output panel has been filled in either case.
  // An incorrect base gets the beep alone, its diagnostics being in the panel.
  if (show) {
    if (!correct)
      prompter().beep();
    else if (const int kinds = document.knowledgeBase()->kindsFromText)
      showMessage(window.windowWidget(), EPromptKind::Warning, tr("Vérification"),
                  tr("La base de connaissances est correcte,\nmais l'emploi de %1 en Varlan est déconseillé")
                      .arg(kindKeywords(kinds)));
    else
      showMessage(window.windowWidget(), EPromptKind::Information, tr("Vérification"),
                  tr("La base de connaissances est correcte"));
  }
  return correct ? 1 : 0;
}

// Callers test only whether the answer is empty. They then read `lastRunFailed` to tell errors in
// the bases from a run that failed, was stopped or could not start.
QByteArray CProcessorRuns::runInstantiation(bool keepResult) {
  CProcessorRun run(window.windowWidget());
  if (!runProcessor(run,
                    {QStringLiteral("-we3"), QStringLiteral("-oem0"), QStringLiteral("BdC.vl"), QStringLiteral("-bdf"),
                     QStringLiteral("BdF.vl"), QStringLiteral("-WI"), QStringLiteral("Inst.vl")},
                    true))
    return QByteArray();
  // A run with exit code 2 reaches this point, since `runProcessor` accepts it; it gives an empty
  // answer with `lastRunFailed` false.
  if (run.exitCode() != 0 || !run.standardError().isEmpty()) return QByteArray();
  QFile result(run.filePath(QStringLiteral("Inst.vl")));
  if (!result.open(QIODevice::ReadOnly)) return QByteArray();
  if (!keepResult) return result.readAll();
  // The file stays for the outside program, in a folder kept until the next one.
  result.close();
  // The former folder goes only once a new result exists, so a failed instantiation leaves it in
  // place. `keepFolder` must be called before `run` is destroyed, or the folder would go with it.
  if (!externalRunFolder.isEmpty()) QDir(externalRunFolder).removeRecursively();
  run.keepFolder();
  externalRunFolder = run.folder();
  return QByteArrayLiteral("OK");
}

void CProcessorRuns::on_actionVerify_triggered(bool withWarnings) {
  if (window.documentArea()->subWindowList().isEmpty()) return;
  if (!factBases.current()) {
    runVerification(true, withWarnings);
    return;
  }
  if (!runInstantiation(false).isEmpty())
    showMessage(window.windowWidget(), EPromptKind::Information, tr("Vérification"),
                tr("L'ensemble base de connaissances, base de faits est correct"));
}

void CProcessorRuns::on_actionInstanciate_triggered() {
  CFactsBaseEditor* factBase = factBases.current();
  // The name is taken before the run, as the current fact base may change while events are
  // processed.
  const QString name = tr("Instanciation ") + (factBase ? factBase->objectName() : QString());
  const QByteArray result = runInstantiation(false);
  if (!result.isEmpty())
    addResultWindow(name, latin1Text(result), kbKeywordLanguage());
  else if (!lastRunFailed)
    showMessage(window.windowWidget(), EPromptKind::Critical, tr("Vérification"),
                tr("Il existe des erreurs dans la base de connaissances ou la base de faits"));
}

// The result is taken from the standard output, not from a file. It is shown for exit code 2 as
// well, beside the diagnostics in the output panel.
void CProcessorRuns::on_actionInherit_triggered() {
  CProcessorRun run(window.windowWidget());
  if (!runProcessor(run, {QStringLiteral("-we3"), QStringLiteral("-oem0"), QStringLiteral("-wi"), QStringLiteral("BdC.vl")},
                    false))
    return;
  CPlainTextEdit* result = addResultWindow(tr("BdC héritée"), shownText(run.standardOutput()), kbKeywordLanguage());
  // Lets `eventFilter` see double-clicks in this window, so the file references in its text lead
  // to their lines.
  result->viewport()->installEventFilter(this);
}

// Works inside the workbench on the editor's present text, without scratch copies or the
// processor. The constants are read from the panel's tree, name in column 0 and value in column 1;
// those without a value are left out.
void CProcessorRuns::on_actionPrecompile_triggered() {
  CPrecompDefinitions definitions;
  for (int i = 0; i < window.descriptionPanels().cstPrecTreeWidget->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = window.descriptionPanels().cstPrecTreeWidget->topLevelItem(i);
    if (!item->text(1).isEmpty()) definitions.emplace_back(toLatin1(item->text(0)), toLatin1(item->text(1)));
  }
  const std::string text = toLatin1(window.kbTextEditor()->toPlainText());
  std::ostringstream out;
  CLogManager* log = CLogManager::instance();
  bool precompiled = false;
  {
    heldinput::CStep step(window.windowWidget());
    precompiled = runPrecompiler(text, false, definitions, out);
  }
  if (!precompiled) {
    showMessage(window.windowWidget(), EPromptKind::Critical, tr("Erreur"), log->text());
    log->clear();
    return;
  }
  // The size is passed explicitly, so a zero byte in the result does not cut the text short.
  const std::string result = out.str();
  addResultWindow(tr("BdC précompilée"), QString::fromLatin1(result.data(), qsizetype(result.size())),
                  kbKeywordLanguage());
}

void CProcessorRuns::on_menuExtCodes_aboutToShow() {
  // The menu is rebuilt each time it opens, so it follows the current list of outside programs.
  window.externalCodesMenu()->clear();
  for (const CExternalCode& code : externalCodeList()) {
    QAction* action = window.externalCodesMenu()->addAction(code.name);
    // The executable and the arguments, in this order, are what `on_menuExtCodes_triggered` reads
    // back; it ignores an action without exactly two strings.
    action->setProperty("Code", QStringList{code.executable, code.arguments});
  }
}

void CProcessorRuns::on_menuExtCodes_triggered(QAction* action) {
  const QStringList code = action ? action->property("Code").toStringList() : QStringList();
  if (code.size() != 2) return;
  if (runInstantiation(true).isEmpty()) {
    if (!lastRunFailed)
      showMessage(window.windowWidget(), EPromptKind::Critical, tr("Vérification"),
                  tr("Il existe des erreurs dans la base de connaissances ou la base de faits"));
    return;
  }
  CExternalCode external;
  external.executable = code[0];
  external.arguments = code[1];
  CProcessRunner runner(external.executable);
  CLogManager* log = CLogManager::instance();
  // The path is absolute so that it does not depend on the folder in which the outside program
  // runs.
  if (runner.run(QString(), external.argumentList(QDir(externalRunFolder).absoluteFilePath(QStringLiteral("Inst.vl"))),
                 0) != 0) {
    showMessage(window.windowWidget(), EPromptKind::Critical, tr("Erreur"), log->text());
    log->clear();
  }
}

CPlainTextEdit* CProcessorRuns::addResultWindow(const QString& name, const QString& text, bool english) {
  auto* editor = new CVrlBaseEditor;
  editor->setObjectName(name);
  editor->setReadOnly(true);
  applyEditorSettings(editor, {}, english ? 1 : 0);
  editor->setPlainText(text);
  QMdiSubWindow* subWindow = window.addSubWindow(editor, true);
  subWindow->show();
  editor->show();
  // `eventFilter` accepts a double-click in a result only when its window is the current one.
  window.documentArea()->setActiveSubWindow(subWindow);
  return editor;
}

// Turns a double-click on a reference into a jump. The event is passed on in every case, so the
// usual selection of a word still takes place.
bool CProcessorRuns::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonDblClick) return QObject::eventFilter(watched, event);
  QPlainTextEdit* source = nullptr;
  if (watched == window.outputPanel()->viewport()) {
    source = window.outputPanel();
  } else if (QMdiSubWindow* current = window.documentArea()->currentSubWindow()) {
    auto* editor = qobject_cast<QPlainTextEdit*>(current->widget());
    if (editor && watched == editor->viewport()) source = editor;
  }
  if (source) {
    // The event comes from the viewport, so its position is already in the coordinates
    // `cursorForPosition` expects.
    const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
    // The base's own name as the last run showed it, or the scratch copy's.
    QString names = kKBCopy;
    // The name is escaped because it may hold characters special in a pattern, such as the dot of
    // "Cars.v2".
    if (baseName.compare(kKBCopy, Qt::CaseInsensitive) != 0) names += u'|' + QRegularExpression::escape(baseName);
    const QRegularExpression reference(kNameStart + QStringLiteral("(?:%1)\\.(vl|bdc)\\(([0-9]+)\\)").arg(names),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = reference.match(source->cursorForPosition(position).block().text());
    if (match.hasMatch() && match.lastCapturedIndex() == 2) {
      bool valid = false;
      // A number too large for an int leaves `valid` false, and no jump is made.
      const int line = match.captured(2).toInt(&valid);
      CPlainTextEdit* target = match.captured(1) == QLatin1String("vl") ? static_cast<CPlainTextEdit*>(window.kbTextEditor())
                                                                         : window.xmlEditor();
      if (valid) window.goToLine(target, line);
    }
  }
  return QObject::eventFilter(watched, event);
}
