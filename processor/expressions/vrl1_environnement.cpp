// vrl1_environnement.cpp: alias stacks, name binding, loop detection, expression checks
// and alias iteration of the environments.
#include "expressions/vrl1_environnement.h"

#include <string>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/operators.h"
#include "expressions/vrl1_expression.h"
#include "model/vrl1_model.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"

// Holds the context in which expression nodes are verified, instantiated and evaluated: a levelled
// stack of aliases, the current type, object or reliability model, and a stack of variables being
// evaluated. Names resolve from the innermost alias outward to the model's tables. Verification
// resets its result fields, lets the nodes fill them through verify, then compares the obtained
// domain with the expected ones. Instantiation keeps a value list at the same index as each alias
// entry and steps through combinations of values, so whatever pushes or pops one stack must do the
// same to the other.
VRL1_ENVIRONNEMENT::VRL1_ENVIRONNEMENT(VRL1_MODEL& model)
    : types_(&model.types),
      fiab_models_(&model.fiab_model_table()),
      domains_(&model.domains),
      algorithms_(&model.algorithms),
      constants_(&model.constants),
      expressions_(&model.expressions),
      pool_(&model.names),
      model_(&model) {}

// Copies the table pointers and nothing else: level, flags, current elements and both stacks start
// at their defaults. push_evaluation therefore detects a loop among the variables pushed in this
// environment, not among those of the parent.
VRL1_ENVIRONNEMENT::VRL1_ENVIRONNEMENT(const VRL1_ENVIRONNEMENT& parent)
    : types_(parent.types_),
      fiab_models_(parent.fiab_models_),
      domains_(parent.domains_),
      algorithms_(parent.algorithms_),
      constants_(parent.constants_),
      expressions_(parent.expressions_),
      pool_(parent.pool_),
      model_(parent.model_) {}

int VRL1_ENVIRONNEMENT::bind_object(std::uint32_t type, std::uint32_t) {
  // The level is opened before the push so that the entry gets a level of its own; unbind_object
  // can then drop it, with all that was pushed after it, by returning to the level below.
  open_level();
  push_alias(0);
  aliases_.at(aliases_.count())->type = type;
  return 1;
}

// No values are kept at this stage, so an alias has none; the instantiation environment overrides
// this with its value lists.
std::uint32_t VRL1_ENVIRONNEMENT::alias_value(std::uint32_t) const { return 0; }

void VRL1_ENVIRONNEMENT::push_alias(std::uint32_t alias) {
  VRL1_ALIAS_ENTRY entry;
  entry.level = level_;
  entry.alias = alias;
  aliases_.append(entry);
}

// Levels never decrease from the bottom of the stack to the top, so popping from the top is
// enough. With entries at levels 1, 1, 2, 3, a return to 1 removes the last two, and later pushes
// join level 1.
void VRL1_ENVIRONNEMENT::return_to_level(int level) {
  while (aliases_.count() > 0 && aliases_.at(aliases_.count())->level > level) aliases_.remove_at(aliases_.count());
  level_ = level;
}

// The object is ignored here: the innermost anonymous entry is the one released, so nested
// bindings must be undone in reverse order. If that entry is at level 2, the stack returns to
// level 1; with no anonymous entry the whole stack is emptied.
void VRL1_ENVIRONNEMENT::unbind_object(std::uint32_t) {
  for (unsigned int k = aliases_.count(); k >= 1; --k) {
    if (aliases_.at(k)->alias == 0) {
      return_to_level(aliases_.at(k)->level - 1);
      return;
    }
  }
  return_to_level(-1);
}

// Searching from the top makes an inner alias hide an outer one of the same name. Name 0 finds the
// innermost bound object. The entry still belongs to the stack, so the pointer must not be used
// after the entry is popped.
VRL1_ALIAS_ENTRY* VRL1_ENVIRONNEMENT::find_alias(std::uint32_t alias) {
  for (unsigned int k = aliases_.count(); k >= 1; --k)
    if (aliases_.at(k)->alias == alias) return aliases_.at(k);
  return nullptr;
}

// An unknown name clears the current algorithm, after which check_od_type behaves as if none had
// been chosen.
ALGORITHME_OD* VRL1_ENVIRONNEMENT::set_current_algorithm(std::uint32_t name) {
  current_algorithm_ = find_algorithm(name);
  return current_algorithm_;
}

ALGORITHME_OD* VRL1_ENVIRONNEMENT::find_algorithm(std::uint32_t name) const { return algorithms_->find_name(name); }

const VRL1_VARIABLE* VRL1_ENVIRONNEMENT::find_variable(std::uint32_t name) const {
  // The first current element that is set decides alone: a name missing from the current type is
  // not looked up in the current object.
  if (current_type_) return current_type_->find_variable(name);
  if (current_object_) return current_object_->find_variable(name);
  if (current_fiab_model_) return current_fiab_model_->find_variable(name);
  return nullptr;
}

int VRL1_ENVIRONNEMENT::find_name(std::uint32_t name, int& owner_kind, NODE_NUMBER qualifier, FOUND_NAME& found,
                                  int mode) const {
  // A miss in this mode leaves owner_kind and found as the caller passed them, whereas the other
  // modes clear found first.
  if (mode == 6) {
    if (qualifier) return NAME_NOT_FOUND;
    const VRL1_PRECOMP_CST* constant = constants_->find_name(name);
    if (!constant) return NAME_NOT_FOUND;
    owner_kind = -1;
    found = FOUND_NAME();
    found.constant = constant;
    return NAME_CONSTANT;
  }
  found = FOUND_NAME();
  const bool variables = mode == 0;
  // Aliases come before everything else, so an alias hides an interface, variable, object or type
  // of the same name.
  for (unsigned int k = aliases_.count(); k >= 1; --k) {
    if (aliases_.at(k)->alias == name) {
      owner_kind = -1;
      found.alias = aliases_.at(k);
      return NAME_ALIAS;
    }
  }
  const VRL_TYPOBJ* holder = nullptr;
  if (current_type_) {
    owner_kind = 2;
    holder = current_type_;
  } else if (current_object_) {
    owner_kind = 1;
    holder = current_object_;
  } else if (current_fiab_model_) {
    owner_kind = 2;
    holder = current_fiab_model_;
  }
  // Within the holder an interface wins over a variable of the same name. Outside mode 0 variables
  // are passed over and the search goes on to objects and types.
  if (holder) {
    if ((found.interface = holder->find_interface(name))) return NAME_INTERFACE;
    if (variables && (found.variable = holder->find_variable(name, found.variable_owner))) return NAME_VARIABLE;
  }
  // A qualified name stops at the aliases and the holder; the global object and the model's
  // objects and types are tried for unqualified names.
  if (!qualifier) {
    if (variables) {
      // The global object, named by the keyword's current-language text (never added to the pool here).
      std::uint32_t global_name = pool_->find(keyword_text(VER_ID(INST_GLOBAL_OBJ_keyword)));
      if (const VRL1_OBJECT* global = global_name ? model_->find_object(global_name) : nullptr) {
        owner_kind = 0;
        if ((found.variable = global->find_variable(name, found.variable_owner))) return NAME_VARIABLE;
      }
    }
    if ((found.object = model_->find_object(name))) return NAME_OBJECT;
    if ((found.type = types_->find_name(name))) return NAME_TYPE;
  }
  owner_kind = -1;
  return NAME_NOT_FOUND;
}

// With flag set, a type absent from the algorithm's list is reported, and ancestors do not count.
// With flag clear, a type is reported when it or one of its ancestors is in the list. Without a
// current algorithm, flag alone decides.
int VRL1_ENVIRONNEMENT::check_od_type(std::uint32_t message, std::uint32_t name, bool flag) const {
  const VRL1_TYPE* type = types_->find_name(name);
  std::uint32_t type_name = name;
  // A name that is not a type is tried as an object, whose type is then checked and shown in the
  // message. If it is neither, the name itself is checked.
  if (!type) {
    if (const VRL1_OBJECT* object = model_->find_object(name)) {
      type_name = object->type;
      type = types_->find_name(type_name);
    }
  }
  bool report;
  if (!current_algorithm_) {
    report = flag;
  } else if (flag) {
    report = !current_algorithm_->types.contains(type_name);
  } else {
    report = current_algorithm_->types.contains(type_name);
    if (!report && type)
      type->ancestors.for_each([&](std::uint32_t ancestor) {
        report = report || current_algorithm_->types.contains(ancestor);
      });
  }
  if (!report) return 0;
  // A warning is reported but is no error.
  return main_reporter().report(message, BINDING_CONTEXT::quote_name(pool_->text_or_empty(type_name)).c_str()) ? 1 : 0;
}

// Callers must pair pop_evaluation with a non-zero result only: on a loop nothing is pushed, and a
// pop would remove another variable.
int VRL1_ENVIRONNEMENT::push_evaluation(const VRL1_VARIABLE* variable) {
  bool present = false;
  if (deep_evaluations_.empty()) {
    for (unsigned int k = 1; k <= evaluations_.count() && !present; ++k) present = *evaluations_.at(k) == variable;
  } else {
    present = deep_evaluations_.count(variable) != 0;
  }
  // The chain starts at the earlier occurrence, not at the bottom of the stack. With A, B, C on
  // the stack, pushing B reports B <- C <- B. The search needs no bound because the variable is
  // known to be present.
  if (present) {
    unsigned int k = 1;
    while (*evaluations_.at(k) != variable) ++k;
    std::string chain;
    for (unsigned int j = k; j <= evaluations_.count(); ++j) {
      chain += BINDING_CONTEXT::quote_name(pool_->text_or_empty((*evaluations_.at(j))->name));
      chain += " <- ";
    }
    chain += BINDING_CONTEXT::quote_name(pool_->text_or_empty(variable->name));
    main_reporter().report("INST_loop_in_evaluation", chain.c_str());
    return 0;
  }
  const unsigned int depth = evaluations_.append(variable);
  // The set is non-empty exactly while the depth exceeds the limit, and push_evaluation relies on
  // this to choose its test. The 33rd push copies all 33 variables into it; the 34th adds just its
  // own.
  if (depth > SHALLOW_EVALUATIONS) {
    if (deep_evaluations_.empty())
      for (unsigned int k = 1; k <= depth; ++k) deep_evaluations_.insert(*evaluations_.at(k));
    else
      deep_evaluations_.insert(variable);
  }
  return static_cast<int>(depth);
}

void VRL1_ENVIRONNEMENT::pop_evaluation() {
  const unsigned int depth = evaluations_.count();
  if (depth == 0) return;
  // Going from 33 to 32 empties the set and restores the linear search; from 34 to 33 one variable
  // is erased. The erase reads the top entry, so it must come before the removal, and as
  // duplicates are refused, no other entry still needs it.
  if (depth - 1 <= SHALLOW_EVALUATIONS)
    deep_evaluations_.clear();
  else
    deep_evaluations_.erase(*evaluations_.at(depth));
  evaluations_.remove_at(depth);
}

// Verification environment.

VRL1_VERIF_ENVIRONNEMENT::VRL1_VERIF_ENVIRONNEMENT(VRL1_MODEL& model)
    : VRL1_ENVIRONNEMENT(model),
      display_modes(&model.display_modes),
      groups_used(model.groups_used),
      stages_used(model.stages_used) {}

// Strictness, occurrence_rule, flag, word and designated_variable are not touched, so they carry
// over from one expression to the next.
void VRL1_VERIF_ENVIRONNEMENT::reset_state() {
  domain = 0;
  constancy = 2;
  nonlinear = 0;
  element_count = 1;
  designated_type = 0;
  designated_object = 0;
}

namespace {
// Converts node `number` of domain `from` into domain `to` (boolean -> integer -> real).
NODE_NUMBER converted(VRL1_EXPRESSION_TAB& table, NODE_NUMBER number, int from, int to) {
  // Conversion goes upward only; the caller must make sure that from is not above to.
  if (from == to) return number;
  if (to == D_REAL) return (from == D_BOOLEAN ? OP_BOOL_INTO_REAL.make_node(table, number)
                                              : OP_INTEGER_INTO_REAL.make_node(table, number));
  return OP_BOOL_INTO_INTEGER.make_node(table, number);
}

// The name `name` of the pool at `pool` as messages show it.
std::string quoted_name_of(const void* pool, std::uint32_t name) {
  return BINDING_CONTEXT::quote_name(static_cast<const SYMBOL_POOL*>(pool)->text_or_empty(name));
}

// The text of keyword `keyword`.
std::string keyword_text_of(const void*, std::uint32_t keyword) {
  // A std::string must not be built from a null pointer, hence the substitute text.
  const char* text = keyword_text(keyword);
  return text ? text : "(null)";
}

// Pushes the context of an expression check or instantiation when the position has a file.
// The element's quoted name is made only if the context is printed.
struct EXPRESSION_CONTEXT {
  EXPRESSION_CONTEXT(const SYMBOL_POOL& pool, const FILE_READ_ELT& position, std::uint32_t keyword,
                     std::uint32_t element)
      : depth(main_reporter().context_depth()) {
    if (position.file)
      main_reporter().push_context(pool, position.file, position.line, VER_ID(VER_incorrect_expression),
                                   DEFERRED_TEXT{&keyword_text_of, nullptr, keyword},
                                   DEFERRED_TEXT{&quoted_name_of, &pool, element});
  }
  // Popping to the depth recorded before the push also covers the case where no context was
  // pushed, and runs on each way out of the scope.
  ~EXPRESSION_CONTEXT() { main_reporter().pop_contexts_to(depth); }
  int depth;
};
}  // namespace

int VRL1_VERIF_ENVIRONNEMENT::verify_expression_domains(std::uint32_t element, const FILE_READ_ELT& position,
                                                        NODE_NUMBER& number, std::uint32_t keyword,
                                                        const int* domains, int count, bool repeat,
                                                        std::uint8_t strictness_flag) {
  EXPRESSION_CONTEXT context(pool(), position, keyword, element);
  return verify_domains(SHOWN_ELEMENT{nullptr, element}, number, keyword, domains, count, repeat, strictness_flag);
}

int VRL1_VERIF_ENVIRONNEMENT::verify_expression_domains(const char* element_text, NODE_NUMBER& number,
                                                        std::uint32_t keyword, const int* domains, int count,
                                                        bool repeat, std::uint8_t strictness_flag) {
  // A null text would make shown() fall back to name 0, so it is replaced by an empty one.
  return verify_domains(SHOWN_ELEMENT{element_text ? element_text : "", 0}, number, keyword, domains, count, repeat,
                        strictness_flag);
}

std::string VRL1_VERIF_ENVIRONNEMENT::shown(SHOWN_ELEMENT element) const {
  return element.text ? std::string(element.text) : quoted_name_of(&pool(), element.name);
}

int VRL1_VERIF_ENVIRONNEMENT::verify_domains(SHOWN_ELEMENT element, NODE_NUMBER& number, std::uint32_t keyword,
                                             const int* domains, int count, bool repeat,
                                             std::uint8_t strictness_flag) {
  // Without the reset, an omitted expression would be judged by the domain of the one verified
  // before it. With it, number 0 leaves domain 0 and the function returns without errors.
  reset_state();
  strictness = strictness_flag;
  int errors = 0;
  if (number) {
    NODE_NUMBER verified = 0;
    errors += expressions().node(number).verify(*this, verified);
    number = verified;
  }
  const int obtained = domain;
  // When either the obtained or the expected domain is undetermined there is nothing to compare,
  // and just the errors counted by verify are returned.
  if (count <= 0 || !domains || obtained == 0 || obtained == -1 || domains[0] == 0) return errors;
  // The keyword's text is needed only to report.
  const auto keyword_word = [keyword] { return keyword_text(keyword); };
  const std::uint32_t length = number ? expressions().node(number).list_length(expressions()) : 1;
  // This is tested before the length, so a list where one boolean is expected gets this message
  // and not one about the number of parameters.
  if (count == 1 && domains[0] == D_BOOLEAN && obtained != D_BOOLEAN) {
    main_reporter().report("VER_non_boolean_expression", keyword_word(), shown(element).c_str(),
                           VRL1_ENVIRONNEMENT::domains().domain_text(obtained, &pool()));
    return errors + 1;
  }
  if (count == 1 && length <= 1) {
    const int expected = domains[0];
    // A lower domain is widened by wrapping the node: an integer where a real is expected becomes
    // an integer-to-real conversion, and domain follows. A real where an integer is expected is
    // reported. Two domains both at or above D_SYMBOL are accepted unchanged.
    if (expected >= obtained && expected < D_OBJECT) {
      number = converted(expressions(), number, obtained, expected);
      domain = expected;
    } else if (!(expected >= D_SYMBOL && obtained >= D_SYMBOL)) {
      // Copied into a string because domain_text is called again for the same message; the text
      // then does not depend on the first pointer staying valid.
      std::string expected_text = VRL1_ENVIRONNEMENT::domains().domain_text(expected, &pool());
      main_reporter().report("VER_incorrect_domains", keyword_word(), shown(element).c_str(), expected_text.c_str(),
                             VRL1_ENVIRONNEMENT::domains().domain_text(obtained, &pool()));
      ++errors;
    }
    return errors;
  }
  // Each element against the domain at its position; the elements are counted.
  const std::string element_name = shown(element);
  int counter = 0;
  errors += VRL1_EXPRESSION::check_list_domains(number, *this, element_name.c_str(), domains, count, counter, repeat);
  const int elements = counter;
  if (!repeat && elements > count) {
    main_reporter().report("VER_too_many_parameters", keyword_word(), element_name.c_str(), elements, count);
    ++errors;
  } else if (elements < count) {
    main_reporter().report("VER_not_enought_parameters", keyword_word(), element_name.c_str(), elements, count);
    ++errors;
  } else if (repeat && elements % count != 0) {
    // The figure shown is the next full multiple of the group size: 5 elements in groups of 2 give
    // (5 / 2 + 1) * 2 = 6. Fewer elements than one group are caught by the branch above.
    main_reporter().report("VER_not_enought_parameters", keyword_word(), element_name.c_str(), elements,
                           (elements / count + 1) * count);
    ++errors;
  }
  return errors;
}

int VRL1_VERIF_ENVIRONNEMENT::verify_expression(std::uint32_t element, const FILE_READ_ELT& position,
                                                NODE_NUMBER& number, std::uint32_t keyword, int expected,
                                                std::uint8_t strictness_flag) {
  // An expected domain of 0 is passed as a count of 0, which verifies the expression without
  // comparing its domain.
  return verify_expression_domains(element, position, number, keyword, &expected, expected ? 1 : 0, false,
                                   strictness_flag);
}

// Instantiation environment.

VRL0_INST_ENVIRONNEMENT::VRL0_INST_ENVIRONNEMENT(VRL1_MODEL& model, bool evaluate_flag) : VRL1_ENVIRONNEMENT(model) {
  evaluate = evaluate_flag;
}

// The parent's aliases are not visible here, so the value lists start empty in step with the alias
// stack. The evaluate flag comes from the argument, not from the parent.
VRL0_INST_ENVIRONNEMENT::VRL0_INST_ENVIRONNEMENT(const VRL1_ENVIRONNEMENT& parent, bool evaluate_flag)
    : VRL1_ENVIRONNEMENT(parent) {
  evaluate = evaluate_flag;
}

int VRL0_INST_ENVIRONNEMENT::bind_object(std::uint32_t type, std::uint32_t object) {
  // The base version calls the virtual push_alias, which has already added an empty value list for
  // the new entry; the last list is therefore this entry's. A cursor of 1 makes the object its
  // current value at once.
  VRL1_ENVIRONNEMENT::bind_object(type, object);
  VRL0_ALIAS_VALUES* list = value_lists_.at(value_lists_.count());
  list->values.append(object);
  list->cursor = 1;
  return 1;
}

// The innermost entry of that name decides, even when it has no current value: a cursor of 0 or
// one past the end gives 0, and outer entries are not consulted.
std::uint32_t VRL0_INST_ENVIRONNEMENT::alias_value(std::uint32_t alias) const {
  for (unsigned int k = alias_count(); k >= 1; --k) {
    if (alias_entry(k)->alias != alias) continue;
    const VRL0_ALIAS_VALUES* list = value_lists_.at(k);
    if (list->cursor == 0 || list->cursor > list->values.count()) return 0;
    return *list->values.at(list->cursor);
  }
  return 0;
}

void VRL0_INST_ENVIRONNEMENT::push_alias(std::uint32_t alias) {
  VRL1_ENVIRONNEMENT::push_alias(alias);
  value_lists_.new_slot();
}

void VRL0_INST_ENVIRONNEMENT::return_to_level(int level) {
  // The base version pops the alias entries, then the lists are cut to the same count. Skipping
  // this would pair later aliases with stale lists.
  VRL1_ENVIRONNEMENT::return_to_level(level);
  while (value_lists_.count() > alias_count()) value_lists_.remove_at(value_lists_.count());
}

// Unlike the base version, this looks for the entry that holds this very object as its single
// value and drops it with everything above. If no entry matches, all levels are dropped.
void VRL0_INST_ENVIRONNEMENT::unbind_object(std::uint32_t object) {
  for (unsigned int k = alias_count(); k >= 1; --k) {
    const VRL0_ALIAS_VALUES* list = value_lists_.at(k);
    if (alias_entry(k)->alias == 0 && list->values.count() == 1 && *list->values.at(1) == object) {
      return_to_level(alias_entry(k)->level - 1);
      return;
    }
  }
  return_to_level(-1);
}

VRL0_ALIAS_VALUES* VRL0_INST_ENVIRONNEMENT::current_value_list() {
  // next_combination sets alias_position while it refills an inner list; otherwise 0 selects the
  // list of the alias pushed last. An empty stack gives null.
  unsigned int k = alias_position ? alias_position : value_lists_.count();
  return k >= 1 && k <= value_lists_.count() ? value_lists_.at(k) : nullptr;
}

// The alias entry must have a condition; next_value checks this first. A condition that
// instantiates to nothing or cannot be evaluated counts as unknown, not as false.
int VRL0_INST_ENVIRONNEMENT::condition_value(unsigned int k) {
  NODE_NUMBER condition = alias_entry(k)->condition;
  NODE_NUMBER instantiated = 0;
  expressions().node(condition).instantiate(*this, instantiated);
  if (instantiated == 0) return -1;
  bool value = false;
  NODE_NUMBER residual = 0;
  if (!expressions().node(instantiated).evaluate_boolean(*this, value, residual)) return -1;
  return value ? 1 : 0;
}

// fill_alias_set is not told which list to fill, so alias_position must already be k. Without a
// set expression the list stays as it is.
void VRL0_INST_ENVIRONNEMENT::refill_value_list(unsigned int k) {
  NODE_NUMBER set = value_lists_.at(k)->set_expression;
  if (set) expressions().node(set).fill_alias_set(*this);
}

unsigned int VRL0_INST_ENVIRONNEMENT::next_value(unsigned int k) {
  VRL0_ALIAS_VALUES* list = value_lists_.at(k);
  while (list->cursor < list->values.count()) {
    // The cursor moves before the condition is tested, because the condition reads the candidate
    // through alias_value. Values whose condition is false or unknown are skipped, the unknown
    // ones with a report.
    ++list->cursor;
    if (alias_entry(k)->condition == 0) return list->cursor;
    int value = condition_value(k);
    if (value == 1) return list->cursor;
    if (value == -1)
      main_reporter().report("INST_no_value_for_expression",
                             expression_text(expressions(), alias_entry(k)->condition, pool(), 1));
  }
  // Leaving the cursor one past the end makes alias_value give 0 and further calls return 0 until
  // the list is refilled.
  list->cursor = list->values.count() + 1;
  return 0;
}

// Works like an odometer over one level. With an outer list {a, b} and an inner one that starts
// empty and refills to {x, y}, successive calls give (a, x), (a, y), (b, x), (b, y), then 0. An
// inner list that is already filled is walked first, without moving the outer cursor.
unsigned int VRL0_INST_ENVIRONNEMENT::next_combination(int level, unsigned int k) {
  // Aliases of lower levels keep their values: the recursion ends at the first entry of another
  // level or at the bottom of the stack.
  if (k == 0 || alias_entry(k)->level != level) return 0;
  while (next_value(k) == 0) {
    if (next_combination(level, k - 1) == 0) return 0;
    // The inner set may depend on the outer value that has just changed, so the list is rebuilt.
    // The cursor must return to 0, since it was left past the end. If the new list has no
    // acceptable value, the loop advances the outer alias again.
    VRL0_ALIAS_VALUES* list = value_lists_.at(k);
    list->values.clear();
    list->cursor = 0;
    list->counter = 0;
    alias_position = k;
    refill_value_list(k);
    alias_position = 0;
  }
  return value_lists_.at(k)->cursor;
}

unsigned int VRL0_INST_ENVIRONNEMENT::next_alias_values() {
  // The level is taken from the top entry, not from level_, so a level opened without aliases has
  // no effect.
  unsigned int top = alias_count();
  return top ? next_combination(alias_entry(top)->level, top) : 0;
}

void VRL0_INST_ENVIRONNEMENT::rename_in_aliases(std::uint32_t object, std::uint32_t new_name) {
  for (unsigned int k = value_lists_.count(); k >= 1; --k) {
    VRL0_ALIAS_VALUES* list = value_lists_.at(k);
    // The name is overwritten in place, so order and cursors do not change and an iteration under
    // way can go on.
    if (unsigned int position = list->values.index_of(object)) *list->values.at(position) = new_name;
  }
}

int VRL0_INST_ENVIRONNEMENT::instantiate_expression(std::uint32_t element, const FILE_READ_ELT& position,
                                                    NODE_NUMBER& number, std::uint32_t keyword) {
  if (number == 0) return 0;
  int errors;
  {
    // The context ends with this block, so messages from the reduction below do not carry it.
    EXPRESSION_CONTEXT context(pool(), position, keyword, element);
    NODE_NUMBER instantiated = 0;
    errors = expressions().node(number).instantiate(*this, instantiated);
    number = instantiated;
  }
  // An expression that instantiates to nothing has already set number to 0, and there is nothing
  // to reduce.
  if (evaluate && number) reduce_to_value(*this, number);
  return errors;
}

unsigned int VRL0_INST_ENVIRONNEMENT::register_unknown(NODE_NUMBER node) {
  // Terms are matched by node number, not by structure: equal expressions held in two nodes give
  // two terms. A new term has coefficient 0 until the caller sets it through the returned
  // position.
  for (unsigned int k = 1; k <= unknowns_.count(); ++k)
    if (unknowns_.at(k)->unknown == node) return k;
  VRL0_UNKNOWN term;
  term.unknown = node;
  return unknowns_.append(term);
}

bool reduce_to_value(VRL1_ENVIRONNEMENT& env, NODE_NUMBER& number) {
  VRL1_EXPRESSION_TAB& table = env.expressions();
  if (number == 0 || !table.is_valid(number)) return false;
  const VRL1_EXPRESSION& node = table.node(number);
  const VRL1_OPERATOR* op = node.oper();
  // A separated list has no single value, so its operator reduces it and writes the result back
  // into number.
  if (op->is_separation()) return op->reduce_list(node, env, number, number);
  NODE_NUMBER residual = 0;
  bool known = false;
  int domain = node.domain(env);
  if (domain == D_BOOLEAN) {
    bool value = false;
    known = node.evaluate_boolean(env, value, residual);
    // From here residual carries the result in both cases, the constant when the value is known
    // and the partly folded expression when not, so one assignment at the end serves both.
    if (known) residual = value ? CN_TRUE : CN_FALSE;
  } else if (domain == D_INTEGER) {
    std::int32_t value = 0;
    if (node.evaluate_integer(env, value, residual)) {
      // The constant is delivered through number directly, so this case returns before the
      // residual step.
      table.set_integer_value(number, value);
      return true;
    }
  } else if (domain == D_REAL) {
    double value = 0;
    if (node.evaluate_real(env, value, residual)) {
      table.set_real_value(number, value);
      return true;
    }
  } else if (domain >= D_OBJECT) {
    std::uint32_t symbol = 0;
    known = node.evaluate_symbol(env, symbol, residual);
    if (known) residual = OP_SYMBOL_ACCESS.make_word_node(table, symbol);
  }
  // An unknown value still replaces number by its residual when there is a valid one; otherwise
  // the expression is kept as it was and false is returned.
  if (residual != 0 && table.is_valid(residual)) number = residual;
  return known;
}
