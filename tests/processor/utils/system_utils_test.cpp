// system_utils_test.cpp: paths, environment, temporary files and programs.
#include "utils/system_utils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_files.h"

namespace {

// Restores PATH when a test that changes it ends.
class SAVED_PATH {
 public:
  // An unset PATH and an empty one are kept apart by had_. It is declared before value_ and so
  // initialised first, which lets value_ avoid building a string from a null pointer.
  SAVED_PATH() : had_(std::getenv("PATH") != nullptr), value_(had_ ? std::getenv("PATH") : "") {}
  ~SAVED_PATH() { had_ ? setenv("PATH", value_.c_str(), 1) : unsetenv("PATH"); }

 private:
  bool had_;
  std::string value_;
};

// A fresh folder of the running test.
std::string make_folder(const char* name) {
  // What an earlier run left under this name is removed first, because mkdir fails on a folder
  // that exists. mkdir makes one level only, so the folder above must already be there.
  std::string path = test_file_path(name);
  std::filesystem::remove_all(path);
  EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
  return path;
}

// The text is written before the mode is set, so that modes without write permission can be given
// too. chmod is not subject to the umask.
std::string make_file(const std::string& path, mode_t mode) {
  write_file(path, "#!/bin/sh\n");
  EXPECT_EQ(chmod(path.c_str(), mode), 0);
  return path;
}

}  // namespace

TEST(SystemUtils, FileKind) {
  std::string dir = make_folder("kinds");
  // The expected kind is 1 plus one for read and one for write permission, negated for a
  // directory: 0600 gives 3, 0200 gives 2, and a directory of mode 0500 gives -2. Execute
  // permission adds nothing, as 0100 gives -1.
  struct {
    const char* name;
    bool directory;
    mode_t mode;
    int kind;
  } cases[] = {
      {"rw", false, 0600, 3}, {"ro", false, 0400, 2}, {"wo", false, 0200, 2}, {"none", false, 0000, 1},
      {"d", true, 0700, -3},  {"dro", true, 0500, -2}, {"dx", true, 0100, -1},
  };
  for (const auto& c : cases) {
    std::string path = dir + "/" + c.name;
    if (c.directory) {
      ASSERT_EQ(mkdir(path.c_str(), c.mode), 0);
      // mkdir masks its mode with the umask, so the exact bits are set again here.
      chmod(path.c_str(), c.mode);
    } else {
      make_file(path, c.mode);
    }
    EXPECT_EQ(file_kind(path.c_str()), c.kind) << c.name;
  }
  EXPECT_EQ(file_kind((dir + "/missing").c_str()), 0);
  EXPECT_EQ(file_kind("/dev/null"), 0);  // neither file nor directory
  EXPECT_EQ(file_kind(nullptr), 0);
}

TEST(SystemUtils, FindProgramSearchesOnlyExecutableFilesOnPath) {
  SAVED_PATH saved;
  std::string first = make_folder("path_first");
  std::string second = make_folder("path_second");
  std::string cwd_folder = make_folder("path_cwd");
  make_file(first + "/tool", 0600);          // not executable: skipped
  make_file(second + "/tool", 0700);
  // test_file_path joins the test name and this one with "_", so the path falls inside the folder
  // made above as path_first, which must exist by now.
  make_folder("path_first/dir_tool");        // a directory: skipped
  make_file(second + "/dir_tool", 0700);
  make_file(cwd_folder + "/here_tool", 0700);
  // here_tool now lies in the current directory. The case with an empty first entry would find it
  // if such an entry meant the current directory, as it does in a shell.
  ASSERT_EQ(chdir(cwd_folder.c_str()), 0);

  struct {
    std::string path;
    const char* name;
    std::string found;
  } cases[] = {
      {first + ":" + second, "tool", second + "/tool"},
      {"::" + second + "/:", "tool", second + "/tool"},      // empty entries skipped, no double '/'
      {first + ":" + second, "dir_tool", second + "/dir_tool"},
      {":" + first, "here_tool", ""},                         // the current directory is not searched
      {first, "./here_tool", "./here_tool"},                  // unless named explicitly
      {first, "missing_tool", ""},
  };
  for (const auto& c : cases) {
    setenv("PATH", c.path.c_str(), 1);
    EXPECT_EQ(find_program(c.name), c.found) << c.path << " " << c.name;
  }
  // With no PATH at all the search must end with an empty result, although the tool still exists
  // in the second folder.
  unsetenv("PATH");
  EXPECT_EQ(find_program("tool"), "");
}

TEST(SystemUtils, FindProgramPrefersTheProgramDirectory) {
  SAVED_PATH saved;
  // The process id keeps runs going on at the same time apart, since the program directory, unlike
  // the scratch folder, is shared by them.
  std::string name = std::string("probe_") + std::to_string(getpid());
  std::string beside = make_file(std::string(program_directory()) + name, 0700);
  std::string other = make_folder("path_other");
  make_file(other + "/" + name, 0700);
  // PATH names only the other folder, so a result beside the program can't have come from the PATH
  // search.
  setenv("PATH", other.c_str(), 1);
  EXPECT_EQ(find_program(name.c_str()), beside);
  // Removing the file makes the next search fall back to PATH, and also cleans up a folder that is
  // not scratch space.
  std::remove(beside.c_str());
  EXPECT_EQ(find_program(name.c_str()), other + "/" + name);
}

TEST(SystemUtils, ProgramPathsAndVersion) {
  std::string directory = program_directory();
  // The directory ends in a slash, so a file name can be appended directly. The next check ties
  // this test to an executable named processor_utils_tests.
  EXPECT_EQ(directory, std::string(VRL_BIN_DIR) + "/");
  EXPECT_EQ(std::string(program_file_path()), directory + "processor_utils_tests");
  char expected[100];
  std::snprintf(expected, sizeof expected, "%d.%d.%d.%d", VRL_VERSION_MAJOR, VRL_VERSION_MINOR,
                VRL_VERSION_PATCH, VRL_VERSION_BUILD);
  EXPECT_STREQ(program_version(), expected);
}

TEST(SystemUtils, TempDirectoryFollowsTmpdir) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the folder is cached
  std::string folder = make_folder("tmp");
  // A threadsafe death test starts the program again and runs this test from its beginning, so
  // make_folder runs in the child too. A failed expectation in the child would not reach the
  // parent, so the checks are folded into the exit code.
  EXPECT_EXIT(
      {
        setenv("TMPDIR", folder.c_str(), 1);
        const char* name = create_temp_file("vrl");
        bool good = std::string(temp_directory()) == folder + "/" && name &&
                    std::string(name).rfind(folder + "/vrl", 0) == 0 && file_kind(name) == 3;
        std::exit(good ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // An empty TMPDIR counts as unset: the result is P_tmpdir with a slash added, not a bare "/".
  EXPECT_EXIT(
      {
        setenv("TMPDIR", "", 1);
        std::exit(std::string(temp_directory()) == std::string(P_tmpdir) + "/" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(SystemUtils, TempFilesAreUnique) {
  std::string first = create_temp_file("vrlu");
  std::string second = create_temp_file("vrlu");
  EXPECT_NE(first, second);
  EXPECT_EQ(file_kind(first.c_str()), 3);
  std::remove(first.c_str());
  std::remove(second.c_str());
}

TEST(SystemUtils, CanonicalPathKeepsCaseAndFullLength) {
  std::string dir = make_folder("Canon");
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::string real_dir;
  // Expected paths are built on the canonical form of the folder, since dir itself may be spelled
  // differently, for instance through a symbolic link.
  canonical_path(real_dir, dir.c_str());
  std::string result;
  // Neither Sub nor File.TXT exists in the fresh folder, so a path must resolve without its parts
  // being present.
  EXPECT_STREQ(canonical_path(result, "Sub/../File.TXT"), (real_dir + "/File.TXT").c_str());
  EXPECT_STREQ(canonical_path(result, "./a//b/."), (real_dir + "/a/b").c_str());
  EXPECT_EQ(canonical_path(result, ""), nullptr);
  std::string deep(400, 'x');
  EXPECT_EQ(std::string(canonical_path(result, deep.c_str())), real_dir + "/" + deep);  // never cut

  char buffer[PATH_BUFFER_SIZE];
  // A path too long for the buffer is refused with a null result rather than shortened; short_path
  // below reports the same case as length 0.
  EXPECT_EQ(copy_path(buffer, deep.c_str()), nullptr);
  EXPECT_STREQ(copy_path(buffer, "/short"), "/short");
  std::string same;
  EXPECT_EQ(short_path(deep.c_str(), same), 0u);
  EXPECT_EQ(short_path(dir.c_str(), same), dir.size());
  EXPECT_EQ(same, dir);
  char slashes[] = "a/b/c";
  EXPECT_STREQ(to_backslashes(slashes), "a\\b\\c");
}

TEST(SystemUtils, EnvironmentAndErrorTexts) {
  setenv("VRL_TEST_VAR", "old", 1);
  // The last argument allows overwriting. Keeping the old value still counts as success and
  // returns 0.
  EXPECT_EQ(set_env_var("VRL_TEST_VAR", "new", false), 0);
  EXPECT_STREQ(std::getenv("VRL_TEST_VAR"), "old");
  EXPECT_EQ(set_env_var("VRL_TEST_VAR", "new", true), 0);
  EXPECT_STREQ(std::getenv("VRL_TEST_VAR"), "new");
  EXPECT_STREQ(system_error_text(ENOENT), std::strerror(ENOENT));
  // Called without a code, system_error_text takes the current errno, so errno is set directly
  // before the call.
  errno = EACCES;
  EXPECT_STREQ(system_error_text(), std::strerror(EACCES));
  // An unknown code gives null, not a made-up text, so callers must check the result.
  EXPECT_EQ(system_error_text(987654), nullptr);
}

// Mapped pages resized keep their bytes up to the smaller size; the bytes added are zero,
// also those that a shrink to part of a page had cut off.
TEST(SystemUtils, RemappedPagesKeepTheirBytes) {
  // Sizes are counted in half pages, so an odd count ends in the middle of a page: 3 is a page and
  // a half.
  const std::size_t half = static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) / 2;
  auto* bytes = static_cast<unsigned char*>(map_pages(6 * half));
  // The values run from 1 to 251, so a written byte can't pass for an added zero. As 251 does not
  // divide the page size, pages also differ: with 4096 bytes the second starts at 81, which shows
  // up swapped pages.
  for (std::size_t i = 0; i < 6 * half; ++i) bytes[i] = static_cast<unsigned char>(i % 251 + 1);
  const struct {
    // Each step starts from the size the last one left. Shrinking 16 to 3 cuts the second page in
    // half; growing 3 to 10 must then show zeros from the fourth half page on, where the pattern
    // once stood. The last step keeps the size.
    std::size_t from, to, kept;  // half pages; the first `kept` still hold what was written
  } steps[] = {{6, 16, 6}, {16, 3, 3}, {3, 10, 3}, {10, 10, 3}};
  for (const auto& step : steps) {
    // The mapping may move, so the old pointer is replaced at once. The final unmap needs the size
    // of the last step, 10 half pages.
    bytes = static_cast<unsigned char*>(remap_pages(bytes, step.from * half, step.to * half));
    for (std::size_t i = 0; i < step.to * half; ++i)
      ASSERT_EQ(bytes[i], i < step.kept * half ? i % 251 + 1 : 0) << step.from << " to " << step.to << ": " << i;
  }
  unmap_pages(bytes, 10 * half);
}

TEST(SystemUtils, WaitForObjectLeavesTheExitCode) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child outlives the waits of 0 and 20 ms below, so both must time out. _exit then ends it
    // without flushing output buffers or running exit handlers copied from the parent.
    sleep_ms(300);
    _exit(7);
  }
  EXPECT_FALSE(wait_for_object(child, 0));
  EXPECT_FALSE(wait_for_object(child, 20));
  // A timeout of -1 waits without limit. The repeated wait must succeed as well, which it could
  // not if the first had consumed the exit status.
  EXPECT_TRUE(wait_for_object(child, -1));
  EXPECT_TRUE(wait_for_object(child, 0));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);  // still there to be reaped
  EXPECT_EQ(WEXITSTATUS(status), 7);
}
