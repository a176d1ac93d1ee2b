// processorrun.cpp: a run of the processor that keeps the interface live.
#include "varlanide/processorrun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTimer>
#include <memory>
#include <sstream>
#include <vector>

#include "utils/processrunner.h"
#include "utils/sysutils.h"
#include "varlanide/heldinput.h"

namespace {

/// Poll period of the child's pipes and state, in ms.
constexpr int kPollPeriod = 10;

/// The runners of the runs going on (a run may start another from its events).
std::vector<CProcessRunner*>& activeRunners() {
  static std::vector<CProcessRunner*> runners;
  return runners;
}

void append(QByteArray& to, std::ostringstream& from) {
  const std::string bytes = from.str();
  to.append(bytes.data(), qsizetype(bytes.size()));
  from.str(std::string());
}

}  // namespace

CProcessorRun::CProcessorRun(QWidget* owner)
    : owner_(owner), folder_(scratchFolderPattern()) {}

CProcessorRun::~CProcessorRun() = default;

CProcessorRun::EOutcome CProcessorRun::run(const QString& program, const QStringList& arguments) {
  output_.clear();
  error_.clear();
  exitCode_ = -1;
  stopRequested_ = false;
  CProcessRunner runner(program);
  runner.setWorkingDirectory(folder());
  if (!runner.attachStream(QString(), 1) || !runner.attachStream(QString(), 2)) return NotStarted;
  if (runner.run(QString(), arguments, 0) != 0) return NotStarted;
  activeRunners().push_back(&runner);
  const auto unlist = qScopeGuard([&runner] { std::erase(activeRunners(), &runner); });

  std::unique_ptr<QProgressDialog> dialog;
  QElapsedTimer clock;
  clock.start();
  std::ostringstream out, err;
  QEventLoop loop;
  QTimer poll;
  bool ended = false;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    const bool running = runner.isRunning();
    runner.readOutput(out, false);
    runner.readOutput(err, true);
    if (!running) {
      // What the child left in its pipes, to the end.
      const auto collected = [&] { return std::streamoff(out.tellp()) + std::streamoff(err.tellp()); };
      for (std::streamoff before = collected();; before = collected()) {
        runner.readOutput(out, false);
        runner.readOutput(err, true);
        if (collected() == before) break;
      }
      ended = true;
      loop.quit();
    } else if (stopRequested_) {
      runner.terminate();
      loop.quit();
    } else if (!dialog && clock.elapsed() >= kDialogDelay) {
      dialog = std::make_unique<QProgressDialog>(
          tr("Exécution de %1...").arg(QFileInfo(program).fileName()), tr("Arrêter"), 0, 0, owner_);
      dialog->setObjectName(QLatin1String(kDialogName));
      // The keyboard stays where the user types; what is typed or clicked outside the dialog
      // waits for the run's end (`heldinput`), the dialog's Stop button acts at once.
      dialog->setAttribute(Qt::WA_ShowWithoutActivating);
      dialog->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
      dialog->setWindowFlag(Qt::BypassWindowManagerHint);
      dialog->setMinimumDuration(0);
      QObject::connect(dialog.get(), &QProgressDialog::canceled, this, &CProcessorRun::stop);
      dialog->show();
    }
  });
  poll.start(kPollPeriod);
  {
    heldinput::CStep step(owner_);
    loop.exec();
    // (Before the held input comes out, which lets the timers run.)
    poll.stop();
  }
  if (dialog) {
    dialog->disconnect(this);
    dialog->hide();
  }
  append(output_, out);
  append(error_, err);
  if (!ended) return Stopped;
  exitCode_ = runner.exitCode();
  return Ended;
}

void CProcessorRun::terminateAll() {
  for (CProcessRunner* runner : activeRunners()) runner->terminate();
}

void CProcessorRun::dropErrorNotice(const QByteArray& notice) {
  const qsizetype end = error_.indexOf('\n');
  if (error_.left(end < 0 ? error_.size() : end).trimmed().endsWith(notice)) error_.remove(0, end < 0 ? error_.size() : end + 1);
}
