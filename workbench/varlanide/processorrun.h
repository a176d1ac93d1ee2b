// processorrun.h: one run of an outside program (the processor) from an argument vector,
// in a scratch folder of its own, while the interface stays live and the user may stop it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QWidget;

/// A run and its private scratch folder (`scratchFolderPattern`), which goes with the object
/// unless kept.
class CProcessorRun : public QObject {
  Q_OBJECT

 public:
  /// How a run ended.
  enum EOutcome {
    Ended,       ///< The program ended by itself; see `exitCode`.
    NotStarted,  ///< It could not be started (the reason is in the log).
    Stopped      ///< The user stopped it.
  };

  /// `owner` is the parent of the dialog that lets the user stop a long run.
  explicit CProcessorRun(QWidget* owner);
  ~CProcessorRun() override;

  /// True when the scratch folder exists.
  bool isValid() const { return folder_.isValid(); }
  /// The scratch folder, where the program runs.
  QString folder() const { return folder_.path(); }
  /// A file of the scratch folder.
  QString filePath(const QString& name) const { return folder_.filePath(name); }
  /// Leaves the scratch folder in place when the run goes.
  void keepFolder() { folder_.setAutoRemove(false); }

  /// Runs `program` with `arguments` in the scratch folder until it ends or is stopped,
  /// collecting its standard output and error; events are processed meanwhile.
  EOutcome run(const QString& program, const QStringList& arguments);
  /// Stops the running program.
  void stop() { stopRequested_ = true; }
  /// Ends at once the programs of every run going on (the workbench is being ended).
  static void terminateAll();

  int exitCode() const { return exitCode_; }
  const QByteArray& standardOutput() const { return output_; }
  const QByteArray& standardError() const { return error_; }
  /// Drops the first line of the standard error when, blanks aside, it ends with `notice`.
  void dropErrorNotice(const QByteArray& notice);

  /// Object name of the dialog shown during a long run.
  static constexpr const char* kDialogName = "processorRunDialog";
  /// A run longer than this (ms) shows the dialog with its Stop button.
  static constexpr int kDialogDelay = 300;

 private:
  QWidget* owner_;               ///< Parent of the dialog, not owned.
  QTemporaryDir folder_;         ///< The run's own scratch folder.
  QByteArray output_, error_;    ///< What the program wrote.
  int exitCode_ = -1;            ///< As the process runner answers it.
  bool stopRequested_ = false;   ///< The user asked to stop.
};
