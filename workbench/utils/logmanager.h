// logmanager.h: the workbench's one message log, with context lines, error counting and timing.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <stdexcept>

/// The message log as its users see it. The one log is never destroyed.
class ILogManager {
 public:
  /// System message text for an error code (0: the calling thread's last error).
  virtual QString lastErrorText(int code) = 0;
  /// Writes `text` to standard output when `level` is at most the verbosity.
  virtual void trace(int level, const QString& text) = 0;
  /// Sets the threshold of `trace`.
  virtual void setVerbosity(int level) = 0;
  /// Writes a line under the pending contexts and counts one error; returns 100.
  virtual int error(const QString& text) = 0;
  /// Logs a non-null `text` as an error, then throws CLogManager::CLMException when errors
  /// were counted: with `text`, or for a null text with the whole log text.
  virtual void raise(const QString& text = QString()) = 0;
  /// Writes a line like `error` without counting; the level has no effect; returns 1.
  virtual int warning(const QString& text, int level = 0) = 0;
  /// Writes a line like `warning`; returns 0.
  virtual int info(const QString& text) = 0;
  /// Empties the text and the context stack and resets the counters.
  virtual void clear() = 0;
  /// Pushes a context line, written only once a message is written under it; returns the depth.
  virtual int pushContext(const QString& text) = 0;
  /// Sets the stack to `depth` entries (padding with empty lines), or for a negative depth
  /// removes the last entry; returns the new depth.
  virtual int popContext(int depth = -1) = 0;
  /// Number of errors since the last `clear`.
  virtual int errorCount() const = 0;
  /// The accumulated text; `oem` asks for the console code page, which is the identity here.
  virtual QString text(bool oem = false) = 0;
  /// Writes the text and a line feed to standard output.
  virtual void printText() = 0;
  /// User CPU time of the process in ms; modes other than 0 also report the time since
  /// `start` (mode 2 to the log, others to standard output).
  virtual quint64 cpuTime(quint64 start, int mode) = 0;
  /// Wall-clock time in ms since 1601; modes as `cpuTime`.
  virtual quint64 waitTime(quint64 start, int mode) = 0;
  /// True when `e` is a CLogManager::CLMException.
  virtual bool isLogException(const std::exception* e) = 0;
  /// The program's version text, null when unknown.
  virtual QString fileVersion() = 0;
  /// The program's copyright text, null when unknown.
  virtual QString copyright() = 0;

 protected:
  ~ILogManager() = default;
};

/// The log of the process, created on first use by `instance`.
class CLogManager : public ILogManager {
 public:
  /// Thrown by `raise`; `what` is the message in UTF-8.
  class CLMException : public std::runtime_error {
   public:
    explicit CLMException(const QString& message);
    QString message() const { return message_; }
   private:
    QString message_;  ///< The message as given.
  };

  /// The one log, created empty on first use.
  static CLogManager* instance();

  QString lastErrorText(int code) override;
  void trace(int level, const QString& text) override;
  void setVerbosity(int level) override;
  int error(const QString& text) override;
  void raise(const QString& text = QString()) override;
  int warning(const QString& text, int level = 0) override;
  int info(const QString& text) override;
  void clear() override;
  int pushContext(const QString& text) override;
  int popContext(int depth = -1) override;
  int errorCount() const override;
  QString text(bool oem = false) override;
  void printText() override;
  quint64 cpuTime(quint64 start, int mode) override;
  quint64 waitTime(quint64 start, int mode) override;
  bool isLogException(const std::exception* e) override;
  QString fileVersion() override;
  QString copyright() override;

 private:
  CLogManager() = default;
  /// Appends the unwritten context lines, then `text` at the current depth.
  void writeLine(const QString& text);
  /// Reports the time elapsed since `start` as `pattern` (mode 2: to the log).
  void reportDuration(const char* pattern, qint64 elapsed, int mode);

  QString text_;              ///< Every line written, each ended by a line feed.
  QStringList contexts_;      ///< Context lines, outermost first.
  int writtenContexts_ = 0;   ///< Leading contexts already in the text.
  int errorCount_ = 0;        ///< Errors since the last clear.
  int verbosity_ = 0;         ///< Threshold of trace.
};

/// printf-style formatting into `out` (a `%s` argument is UTF-8 text); returns `out`.
QString* formatString(QString* out, const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);

/// Removes the last context line of the log.
void popLogContext();
