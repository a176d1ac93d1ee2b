// system_utils.cpp: paths, environment, temporary files, versions, programs, memory pages.
#include "utils/system_utils.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <strings.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "utils/file_names.h"

// Wraps the POSIX and Linux calls the program needs for paths, environment, child processes and
// raw memory pages. Paths handed to the system are first spelled through `SYSTEM_NAME` or
// `system_spelling`, and names it gives back are turned into texts by `text_of_system_name`.
// Several functions return a C string held in a static variable: some fill it once and keep it,
// others overwrite it on the next successful call. A page range is first claimed by
// `reserve_pages` or `map_pages_at`, made usable by `commit_pages`, and emptied again by
// `decommit_pages` or `park_pages`. On refusal `map_pages` and `remap_pages` run the new-handler
// and retry, while `commit_pages` and `map_pages_at` return false.
extern char** environ;

namespace {

bool is_executable_file(const std::string& path) {
  struct stat info;
  const SYSTEM_NAME spelled(path);
  // Directories usually carry execute permission too, so the regular-file test is what keeps them
  // out.
  return stat(spelled.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(spelled.c_str(), X_OK) == 0;
}

std::string with_slash(std::string dir) {
  // An empty directory becomes "/", the root.
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

std::string current_directory() {
  std::vector<char> buffer(256);
  while (!getcwd(buffer.data(), buffer.size())) {
    // ERANGE only means the buffer is too small; any other failure, such as a directory since
    // removed, falls back to the root.
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  std::string text;
  text_of_system_name(buffer.data(), text);
  return text;
}

// Works on the text alone: links are not followed and nothing needs to exist. "/a/./b/../c//d"
// gives the parts a, c, d and so "/a/c/d"; a ".." at the root is dropped. `path` must not be null.
std::string absolute_path(const char* path) {
  std::string whole = path[0] == '/' ? std::string(path) : with_slash(current_directory()) + path;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    std::string part = whole.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

int set_env_var(const char* name, const char* value, bool overwrite) {
  if (!name || !value) return -1;
  // A variable already set, even to an empty value, is kept, and that counts as success.
  if (!overwrite && std::getenv(name)) return 0;
  return setenv(name, value, 1);
}

bool environment_has(const char* name) {
  if (!name || !*name) return false;
  const std::size_t length = std::strlen(name);
  // Names are compared without regard to case, which `getenv` does not do. The '=' test right
  // after the name keeps "PATH" from matching "PATHEXT=...".
  for (char** entry = environ; entry && *entry; ++entry)
    if (strncasecmp(*entry, name, length) == 0 && (*entry)[length] == '=') return true;
  return false;
}

char* to_backslashes(char* path) {
  if (path)
    for (char* p = path; *p; ++p)
      if (*p == '/') *p = '\\';
  return path;
}

// The result points into `dest`, so it lasts only until `dest` changes. For a null or empty path
// `dest` is left alone.
const char* canonical_path(std::string& dest, const char* path) {
  if (!path || !*path) return nullptr;
  if (char* resolved = realpath(SYSTEM_NAME(path).c_str(), nullptr)) {
    text_of_system_name(resolved, dest);
    std::free(resolved);
  } else {
    // `realpath` fails for a path that does not exist, so such a path is only tidied as text.
    dest = absolute_path(path);
  }
  return dest.c_str();
}

int file_kind(const char* path) {
  struct stat info;
  if (!path || stat(SYSTEM_NAME(path).c_str(), &info) != 0) return 0;
  // Only the owner's permission bits count, not what this process may do. A file gives 3 with both
  // read and write, 2 with just one of them, 1 with neither.
  if (S_ISREG(info.st_mode)) return 1 + ((info.st_mode & S_IRUSR) ? 1 : 0) + ((info.st_mode & S_IWUSR) ? 1 : 0);
  // Directories mirror this below zero: -3 with both bits, -2 with just one, -1 with neither.
  if (S_ISDIR(info.st_mode)) return -2 - ((info.st_mode & S_IWUSR) ? 1 : 0) + ((info.st_mode & S_IRUSR) ? 0 : 1);
  return 0;
}

const char* system_error_text(int code) {
  static std::string text;
  // Code 0 stands for the current `errno`, read before any other call here can change it.
  if (code == 0) code = errno;
  char buffer[256];
  const char* message = strerror_r(code, buffer, sizeof buffer);
  // A code the system has no message for gives null, and the text of the previous call stays as it
  // was.
  if (!message || std::strncmp(message, "Unknown error", 13) == 0) return nullptr;
  text = message;
  return text.c_str();
}

// True for shortages, contention, interruptions and I/O trouble that a later try may not meet;
// other codes, such as ENOENT, are taken as final.
bool error_may_pass(int code) {
  switch (code) {
    case EIO:
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENOBUFS:
    case EAGAIN:
    case EINTR:
    case EBUSY:
    case ETIMEDOUT:
    case ESTALE:
      return true;
    default:
      return false;
  }
}

const char* program_file_path() {
  static std::string path;
  if (path.empty()) {
    std::vector<char> buffer(256);
    for (;;) {
      ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
      if (length < 0) break;
      // `readlink` cuts a long path without saying so and adds no NUL. A result that fills the
      // buffer may therefore be cut: with 256 bytes, 255 is accepted and 256 is read again with
      // 512.
      if (static_cast<std::size_t>(length) < buffer.size()) {
        text_of_system_name(std::string(buffer.data(), static_cast<std::size_t>(length)).c_str(), path);
        break;
      }
      buffer.resize(buffer.size() * 2);
    }
  }
  return path.c_str();
}

const char* program_directory() {
  static std::string directory;
  if (directory.empty()) {
    std::string path = program_file_path();
    std::size_t slash = path.rfind('/');
    directory = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  }
  return directory.c_str();
}

const char* temp_directory() {
  static std::string directory;
  // TMPDIR is read on the first call only; later changes to it have no effect. An empty value
  // counts as unset.
  if (directory.empty()) {
    const char* tmpdir = std::getenv("TMPDIR");
    text_of_system_name(tmpdir && *tmpdir ? tmpdir : P_tmpdir, directory);
    directory = with_slash(directory);
  }
  return directory.c_str();
}

// The file is left behind, empty and closed, so removing it falls to the caller. The name returned
// is overwritten by the next successful call.
const char* create_temp_file(const char* prefix) {
  static std::string name;
  const std::string pattern = std::string(temp_directory()) + (prefix ? prefix : "") + "XXXXXX";
  // The system spelling may differ in length from the text, so the six replaced letters are
  // counted from the end of each.
  const std::string spelled = system_spelling(pattern.c_str());
  std::vector<char> buffer(spelled.begin(), spelled.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd < 0) return nullptr;
  close(fd);
  // The letters mkstemp put in place of the X are the same in the text.
  name = pattern.substr(0, pattern.size() - 6) + (buffer.data() + spelled.size() - 6);
  return name.c_str();
}

// The path is handed back unchanged, provided it exists; otherwise the result is 0 and `dest` is
// untouched.
std::size_t short_path(const char* long_path, std::string& dest) {
  struct stat info;
  if (!long_path || stat(SYSTEM_NAME(long_path).c_str(), &info) != 0) return 0;
  dest = long_path;
  return dest.size();
}

char* copy_path(char* dest, const char* source) {
  // The strict bound leaves room for the NUL within PATH_BUFFER_SIZE bytes.
  if (!dest || !source || std::strlen(source) >= PATH_BUFFER_SIZE) return nullptr;
  return std::strcpy(dest, source);
}

const char* program_version() {
  static char version[100];
  if (!version[0])
    std::snprintf(version, sizeof version, "%d.%d.%d.%d", VRL_VERSION_MAJOR, VRL_VERSION_MINOR, VRL_VERSION_PATCH,
                  VRL_VERSION_BUILD);
  return version;
}

std::string find_program(const char* name) {
  if (!name || !*name) return std::string();
  // A bare name is looked for beside the running program before PATH is searched.
  std::string candidate = (name[0] == '.' || name[0] == '/') ? std::string(name) : program_directory() + std::string(name);
  if (is_executable_file(candidate)) return candidate;
  const char* search = std::getenv("PATH");
  if (!search) return std::string();
  std::string entries = search;
  std::size_t start = 0;
  while (start <= entries.size()) {
    std::size_t end = entries.find(':', start);
    if (end == std::string::npos) end = entries.size();
    std::string entry;
    // An entry the processor's texts cannot hold cannot be searched through them.
    const bool held = text_of_system_name(entries.substr(start, end - start).c_str(), entry);
    // Advanced before the `continue` below, or a skipped entry would be read again forever.
    start = end + 1;
    if (entry.empty() || !held) continue;  // an empty entry would mean the current directory
    candidate = with_slash(entry) + name;
    if (is_executable_file(candidate)) return candidate;
  }
  return std::string();
}

void sleep_ms(unsigned ms) {
  // 1500 ms becomes 1 s and 500000000 ns; the nanoseconds must stay below one second.
  struct timespec wait = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // `nanosleep` writes the time left back into `wait`, so a signal does not restart the full
  // delay.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

void populate_pages(void* start, std::size_t bytes) {
#ifdef __linux__
  // Linux 5.14 and later; older systems refuse it and the pages fault in as they are written.
#ifdef MADV_POPULATE_WRITE
  constexpr int POPULATE_WRITE = MADV_POPULATE_WRITE;
#else
  constexpr int POPULATE_WRITE = 23;
#endif
  static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // The range is widened to whole pages: with 4096-byte pages, 4000 bytes at 5000 become 4096 to
  // 12288, two pages.
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(start) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + bytes + page - 1) & ~(page - 1);
  const int saved_errno = errno;  // a refusal leaves no trace
  ::madvise(reinterpret_cast<void*>(first), end - first, POPULATE_WRITE);
  errno = saved_errno;
#else
  (void)start;
  (void)bytes;
#endif
}

// Follows the protocol of `operator new`: a handler that returns may have freed memory, so the
// caller tries again; without a handler, or when it throws, the exception ends the caller's loop.
void after_pages_refused() {
  const std::new_handler handler = std::get_new_handler();
  if (handler == nullptr) throw std::bad_alloc();
  handler();
}

void* map_pages(std::size_t bytes) {
  for (;;) {
    void* map = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map != MAP_FAILED) return map;
    after_pages_refused();
  }
}

void unmap_pages(void* start, std::size_t bytes) { ::munmap(start, bytes); }

// The block may move, so the old address must not be used after success. If an exception leaves
// the loop, the old mapping is still in place.
void* remap_pages(void* start, std::size_t bytes, std::size_t new_bytes) {
  void* moved = ::mremap(start, bytes, new_bytes, MREMAP_MAYMOVE);
  while (moved == MAP_FAILED) {
    after_pages_refused();
    moved = ::mremap(start, bytes, new_bytes, MREMAP_MAYMOVE);
  }
  if (new_bytes > bytes) {
    // Whole pages come zero; the rest of the last page kept may hold what a shrink cut off.
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Growing 5000 bytes to 20000 with 4096-byte pages clears bytes 5000 to 8191; growing to 6000
    // clears only up to 5999.
    const std::size_t page_end = std::min((bytes + page - 1) / page * page, new_bytes);
    std::memset(static_cast<char*>(moved) + bytes, 0, page_end - bytes);
  }
  return moved;
}

std::size_t page_size() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// Maps exactly at `start`, which must be page-aligned, and never over an existing mapping. With
// `usable` false the pages are only claimed and cannot be accessed yet.
bool map_pages_at(void* start, std::size_t bytes, bool usable) {
#ifdef MAP_FIXED_NOREPLACE
  constexpr int NO_REPLACE = MAP_FIXED_NOREPLACE;
#else
  constexpr int NO_REPLACE = 0x100000;
#endif
  void* map = ::mmap(start, bytes, usable ? PROT_READ | PROT_WRITE : PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | NO_REPLACE, -1, 0);
  if (map == start) return true;
  if (map == MAP_FAILED) return false;
  // A system that does not know the flag took it for a hint, and placed the pages elsewhere.
  ::munmap(map, bytes);
  // The same code a system that knows the flag reports for an occupied range, so callers see one
  // error for both.
  errno = EEXIST;
  return false;
}

// `bytes` is the size wanted on entry and the size obtained on return, in whole pages. The range
// cannot be accessed until `commit_pages` opens part of it.
void* reserve_pages(std::size_t& bytes, std::size_t least) {
  // Under an address-space limit every byte of the range counts against it, used or not.
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) bytes = std::min(bytes, least);
  const std::size_t page = page_size();
  for (;;) {
    bytes = (bytes + page - 1) / page * page;
    // Without access, the range is neither committed nor counted, whatever the overcommit
    // setting; without reserve, its pages are not counted in the modes that allow it.
    void* map = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (map != MAP_FAILED) return map;
    if (bytes <= least) throw std::bad_alloc();
    // With 4096 MiB wanted and 1000 MiB as the least, the sizes tried are 4096, 2048, 1024 and
    // 1000 MiB.
    bytes = std::max(least, bytes / 2);
  }
}

bool commit_pages(void* start, std::size_t bytes) {
  const std::size_t page = page_size();
  // `mprotect` needs a page-aligned address, so both ends are rounded outwards; pages already
  // usable keep their contents.
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(start) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + bytes + page - 1) & ~(page - 1);
  return ::mprotect(reinterpret_cast<void*>(first), end - first, PROT_READ | PROT_WRITE) == 0;
}

// The addresses stay reserved, but the contents are lost. `start` must be page-aligned, and the
// size is rounded up, so anything else in the last page goes too.
void decommit_pages(void* start, std::size_t bytes) {
  const std::size_t page = page_size();
  bytes = (bytes + page - 1) / page * page;
  if (bytes == 0) return;
  // A new mapping in place frees the pages and takes back their commit at once; failing that
  // (no mapping left to split into), they are freed and made inaccessible where they are.
  if (::mmap(start, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0) != MAP_FAILED)
    return;
  ::madvise(start, bytes, MADV_DONTNEED);
  ::mprotect(start, bytes, PROT_NONE);
}

// Keeps the existing mapping, where `decommit_pages` first tries to lay a new one over it. The
// contents are dropped and a later access faults.
void park_pages(void* start, std::size_t bytes) {
  bytes = (bytes + page_size() - 1) / page_size() * page_size();
  ::madvise(start, bytes, MADV_DONTNEED);
  ::mprotect(start, bytes, PROT_NONE);
}

// `ms` of 0 polls once, a negative value waits without limit, and a positive one is a deadline on
// a clock that time changes do not move.
bool wait_for_object(pid_t pid, int ms) {
  using clock = std::chrono::steady_clock;
  clock::time_point deadline = clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
  for (;;) {
    siginfo_t info;
    // With WNOHANG, `waitid` also succeeds when the child is still running; the zeroed `si_pid`
    // then tells the two cases apart.
    std::memset(&info, 0, sizeof info);
    // WNOWAIT leaves the ended child unreaped, so its exit status can still be collected
    // afterwards.
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return true;  // not a child of ours: nothing to wait for
    }
    if (info.si_pid == pid) return true;
    if (ms == 0) return false;
    if (ms > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
      if (left <= 0) return false;
      // The last nap is shortened to the time left: a 25 ms wait sleeps about 10, 10 and 5 ms.
      sleep_ms(static_cast<unsigned>(left < 10 ? left : 10));
    } else {
      sleep_ms(10);
    }
  }
}
