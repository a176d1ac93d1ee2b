// fuzz_support.cpp: the processor's side of the fuzz targets' shared helpers.
#include "fuzz_support.h"

#include <sys/stat.h>

#include <cstring>
#include <sstream>

#include "model/algorithme_od.h"
#include "model/xml_model_parser.h"
#include "model/vrl1_rule.h"
#include "order0/kiss_rng.h"
#include "order0/order0_globals.h"
#include "order0/vrl_simulation.h"
#include "order0/vrl_state.h"
#include "readers/parse_param.h"
#include "server/api_state.h"
#include "server/message_handler.h"
#include "utils/xml_parser.h"

namespace fuzz {

namespace {

// Both thresholds stay 0 until init_processor records them, so a reset_processor call made before
// it would set the reporters to 0.
int main_threshold = 0;           ///< The main reporter's level threshold at start-up.
int order0_threshold = 0;         ///< The order-0 reporter's.

// The limits of one preprocessor run: wall-clock and processor seconds, memory and output
// (kilobytes). A knowledge base of the input size takes a fraction of them.
constexpr const char* PREPROCESSOR_SCRIPT =
    "#!/bin/sh\n"
    "ulimit -t 10 -v 1048576 -f 65536 2> /dev/null\n"
    "exec timeout -k 1 10 cpp \"$@\"\n";

}  // namespace

void init_processor() {
  static bool done = false;
  if (done) return;
  done = true;
  // Called for its side effect: the first call makes the folder and points TMPDIR at it, which has
  // to happen before the code under test creates temporary files.
  PRIVATE_FOLDER::get();
  // Nothing waits for the console: the prompts of the highest debug levels read an end.
  if (std::freopen("/dev/null", "r", stdin) == nullptr) std::perror("cannot read the console from /dev/null");
  random_generator().seed(-1);
  // Read once, behind the `done` guard, so these are the values from before the first input; a
  // later reading could pick up a level that an input had set.
  main_threshold = main_reporter().threshold();
  order0_threshold = order0_reporter().threshold();
}

void reset_processor() {
  for (ERROR_MANAGER* reporter : {&main_reporter(), &order0_reporter()}) {
    reporter->pop_contexts_to(0);
    // The element may belong to an answer document that no longer exists, so the reporters must
    // not keep pointing at it.
    reporter->set_answer_element(nullptr);
  }
  main_reporter().set_threshold(main_threshold);
  order0_reporter().set_threshold(order0_threshold);
  keyword_catalogue().language = 0;
  main_catalogue().language = 0;
  order0_keyword_catalogue().language = 0;
  order0_catalogue().language = 0;
  scan_set_language(0);
  VRL1_RULE::reset_unique_names();
  reset_od_object_counter();
  // The same seeding as in init_processor, so that an input does not depend on how many numbers
  // the previous ones drew.
  random_generator().seed(-1);
}

ANSWERING::ANSWERING() : answers_("ANSWERS") { api_set_answer_element(answers_.add_child("ANSWER")); }

// Runs before the member `answers_` is destroyed, so the request layer never holds an element of a
// dead document.
ANSWERING::~ANSWERING() { api_set_answer_element(nullptr); }

bool load_knowledge_base(VRL1_MODEL& model, const std::string& text, const char* name,
                         const std::string* description) {
  model.expressions.set_text_reader(&expression_text_reader());
  model.create_root_type("VARLAN");
  bool ok;
  {
    VRL1_KB_PARSER parser(model);
    ok = parser.parse_file(name, ("# 1 \"" + std::string(name) + "\"\n" + text).c_str());
  }
  if (ok && description != nullptr) {
    XML_V1MODEL_PARSER reader(&main_reporter(), model);
    std::istringstream in(*description);
    ok = reader.parse_stream(in, false) && reader.load_file(nullptr);
  }
  // Verification is skipped once a reading has failed; the contexts are dropped below on success
  // and failure alike.
  ok = ok && model.verify();
  main_reporter().pop_contexts_to(0);
  return ok;
}

bool load_fact_base(VRL0_MODEL& model, const std::string& text, const char* name) {
  bool ok;
  {
    VRL0_PARSER parser(model);
    ok = parser.parse_file(name, ("# 1 \"" + std::string(name) + "\"\n" + text).c_str());
  }
  // A failed reading leaves `ok` false, so verification is skipped and the mark below is made as
  // well; a fact base that reads but does not verify gets only the one below.
  if (!ok) model.mark_fact_base_failure();
  ok = ok && model.verify_fact_base();
  if (!ok) model.mark_fact_base_failure();
  model.reset_instantiation(false);
  main_reporter().pop_contexts_to(0);
  return ok;
}

const STUDY STUDIES[] = {
    {"tests/data/session/plant.vl", nullptr, "tests/data/session/site.vl", nullptr},
    {"tests/data/study/plant.vl", "tests/data/study/plant.xml", "tests/data/study/plant_facts.vl", nullptr},
    {"resources/samples/en/power_supply.vl", nullptr, "resources/samples/en/study/power_supply_facts.vl",
     "resources/samples/en/study/power_supply_models.vl"},
    {"resources/samples/fr/centrale.vl", nullptr, "resources/samples/fr/etude/centrale_faits.vl",
     "resources/samples/fr/etude/centrale_modeles.vl"},
    {"tests/data/chain/macro_files/without_models.vl", nullptr, "tests/data/chain/macro_files/pumps.vl",
     "tests/data/chain/macro_files/macro_glm_stage.vl"},
};
// Taken from the table itself, so a new row needs no other change: five rows give 5.
const std::size_t STUDY_COUNT = sizeof STUDIES / sizeof STUDIES[0];

// Ends the process on failure, since relative file names would otherwise land in whatever folder
// it was started from.
void enter_private_folder() {
  if (chdir(PRIVATE_FOLDER::get().path().c_str()) != 0) {
    std::perror("cannot enter the fuzz folder");
    std::abort();
  }
}

void bound_preprocessor() {
  // Kept in the "fixed" subfolder because the folder is cleaned between inputs while VARLAN_CPP
  // goes on naming this script. The script in turn finds the real `cpp` through PATH.
  const std::string script = PRIVATE_FOLDER::get().fixed_file("cpp");
  write_bytes(script, PREPROCESSOR_SCRIPT);
  if (chmod(script.c_str(), S_IRWXU) != 0) {
    std::perror("cannot make the preprocessor script");
    std::abort();
  }
  setenv("VARLAN_CPP", script.c_str(), 1);
}

// Stricter than a path check: "kb.vl" passes, "a/b" and "../b" do not, and neither does a harmless
// "a..b".
bool names_no_path(const std::string& text) {
  return text.find('/') == std::string::npos && text.find("..") == std::string::npos;
}

bool names_no_path(const XML_NODE& node) {
  auto plain = [](const XML_ITEM& item) { return names_no_path(item.name()) && names_no_path(item.value(true)); };
  if (!plain(node)) return false;
  // Attributes and children are numbered from 1, so the count itself is a valid index. Children go
  // through the whole function again, which covers all depths.
  for (std::uint32_t k = 1; k <= node.attribute_count(); ++k)
    if (!plain(*node.attribute_at(k))) return false;
  for (std::uint32_t k = 1; k <= node.child_count(); ++k)
    if (!names_no_path(*node.child_at(k))) return false;
  return true;
}

bool document_names_no_path(const std::string& text) {
  std::istringstream in(text);
  XML_PARSER reader(&main_reporter());
  // The order matters: the root is looked at only after a successful reading, and tested for null
  // before it is dereferenced.
  return !reader.parse_stream(in, true) || reader.root() == nullptr || names_no_path(*reader.root());
}

MESSAGE_HANDLER& request_server() {
  static MESSAGE_HANDLER server;
  return server;
}

void answer_request(const char* tag, std::initializer_list<std::pair<const char*, const char*>> children) {
  XML_NODE request(tag);
  for (const auto& [name, text] : children) request.add_child(name, text);
  // The answers are dropped on return; a caller sees only what the request changed in the process.
  XML_NODE answers("ANSWERS");
  request_server().answer_request(request, answers);
}

bool load_study(const std::string& kb, const std::string* description, const std::string* facts) {
  api_create_model();
  // Taken after api_create_model, which replaces the model: a reference from before would be to
  // the old one.
  VRL0_MODEL& model = *api_state().model;
  model.kb_name = model.names.intern("kb");
  if (!load_knowledge_base(model, kb, "kb.vl", description)) {
    model.state = VRL1_MODEL::STATE_FAILED;
    return false;
  }
  if (facts == nullptr) return true;
  // Returns before `fact_base_loaded` is set; load_fact_base has already marked the model as
  // failed.
  if (!load_fact_base(model, *facts, "facts.vl")) return false;
  api_state().fact_base_loaded = true;
  return true;
}

bool load_study(const STUDY& study, const std::string* facts, bool own_models) {
  const std::string* description = study.description ? &source_text(study.description) : nullptr;
  // A copy, because the macro text is appended to it and the text cached by source_text must stay
  // as read. The description and facts can be used in place: entries of a std::map do not move
  // when others are added.
  std::string kb = source_text(study.kb);
  if (own_models && study.macro) kb += "\n" + source_text(study.macro);
  return load_study(kb, description, facts ? facts : &source_text(study.facts));
}

bool instantiate_study(const API_STUDY_FILES& files, bool resolve_attributes) {
  const std::string text = PRIVATE_FOLDER::get().file("model0.vl");
  const std::string compiled = PRIVATE_FOLDER::get().file("model0.rir");
  API_INSTANTIATION run;
  run.text_path = text.c_str();
  run.resolve_constants = true;
  run.resolve_attributes = resolve_attributes;
  run.instantiate_rules = true;
  run.reset_at_end = true;
  if (!api_instantiate(run, files)) return false;
  // The order-0 side has its own language settings; they must follow the main ones before the
  // reader meets the text just written.
  order0_reporter().catalogue()->language = main_reporter().catalogue()->language;
  order0_keyword_catalogue().language = keyword_catalogue().language;
  PARSE_PARAM reader(1);
  // The compiled model is written only if the text was read without failure.
  return reader.parse_file(text.c_str()) && reader.write_compiled_model(compiled.c_str());
}

void end_study(std::initializer_list<const char*> keep) {
  // The simulation and the mode are ended while the model still exists; the model is released only
  // after that.
  simulation_unload();
  if (api_state().model) api_end_mode();
  api_drop_request_state();
  api_set_answer_element(nullptr);
  api_state().model.reset();
  api_state().fact_base_loaded = false;
  MESSAGE_HANDLER& server = request_server();
  server.set_tempo("0");
  server.set_debug(nullptr);
  // The work folder stays, emptied: the request layer holds its name. Those that failed runs
  // kept go.
  std::string work = api_work_file("");
  // Drops the trailing separator, without which filename() would be empty: "/tmp/f/work/" becomes
  // "/tmp/f/work", which gives "work". With no work folder the name is empty and matches no entry,
  // and cleaning an empty path does nothing.
  if (!work.empty()) work.pop_back();
  const std::string work_name = std::filesystem::path(work).filename().string();
  std::vector<std::string> kept(keep.begin(), keep.end());
  kept.push_back(work_name);
  kept.push_back(PRIVATE_FOLDER::FIXED);
  PRIVATE_FOLDER::clean_folder(PRIVATE_FOLDER::get().path(), kept);
  PRIVATE_FOLDER::clean_folder(work, {});
}

void walk_simulation(int steps, std::uint32_t choice) {
  const VRL_SIMULATION& simulation = vrl_simulation();
  if (simulation.sequence() == nullptr) return;
  // The answers the actions write, as a front end gets them.
  XML_NODE answers("ANSWERS");
  api_set_answer_element(answers.add_child("ANSWER"));
  for (int step = 0; step < steps; ++step) {
    const VRL_STATE_INT* state = simulation.sequence()->current_int();
    simulation_action(SEQUENCE_ACTION::LIST_TRANSITIONS);
    // Besides ending the walk, this keeps the remainder and division below from having a zero
    // divisor; the test on `alternatives` does the same.
    if (state == nullptr || state->candidates().empty()) break;
    // `choice` is used up like a number with mixed bases. With 7, three candidates and two
    // alternatives: 7 % 3 picks candidate 1 and leaves 2, 2 % 2 picks alternative 0, and 2 / 2 + 1
    // passes 2 to the next step. The added 1 keeps a used-up choice from staying 0, which would
    // pick the first entry at every later step.
    const std::uint32_t rule_number = state->candidates()[choice % state->candidates().size()];
    choice /= static_cast<std::uint32_t>(state->candidates().size());
    const EVAL_OCCURRENCE_RULE& rule = state->rule(rule_number);
    if (rule.alternatives.empty()) break;
    const EVAL_ALTERNATIVE& alternative = rule.alternatives[choice % rule.alternatives.size()];
    choice = choice / static_cast<std::uint32_t>(rule.alternatives.size()) + 1;
    // Names are copied: the actions may add to the pool.
    const SYMBOL_POOL& pool = state->model().pool();
    const std::string object = pool.text_or_empty(rule.object);
    const std::string rule_name = pool.text_or_empty(rule.name);
    const std::string transition = pool.text_or_empty(alternative.name);
    // Fires only if the choice was accepted; the modified attributes are shown either way.
    if (simulation_action(SEQUENCE_ACTION::CHOOSE_TRANSITION, object.c_str(), rule_name.c_str(), transition.c_str()))
      simulation_action(SEQUENCE_ACTION::FIRE_TRANSITIONS);
    simulation_action(SEQUENCE_ACTION::SHOW_MODIFIED_ATTRS);
  }
  simulation_action(SEQUENCE_ACTION::SHOW_USED_RULES);
  simulation_action(SEQUENCE_ACTION::SHOW_OBJECTS);
  simulation_action(SEQUENCE_ACTION::BACKTRACK);
  simulation_action(SEQUENCE_ACTION::BACKTRACK_ALL);
  // `answers` is local, so its element must be withdrawn before it goes.
  api_set_answer_element(nullptr);
}

}  // namespace fuzz
