// vrl1_kb_parser.cpp: the semantic actions that read a knowledge base into its model.
#include "readers/vrl1_kb_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "expressions/keyword_tables.h"
#include "expressions/vrl1_expression.h"
#include "model/vrl1_equation.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "model/vrl1_rule.h"
#include "model/vrl1_stage.h"
#include "model/vrl1_transition.h"
#include "model/vrl1_type.h"
#include "model/vrl1_variable.h"
#include "model/vrl_fiab_data.h"
#include "model/vrl_inter.h"
#include "readers/scanner.h"
#include "utils/bloctab.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/message_catalogue.h"
#include "utils/message_rows.h"
#include "utils/precompiler.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

// The model's form of a name list the grammar built.
BLOCTAB<std::uint32_t> model_list(const NAME_LIST& names) {
  // The 10 is a starting argument of the list and no limit on the names: the loop appends them
  // all, in the order of the text and with any duplicates.
  BLOCTAB<std::uint32_t> list(10);
  for (std::uint32_t name : names) list.append(name);
  return list;
}

// The text of keyword `id` in the keyword catalogue's language.
const char* keyword_text(const char* id) { return keyword_catalogue().text(SYMBOL_ID(id)); }

// The rows are expanded from the .def file; the row of nulls marks the end of the table.
const ERROR_ROW ORDER1_READER_MESSAGES[] = {
#define XML_MSG(id, level, fr, en) {#id, level, fr, en},
#include "readers/order1_reader_messages.def"
    {nullptr, 0, nullptr, nullptr},
};

// Closes the file a read opened.
struct FILE_CLOSER {
  // unique_ptr calls a deleter for a non-null pointer alone, so fclose never receives null here.
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// The constructor below repeats this registration, so a parser also finds its messages in a
// program that did not run register_reader_tables.
void register_order1_reader_messages() { main_reporter().add_messages(ORDER1_READER_MESSAGES); }

VRL1_KB_PARSER::VRL1_KB_PARSER(VRL1_MODEL& model) : VRL1_PARSER(model.names, model.expressions), model_(model) {
  register_order1_reader_messages();
}

VRL1_KB_PARSER::~VRL1_KB_PARSER() = default;

// Turns the error count of a model call into the result of an action: 0 gives false, 1 or more
// marks the read as failed and gives true. Most actions end through it, so a refusal by the model
// is not lost.
bool VRL1_KB_PARSER::failed_if(int errors) {
  if (errors > 0) set_failed();
  return errors > 0;
}

// Returns the depth from before the push, which the caller keeps in its CURRENT. With two contexts
// open it returns 2, and a later pop_contexts_to(2) removes this context and whatever was pushed
// above it.
int VRL1_KB_PARSER::push_named(const SOURCE_POSITION& pos, std::uint32_t id, std::uint32_t name) {
  ERROR_MANAGER& reporter = main_reporter();
  int depth = reporter.context_depth();
  // File and name are read from the pool only when a report shows the context.
  reporter.push_context(names(), pos.file, pos.line, id, pool_text(names(), name));
  return depth;
}

template <class T>
void VRL1_KB_PARSER::drop(CURRENT<T>& current) {
  // An empty slot must leave the contexts alone: its depth may date from an earlier element, and
  // popping to it could remove contexts of the paragraph still being read.
  if (!current) return;
  main_reporter().pop_contexts_to(current.depth);
  current.element.reset();
}

// Clears what is being read inside a type, object or reliability model and keeps the owner. Inner
// elements go before the ones that hold them, reliability data before its variable and a
// transition before its occurrence rule, so contexts are popped from the top down.
void VRL1_KB_PARSER::drop_elements() {
  // The entry belongs to the reliability data dropped next, so the pointer must not outlive it.
  model_entry_ = nullptr;
  drop(fiab_data_);
  drop(transition_);
  drop(variable_);
  drop(interface_);
  drop(inter_rule_);
  drop(occur_rule_);
  drop(equation_);
}

// Every start of a paragraph runs this, so an element left open by a syntax error cannot leak into
// the next paragraph. The inner elements go first because their contexts lie above the owner's.
void VRL1_KB_PARSER::drop_all() {
  drop_elements();
  drop(type_);
  drop(object_);
  drop(fiab_model_);
  // owner_ merely points at one of the three elements just destroyed; it owns nothing.
  owner_ = nullptr;
}

// Gives null when no rule is open. Starting either kind of rule runs drop_elements, so the two
// slots are not filled together.
VRL1_RULE* VRL1_KB_PARSER::current_rule() const {
  if (inter_rule_) return inter_rule_.get();
  return occur_rule_.get();
}

bool VRL1_KB_PARSER::report_not_allowed(const char* keyword_id) {
  // The position is the scanner's current one, so it may lie beyond the start of the refused
  // instruction. The read fails whatever report() returns.
  main_reporter().report("SCAN_instruction_not_allowed", keyword_text(keyword_id),
                         names().text_or_empty(scan_file()), scan_line());
  set_failed();
  return true;
}

// Reading a file.

bool VRL1_KB_PARSER::parse_file(const char* path, const char* text) {
  std::unique_ptr<std::FILE, FILE_CLOSER> file;
  if (text == nullptr) {
    // A null path skips fopen and falls into the same error as a file that cannot be opened. This
    // return comes before read(), so the model's state and the reporter's contexts are unchanged.
    file.reset(path ? std::fopen(SYSTEM_NAME(path).c_str(), "r") : nullptr);
    if (!file) {
      main_reporter().report("ALL_error_in_open_file", path ? path : "null");
      return false;
    }
  }
  // The lambdas capture locals by reference, which is sound because read() calls them before it
  // returns; the file is closed after that, when this function ends.
  return read(path, [&] { return text ? parse_text(text, path) : parse_stream(file.get(), path); });
}

bool VRL1_KB_PARSER::parse_file(const char* path, char* text, std::size_t size) {
  return read(path, [&] { return parse_buffer(text, size, path); });
}

bool VRL1_KB_PARSER::parse_file(const char* path, PREPROCESSED_TEXT& text) {
  // Knowledge bases make one expression node per 40 to 55 bytes of text: the index makes room
  // for the fewest from the start rather than growing up to them.
  constexpr std::size_t BYTES_PER_NODE = 56;
  // A read that outgrows them is one of the denser kind, whose verification then adds about as
  // many again, one node per 20 bytes at most in all: the growth makes room for those at once,
  // so that the verification does not grow the index again.
  constexpr std::size_t BYTES_PER_NODE_VERIFIED = 20;
  VRL1_EXPRESSION_TAB& nodes = table();
  const auto nodes_for = [&](std::size_t bytes_per_node) {
    // Room is counted on top of the nodes already there and capped at 2^29. With 100 nodes and
    // 5600 bytes of text, 56 bytes per node gives 200 and 20 bytes per node gives 380.
    return static_cast<std::uint32_t>(
        std::min<std::size_t>(nodes.count() + text.size() / bytes_per_node, std::uint32_t{1} << 29));
  };
  nodes.reserve(nodes_for(BYTES_PER_NODE));
  nodes.plan_growth(nodes_for(BYTES_PER_NODE_VERIFIED));
  const bool parsed = read(path, [&] { return parse_preprocessed(text, path); });
  // The growth plan was sized for this text, so it is withdrawn once the read ends, whether it
  // succeeded or not.
  nodes.plan_growth(0);
  return parsed;
}

// Frame shared by the parse_file overloads. It notes the context depth, error count and number of
// macro-file records, runs the parse, then uses these three marks to restore the reporter, detect
// errors and undo the macro-file records of a failed read.
bool VRL1_KB_PARSER::read(const char* path, const std::function<bool()>& parse) {
  ERROR_MANAGER& reporter = main_reporter();
  const int depth = reporter.context_depth();
  const std::uint32_t errors = reporter.error_count();
  const unsigned int macro_records = model_.macro_files.count();
  reporter.push_context(path, 1, "VER_in_scanning_control");
  bool parsed = parse();
  // Elements left open by an interrupted parse go before the read's own context is popped, since
  // their contexts lie above it.
  drop_all();
  reporter.pop_contexts_to(depth);
  // A level-6 report anywhere in the read fails it, whoever made it.
  if (reporter.error_count() != errors) {
    set_failed();
    parsed = false;
  }
  if (!parsed) {
    SYMBOL_POOL& pool = model_.names;
    for (unsigned int k = 1; k <= model_.types.count(); ++k) {
      VRL1_TYPE* type = model_.types.at(k);
      // Even after a failure the types are linked, so the partial model has a usable inheritance
      // tree. Ancestors must be resolved before the test below, which hangs each type without
      // ancestors under the root type.
      type->resolve_inheritance(model_.types, pool);
      if (type->name == model_.root_type || type->ancestors.count() != 0) continue;
      if (VRL1_TYPE* root = model_.types.find_by_name(model_.root_type)) root->children.add(type->name);
    }
    // A model already verified or beyond keeps its state when a later read into it fails.
    if (model_.state < VRL1_MODEL::STATE_VERIFIED) model_.state = VRL1_MODEL::STATE_FAILED;
    // The macro-file record this read made goes; those of earlier reads (the knowledge
    // base's own models, when a fact base or configuration fails) stay.
    while (model_.macro_files.count() > macro_records) model_.remove_macro_file(model_.macro_files.count());
    model_.set_current_macro_file(0);
  }
  if (model_.state == VRL1_MODEL::STATE_MODIFIED) {
    model_.file = scan_file();
    model_.line = 1;
  }
  return parsed;
}

// Declarations of the model.

bool VRL1_KB_PARSER::make_solve_system(std::uint32_t name) {
  // Finding the system also marks it as used; an unknown name marks nothing.
  if (VRL1_NAME_DECL* system = find_name_decl(model_.systems, name)) {
    system->used = 1;
    return false;
  }
  bool error = main_reporter().report("VER_system_not_defined", names().text_or_empty(name));
  // The result of report() decides here whether the missing system counts as an error, both for
  // the read and for the caller.
  if (error) set_failed();
  return error;
}

bool VRL1_KB_PARSER::declare_group(std::uint32_t name, std::uint32_t label) {
  return failed_if(model_.add_group(name, label));
}

bool VRL1_KB_PARSER::declare_system(std::uint32_t name, std::uint32_t label) {
  return failed_if(model_.add_system(name, label));
}

bool VRL1_KB_PARSER::declare_stages(const SOURCE_POSITION& pos, const NAME_LIST& names, NODE_NUMBER condition,
                                    std::uint32_t label) {
  // A declared stage list turns stage use on at once. Numbered stages do not; for them the flag
  // waits until a rule names a stage in set_stage.
  model_.stages_used = 1;
  return failed_if(model_.add_stage(file_position(pos), model_list(names), condition, label));
}

bool VRL1_KB_PARSER::declare_numbered_stage(const SOURCE_POSITION& pos, const NAME_LIST& names, int code) {
  return failed_if(model_.add_macro_stage(file_position(pos), model_list(names), code));
}

bool VRL1_KB_PARSER::set_description(std::uint32_t name) {
  // Inside a type, object or reliability model the text labels that element; outside, it describes
  // the whole knowledge base.
  if (owner_ != nullptr) return failed_if(owner_->set_label(name, names()));
  return failed_if(model_.set_description(name));
}

// Types, objects and reliability models.

bool VRL1_KB_PARSER::begin_type(const SOURCE_POSITION& pos, std::uint32_t name) {
  drop_all();
  bool error = false;
  const std::uint32_t global = names().intern(keyword_text("INST_GLOBAL_keyword"));
  if (name == 0) {
    // The global paragraph: one global system object, extended by later paragraphs.
    const std::uint32_t global_object = names().intern(keyword_text("INST_GLOBAL_OBJ_keyword"));
    // The object is created by the first global paragraph alone; later ones find it and go
    // straight to the type.
    if (model_.objects.find_name(global_object) == nullptr) {
      VRL1_OBJECT object(file_position(pos), global_object, global, true);
      if (model_.objects.insert(object) == 0) {
        set_failed();
        error = true;
      }
    }
    name = global;
  }
  type_.depth = push_named(pos, VER_ID(ALL_in_the_type), name);
  // Only the global type may be continued by a later paragraph. A named type always starts empty,
  // and a second definition of it is left to add_type to judge.
  VRL1_TYPE* existing = name == global ? model_.types.find_by_name(name) : nullptr;
  if (existing != nullptr) {
    // The stored type is copied before it is taken out of the table, so the new paragraph adds to
    // its earlier contents and end_type can insert it again without meeting its old self.
    type_.element = std::make_unique<VRL1_TYPE>(*existing);
    model_.types.remove(existing);
  } else {
    type_.element = std::make_unique<VRL1_TYPE>(file_position(pos), name);
  }
  owner_ = type_.get();
  return error;
}

bool VRL1_KB_PARSER::end_type() {
  // The type is moved into the model, so nothing may read the element between this call and its
  // release.
  bool error = type_ && failed_if(model_.add_type(std::move(*type_.get())));
  release_type();
  return error;
}

bool VRL1_KB_PARSER::release_type() {
  drop_elements();
  // The owner is cleared only when a type was open; otherwise owner_ may point to an object or a
  // reliability model that is still being read.
  if (type_) owner_ = nullptr;
  drop(type_);
  return false;
}

bool VRL1_KB_PARSER::set_form(int code) {
  return type_ && failed_if(type_.get()->set_graphic_kind(code, names()));
}

bool VRL1_KB_PARSER::set_parent_types(const NAME_LIST& names) {
  // The parameter hides the member function of the same name, hence this->names() for the pool.
  // The other actions that take a name list do the same.
  return type_ && failed_if(type_.get()->set_parent_types(model_list(names), this->names()));
}

// Common start of an object for this reader and the fact-base reader, without the check that it is
// a system object. The depth is taken after drop_all, once older contexts are gone.
void VRL1_KB_PARSER::start_object(const SOURCE_POSITION& pos, std::uint32_t name, std::uint32_t type, bool system) {
  drop_all();
  object_.depth = push_named(pos, VER_ID(ALL_in_the_object), name);
  object_.element = std::make_unique<VRL1_OBJECT>(file_position(pos), name, type, system);
  owner_ = object_.get();
}

// Always starts a new type, without begin_type's reuse of the global one; the configuration reader
// uses it for types it will drop.
void VRL1_KB_PARSER::start_type(const SOURCE_POSITION& pos, std::uint32_t name) {
  drop_all();
  type_.depth = push_named(pos, VER_ID(ALL_in_the_type), name);
  type_.element = std::make_unique<VRL1_TYPE>(file_position(pos), name);
  owner_ = type_.get();
}

bool VRL1_KB_PARSER::begin_object(const SOURCE_POSITION& pos, std::uint32_t name, std::uint32_t type, int code) {
  // The object is opened before the check, so the report shows its context and its contents still
  // have an owner when it is refused.
  start_object(pos, name, type, code != 0);
  if (code != 0) return false;
  bool error = main_reporter().report("VER_only_system_objects_BDC", names().text_or_empty(name),
                                      names().text_or_empty(type));
  if (error) set_failed();
  return error;
}

bool VRL1_KB_PARSER::end_object() {
  // The object is added before release_object destroys it and clears the owner. With no object
  // open, nothing is added and the result is false.
  bool error = object_ && failed_if(model_.add_object(*object_.get()));
  release_object();
  return error;
}

bool VRL1_KB_PARSER::release_object() {
  drop_elements();
  if (object_) owner_ = nullptr;
  drop(object_);
  return false;
}

bool VRL1_KB_PARSER::begin_reliability_model(const SOURCE_POSITION& pos, int code) {
  drop_all();
  const char* keyword = failure_mode_keyword(code);
  ERROR_MANAGER& reporter = main_reporter();
  fiab_model_.depth = reporter.context_depth();
  // A code without a keyword gives an empty text here and an empty name below instead of passing
  // null on.
  reporter.push_context(names(), pos.file, pos.line, VER_ID(ALL_in_the_type), keyword ? keyword : "");
  auto model = std::make_unique<VRL1_FIAB_MODEL_MODEL>(file_position(pos), names().intern(keyword ? keyword : ""));
  model->state = 1;
  model->code = static_cast<std::uint8_t>(code);
  fiab_model_.element = std::move(model);
  owner_ = fiab_model_.get();
  return false;
}

bool VRL1_KB_PARSER::end_reliability_model() {
  bool error = fiab_model_ && failed_if(model_.add_fiab_model(*fiab_model_.get()));
  release_reliability_model();
  return error;
}

bool VRL1_KB_PARSER::release_reliability_model() {
  drop_elements();
  if (fiab_model_) owner_ = nullptr;
  drop(fiab_model_);
  return false;
}

// Variables.

bool VRL1_KB_PARSER::begin_variable(const SOURCE_POSITION& pos, std::uint32_t name, std::uint32_t id, int kind,
                                    int domain) {
  // Dropping the open elements first means that a variable whose end was never reached is lost,
  // not merged with this one.
  drop_elements();
  variable_.depth = push_named(pos, id, name);
  variable_.element = std::make_unique<VRL1_VARIABLE>(file_position(pos), name, kind);
  // Domain 0 means that the text has still to give one, as for attributes and constants; effects,
  // failures and law parameters have theirs fixed at the start.
  if (domain != 0) variable_.get()->set_domain(domain, names());
  return false;
}

bool VRL1_KB_PARSER::end_variable() {
  // The variable goes to whichever owner is open, through the interface common to types, objects
  // and reliability models. It is dropped afterwards even when the owner refuses it.
  bool error = variable_ && owner_ && failed_if(owner_->add_variable(*variable_.get(), names()));
  drop(variable_);
  return error;
}

bool VRL1_KB_PARSER::begin_attribute(const SOURCE_POSITION& pos, std::uint32_t name) {
  return begin_variable(pos, name, VER_ID(ALL_in_the_attribute), VRL1_VARIABLE::ATTRIBUT, 0);
}
bool VRL1_KB_PARSER::begin_constant(const SOURCE_POSITION& pos, std::uint32_t name) {
  return begin_variable(pos, name, VER_ID(ALL_in_the_constant), VRL1_VARIABLE::CONSTANT, 0);
}
bool VRL1_KB_PARSER::begin_effect(const SOURCE_POSITION& pos, std::uint32_t name) {
  begin_variable(pos, name, VER_ID(ALL_in_the_effect), VRL1_VARIABLE::EFFECT, D_BOOLEAN);
  // begin_variable has just filled the slot, so this access needs no test.
  variable_.get()->set_reinit(true);
  return false;
}
bool VRL1_KB_PARSER::begin_failure(const SOURCE_POSITION& pos, std::uint32_t name) {
  return begin_variable(pos, name, VER_ID(ALL_in_the_failure), VRL1_VARIABLE::FAILURE, D_BOOLEAN);
}
bool VRL1_KB_PARSER::begin_law_parameter(const SOURCE_POSITION& pos, std::uint32_t name) {
  begin_variable(pos, name, VER_ID(ALL_in_the_law_parameter), VRL1_VARIABLE::CONSTANT, D_REAL);
  variable_.get()->law_parameter = true;
  return false;
}

bool VRL1_KB_PARSER::end_attribute() { return end_variable(); }
bool VRL1_KB_PARSER::end_constant() { return end_variable(); }
bool VRL1_KB_PARSER::end_effect() { return end_variable(); }
bool VRL1_KB_PARSER::end_failure() { return end_variable(); }
bool VRL1_KB_PARSER::end_law_parameter() { return end_variable(); }

// Leaves the owner untouched: the variable and its context go, and the paragraph continues. The
// discard actions below share it because all five kinds use the same slot.
bool VRL1_KB_PARSER::discard_attribute() {
  drop(variable_);
  return false;
}
bool VRL1_KB_PARSER::discard_constant() { return discard_attribute(); }
bool VRL1_KB_PARSER::discard_effect() { return discard_attribute(); }
bool VRL1_KB_PARSER::discard_failure() { return discard_attribute(); }
bool VRL1_KB_PARSER::discard_law_parameter() { return discard_attribute(); }

bool VRL1_KB_PARSER::set_domain(int code) {
  return variable_ && failed_if(variable_.get()->set_domain(code, names()));
}

bool VRL1_KB_PARSER::set_enum_domain(const NAME_LIST& names) {
  if (!variable_) return false;
  SYMBOL_LIST symbols(16);
  for (std::uint32_t name : names) symbols.append(name);
  // The model's domain table is searched first, so variables listing a set of symbols it already
  // holds share one entry; the variable keeps the number of that entry.
  int domain = model_.domains.find_or_add(symbols);
  return failed_if(variable_.get()->set_enum_domain(domain, this->names(), model_.domains));
}

bool VRL1_KB_PARSER::set_default(const SOURCE_POSITION& pos, NODE_NUMBER expression) {
  return variable_ && failed_if(variable_.get()->set_default_value(file_position(pos), expression, names()));
}

bool VRL1_KB_PARSER::set_value(const SOURCE_POSITION& pos, NODE_NUMBER expression) {
  if (in_type()) {
    bool error = main_reporter().report("VER_illegal_init_slot");
    // The read fails whatever report() answers; only the value returned to the grammar depends on
    // it.
    set_failed();
    return error;
  }
  return set_default(pos, expression);
}

bool VRL1_KB_PARSER::set_reinit(const SOURCE_POSITION& pos, NODE_NUMBER expression) {
  if (!variable_) return false;
  // The flag is set before the expression is stored, so it stays set even if the value is then
  // refused.
  variable_.get()->set_reinit(true);
  return set_default(pos, expression);
}

// Edition bits, role and label of the element being read.

bool VRL1_KB_PARSER::set_edition_flag(int code) {
  // Adds one bit and keeps the others: edition 1 with code 4 gives 5. With neither a variable nor
  // an interface open, the code is ignored.
  if (variable_) variable_.get()->edition |= static_cast<std::uint8_t>(code);
  else if (interface_) interface_.get()->edition |= static_cast<std::uint8_t>(code);
  return false;
}

bool VRL1_KB_PARSER::begin_edition() {
  // Sets all three low bits, from which clear_edition_flag then removes some: 7 with code 2
  // cleared leaves 5.
  if (variable_) variable_.get()->edition = 7;
  else if (interface_) interface_.get()->edition = 7;
  return false;
}

bool VRL1_KB_PARSER::clear_edition_flag(int code) {
  if (variable_) variable_.get()->edition &= static_cast<std::uint8_t>(~code);
  else if (interface_) interface_.get()->edition &= static_cast<std::uint8_t>(~code);
  return false;
}

bool VRL1_KB_PARSER::set_role(int code) {
  if (variable_) return failed_if(variable_.get()->set_role(static_cast<std::uint8_t>(code)));
  if (interface_) return failed_if(interface_.get()->set_role(static_cast<std::uint8_t>(code)));
  return false;
}

bool VRL1_KB_PARSER::set_label(std::uint32_t name) {
  VRL1_CHARACTERISTIC* element = nullptr;
  // The order goes from inner to outer. A transition is read while its occurrence rule is still
  // open, so testing the rule first would give it the transition's label.
  if (transition_) element = transition_.get();
  else if (variable_) element = variable_.get();
  else if (interface_) element = interface_.get();
  else if (VRL1_RULE* rule = current_rule()) element = rule;
  else if (equation_) element = equation_.get();
  return element && failed_if(element->set_label(name, names()));
}

// Interfaces.

bool VRL1_KB_PARSER::begin_interface(const SOURCE_POSITION& pos, std::uint32_t name) {
  drop_elements();
  interface_.depth = push_named(pos, VER_ID(ALL_in_the_interface), name);
  // The owner decides the class: a type declares an interface, while an object fills one with
  // objects. end_interface casts back on the strength of this choice.
  if (in_type()) {
    interface_.element = std::make_unique<VRL1_INTERFACE>(file_position(pos), name);
  } else {
    interface_.element = std::make_unique<VRL0_INTERFACE>(file_position(pos), name);
  }
  return false;
}

bool VRL1_KB_PARSER::end_interface() {
  bool error = false;
  if (interface_) {
    // The casts match the class made in begin_interface because the owner cannot change in
    // between: starting any paragraph runs drop_all, which also drops the interface.
    if (type_)
      error = failed_if(type_.get()->add_interface(static_cast<VRL1_INTERFACE&>(*interface_.get()), names()));
    else if (object_)
      error = failed_if(object_.get()->add_interface(static_cast<VRL0_INTERFACE&>(*interface_.get()), names()));
    else  // A reliability model holds no interface.
      error = report_not_allowed("INST_interface_keyword");
  }
  drop(interface_);
  return error;
}

bool VRL1_KB_PARSER::discard_interface() {
  drop(interface_);
  return false;
}

bool VRL1_KB_PARSER::set_cardinal(int first, int second) {
  // A second bound of 0 or less is not compared. So (3, 2) is reported, while (2, 2) and (3, 0) go
  // on to the interface.
  if (second > 0 && second < first) {
    bool error = main_reporter().report("SCAN_min_sup_max", first, second);
    if (error) set_failed();
    return error;
  }
  return interface_ && failed_if(interface_.get()->set_cardinality(first, second, names()));
}

bool VRL1_KB_PARSER::set_interface_kind(std::uint32_t name) {
  return interface_ && failed_if(interface_.get()->set_kind(name, names()));
}

bool VRL1_KB_PARSER::set_interface_objects(const NAME_LIST& names) {
  if (in_type()) {
    bool error = main_reporter().report("VER_illegal_init_slot");
    set_failed();
    return error;
  }
  // A reliability model is not a type, so it passes the test above and stops here; the cast below
  // needs the class made for objects.
  if (!interface_ || !object_) return false;
  return failed_if(static_cast<VRL0_INTERFACE&>(*interface_.get()).add_objects(model_list(names), this->names()));
}

// Interaction and occurrence rules.

template <class RULE>
void VRL1_KB_PARSER::begin_rule(CURRENT<RULE>& current, const SOURCE_POSITION& pos, std::uint32_t name,
                                std::uint32_t id) {
  drop_elements();
  auto rule = std::make_unique<RULE>(file_position(pos), name);
  // An unnamed rule gets its generated name before the context is pushed, so messages about it can
  // show that name.
  if (name == 0) rule->make_unique_name(names());
  current.depth = push_named(pos, id, rule->name);
  current.element = std::move(rule);
}

bool VRL1_KB_PARSER::begin_interaction_rule(const SOURCE_POSITION& pos, std::uint32_t name) {
  begin_rule(inter_rule_, pos, name, VER_ID(ALL_in_the_interaction_rule));
  return false;
}

bool VRL1_KB_PARSER::end_interaction_rule() {
  // Without an owner the rule is dropped silently and the result is false.
  bool error = inter_rule_ && owner_ && failed_if(owner_->add_inter_rule(*inter_rule_.get(), names()));
  discard_interaction_rule();
  return error;
}

bool VRL1_KB_PARSER::discard_interaction_rule() {
  drop(inter_rule_);
  return false;
}

bool VRL1_KB_PARSER::begin_occurrence_rule(const SOURCE_POSITION& pos, std::uint32_t name) {
  begin_rule(occur_rule_, pos, name, VER_ID(ALL_in_the_occurrence_rule));
  return false;
}

bool VRL1_KB_PARSER::end_occurrence_rule() {
  bool error = occur_rule_ && owner_ && failed_if(owner_->add_occur_rule(*occur_rule_.get(), names()));
  discard_occurrence_rule();
  return error;
}

bool VRL1_KB_PARSER::discard_occurrence_rule() {
  // A transition left open goes with its rule, and before it, since its context lies above the
  // rule's.
  drop(transition_);
  drop(occur_rule_);
  return false;
}

bool VRL1_KB_PARSER::set_condition(NODE_NUMBER expression) {
  // The grammar uses one action for every condition; the open element tells whose it is. Rules and
  // equations exclude each other, and reliability data is read inside a variable.
  if (VRL1_RULE* rule = current_rule()) return failed_if(rule->set_condition(expression, names()));
  if (fiab_data_) return failed_if(fiab_data_.get()->set_condition(expression, names()));
  if (equation_) return failed_if(equation_.get()->set_condition(expression, names()));
  return false;
}

bool VRL1_KB_PARSER::set_groups(const NAME_LIST& names) {
  bool declared = true;
  bool error = false;
  // All names are checked before anything is stored, so one pass reports every unknown group. For
  // the list G1, X with only G1 declared, G1 is marked as used, X is reported and the element
  // receives no groups.
  for (std::uint32_t name : names) {
    VRL1_NAME_DECL* group = find_name_decl(model_.groups, name);
    if (group == nullptr) {
      declared = false;
      if (main_reporter().report("VER_group_not_defined", this->names().text_or_empty(name))) {
        set_failed();
        error = true;
      }
    } else if (!group->used) {
      group->used = 1;
      model_.groups_used = 1;
    }
  }
  // `declared` is kept apart from `error` because an unknown group must stop the storing even when
  // report() does not count it as an error.
  if (!declared) return error;
  if (VRL1_RULE* rule = current_rule()) return failed_if(rule->set_groups(model_list(names), this->names()));
  if (fiab_data_) return failed_if(fiab_data_.get()->set_groups(model_list(names), this->names()));
  return false;
}

bool VRL1_KB_PARSER::set_given(NODE_NUMBER expression) {
  return inter_rule_ && failed_if(inter_rule_.get()->set_given(expression, names()));
}

bool VRL1_KB_PARSER::set_then(NODE_NUMBER expression) {
  return inter_rule_ && failed_if(inter_rule_.get()->set_then(expression, names()));
}

bool VRL1_KB_PARSER::set_else(NODE_NUMBER expression) {
  return inter_rule_ && failed_if(inter_rule_.get()->set_else(expression, names()));
}

bool VRL1_KB_PARSER::set_stage(std::uint32_t name) {
  VRL1_STAGE* stage = find_stage(model_.stages, name);
  if (stage == nullptr) {
    // The model's own stages come first; a stage of the current macro file is found only when no
    // model stage has the name.
    if (VRL1_MACRO_FILE* macro = model_.current_macro_file()) stage = find_stage(macro->stages, name);
  }
  if (stage == nullptr) {
    bool error = main_reporter().report("VER_stage_not_defined", names().text_or_empty(name));
    if (error) set_failed();
    return error;
  }
  if (!stage->used) {
    stage->used = 1;
    model_.stages_used = 1;
  }
  // The stage is marked as used before this test, so the mark stays even if no interaction rule is
  // open to receive it.
  return inter_rule_ && failed_if(inter_rule_.get()->add_stage(name, names()));
}

// Transitions.

bool VRL1_KB_PARSER::begin_any_transition(const SOURCE_POSITION& pos, std::uint32_t name, std::uint32_t id,
                                          int kind) {
  // Only the previous transition is dropped. Using drop_elements here would also destroy the
  // occurrence rule that this transition belongs to.
  drop(transition_);
  transition_.depth = push_named(pos, id, name);
  auto transition = std::make_unique<VRL1_TRANSITION>();
  // Assigns just the position part of the new transition, through its base class; the other fields
  // keep their defaults until they are set below.
  static_cast<FILE_READ_ELT&>(*transition) = file_position(pos);
  transition->name = name;
  transition->kind = kind;
  transition_.element = std::move(transition);
  return false;
}

bool VRL1_KB_PARSER::begin_transition(const SOURCE_POSITION& pos, std::uint32_t name) {
  return begin_any_transition(pos, name, VER_ID(ALL_in_the_transition_transition), VRL1_TRANSITION::TRANSITION);
}
bool VRL1_KB_PARSER::begin_failure_transition(const SOURCE_POSITION& pos, std::uint32_t name) {
  return begin_any_transition(pos, name, VER_ID(ALL_in_the_failure_transition), VRL1_TRANSITION::FAILURE);
}
bool VRL1_KB_PARSER::begin_repair_transition(const SOURCE_POSITION& pos, std::uint32_t name) {
  return begin_any_transition(pos, name, VER_ID(ALL_in_the_repair_transition), VRL1_TRANSITION::REPAIR);
}
bool VRL1_KB_PARSER::begin_unavailability_transition(const SOURCE_POSITION& pos, std::uint32_t name) {
  return begin_any_transition(pos, name, VER_ID(ALL_in_the_indisp_transition), VRL1_TRANSITION::UNAVAILABILITY);
}

bool VRL1_KB_PARSER::end_transition() {
  // Both must be open: the transition is added to the occurrence rule, which reaches its owner
  // later, in end_occurrence_rule.
  bool error = transition_ && occur_rule_ &&
               failed_if(occur_rule_.get()->add_transition(*transition_.get(), names()));
  release_transition();
  return error;
}

bool VRL1_KB_PARSER::release_transition() {
  drop(transition_);
  return false;
}

bool VRL1_KB_PARSER::set_caused_action(NODE_NUMBER expression) {
  return transition_ && failed_if(transition_.get()->set_action(expression, names()));
}

bool VRL1_KB_PARSER::set_repaired(const NAME_LIST& names) {
  return transition_ && failed_if(transition_.get()->set_repaired(model_list(names), this->names()));
}

bool VRL1_KB_PARSER::set_law(std::uint32_t name, NODE_NUMBER expression) {
  // Successive laws often repeat a name, so the last name and its code are kept and the keyword
  // search is skipped when the handle is the same.
  int law = name == last_law_name_ ? last_law_ : law_from_keyword(names().text_or_empty(name));
  if (law == 0) {
    // An unknown name leaves before the two assignments below, so it is never remembered as a
    // valid law and the last good pair stays.
    main_reporter().report("SCAN_unknown_law", names().text_or_empty(name));
    set_failed();
    return true;
  }
  last_law_name_ = name;
  last_law_ = law;
  return transition_ && failed_if(transition_.get()->set_law(law, expression, names()));
}

// Equations.

bool VRL1_KB_PARSER::begin_equation(const SOURCE_POSITION& pos, std::uint32_t name) {
  drop_elements();
  equation_.depth = push_named(pos, VER_ID(ALL_in_the_equation), name);
  auto equation = std::make_unique<VRL1_EQUATION>();
  // As for transitions, only the position part is assigned.
  static_cast<FILE_READ_ELT&>(*equation) = file_position(pos);
  equation->name = name;
  equation_.element = std::move(equation);
  return false;
}

bool VRL1_KB_PARSER::end_equation() {
  // The equation must reach the owner before discard_equation destroys it.
  bool error = equation_ && owner_ && failed_if(owner_->add_equation(*equation_.get(), names()));
  discard_equation();
  return error;
}

bool VRL1_KB_PARSER::discard_equation() {
  drop(equation_);
  return false;
}

bool VRL1_KB_PARSER::set_equation_kind(int code) {
  return equation_ && failed_if(equation_.get()->set_kind(code, names()));
}

bool VRL1_KB_PARSER::set_formula(NODE_NUMBER expression) {
  return equation_ && failed_if(equation_.get()->set_formula(expression, names()));
}

bool VRL1_KB_PARSER::set_equation_system(std::uint32_t name) {
  bool error = make_solve_system(name);
  // Runs even when the system is unknown, so both problems can be reported in one read; either one
  // makes the result true.
  if (equation_ && failed_if(equation_.get()->set_system(name, names()))) error = true;
  return error;
}

// Reliability data of a failure.

bool VRL1_KB_PARSER::begin_reliability_data(const SOURCE_POSITION& pos) {
  model_entry_ = nullptr;
  // Only earlier reliability data is dropped: the variable being read must stay open, since
  // end_reliability_data attaches the data to it.
  drop(fiab_data_);
  ERROR_MANAGER& reporter = main_reporter();
  fiab_data_.depth = reporter.context_depth();
  reporter.push_context(names(), pos.file, pos.line, VER_ID(ALL_in_the_fiab_data));
  fiab_data_.element = std::make_unique<VRL_FIAB_DATA>(file_position(pos));
  return false;
}

bool VRL1_KB_PARSER::end_reliability_data() {
  bool error = fiab_data_ && variable_ && failed_if(variable_.get()->set_fiab_data(*fiab_data_.get(), names()));
  // The entry points into the data destroyed on the next line, so it is cleared first.
  model_entry_ = nullptr;
  drop(fiab_data_);
  return error;
}

bool VRL1_KB_PARSER::set_default_model(int code) {
  return fiab_data_ && failed_if(fiab_data_.get()->set_default_model(code, false));
}

bool VRL1_KB_PARSER::set_replaced_failure(NODE_NUMBER expression) {
  return fiab_data_ && failed_if(fiab_data_.get()->set_replace_failure(expression, false));
}

bool VRL1_KB_PARSER::begin_data_model(const SOURCE_POSITION& pos, int code) {
  // Outside reliability data no context is pushed, and model_entry_ stays null so that
  // end_data_model pops nothing.
  if (!fiab_data_) return false;
  const char* keyword = failure_mode_keyword(code);
  ERROR_MANAGER& reporter = main_reporter();
  model_entry_depth_ = reporter.context_depth();
  reporter.push_context(names(), pos.file, pos.line, VER_ID(ALL_in_the_fiab_model), keyword ? keyword : "");
  // The entry stays inside the reliability data; set_model_parameter fills it in place, so there
  // is nothing to add at the end.
  model_entry_ = fiab_data_.get()->model_entry(file_position(pos), code);
  return false;
}

bool VRL1_KB_PARSER::end_data_model() {
  // A null entry means that model_entry_depth_ may be left over from an earlier model, so it must
  // not be used.
  if (model_entry_ != nullptr) main_reporter().pop_contexts_to(model_entry_depth_);
  model_entry_ = nullptr;
  return false;
}

bool VRL1_KB_PARSER::set_model_parameter(std::uint32_t name, NODE_NUMBER expression) {
  // The name is checked before the entry, so an unknown parameter is reported and fails the read
  // even when no model is open.
  int code = law_parameter_from_name(names().text_or_empty(name));
  if (code == 0) {
    main_reporter().report("XML_fiab_param_unknown", names().text_or_empty(name));
    set_failed();
    return true;
  }
  return model_entry_ && failed_if(model_entry_->set_parameter(code, expression, false));
}

// Sections a knowledge base may not hold.

bool VRL1_KB_PARSER::assign_value(const SOURCE_POSITION&, std::uint32_t, std::uint32_t, NODE_NUMBER) {
  // The refusals from here on are the knowledge-base defaults. The configuration reader overrides
  // those for configurations, their values and assignments; each refusal marks the read as failed.
  return report_not_allowed("INST_value_keyword");
}
bool VRL1_KB_PARSER::begin_configuration(const SOURCE_POSITION&, std::uint32_t) {
  return report_not_allowed("INST_configuration_keyword");
}
bool VRL1_KB_PARSER::begin_values(const SOURCE_POSITION&) { return report_not_allowed("INST_valeurs_keyword"); }
bool VRL1_KB_PARSER::reject_instruction() { return report_not_allowed("INST_op_no_name"); }
bool VRL1_KB_PARSER::end_configuration() { return report_not_allowed("INST_op_no_name"); }
bool VRL1_KB_PARSER::end_values() { return report_not_allowed("INST_op_no_name"); }
bool VRL1_KB_PARSER::release_configuration() { return report_not_allowed("INST_op_no_name"); }
bool VRL1_KB_PARSER::discard_values() { return report_not_allowed("INST_op_no_name"); }
