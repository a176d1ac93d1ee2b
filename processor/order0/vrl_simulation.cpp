// vrl_simulation.cpp: the step-by-step simulation: a compiled model loaded, parameters and
// groups set, a sequence started and acted on, the model printed and unloaded, values read.
#include "order0/vrl_simulation.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "model/vrl1_variable.h"
#include "order0/operation_catalogue.h"
#include "order0/order0_globals.h"
#include "order0/vrl0_messages.h"
#include "order0/vrl_model.h"
#include "order0/vrl_state.h"
#include "utils/atomic_file.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/symbol_pool.h"

namespace {

/// Reads the target table from the bytes of section 12: a count and 16-byte records. A
/// count that the bytes do not hold keeps the records they hold.
void read_targets(const std::vector<std::uint8_t>& bytes) {
  DYNTAB<SIMULATION_TARGET>& targets = simulation_targets();
  // Emptied before the size test, so a section too short to hold a count leaves none of an earlier
  // model's targets behind.
  targets.set_capacity(0);
  if (bytes.size() < sizeof(std::int32_t)) return;
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data(), sizeof count);
  // Whole records are counted: 40 bytes hold (40 - 4) / 16 = 2, so a count of 5 is cut to 2, and a
  // negative count gives 0.
  const std::size_t held = (bytes.size() - sizeof count) / sizeof(SIMULATION_TARGET);
  const std::size_t wanted = count > 0 ? std::min<std::size_t>(static_cast<std::size_t>(count), held) : 0;
  for (std::size_t k = 0; k < wanted; ++k) {
    SIMULATION_TARGET target;
    // Copied rather than read through a cast pointer: the records start 4 bytes into a byte
    // buffer, where the alignment of the structure is not assured.
    std::memcpy(&target, bytes.data() + sizeof count + k * sizeof target, sizeof target);
    targets.push_back(target);
  }
}

/// Adds the simulation's messages to the order-0 reporter once.
ERROR_MANAGER& reporter() {
  ERROR_MANAGER& reporter = order0_reporter();
  // One message stands for the whole table: once it is found, the table has been added and is not
  // added a second time.
  if (reporter.messages().find_value(SYMBOL_ID("VRLSEQ_error_model_already_loaded").id) == nullptr)
    reporter.add_messages(VRLSEQ_MESSAGE_TABLE);
  return reporter;
}

// A true answer from the reporter makes the calling operation fail, so it is returned negated.
// Where the reporter answers false, the operation returns true although it has done nothing.
bool not_loaded() { return !reporter().report("VRLSEQ_error_model_not_loaded"); }

}  // namespace

// The sequence goes first, because its states hold pointers into the model.
VRL_SIMULATION::~VRL_SIMULATION() {
  delete sequence_;
  if (owns_model_) delete model_;
}

// Probes the file until it opens, refuses an empty one, then hands the path to the model. A
// failure after the probe ends in `unload`, so a half-loaded model is not kept.
bool VRL_SIMULATION::load_model(const char* path) {
  ERROR_MANAGER& reporter = ::reporter();
  if (model_ != nullptr) return !reporter.report("VRLSEQ_error_model_already_loaded");
  std::ifstream probe;
  // The pause comes between tries, not after the last one: 50 tries at 100 ms wait 49 times, about
  // 4.9 s. A null path skips the loop and fails below as a file that did not open.
  for (int tries = 0; path != nullptr; ++tries) {
    probe.open(SYSTEM_NAME(path).c_str(), std::ios::binary);
    if (probe.is_open() || tries + 1 >= load_tries_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(load_pause_ms_));
  }
  if (!probe.is_open()) return !reporter.report("VRLSEQ_error_RIR_generation");
  probe.seekg(0, std::ios::end);
  // The position is 0 for an empty file and -1 when seeking failed; both are refused before a
  // model is built.
  const bool empty = probe.tellg() <= 0;
  probe.close();
  bool result = false;
  if (empty) {
    reporter.report("VRLSEQ_error_RIR_generation");
  } else {
    // Stored in the member before loading, so that `unload` can delete it when the load fails.
    model_ = new EVAL_MODEL();
    owns_model_ = true;
    result = model_->load(path);
    if (!result) {
      // Why the file was refused, then that the load failed.
      const COMPILED_REFUSAL& why = model_->refusal();
      if (!why.empty()) reporter.report(why.id, path, why.first, why.second);
      reporter.report("VRLSEQ_error_in_loading_rir");
    } else
      read_targets(model_->file().simulation_records);
  }
  if (!result) unload();
  return result;
}

bool VRL_SIMULATION::set_parameter(int code, const void* value) {
  if (model_ == nullptr) return not_loaded();
  if (value == nullptr) return true;
  // Tested before the value is read, since for this code the pointer leads to a double and must
  // not be read as an int.
  if (code == 3) return true;
  const int number = *static_cast<const int*>(value);
  switch (code) {
    case 1:
      // Zero keeps the turn limit already set; the two policies below take zero as a value.
      if (number != 0) model_->set_turn_limit(number);
      break;
    case 10:
      model_->set_simultaneous_policy(number);
      break;
    case 11:
      model_->set_dependent_policy(number);
      break;
    default:
      break;
  }
  return true;
}

// Must come after loading and before `start` completes the model, which the type bits tell. Names
// are turned into pool symbols first, and the selection is made only once the whole list has been
// looked up.
bool VRL_SIMULATION::set_groups(const std::vector<std::string>& names, std::uint8_t flag) {
  ERROR_MANAGER& reporter = ::reporter();
  if (model_ == nullptr) return not_loaded();
  if (model_->model_type_bits() != 0) return !reporter.report("VRLSEQ_error_model_already_completed");
  model_->set_link_flag(flag != 0);
  std::vector<std::uint32_t> ids;
  bool result = true;
  for (const std::string& given : names) {
    const char* name = given.c_str();
    if (given == "TOUT")
      name = order0_keyword_text("VRL0_group_all");
    else if (given == "SANS_NOM")
      name = order0_keyword_text("VRL0_group_without_name");
    const std::uint32_t id = model_->pool().find(name);
    if (id == 0) {
      // The loop goes on after an unknown name, so one call reports them all. If the reporter
      // answers false, the name is just left out of the selection.
      if (reporter.report("VRL_unknown_group", given.c_str())) result = false;
      continue;
    }
    ids.push_back(id);
  }
  if (!result) return false;
  const bool selected = model_->select_submodel(ids, true);
  // The value layout depends on the rules selected, so it is made again only after a selection
  // that succeeded.
  if (selected) model_->layout_values();
  return selected;
}

// A failed start drops the model as well as the sequence, so the caller has to load again before
// another try.
bool VRL_SIMULATION::start(std::int32_t mode) {
  ERROR_MANAGER& reporter = ::reporter();
  if (sequence_ != nullptr) return !reporter.report("VRLSEQ_error_simu_already_started");
  if (model_ == nullptr) return not_loaded();
  sequence_ = new VRL_SEQUENCE_INT(*model_, mode);
  // The order matters: the sequence builds its first state from the model's values and simulation
  // index, so the model is completed first.
  if (model_->complete(true) && sequence_->initialize()) {
    reporter.report("VRLSEQ_info_simu_started");
    return true;
  }
  unload();
  return false;
}

bool VRL_SIMULATION::print_model(const char* path) {
  if (model_ == nullptr) return not_loaded();
  if (path == nullptr) return !reporter().report("ALL_error_in_open_file", "null");
  ATOMIC_FILE out(&reporter());
  if (!out.open(path, FILE_NAME::GIVEN)) return false;
  model_->print(out.stream());
  return out.commit();
}

// Can be called in any state, also after a failed load, since deleting null does nothing. The
// sequence is deleted before the model its states point to.
void VRL_SIMULATION::unload() {
  delete sequence_;
  sequence_ = nullptr;
  if (owns_model_) delete model_;
  model_ = nullptr;
  owns_model_ = false;
  simulation_targets().set_capacity(0);
  // The cached object belongs to the model just dropped; kept, it would be read by the next
  // `attribute_slot`.
  last_object_ = nullptr;
}

// The display actions leave the result true, even when there is no current state to show. `name`
// serves only the closing message.
bool VRL_SIMULATION::sequence_action(SEQUENCE_ACTION action, const char* first, const char* second, const char* third) {
  ERROR_MANAGER& reporter = ::reporter();
  if (model_ == nullptr) return not_loaded();
  if (sequence_ == nullptr) return !reporter.report("VRLSEQ_error_model_not_completed");
  VRL_STATE_INT* state = sequence_->current_int();
  const char* name = "";
  bool result = true;
  switch (action) {
    case SEQUENCE_ACTION::BACKTRACK:
      name = "backtrack";
      // At the first state there is no step to take back: the error alone answers.
      result = sequence_->backtrack();
      break;
    case SEQUENCE_ACTION::BACKTRACK_ALL:
      name = "backtrack_all";
      sequence_->backtrack_all();
      break;
    case SEQUENCE_ACTION::SHOW_OBJECTS:
      name = "show_objects";
      if (state != nullptr) state->show_objects(first);
      break;
    case SEQUENCE_ACTION::SHOW_MODIFIED_ATTRS:
      name = "show_modified_attrs";
      if (state != nullptr) state->show_modified_attributes();
      break;
    case SEQUENCE_ACTION::SHOW_USED_RULES:
      name = "show_used_rules";
      if (state != nullptr) state->show_used_rules();
      break;
    case SEQUENCE_ACTION::CHOOSE_TRANSITION:
      name = "choose_transition";
      result = sequence_->choose_transition_by_name(first, second, third);
      break;
    case SEQUENCE_ACTION::FIRE_TRANSITIONS:
      name = "fire_transitions";
      result = sequence_->fire_next();
      break;
    case SEQUENCE_ACTION::LIST_TRANSITIONS:
      name = "list_transitions";
      if (state != nullptr) state->list_transitions();
      break;
    case SEQUENCE_ACTION::LOAD_CONFIG:
      name = "load_config";
      result = sequence_->load_configuration(first, second);
      break;
  }
  if (result) reporter.report("VRLSEQ_info_action_completed", name);
  return result;
}

// The last object found is cached, so asking for several attributes of one object searches the
// model once. The 64-bit result keeps -1 apart from any 32-bit address.
std::int64_t VRL_SIMULATION::attribute_slot(const char* object, const char* attribute, bool watch) {
  if (model_ == nullptr || object == nullptr || attribute == nullptr) return -1;
  const SYMBOL_POOL& pool = model_->pool();
  if (last_object_ == nullptr || std::strcmp(pool.text_or_empty(last_object_->name), object) != 0) {
    last_object_ = model_->find_object(object);
    if (last_object_ == nullptr) return -1;
  }
  const std::uint32_t name = pool.find(attribute);
  // A name absent from the pool cannot be an attribute's name, so the scan is skipped.
  if (name == 0) return -1;
  for (EVAL_ATTRIBUTE& candidate : last_object_->attributes)
    if (candidate.name == name) {
      // Set just on the attribute found; a failed lookup changes no mark, though it may change the
      // cached object.
      candidate.watch = watch;
      return candidate.address;
    }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Entry points

namespace {

VRL_STATE* current_state() {
  const VRL_SIMULATION& simulation = vrl_simulation();
  return simulation.sequence() != nullptr ? simulation.sequence()->current() : nullptr;
}

}  // namespace

bool simulation_load_model(const char* path) { return vrl_simulation().load_model(path); }
bool simulation_set_parameter(int code, int value) { return vrl_simulation().set_parameter(code, &value); }
// A real value is passed on for code 3 alone, which ignores it. Other codes receive the integer 0:
// code 1 then keeps its limit, while 10 and 11 set their policy to 0.
bool simulation_set_parameter(int code, double value) {
  const int number = 0;
  return vrl_simulation().set_parameter(code, code == 3 ? static_cast<const void*>(&value) : &number);
}
bool simulation_set_groups(const std::vector<std::string>& names, std::uint8_t flag) {
  return vrl_simulation().set_groups(names, flag);
}
bool simulation_start(std::int32_t mode) { return vrl_simulation().start(mode); }
bool simulation_print_model(const char* path) { return vrl_simulation().print_model(path); }
void simulation_unload() { vrl_simulation().unload(); }
bool simulation_action(SEQUENCE_ACTION action, const char* first, const char* second, const char* third) {
  return vrl_simulation().sequence_action(action, first, second, third);
}
std::int64_t simulation_attribute_slot(const char* object, const char* attribute, bool watch) {
  return vrl_simulation().attribute_slot(object, attribute, watch);
}
std::int32_t simulation_integer_value(std::uint32_t address) {
  const VRL_STATE* state = current_state();
  return state != nullptr ? state->integer_at(address) : 0;
}
double simulation_real_value(std::uint32_t address) {
  const VRL_STATE* state = current_state();
  return state != nullptr ? state->real_at(address) : 0.0;
}
bool simulation_boolean_value(std::uint32_t address) {
  const VRL_STATE* state = current_state();
  return state != nullptr && state->boolean_at(address);
}
// Null means that there is no current state, as opposed to the empty text given for a symbol
// without text.
const char* simulation_symbol_value(std::uint32_t address) {
  const VRL_STATE* state = current_state();
  return state != nullptr ? state->model().pool().text_or_empty(state->symbol_at(address)) : nullptr;
}

namespace {
// The value readers above as the knowledge base's bound variables read them.
class STATE_VALUES final : public SIMULATION_VALUES {
 public:
  // Each reader looks up the current state at the moment of the call, so the object holds nothing
  // and stays usable when the simulation is unloaded and started again.
  std::int32_t integer_value(std::uint32_t address) const override { return simulation_integer_value(address); }
  double real_value(std::uint32_t address) const override { return simulation_real_value(address); }
  bool boolean_value(std::uint32_t address) const override { return simulation_boolean_value(address); }
  const char* symbol_value(std::uint32_t address) const override { return simulation_symbol_value(address); }
};
}  // namespace

// One shared instance is enough, as it has no data of its own; callers may keep the reference
// until exit.
const SIMULATION_VALUES& simulation_state_values() {
  static const STATE_VALUES values;
  return values;
}
