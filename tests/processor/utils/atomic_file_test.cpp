// atomic_file_test.cpp: files written whole or not at all: the old file kept after any failure,
// links at chosen names refused and given ones followed, devices written in place, appends,
// moves that keep what the target is, also across file systems, reads that never follow a link,
// chosen names written in place only when they are files of their own, and what ended runs
// left removed, and only that.
#include "utils/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "file_limits.h"
#include "scratch_dir.h"
#include "test_files.h"
#include "utils/binfile.h"
#include "utils/error_manager.h"

namespace {

class AtomicFile : public ::testing::Test {
 protected:
  AtomicFile() : reporter(&catalogue, nullptr, &out) { catalogue.language = 2; }

  std::string path(const char* name) const { return dir.file(name); }
  /// The names in the folder.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) found.insert(entry.path().filename());
    return found;
  }
  /// What was reported since the last call, then forgotten.
  std::string said() {
    const std::string text = out.str();
    out.str("");
    return text;
  }
  /// Writes `text` through an atomic file to `target`; the commit's result.
  bool write(const std::string& target, FILE_NAME name, const std::string& text, bool keep = false) {
    ATOMIC_FILE file(&reporter);
    if (!file.open(target.c_str(), name, keep)) return false;
    file.stream() << text;
    return file.commit();
  }

  SCRATCH_DIR dir{"atomic_file"};
  DISPLAY_CATALOGUE catalogue;
  std::ostringstream out;
  ERROR_MANAGER reporter;
};

TEST_F(AtomicFile, ReplacesWholeAndKeepsThePermissions) {
  write_file(path("f.txt"), "old");
  ASSERT_EQ(chmod(path("f.txt").c_str(), 0640), 0);
  ASSERT_TRUE(write(path("f.txt"), FILE_NAME::GIVEN, "new text"));
  EXPECT_EQ(read_file(path("f.txt")), "new text");
  struct stat info {};
  ASSERT_EQ(stat(path("f.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  ASSERT_TRUE(write(path("f.txt"), FILE_NAME::CHOSEN, " and more", true));
  EXPECT_EQ(read_file(path("f.txt")), "new text and more");
  ASSERT_TRUE(write(path("g.txt"), FILE_NAME::CHOSEN, "appended to nothing", true));
  EXPECT_EQ(read_file(path("g.txt")), "appended to nothing");
  EXPECT_EQ(names(), (std::set<std::string>{"f.txt", "g.txt"}));
  EXPECT_EQ(said(), "");
}

// A file another user owns, replaced by a process that may give files away (root): it keeps its
// owner, group and permissions, setgid bit included.
TEST_F(AtomicFile, ReplacingKeepsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  write_file(path("theirs.txt"), "old");
  ASSERT_EQ(chown(path("theirs.txt").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(path("theirs.txt").c_str(), 02640), 0);
  ASSERT_TRUE(write(path("theirs.txt"), FILE_NAME::GIVEN, "new"));
  struct stat info {};
  ASSERT_EQ(stat(path("theirs.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 02640u);
  EXPECT_EQ(read_file(path("theirs.txt")), "new");
}

TEST_F(AtomicFile, AFailedWriteKeepsTheOldFileAndLeavesNothing) {
  write_file(path("f.txt"), "old");
  {
    FILE_SIZE_LIMIT limit(4096);
    EXPECT_FALSE(write(path("f.txt"), FILE_NAME::GIVEN, std::string(100000, 'x')));
  }
  EXPECT_EQ(read_file(path("f.txt")), "old");
  EXPECT_EQ(names(), std::set<std::string>{"f.txt"});
  EXPECT_NE(said().find("The file " + path("f.txt") + " can't be written: File too large."),
            std::string::npos);

  // A writer of its own through the descriptor, whose failure is given at the commit.
  {
    FILE_SIZE_LIMIT limit(4096);
    ATOMIC_FILE file(&reporter);
    ASSERT_TRUE(file.open(path("f.txt").c_str(), FILE_NAME::GIVEN));
    BINFILE binary(file.descriptor(), std::ios::out | std::ios::binary);
    for (int k = 0; k < 10000; ++k) binary.write_int(k);
    binary.seek_write(0);
    binary.write_int(1);
    const int error = binary.close_written();
    EXPECT_EQ(error, EFBIG);
    EXPECT_FALSE(file.commit(error));
  }
  EXPECT_EQ(read_file(path("f.txt")), "old");
  EXPECT_EQ(names(), std::set<std::string>{"f.txt"});
  // The cause, not a failure without one.
  EXPECT_NE(said().find("The file " + path("f.txt") + " can't be written: File too large."), std::string::npos);

  // Dropped without a commit: nothing changes, nothing is said.
  {
    ATOMIC_FILE file(&reporter);
    ASSERT_TRUE(file.open(path("f.txt").c_str(), FILE_NAME::GIVEN));
    file.stream() << "never";
  }
  EXPECT_EQ(read_file(path("f.txt")), "old");
  EXPECT_EQ(names(), std::set<std::string>{"f.txt"});
  said();
  EXPECT_FALSE(write(path("missing/f.txt"), FILE_NAME::GIVEN, "x"));
  EXPECT_NE(said().find("The file " + path("missing/f.txt") + " can't be created."), std::string::npos);
  EXPECT_FALSE(write(dir.path(), FILE_NAME::GIVEN, "x"));
  EXPECT_NE(said().find("can't be created."), std::string::npos);
}

TEST_F(AtomicFile, LinksAtChosenNamesAreRefusedGivenOnesFollowed) {
  write_file(path("precious.txt"), "precious");
  ASSERT_EQ(symlink("precious.txt", path("chosen.xml").c_str()), 0);
  EXPECT_FALSE(write(path("chosen.xml"), FILE_NAME::CHOSEN, "answer"));
  EXPECT_EQ(read_file(path("precious.txt")), "precious");
  EXPECT_NE(said().find("The file " + path("chosen.xml") + " is a symbolic link: it is neither read nor written."),
            std::string::npos);
  std::string text;
  EXPECT_FALSE(read_file_no_follow(path("chosen.xml").c_str(), text));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_TRUE(read_file_no_follow(path("precious.txt").c_str(), text));
  EXPECT_EQ(text, "precious");

  // A name the user gave is written as named: the file the link leads to is replaced.
  ASSERT_EQ(symlink("precious.txt", path("given.vl").c_str()), 0);
  ASSERT_TRUE(write(path("given.vl"), FILE_NAME::GIVEN, "replaced"));
  EXPECT_EQ(read_file(path("precious.txt")), "replaced");
  struct stat info {};
  ASSERT_EQ(lstat(path("given.vl").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(names(), (std::set<std::string>{"chosen.xml", "given.vl", "precious.txt"}));
}

TEST_F(AtomicFile, DevicesAreWrittenInPlaceAndChecked) {
  EXPECT_TRUE(write("/dev/null", FILE_NAME::GIVEN, "nothing"));
  ASSERT_EQ(symlink("/dev/null", path("null").c_str()), 0);
  EXPECT_TRUE(write(path("null"), FILE_NAME::GIVEN, "nothing"));
  EXPECT_FALSE(write("/dev/full", FILE_NAME::GIVEN, "too much"));
  EXPECT_NE(said().find("The file /dev/full can't be written: No space left on device."), std::string::npos);
  // A binary writer on a full device (the compiled model's) gives the cause, not a bare I/O error.
  {
    ATOMIC_FILE file(&reporter);
    ASSERT_TRUE(file.open("/dev/full", FILE_NAME::GIVEN));
    BINFILE binary(file.descriptor(), std::ios::out | std::ios::binary);
    for (int k = 0; k < 10000; ++k) binary.write_int(k);
    const int error = binary.close_written();
    EXPECT_EQ(error, ENOSPC);
    EXPECT_FALSE(file.commit(error));
  }
  EXPECT_NE(said().find("The file /dev/full can't be written: No space left on device."), std::string::npos);
  // A device is never what the processor means by a name of its own.
  EXPECT_FALSE(write("/dev/null", FILE_NAME::CHOSEN, "nothing"));
  EXPECT_NE(said().find("The file /dev/null can't be created."), std::string::npos);
}

TEST_F(AtomicFile, MovesAcrossFileSystems) {
  write_file(path("request.xml"), "<REQUESTS/>");
  ASSERT_TRUE(move_file(&reporter, path("request.xml").c_str(), path("taken.txt").c_str(), FILE_NAME::CHOSEN));
  EXPECT_EQ(read_file(path("taken.txt")), "<REQUESTS/>");
  EXPECT_EQ(names(), std::set<std::string>{"taken.txt"});
  ASSERT_EQ(symlink("taken.txt", path("link.xml").c_str()), 0);
  EXPECT_FALSE(move_file(&reporter, path("link.xml").c_str(), path("moved.txt").c_str(), FILE_NAME::CHOSEN));
  EXPECT_EQ(names(), (std::set<std::string>{"link.xml", "taken.txt"}));
  said();

  const std::string elsewhere = other_file_system(dir.path());
  if (elsewhere.empty()) GTEST_SKIP() << "no second file system to move from";
  std::string pattern = elsewhere + "/atomic_file.XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string other = pattern;
  const std::string source = other + "/request.xml";
  write_file(source, "<REQUESTS><STATUS/></REQUESTS>");
  const bool moved = move_file(&reporter, source.c_str(), path("taken.txt").c_str(), FILE_NAME::CHOSEN);
  const bool source_left = access(source.c_str(), F_OK) == 0;
  std::filesystem::remove_all(other);
  EXPECT_TRUE(moved) << said();
  EXPECT_FALSE(source_left);
  EXPECT_EQ(read_file(path("taken.txt")), "<REQUESTS><STATUS/></REQUESTS>");
  EXPECT_EQ(names(), (std::set<std::string>{"link.xml", "taken.txt"}));
}

TEST_F(AtomicFile, MovesKeepWhatTheTargetIs) {
  // A private file stays private.
  write_file(path("tree.txt"), "old");
  ASSERT_EQ(chmod(path("tree.txt").c_str(), 0600), 0);
  write_file(path("drawn"), "new tree");
  ASSERT_EQ(chmod(path("drawn").c_str(), 0644), 0);
  ASSERT_TRUE(move_file(&reporter, path("drawn").c_str(), path("tree.txt").c_str(), FILE_NAME::GIVEN));
  EXPECT_EQ(read_file(path("tree.txt")), "new tree");
  struct stat info {};
  ASSERT_EQ(stat(path("tree.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // A FIFO stays one, and its reader gets the file.
  ASSERT_EQ(mkfifo(path("tree.fifo").c_str(), 0600), 0);
  write_file(path("drawn"), "tree through a pipe");
  std::string through;
  std::thread reader([&] { through = read_file(path("tree.fifo")); });
  const bool moved = move_file(&reporter, path("drawn").c_str(), path("tree.fifo").c_str(), FILE_NAME::GIVEN);
  reader.join();
  EXPECT_TRUE(moved);
  EXPECT_EQ(through, "tree through a pipe");
  ASSERT_EQ(lstat(path("tree.fifo").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(names(), (std::set<std::string>{"tree.fifo", "tree.txt"}));
  EXPECT_EQ(said(), "");
}

// Names the processor writes in place (its log, a child's output): only a regular file with one
// name, never waiting on a FIFO; refused with the reason, what is there left as it was.
TEST_F(AtomicFile, ChosenNamesInPlaceOnlyWhenFilesOfTheirOwn) {
  auto write_in_place = [](const std::string& target, bool truncate, const std::string& text) {
    const int fd = open_chosen_in_place(target.c_str(), truncate);
    if (fd < 0) return errno;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written ? 0 : EIO;
  };
  EXPECT_EQ(write_in_place(path("log"), false, "one\n"), 0);
  EXPECT_EQ(write_in_place(path("log"), false, "two\n"), 0);
  EXPECT_EQ(read_file(path("log")), "one\ntwo\n");
  EXPECT_EQ(write_in_place(path("log"), true, "fresh\n"), 0);
  EXPECT_EQ(read_file(path("log")), "fresh\n");

  write_file(path("precious.txt"), "precious");
  ASSERT_EQ(symlink("precious.txt", path("link").c_str()), 0);
  ASSERT_EQ(link(path("precious.txt").c_str(), path("other_name").c_str()), 0);
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(path("folder").c_str(), 0700), 0);
  for (const bool truncate : {false, true}) {
    EXPECT_EQ(write_in_place(path("link"), truncate, "x"), ELOOP);
    EXPECT_EQ(write_in_place(path("other_name"), truncate, "x"), EMLINK);
    EXPECT_EQ(write_in_place(path("fifo"), truncate, "x"), EINVAL);
    EXPECT_EQ(write_in_place(path("folder"), truncate, "x"), EISDIR);
  }
  EXPECT_EQ(read_file(path("precious.txt")), "precious");
  // Nor is a FIFO read.
  std::string text;
  EXPECT_FALSE(read_file_no_follow(path("fifo").c_str(), text));
  EXPECT_EQ(errno, EINVAL);
}

// What a run that ended before it finished left (the new file of an unfinished write, a folder
// it held) is removed, once per folder; nothing else is: what a live process holds, a folder
// kept for the user, and files and folders of the user's whose names look like the processor's.
TEST_F(AtomicFile, OnlyWhatAnEndedRunLeftIsRemoved) {
  // An ended run: a write left unfinished, a folder held with what it holds, one kept.
  const pid_t child = fork();
  if (child == 0) {
    ATOMIC_FILE unfinished(nullptr);
    HELD_FOLDER held, kept;
    const bool made = unfinished.open(path("out.vl").c_str(), FILE_NAME::CHOSEN) &&
                      held.make(dir.path() + "/", "vrlp_work") && kept.make(dir.path() + "/", "vrlpcpp");
    unfinished.stream() << "half written" << std::flush;
    std::filesystem::create_directories(held.path() + "/tree");
    write_file(held.path() + "/tree/tree.txt", "half drawn");
    write_file(kept.path() + "/errors.txt", "for the user");
    kept.keep();
    _exit(made ? 0 : 1);  // nothing finished, nothing removed
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::set<std::string> left = names();
  ASSERT_EQ(left.size(), 3u);

  // The user's: names of the same shapes, one a copy of the unfinished write; a folder a killed
  // server served.
  std::string unfinished, kept;
  for (const std::string& name : left)
    if (name.rfind("out.vl", 0) == 0)
      unfinished = name;
    else if (name.rfind("vrlpcpp", 0) == 0)
      kept = name;
  ASSERT_FALSE(unfinished.empty());
  std::filesystem::copy_file(path(unfinished.c_str()), path("copy"));
  std::filesystem::rename(path("copy"), path(("copy." + unfinished).c_str()));
  write_file(path("thesis.vrlp31999.draft1"), "thesis");
  ASSERT_EQ(mkdir(path("photos.vrlp31999.backup").c_str(), 0700), 0);
  write_file(path("photos.vrlp31999.backup/img1.jpg"), "photo");
  ASSERT_EQ(mkdir(path("vrlp_notes.abcdef").c_str(), 0700), 0);
  write_file(path("vrlp_notes.abcdef/notes.txt"), "notes");
  ASSERT_EQ(mkdir(path("vrlp_front.Ab12Cd").c_str(), 0700), 0);
  write_file(path("vrlp_front.Ab12Cd/vrlp.lock"), "a served folder");
  std::set<std::string> want = names();
  for (const std::string& gone : left)
    if (gone != kept) want.erase(gone);

  // A live write and a live held folder: this process removes what ended runs left first...
  ATOMIC_FILE live(nullptr);
  ASSERT_TRUE(live.open(path("live.vl").c_str(), FILE_NAME::CHOSEN));
  HELD_FOLDER held;
  ASSERT_TRUE(held.make(dir.path() + "/", "vrlp_work"));
  EXPECT_EQ(names().size(), want.size() + 2);
  // ...and another process leaves what this one holds.
  const pid_t other = fork();
  if (other == 0) {
    remove_leftovers(dir.path());
    _exit(0);
  }
  waitpid(other, nullptr, 0);
  std::set<std::string> now = names();
  EXPECT_EQ(now.erase(held.path().substr(held.path().find_last_of('/') + 1)), 1u);
  EXPECT_EQ(now.size(), want.size() + 1) << "the live write's new file";
  for (const std::string& name : want) EXPECT_EQ(now.count(name), 1u) << name;
  EXPECT_EQ(read_file(path((kept + "/errors.txt").c_str())), "for the user");
  live.stream() << "whole";
  EXPECT_TRUE(live.commit());
  EXPECT_EQ(read_file(path("live.vl")), "whole");
}

}  // namespace
