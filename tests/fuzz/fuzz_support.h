// fuzz_support.h: what the fuzz targets share: the bound of an input, the quiet console, the
// private folder of the process, the reset of the processor's globals between inputs, the
// loading of a knowledge base and a fact base in the process, the bounded preprocessor and
// the walk through a simulation.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "processor/file_bytes.h"

#ifdef VRL_FUZZ_WORKBENCH
#include <QByteArray>

#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#endif

#ifdef VRL_FUZZ_PROCESSOR
#include "expressions/keyword_tables.h"
#include "model/vrl1_graphic.h"
#include "order0/order0_globals.h"
#include "order0/vrl0_model.h"
#include "readers/expression_text.h"
#include "readers/scanner.h"
#include "readers/vrl0_parser.h"
#include "readers/vrl1_kb_parser.h"
#include "server/treatments.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"
#endif

class MESSAGE_HANDLER;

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
/// reports of every input would slow the fuzzer down), unless VRL_FUZZ_VERBOSE is set (to
/// see what a target does with an input). The sanitizers and the fuzzer write to the
/// standard error stream directly and are still seen.
class QUIET_CONSOLE {
 public:
  QUIET_CONSOLE() {
    static const bool verbose = std::getenv("VRL_FUZZ_VERBOSE") != nullptr;
    if (verbose) return;
    out_ = std::cout.rdbuf(&sink_);
    err_ = std::cerr.rdbuf(&sink_);
  }
  ~QUIET_CONSOLE() {
    if (out_ == nullptr) return;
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
  std::streambuf* out_ = nullptr;  ///< The streams' own buffers while quiet.
  std::streambuf* err_ = nullptr;
};

/// The private folder of the process, made under the temporary folder on first use and
/// removed with everything in it when the process ends. The first call also makes it the
/// temporary folder (TMPDIR) of the code under test, so that every file it makes lands here.
/// Its subfolder "fixed" holds what the target prepares once; cleaning keeps it.
class PRIVATE_FOLDER {
 public:
  /// Name of the subfolder that cleaning keeps.
  static constexpr const char* FIXED = "fixed";

  static PRIVATE_FOLDER& get() {
    static PRIVATE_FOLDER folder;
    return folder;
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  /// The file `name` of the subfolder "fixed".
  std::string fixed_file(const std::string& name) const { return path_ + "/" + FIXED + "/" + name; }
  /// Removes everything in the folder but "fixed" and the entries named in `keep`.
  void clean(std::initializer_list<const char*> keep = {}) const {
    std::vector<std::string> kept(keep.begin(), keep.end());
    kept.push_back(FIXED);
    clean_folder(path_, kept);
  }
  /// Removes everything in `folder` but the entries named in `keep`.
  static void clean_folder(const std::string& folder, const std::vector<std::string>& keep) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
      const std::string name = entry->path().filename().string();
      if (std::find(keep.begin(), keep.end(), name) != keep.end()) continue;
      std::error_code ignored;
      std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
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
    std::filesystem::create_directory(path_ + "/" + FIXED);
    setenv("TMPDIR", path_.c_str(), 1);
  }
  std::string path_;
  pid_t owner_;
};

/// The bytes of file `path` of the source tree (test data and samples), read once: the fixed
/// bases of the targets.
inline const std::string& source_text(const std::string& path) {
  static std::map<std::string, std::string> texts;
  std::string& text = texts[path];
  if (text.empty()) {
    text = read_bytes(std::string(VRL_SOURCE_DIR) + "/" + path);
    if (text.empty()) {
      std::fprintf(stderr, "the fuzz target's base %s/%s cannot be read\n", VRL_SOURCE_DIR, path.c_str());
      std::abort();
    }
  }
  return text;
}

/// A file of the source tree that a target copies into its current folder.
struct FILE_COPY {
  const char* name;    ///< Its name there.
  const char* source;  ///< Its path in the source tree.
};

/// Writes the copies `files` into the current folder (anew: an input may have changed them).
template <std::size_t N>
void write_copies(const FILE_COPY (&files)[N]) {
  for (const FILE_COPY& file : files) write_bytes(file.name, source_text(file.source));
}

#ifdef VRL_FUZZ_WORKBENCH

/// The workbench's start-up: its settings from the private folder (there are none: messages
/// in French) and, with `keywords`, the keyword dictionary loaded.
inline void init_workbench(bool keywords) {
  const QByteArray folder = QByteArray::fromStdString(PRIVATE_FOLDER::get().path());
  qputenv("XDG_CONFIG_HOME", folder);
  qputenv("XDG_CONFIG_DIRS", folder);
  if (keywords && !loadKeywordTables(QStringLiteral(VRL_KEYWORD_DICTIONARY))) {
    std::fprintf(stderr, "cannot load the keyword dictionary %s\n", VRL_KEYWORD_DICTIONARY);
    std::abort();
  }
}

/// Puts back what one input changed in the workbench's process-wide objects: the languages of
/// the keyword tables and the message log.
inline void reset_workbench() {
  for (CKeywordTable* table : {&vrlKeywordTable(), &vrl0KeywordTable(), &odKeywordTable(), &xmlTagTable(),
                               &xmlValueTable()})
    table->english = false;
  CLogManager::instance()->clear();
}

#endif

#ifdef VRL_FUZZ_PROCESSOR

/// What the targets set besides the processor's own start-up (the program's main runs it,
/// server/start_up.h), the first time it is called: the console's input read from /dev/null,
/// the private folder, the reporters' thresholds kept for `reset_processor`. Every target calls
/// it before each input.
void init_processor();

/// Puts back what one input changed in the processor's process-wide objects: the reporters'
/// contexts and answer elements, the languages of the catalogues and of the scanner, the
/// counters of generated names and the random generator's seed. The string pools are never
/// emptied, as in the server between requests: what one input added stays for the next.
void reset_processor();

/// While one lives, reports go into an XML answer, as a request's do (and so add to the XML
/// pool as they do in the server), rather than to the console.
class ANSWERING {
 public:
  ANSWERING();
  ~ANSWERING();
  ANSWERING(const ANSWERING&) = delete;
  ANSWERING& operator=(const ANSWERING&) = delete;

 private:
  XML_NODE answers_;  ///< The answer document, one ANSWER.
};

/// Reads the knowledge-base text `text` (named `name`) into `model` under the root type
/// "VARLAN", then the description `description` (a .bdc; none when null), and verifies it, as
/// a loading does after the preprocessor; true when all passed. The model's expression table is
/// given the expression-text reader, as the server gives it.
bool load_knowledge_base(VRL1_MODEL& model, const std::string& text, const char* name,
                         const std::string* description = nullptr);

/// Reads the fact-base text `text` (named `name`) into `model`, which holds a verified
/// knowledge base, and verifies it, as a fact-base loading does; true when both passed.
bool load_fact_base(VRL0_MODEL& model, const std::string& text, const char* name);

/// A study the tests and samples hold, as paths of the source tree (null: none).
struct STUDY {
  const char* kb;           ///< Knowledge-base text.
  const char* description;  ///< Its description (.bdc), or null.
  const char* facts;        ///< A fact base of it.
  const char* macro;        ///< The macro file of its reliability models, or null.
};
/// The studies, with members of every kind: stages, groups, equations, DO algorithms,
/// reliability models, in both languages.
extern const STUDY STUDIES[];
extern const std::size_t STUDY_COUNT;

/// Makes the private folder the current folder: the files that requests and parameter files
/// name without a folder are its files.
void enter_private_folder();

/// From now on the C preprocessor that loadings run is bounded: a script of the private
/// folder runs it with limits of time, processor time, memory and output size.
void bound_preprocessor();

/// True when no text of `node` (names and values of the element, of its attributes and of its
/// descendants) names a path: none holds a '/' or "..". Targets whose inputs name the files
/// they read or write answer only such inputs, so that only the private folder is touched.
bool names_no_path(const XML_NODE& node);
/// The same for one text.
bool names_no_path(const std::string& text);
/// True when `text` is no XML document, or one that names no path.
bool document_names_no_path(const std::string& text);

/// The request server of the process, made on first use (its messages registered).
MESSAGE_HANDLER& request_server();

/// Answers, with the request server, one request of tag `tag` whose children are `children`
/// (tag, text), as a front end sends it.
void answer_request(const char* tag, std::initializer_list<std::pair<const char*, const char*>> children);

/// Makes the request layer's model anew, reads its knowledge base `kb` with its description
/// (none when null) and, when `facts` is not null, its fact base (all without the
/// preprocessor), as the loading requests do; true when all read and verified.
bool load_study(const std::string& kb, const std::string* description, const std::string* facts);
/// The same for `study`, with its fact base unless `facts` is not null; with `own_models`, the
/// reliability models of its macro file are the knowledge base's own (appended to its text),
/// so that its order-0 text needs no macro file.
bool load_study(const STUDY& study, const std::string* facts = nullptr, bool own_models = true);

/// Instantiates the loaded study with the study files `files` as a run that writes the order-0
/// text does (constants resolved, rules instantiated, attributes resolved with
/// `resolve_attributes`), then reads the text back with the order-0 reader and saves its
/// compiled model, as the fault-tree chain does; true when all passed.
bool instantiate_study(const API_STUDY_FILES& files, bool resolve_attributes);

/// Ends what a study left: the simulation, the mode, the request state and settings of the
/// server, the model; then empties the private folder but for the files named in `keep`, and
/// the work folder.
void end_study(std::initializer_list<const char*> keep = {});

/// The turn limit of stage saturation in the targets' simulations (the request's
/// NB_RULE_TURNS): a base whose rules never settle stops there, well within an input's time.
constexpr int RULE_TURNS = 2000;
constexpr const char* RULE_TURNS_TEXT = "2000";

/// Walks the loaded simulation as a front end does: `steps` times lists the candidate
/// transitions, chooses one by its names (which one `choice` says) and fires it, showing what
/// changed; then shows the rules used and the objects, goes back one step and to the start.
/// Nothing without a started simulation.
void walk_simulation(int steps, std::uint32_t choice);

#endif

}  // namespace fuzz
