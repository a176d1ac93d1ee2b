// treatments.h: the instantiation driver of the request layer and the runs built on it:
// the order-0 text or compiled model of a study, the fault-tree chain with its outside
// generator, the start of the evaluation and simulation modes, and the fact base as the
// DO algorithms modify it.
#pragma once

#include <string>
#include <vector>

/// What a study adds to the loaded knowledge base and fact base for one run.
struct API_STUDY_FILES {
  bool xml_configuration = false;   ///< The configuration file is XML, else Varlan text.
  std::string configuration;        ///< Configuration file; empty: none.
  std::string eirm;                 ///< Fault-tree description file; empty: none.
  std::string macro;                ///< Macro file; 3 characters or fewer: none.
  bool load_macro = false;          ///< Read the macro file into the model, else include it in the text.
  std::vector<std::string> groups;  ///< Rule groups to instantiate, "SANS_NOM" the rules without group.
};

/// Outputs and options of one instantiation.
struct API_INSTANTIATION {
  const char* text_path = nullptr;      ///< Order-0 text; null: none (standard output with `reset_at_end`).
  const char* compiled_path = nullptr;  ///< Compiled model; null: none.
  bool resolve_constants = false;       ///< Constants computed while instantiating.
  bool resolve_attributes = false;      ///< Every variable's value computed.
  bool instantiate_rules = false;       ///< Rules instantiated (in the groups selected).
  bool evaluation = false;              ///< For the evaluation mode.
  bool reset_at_end = false;            ///< The instantiation is undone after the writing.
  bool work_files = false;              ///< The outputs are work files: a link there is refused.
};

/// The treatments of RUN_TREATMENT.
enum class API_TREATMENT { NONE, ORDER0_TEXT, MODIFIED_FACT_BASE, FAULT_TREE };
/// A treatment's names: French, English (null for none).
struct API_TREATMENT_NAMES {
  API_TREATMENT treatment;
  const char* french;
  const char* english;
};
/// Every treatment RUN_TREATMENT knows, in the order its messages list them.
extern const API_TREATMENT_NAMES API_TREATMENTS[3];
/// The treatment named `name` in either language (compared exactly), NONE when none.
API_TREATMENT api_treatment_named(const std::string& name);
/// The treatments known, for a message: "GENERER_VRL0 (GENERATE_VRL0), ...".
std::string api_known_treatments();

/// Mode numbers of `api_start_mode`, as the model's status gives them.
constexpr int API_MODE_EVAL = 6;
constexpr int API_MODE_SIMU = 7;

/// Instantiates the knowledge base against the fact base and the study: loads the macro
/// file, the configurations and the fault-tree description, checks the fact base, runs
/// the DO algorithms, selects the rule groups, instantiates and writes the order-0 text
/// or the compiled model, each whole or not at all: after a failure an output file keeps
/// what it held. An included macro file is inlined in the text by the preprocessor.
/// XML_BDF_instanciated or XML_BDF_instanciation_failed; true on success.
bool api_instantiate(const API_INSTANTIATION& run, const API_STUDY_FILES& files);

/// The batch instantiation ("-W"): the order-0 text into `text_path` (null: none), the
/// bits 0 to 3 of `option_bits` resolving constants, resolving attributes, instantiating
/// rules and evaluating; no study file, every rule group.
bool api_instantiate_batch(const char* text_path, int option_bits);

/// The fault-tree chain: the generator's parameter file "tmpvrlar.xml" (a copy of the
/// root of `tree_parameters` with the study appended as TREE), the instantiation, the
/// compiled model "tmpvrl0.rir" (work files), then the outside generator writing
/// `tree_output`. Its standard output goes to "errors.txt" in the work folder, kept when
/// the generator leaves no output. True when the tree was written.
bool api_run_treatment(const char* tree_output, const char* tree_parameters, const API_STUDY_FILES& files);

/// Starts the evaluation mode (API_MODE_EVAL: the instantiation stays in memory, no file)
/// or the simulation mode (API_MODE_SIMU: also the compiled model "tmpvrl0.rir" in the
/// work folder, which the caller loads into the simulation). The status reached: the
/// mode, or 5 after XML_cannot_start_mode.
int api_start_mode(int mode, const API_STUDY_FILES& files);

/// Writes the fact base as the DO algorithms modify it under the configurations and the
/// fault-tree description of `files` (its macro file and groups are not used) to
/// `output` (null: no file), and lists the modified objects in the answer. The model is
/// left as it was found. True when the chain succeeded.
bool api_write_modified_fact_base(const char* output, const API_STUDY_FILES& files);

/// The fault-tree generator: VARLAN_TREE_GENERATOR when set and not empty, else
/// "vrlarbre" in the program's folder.
std::string tree_generator_program();
/// Its time-out in milliseconds: VARLAN_TREE_TIMEOUT seconds when a positive number, else
/// ten minutes.
int tree_generator_timeout_ms();
