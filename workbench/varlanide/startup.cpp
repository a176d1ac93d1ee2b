// startup.cpp: the start of the workbench program.
#include "varlanide/startup.h"

#include <QApplication>
#include <QFileInfo>

#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/sysutils.h"
#include "varlanide/kbcontroller.h"
#include "varlanide/mainwindow.h"

namespace {

QString& programDirectoryText() {
  static QString directory;
  return directory;
}

}  // namespace

QString programDirectory() { return programDirectoryText(); }
void setProgramDirectory(const QString& directory) { programDirectoryText() = directory; }

QString kbFileArgument(const QStringList& arguments) {
  static const QStringList kValued = {QStringLiteral("-lang"), QStringLiteral("-tr"), QStringLiteral("-ce"),
                                      QStringLiteral("-wd")};
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (kValued.contains(argument))
      ++i;
    else if (!argument.startsWith(u'-'))
      return argument;
  }
  return QString();
}

QString programFolderOf(const QString& program) {
  if (!program.contains(u'/')) return moduleDirectory();
  const QString folder = QFileInfo(program).absolutePath();
  return folder.endsWith(u'/') ? folder : folder + u'/';
}

std::unique_ptr<CMainWindow> startWorkbench(const QStringList& arguments) {
  setProgramDirectory(programFolderOf(arguments.value(0)));
  loadConfiguration();
  // Without the dictionary the workbench runs with empty keyword tables.
  (void)loadKeywordTables(programDirectory() + QStringLiteral("MotsClesBdCTravikV3.xml"));
  auto window = std::make_unique<CMainWindow>();
  const QString file = kbFileArgument(arguments);
  window->show();
  if (!file.isEmpty()) window->kbCommands().openKB(file);
  return window;
}

int runWorkbench(int argc, char** argv) {
  QApplication application(argc, argv);
  QStringList arguments = application.arguments();
  if (argc > 0 && !arguments.isEmpty()) arguments[0] = QString::fromLocal8Bit(argv[0]);
  std::unique_ptr<CMainWindow> window = startWorkbench(arguments);
  application.exec();
  window.reset();
  return 0;
}
