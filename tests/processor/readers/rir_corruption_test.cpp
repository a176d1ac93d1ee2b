// rir_corruption_test.cpp: damaged compiled models. Every 4-byte word of the compiled models made
// from the test data is set in turn to 0, 0x7FFFFFFF, 0xFFFFFFFF and 0x80000000; each variant is
// loaded into the simulation, started and driven as the simulation requests do, and must either
// be refused with a message or run, never reaching an internal check ("Assertion <...> failed").
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "order0/order0_globals.h"
#include "order0/vrl0_model.h"
#include "order0/vrl_simulation.h"
#include "processor/file_bytes.h"
#include "processor/loaded_model.h"
#include "processor/reading_model.h"
#include "processor/report_capture.h"
#include "readers/parse_param.h"
#include "readers/scanner.h"
#include "readers/vrl0_parser.h"
#include "readers/vrl1_kb_parser.h"
#include "scratch_dir.h"
#include "utils/binfile.h"

namespace {

/// While alive, what the process writes on its standard error goes to a memory file.
class STDERR_TO_MEMORY {
 public:
  // Both streams are flushed before descriptor 2 is replaced, so text written earlier still
  // reaches the real standard error. If the memory file can't be made, descriptor 2 is left as it
  // was and works() says so.
  STDERR_TO_MEMORY() : file_(::memfd_create("stderr", MFD_CLOEXEC)), saved_(::dup(2)) {
    std::cerr.flush();
    std::fflush(stderr);
    if (file_ >= 0) ::dup2(file_, 2);
  }
  // Flushes first, so text still buffered goes to the memory file and not to the restored standard
  // error. Whatever was not taken by then is lost.
  ~STDERR_TO_MEMORY() {
    std::cerr.flush();
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    if (file_ >= 0) ::close(file_);
  }
  // A copy would restore and close the same descriptors a second time.
  STDERR_TO_MEMORY(const STDERR_TO_MEMORY&) = delete;
  STDERR_TO_MEMORY& operator=(const STDERR_TO_MEMORY&) = delete;

  bool works() const { return file_ >= 0 && saved_ >= 0; }
  /// What was written since the last call, then forgotten.
  std::string take() {
    std::cerr.flush();
    std::fflush(stderr);
    const off_t size = ::lseek(file_, 0, SEEK_END);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (!text.empty() && ::pread(file_, text.data(), text.size(), 0) < 0) text.clear();
    // Emptying the file does not move the write position, which descriptor 2 shares with file_.
    // Without the seek to 0 that follows, the next text would land after a gap of zero bytes.
    if (::ftruncate(file_, 0) != 0) text += "(cannot empty the capture)";
    ::lseek(file_, 0, SEEK_SET);
    return text;
  }

 private:
  int file_;
  int saved_;
};

/// A knowledge base and a fact base (either language, none when empty) instantiated as the
/// simulation mode does, written by the instantiation's compiled-model writer to `path`.
bool compile_study(const std::string& knowledge_base, const std::string& facts, const std::string& path) {
  // Every step runs only if ok still holds, and there is no early return, so the keyword language
  // saved here is put back at the end after a failure too.
  init_keyword_key_tables();
  const int keywords = keyword_catalogue().language;
  keyword_catalogue().language = 0;
  scan_set_language(0);
  READING_MODEL<VRL0_MODEL> model;
  model.create_root_type("VARLAN");
  // The text is preceded by a line marker as a preprocessor writes it, so that lines are counted
  // from 1 in "kb.vl".
  bool ok = VRL1_KB_PARSER(model).parse_file("kb.vl", ("# 1 \"kb.vl\"\n" + knowledge_base).c_str()) && model.verify();
  if (ok && !facts.empty())
    ok = VRL0_PARSER(model).parse_file("bdf.vl", ("# 1 \"bdf.vl\"\n" + facts).c_str()) && model.verify_fact_base();
  if (ok) {
    model.select_group(-1);
    model.instantiation_flags = VRL0_MODEL::INSTANTIATED | VRL0_MODEL::INSTANTIATE_RULES |
                                VRL0_MODEL::RESOLVE_CONSTANTS | VRL0_MODEL::RESOLVE_ATTRIBUTES;
    ok = model.instantiate();
  }
  if (ok) {
    model.output_flags = VRL0_MODEL::OUTPUT_INSTANTIATED;
    // The writer's own result is not available here, so its errors are found by comparing the
    // reporter's count before and after. Failure to open or close the file counts as well.
    const std::uint32_t errors = main_reporter().error_count();
    BINFILE file;
    ok = file.open(path, std::ios::out | std::ios::binary | std::ios::trunc) != nullptr;
    if (ok) model.write_compiled_model(file);
    ok = ok && file.close() != nullptr && main_reporter().error_count() == errors;
  }
  keyword_catalogue().language = keywords;
  return ok;
}

/// An order-0 text of the test data in `language` (1 French, 2 English) compiled by the order-0
/// reader's writer to `path`.
bool compile_text(const std::string& text_file, int language, const std::string& path) {
  // The keyword language has to be set before the text is read; it is restored whether or not
  // reading and writing succeed.
  const int keywords = order0_keyword_catalogue().language;
  order0_keyword_catalogue().language = language;
  PARSE_PARAM reading(0);
  const bool ok = reading.parse_file((std::string(VRL_TEST_DATA) + "/" + text_file).c_str()) &&
                  reading.write_compiled_model(path.c_str());
  order0_keyword_catalogue().language = keywords;
  return ok;
}

struct SOURCE {
  const char* name;
  std::function<bool(const std::string&)> make;  ///< Writes the sound model to a path.
  const char* object;                            ///< An object and one of its transitions, to fire.
  const char* transition;
};
void PrintTo(const SOURCE& source, std::ostream* out) { *out << source.name; }

const SOURCE SOURCES[] = {
    {"small_model",
     [](const std::string& path) {
       // The sweep overwrites its file in place, so it works on a copy and leaves the test data as
       // it is.
       write_bytes(path, read_bytes(std::string(VRL_TEST_DATA) + "/order0/small_model.rir"));
       return true;
     },
     "o", "t"},
    {"order0_text_of_the_writers", [](const std::string& path) { return compile_text("order0/writers/tmpvrl0_1.vl", 1, path); },
     "p1", "t1"},
    {"order0_text_of_the_session",
     [](const std::string& path) { return compile_text("session/plant0.written.vl", 2, path); }, "p2", "crack"},
    {"instantiated_session",
     [](const std::string& path) {
       return compile_study(test_data_text("session/plant.vl"), test_data_text("session/site.vl"), path);
     },
     "p2", "crack"},
    {"instantiated_writers_study",
     [](const std::string& path) {
       return compile_study(test_data_text("order0/writers/kb.vl"), test_data_text("order0/writers/bdf.vl"), path);
     },
     "p1", "t1"},
    {"instantiated_algorithms",
     [](const std::string& path) { return compile_study(test_data_text("algorithms/algorithms.vl"), "", path); }, "p1",
     "tNM"},
    {"instantiated_edits_kb",
     [](const std::string& path) { return compile_study(test_data_text("server/edits_kb.vl"), "", path); }, "p1",
     "tNM"},
};

class RirCorruption : public ::testing::TestWithParam<SOURCE> {
 protected:
  // The model is loaded again for each variant, so the load wait is lowered for the sweep;
  // TearDown sets it to 50 and 100 again.
  void SetUp() override { vrl_simulation().set_load_wait(1, 0); }
  void TearDown() override {
    simulation_unload();
    vrl_simulation().set_load_wait(50, 100);
  }

  // REFUSED_SILENTLY is a refusal that left no report; the sweep counts it as a fault.
  enum OUTCOME { REFUSED, RAN, REFUSED_SILENTLY };

  /// Loads the model at `path` into the simulation, starts it and drives it as the
  /// simulation requests do; unloads it.
  OUTCOME run(const std::string& path, const SOURCE& source) {
    // A new capture for each run, so the reports counted at the end belong to this variant alone.
    ORDER0_REPORT_CAPTURE reports;
    // The steps depend on one another and stop at the first that fails. The outcome is settled
    // here: results of the later actions do not change it.
    bool ran = simulation_load_model(path.c_str()) && simulation_set_groups({}, 0) &&
               simulation_set_parameter(1, 3) && simulation_set_parameter(7, 1) && simulation_start(0);
    if (ran) {
      using A = SEQUENCE_ACTION;
      for (A action : {A::LIST_TRANSITIONS, A::SHOW_OBJECTS, A::SHOW_MODIFIED_ATTRS, A::SHOW_USED_RULES})
        simulation_action(action);
      if (simulation_action(A::CHOOSE_TRANSITION, source.object, nullptr, source.transition))
        simulation_action(A::FIRE_TRANSITIONS);
      // Undoes a firing, fires again and then goes back all the way, so the state saved for
      // backtracking is used as well as the model.
      for (A action : {A::LIST_TRANSITIONS, A::SHOW_OBJECTS, A::BACKTRACK, A::FIRE_TRANSITIONS, A::BACKTRACK_ALL,
                       A::LIST_TRANSITIONS})
        simulation_action(action);
      simulation_print_model("/dev/null");
    }
    simulation_unload();
    return ran ? RAN : reports.answer().child_count() > 0 ? REFUSED : REFUSED_SILENTLY;
  }
};

// Rewrites one word at a time in a single file and runs the simulation on each variant. Faults are
// collected and compared at the end, so one run shows several of them.
TEST_P(RirCorruption, EveryDamagedWordIsRefusedOrRuns) {
  const SOURCE& source = GetParam();
  const SCRATCH_DIR dir("rir_sweep");
  const std::string path = dir.file("model.rir");
  ASSERT_TRUE(source.make(path)) << source.name;
  const std::string sound = read_bytes(path);
  ASSERT_GE(sound.size(), 128u);
  STDERR_TO_MEMORY errors;
  ASSERT_TRUE(errors.works());
  // The sound model must run first; otherwise refusals of the damaged ones would prove nothing.
  // Its output is then dropped so that it is not charged to the first variant.
  ASSERT_EQ(run(path, source), RAN) << errors.take();
  errors.take();

  const int file = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  const std::uint32_t VALUES[] = {0u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x80000000u};
  std::size_t variants = 0, refused = 0;
  std::vector<std::string> faults;
  // Takes whole words, so up to three bytes at the end are left out. The limit of 20 faults is
  // tested once per word: with 19 found, the next word can still bring the list to 23.
  for (std::size_t at = 0; at + 4 <= sound.size() && faults.size() < 20; at += 4) {
    for (std::uint32_t value : VALUES) {
      // The lowest byte comes first: 0x80000000 is written as 00 00 00 80.
      const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                      static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
      ASSERT_EQ(::pwrite(file, bytes, 4, static_cast<off_t>(at)), 4);
      const OUTCOME outcome = run(path, source);
      ++variants;
      if (outcome != RAN) ++refused;
      const std::string said = errors.take();
      char where[64];
      std::snprintf(where, sizeof where, "offset %zu set to 0x%08X: ", at, value);
      // An assertion takes precedence over a silent refusal, so a variant adds at most one fault.
      if (const std::size_t check = said.find("Assertion <"); check != std::string::npos) {
        const std::size_t line = said.rfind('\n', check);
        const std::size_t from = line == std::string::npos ? 0 : line + 1;
        // Keeps just the line with the assertion. If no newline follows, the length computed from
        // npos is huge and substr cuts it at the end of the text.
        faults.push_back(where + said.substr(from, said.find('\n', check) - from));
      }
      else if (outcome == REFUSED_SILENTLY)
        faults.push_back(std::string(where) + "refused without a message");
    }
    // Puts the original word back before moving on, so each variant differs from the sound model
    // in one word.
    ASSERT_EQ(::pwrite(file, sound.data() + at, 4, static_cast<off_t>(at)), 4);
  }
  ::close(file);
  EXPECT_EQ(faults, std::vector<std::string>{});
  std::cout << source.name << ": " << sound.size() << " bytes, " << variants << " variants, " << variants - refused
            << " loaded and ran, " << refused << " refused\n";
}

INSTANTIATE_TEST_SUITE_P(TestData, RirCorruption, ::testing::ValuesIn(SOURCES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
