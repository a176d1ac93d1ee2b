// precompiler.cpp: preprocessor runs with argument vectors and a private work directory.
#include "utils/precompiler.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "utils/atomic_file.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/symbol_pool.h"
#include "utils/system_utils.h"

namespace {

bool is_identifier(const std::string& name) {
  if (name.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// A source path as the preprocessor must see it: without the double quotes a caller may have
// put around it, and never mistaken for an option.
std::string source_argument(const char* source) {
  std::string path = source;
  if (!path.empty() && path[0] == '"') {
    path.erase(0, 1);
    if (!path.empty() && path.back() == '"') path.pop_back();
  }
  if (!path.empty() && path[0] == '-') path.insert(0, "./");
  return path;
}

off_t file_size(const std::string& path) {
  struct stat info;
  return ::stat(SYSTEM_NAME(path).c_str(), &info) == 0 ? info.st_size : -1;
}

// Whether the file at `path` names files to include (an "#include" line) and is not all UTF-8:
// then it is read as Latin-1. False when it cannot be read (the preprocessor then says why).
bool includes_from_latin1(const std::string& path) {
  const int in = ::open(SYSTEM_NAME(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  static constexpr char INCLUDE[] = "include";
  unsigned char buffer[65536];
  bool utf8 = true, includes = false;
  int awaited = 0;  // continuation bytes the UTF-8 sequence begun still needs
  int stage = 0;    // in a line: 0 blanks, 1 blanks after '#', 2 + k letters of "include", -1 the rest
  ssize_t n;
  while ((utf8 || !includes) && ((n = ::read(in, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))) {
    for (ssize_t k = 0; k < n; ++k) {
      const unsigned char c = buffer[k];
      if (awaited > 0) {
        utf8 = utf8 && (c & 0xC0) == 0x80;
        --awaited;
      } else if (c >= 0x80) {
        awaited = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
        utf8 = utf8 && awaited > 0;
      }
      if (c == '\n' || c == '\r') {
        stage = 0;
      } else if (stage == 0 || stage == 1) {
        if (c != ' ' && c != '\t') stage = stage == 0 && c == '#' ? 1 : stage == 1 && c == 'i' ? 3 : -1;
      } else if (stage >= 2) {
        stage = c == static_cast<unsigned char>(INCLUDE[stage - 2]) ? stage + 1 : -1;
        if (stage == 2 + static_cast<int>(sizeof INCLUDE) - 1) {
          includes = true;
          stage = -1;
        }
      }
    }
  }
  ::close(in);
  return includes && (!utf8 || awaited != 0);
}

// A private directory of one run with the preprocessed text "cpp.tmp" and the diagnostics
// "cpp_out.tmp"; always removed at the end: a failure reports the diagnostics first. Held while
// it is used, so that a later run removes what a killed one left, and nothing else.
class PRECOMP_WORK_DIR {
 public:
  bool create(ERROR_MANAGER* reporter) {
    if (folder_.make(temp_directory(), "vrlpcpp")) return true;
    const int error = errno;
    if (reporter)
      reporter->report("RPG_error_in_create_file", (std::string(temp_directory()) + "vrlpcpp.XXXXXX").c_str(),
                       system_error_text(error));
    return false;
  }

  std::string output_path() const { return folder_.path() + "/cpp.tmp"; }
  std::string diagnostics_path() const { return folder_.path() + "/" + DIAGNOSTICS; }

  /// Reports RPG_error_in_precompiling naming the diagnostics file, whose text follows the
  /// name (the directory goes with this object).
  void report_failure(ERROR_MANAGER* reporter) const {
    if (!reporter) return;
    std::string details = DIAGNOSTICS;
    std::string text;
    const int in = ::open(SYSTEM_NAME(diagnostics_path()).c_str(), O_RDONLY | O_CLOEXEC);
    if (in >= 0) {
      char buffer[4096];
      ssize_t n;
      while (text.size() < ERROR_MANAGER::MESSAGE_SIZE && ((n = ::read(in, buffer, sizeof buffer)) > 0 ||
                                                            (n < 0 && errno == EINTR)))
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
      ::close(in);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    for (char& c : text)
      if (c == '\0') c = ' ';
    // The preprocessor names files as the system spells them: they are shown as texts.
    std::string spelled;
    spelled.swap(text);
    text_of_system_name(spelled.c_str(), text);
    if (!text.empty()) details += " :\n" + text;
    reporter->report("RPG_error_in_precompiling", details.c_str());
  }

  static constexpr const char* DIAGNOSTICS = "cpp_out.tmp";  ///< Name of the diagnostics file.

 private:
  HELD_FOLDER folder_;  ///< Removed with its files when this ends.
};

// A memory file open for the life of this object; `fd` is -1 where the system gives none.
struct MEMORY_FILE {
  MEMORY_FILE() : fd(::memfd_create("vrlp-cpp", MFD_CLOEXEC | MFD_ALLOW_SEALING)) {}
  ~MEMORY_FILE() {
    if (fd >= 0) ::close(fd);
  }
  MEMORY_FILE(const MEMORY_FILE&) = delete;
  MEMORY_FILE& operator=(const MEMORY_FILE&) = delete;
  const int fd;
};

}  // namespace

PRECOMP_OPTIONS& PRECOMP_OPTIONS::add_flag(const char* flag) {
  if (flag) flags_.emplace_back(flag);
  return *this;
}

PRECOMP_OPTIONS& PRECOMP_OPTIONS::define(const char* name, const char* value) {
  definitions_.emplace_back(name ? name : "", value ? value : "");
  return *this;
}

std::string preprocessor_program() {
  const char* program = std::getenv("VARLAN_CPP");
  std::string text;
  return program && *program && text_of_system_name(program, text) ? text : "cpp";
}

bool preprocessor_arguments(ERROR_MANAGER* reporter, const PRECOMP_OPTIONS& options,
                            PROGRAM_ARGS& args) {
  args = {"-traditional", "-undef", "-nostdinc", "-I", "."};
  args.insert(args.end(), options.flags().begin(), options.flags().end());
  int number = 0;
  for (const auto& [name, value] : options.definitions()) {
    ++number;
    if (!is_identifier(name)) {
      if (reporter) reporter->report("ALL_parameter_error", number, name.c_str());
      return false;
    }
    args.push_back("-D" + name + "=" + value);
  }
  return true;
}

bool precompile_file(ERROR_MANAGER* reporter, const char* source, const char* output,
                     const PRECOMP_OPTIONS& options) {
  if (!source || !output || file_kind(source) == 0) return false;
  const std::string program = preprocessor_program();
  PROGRAM_RUNNER runner(program.c_str(), reporter);
  PROGRAM_ARGS args;
  if (!preprocessor_arguments(reporter, options, args)) return false;
  PRECOMP_WORK_DIR work;
  if (!work.create(reporter)) return false;
  args.push_back(system_spelling(source_argument(source).c_str()));
  args.push_back("-o");
  args.push_back(system_spelling(work.output_path().c_str()));

  runner.set_inherit_standard_handles(true);
  int code = -1;
  if (runner.attach_stream(work.diagnostics_path().c_str(), PROGRAM_RUNNER::STREAM_ERROR))
    code = runner.run(nullptr, args, -1);
  runner.close_handles();
  const bool produced = file_size(work.output_path()) > 0 || file_size(source) == 0;
  if (code != 0 || !produced) {
    work.report_failure(reporter);
    return false;
  }
  if (!move_file(nullptr, work.output_path().c_str(), output, FILE_NAME::GIVEN)) {
    if (reporter) reporter->report("RPG_error_in_renaming_file", work.output_path().c_str(), output);
    return false;
  }
  return true;
}

bool PREPROCESSED_TEXT::take_memory_file(int fd) {
  release();
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return false;
  if (in_pieces_) {
    // Sealed against changes of size only: a seal against writes would forbid freeing the
    // pages read. Reads never go past the size taken here, whatever the file becomes.
    const int file = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (file >= 0) {
      ::fcntl(file, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
      if (::fstat(file, &info) == 0 && info.st_size >= 0) {
        file_ = file;
        size_ = static_cast<std::size_t>(info.st_size);
        return true;
      }
      ::close(file);
    }
  }
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  // Two NUL bytes added at the end; the pages written are mapped as they are, not copied.
  // Sealed once mapped, the file can no longer change size or be written by a process the
  // preprocessor left behind: the NUL bytes that end the scan stay.
  if (::ftruncate(fd, static_cast<off_t>(size + 2)) == 0) {
    void* map = ::mmap(nullptr, size + 2, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (map != MAP_FAILED) {
      char* text = static_cast<char*>(map);
      const bool sealed = ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_FUTURE_WRITE) == 0 &&
                          ::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) == size + 2 &&
                          text[size] == '\0' && text[size + 1] == '\0';
      if (sealed) {
        mapped_ = text;
        mapped_size_ = size + 2;
        size_ = size;
        return true;
      }
      ::munmap(map, size + 2);
    }
  }
  // Read into a text of our own: whatever the file becomes, the copy ends with its NUL bytes.
  std::string text(size + 2, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, text.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  text_ = std::move(text);
  size_ = size;
  return true;
}

void PREPROCESSED_TEXT::take_text(std::string&& text) {
  release();
  size_ = text.size();
  text_ = std::move(text);
  text_.append(2, '\0');
}

long PREPROCESSED_TEXT::read(char* buffer, std::size_t size) {
  if (file_ < 0) return 0;
  size = std::min(size, size_ - read_);
  ssize_t count = 0;
  if (size > 0) {
    while ((count = ::pread(file_, buffer, size, static_cast<off_t>(read_))) < 0 && errno == EINTR) {
    }
    if (count < 0) return -1;
    read_ += static_cast<std::size_t>(count);
  }
  // The pages read are given back by steps, the last ones at the end of the text.
  constexpr std::size_t STEP = 65536;
  constexpr std::size_t PAGE = 4096;
  const std::size_t freed = count == 0 ? (size_ + PAGE - 1) / PAGE * PAGE : read_ / STEP * STEP;
  if (freed > freed_) {
    ::fallocate(file_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(freed_),
                static_cast<off_t>(freed - freed_));
    freed_ = freed;
  }
  return static_cast<long>(count);
}

std::size_t PREPROCESSED_TEXT::held_bytes() const {
  struct stat info;
  if (file_ < 0 || ::fstat(file_, &info) != 0) return 0;
  return static_cast<std::size_t>(info.st_blocks) * 512;
}

void PREPROCESSED_TEXT::release() {
  if (mapped_) ::munmap(mapped_, mapped_size_);
  if (file_ >= 0) ::close(file_);
  mapped_ = nullptr;
  file_ = -1;
  mapped_size_ = size_ = read_ = freed_ = 0;
  std::string().swap(text_);
}

bool precompile_to_buffer(ERROR_MANAGER* reporter, const char* source, bool source_is_file,
                          PREPROCESSED_TEXT& out, const PRECOMP_OPTIONS& options) {
  out.release();
  const std::string program = preprocessor_program();
  PROGRAM_RUNNER runner(program.c_str(), reporter);
  PROGRAM_ARGS args;
  if (!preprocessor_arguments(reporter, options, args)) return false;
  off_t source_size = 0;
  if (source_is_file) {
    const std::string path = source ? source_argument(source) : std::string();
    // An empty knowledge-base file is refused like a missing one.
    if (!path.empty() && file_kind(path.c_str()) >= 1) source_size = file_size(path);
    if (source_size <= 0) {
      if (reporter) reporter->report("ALL_error_in_open_file", source ? source : "null");
      return false;
    }
    // The preprocessor looks up an included file by the bytes of its name: a Latin-1 text that
    // includes files is read as such, so that it names them in UTF-8 as the system spells them,
    // and comes out in UTF-8, which the scanner folds back into Latin-1 (line markers keep the
    // spelling).
    if (system_spells_utf8() && includes_from_latin1(path)) args.push_back("-finput-charset=ISO-8859-1");
    args.push_back(system_spelling(path.c_str()));
  } else if (!runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_INPUT)) {
    return false;
  }
  // Into a memory file the preprocessor writes without waking this process at every
  // buffer, and its pages become the text; without one, through a pipe.
  const MEMORY_FILE memory;
  const int memory_file = memory.fd;
  std::string text;
  if (memory_file >= 0) {
    if (!runner.attach_descriptor(memory_file, PROGRAM_RUNNER::STREAM_OUTPUT)) return false;
  } else {
    if (!runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_OUTPUT)) return false;
    // The preprocessed text is about as long as the source: one allocation in most cases.
    text.reserve(static_cast<std::size_t>(source_size) + 4096);
  }
  PRECOMP_WORK_DIR work;
  if (!work.create(reporter)) return false;
  if (!runner.attach_stream(work.diagnostics_path().c_str(), PROGRAM_RUNNER::STREAM_ERROR))
    return false;

  const bool started = runner.run(nullptr, args, 0) == 0;
  bool complete = started;
  if (started && !source_is_file) {
    // The text goes without a NUL byte: the preprocessor would copy it into its output.
    const char* input = source ? source : "";
    complete = runner.write_input(input, std::strlen(input));
    runner.close_stream(PROGRAM_RUNNER::STREAM_INPUT);
  }
  if (started) {
    if (memory_file < 0) runner.take_output(text);
    complete = runner.wait(-1) == 0 && complete;
    if (memory_file < 0)
      out.take_text(std::move(text));
    else if (!out.take_memory_file(memory_file))
      complete = false;
  }
  if (!complete) {
    work.report_failure(reporter);
    return false;
  }
  return true;
}

bool precompile_to_text(ERROR_MANAGER* reporter, const char* source, bool source_is_file, std::string& out,
                        const PRECOMP_OPTIONS& options) {
  PREPROCESSED_TEXT text;
  const bool done = precompile_to_buffer(reporter, source, source_is_file, text, options);
  out.assign(text.size() ? text.data() : "", text.size());
  return done;
}

bool precompile_to_stream(ERROR_MANAGER* reporter, const char* source, bool source_is_file,
                          std::ostream& out, const PRECOMP_OPTIONS& options) {
  std::string text;
  const bool done = precompile_to_text(reporter, source, source_is_file, text, options);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));  // what came, also on a failure
  return done;
}

std::string preprocessor_source_name(const char* source) { return source ? source_argument(source) : std::string(); }
