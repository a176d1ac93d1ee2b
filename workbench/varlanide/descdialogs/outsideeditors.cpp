// outsideeditors.cpp: the outside editors run from argument vectors.
#include "varlanide/descdialogs/outsideeditors.h"

#include "utils/configuration.h"
#include "utils/logmanager.h"
#include "utils/processrunner.h"

namespace {

/// Runs `program` with `arguments` (see CExternalCode::argumentList) over `files`, waiting
/// until it ends. A non-zero exit code is logged, so that the caller can show why.
int runEditor(const QString& program, const QString& arguments, const QStringList& files) {
  CProcessRunner runner(program);
  const int result = runner.run(QString(), CExternalCode::argumentList(arguments, files), -1);
  if (result > 0)
    CLogManager::instance()->error(messageText(QStringLiteral("%1 s'est terminé avec le code %2").arg(program).arg(result),
                                               QStringLiteral("%1 ended with the code %2").arg(program).arg(result)));
  return result;
}

}  // namespace

int runImageEditor(const QString& picture) {
  const CExternalCode& editor = configuration().imageEditor;
  return runEditor(editor.executable, editor.arguments, {picture});
}

int runSymbolEditor(const QString& symbol) {
  return runEditor(symbolEditorProgram(), configuration().symbolEditor.arguments, {symbol});
}

int exportSymbol(const QString& symbol, const QString& bitmap) {
  return runEditor(symbolEditorProgram(), configuration().symbolExportArguments, {symbol, bitmap});
}
