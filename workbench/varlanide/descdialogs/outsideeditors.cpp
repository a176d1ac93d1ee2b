// outsideeditors.cpp: the outside editors run from argument vectors.
#include "varlanide/descdialogs/outsideeditors.h"

#include "utils/configuration.h"
#include "utils/logmanager.h"
#include "utils/processrunner.h"

namespace {

/// Runs `program` with `arguments` (see CExternalCode::argumentList) over `files`, waiting
/// until it ends. A missing setting and a non-zero exit code are logged, so that the caller
/// can show why. `setting` names the configuration entry.
int runEditor(const char* setting, const QString& program, const QString& arguments, const QStringList& files) {
  CLogManager* log = CLogManager::instance();
  if (program.isEmpty()) {
    log->error(messageText(
        QStringLiteral("Aucun programme n'est configuré : renseignez %1 (EXE, ARGS) dans VarlanIDEConfig.xml").arg(setting),
        QStringLiteral("No program is configured: set %1 (EXE, ARGS) in VarlanIDEConfig.xml").arg(setting)));
    return -1;
  }
  CProcessRunner runner(program);
  const int result = runner.run(QString(), CExternalCode::argumentList(arguments, files), -1);
  if (result > 0)
    log->error(messageText(QStringLiteral("%1 s'est terminé avec le code %2").arg(program).arg(result),
                           QStringLiteral("%1 ended with the code %2").arg(program).arg(result)));
  return result;
}

}  // namespace

int runImageEditor(const QString& picture) {
  const CExternalCode& editor = configuration().imageEditor;
  return runEditor("IMAGE_EDITOR", editor.executable, editor.arguments, {picture});
}

int runSymbolEditor(const QString& symbol) {
  const CExternalCode& editor = configuration().symbolEditor;
  return runEditor("SYMBOL_EDITOR", editor.executable, editor.arguments, {symbol});
}

int exportSymbol(const QString& symbol, const QString& bitmap) {
  return runEditor("SYMBOL_EDITOR", configuration().symbolEditor.executable, configuration().symbolExportArguments,
                   {symbol, bitmap});
}

bool symbolEditorConfigured() { return !configuration().symbolEditor.executable.isEmpty(); }
