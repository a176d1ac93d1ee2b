// logmanager.cpp: the workbench's message log.
#include "utils/logmanager.h"

#include "utils/sysutils.h"

#include <cstdarg>
#include <cstdio>

// Keeps one growing text of messages for the process, indented under a stack of context lines.
// Errors, warnings and infos all pass through writeLine, which first writes the contexts not yet
// in the text; only errors are counted, and raise turns that count into an exception. Timing
// reports go to the same text or to standard output, while trace bypasses the log.
CLogManager::CLMException::CLMException(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

CLogManager* CLogManager::instance() {
  static CLogManager* log = new CLogManager;  // lives until the process ends
  return log;
}

QString CLogManager::lastErrorText(int code) { return systemErrorText(code); }

void CLogManager::trace(int level, const QString& text) {
  if (level > verbosity_) return;
  std::fputs(text.toLocal8Bit().constData(), stdout);
}

void CLogManager::setVerbosity(int level) { verbosity_ = level; }

void CLogManager::writeLine(const QString& text) {
  QString indent(writtenContexts_, u'\t');
  // Contexts are written once, when a message first needs them. With A and B pending, a message
  // gives A, B after one tab and the message after two; the next message adds only its own line.
  while (writtenContexts_ < contexts_.size()) {
    text_ += indent + contexts_[writtenContexts_] + u'\n';
    ++writtenContexts_;
    indent += u'\t';
  }
  text_ += indent + text + u'\n';
}

int CLogManager::error(const QString& text) {
  writeLine(text);
  ++errorCount_;
  return 100;
}

void CLogManager::raise(const QString& text) {
  // An empty but non-null text still counts as an error and so throws; a null text throws only if
  // errors were counted earlier.
  if (!text.isNull()) error(text);
  if (errorCount_ != 0) throw CLMException(text.isNull() ? text_ : text);
}

int CLogManager::warning(const QString& text, int) {
  writeLine(text);
  return 1;
}

int CLogManager::info(const QString& text) {
  writeLine(text);
  return 0;
}

void CLogManager::clear() {
  text_.clear();
  contexts_.clear();
  writtenContexts_ = 0;
  errorCount_ = 0;
}

int CLogManager::pushContext(const QString& text) {
  contexts_.append(text);
  return int(contexts_.size());
}

int CLogManager::popContext(int depth) {
  // Depth 0 empties the stack. To undo a push that returned 3, pass 2, which also drops anything
  // pushed since.
  if (depth >= 0) {
    if (depth < contexts_.size())
      contexts_.resize(depth);
    else
      while (contexts_.size() < depth) contexts_.append(QStringLiteral(""));
  } else if (!contexts_.isEmpty()) {
    contexts_.removeLast();
  }
  // Without this, a context pushed in place of a written one would pass for written and never
  // appear in the text.
  if (writtenContexts_ > contexts_.size()) writtenContexts_ = int(contexts_.size());
  return int(contexts_.size());
}

int CLogManager::errorCount() const { return errorCount_; }

QString CLogManager::text(bool oem) {
  if (oem) toOem(text_);
  return text_;
}

void CLogManager::printText() {
  std::fputs((text_ + u'\n').toLocal8Bit().constData(), stdout);
  std::fflush(stdout);
}

void CLogManager::reportDuration(const char* pattern, qint64 elapsed, int mode) {
  const QString line = formatDuration(QString::fromUtf8(pattern), elapsed);
  if (mode == 2) {
    info(line);
  } else {
    std::fputs((line + u'\n').toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
  }
}

quint64 CLogManager::cpuTime(quint64 start, int mode) {
  quint64 now = processCpuTime();
  if (mode != 0) {
    // Keeps the reported duration from going negative; the raised value is also the one returned.
    if (now < start) now = start;
    reportDuration("Temps cpu %H:%M:%S:%Y", qint64(now - start), mode);
  }
  return now;
}

quint64 CLogManager::waitTime(quint64 start, int mode) {
  const quint64 now = wallClockTime();
  if (mode != 0) reportDuration("Temps d'attente %H:%M:%S:%Y", qint64(now - start), mode);
  return now;
}

bool CLogManager::isLogException(const std::exception* e) {
  return dynamic_cast<const CLMException*>(e) != nullptr;
}

QString CLogManager::fileVersion() {
  QString version;
  moduleVersionInfo(QString(), &version, nullptr);
  // Both an empty text and "unknown" become a null string, so callers have one case to test.
  return version.isEmpty() || version == u"unknown" ? QString() : version;
}

QString CLogManager::copyright() {
  QString legal;
  moduleVersionInfo(QString(), nullptr, &legal);
  return legal.isEmpty() || legal == u"unknown" ? QString() : legal;
}

QString* formatString(QString* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  *out = QString::vasprintf(format, args);
  va_end(args);
  return out;
}

void popLogContext() { CLogManager::instance()->popContext(-1); }
