// startup.cpp: the start of the workbench program.
#include "varlanide/startup.h"

#include <QApplication>

#include <csignal>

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

std::unique_ptr<CMainWindow> startWorkbench(const QStringList& arguments) {
  // A write past the file-size limit (ulimit -f) fails as "File too large", which the save
  // says, rather than ending the program with every unsaved document.
  std::signal(SIGXFSZ, SIG_IGN);
  setProgramDirectory(moduleDirectory());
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
  std::unique_ptr<CMainWindow> window = startWorkbench(application.arguments());
  application.exec();
  window.reset();
  return 0;
}
