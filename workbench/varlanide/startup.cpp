// startup.cpp: the start of the workbench program.
#include "varlanide/startup.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/sysutils.h"
#include "varlanide/kbcontroller.h"
#include "varlanide/mainwindow.h"
#include "varlanide/processorrun.h"

namespace {

QString& programDirectoryText() {
  static QString directory;
  return directory;
}

/// The pipe through which a termination signal reaches the event loop: [0] read, [1] written.
int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  (void)!::write(terminationPipe[1], &number, 1);
  errno = saved;
}

}  // namespace

void endOnTerminationSignals(CMainWindow* window) {
  if (terminationPipe[0] < 0 && ::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, window);
  QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
    unsigned char number = 0;
    if (::read(terminationPipe[0], &number, 1) != 1) return;
    // As at a normal end, less the questions: no program of a run, no scratch folder
    // stays, the settings are written; then the signal ends the program as it would have.
    CProcessorRun::terminateAll();
    removeOwnScratchFolders();
    window->saveSettings();
    std::signal(number, SIG_DFL);
    std::raise(number);
  });
  struct sigaction action = {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  // A second signal, before the event loop took the first, ends the program at once.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // A signal ignored from the start (nohup, a background job) stays ignored.
    struct sigaction current = {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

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
  // Scratch folders of workbenches that ended without removing them (a crash, a kill).
  removeStaleScratchFolders();
  loadConfiguration();
  // Without the dictionary the workbench runs with empty keyword tables.
  (void)loadKeywordTables(programDirectory() + QStringLiteral("MotsClesBdCTravikV3.xml"));
  auto window = std::make_unique<CMainWindow>();
  endOnTerminationSignals(window.get());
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
