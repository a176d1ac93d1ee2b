// largepages_test.cpp: the heap on huge pages, set up within the process: the memory it takes
// from the system is advised for huge pages, and the programs it starts see the environment the
// user gave it. The heap is set up once a process: these tests have a program of their own.
#include "utils/largepages.h"
#include "utils/processrunner.h"
#include "utils/sysutils.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

/// The variables of an environment as "NAME=value" texts.
std::set<std::string> variables(const std::string& nulSeparated) {
  std::set<std::string> set;
  for (size_t at = 0; at < nulSeparated.size();) {
    const size_t end = nulSeparated.find('\0', at);
    set.insert(nulSeparated.substr(at, end - at));
    at = end == std::string::npos ? nulSeparated.size() : end + 1;
  }
  set.erase(std::string());
  return set;
}

std::string fileText(const char* path) {
  QFile file(QString::fromLatin1(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

/// The flags ("VmFlags") of the mapping of this process that holds `address`; empty when none.
std::string mappingFlags(const void* address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  const std::string maps = fileText("/proc/self/smaps");
  bool inside = false;
  for (size_t start = 0; start < maps.size();) {
    size_t end = maps.find('\n', start);
    if (end == std::string::npos) end = maps.size();
    const std::string line = maps.substr(start, end - start);
    start = end + 1;
    uintptr_t from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2)
      inside = from <= at && at < to;
    else if (inside && line.rfind("VmFlags:", 0) == 0)
      return line;
  }
  return std::string();
}

/// Whether the system gives huge pages on request or always.
bool systemGivesLargePages() {
  const std::string modes = fileText("/sys/kernel/mm/transparent_hugepage/enabled");
  return !modes.empty() && modes.find("[never]") == std::string::npos;
}

TEST(LargePages, ProgramsStartedSeeTheUsersEnvironment) {
  const std::set<std::string> given = variables(fileText("/proc/self/environ"));
  useLargePages();
  EXPECT_EQ(variables(fileText("/proc/self/environ")), given);
  CProcessRunner runner(QStringLiteral(VRL_BIN_DIR "/vide_test_child"));
  ASSERT_TRUE(runner.attachStream(QString(), 1));
  ASSERT_EQ(runner.run(QString(), QStringLiteral("env"), 0), 0);
  std::string output;
  for (;;) {
    const bool running = runner.isRunning();
    const size_t before = output.size();
    ASSERT_TRUE(runner.readOutput(output, false));
    if (!running && output.size() == before) break;
    if (output.size() == before) sleepMs(1);
  }
  EXPECT_EQ(runner.exitCode(), 0);
  EXPECT_EQ(variables(output), given);
}

TEST(LargePages, HeapTakenFromTheSystemIsAdvised) {
  useLargePages();
  if (!largePagesUsed()) {
    // Only where the system has none, the user set the heap, or a sanitizer keeps its own.
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (!systemGivesLargePages() || std::getenv("MALLOC_TOP_PAD_") ||
        (tunables && std::strstr(tunables, "glibc.malloc")))
      GTEST_SKIP() << "no huge pages here";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator";
#endif
    FAIL() << "the heap was not set up";
  }
  // Small blocks past the heap's first growths, and a block large enough to be mapped alone.
  std::vector<void*> blocks;
  for (int i = 0; i < 6000; ++i) blocks.push_back(std::malloc(16 << 10));
  void* large = std::malloc(size_t(48) << 20);
  ASSERT_NE(large, nullptr);
  // (Whole huge pages only: the middle of the blocks.)
  for (const void* inside : {static_cast<const void*>(blocks[blocks.size() / 2]),
                             static_cast<const void*>(static_cast<char*>(large) + (24 << 20))})
    EXPECT_NE(mappingFlags(inside).find(" hg"), std::string::npos) << mappingFlags(inside);
  std::free(large);
  for (void* block : blocks) std::free(block);
}

}  // namespace
