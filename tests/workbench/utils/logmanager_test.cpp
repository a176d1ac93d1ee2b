// Tests of the message log: context lines, lazy writing, counting, exceptions, timing lines.
#include "utils/logmanager.h"
#include "utils/sysutils.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include "processor/test_names.h"

#include <vector>

namespace {

class LogTest : public ::testing::Test {
 protected:
  // The log is a single object shared by the whole process, so messages and error counts of
  // another test would otherwise show up here.
  void SetUp() override { log->clear(); }
  void TearDown() override { log->clear(); }
  std::string text() { return log->text().toStdString(); }
  CLogManager* log = CLogManager::instance();
};

/// One call on the log: p push, o pop to `depth`, e error, w warning, i info, c clear.
struct LogStep {
  // The defaults let a step name only what it needs: {'c'} has an empty text, and a depth of -1
  // pops one context.
  char op;
  const char* text = "";
  int depth = -1;
};

struct LogCase {
  const char* what;
  std::vector<LogStep> steps;
  const char* text;
  int errors;
};

// googletest finds this function by the type of its argument. Without it, a failing case would be
// printed as raw bytes.
void PrintTo(const LogCase& c, std::ostream* os) { *os << c.what; }

class LogScriptTest : public LogTest, public ::testing::WithParamInterface<LogCase> {};

// A context is written only when a message follows it. After pushing A and B, the first error
// writes "A", "\tB" and "\t\tx"; the second adds "\t\ty" alone.
TEST_P(LogScriptTest, WritesContextsOnceAndIndentsByDepth) {
  for (const LogStep& s : GetParam().steps) {
    switch (s.op) {
      case 'p': log->pushContext(QString::fromUtf8(s.text)); break;
      case 'o': log->popContext(s.depth); break;
      case 'e': log->error(QString::fromUtf8(s.text)); break;
      // Even with the second argument 3, a warning leaves the error count alone: the cases holding
      // only warnings and infos expect 0.
      case 'w': log->warning(QString::fromUtf8(s.text), 3); break;
      case 'i': log->info(QString::fromUtf8(s.text)); break;
      case 'c': log->clear(); break;
    }
  }
  EXPECT_EQ(text(), GetParam().text) << GetParam().what;
  EXPECT_EQ(log->errorCount(), GetParam().errors) << GetParam().what;
}

// Popping to a depth above the current one fills up with empty contexts: with A alone, depth 3
// adds two, so "m" is indented by three tabs. The last argument makes each test's name from its
// description.
INSTANTIATE_TEST_SUITE_P(
    Log, LogScriptTest,
    ::testing::Values(
        LogCase{"two contexts, two errors", {{'p', "A"}, {'p', "B"}, {'e', "x"}, {'e', "y"}}, "A\n\tB\n\t\tx\n\t\ty\n", 2},
        LogCase{"a context popped unused never shows", {{'p', "A"}, {'o', "", -1}, {'i', "m"}}, "m\n", 0},
        LogCase{"pop to depth 1, then clear and a new context",
                {{'p', "A"}, {'p', "B"}, {'w', "x"}, {'o', "", 1}, {'i', "y"}, {'c'}, {'p', "C"}, {'e', "z"}},
                "C\n\tz\n", 1},
        LogCase{"pop to depth 1 keeps the written outer context",
                {{'p', "A"}, {'p', "B"}, {'w', "x"}, {'o', "", 1}, {'i', "y"}}, "A\n\tB\n\t\tx\n\ty\n", 0},
        LogCase{"a deeper pop pads with empty contexts", {{'p', "A"}, {'o', "", 3}, {'i', "m"}}, "A\n\t\n\t\t\n\t\t\tm\n", 0},
        LogCase{"popping an empty stack does nothing", {{'o', "", -1}, {'e', "x"}}, "x\n", 1},
        LogCase{"a context pushed after writing shows once",
                {{'p', "A"}, {'i', "m"}, {'p', "B"}, {'i', "n"}, {'i', "o"}}, "A\n\tm\n\tB\n\t\tn\n\t\to\n", 0}),
    [](const auto& info) { return readable_test_name(info.param.what); });

// A push returns the new depth and a pop the depth that remains. Two contexts are pushed and three
// pops follow, so the last one meets an empty stack and still gives 0.
TEST_F(LogTest, ResultsAndDepths) {
  EXPECT_EQ(log->pushContext("A"), 1);
  EXPECT_EQ(log->pushContext("B"), 2);
  EXPECT_EQ(log->error("e"), 100);
  EXPECT_EQ(log->warning("w"), 1);
  EXPECT_EQ(log->info("i"), 0);
  EXPECT_EQ(log->popContext(), 1);
  popLogContext();
  EXPECT_EQ(log->popContext(), 0);
  EXPECT_EQ(log->errorCount(), 1);
}

TEST_F(LogTest, RaiseThrowsWithItsTextOrTheWholeLog) {
  EXPECT_NO_THROW(log->raise());  // no text, no error: nothing happens
  try {
    log->raise("L'attribut NOM n'existe pas");
    ADD_FAILURE() << "no exception";
  } catch (const CLogManager::CLMException& e) {
    EXPECT_STREQ(e.what(), "L'attribut NOM n'existe pas");
    EXPECT_TRUE(log->isLogException(&e));
  }
  // The text given to `raise` was also logged as an error. It therefore opens the message of the
  // next `raise()`, which has no text of its own and throws the whole log.
  EXPECT_EQ(log->errorCount(), 1);
  log->pushContext("ctx");
  log->warning("w");
  try {
    log->raise();
    ADD_FAILURE() << "no exception";
  } catch (const CLogManager::CLMException& e) {
    EXPECT_EQ(e.message().toStdString(), "L'attribut NOM n'existe pas\nctx\n\tw\n");
  }
  const std::runtime_error other("x");
  EXPECT_FALSE(log->isLogException(&other));
}

TEST_F(LogTest, TimingLines) {
  log->cpuTime(processCpuTime() + 100000000, 2);  // a start in the future counts as no time
  // 3723004 ms is 1 h, 2 min, 3 s and 4 ms. The check stops after the seconds, because the
  // milliseconds depend on how long the test itself takes.
  const quint64 hourAgo = wallClockTime() - 3723004;
  log->waitTime(hourAgo, 2);
  const QString t = log->text();
  EXPECT_TRUE(t.startsWith("Temps cpu 00:00:00:000\nTemps d'attente 01:02:03:")) << t.toStdString();
}

TEST_F(LogTest, OemTextIsTheTextItself) {
  log->info(QStringLiteral("é€"));
  EXPECT_EQ(log->text(true), log->text(true));
  EXPECT_EQ(log->text(true).toStdString(), "é€\n");
}

TEST_F(LogTest, VersionAndCopyrightComeFromTheBuild) {
  EXPECT_FALSE(log->fileVersion().isEmpty());
  EXPECT_TRUE(log->fileVersion().contains(QRegularExpression("^[0-9]+(\\.[0-9]+)*$"))) << log->fileVersion().toStdString();
  EXPECT_FALSE(log->copyright().isEmpty());
  QString version, legal;
  // A file without version information gives false, but both texts are still filled in, so a
  // caller can show them without testing the result.
  EXPECT_FALSE(moduleVersionInfo("/bin/sh", &version, &legal));
  EXPECT_EQ(version.toStdString(), "unknown");
  EXPECT_EQ(legal.toStdString(), "unknown");
}

TEST(FormatString, GrowsPastTwiceTheFormat) {
  QString out;
  const std::string longText(5000, 'x');
  // "f.bdc(12) " has 10 characters, hence 5010 in all, against a format of 9. The function returns
  // the address of a string, so the size can be read from the call itself.
  EXPECT_EQ(formatString(&out, "%s(%d) %s", "f.bdc", 12, longText.c_str())->size(), qsizetype(5000 + 10));
  EXPECT_TRUE(out.startsWith("f.bdc(12) xx"));
}

}  // namespace
