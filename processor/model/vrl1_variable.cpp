// vrl1_variable.cpp: setters, redefinition, verification, instantiation and the text
// and XML forms of variables.
#include "model/vrl1_variable.h"

#include <ostream>
#include <string>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "expressions/operators.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/domain_tab.h"
#include "model/text_forms.h"
#include "model/vrl1_model.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {
// The false constant node of every expression table.
constexpr std::uint32_t FALSE_NODE = 1;

// Facet texts of value messages, taken once in the language of the first value check.
struct FACET_TEXTS {
  std::string reinit = keyword_text(SYMBOL_ID("INST_reinitialisation_keyword"));
  std::string in_type = keyword_text(SYMBOL_ID("INST_op_name_default_or_init_value"));
  std::string value = keyword_text(SYMBOL_ID("INST_value_keyword"));
};
const FACET_TEXTS& facet_texts() {
  // Built on the first call and kept until the program ends, so `verify_value_fields` can hand out
  // pointers into these strings as stable text.
  static const FACET_TEXTS texts;
  return texts;
}

// A basic value of domain `from` converted into the wider basic domain `to`.
NODE_NUMBER widened(VRL1_EXPRESSION_TAB& table, NODE_NUMBER number, int from, int to) {
  // Number 0 means no expression and must not be wrapped in a conversion. The caller has already
  // refused narrowing, so the last return is reached only for a boolean going into an integer.
  if (from == to || number == 0) return number;
  if (to == D_REAL)
    return from == D_BOOLEAN ? OP_BOOL_INTO_REAL.make_node(table, number)
                             : OP_INTEGER_INTO_REAL.make_node(table, number);
  return OP_BOOL_INTO_INTEGER.make_node(table, number);
}

bool failure_or_effect(int kind) { return kind == VRL1_VARIABLE::FAILURE || kind == VRL1_VARIABLE::EFFECT; }
}  // namespace

VRL1_VARIABLE::VRL1_VARIABLE(const FILE_READ_ELT& position, std::uint32_t name_handle, int kind_code)
    : FILE_READ_ELT(position), kind(kind_code) {
  name = name_handle;
}

// Written out because the reliability data is held through unique pointers: each half of the pair
// that exists is duplicated, and the copy shares none of it with the source. A field added to the
// class must be listed here and in the assignment.
VRL1_VARIABLE::VRL1_VARIABLE(const VRL1_VARIABLE& other)
    : FILE_READ_ELT(other),
      VRL1_ED_CHARACTERISTIC(other),
      state(other.state),
      kind(other.kind),
      reinit(other.reinit),
      flags(other.flags),
      law_parameter(other.law_parameter),
      domain_code(other.domain_code),
      value_position(other.value_position),
      declared(other.declared),
      verified(other.verified),
      current(other.current),
      sim_index(other.sim_index),
      fiab_(other.fiab_data() || other.order0_fiab_data() ? std::make_unique<FIAB_DATA_PAIR>() : nullptr) {
  if (!fiab_) return;
  if (other.fiab_data()) fiab_->read = std::make_unique<VRL_FIAB_DATA>(*other.fiab_data());
  if (other.order0_fiab_data()) fiab_->order0 = std::make_unique<VRL0_FIAB_DATA>(*other.order0_fiab_data());
}

// The pair is made on first use, so a variable without reliability data carries only a null
// pointer.
VRL1_VARIABLE::FIAB_DATA_PAIR& VRL1_VARIABLE::fiab_pair() {
  if (!fiab_) fiab_ = std::make_unique<FIAB_DATA_PAIR>();
  return *fiab_;
}

VRL1_VARIABLE& VRL1_VARIABLE::operator=(const VRL1_VARIABLE& other) {
  if (this != &other) {
    // The deep copy is made before any field changes, so an allocation failure while copying
    // leaves this variable as it was. The reliability data can then be moved out of the copy
    // instead of being duplicated again.
    VRL1_VARIABLE copy(other);
    FILE_READ_ELT::operator=(copy);
    VRL1_ED_CHARACTERISTIC::operator=(copy);
    state = copy.state;
    flags = copy.flags;
    law_parameter = copy.law_parameter;
    kind = copy.kind;
    domain_code = copy.domain_code;
    value_position = copy.value_position;
    declared = copy.declared;
    verified = copy.verified;
    current = copy.current;
    reinit = copy.reinit;
    sim_index = copy.sim_index;
    fiab_ = std::move(copy.fiab_);
  }
  return *this;
}

// The first data read is kept: a second set is reported and ignored. The result is the variable's
// accumulated error count, as in the other setters that return `errors`.
int VRL1_VARIABLE::set_fiab_data(const VRL_FIAB_DATA& data, const SYMBOL_POOL&) {
  if (kind != FAILURE)
    errors += main_reporter().report("SCAN_fiab_data_only_on_failures");
  else if (fiab_data())
    errors += main_reporter().report("SCAN_fiab_data_defined_twice");
  else
    fiab_pair().read = std::make_unique<VRL_FIAB_DATA>(data);
  return errors;
}

int VRL1_VARIABLE::set_order0_fiab_data(const VRL0_FIAB_DATA* data) {
  // The previous data goes first in every case, so passing null clears it, and a variable that
  // isn't a failure ends up with none besides the error.
  drop_order0_fiab_data();
  if (data) {
    if (kind == FAILURE)
      fiab_pair().order0 = std::make_unique<VRL0_FIAB_DATA>(*data);
    else
      errors += main_reporter().report("SCAN_fiab_data_only_on_failures");
  }
  return errors;
}

std::uint32_t VRL1_VARIABLE::replacing_failure() const {
  // The order-0 data wins when it names a replaced failure; if it names none, the data as read is
  // still consulted. 0 means that neither names one.
  if (order0_fiab_data() && order0_fiab_data()->replaced_failure) return order0_fiab_data()->replaced_failure;
  return fiab_data() ? fiab_data()->replaced_failure : 0;
}

// Kind 0 means not yet set. A conflicting second kind is reported but still replaces the first;
// repeating the same kind is accepted silently.
int VRL1_VARIABLE::set_kind(int kind_code, const SYMBOL_POOL& pool) {
  if (kind != 0 && kind != kind_code)
    errors += main_reporter().report("SCAN_var_type_defined_twice", pool.text_or_empty(name));
  kind = kind_code;
  return errors;
}

int VRL1_VARIABLE::set_default_value(const FILE_READ_ELT& position, std::uint32_t expression,
                                     const SYMBOL_POOL& pool) {
  // Values are compared by node number, so giving the same node again is no error. The new
  // expression is kept even after a report.
  if (declared != 0 && declared != expression)
    errors += main_reporter().report("SCAN_value_defined_twice", pool.text_or_empty(name));
  declared = expression;
  // Both forms derive from the previous declared expression; left in place, they would hide the
  // new one, since `value` prefers them.
  verified = current = 0;
  value_position = position;
  return errors;
}

int VRL1_VARIABLE::set_domain(int domain_code_value, const SYMBOL_POOL& pool) {
  if (domain_code != 0 && domain_code != domain_code_value)
    errors += main_reporter().report("SCAN_domain_defined_twice", pool.text_or_empty(name));
  domain_code = domain_code_value;
  return errors;
}

int VRL1_VARIABLE::set_enum_domain(int domain_code_value, const SYMBOL_POOL& pool, const VRL1_DOMAIN_TAB& domains) {
  // Each pair of positions is compared once, so a symbol listed twice gives one error and one
  // listed three times gives three (1-2, 1-3, 2-3). The domain is set even when duplicates were
  // found.
  if (const DOMAIN_SYMBOLS* symbols = domains.symbols(domain_code_value))
    for (unsigned int i = 1; i <= symbols->count(); ++i)
      for (unsigned int j = i + 1; j <= symbols->count(); ++j)
        if (*symbols->at(i) == *symbols->at(j))
          errors += main_reporter().report("SCAN_name_used_twice_error", pool.text_or_empty(*symbols->at(i)));
  return set_domain(domain_code_value, pool);
}

int VRL1_VARIABLE::set_config_value(const FILE_READ_ELT& position, std::uint32_t expression) {
  // Only the current form is replaced: the declared and verified values survive, and
  // `reset_instantiation` can go back to them. The flag makes `write_text` show the value even for
  // an inherited variable.
  current = expression;
  value_position = position;
  flags |= SET_BY_CONFIG;
  return 0;
}

int VRL1_VARIABLE::constant_kind() const {
  if (kind != CONSTANT) return 0;
  return role == 2 ? 2 : 1;
}

// The most processed form wins: current, then verified, then declared. 0 means the variable has no
// value at all.
std::uint32_t VRL1_VARIABLE::value() const {
  if (current) return current;
  if (verified) return verified;
  return declared;
}

// Domain, value and reinitialisation are taken only where the source gives them, while position,
// state and flags are always replaced. The source's state therefore decides whether `verify` will
// work on the result again.
void VRL1_VARIABLE::overload_with(const VRL1_VARIABLE& source) {
  VRL1_ED_CHARACTERISTIC::merge(source);
  static_cast<FILE_READ_ELT&>(*this) = source;
  state = source.state;
  flags = source.flags;
  if (source.domain_code) domain_code = source.domain_code;
  if (source.declared) {
    declared = source.declared;
    verified = current = 0;
    value_position = source.value_position;
  }
  if (source.reinit) reinit = source.reinit;
  if (source.fiab_data()) {
    if (fiab_data()) {
      // The order-0 data was built from the data as it stood before the merge. `verify` builds it
      // only when it is absent, so keeping it would leave the merged entries out.
      drop_order0_fiab_data();
      fiab_data()->merge(*source.fiab_data(), false);
    } else {
      fiab_pair().read = std::make_unique<VRL_FIAB_DATA>(*source.fiab_data());
    }
  }
}

int VRL1_VARIABLE::overload_checked(const VRL1_VARIABLE& source) {
  int reported = 0;
  // Compared before the overload, which copies the source's domain and would make the two equal. A
  // source without a domain passes, and the overload is carried out even after a report.
  if (source.domain_code && source.domain_code != domain_code)
    reported += main_reporter().report("VER_variable_overload_forbidden");
  errors += reported;
  overload_with(source);
  return reported;
}

int VRL1_VARIABLE::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  // State 2 or more means already verified without errors. After a failed pass the state is 1, so
  // a later call does the whole check again with the error count restarted from zero.
  if (state > 1) return 0;
  errors = 0;
  const SYMBOL_POOL& pool = env.pool();
  const char* name_text = pool.text_or_empty(name);
  ERROR_CONTEXT context(main_reporter(), pool, file, line, VER_ID(VER_in_verify_variable), pool_text(pool, name));
  if (failure_or_effect(kind) && domain_code == 0) domain_code = D_BOOLEAN;
  if (domain_code != 0) {
    if (failure_or_effect(kind) && domain_code != D_BOOLEAN)
      errors += main_reporter().report("VER_failure_and_effect_domain_error");
  } else {
    errors += main_reporter().report("VER_variable_without_domain", name_text);
  }
  // The value is verified before an effect's `reinit` is forced to 1 below, so on a first pass an
  // effect left at 0 is not held to the rule on reinitialisation values.
  errors += verify_value(env, true);
  if ((kind == CONSTANT || kind == FAILURE) && reinit == 1)
    errors += main_reporter().report("VER_constant_failure_cannot_be_reinit");
  if (kind == EFFECT) {
    if (reinit == 2)
      errors += main_reporter().report("VER_effect_is_always_reinit");
    else
      reinit = 1;
  }
  complete_defaults();
  if (role & 0x4)
    errors += main_reporter().report("VER_variable_cannot_be_reference", name_text);
  else if ((role & 0x8) && kind == CONSTANT)
    errors += main_reporter().report("VER_constant_cannot_be_temporary", name_text);
  else if ((role & 0x2) && kind == FAILURE)
    errors += main_reporter().report("VER_failure_cannot_be_conception", name_text);
  else if ((role & 0x2) && kind == EFFECT)
    errors += main_reporter().report("VER_effect_cannot_be_conception", name_text);
  else if ((role & 0x2) && kind == ATTRIBUT)
    errors += main_reporter().report("VER_attribute_cannot_be_conception", name_text);
  // The order-0 data is built once from the data as read, then verified in its place. Data that
  // holds nothing is dropped instead, so that later tests of `fiab_data` see a failure without
  // reliability data.
  if (fiab_data() && !order0_fiab_data()) {
    const VRL_FIAB_DATA& data = *fiab_data();
    const bool holds_anything = data.entries.count() > 0 || data.groups.count() > 0 || data.condition ||
                                data.replaced_failure || data.default_model;
    if (holds_anything) {
      fiab_pair().order0 = std::make_unique<VRL0_FIAB_DATA>(data);
      errors += order0_fiab_data()->verify(env, nullptr);
    } else {
      fiab_->read.reset();  // set: the data were read above
    }
  }
  state = errors == 0 ? 2 : 1;
  return errors;
}

// Follows the paths of `verify` and `verify_value`.
VRL1_VARIABLE::VERIFICATION_READS VRL1_VARIABLE::verification_reads(bool inherited,
                                                                    const VRL1_EXPRESSION_TAB& table) const {
  // The tests keep the order in which `verify` takes its decisions, and a change there has to be
  // mirrored here. Where the reads can't be bounded the answer is MORE, as for a variable with
  // reliability data.
  if (state > 1) return VERIFICATION_READS::NOTHING;
  if (fiab_data() || order0_fiab_data()) return VERIFICATION_READS::MORE;
  // The boolean default that `verify` would store is only worked out here, as this method must
  // leave the variable unchanged.
  const int domain = failure_or_effect(kind) && domain_code == 0 ? D_BOOLEAN : domain_code;
  if (domain == 0 || value() == 0) return VERIFICATION_READS::NOTHING;
  // The verified value's domain is read from its node, which may name anything.
  if (inherited && verified != 0) return VERIFICATION_READS::MORE;
  if (declared == 0) return VERIFICATION_READS::CONSTANT;
  if (!table.is_valid(declared)) return VERIFICATION_READS::MORE;
  // Only the root node is looked at: one of these four operators gives CONSTANT, and any other
  // operator gives MORE without its operands being examined.
  switch (table.node(declared).op) {
    case OPI_BOOLEAN_ACCESS:
    case OPI_INTEGER_ACCESS:
    case OPI_REAL_ACCESS:
    case OPI_SYMBOL_ACCESS:
      return VERIFICATION_READS::CONSTANT;
    default:
      return VERIFICATION_READS::MORE;
  }
}

int VRL1_VARIABLE::verify_value(VRL1_VERIF_ENVIRONNEMENT& env, bool full) {
  if (domain_code == 0 || value() == 0) {
    // A failure or effect without a value starts as false, through the constant node shared by all
    // expression tables. For other kinds a missing value is no error here, and a missing domain
    // has already been reported by `verify`.
    if (failure_or_effect(kind)) {
      declared = verified = FALSE_NODE;
      current = 0;
    }
    return 0;
  }
  // An inherited variable that already has a verified value isn't verified in full again: only the
  // domain and role rules are applied to that value, so its expression is not walked a second
  // time.
  return verify_value_fields(env, declared, verified, current, value_position, full && !(origin != 0 && verified != 0));
}

int VRL1_VARIABLE::verify_config_value(VRL1_VERIF_ENVIRONNEMENT& env, VRL1_EXPR_FORMS& value,
                                       const FILE_READ_ELT& position) {
  if (domain_code == 0 || value.read == 0) return 0;
  // The derived forms are cleared so that nothing from an earlier check is reused. The work is
  // done on the caller's forms, and the variable's own declared, verified and current values are
  // not touched.
  value.verified = value.instantiated = 0;
  return verify_value_fields(env, value.read, value.verified, value.instantiated, position, true);
}

// The parameters deliberately hide the members of the same name, so one body serves both the
// variable's own value and a configuration value. Kind, role, domain and `reinit` still come from
// the variable.
int VRL1_VARIABLE::verify_value_fields(VRL1_VERIF_ENVIRONNEMENT& env, std::uint32_t& declared,
                                       std::uint32_t& verified, std::uint32_t& current,
                                       const FILE_READ_ELT& value_position, bool full) {
  const FACET_TEXTS& texts = facet_texts();
  const char* facet = reinit != 0 ? texts.reinit.c_str()
                      : env.current_type() ? texts.in_type.c_str()
                                           : texts.value.c_str();
  const SYMBOL_POOL& pool = env.pool();
  const char* name_text = pool.text_or_empty(name);
  VRL1_EXPRESSION_TAB& table = env.expressions();
  int found = 0;
  int obtained;
  int constancy;
  if (!full) {
    if (verified == 0) verified = declared;
    obtained = verified ? table.node(verified).domain(env) : 0;
    // The value is taken as constant at the highest level, so neither constancy rule below can
    // reject it.
    constancy = 2;
  } else {
    ERROR_CONTEXT context(main_reporter(), pool, file, line, VER_ID(VER_incorrect_expression), stable_text(facet),
                          pool_text(pool, name));
    // `domain` and `constancy` are results that verifying a node leaves in the environment.
    // Without the reset, those of the previously verified expression could be read as belonging to
    // this one.
    env.reset_state();
    NODE_NUMBER out = 0;
    if (declared) found += table.node(declared).verify(env, out);
    verified = out;
    obtained = env.domain;
    constancy = env.constancy;
  }
  const int expected = domain_code;
  // Without an obtained domain there is nothing to compare or convert, and the value stays as it
  // is.
  if (obtained > 0) {
    const VRL1_DOMAIN_TAB& domains = env.domains();
    bool wrong = false;
    // A symbol domain accepts a value whose symbol set shares at least one symbol with it. Basic
    // domains are ordered by their codes: an integer given for a real passes and is converted
    // below, while a real given for an integer is refused.
    if (expected >= D_SYMBOL)
      wrong = obtained < D_SYMBOL || !symbol_sets_intersect(*domains.symbols(expected), *domains.symbols(obtained));
    else
      wrong = expected < obtained;
    if (wrong) {
      const std::string expected_text = domains.domain_text(expected, &pool);
      const std::string obtained_text = domains.domain_text(obtained, &pool);
      found += main_reporter().report("VER_incorrect_variable_domains", facet, name_text,
                                      pool.text_or_empty(value_position.file), value_position.line,
                                      expected_text.c_str(), obtained_text.c_str());
    } else if (expected < D_SYMBOL && obtained < D_SYMBOL) {
      verified = widened(table, verified, obtained, expected);
      // The verified node may have just been replaced by a conversion, so the current form is
      // cleared and `instantiate` starts again from the verified one.
      current = 0;
    }
  }
  // Role bits 0x2 and 0x8 demand level 2, while a plain constant or a reinitialised variable only
  // refuses level 0. A value of level 1 thus passes for a constant without those bits and fails
  // with either. At most one of the two errors is reported.
  if ((role & 0x2 || role & 0x8) && constancy != 2)
    found += main_reporter().report("VER_non_conception_constant_value", facet, name_text,
                                    pool.text_or_empty(value_position.file), value_position.line);
  else if ((kind == CONSTANT || reinit == 1) && constancy == 0)
    found += main_reporter().report("VER_non_constant_value", facet, name_text,
                                    pool.text_or_empty(value_position.file), value_position.line);
  return found;
}

int VRL1_VARIABLE::instantiate(VRL0_INST_ENVIRONNEMENT& env) {
  int found = 0;
  if (state > 2) return 0;
  ERROR_CONTEXT context(main_reporter(), env.pool().text_or_empty(file), line, "INST_in_variable_instanciation",
                        env.pool().text_or_empty(name));
  if (verified) {
    // A current value already there, such as one from the configuration, is kept; otherwise
    // instantiation starts from the verified form and leaves that form for the next instantiation.
    if (!current) current = verified;
    found += env.instantiate_expression(name, *this, current, SYMBOL_ID("INST_op_name_default_or_init_value"));
  }
  if (order0_fiab_data()) found += order0_fiab_data()->instantiate(env);
  errors += found;
  // The state moves on only without errors, so a failed instantiation is tried again by the next
  // call, while a successful one returns at once.
  if (found == 0) state = 3;
  return found;
}

int VRL1_VARIABLE::compute_initial_value(VRL1_ENVIRONNEMENT& env, std::uint32_t object, bool& known) {
  const SYMBOL_POOL& pool = env.pool();
  ERROR_MANAGER& reporter = main_reporter();
  // `reduce_to_value` tells whether the value is known, not how many errors it raised, so these
  // are counted by difference: 4 before and 6 after gives 2. The saved depth lets the end remove
  // every context pushed since.
  const std::uint32_t before = reporter.error_count();
  const int depth = reporter.context_depth();
  if (object)
    reporter.push_context_no_position("INST_in_initial_value_computation", pool.text_or_empty(name),
                                      pool.text_or_empty(object));
  else
    reporter.push_context_no_position("INST_in_global_initial_value_computation", pool.text_or_empty(name));
  int found = 0;
  if (current) {
    known = reduce_to_value(env, current);
    found = static_cast<int>(reporter.error_count() - before);
  } else {
    // With no expression there is nothing left to reduce, so the value counts as known even when
    // its absence is reported. NO_VALUE_NEEDED suppresses that report.
    known = true;
    if (!(flags & NO_VALUE_NEEDED))
      found = reporter.report("INST_constant_without_value", pool.text_or_empty(name), pool.text_or_empty(file), line);
  }
  reporter.pop_contexts_to(depth);
  return found;
}

namespace {
// The current value of `variable` evaluated by `evaluate`, when it can be read.
template <class EVALUATE>
bool current_value(const VRL1_VARIABLE& variable, VRL1_ENVIRONNEMENT& env, EVALUATE evaluate) {
  if (!variable.current || (variable.flags & VRL1_VARIABLE::VALUE_WITHHELD)) return false;
  if (!env.expressions().is_valid(variable.current)) return false;
  // The evaluation may write the node number it is given, so it works on a local copy and the
  // variable's current value stays unchanged.
  NODE_NUMBER residual = variable.current;
  return evaluate(env.expressions().node(variable.current), residual);
}
// The values of the running simulation that a bound variable reads; null, after the
// internal check, when the variables were bound without them.
const SIMULATION_VALUES* simulation_values(const VRL1_ENVIRONNEMENT& env) {
  const SIMULATION_VALUES* values = env.model().simulation_values;
  if (values == nullptr) internal_check("vrl1_variable", __LINE__, "no_simulation_values");
  return values;
}
// Address of a variable bound to the running simulation.
std::uint32_t slot(const VRL1_VARIABLE& variable) { return static_cast<std::uint32_t>(variable.sim_index); }
}  // namespace

// A variable bound to the running simulation reads the simulation's current state.
bool VRL1_VARIABLE::get_boolean_value(VRL1_ENVIRONNEMENT& env, bool& value) const {
  // A bound variable ignores its own expression and the VALUE_WITHHELD flag. On failure here
  // `value` is left as the caller set it, so the result must be tested first.
  if (sim_index >= 0) {
    const SIMULATION_VALUES* values = simulation_values(env);
    if (values) value = values->boolean_value(slot(*this));
    return values != nullptr;
  }
  return current_value(*this, env, [&](const VRL1_EXPRESSION& e, NODE_NUMBER& r) { return e.evaluate_boolean(env, value, r); });
}
bool VRL1_VARIABLE::get_integer_value(VRL1_ENVIRONNEMENT& env, std::int32_t& value) const {
  if (sim_index >= 0) {
    const SIMULATION_VALUES* values = simulation_values(env);
    if (values) value = values->integer_value(slot(*this));
    return values != nullptr;
  }
  return current_value(*this, env, [&](const VRL1_EXPRESSION& e, NODE_NUMBER& r) { return e.evaluate_integer(env, value, r); });
}
bool VRL1_VARIABLE::get_real_value(VRL1_ENVIRONNEMENT& env, double& value) const {
  if (sim_index >= 0) {
    const SIMULATION_VALUES* values = simulation_values(env);
    if (values) value = values->real_value(slot(*this));
    return values != nullptr;
  }
  return current_value(*this, env, [&](const VRL1_EXPRESSION& e, NODE_NUMBER& r) { return e.evaluate_real(env, value, r); });
}
bool VRL1_VARIABLE::get_symbol_value(VRL1_ENVIRONNEMENT& env, std::uint32_t& value) const {
  if (sim_index >= 0) {
    // The symbol's text in the simulation, as a name of the model.
    const SIMULATION_VALUES* values = simulation_values(env);
    const char* text = values ? values->symbol_value(slot(*this)) : nullptr;
    // The text is looked up, not added: a symbol the pool doesn't know gives 0, which is returned
    // as failure.
    value = text ? env.pool().find(text) : 0;
    return value != 0;
  }
  return current_value(*this, env, [&](const VRL1_EXPRESSION& e, NODE_NUMBER& r) { return e.evaluate_symbol(env, value, r); });
}

void VRL1_VARIABLE::reset_instantiation() {
  current = 0;
  drop_order0_fiab_data();
  sim_index = -1;
  // Works together with the last step: a variable of the type's own goes from 3 to 2 and then to
  // 0, so it is verified again, while an inherited one stops at 2 and keeps its verification.
  // State 1 is left alone.
  if (state > 2) state = 2;
  flags = 0;
  if (origin == 0 && state == 2) state = 0;
}

std::ostream& VRL1_VARIABLE::write_text(std::ostream& stream, const SYMBOL_POOL& pool,
                                        const VRL1_EXPRESSION_TAB& expressions, const VRL1_DOMAIN_TAB& domains,
                                        const VRL1_APPLIED_FIAB_MODELS* fiab_models, bool own_only,
                                        bool type_form) const {
  // With `own_only`, an inherited variable shows only its name and what was changed on it: an
  // assigned value or altered reliability data. The full form is the one with neither restriction.
  const bool facets = !own_only || origin == 0;
  const bool full_form = !own_only && !type_form;
  if (name) stream << "\t  " << binding_context().instance_name_text(name, pool, true);
  if (facets) write_label("\t\t", stream, pool);
  // In the order-1 forms a law parameter's domain is real by its declaration.
  if (facets && domain_code && (!failure_or_effect(kind) || full_form) && (full_form || !law_parameter))
    stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_domain_keyword")) << ' '
           << domains.domain_text(domain_code, &pool);
  if (type_form) {
    if (edition)
      stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_edition_keyword")) << ' ' << edition_text(edition);
    if (declared_role() > 1)
      stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_role_keyword")) << ' ' << role_keyword(role, 0);
  }
  const bool assigned = flags & (SET_BY_OD | SET_BY_CONFIG);
  if (value() && (facets || assigned) && (kind != EFFECT || full_form)) {
    const char* keyword = reinit == 1 ? "INST_reinitialisation_keyword"
                          : type_form ? "INST_op_name_default_or_init_value"
                                      : "INST_op_init_value_keyword";
    // The current value is shown in the full form or when it was assigned. Otherwise the text goes
    // back to the type's value, so an instantiated expression doesn't replace the one inherited or
    // declared.
    std::uint32_t shown = !type_form && (!own_only || assigned) ? value() : (verified ? verified : declared);
    stream << "\n\t\t" << keyword_text(SYMBOL_ID(keyword)) << ' ';
    print_expression(stream, pool, expressions, shown, 1);
  }
  if (kind == FAILURE) {
    // The type form uses the data as read, and so does the own-only form while no order-0 data
    // exists; the other cases use the order-0 data, which may be null and then prints nothing.
    const VRL_FIAB_DATA* data = type_form || (own_only && !order0_fiab_data())
                                    ? fiab_data()
                                    : static_cast<const VRL_FIAB_DATA*>(order0_fiab_data());
    const bool changed = order0_fiab_data() && order0_fiab_data()->word;
    if (data && (facets || changed)) {
      if (fiab_models)
        data->write_model_text(stream, name, pool, expressions, domains, *fiab_models);
      else
        data->write_text(stream, pool, expressions);
    }
  }
  return stream << ";\n";
}

void VRL1_VARIABLE::write_xml(XML_NODE& node, VRL1_ENVIRONNEMENT& env, std::uint32_t bits) const {
  const char* tag = kind == CONSTANT ? "CONSTANT" : kind == EFFECT ? "EFFECT" : kind == FAILURE ? "FAILURE" : "ATTRIBUT";
  const SYMBOL_POOL& pool = env.pool();
  XML_NODE* element = node.add_child(tag);
  if (name) element->add_child("NAME", pool.text_or_empty(name));
  if ((bits & 0x8) && edition) element->add_child("EDITION", edition_keyword(edition, 1));
  if ((bits & 0x10) && role) element->add_child("ROLE", role_keyword(role, 1));
  if ((bits & 0x20) && label) element->add_child("LABEL", pool.text_or_empty(label));
  // Failures and effects are left out, since `verify` accepts only the boolean domain for them.
  if ((bits & 0x40) && domain_code && (kind == CONSTANT || kind == ATTRIBUT))
    env.domains().write_xml(domain_code, *element, &pool);
  if ((bits & 0x80) && kind == ATTRIBUT) element->add_child("REINIT", boolean_keyword(reinit == 1 ? 1 : 0, 1));
  if (kind != EFFECT && (declared || current)) {
    std::uint32_t shown = 0;
    // 0x200 alone asks for the value in force. With 0x400 the two are split: for bits 0x700
    // DEFAULT holds the verified or declared value, and DO_VAL the value in force if it was set by
    // OD and the role isn't 8.
    if ((bits & 0x200) && !(bits & 0x400))
      shown = value();
    else if (bits & 0x100)
      shown = verified ? verified : declared;
    if (shown) element->add_child("DEFAULT", expression_text(env.expressions(), shown, pool, 1));
    if ((bits & 0x400) && (flags & SET_BY_OD) && role != 8)
      element->add_child("DO_VAL", expression_text(env.expressions(), value(), pool, 1));
  }
  if (const VRL_FIAB_DATA* data = order0_fiab_data() ? order0_fiab_data() : fiab_data())
    data->write_xml(*element, pool, env.expressions(), bits);
  // An element holding nothing but its name is removed again, unless names alone were asked for:
  // bits 0 or 0x800 keep it, 0x1800 doesn't. It was added last, so the parent's child count is its
  // position.
  const bool keeps_name_only = bits == 0 || ((bits & 0x800) && bits < 0x1000);
  if (element->child_count() == 1 && name && !keeps_name_only) node.delete_child(node.child_count());
}
