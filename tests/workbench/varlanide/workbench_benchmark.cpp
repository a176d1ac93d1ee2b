// workbench_benchmark.cpp: the workbench on generated knowledge bases against vrlp on the same
// files in the same run. For each size it generates a knowledge base (scripts/kb_benchmark.sh),
// times vrlp reading and verifying it (-we3), then starts itself on the file, as a separate
// process so that each peak of memory is its own, to time in the main window:
//   open     opening the knowledge base;
//   sync     a one-character edit of the text and Synchronise, the classes panel in "Arbre";
//   switch   the classes panel switched to "Membres (tous)" and back to "Arbre" (the slower);
//   sync3    the same edit and Synchronise with the panel in "Membres (tous)".
// Times are processor times (user + system, with the preprocessor the program waits for), the
// medians of the runs, printed as ratios to vrlp's; memory is what the window holds beyond what it
// held before opening, to the size of the file. Every program runs on one processor, the same.
//
// Generators (scripts/kb_benchmark.sh): flat, varied, realistic (families of types with
// reliability data, quantified rules, accented comments) and oneline (the realistic base on one
// line); each gets its table, with the growth of the window's own times from size to size.
//
// With --keys, it times keys typed instead: at the start, the middle and the end of one-line
// bases (oneline) of each size, opened in the window as above, the median and the maximum
// processor time a key takes in milliseconds, and the ratio of the median to that of a key in a
// one-line base of 0.01 MB in the same run.
//
// With --graphic, it times the opening alone of bases of many small types, each with an attribute,
// every type with a graphic kind (GR_NOEUD) beside the same base with plain types, the runs of the
// two taking turns: the processor seconds of each, medians of the runs, and their ratio; -s gives
// the numbers of types.
//
// Usage: vide_workbench_benchmark [--keys | --graphic] [-s "SIZES"] [-g "GENERATORS"] [-r RUNS]
//   defaults: "1 5 20" (MB; --graphic: "64000 200000" types), flat, 3 runs.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <string>
#include <vector>

#include "cputime.h"
#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/classtreewidget.h"
#include "varlanide/kbcontroller.h"
#include "varlanide/kbdocument.h"
#include "varlanide/mainwindow.h"
#include "utils/prompts.h"

namespace {

/// Answers every question with its first button and counts the questions.
class CSilentPrompter : public IPrompter {
 public:
  int asked = 0;
  QMessageBox::StandardButton message(QWidget*, EPromptKind, const QString& title, const QString& text,
                                      QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) override {
    ++asked;
    std::fprintf(stderr, "asked: %s: %s\n", qPrintable(title), qPrintable(text));
    return buttons == QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::Cancel;
  }
  QString openFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override {
    return {};
  }
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override {
    return {};
  }
  void beep() override {}
};

/// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
  return 0;
}

/// Lets the window do what it posted (layouts, paints, deferred highlighting).
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

/// Processor seconds that `run` and the events it posts take.
template <class Run>
double timed(Run run) {
  const double start = wbtest::cpuSeconds();
  run();
  settle();
  return wbtest::cpuSeconds() - start;
}

/// Inserts one space at the end of the middle line of the text editor.
void editOneCharacter(CVarlanEditor* editor) {
  QTextDocument* document = editor->document();
  QTextCursor cursor(document->findBlockByNumber(document->blockCount() / 2));
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.insertText(QStringLiteral(" "));
}

/// The measures of the window on one file, on standard output: "open sync switch sync3 open_kb
/// peak_kb", the memory the window holds once the base is open and its peak over the whole run;
/// with `openOnly`, "open" alone.
int measureWindow(const QString& file, bool openOnly = false) {
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/home")));
  qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.path() + QStringLiteral("/etc")));
  loadConfiguration();
  configuration().language = QStringLiteral("fr");
  configuration().treeShape = 0;
  setProgramDirectory(QStringLiteral(VRL_BIN_DIR "/"));
  if (!loadKeywordTables(QStringLiteral(VRL_BIN_DIR "/MotsClesBdCTravikV3.xml"))) return 1;
  CSilentPrompter silent;
  setPrompter(&silent);

  CMainWindow window;
  window.show();
  settle();
  Ui::MainWindow* ui = window.form();
  const long before = statusKB("VmRSS");

  bool opened = false;
  const double open = timed([&] { opened = window.kbCommands().openKB(file); });
  const size_t types = window.document().knowledgeBase()->classes.size();
  const long openedKB = statusKB("VmRSS") - before;
  if (openOnly) {
    if (!opened || silent.asked != 0 || types < 2) {
      std::fprintf(stderr, "the window did not open %s (types %zu)\n", qPrintable(file), types);
      return 1;
    }
    std::printf("%.4f\n", open);
    return 0;
  }

  CVarlanEditor* editor = static_cast<CVarlanEditor*>(window.findChild<CVarlanEditor*>());
  auto editAndSynchronise = [&] {
    editOneCharacter(editor);
    return timed([&] { ui->actionSynchronize->trigger(); });
  };
  const double sync = editAndSynchronise();
  auto switchTo = [&](int mode) {
    return timed([&] {
      ui->shapeComboBox->setCurrentIndex(mode);
      emit ui->shapeComboBox->activated(mode);
    });
  };
  const double toAll = switchTo(3);
  const int rows = ui->classesTreeView->topLevelItemCount();
  const double sync3 = editAndSynchronise();
  const double toTree = switchTo(0);
  const long peak = statusKB("VmHWM") - before;

  if (!opened || silent.asked != 0 || types < 2 || rows < 2 || window.document().isTextModified()) {
    std::fprintf(stderr, "the window did not open and show %s (types %zu, rows %d)\n", qPrintable(file), types, rows);
    return 1;
  }
  std::printf("%.4f %.4f %.4f %.4f %ld %ld\n", open, sync, std::max(toAll, toTree), sync3, openedKB, peak);
  return 0;
}

/// Milliseconds of processor time each of `keys` keys takes in the knowledge-base text editor of
/// the window showing `file`, typed at its start, middle and end: on standard output, one line a
/// place, "place median max". The keys spell words, brackets and blanks ("abc(d) "), so that
/// completion opens and brackets are matched as a user typing sees them; each key is timed with what it makes the window do (events posted,
/// highlighting, layout, painting).
int measureTyping(const QString& file, int keys) {
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/home")));
  qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.path() + QStringLiteral("/etc")));
  loadConfiguration();
  configuration().language = QStringLiteral("fr");
  setProgramDirectory(QStringLiteral(VRL_BIN_DIR "/"));
  if (!loadKeywordTables(QStringLiteral(VRL_BIN_DIR "/MotsClesBdCTravikV3.xml"))) return 1;
  CSilentPrompter silent;
  setPrompter(&silent);

  CMainWindow window;
  window.resize(1024, 700);
  window.show();
  settle();
  if (!window.kbCommands().openKB(file)) return 1;
  settle();
  CVarlanEditor* editor = window.kbTextEditor();
  editor->setFocus();
  const QString typed = QStringLiteral("abc(d) ");
  for (const char* place : {"start", "middle", "end"}) {
    QTextCursor cursor(editor->document());
    const int last = editor->document()->characterCount() - 1;
    cursor.setPosition(std::strcmp(place, "start") == 0 ? std::min(last, 1)
                       : std::strcmp(place, "middle") == 0 ? last / 2
                                                           : std::max(0, last - 1));
    editor->setTextCursor(cursor);
    settle();
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
      const QString text = typed.mid(i % typed.size(), 1);
      const int key = text[0].isLetter() ? int(Qt::Key_A) + text[0].unicode() - u'a' : int(text[0].unicode());
      times.push_back(timed([&] {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(editor, &release);
      }) * 1000.0);
    }
    std::sort(times.begin(), times.end());
    std::printf("%s %.2f %.2f\n", place, times[(times.size() - 1) / 2], times.back());
  }
  if (silent.asked != 0) return 1;
  return 0;
}

/// The median of some values.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[(values.size() - 1) / 2];
}

/// Runs a program to its end in `folder`; its processor seconds (and its children's), or -1 when
/// it failed. The output goes to `output` when given.
double runProgram(const QString& program, const QStringList& arguments, const QString& folder,
                  QByteArray* output = nullptr) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.setProcessChannelMode(output ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
  const double start = wbtest::cpuSeconds();
  process.start(program, arguments);
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    std::fprintf(stderr, "failed: %s %s\n%s", qPrintable(program), qPrintable(arguments.join(u' ')),
                 process.readAllStandardOutput().left(2000).constData());
    return -1;
  }
  const double spent = wbtest::cpuSeconds() - start;
  if (output) *output = process.readAllStandardOutput();
  return spent;
}

/// Writes a knowledge base of about `bytes` bytes into `file` by the generator `kind`.
bool generate(const QString& file, const QString& kind, double bytes, const QString& folder) {
  const QString script = QStringLiteral(VRL_SOURCE_DIR "/scripts/kb_benchmark.sh");
  const QString sample = QDir(folder).filePath(QStringLiteral("sample.vl"));
  if (runProgram(QStringLiteral("bash"), {script, QStringLiteral("--generate"), sample, QStringLiteral("500"), kind},
                 folder) < 0)
    return false;
  const double perType = double(QFileInfo(sample).size()) / 500.0;
  QFile::remove(sample);
  const long types = std::max(10L, long(bytes / perType));
  return runProgram(QStringLiteral("bash"),
                    {script, QStringLiteral("--generate"), file, QString::number(types), kind}, folder) >= 0;
}

/// Keeps this process and every program it starts to the last processor it may use.
void keepToOneProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  int last = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) last = cpu;
  if (last < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(last, &one);
  sched_setaffinity(0, sizeof one, &one);
}

/// The table of one generator over the sizes; false when a run failed.
bool compareOn(const QString& kind, const QStringList& sizes, int runs, const QString& folder) {
  const QString vrlp = QStringLiteral(VRL_BIN_DIR "/vrlp");
  std::printf("Generator %s, medians of %d runs on one processor. Ratios of processor times to vrlp's reading\n"
              "and verifying (-we3) the same file; open_s and sync_s, the window's own seconds. Memory to the size\n"
              "of the file: open/in, what the window holds once the base is open; peak/in, its peak over the run\n"
              "(with the panel in \"Membres (tous)\").\n",
              qPrintable(kind), runs);
  std::printf("%6s %7s | %7s %7s | %6s %6s %6s %7s | %6s %6s\n", "MB", "types", "open_s", "sync_s", "open/v",
              "sync/v", "swit/v", "sync3/v", "open/in", "peak/in");
  struct SRow {
    double megabytes, verify, openSeconds, syncSeconds, open, sync, switching, sync3, openMemory, memory;
  };
  std::vector<SRow> rows;
  for (const QString& size : sizes) {
    const QString file = QDir(folder).filePath(QStringLiteral("Bench.vl"));
    if (!generate(file, kind, size.toDouble() * 1e6, folder)) return false;
    const double bytes = double(QFileInfo(file).size());
    std::vector<double> verify, open, sync, switching, sync3, memory, openMemory;
    for (int run = 0; run < runs; ++run) {
      const double v = runProgram(vrlp, {QStringLiteral("-we3"), QStringLiteral("Bench.vl")}, folder);
      QByteArray out;
      const double w =
          runProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), file}, folder, &out);
      double o = 0, s = 0, sw = 0, s3 = 0;
      long held = 0, peak = 0;
      if (v < 0 || w < 0 ||
          std::sscanf(out.constData(), "%lf %lf %lf %lf %ld %ld", &o, &s, &sw, &s3, &held, &peak) != 6)
        return false;
      verify.push_back(v);
      open.push_back(o);
      sync.push_back(s);
      switching.push_back(sw);
      sync3.push_back(s3);
      memory.push_back(double(peak) * 1024.0 / bytes);
      openMemory.push_back(double(held) * 1024.0 / bytes);
    }
    // Types wherever they stand: the one-line base has no line to begin with TYPE.
    std::ifstream text(file.toStdString(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    long types = 0;
    for (size_t at = content.find("TYPE "); at != std::string::npos; at = content.find("TYPE ", at + 1)) ++types;
    const double v = std::max(median(verify), 1e-3);
    const SRow row{bytes / 1e6,     v,
                   median(open),    median(sync),
                   median(open) / v, median(sync) / v,
                   median(switching) / v, median(sync3) / v,
                   median(openMemory), median(memory)};
    rows.push_back(row);
    std::printf("%6.2f %7ld | %7.2f %7.2f | %6.2f %6.2f %6.2f %7.2f | %6.1f %6.1f\n", row.megabytes, types,
                row.openSeconds, row.syncSeconds, row.open, row.sync, row.switching, row.sync3, row.openMemory,
                row.memory);
    std::fflush(stdout);
  }
  auto growth = [](double last, double first) { return first > 0 ? last / first : 0.0; };
  // Size to size, the window's own times grow as the size for a cost linear in the text.
  for (size_t i = 1; i < rows.size(); ++i)
    std::printf("From %.2f to %.2f MB: size x%.1f, the window's open x%.1f and sync x%.1f, vrlp's x%.1f\n",
                rows[i - 1].megabytes, rows[i].megabytes, growth(rows[i].megabytes, rows[i - 1].megabytes),
                growth(rows[i].openSeconds, rows[i - 1].openSeconds),
                growth(rows[i].syncSeconds, rows[i - 1].syncSeconds), growth(rows[i].verify, rows[i - 1].verify));
  if (rows.size() > 1) {
    const SRow& a = rows.front();
    const SRow& b = rows.back();
    std::printf("From %.2f to %.2f MB the size grows x%.1f and vrlp's time x%.1f; the ratios grow (1.00: the\n"
                "window's times grow as vrlp's):\n"
                "  open x%.2f  sync x%.2f  switch x%.2f  sync3 x%.2f  open/in x%.2f  peak/in x%.2f\n",
                a.megabytes, b.megabytes, growth(b.megabytes, a.megabytes), growth(b.verify, a.verify),
                growth(b.open, a.open), growth(b.sync, a.sync), growth(b.switching, a.switching),
                growth(b.sync3, a.sync3), growth(b.openMemory, a.openMemory), growth(b.memory, a.memory));
  }
  return true;
}

/// The table of keys typed in one-line texts of the sizes given, against a key typed in a
/// one-line text of a few kilobytes (the ratios); false when a run failed.
bool typingOn(const QStringList& sizes, int runs, const QString& folder) {
  constexpr int kKeys = 28;
  std::printf("Keys typed in one-line knowledge bases (oneline generator): milliseconds of processor time a key,\n"
              "median and maximum of %d keys (\"abc(d) \" repeated) at each place, the worst of %d runs; ratio: the\n"
              "median to that of a key in a one-line text of 0.01 MB in the same run.\n",
              kKeys, runs);
  std::printf("%6s | %7s %7s %6s | %7s %7s %6s | %7s %7s %6s\n", "MB", "start", "max", "ratio", "middle", "max",
              "ratio", "end", "max", "ratio");
  QStringList all{QStringLiteral("0.01")};
  all += sizes;
  double reference[3] = {0, 0, 0};
  for (const QString& size : all) {
    const QString file = QDir(folder).filePath(QStringLiteral("Bench.vl"));
    if (!generate(file, QStringLiteral("oneline"), size.toDouble() * 1e6, folder)) return false;
    double median[3] = {0, 0, 0}, worst[3] = {0, 0, 0};
    for (int run = 0; run < runs; ++run) {
      QByteArray out;
      if (runProgram(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--type"), file, QString::number(kKeys)}, folder, &out) < 0)
        return false;
      const QList<QByteArray> lines = out.trimmed().split('\n');
      if (lines.size() != 3) return false;
      for (int place = 0; place < 3; ++place) {
        char name[16] = {};
        double m = 0, w = 0;
        if (std::sscanf(lines[place].constData(), "%15s %lf %lf", name, &m, &w) != 3) return false;
        median[place] = std::max(median[place], m);
        worst[place] = std::max(worst[place], w);
      }
    }
    if (size == all.front()) {
      std::copy(std::begin(median), std::end(median), std::begin(reference));
      continue;
    }
    std::printf("%6.2f", double(QFileInfo(file).size()) / 1e6);
    for (int place = 0; place < 3; ++place)
      std::printf(" | %7.2f %7.2f %6.1f", median[place], worst[place],
                  median[place] / std::max(reference[place], 0.01));
    std::printf("\n");
    std::fflush(stdout);
  }
  std::printf("Reference (0.01 MB): start %.2f, middle %.2f, end %.2f ms\n", reference[0], reference[1], reference[2]);
  return true;
}

/// The table of bases of small types with a graphic kind beside the same bases with plain types,
/// of the numbers of types given; false when a run failed.
bool graphicOn(const QStringList& sizes, int runs, const QString& folder) {
  std::printf("Opening bases of small types with a graphic kind (GR_NOEUD) beside the same with plain types:\n"
              "processor seconds, medians of %d runs taking turns on one processor, and their ratio.\n",
              runs);
  std::printf("%8s %9s | %8s %8s | %6s\n", "types", "MB", "plain_s", "graph_s", "ratio");
  for (const QString& size : sizes) {
    const long types = size.toLong();
    QString files[2];
    for (int graphic = 0; graphic < 2; ++graphic) {
      files[graphic] = QDir(folder).filePath(graphic ? QStringLiteral("Graphic.vl") : QStringLiteral("Plain.vl"));
      std::ofstream out(files[graphic].toStdString(), std::ios::binary);
      for (long i = 0; i < types; ++i)
        out << "TYPE C_" << i << (graphic ? " GR_NOEUD" : "") << " ;\n  ATTRIBUT\n    debit DOMAINE REEL PAR_DEFAUT 0.0 ;\n";
      if (!out.flush()) return false;
    }
    std::vector<double> seconds[2];
    for (int run = 0; run < runs; ++run) {
      for (int graphic = 0; graphic < 2; ++graphic) {
        QByteArray out;
        double open = 0;
        if (runProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), files[graphic]}, folder,
                       &out) < 0 ||
            std::sscanf(out.constData(), "%lf", &open) != 1)
          return false;
        seconds[graphic].push_back(open);
      }
    }
    const double plain = median(seconds[0]), graphic = median(seconds[1]);
    std::printf("%8ld %9.2f | %8.2f %8.2f | %6.2f\n", types, double(QFileInfo(files[1]).size()) / 1e6, plain, graphic,
                graphic / std::max(plain, 1e-3));
    std::fflush(stdout);
  }
  return true;
}

int compare(QStringList arguments) {
  QString sizes = QStringLiteral("1 5 20"), kinds = QStringLiteral("flat");
  int runs = 3;
  const bool typing = arguments.removeAll(QStringLiteral("--keys")) > 0;
  const bool graphic = arguments.removeAll(QStringLiteral("--graphic")) > 0;
  if (graphic) sizes = QStringLiteral("64000 200000");
  for (int i = 1; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == QLatin1String("-s"))
      sizes = arguments[i + 1];
    else if (arguments[i] == QLatin1String("-g"))
      kinds = arguments[i + 1];
    else if (arguments[i] == QLatin1String("-r"))
      runs = std::max(1, arguments[i + 1].toInt());
  }
  keepToOneProcessor();
  QTemporaryDir work;
  if (!work.isValid()) return 1;
  if (typing) return typingOn(sizes.split(u' ', Qt::SkipEmptyParts), runs, work.path()) ? 0 : 1;
  if (graphic) return graphicOn(sizes.split(u' ', Qt::SkipEmptyParts), runs, work.path()) ? 0 : 1;
  for (const QString& kind : kinds.split(u' ', Qt::SkipEmptyParts))
    if (!compareOn(kind, sizes.split(u' ', Qt::SkipEmptyParts), runs, work.path())) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() == 3 && arguments[1] == QLatin1String("--one")) return measureWindow(arguments[2]);
  if (arguments.size() == 3 && arguments[1] == QLatin1String("--open")) return measureWindow(arguments[2], true);
  if (arguments.size() == 4 && arguments[1] == QLatin1String("--type"))
    return measureTyping(arguments[2], arguments[3].toInt());
  return compare(arguments);
}
