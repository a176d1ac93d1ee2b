// vrl_simulation.h: the process-wide step-by-step simulation object and its entry points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EVAL_OBJECT;
class EVAL_MODEL;
class SIMULATION_VALUES;
class VRL_SEQUENCE_INT;

/// The actions on the running sequence, each asked by a request (its name in the comment).
enum class SEQUENCE_ACTION : std::uint8_t {
  BACKTRACK,             ///< BACKTRACK
  BACKTRACK_ALL,         ///< BACKTRACK_ALL
  SHOW_OBJECTS,          ///< SHOW_STATE, SHOW_OBJECT: the object named (all when none)
  SHOW_MODIFIED_ATTRS,   ///< SHOW_MODIF_VAR
  SHOW_USED_RULES,       ///< SHOW_USED_RULES
  CHOOSE_TRANSITION,     ///< CHOOSE_TRANSITION, FIRE_TRANSITION: object, rule and transition names
  FIRE_TRANSITIONS,      ///< FIRE_TRANSITION
  LIST_TRANSITIONS,      ///< LIST_TRANSITIONS
  LOAD_CONFIG,           ///< LOAD_CONFIG: file path and configuration name
};

/// Holds the loaded order-0 model and the current simulated sequence; one instance lives
/// from start-up to exit. Every call in the wrong state reports and changes nothing.
class VRL_SIMULATION {
 public:
  /// No model, no sequence, no cached object.
  VRL_SIMULATION() = default;
  VRL_SIMULATION(const VRL_SIMULATION&) = delete;
  VRL_SIMULATION& operator=(const VRL_SIMULATION&) = delete;
  virtual ~VRL_SIMULATION();

  /// Loads the compiled model file at `path`, waiting for it to appear.
  bool load_model(const char* path);
  /// Sets parameter `code` (1 turn limit, 10 simultaneous and 11 dependent occurrence
  /// policies; 2 to 9 accepted without effect); `value` points to an int, a double for 3.
  bool set_parameter(int code, const void* value);
  /// Selects the rules of the groups named ("TOUT" and "SANS_NOM" stand for the groups of
  /// every rule and of rules without group); `flag` is the link flag of the completion.
  bool set_groups(const std::vector<std::string>& names, std::uint8_t flag);
  /// Completes the model and initialises a sequence.
  bool start(std::int32_t mode);
  /// Writes the model as order-0 text to `path`, whole or not at all (utils/atomic_file.h).
  bool print_model(const char* path);
  /// Back to empty: no model, no sequence.
  void unload();
  /// Runs `action` with its arguments (see SEQUENCE_ACTION).
  bool sequence_action(SEQUENCE_ACTION action, const char* first, const char* second, const char* third);
  /// Value address of attribute `attribute` of object `object`, whose watch mark becomes
  /// `watch`; -1 when unknown.
  std::int64_t attribute_slot(const char* object, const char* attribute, bool watch);

  bool has_model() const { return model_ != nullptr; }
  bool has_sequence() const { return sequence_ != nullptr; }
  EVAL_MODEL* model() const { return model_; }
  VRL_SEQUENCE_INT* sequence() const { return sequence_; }
  /// Tries and pause (ms) of the wait for a model file: 50 × 100 ms.
  void set_load_wait(int tries, int pause_ms) {
    load_tries_ = tries;
    load_pause_ms_ = pause_ms;
  }

 private:
  EVAL_OBJECT* last_object_ = nullptr;    ///< Object of the last attribute-slot lookup.
  VRL_SEQUENCE_INT* sequence_ = nullptr;  ///< Current simulation, owned; null before start.
  EVAL_MODEL* model_ = nullptr;           ///< Loaded model; null when none.
  bool owns_model_ = false;               ///< Set once a model was loaded by this object.
  int load_tries_ = 50;
  int load_pause_ms_ = 100;
};

/// A target of the simulation (section 12 of the compiled model), 16 bytes.
struct SIMULATION_TARGET {
  int unused;           ///< Not read.
  int condition;        ///< Expression number.
  int kind;
  int state_condition;  ///< 0 any state, 1 only an instantaneous one, else a timed one.
};

// Entry points over the process-wide simulation.
bool simulation_load_model(const char* path);
bool simulation_set_parameter(int code, int value);
bool simulation_set_parameter(int code, double value);
bool simulation_set_groups(const std::vector<std::string>& names, std::uint8_t flag);
bool simulation_start(std::int32_t mode);
bool simulation_print_model(const char* path);
void simulation_unload();
bool simulation_action(SEQUENCE_ACTION action, const char* first = nullptr, const char* second = nullptr,
                       const char* third = nullptr);
std::int64_t simulation_attribute_slot(const char* object, const char* attribute, bool watch);
// Values in the current state; 0 (null for a symbol) without a current state.
std::int32_t simulation_integer_value(std::uint32_t address);
double simulation_real_value(std::uint32_t address);
bool simulation_boolean_value(std::uint32_t address);
const char* simulation_symbol_value(std::uint32_t address);
/// The four readers above as one object, for the knowledge base's variables bound to the
/// simulation (`VRL1_MODEL::simulation_values`).
const SIMULATION_VALUES& simulation_state_values();
