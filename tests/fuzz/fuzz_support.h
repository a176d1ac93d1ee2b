// fuzz_support.h: what the fuzz targets share: the bound of an input, the quiet console, the
// private folder of the process, the reset of the processor's globals between inputs and the
// loading of a knowledge base and a fact base in the process.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "processor/file_bytes.h"

#ifdef VRL_FUZZ_PROCESSOR
#include "expressions/keyword_tables.h"
#include "model/vrl1_graphic.h"
#include "order0/order0_globals.h"
#include "order0/vrl0_model.h"
#include "readers/expression_text.h"
#include "readers/scanner.h"
#include "readers/vrl0_parser.h"
#include "readers/vrl1_kb_parser.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
/// Defined by the targets that prepare something before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fuzz {

/// Inputs are at most this long: longer ones are skipped (texts of this size already reach
/// every rule of the readers; the time of one input stays small).
constexpr std::size_t INPUT_LIMIT = 64 * 1024;

/// The input as a text.
inline std::string text_of(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

/// While alive, what the program writes through std::cout and std::cerr is dropped (the
/// reports of every input would slow the fuzzer down). The sanitizers and the fuzzer write
/// to the standard error stream directly and are still seen.
class QUIET_CONSOLE {
 public:
  QUIET_CONSOLE() : out_(std::cout.rdbuf(&sink_)), err_(std::cerr.rdbuf(&sink_)) {}
  ~QUIET_CONSOLE() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
    std::cout.clear();
    std::cerr.clear();
  }
  QUIET_CONSOLE(const QUIET_CONSOLE&) = delete;
  QUIET_CONSOLE& operator=(const QUIET_CONSOLE&) = delete;

 private:
  struct SINK : std::streambuf {
    int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  };
  SINK sink_;
  std::streambuf* out_;
  std::streambuf* err_;
};

/// The private folder of the process, made under the temporary folder on first use and
/// removed with everything in it when the process ends. The first call also makes it the
/// temporary folder (TMPDIR) of the code under test, so that every file it makes lands here.
class PRIVATE_FOLDER {
 public:
  static PRIVATE_FOLDER& get() {
    static PRIVATE_FOLDER folder;
    return folder;
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  /// Removes everything in the folder but `keep` and the entries whose name starts with `keep_prefix`.
  void clean(const std::string& keep = "", const std::string& keep_prefix = "") const {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(path_, error), end; !error && entry != end;
         entry.increment(error)) {
      const std::string name = entry->path().filename().string();
      if ((!keep.empty() && name == keep) || (!keep_prefix.empty() && name.rfind(keep_prefix, 0) == 0)) continue;
      std::error_code ignored;
      std::filesystem::remove_all(entry->path(), ignored);
    }
  }
  ~PRIVATE_FOLDER() {
    if (path_.empty() || getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  PRIVATE_FOLDER() : owner_(getpid()) {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/vrl_fuzz.XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("cannot make the fuzz folder");
      std::abort();
    }
    path_ = pattern;
    setenv("TMPDIR", path_.c_str(), 1);
  }
  std::string path_;
  pid_t owner_;
};

#ifdef VRL_FUZZ_PROCESSOR

/// The processor's start-up that the server does (keyword keys, connection words), the first
/// time it is called; every target calls it before each input.
void init_processor();

/// Puts back what one input changed in the processor's process-wide objects: the reporters'
/// contexts and answer elements, the languages of the catalogues and of the scanner, and the
/// texts the XML reader added to its pool since `init_processor`. No XML tree may be alive.
void reset_processor();

/// Reads the knowledge-base text `text` (named `name`) into `model` under the root type
/// "VARLAN" and verifies it, as a loading does after the preprocessor; true when both passed.
/// The model's expression table is given the expression-text reader, as the server gives it.
bool load_knowledge_base(VRL1_MODEL& model, const std::string& text, const char* name);

/// Reads the fact-base text `text` (named `name`) into `model`, which holds a verified
/// knowledge base, and verifies it, as a fact-base loading does; true when both passed.
bool load_fact_base(VRL0_MODEL& model, const std::string& text, const char* name);

/// The text of file `name` of the test data folder, read once (the fixed bases of the targets).
const std::string& data_text(const std::string& name);

#endif

}  // namespace fuzz
