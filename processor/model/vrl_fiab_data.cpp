// vrl_fiab_data.cpp: setters, merge, verification, instantiation and the text and XML
// forms of reliability data.
#include "model/vrl_fiab_data.h"

#include <ostream>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/vrl_typobj.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

// The parameter codes one model accepts: only the first `count` places of `parameters` hold codes,
// the rest stay 0.
struct FIAB_MODEL_ROW {
  int count;
  int parameters[FIAB_PARAMETER_LAST];
};

// Fills the places from 0 upwards, so the codes keep the order they are listed in. A list may hold
// at most FIAB_PARAMETER_LAST codes, the size of the array.
constexpr FIAB_MODEL_ROW make_row(std::initializer_list<int> codes) {
  FIAB_MODEL_ROW row{0, {}};
  for (int code : codes) row.parameters[row.count++] = code;
  return row;
}

// Indexed directly by model code, hence the empty row for code 0. The macro drops its `code`
// argument, so a row's place in fiab_models.def alone decides which model it serves: the first
// entry there becomes row 1.
const FIAB_MODEL_ROW FIAB_MODELS[FIAB_MODEL_LAST + 1] = {
    make_row({}),
#define FIAB_MODEL(code, ...) make_row({__VA_ARGS__}),
#include "model/fiab_models.def"
};

const char* name_text(const SYMBOL_POOL& pool, std::uint32_t name) { return pool.text_or_empty(name); }

// Expression number 0 means no value and is written as the digit 0, so that a parameter without
// value still takes its place in the output.
void write_value(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table,
                 std::uint32_t expression) {
  if (expression)
    print_expression(stream, pool, table, expression, 1);
  else
    stream << '0';
}

}  // namespace

// The parameter codes of `model` in table order, with their number in `count`. A code outside 1 to
// FIAB_MODEL_LAST gives null and count 0, so callers can loop up to `count` without testing the
// pointer.
const int* fiab_model_parameters(int model, int& count) {
  if (model < 1 || model > FIAB_MODEL_LAST) {
    count = 0;
    return nullptr;
  }
  count = FIAB_MODELS[model].count;
  return FIAB_MODELS[model].parameters;
}

bool fiab_model_has_parameter(int model, int parameter) {
  int count = 0;
  const int* parameters = fiab_model_parameters(model, count);
  for (int k = 0; k < count; ++k)
    if (parameters[k] == parameter) return true;
  return false;
}

// Model entries.

int VRL_FIAB_MODEL_ENTRY::set_parameter(int code, std::uint32_t expression, bool force) {
  // A code out of range is ignored without an error. A parameter already set keeps its first value
  // and is reported, unless `force` replaces it.
  if (code < 0 || code > FIAB_PARAMETER_LAST) return 0;
  if (parameters[code] == 0 || force) {
    parameters[code] = expression;
    return 0;
  }
  return main_reporter().report("SCAN_parameter_defined_twice", law_parameter_keyword(code));
}

void VRL_FIAB_MODEL_ENTRY::clear_parameters() {
  for (std::uint32_t& parameter : parameters) parameter = 0;
}

// Checks each parameter code against the model's row: a value the model does not take is reported,
// and one it takes but lacks is reported only when `compulsory`. Data that overload others pass
// false, since they may give just the parameters they change.
int VRL_FIAB_MODEL_ENTRY::verify(VRL1_VERIF_ENVIRONNEMENT& env, bool compulsory) {
  const SYMBOL_POOL& pool = env.pool();
  const std::string model_keyword = failure_mode_keyword(model);
  ERROR_CONTEXT context(main_reporter(), name_text(pool, file), line, "VER_in_verify_fiab_model", model_keyword.c_str());
  int count = 0;
  for (int code = 1; code <= FIAB_PARAMETER_LAST; ++code) {
    const std::string parameter_keyword = law_parameter_keyword(code);
    if (!fiab_model_has_parameter(model, code)) {
      if (parameters[code])
        count += main_reporter().report("VER_unallowed_param_defined", model_keyword.c_str(), parameter_keyword.c_str());
      continue;
    }
    if (!parameters[code]) {
      if (compulsory)
        count += main_reporter().report("VER_compulsory_param_not_defined", model_keyword.c_str(),
                                        parameter_keyword.c_str());
      continue;
    }
    // The domain and constancy tested below are read from the environment, so what the previous
    // parameter left there must be cleared first.
    env.reset_state();
    NODE_NUMBER verified = 0;
    const int errors = env.expressions().node(parameters[code]).verify(env, verified);
    count += errors;
    // After a failed verification the environment's domain and constancy say nothing reliable
    // about this parameter, so the checks below are skipped.
    if (errors != 0) continue;
    // Verification may yield another expression that replaces the one read; 0 leaves the parameter
    // as it is.
    if (verified) parameters[code] = verified;
    const int domain = env.domain;
    // Boolean and integer values pass as well as real ones, and so do the codes D_NONE and -1.
    // This check and the constancy check are independent: one parameter can be reported by both.
    if (domain != D_NONE && domain != D_BOOLEAN && domain != D_INTEGER && domain != D_REAL && domain != -1)
      count += main_reporter().report("VER_fiab_param_not_real_value", parameter_keyword.c_str(),
                                      expression_text(env.expressions(), parameters[code], pool, 1));
    if (env.constancy != 2)
      count += main_reporter().report("VER_fiab_param_non_constant_value", parameter_keyword.c_str(),
                                      expression_text(env.expressions(), parameters[code], pool, 1));
  }
  return count;
}

// Reliability data.

VRL_FIAB_DATA::VRL_FIAB_DATA(const FILE_READ_ELT& position) {
  file = position.file;
  line = position.line;
}

// Finds the entry of model `code` or appends an empty one, so that going through here keeps one
// entry per model. `position` is recorded only for a new entry; an existing one keeps its own.
VRL_FIAB_MODEL_ENTRY* VRL_FIAB_DATA::model_entry(const FILE_READ_ELT& position, int code) {
  if (VRL_FIAB_MODEL_ENTRY* found = find_model_entry(code)) return found;
  VRL_FIAB_MODEL_ENTRY entry;
  entry.file = position.file;
  entry.line = position.line;
  entry.model = static_cast<std::uint8_t>(code);
  return entries.at(entries.append(entry));
}

VRL_FIAB_MODEL_ENTRY* VRL_FIAB_DATA::find_model_entry(int code) {
  for (unsigned int k = 1; k <= entries.count(); ++k)
    if (entries.at(k)->model == code) return entries.at(k);
  return nullptr;
}

const VRL_FIAB_MODEL_ENTRY* VRL_FIAB_DATA::find_model_entry(int code) const {
  // The search changes nothing, so casting const away here only lets both forms share one loop.
  return const_cast<VRL_FIAB_DATA*>(this)->find_model_entry(code);
}

int VRL_FIAB_DATA::set_default_model(int code, bool force) {
  // Code 0 stands for no default model. A second setting without `force` is reported and leaves
  // the first in place.
  if (default_model == 0 || force) {
    default_model = static_cast<std::uint8_t>(code);
    return 0;
  }
  return main_reporter().report("SCAN_default_model_defined_twice");
}

int VRL_FIAB_DATA::set_replace_failure(std::uint32_t expression, bool force) {
  if (replaced_failure == 0 || force) {
    replaced_failure = expression;
    return 0;
  }
  return main_reporter().report("SCAN_replace_failure_defined_twice");
}

// Lays `other` over these data: what it gives wins, what it leaves at 0 is kept. With `replace`,
// the replaced failure and the model entries that `other` lacks are dropped too. The result is
// always 0.
int VRL_FIAB_DATA::merge(const VRL_FIAB_DATA& other, bool replace) {
  VRL1_GROUP_COND::merge(other);
  if (other.replaced_failure)
    replaced_failure = other.replaced_failure;
  else if (replace)
    replaced_failure = 0;
  if (other.default_model) default_model = other.default_model;
  for (unsigned int k = 1; k <= other.entries.count(); ++k) {
    const VRL_FIAB_MODEL_ENTRY* given = other.entries.at(k);
    if (VRL_FIAB_MODEL_ENTRY* own = find_model_entry(given->model)) {
      // Merged parameter by parameter, with `replace` as well: own values 3 and 7 under given
      // values 0 and 5 become 3 and 5.
      for (int code = 0; code <= FIAB_PARAMETER_LAST; ++code)
        if (given->parameters[code]) own->parameters[code] = given->parameters[code];
    } else {
      entries.append(*given);
    }
  }
  if (replace) {
    // Backwards, so that the last entry moved into a freed place was already kept.
    for (unsigned int k = entries.count(); k >= 1; --k)
      if (!other.find_model_entry(entries.at(k)->model)) entries.remove_at(k);
  }
  return 0;
}

// Without `base` these are complete data and everything is checked. With `base` they overload it:
// groups and condition are not verified, parameters may be missing, and each model must already
// have an entry in `base`.
int VRL_FIAB_DATA::verify(VRL1_VERIF_ENVIRONNEMENT& env, const VRL_FIAB_DATA* base) {
  const SYMBOL_POOL& pool = env.pool();
  ERROR_CONTEXT context(main_reporter(), name_text(pool, file), line, "VER_in_verify_fiab_data");
  int count = 0;
  if (!base) count += VRL1_GROUP_COND::verify(env);
  if (replaced_failure) {
    env.reset_state();
    NODE_NUMBER verified = 0;
    const int errors = env.expressions().node(replaced_failure).verify(env, verified);
    count += errors;
    if (errors == 0) {
      if (verified) replaced_failure = verified;
      const char* text = expression_text(env.expressions(), replaced_failure, pool, 1);
      // Set by the verification just above as a side effect; it must be read before anything else
      // is verified in this environment.
      const VRL1_VARIABLE* variable = env.designated_variable;
      if (!variable)
        count += main_reporter().report("VER_replace_failure_not_variable", text);
      else if (variable->kind != VRL1_VARIABLE::FAILURE)
        count += main_reporter().report("VER_replace_failure_not_failure", text);
    }
  }
  if (default_model) {
    // Overloading data may name a default model that only `base` describes, so the entry is looked
    // for there.
    const VRL_FIAB_DATA* holder = base ? base : this;
    if (!holder->find_model_entry(default_model))
      count += main_reporter().report("VER_default_model_undefined", failure_mode_keyword(default_model));
  } else if (entries.count() >= 2 && !(base && base->default_model)) {
    count += main_reporter().report("VER_no_default_fiab_model_defined");
  } else if (entries.count() == 1) {
    // A single entry needs no explicit choice: with one entry of model 4 and no default, the
    // default becomes 4.
    default_model = entries.at(1)->model;
  }
  for (unsigned int k = 1; k <= entries.count(); ++k) {
    VRL_FIAB_MODEL_ENTRY* entry = entries.at(k);
    if (!base)
      count += entry->verify(env, true);
    else if (!base->find_model_entry(entry->model))
      count += main_reporter().report("CONFIG_overload_a_model_not_defined_in_BDC", failure_mode_keyword(entry->model));
    else
      count += entry->verify(env, false);
  }
  return count;
}

int VRL_FIAB_DATA::instantiate(VRL0_INST_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  int count = 0;
  if (condition) {
    count += env.instantiate_expression(0, *this, condition, SYMBOL_ID("INST_op_name_condition"));
    // A condition that evaluates to false removes the models, and the loop below then has nothing
    // to do. `default_model` stays set, so `applied_model` can name a model that has no entry.
    if (env.evaluate && condition == CN_FALSE) entries.clear();
  }
  for (unsigned int k = 1; k <= entries.count(); ++k) {
    VRL_FIAB_MODEL_ENTRY* entry = entries.at(k);
    ERROR_CONTEXT context(main_reporter(), name_text(pool, entry->file), entry->line, "INST_in_model_instanciation",
                          failure_mode_keyword(entry->model));
    int entry_errors = 0;
    for (int code = 1; code <= FIAB_PARAMETER_LAST; ++code) {
      std::uint32_t& parameter = entry->parameters[code];
      if (!parameter) continue;
      NODE_NUMBER instantiated = 0;
      entry_errors += env.expressions().node(parameter).instantiate(env, instantiated);
      // Stored even when the instantiation failed; the error count tells the caller.
      parameter = instantiated;
      // `entry_errors` adds up over the whole entry, so after one failing parameter the later ones
      // are still instantiated but no longer reduced to values.
      if (entry_errors == 0 && parameter) reduce_to_value(env, parameter);
    }
    count += entry_errors;
  }
  return count;
}

// The default model, else the first entry's model, else 0. The code returned need not have an
// entry.
int VRL_FIAB_DATA::applied_model() const {
  if (default_model) return default_model;
  return entries.count() ? entries.at(1)->model : 0;
}

// Puts the condition, parameters and failure of the applied model into the shared binding context,
// from which the model's text is then written. False, with the context untouched, when that model
// has no entry. After true the caller must clear the context.
bool VRL_FIAB_DATA::bind_applied_model(std::uint32_t failure_access, std::uint32_t failure) const {
  const VRL_FIAB_MODEL_ENTRY* entry = find_model_entry(applied_model());
  if (!entry) return false;
  BINDING_CONTEXT& context = binding_context();
  context.bind(BINDING_CONTEXT::CONDITION, condition);
  // Codes without value are bound too, as 0, so that no earlier binding of theirs remains.
  for (int code = 1; code <= FIAB_PARAMETER_LAST; ++code) context.bind(code, entry->parameters[code]);
  context.bind(BINDING_CONTEXT::FAILURE, failure_access);
  context.set_nm_name(failure);
  return true;
}

void VRL_FIAB_DATA::write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table,
                              std::uint32_t flags) const {
  // Bit 0x1000 selects the groups, condition and replaced failure, bit 0x800 the default model and
  // the model entries.
  if (flags & 0x1000) write_groups_condition_xml(node, pool, table);
  if ((flags & 0x800) && default_model) node.add_child("DEFAULT_MODEL", failure_mode_code(default_model));
  if ((flags & 0x1000) && replaced_failure)
    node.add_child("REPLACE_FAILURE", expression_text(table, replaced_failure, pool, 1));
  if (!(flags & 0x800) || entries.count() == 0) return;
  XML_NODE* models = node.add_child("FIAB_MODELS");
  for (unsigned int k = 1; k <= entries.count(); ++k) {
    const VRL_FIAB_MODEL_ENTRY* entry = entries.at(k);
    XML_NODE* element = models->add_child(failure_mode_code(entry->model));
    int count = 0;
    const int* parameters = fiab_model_parameters(entry->model, count);
    for (int j = 0; j < count; ++j)
      if (std::uint32_t value = entry->parameters[parameters[j]])
        element->add_child(law_parameter_code(parameters[j]), expression_text(table, value, pool, 1));
  }
}

void VRL_FIAB_DATA::write_text(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const {
  stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_fiab_data_keyword"));
  write_groups_text(stream, pool, "\n\t\t  ");
  if (condition) {
    stream << '\n';
    print_keyword_expression(stream, pool, table, condition, 70, "\t\t  ", SYMBOL_ID("INST_op_name_condition"), " ");
  }
  const char* model_prefix = keyword_text(SYMBOL_ID("INST_model_prefix"));
  // With a single entry the default is left out, since `verify` deduces it from that entry.
  if (default_model && entries.count() > 1)
    stream << "\n\t\t  " << keyword_text(SYMBOL_ID("INST_default_model")) << ' ' << model_prefix
           << failure_mode_keyword(default_model) << ' ';
  if (replaced_failure) {
    stream << '\n';
    print_keyword_expression(stream, pool, table, replaced_failure, 70, "\t\t", SYMBOL_ID("INST_replace_failure"), " ");
  }
  for (unsigned int k = 1; k <= entries.count(); ++k) {
    const VRL_FIAB_MODEL_ENTRY* entry = entries.at(k);
    stream << "\n\t\t  " << model_prefix << failure_mode_keyword(entry->model);
    int count = 0;
    const int* parameters = fiab_model_parameters(entry->model, count);
    // Every parameter of the model is written, in table order, those without value as 0.
    for (int j = 0; j < count; ++j) {
      stream << "\n\t\t\t" << law_parameter_keyword(parameters[j]) << ' ';
      write_value(stream, pool, table, entry->parameters[parameters[j]]);
    }
  }
}

void VRL_FIAB_DATA::write_model_text(std::ostream& stream, std::uint32_t failure, const SYMBOL_POOL& pool,
                                     const VRL1_EXPRESSION_TAB& table, const VRL1_DOMAIN_TAB& domains,
                                     const VRL1_APPLIED_FIAB_MODELS& models) const {
  const int model = applied_model();
  const VRL1_FIAB_MODEL_MODEL* model_type = nullptr;
  if (model) {
    // The applied model's type bears the failure mode's keyword as its name. If the pool does not
    // know that name, or no such type exists, the macro call below is written instead.
    const std::uint32_t type_name = pool.find(failure_mode_keyword(model));
    if (type_name) model_type = models.find_name(type_name);
  }
  if (replaced_failure)
    stream << "(*" << keyword_text(SYMBOL_ID("INST_replaced_by")) << expression_text(table, replaced_failure, pool, 1)
           << "*)";
  if (model_type) {
    stream << ";\n";
    VRL1_EXPRESSION access;
    access.op = OPI_VARIABLE_ACCESS;
    access.first = failure;
    // The rules refer to the failure through an expression that accesses it, so its number is
    // looked up in the table. If nothing can be bound, only the semicolon above is written.
    if (bind_applied_model(table.find_number(access), failure)) {
      model_type->write_text(stream, domains, pool, table, groups);
      binding_context().clear();
    }
    return;
  }
  stream << '\n';
  const VRL_FIAB_MODEL_ENTRY* entry = nullptr;
  // Stricter than `applied_model`: with several entries and no default model, no entry is chosen
  // and no macro call is written.
  for (unsigned int k = 1; k <= entries.count() && !entry; ++k)
    if (entries.at(k)->model == default_model) entry = entries.at(k);
  if (!entry && entries.count() == 1) entry = entries.at(1);
  if (!entry) return;
  stream << "\t\t" << keyword_text(SYMBOL_ID("INST_macro_keyword")) << failure_mode_keyword(entry->model) << '(';
  if (condition)
    print_expression(stream, pool, table, condition, 1);
  else
    stream << keyword_text(SYMBOL_ID("INST_op_true_keyword"));
  stream << ',' << BINDING_CONTEXT::quote_name(name_text(pool, failure));
  int count = 0;
  const int* parameters = fiab_model_parameters(entry->model, count);
  for (int j = 0; j < count; ++j) {
    stream << ',';
    write_value(stream, pool, table, entry->parameters[parameters[j]]);
  }
  if (groups.count() > 0) {
    stream << ',' << keyword_text(SYMBOL_ID("INST_group_keyword"));
    for (unsigned int k = 1; k <= groups.count(); ++k)
      stream << ' ' << BINDING_CONTEXT::quote_name(name_text(pool, *groups.at(k)));
  } else {
    stream << ", ";
  }
  stream << ")\n";
}
