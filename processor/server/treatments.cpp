// treatments.cpp: the instantiation driver and the runs built on it: fault trees through
// the outside generator, the evaluation and simulation modes, the modified fact base.
#include "server/treatments.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "expressions/vrl1_environnement.h"
#include "order0/order0_globals.h"
#include "order0/vrl0_model.h"
#include "order0/xml_config_parser.h"
#include "order0/xml_eirm_parser.h"
#include "readers/parse_param.h"
#include "readers/vrl0_parser.h"
#include "readers/vrl1_kb_parser.h"
#include "server/api_state.h"
#include "utils/atomic_file.h"
#include "utils/binfile.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/message_catalogue.h"
#include "utils/precompiler.h"
#include "utils/process_globals.h"
#include "utils/program_runner.h"
#include "utils/system_utils.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

namespace {

// Work files of the chain, in the work folder.
constexpr const char* TEXT_FILE = "tmpvrl0.vl";
constexpr const char* COMPILED_FILE = "tmpvrl0.rir";
constexpr const char* TREE_PARAMETERS_FILE = "tmpvrlar.xml";
// The work folder's subfolder the generator draws the tree into.
constexpr const char* DRAWN_TREE_FOLDER = "tree";
constexpr const char* GENERATOR_ERRORS_FILE = "errors.txt";

constexpr const char* DEFAULT_GENERATOR = "vrlarbre";
constexpr int DEFAULT_TIMEOUT_S = 600;
constexpr std::size_t SHORTEST_MACRO_PATH = 4;  // Shorter macro paths mean none.
constexpr const char* NO_GROUP_NAME = "SANS_NOM";  // The rules without group.

// Masks of the study in the generator's parameter file: objects (tag TREE), failures.
constexpr std::uint32_t TREE_OBJECT_MASK = 0x81;
constexpr std::uint32_t TREE_VARIABLE_MASK = 0x820;
// Masks of the objects listed in OBJECTS_MODIFICATIONS: objects, variables, interfaces.
constexpr std::uint32_t BUILT_OBJECT_MASKS[] = {0x1c8, 0x1ff8, 0x1f8};
constexpr std::uint32_t OTHER_OBJECT_MASKS[] = {0x1e0, 0x400, 0x100};
// `output_flags` of the modified fact base: the instantiated objects only.
constexpr std::uint32_t MODIFIED_FACT_BASE_OUTPUT =
    VRL0_MODEL::OUTPUT_INSTANTIATED | VRL0_MODEL::OUTPUT_OBJECTS_ONLY;

ERROR_MANAGER& reporter() { return main_reporter(); }

// The model of the process; null after XML_no_bdc_loaded when there is none.
VRL0_MODEL* study_model() {
  VRL0_MODEL* model = api_state().model.get();
  if (model == nullptr) reporter().report("XML_no_bdc_loaded");
  return model;
}

// What became of the macro file of a run.
enum class MACRO { NONE, LOADED, INCLUDED };

// A path that can stand between the double quotes of an include line.
bool can_be_included(const std::string& path) {
  for (unsigned char c : path)
    if (c == '"' || c < 0x20 || c == 0x7f) return false;
  return true;
}

// Reads the macro file `path` into a record of its own, made current; a record read
// before is made current again. False after a report (the record is then dropped).
bool load_macro_file(VRL0_MODEL& model, const std::string& path) {
  const std::uint32_t name = model.names.intern(path.c_str());
  if (const unsigned int position = find_macro_file(model.macro_files, name)) {
    model.set_current_macro_file(position);
    return true;
  }
  const std::uint32_t errors = reporter().error_count();
  PREPROCESSED_TEXT text;
  PRECOMP_OPTIONS options;
  options.define("LANGUAGE", std::to_string(keyword_catalogue().language).c_str());
  bool ok = precompile_to_buffer(&reporter(), path.c_str(), true, text, options);
  if (ok) {
    // A macro file that is refused leaves the knowledge base as it was: only the run that
    // named it fails.
    const VRL1_READ_MARK before = model.read_mark();
    // Its stages and reliability models go to its own record, current while it is read.
    model.add_macro_file(name);
    VRL1_KB_PARSER parser(model);
    parser.set_source_path(preprocessor_source_name(path.c_str()).c_str());
    ok = parser.parse_file(path.c_str(), text.data(), text.size()) && reporter().error_count() == errors;
    // Its reliability models are controlled now, so that one they fail is refused here.
    if (ok) {
      VRL1_VERIF_ENVIRONNEMENT env(model);
      ok = model.check_macro_files(env) && reporter().error_count() == errors;
    }
    if (!ok) {
      if (const unsigned int position = find_macro_file(model.macro_files, name)) model.remove_macro_file(position);
      model.set_current_macro_file(0);
      model.restore(before);
    }
  } else if (reporter().error_count() == errors) {
    reporter().report("XML_file_does_not_exist", path.c_str());
  }
  return ok;
}

// The macro file of a run: loaded into the model, or the knowledge base's own record made
// current for an included one (and when there is none), whose absolute path goes to
// `include_path`. False after a report.
bool use_macro_file(VRL0_MODEL& model, const API_STUDY_FILES& files, MACRO& macro, std::string& include_path) {
  macro = MACRO::NONE;
  // Without a macro file the knowledge base's own reliability models apply, whatever
  // run or reset came before.
  if (files.macro.size() < SHORTEST_MACRO_PATH) {
    model.set_current_macro_file(find_macro_file(model.macro_files, 0));
    return true;
  }
  if (files.load_macro) {
    macro = MACRO::LOADED;
    return load_macro_file(model, files.macro);
  }
  // The preprocessor finds the file wherever the text is written; the path goes into the
  // text between double quotes.
  include_path = absolute_path(files.macro.c_str());
  if (!can_be_included(include_path)) return !reporter().report("XML_bad_macro_file_name");
  // One that is not there is said to be missing, rather than left to the preprocessor.
  if (file_kind(include_path.c_str()) <= 0) return !reporter().report("XML_file_does_not_exist", files.macro.c_str());
  model.set_current_macro_file(find_macro_file(model.macro_files, 0));
  macro = MACRO::INCLUDED;
  return true;
}

// A reliability model's name in the knowledge base's language ("MODELE_GLM", "MODEL_GLM").
std::string model_name(int code) {
  return std::string(keyword_text(SYMBOL_ID("INST_macro_keyword"))) + failure_mode_keyword(code);
}

// Warns of the reliability models that failures apply and that neither the macro file
// loaded nor the knowledge base defines: the order-0 text holds their calls, which only a
// macro file can expand. One warning a model, naming the first failure that applies it.
void warn_of_models_found_nowhere(VRL0_MODEL& model, const API_STUDY_FILES& files, MACRO macro) {
  const VRL1_APPLIED_FIAB_MODELS applied = model.applied_fiab_models();
  bool warned[FIAB_MODEL_LAST + 1] = {};
  for (unsigned int k = 1; k <= model.objects.count(); ++k) {
    const VRL1_OBJECT& object = *model.objects.at(k);
    for (unsigned int v = 1; v <= object.variables.count(); ++v) {
      const VRL1_VARIABLE& variable = *object.variables.at(v);
      const VRL_FIAB_DATA* data = variable.kind == VRL1_VARIABLE::FAILURE ? variable.fiab_data() : nullptr;
      const int code = data ? data->applied_model() : 0;
      if (code <= 0 || code > FIAB_MODEL_LAST || warned[code] || applied.find_by_code(code)) continue;
      warned[code] = true;
      // Named as the macro call the order-0 text then holds.
      const std::string call = model_name(code);
      const char* failure = model.names.text_or_empty(variable.name);
      const char* owner = model.names.text_or_empty(object.name);
      if (macro == MACRO::LOADED)
        reporter().report("XML_fiab_model_undefined", failure, owner, call.c_str(), files.macro.c_str());
      else
        reporter().report("XML_macro_file_needed", failure, owner, call.c_str());
    }
  }
}

// Warns of each reliability model that both the macro file loaded and the knowledge base
// define, once a run: the macro file's applies.
void warn_of_models_defined_twice(VRL0_MODEL& model, const API_STUDY_FILES& files) {
  const unsigned int own = find_macro_file(model.macro_files, 0);
  const VRL1_MACRO_FILE* macro = model.current_macro_file();
  if (own == 0 || macro == nullptr || macro == model.macro_files.at(own)) return;
  const VRL1_FIAB_MODEL_MODEL_TAB& own_models = model.macro_files.at(own)->fiab_models;
  for (unsigned int k = 1; k <= macro->fiab_models.count(); ++k) {
    const VRL1_FIAB_MODEL_MODEL& defined = *macro->fiab_models.at(k);
    const VRL1_FIAB_MODEL_MODEL* also = own_models.find_by_code(defined.code);
    if (also == nullptr) continue;
    reporter().report("XML_fiab_model_defined_twice", model_name(defined.code).c_str(),
                      model.names.text_or_empty(also->file), files.macro.c_str());
  }
}

// Loads the configurations and the fault-tree description of a study (nothing for an
// empty path). False after a report.
bool load_study_files(VRL0_MODEL& model, const API_STUDY_FILES& files) {
  const char* configuration = files.configuration.c_str();
  if (!(files.xml_configuration ? load_xml_configurations(model, configuration)
                                : load_text_configurations(model, configuration)))
    return false;
  return load_eirm_file(model, files.eirm.c_str());
}

// The checks of a fact base before its instantiation: the fact base, the objects'
// interfaces, the configurations. False at the first that fails.
bool check_study(VRL0_MODEL& model) {
  return model.verify_fact_base() && model.control_objects(nullptr, nullptr, true, 1) == 0 &&
         model.verify_configurations(nullptr) == 0;
}

// Lists under `answer` every object as the DO algorithms left it (OBJECTS_MODIFICATIONS,
// removed when empty).
void write_modified_objects(VRL0_MODEL& model, XML_NODE& answer) {
  XML_NODE* list = answer.add_child("OBJECTS_MODIFICATIONS");
  VRL1_ENVIRONNEMENT env(model);
  for (unsigned int k = 1; k <= model.objects.count(); ++k) {
    const VRL1_OBJECT* object = model.objects.at(k);
    if (object->kind == VRL0_MODEL::OBJECT_OF_INSTANTIATION) continue;
    if (object->kind == VRL1_OBJECT::OD_BUILT) {
      object->write_xml(*list, env, BUILT_OBJECT_MASKS[0], BUILT_OBJECT_MASKS[1], BUILT_OBJECT_MASKS[2]);
      continue;
    }
    const std::uint32_t before = list->child_count();
    object->write_xml(*list, env, OTHER_OBJECT_MASKS[0], OTHER_OBJECT_MASKS[1], OTHER_OBJECT_MASKS[2]);
    if (list->child_count() == before) object->write_xml(*list, env, 0, 0, 0);
  }
  if (list->child_count() == 0) answer.delete_child(answer.child_count());
}

// After the DO algorithms: the modified objects into the answer when there is one and the
// knowledge base has DO algorithms.
void answer_modified_objects(VRL0_MODEL& model) {
  XML_NODE* answer = api_state().answer_element;
  if (answer != nullptr && model.algorithms.count() > 0) write_modified_objects(model, *answer);
}

// Selects the rule groups of a run. False when a named group is not declared (reported).
bool select_groups(VRL0_MODEL& model, const std::vector<std::string>& groups, bool instantiate_rules) {
  if (groups.empty() || !instantiate_rules) {
    model.select_group(groups.empty() && instantiate_rules ? -1 : -2);
    return true;
  }
  model.select_group(-2);
  bool failed = false;
  for (const std::string& group : groups) {
    if (group == NO_GROUP_NAME) {
      model.select_group(0);
      continue;
    }
    const std::uint32_t name = model.names.find(group.c_str());
    if (name == 0 || !model.select_group(name))
      failed = reporter().report("VER_group_not_defined", group.c_str()) || failed;
  }
  return !failed;
}

// The order-0 writers of the instantiated model; false when they reported an error.
bool write_order0_text(VRL0_MODEL& model, std::ostream& out) {
  const std::uint32_t errors = reporter().error_count();
  model.write_vrl0_text(out);
  return reporter().error_count() == errors;
}

// The compiled model into `out`, which is completed; false after a report (`out` then dropped).
bool write_order0_compiled(VRL0_MODEL& model, ATOMIC_FILE& out) {
  const std::uint32_t errors = reporter().error_count();
  BINFILE file(out.descriptor(), std::ios::out | std::ios::binary);
  model.write_compiled_model(file);
  const int write_error = file.close_written();
  if (reporter().error_count() != errors) {
    out.discard();
    return false;
  }
  return out.commit(write_error);
}

// The order-0 text into `out`, which is completed, an included macro file first inlined by
// the preprocessor; false after a report (`out` then dropped).
bool write_order0_text_file(VRL0_MODEL& model, ATOMIC_FILE& out, MACRO macro, const std::string& include_path) {
  if (macro != MACRO::INCLUDED) {
    if (!write_order0_text(model, out.stream())) {
      out.discard();
      return false;
    }
    return out.commit();
  }
  std::ostringstream text;
  // The preprocessor opens the file under the name written: the system's spelling.
  text << "#include \"" << system_spelling(include_path.c_str()) << "\"\n";
  if (!write_order0_text(model, text)) {
    out.discard();
    return false;
  }
  PRECOMP_OPTIONS options;
  options.add_flag("-P");
  PREPROCESSED_TEXT inlined;
  if (!precompile_to_buffer(&reporter(), text.str().c_str(), false, inlined, options)) {
    out.discard();
    return false;
  }
  out.stream().write(inlined.data(), static_cast<std::streamsize>(inlined.size()));
  return out.commit();
}

// The order-0 reader's languages: its reporter's that of the messages, its keywords'
// that of the knowledge base.
void set_order0_reader_languages() {
  order0_reporter().catalogue()->language = main_reporter().catalogue()->language;
  order0_keyword_catalogue().language = keyword_catalogue().language;
}

// Reads the order-0 text `text` and writes it compiled to `compiled`; `folding` as the
// reader takes it. False after the reader's reports.
bool compile_order0_text(const std::string& text, const std::string& compiled, int folding) {
  set_order0_reader_languages();
  PARSE_PARAM reader(folding);
  return reader.parse_file(text.c_str()) && reader.write_compiled_model(compiled.c_str(), FILE_NAME::CHOSEN);
}

// The language word the generator takes for a language index.
const char* generator_language_word(int language) { return language == 2 ? "english" : "fran\u00e7ais"; }

// Runs the generator on the work files into `output` (an absolute path); its standard
// output goes to `errors`. The runner's result.
int run_tree_generator(const std::string& output, const std::string& errors) {
  const PROGRAM_ARGS args = {COMPILED_FILE,
                             TREE_PARAMETERS_FILE,
                             "-lang",
                             generator_language_word(main_reporter().catalogue()->language),
                             "-Vrl0lang",
                             generator_language_word(keyword_catalogue().language),
                             "-o",
                             system_spelling(output.c_str())};
  // The child starts in the work folder: a relative path is made absolute first.
  std::string program = tree_generator_program();
  if (program.find('/') != std::string::npos) program = absolute_path(program.c_str());
  PROGRAM_RUNNER runner(program.c_str(), &reporter());
  runner.set_working_directory(api_work_file("").c_str());
  if (!runner.attach_stream(errors.c_str(), PROGRAM_RUNNER::STREAM_OUTPUT)) return -1;
  const int result = runner.run(nullptr, args, tree_generator_timeout_ms());
  runner.close_handles();
  if (result > 0) reporter().report("XML_ADD_generator_failed", program.c_str(), result);
  return result;
}

bool is_empty_or_missing(const std::string& path) {
  std::error_code error;
  const SYSTEM_NAME spelled(path);
  return !std::filesystem::is_regular_file(spelled.str(), error) || std::filesystem::file_size(spelled.str(), error) == 0 ||
         error;
}

}  // namespace

const API_TREATMENT_NAMES API_TREATMENTS[3] = {
    {API_TREATMENT::ORDER0_TEXT, "GENERER_VRL0", "GENERATE_VRL0"},
    {API_TREATMENT::FAULT_TREE, "GENERER_ARBRE", "GENERATE_TREE"},
    {API_TREATMENT::MODIFIED_FACT_BASE, "GENERER_BDF", nullptr},
};

API_TREATMENT api_treatment_named(const std::string& name) {
  for (const API_TREATMENT_NAMES& names : API_TREATMENTS)
    if (name == names.french || (names.english && name == names.english)) return names.treatment;
  return API_TREATMENT::NONE;
}

std::string api_known_treatments() {
  std::string list;
  for (const API_TREATMENT_NAMES& names : API_TREATMENTS) {
    if (!list.empty()) list += ", ";
    list += names.french;
    if (names.english) list += std::string(" (") + names.english + ")";
  }
  return list;
}

std::string tree_generator_program() {
  const char* setting = std::getenv("VARLAN_TREE_GENERATOR");
  std::string program;
  if (setting && *setting && text_of_system_name(setting, program)) return program;
  return std::string(program_directory()) + DEFAULT_GENERATOR;
}

int tree_generator_timeout_ms() {
  const char* setting = std::getenv("VARLAN_TREE_TIMEOUT");
  char* end = nullptr;
  const long seconds = setting ? std::strtol(setting, &end, 10) : 0;
  if (setting && end != setting && *end == '\0' && seconds > 0 && seconds <= 24 * 3600)
    return static_cast<int>(seconds * 1000);
  return DEFAULT_TIMEOUT_S * 1000;
}

bool api_instantiate(const API_INSTANTIATION& run, const API_STUDY_FILES& files) {
  VRL0_MODEL* found = study_model();
  if (found == nullptr) return false;
  VRL0_MODEL& model = *found;
  // A verified knowledge base, no fact base that failed, no instantiation in place.
  if (!api_require_status(VRL0_MODEL::STATUS_VERIFIED, true))
    return !reporter().report("XML_BDF_instanciation_failed");
  const FILE_NAME name = run.work_files ? FILE_NAME::CHOSEN : FILE_NAME::GIVEN;
  ATOMIC_FILE text(&reporter());
  ATOMIC_FILE compiled(&reporter());
  MACRO macro = MACRO::NONE;
  std::string include_path;
  bool failed = !use_macro_file(model, files, macro, include_path);
  if (!failed && macro == MACRO::LOADED) warn_of_models_defined_twice(model, files);
  // An included macro file is not read here: what it defines is not known.
  if (!failed && run.instantiate_rules && macro != MACRO::INCLUDED) warn_of_models_found_nowhere(model, files, macro);
  if (!failed) failed = !load_study_files(model, files);
  if (!failed) failed = !check_study(model);
  // An output that cannot be made is said whatever came before; none is put in place
  // unless the whole run succeeds.
  if (run.text_path && !text.open(run.text_path, name)) failed = true;
  if (run.compiled_path && !failed && !compiled.open(run.compiled_path, name)) failed = true;

  model.mark_expressions();
  model.instantiation_flags = VRL0_MODEL::INSTANTIATED | (run.instantiate_rules ? VRL0_MODEL::INSTANTIATE_RULES : 0) |
                              (run.evaluation ? VRL0_MODEL::EVALUATION : 0) |
                              (run.resolve_constants ? VRL0_MODEL::RESOLVE_CONSTANTS : 0) |
                              (run.resolve_attributes ? VRL0_MODEL::RESOLVE_ATTRIBUTES : 0) |
                              (run.reset_at_end ? 0 : VRL0_MODEL::KEEP_INSTANTIATION);
  if (!failed) failed = model.run_od_algorithms() != 0;
  if (!failed) answer_modified_objects(model);
  failed = !select_groups(model, files.groups, run.instantiate_rules) || failed;
  if (!failed) failed = !model.instantiate();
  const bool to_console = !run.text_path && !run.compiled_path && run.reset_at_end;
  model.output_flags = (macro != MACRO::NONE ? VRL0_MODEL::OUTPUT_MACRO_STAGE_ORDER : 0) |
                       (to_console ? 0 : VRL0_MODEL::OUTPUT_INSTANTIATED);

  if (compiled.is_open()) {
    if (!failed) failed = !write_order0_compiled(model, compiled);
  } else if (text.is_open()) {
    if (!failed) failed = !write_order0_text_file(model, text, macro, include_path);
  } else if (!failed && run.reset_at_end) {
    if (macro == MACRO::INCLUDED) std::cout << "#include \"" << system_spelling(include_path.c_str()) << "\"\n";
    failed = !write_order0_text(model, std::cout);
    if (const int error = flush_standard_output())
      failed = !reporter().report("ALL_error_in_write_file", "stdout", system_error_text(error));
  }
  // An output not completed above is dropped: the file keeps what it held.
  text.discard();
  compiled.discard();
  reporter().report(failed ? "XML_BDF_instanciation_failed" : "XML_BDF_instanciated");
  // A failed instantiation is never left in the model.
  if (run.reset_at_end || failed) model.reset_instantiation(false);
  return !failed;
}

bool api_instantiate_batch(const char* text_path, int option_bits) {
  API_INSTANTIATION run;
  run.text_path = text_path;
  run.resolve_constants = (option_bits & 1) != 0;
  run.resolve_attributes = (option_bits & 2) != 0;
  run.instantiate_rules = (option_bits & 4) != 0;
  run.evaluation = (option_bits & 8) != 0;
  API_STUDY_FILES study;
  study.xml_configuration = true;
  study.load_macro = true;
  return api_instantiate(run, study);
}

bool api_run_treatment(const char* tree_output, const char* tree_parameters, const API_STUDY_FILES& files) {
  if (study_model() == nullptr) return false;
  VRL0_MODEL& model = *api_state().model;
  api_begin_work();
  // A run that fails once its work files are made keeps them for the user.
  auto failed = [] {
    api_keep_work_files();
    return false;
  };
  const std::string text_path = api_work_file(TEXT_FILE);
  if (text_path.empty()) return false;
  const std::string compiled_path = api_work_file(COMPILED_FILE);
  const std::string parameters_path = api_work_file(TREE_PARAMETERS_FILE);
  const std::string errors_path = api_work_file(GENERATOR_ERRORS_FILE);
  if (!tree_output || !*tree_output) return !reporter().report("ALL_error_in_create_file", "");
  const bool compiled_directly = files.macro.size() >= SHORTEST_MACRO_PATH && files.load_macro;

  XML_PARSER parameters(&reporter());
  if (!tree_parameters || !parameters.parse_file(tree_parameters) || parameters.root() == nullptr)
    return !reporter().report("XML_error_in_VRLARBRE_PARAM_file");
  XML_NODE document;
  document.copy_from(*parameters.root());
  parameters.free_tree();
  ATOMIC_FILE parameter_file(&reporter());
  if (!parameter_file.open(parameters_path.c_str(), FILE_NAME::CHOSEN))
    return !reporter().report("XML_error_in_VRLARBRE_PARAM_generation");

  API_INSTANTIATION run;
  run.work_files = true;
  if (compiled_directly)
    run.compiled_path = compiled_path.c_str();
  else
    run.text_path = text_path.c_str();
  run.resolve_constants = true;
  run.instantiate_rules = true;
  const bool instantiated = api_instantiate(run, files);
  model.write_fact_base_xml(*document.add_child(nullptr), TREE_OBJECT_MASK, TREE_VARIABLE_MASK, 0);
  model.reset_instantiation(false);
  document.write(parameter_file.stream(), 0);
  if (!parameter_file.commit()) {
    reporter().report("XML_error_in_VRLARBRE_PARAM_generation");
    return failed();
  }
  if (!instantiated) return failed();

  if (!compiled_directly) {
    if (!compile_order0_text(text_path, compiled_path, 1)) return failed();
    reporter().report("XML_VRL0_generated");
  }
  const std::string output = absolute_path(tree_output);
  // The generator draws into the work folder, under the output's own name; the tree then
  // replaces the user's file whole, so a failed run leaves the tree of an earlier one as it was.
  const std::string drawn_folder = api_work_file(DRAWN_TREE_FOLDER);
  std::error_code error;
  std::filesystem::create_directory(SYSTEM_NAME(drawn_folder).str(), error);
  const std::string drawn = drawn_folder + output.substr(output.find_last_of('/'));
  std::remove(SYSTEM_NAME(drawn).c_str());
  // A generator that fails leaves its own account in the errors file, kept with the work
  // folder; one that said nothing leaves no empty file.
  if (run_tree_generator(drawn, errors_path) != 0) {
    if (is_empty_or_missing(errors_path)) std::remove(SYSTEM_NAME(errors_path).c_str());
    return failed();
  }
  if (is_empty_or_missing(drawn)) {
    reporter().report("XML_error_in_ADD_generation", errors_path.c_str());
    return failed();
  }
  if (!move_file(&reporter(), drawn.c_str(), output.c_str(), FILE_NAME::GIVEN)) return failed();
  std::remove(SYSTEM_NAME(errors_path).c_str());
  reporter().report("XML_info_ADD_generated");
  return true;
}

int api_start_mode(int mode, const API_STUDY_FILES& files) {
  constexpr int NOT_STARTED = VRL0_MODEL::STATUS_VERIFIED;
  if (study_model() == nullptr) return NOT_STARTED;
  set_order0_reader_languages();
  api_begin_work();
  const std::string text_path = api_work_file(TEXT_FILE);
  const std::string compiled_path = api_work_file(COMPILED_FILE);
  API_INSTANTIATION run;
  run.work_files = true;
  const bool simulation = mode == API_MODE_SIMU;
  if (simulation) {
    if (files.macro.size() >= SHORTEST_MACRO_PATH && files.load_macro)
      run.compiled_path = compiled_path.c_str();
    else
      run.text_path = text_path.c_str();
  }
  run.resolve_constants = true;
  run.resolve_attributes = true;
  run.instantiate_rules = simulation;
  run.evaluation = !simulation;
  bool ok = (!simulation || !text_path.empty()) && api_instantiate(run, files);
  if (ok && run.text_path) ok = compile_order0_text(text_path, compiled_path, 0);
  if (!ok) {
    api_state().model->reset_instantiation(false);
    reporter().report("XML_cannot_start_mode");
    api_keep_work_files();
    return NOT_STARTED;
  }
  reporter().report(simulation ? "XML_info_simu_mode_started" : "XML_info_eval_mode_started");
  return simulation ? API_MODE_SIMU : API_MODE_EVAL;
}

bool api_write_modified_fact_base(const char* output, const API_STUDY_FILES& files) {
  VRL0_MODEL* found = study_model();
  if (found == nullptr || !api_require_status(VRL0_MODEL::STATUS_VERIFIED, true)) return false;
  VRL0_MODEL& model = *found;
  // The DO algorithms build objects, connect them and drop some: the loaded fact base is
  // given back as it was found, whatever they did.
  const VRL1_OBJECT_TAB objects_as_loaded = model.objects;
  ATOMIC_FILE file(&reporter());
  API_STUDY_FILES study;
  study.xml_configuration = files.xml_configuration;
  study.configuration = files.configuration;
  study.eirm = files.eirm;
  bool failed = !load_study_files(model, study) || !check_study(model);
  if (!failed && output && !file.open(output, FILE_NAME::GIVEN)) failed = true;
  model.mark_expressions();
  model.instantiation_flags = 0;
  if (!failed) failed = model.run_od_algorithms() != 0;
  if (!failed) {
    answer_modified_objects(model);
    // An instantiation that fails has reported why; nothing is written then.
    failed = !model.instantiate();
    if (!failed) {
      model.output_flags = MODIFIED_FACT_BASE_OUTPUT;
      // Without an output path only the answer's list is made.
      if (file.is_open()) {
        failed = !write_order0_text(model, file.stream());
        if (!failed) failed = !file.commit();
        if (!failed) reporter().report("XML_BDF_generated");
      }
    }
  }
  file.discard();
  model.reset_instantiation(false);
  model.objects = objects_as_loaded;
  return !failed;
}
