// precompiler.cpp: the preprocessor as a child process, fed and drained through pipes.
#include "kb/precompiler.h"

#include "kb/fileelt.h"
#include "utils/configuration.h"
#include "utils/logmanager.h"
#include "utils/processrunner.h"
#include "utils/progress.h"
#include "utils/sysutils.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <limits>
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

/// Copies what the child writes to `out` and its diagnostics to `errors`, until a pass in
/// which the child had ended before the copy and nothing arrived; reports the part of the
/// `expected` output that arrived.
void drain(CProcessRunner& runner, std::string& out, std::string& errors, size_t expected) {
  for (;;) {
    reportProgress(qint64(out.size()), qint64(expected));
    const size_t outBefore = out.size();
    const size_t errorsBefore = errors.size();
    const bool running = runner.isRunning();
    runner.readOutput(out, false);
    runner.readOutput(errors, true);
    const bool nothing = out.size() == outBefore && errors.size() == errorsBefore;
    if (!nothing) continue;
    if (!running) break;
    sleepMs(1);
  }
}

}  // namespace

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
  CLogManager* log = CLogManager::instance();
  QStringList arguments{QStringLiteral("-traditional"), QStringLiteral("-undef"),
                        QStringLiteral("-nostdinc")};
  for (const auto& [name, value] : definitions) {
    if (!isIdentifier(name)) {
      log->error(messageText(QStringLiteral("Le nom de constante de précompilation '%1' n'est pas un identificateur"),
                             QStringLiteral("The precompilation constant name '%1' is not an identifier"))
                     .arg(fromLatin1(name)));
      return false;
    }
    arguments << QStringLiteral("-D") + fromLatin1(name) + u'=' + fromLatin1(value);
  }

  size_t expected = input.size();  // bytes of text
  if (isFile) {
    const QString file = fileArgument(input);
    expected = size_t(std::max<qint64>(0, QFileInfo(file).size()));
    errno = 0;
    const int kind = pathKind(file);
    if (kind != 1) {
      const int error = kind == -1 ? errno : kind == 2 ? EISDIR : EINVAL;
      log->error(messageText(QStringLiteral("Le fichier %1 est inaccessible\n%2"),
                             QStringLiteral("The %1 file is inaccessible\n%2"))
                     .arg(file, systemErrorText(error)));
      return false;
    }
    arguments << file;
  }

  const QString program = precompilerProgram();
  CProcessRunner runner(program);
  if (!runner.attachStream(QString(), 1) || !runner.attachStream(QString(), 2)) return false;
  if (!isFile && !runner.attachStream(QString(), 0)) return false;
  if (runner.run(QString(), arguments, 0) < 0) return false;  // the runner said why

  // Progress: the text fed, then the output drained.
  bool wholeInput = true;
  if (!isFile) {
    const CProgressPart feeding(0, 0.5);
    wholeInput = input.size() <= std::numeric_limits<unsigned>::max() &&
                 runner.writeInput(input.data(), unsigned(input.size()));
    runner.closeStream(0);
  }
  // The output is the text and its line markers: room for it is made once.
  std::string result, diagnostics;
  result.reserve(expected + expected / 8 + 4096);
  {
    const CProgressPart draining(isFile ? 0 : 0.5, 1);
    drain(runner, result, diagnostics, expected);
  }

  const int code = runner.exitCode();
  if (code != 0 || !wholeInput) {
    QString diagnosticText = QString::fromLocal8Bit(diagnostics.c_str()).trimmed();
    if (!wholeInput && code == 0)
      diagnosticText = messageText(QStringLiteral("le texte n'a pas été lu en entier"),
                                   QStringLiteral("the text was not read whole"));
    log->error(messageText(QStringLiteral("Echec du préprocesseur %1 (code %2) :\n%3"),
                           QStringLiteral("The preprocessor %1 failed (code %2):\n%3"))
                   .arg(program, QString::number(code), diagnosticText));
    return false;
  }
  out = std::move(result);
  return true;
}
