// precompiler.cpp: the preprocessor as a child process, reading and writing anonymous files.
#include "kb/precompiler.h"

#include "kb/fileelt.h"
#include "utils/configuration.h"
#include "utils/logmanager.h"
#include "utils/processrunner.h"
#include "utils/progress.h"
#include "utils/sysutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ostream>

namespace {

/// The stand-in preprocessor looked for in the program directory.
constexpr char kStandIn[] = "cpp_st";
/// The system's preprocessor, found on the PATH.
constexpr char kSystemPreprocessor[] = "cpp";

QString& configuredProgram() {
  static QString path;
  return path;
}

bool isIdentifier(const std::string& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

/// The file name as one argument: surrounding double quotes dropped, and a relative name that
/// could pass for an option made to begin with "./".
QString fileArgument(std::string_view input) {
  std::string name(input);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    name = name.substr(1, name.size() - 2);
  else if (!name.empty() && name.front() == '"')
    name.erase(0, 1);
  if (!name.empty() && name.front() == '-') name = "./" + name;
  return QString::fromLocal8Bit(name.c_str());
}

/// An anonymous file of the preprocessor's run (its input, output or diagnostics): in memory
/// where the system allows, else unnamed in the temporary folder; closed with the object.
/// Through it the preprocessor reads and writes at its own pace, and nothing is copied
/// through pipes.
class CScratchFile {
 public:
  CScratchFile() {
    fd_ = memfd_create("vrl-cpp", MFD_CLOEXEC);
    if (fd_ < 0)
      fd_ = open(QFile::encodeName(QDir::tempPath()).constData(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      CLogManager::instance()->error(messageText(QStringLiteral("Erreur à la création du fichier temporaire : %1"),
                                                 QStringLiteral("Error creating the temporary file: %1"))
                                         .arg(systemErrorText(errno)));
    }
  }
  ~CScratchFile() {
    if (fd_ >= 0) close(fd_);
  }
  CScratchFile(const CScratchFile&) = delete;
  CScratchFile& operator=(const CScratchFile&) = delete;

  int fd() const { return fd_; }
  /// Bytes the file holds.
  qint64 size() const {
    struct stat info{};
    return fstat(fd_, &info) == 0 ? qint64(info.st_size) : 0;
  }
  /// The shared offset: how far a reader bound to the file has come.
  qint64 offset() const { return qint64(lseek(fd_, 0, SEEK_CUR)); }
  /// Appends `piece` whole.
  bool write(std::string_view piece) {
    while (!piece.empty()) {
      const ssize_t n = ::write(fd_, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      piece.remove_prefix(size_t(n));
    }
    return true;
  }
  /// The whole content, replacing `out`, with room for `spare` more bytes.
  bool read(std::string& out, size_t spare) const {
    const qint64 size = this->size();
    out.clear();
    out.reserve(size_t(size) + spare);
    char buffer[65536];
    for (qint64 done = 0; done < size;) {
      const ssize_t n = pread(fd_, buffer, size_t(std::min<qint64>(sizeof buffer, size - done)), off_t(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      out.append(buffer, size_t(n));
      done += n;
    }
    return true;
  }

 private:
  int fd_ = -1;
};

/// Logs the failure of the preprocessor `program`: its exit code and diagnostics, or that it
/// did not read its input whole.
void reportFailure(const QString& program, int code, bool wholeInput, const std::string& diagnosed) {
  QString diagnosticText = QString::fromLocal8Bit(diagnosed.c_str()).trimmed();
  if (!wholeInput && code == 0)
    diagnosticText = messageText(QStringLiteral("le texte n'a pas été lu en entier"),
                                 QStringLiteral("the text was not read whole"));
  CLogManager::instance()->error(messageText(QStringLiteral("Echec du préprocesseur %1 (code %2) :\n%3"),
                                             QStringLiteral("The preprocessor %1 failed (code %2):\n%3"))
                                     .arg(program, QString::number(code), diagnosticText));
}

/// True when the files the process writes have a size limit (ulimit -f): scratch files count
/// against it, pipes do not.
bool fileSizeLimited() {
  rlimit limit{};
  return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

/// `precompile` through pipes, which no file-size limit concerns: the text is written to the
/// preprocessor as it reads it, its output and diagnostics read as they come.
bool precompileThroughPipes(const QStringList& arguments, const CTextSource* source, size_t expected,
                            std::string& out) {
  const QString program = precompilerProgram();
  CProcessRunner runner(program);
  if (!runner.attachStream(QString(), 1) || !runner.attachStream(QString(), 2) ||
      (source && !runner.attachStream(QString(), 0)))
    return false;
  if (runner.run(QString(), arguments, 0) < 0) return false;  // the runner said why
  std::string output, diagnosed;
  bool wholeInput = true;
  if (source) {
    const CProgressPart feeding(0, 0.2);
    wholeInput = (*source)([&](std::string_view piece) {
      while (!piece.empty()) {
        const size_t part = std::min<size_t>(piece.size(), size_t(1) << 20);
        if (!runner.writeInput(piece.data(), unsigned(part))) return false;
        piece.remove_prefix(part);
      }
      return true;
    });
    runner.closeStream(0);
  }
  {
    const CProgressPart running(source ? 0.2 : 0, 1);
    for (bool running = true; running;) {
      running = runner.isRunning();
      runner.readOutput(output, false);
      runner.readOutput(diagnosed, true);
      reportProgress(qint64(output.size()), qint64(expected));
      if (running) sleepMs(1);
    }
  }
  const int code = runner.exitCode();
  if (code != 0 || !wholeInput) {
    reportFailure(program, code, wholeInput, diagnosed);
    return false;
  }
  output.reserve(output.size() + 8);  // room for what the reader adds at the end of the text
  out = std::move(output);
  return true;
}

/// Runs the preprocessor with `arguments` on the file they name, or on the text of `source`
/// (when given) on its standard input; the preprocessed text replaces `out`. Reports how much
/// of the `expected` output has come.
bool precompile(const QStringList& arguments, const CTextSource* source, size_t expected, std::string& out) {
  if (fileSizeLimited()) return precompileThroughPipes(arguments, source, expected, out);
  CLogManager* log = CLogManager::instance();
  CScratchFile input, output, diagnostics;
  if (output.fd() < 0 || diagnostics.fd() < 0 || (source && input.fd() < 0)) return false;
  // Progress: the text given, then the output coming.
  if (source) {
    const CProgressPart feeding(0, 0.2);
    qint64 given = 0;
    const bool whole = (*source)([&](std::string_view piece) {
      given += qint64(piece.size());
      reportProgress(given, qint64(expected));
      return input.write(piece);
    });
    if (!whole || lseek(input.fd(), 0, SEEK_SET) != 0) {
      log->error(messageText(QStringLiteral("Erreur à l'écriture du fichier temporaire : %1"),
                             QStringLiteral("Error writing the temporary file: %1"))
                     .arg(systemErrorText(errno)));
      return false;
    }
  }

  const QString program = precompilerProgram();
  CProcessRunner runner(program);
  if (!runner.attachFile(output.fd(), 1) || !runner.attachFile(diagnostics.fd(), 2)) return false;
  if (source && !runner.attachFile(input.fd(), 0)) return false;
  if (runner.run(QString(), arguments, 0) < 0) return false;  // the runner said why
  {
    const CProgressPart running(source ? 0.2 : 0, 1);
    while (runner.isRunning()) {
      reportProgress(output.size(), qint64(expected));
      sleepMs(1);
    }
  }

  const int code = runner.exitCode();
  // A preprocessor that ended without reading its input whole read only part of the text.
  const bool wholeInput = !source || input.offset() >= input.size();
  if (code != 0 || !wholeInput) {
    std::string diagnosed;
    diagnostics.read(diagnosed, 0);
    reportFailure(program, code, wholeInput, diagnosed);
    return false;
  }
  // Room for what the reader adds at the end of the text.
  std::string result;
  if (!output.read(result, 8)) {
    log->error(messageText(QStringLiteral("Erreur à la lecture du fichier temporaire : %1"),
                           QStringLiteral("Error reading the temporary file: %1"))
                   .arg(systemErrorText(errno)));
    return false;
  }
  out = std::move(result);
  return true;
}

/// The preprocessor's arguments, with one definition argument per entry of `definitions`;
/// false, logged, when a name is not an identifier.
bool precompilerArguments(const CPrecompDefinitions& definitions, QStringList& arguments) {
  arguments = {QStringLiteral("-traditional"), QStringLiteral("-undef"), QStringLiteral("-nostdinc")};
  for (const auto& [name, value] : definitions) {
    if (!isIdentifier(name)) {
      CLogManager::instance()->error(
          messageText(QStringLiteral("Le nom de constante de précompilation '%1' n'est pas un identificateur"),
                      QStringLiteral("The precompilation constant name '%1' is not an identifier"))
              .arg(fromLatin1(name)));
      return false;
    }
    arguments << QStringLiteral("-D") + fromLatin1(name) + u'=' + fromLatin1(value);
  }
  return true;
}

}  // namespace

CTextSource wholeText(std::string_view text) {
  return [text](const CTextWriter& write) { return write(text); };
}

QString precompilerProgram() {
  if (!configuredProgram().isEmpty()) return configuredProgram();
  const QString standIn = moduleDirectory() + QLatin1String(kStandIn);
  const QFileInfo info(standIn);
  if (info.isFile() && info.isExecutable()) return standIn;
  return QLatin1String(kSystemPreprocessor);
}

void setPrecompilerProgram(const QString& path) { configuredProgram() = path; }

bool runPrecompiler(std::string_view input, bool isFile, const CPrecompDefinitions& definitions,
                    std::ostream& out) {
  std::string preprocessed;
  if (!runPrecompiler(input, isFile, definitions, preprocessed)) return false;
  out.write(preprocessed.data(), std::streamsize(preprocessed.size()));
  return bool(out);
}

bool runPrecompiler(std::string_view input, bool isFile, const CPrecompDefinitions& definitions,
                    std::string& out) {
  QStringList arguments;
  if (!precompilerArguments(definitions, arguments)) return false;
  if (!isFile) {
    const CTextSource source = wholeText(input);
    return precompile(arguments, &source, input.size(), out);
  }
  const QString file = fileArgument(input);
  errno = 0;
  const int kind = pathKind(file);
  if (kind != 1) {
    const int error = kind == -1 ? errno : kind == 2 ? EISDIR : EINVAL;
    CLogManager::instance()->error(messageText(QStringLiteral("Le fichier %1 est inaccessible\n%2"),
                                               QStringLiteral("The %1 file is inaccessible\n%2"))
                                       .arg(file, systemErrorText(error)));
    return false;
  }
  arguments << file;
  return precompile(arguments, nullptr, size_t(std::max<qint64>(0, QFileInfo(file).size())), out);
}

bool runPrecompiler(const CTextSource& source, size_t size, const CPrecompDefinitions& definitions,
                    std::string& out) {
  QStringList arguments;
  return precompilerArguments(definitions, arguments) && precompile(arguments, &source, size, out);
}
