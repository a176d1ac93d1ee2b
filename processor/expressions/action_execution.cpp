// action_execution.cpp: the actions of DO algorithm rules run on the model: lists,
// FOR_ALL, object creation, transfer, destruction and naming, interface changes, system
// solving, STOP, WRITE and assignments; and the texts of FORMAT.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "expressions/evaluation_support.h"
#include "expressions/expression_errors.h"
#include "expressions/expression_printing.h"
#include "expressions/function_names.h"
#include "expressions/operators.h"
#include "expressions/verification_support.h"
#include "model/algorithme_od.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "model/vrl1_variable.h"
#include "model/vrl_inter.h"
#include "utils/dyn_string.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

using namespace evaluation_support;
using verification_support::text_of;

namespace {

/// Deepest nesting of TRANSFER_TO: rules that transfer to one another forever stop here.
constexpr int MAX_TRANSFER_DEPTH = 1000;
// This counter is shared by the whole process and follows the nesting of
// VOP_TRANSFERT_TO::execute, not the total number of transfers.
int transfer_depth = 0;

/// Reports the operator's execution when the current algorithm traces above 3.
void trace(const VRL1_OPERATOR& op, VRL0_INST_ENVIRONNEMENT& env) {
  const ALGORITHME_OD* algorithm = env.current_algorithm();
  if (algorithm && algorithm->trace_level > 3)
    main_reporter().report_plain("OD_in_operator_execution", keyword_text(op.keyword().id));
}

// The result follows what the reporter returns: when it gives false, the calling action returns 0
// and a list of actions goes on with the next one.
int report(const char* id, const char* text) { return main_reporter().report(id, text) ? 1 : 0; }

/// Executes sub-node `number` (none: 0).
int execute_sub(VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER number) {
  return number ? env.expressions().node(number).execute(env) : 0;
}

/// Instantiates sub-node `number` into `out`; the error count.
int instantiate_sub(VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER number, NODE_NUMBER& out) {
  out = 0;
  return number ? env.expressions().node(number).instantiate(env, out) : 0;
}

/// The text an instantiated node gives: a FORMAT's formatted text, else the text of its
/// symbol value. Null when it gives none.
void value_text(VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER number, DYN_STRING& text) {
  // The text starts as null and stays so on the paths that give no value; callers test for null,
  // so an empty text still counts as a value.
  text.assign(nullptr);
  if (!number) return;
  const VRL1_EXPRESSION& node = env.expressions().node(number);
  // A FORMAT is written straight into the text. Going through its evaluate_symbol would intern the
  // result in the symbol pool first.
  if (node.op == OPI_FORMAT) {
    node.evaluate_text(text, env);
    return;
  }
  std::uint32_t symbol = 0;
  NODE_NUMBER residual = 0;
  if (node.evaluate_symbol(env, symbol, residual)) text.assign(env.pool().text_or_empty(symbol));
}

/// The name of the object sub-node `number` designates, 0 when none; an interface
/// access holding other than one object has reported and throws.
std::uint32_t object_name(VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER number) {
  return number ? env.expressions().node(number).object_of(env) : 0;
}

/// Reports VER_object_not_defined for `name` (or the operand's text); 1.
int object_not_defined(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t name, NODE_NUMBER operand) {
  const std::string text = name ? env.pool().text_or_empty(name) : operand ? text_of(env, operand) : "";
  return report("VER_object_not_defined", text.c_str());
}

/// After object `removed` left the table, the current object is found again by name
/// (the last object moved into the freed place); null when it was the removed one.
void refresh_current_object(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t current, std::uint32_t removed) {
  env.set_current_object(current && current != removed ? env.model().find_object(current) : nullptr);
}

/// Appends `value` printed with the conversion `spec` ('%', width and precision digits,
/// letter) to `out`. The width and precision are taken from the digits and bounded.
template <class T>
void append_converted(std::string& out, const std::string& spec, T value) {
  constexpr long BOUND = 1000;
  // A value of -1 means that the width or precision was not given, which differs from 0. For
  // "%8.3f" the width becomes 8, the precision 3 and the format built below "%*.*f".
  long width = -1, precision = -1;
  std::size_t k = 1;
  std::string digits;
  while (k < spec.size() && spec[k] >= '0' && spec[k] <= '9') digits += spec[k++];
  // Six digits at most are converted, so the number fits a long before it is bounded: "%12345678d"
  // is read as 123456 and then cut to 1000.
  if (!digits.empty()) width = std::min(BOUND, std::strtol(digits.substr(0, 6).c_str(), nullptr, 10));
  if (k < spec.size() && spec[k] == '.') {
    digits.clear();
    ++k;
    while (k < spec.size() && spec[k] >= '0' && spec[k] <= '9') digits += spec[k++];
    // A point without digits means precision 0, as in printf. Further points and digits are
    // skipped, so "%5.2.1f" prints like "%5.2f".
    precision = digits.empty() ? 0 : std::min(BOUND, std::strtol(digits.substr(0, 6).c_str(), nullptr, 10));
  }
  const char letter = spec.back();
  std::string format = "%";
  if (width >= 0) format += "*";
  if (precision >= 0) format += ".*";
  if constexpr (std::is_same_v<T, const char*>) {
    format += "s";
  } else if constexpr (std::is_same_v<T, double>) {
    format += letter;
  } else {
    // Integers are printed with "ld" whatever the letter, which matches the cast to long made in
    // VOP_FORMAT::evaluate_text. Calling this with another integer type would make the format and
    // the argument disagree.
    format += "ld";
  }
  // The bounds keep numbers within these 2400 characters: the largest double printed with "f" has
  // 309 digits before the point, and at most 1000 decimals follow.
  char buffer[2 * BOUND + 400];
  const int w = static_cast<int>(width), p = static_cast<int>(precision);
  // The format is built here from parsed numbers and one letter, never taken from the text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int length;
  if (width >= 0 && precision >= 0)
    length = std::snprintf(buffer, sizeof buffer, format.c_str(), w, p, value);
  else if (width >= 0)
    length = std::snprintf(buffer, sizeof buffer, format.c_str(), w, value);
  else if (precision >= 0)
    length = std::snprintf(buffer, sizeof buffer, format.c_str(), p, value);
  else
    length = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
#pragma GCC diagnostic pop
  if constexpr (std::is_same_v<T, const char*>) {
    // A text longer than the buffer is appended whole, padded as asked.
    if (length >= static_cast<int>(sizeof buffer)) {
      std::string text = value;
      if (precision >= 0 && text.size() > static_cast<std::size_t>(precision)) text.resize(static_cast<std::size_t>(precision));
      if (width > 0 && text.size() < static_cast<std::size_t>(width)) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
      out += text;
      return;
    }
  }
  // A negative length, which signals a conversion error, appends nothing.
  if (length > 0) out.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Lists and loops.

// A list of actions stops at the first one whose result is not 0. Nested lists are walked
// without recursion.
int VOP_ACTION_SEPARATION::execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const {
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  trace(*this, env);
  // The second operand is pushed before the first so that the first is popped, and therefore run,
  // before it. For ((A, B), C) the stack receives C and then (A, B); the inner list is replaced by
  // B and then A, and the actions run as A, B, C.
  std::vector<NODE_NUMBER> pending;
  if (node.second) pending.push_back(node.second);
  if (node.first) pending.push_back(node.first);
  while (!pending.empty()) {
    const NODE_NUMBER number = pending.back();
    pending.pop_back();
    const VRL1_EXPRESSION& action = table.node(number);
    if (action.op == OPI_ACTION_SEPARATION) {
      trace(*this, env);
      if (action.second) pending.push_back(action.second);
      if (action.first) pending.push_back(action.first);
      continue;
    }
    // A result other than 0 ends the list, whether it is a positive error count or the negative
    // value that VOP_STOP::execute returns.
    if (const int result = action.execute(env)) return result;
  }
  return 0;
}

// The aliases are declared in a level of their own, and the body runs for each combination of
// values that next_alias_values supplies. An error reported during a pass is seen through the
// reporter's count and prevents the next pass.
int VOP_FOR_ALL::execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const {
  trace(*this, env);
  ERROR_MANAGER& reporter = main_reporter();
  const std::uint32_t before = reporter.error_count();
  const int level = env.level();
  const unsigned int declared = env.alias_count();
  env.open_level();
  if (node.first) env.expressions().node(node.first).declare_aliases(env);
  int result = 0;
  // Only the aliases just declared are iterated, never those of an outer level.
  if (env.alias_count() > declared)
    while (reporter.error_count() == before && env.next_alias_values()) result = execute_sub(env, node.second);
  // Going back to the level noted before open_level drops the aliases declared here, including
  // when the loop ended on an error.
  env.return_to_level(level);
  const std::uint32_t errors = reporter.error_count() - before;
  // Errors reported since the start take precedence over the body's own result.
  return errors ? static_cast<int>(errors) : result;
}

// ---------------------------------------------------------------------------------------
// Objects.

int VOP_CREATE::execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const {
  trace(*this, env);
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  const VRL1_EXPRESSION* declaration = node.first ? &table.node(node.first) : nullptr;
  const VRL1_EXPRESSION* set = declaration && declaration->second ? &table.node(declaration->second) : nullptr;
  // The type is read from the right operand of OF_TYPE, below the alias declaration.
  // VOP_OF_TYPE::verify moves a type written alone to that operand, so the old form works here
  // too.
  const std::uint32_t type = set && set->op == OPI_OF_TYPE && set->second ? table.node(set->second).type_of(env) : 0;
  if (!declaration || !type) return main_reporter().report("INST_no_value_for_expression", text_of(env, node).c_str()) ? 1 : 0;

  VRL1_MODEL& model = env.model();
  const std::uint32_t name = make_od_object_name(model.objects, model.names, nullptr);
  VRL1_OBJECT made(name, type, false);
  int errors = model.add_object(made);
  VRL1_OBJECT* object = model.find_object(name);
  // The object is looked up again by name because the following steps must change the one held by
  // the model, not the local `made`.
  if (errors || !object) return errors ? errors : 1;
  object->kind = 5;
  // The contents of the type are inherited before the verification, which then sees the object
  // with them.
  errors = object->inherit_type_contents(model.types, model.names, model.domains);
  if (errors == 0) {
    VRL1_VERIF_ENVIRONNEMENT check(model);
    errors = object->verify(check);
  }
  if (errors) return errors;

  const int level = env.level();
  env.open_level();
  env.push_alias(declaration->first);
  env.alias_entry(env.alias_count())->type = type;
  // The new name is the alias's single value, so one call of next_alias_values makes it current
  // and the body runs once on the created object.
  env.value_list(env.alias_count())->values.append(name);
  const int result = env.next_alias_values() ? execute_sub(env, node.second) : 1;
  env.return_to_level(level);
  return result;
}

// The depth is tested before it is raised: 1000 nested transfers may be open, and one more is
// reported instead of run. Without this test, objects that transfer to each other would recurse
// until the stack is exhausted.
int VOP_TRANSFERT_TO::execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const {
  trace(*this, env);
  const std::uint32_t name = object_name(env, node.first);
  VRL1_OBJECT* object = env.model().find_object(name);
  if (!object) return object_not_defined(env, name, node.first);
  if (transfer_depth >= MAX_TRANSFER_DEPTH) return main_reporter().report("VER_too_many_loops") ? 1 : 0;
  ++transfer_depth;
  const int result = object->execute_algorithm_rules(env, false);
  --transfer_depth;
  return result;
}

int VOP_DESTROY::execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const {
  trace(*this, env);
  const std::uint32_t name = object_name(env, node.first);
  VRL1_MODEL& model = env.model();
  VRL1_OBJECT* object = model.find_object(name);
  if (!object) return object_not_defined(env, name, node.first);
  // The name must be read before the removal. Afterwards the pointer to the current object may
  // refer to another object, because the last one is moved into the freed place.
  const std::uint32_t current = env.current_object() ? env.current_object()->name : 0;
  // The interfaces are updated while the object is still in the table, with 0 given as the
  // replacement for its name.
  model.objects.replace_in_interfaces(name, 0, false);
  model.objects.remove_object(object);
  refresh_current_object(env, current, name);
  return 0;
}

int VOP_NAME::execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const {
  trace(*this, env);
  VRL1_MODEL& model = env.model();
  const std::uint32_t name = object_name(env, node.first);
  if (!model.find_object(name)) return object_not_defined(env, name, node.first);
  NODE_NUMBER instantiated = 0;
  const int errors = instantiate_sub(env, node.second, instantiated);
  DYN_STRING text;
  // The text is computed only when the new name was instantiated without error; a name that gives
  // no text also makes the action fail.
  if (!errors) value_text(env, instantiated, text);
  if (errors || text.is_null()) return errors + (text.is_null() ? 1 : 0);
  // A result of 0 is treated as a name already in use; the name is then checked for validity
  // before anything is changed, so a refused name leaves the model and the aliases as they were.
  const std::uint32_t new_name = make_od_object_name(model.objects, model.names, text.c_str());
  if (!new_name) return report("VER_object_already_defined", text.c_str());
  if (!intern_valid_name(model.names.text_or_empty(new_name), model.names)) return 1;
  // The alias values are renamed along with the object, so that an enclosing FOR_ALL or CREATE
  // holding the old name still finds it.
  env.rename_in_aliases(name, new_name);
  model.objects.rename_object(name, new_name);
  return 0;
}

// ---------------------------------------------------------------------------------------
// Interfaces and systems.

int VOP_INTERFACE_MODIFY::execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const {
  trace(*this, env);
  const std::uint32_t object = object_name(env, node.first);
  if (!object) return object_not_defined(env, 0, node.first);
  VRL0_INTERFACE* interface = node.second ? env.expressions().node(node.second).oper()->interface_of(
                                                env.expressions().node(node.second), env)
                                          : nullptr;
  if (!interface) return main_reporter().report("INST_no_value_for_expression", text_of(env, node).c_str()) ? 1 : 0;
  // Adding and removing share this method, and the operator's own index tells them apart. Removal
  // takes a list, so one is made with the single name.
  if (index() == OPI_INTERFACE_ADD) return interface->add_object(object, env.pool());
  VRL1_NAME_LIST removed{4};
  removed.append(object);
  return interface->remove_objects(removed);
}

int VOP_RESOLVE_SYSTEM::execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const {
  trace(*this, env);
  ALGORITHME_OD* algorithm = env.current_algorithm();
  // Systems are looked up by name in the current algorithm. Without an algorithm the same report
  // is made, with an empty text for the algorithm's name.
  VRL1_EQUATION_SYSTEM* system = algorithm ? algorithm->find_system(node.first) : nullptr;
  if (!system)
    return main_reporter().report("VER_algo_system_not_defined", env.pool().text_or_empty(node.first),
                                  algorithm ? env.pool().text_or_empty(algorithm->name) : "")
               ? 1
               : 0;
  // The system is solved only if it was built without error, and it is reset in both cases before
  // the result is returned.
  int result = system->build(env);
  if (result == 0) result = system->solve(env);
  system->reset();
  return result;
}

// ---------------------------------------------------------------------------------------
// STOP, WRITE, assignments.

int VOP_STOP::execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const {
  trace(*this, env);
  // STOP returns negative values, which keeps them apart from error counts. Without an operand the
  // result is -1; otherwise it is -1 minus the code, so 2 gives -3.
  if (!node.first) return -1;
  NODE_NUMBER operand = 0;
  if (instantiate_sub(env, node.first, operand) || !operand) return 1;
  const VRL1_EXPRESSION& value = env.expressions().node(operand);
  // Code 3 stands for a STOP with a text, which therefore returns -4.
  std::int64_t code = 3;
  if (value.domain(env) == D_INTEGER) {
    std::int32_t given = 0;
    NODE_NUMBER residual = 0;
    if (!value.evaluate_integer(env, given, residual)) return 1;
    // The sign is dropped, so -2 and 2 give the same code. The negation is done in 64 bits because
    // the opposite of the lowest 32-bit integer does not fit in 32.
    code = given < 0 ? -static_cast<std::int64_t>(given) : given;
    if (code > 2) main_reporter().report("OD_error_stop");
  } else {
    DYN_STRING text;
    value_text(env, operand, text);
    if (text.is_null()) return 1;
    main_reporter().report_text(6, "%s", text.c_str());
  }
  // The result stays an int: codes beyond it give the lowest result.
  return code >= INT32_MAX ? INT32_MIN : static_cast<int>(-1 - code);
}

int VOP_WRITE::execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const {
  NODE_NUMBER operand = 0;
  if (const int errors = instantiate_sub(env, node.first, operand)) return errors;
  DYN_STRING text;
  value_text(env, operand, text);
  if (text.is_null()) return 1;
  // The text is passed as an argument of "%s" and not as the format, so percent signs in it are
  // printed as they are.
  main_reporter().report_text(2, "%s", text.c_str());
  return 0;
}

int VOP_ASSIGNATION::execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const {
  trace(*this, env);
  if (!node.first) return 1;
  int errors = 0;
  VRL1_VARIABLE* variable =
      const_cast<VRL1_VARIABLE*>(find_assigned_variable(env, env.expressions().node(node.first), errors));
  if (!variable) return errors ? errors : 1;
  NODE_NUMBER value = 0;
  if (const int count = instantiate_sub(env, node.second, value)) return count;
  // The variable's present value is the default: when the right side yields nothing or has no
  // domain, that value is assigned again and only the state and flags change.
  NODE_NUMBER number = variable->value();
  if (value && env.expressions().node(value).domain(env) != D_NONE) {
    number = value;
    reduce_to_value(env, number);
  }
  variable->current = number;
  variable->state = 3;
  // The flags are replaced, not added to, so those set earlier are lost.
  variable->flags = VRL1_VARIABLE::SET_BY_OD;
  return 0;
}

// ---------------------------------------------------------------------------------------
// FORMAT texts.

// The format cut at each "%": the part before the first written as it stands, the k-th
// conversion filled with the k-th argument when its letter fits the argument's kind, any
// other segment written as it stands. "%%" is one percent sign and takes no argument, as
// verification reads it.
void VOP_FORMAT::evaluate_text(DYN_STRING& text, const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  // The text stays null until the end, so a caller can tell arguments that could not be evaluated
  // from a format that gives an empty text.
  text.assign(nullptr);
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  VRL1_LIST arguments;
  if (node.second && !table.node(node.second).evaluate_list(arguments, env, table)) return;
  const std::string format = env.pool().text_or_empty(node.first);
  std::string out;
  std::size_t position = format.find('%');
  out.append(format, 0, position);
  // With the arguments 21.46 and 7, "T=%5.1f C, 10%% of %d" gives "T= 21.5 C, 10% of 7". The
  // counter goes up for a conversion left as it stands too, so later conversions keep their own
  // arguments.
  unsigned int argument = 0;
  while (position != std::string::npos) {
    if (position + 1 < format.size() && format[position + 1] == '%') {
      out += '%';
      const std::size_t next = format.find('%', position + 2);
      out.append(format, position + 2, next == std::string::npos ? std::string::npos : next - position - 2);
      position = next;
      continue;
    }
    const std::size_t next = format.find('%', position + 1);
    const std::string segment = format.substr(position, next == std::string::npos ? std::string::npos : next - position);
    position = next;
    ++argument;
    // Digits and points are the only characters accepted before the letter. In "%-5d" the scan
    // stops at "-", which is no known letter, so the segment is written unchanged.
    std::size_t end = 1;
    while (end < segment.size() && ((segment[end] >= '0' && segment[end] <= '9') || segment[end] == '.')) ++end;
    // A percent sign at the very end of the format has no letter; the zero character matches no
    // conversion and the sign is written as it is.
    const char letter = end < segment.size() ? segment[end] : '\0';
    const VRL1_LIST_ENTRY* value = argument <= arguments.count() ? &arguments.at(argument) : nullptr;
    const std::string spec = segment.substr(0, end + 1);
    const bool integer_letter = letter == 'd' || letter == 'i';
    const bool real_letter = letter == 'e' || letter == 'f' || letter == 'g' || letter == 'E' || letter == 'G';
    // No conversion between kinds is made: an integer given to "%f" leaves the segment as it
    // stands, while a boolean given to "%d" prints 1 or 0.
    if (value && integer_letter && (value->kind == D_BOOLEAN || value->kind == D_INTEGER)) {
      append_converted(out, spec, static_cast<long>(value->kind == D_BOOLEAN ? (value->boolean ? 1 : 0) : value->integer));
    } else if (value && real_letter && value->kind == D_REAL) {
      append_converted(out, spec, value->real);
    } else if (value && letter == 's' && value->kind == D_SYMBOL) {
      append_converted(out, spec, value->symbol ? env.pool().text_or_empty(value->symbol) : "");
    } else {
      out += segment;
      continue;
    }
    out.append(segment, end + 1, std::string::npos);
  }
  text.assign(out.c_str());
}

bool VOP_FORMAT::evaluate_symbol(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::uint32_t& symbol,
                                 NODE_NUMBER& residual) const {
  DYN_STRING text;
  evaluate_text(text, node, env);
  if (text.is_null()) {
    // Without a text the node itself is handed over for the residual.
    set_residual(env, node, residual, number_of(env, node));
    return false;
  }
  symbol = env.pool().intern(text.c_str());
  return true;
}

int VOP_RESOLVE_SYSTEM::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  env.reset_state();
  env.domain = D_NONE;
  out = number_of(env, node);
  ALGORITHME_OD* algorithm = env.current_algorithm();
  // Outside an algorithm there is nowhere to look for the system, so no error is counted here;
  // execution makes the report if no algorithm is current then either.
  if (!algorithm || algorithm->find_system(node.first)) return 0;
  return main_reporter().report("VER_algo_system_not_defined", env.pool().text_or_empty(node.first),
                                env.pool().text_or_empty(algorithm->name))
             ? 1
             : 0;
}
