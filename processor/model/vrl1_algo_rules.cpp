// vrl1_algo_rules.cpp: rule blocks of DO algorithms: their XML form, inheritance,
// verification and runs on objects; the building and solving of equation systems.
#include "model/vrl1_algo_rules.h"

#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "expressions/evaluation_support.h"
#include "expressions/expression_errors.h"
#include "expressions/expression_printing.h"
#include "expressions/operators.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/algorithme_od.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "model/vrl1_type.h"
#include "model/vrl1_variable.h"
#include "utils/error_manager.h"
#include "utils/linear_system.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

const char* text(const SYMBOL_POOL& pool, std::uint32_t name) { return pool.text_or_empty(name); }
// The result follows the current catalogue language, so it is looked up at each use instead of
// being kept in the tables below, which hold only keyword ids.
const char* keyword(const char* id) { return keyword_text(SYMBOL_ID(id).id); }

/// Phase keywords, by phase.
constexpr const char* PHASE_KEYWORDS[3] = {"VRL1_start_keyword", "VRL1_input_keyword", "VRL1_output_keyword"};
// Indexed by phase like PHASE_KEYWORDS, so both arrays must keep the order of the phase values.
// These fixed tags are the ones written; reading also takes the keyword in the current language.
constexpr const char* PHASE_TAGS[3] = {"DEPART", "ENTREE", "SORTIE"};

/// The trace level of the current algorithm, 0 without one.
int trace_level(const VRL1_ENVIRONNEMENT& env) {
  // Thresholds used in this source: above 1 the start and end of an object's rules are traced,
  // above 2 each action that runs, above 3 the equation systems with their matrices.
  return env.current_algorithm() ? env.current_algorithm()->trace_level : 0;
}

/// Checks the precompilation condition of an element, then evaluates it: `off` is set
/// when it gave errors or the constant false. The verification errors.
int precompilation_condition(VRL1_EXPR_FORMS& forms, VRL1_VERIF_ENVIRONNEMENT& env, const FILE_READ_ELT& position,
                             std::uint32_t element, bool& off) {
  off = false;
  // An element without a precompilation condition stays on and costs no evaluation.
  if (!forms.read) return 0;
  const std::uint32_t keyword_id = SYMBOL_ID("VRL1_if_cpp_keyword").id;
  // The condition is verified in a copy, so what this check changes in the copy's own state does
  // not reach the verification of the element's other slots.
  VRL1_VERIF_ENVIRONNEMENT copy(env);
  if (const int errors = forms.reverify(copy, element, position, keyword_id, D_BOOLEAN, 0)) return errors;
  VRL0_INST_ENVIRONNEMENT evaluation(env, true);
  // Errors raised while evaluating are detected by comparing the reporter's count before and
  // after. They switch the element off but are not part of the returned count, which covers the
  // verification of the condition only.
  const std::uint32_t before = main_reporter().error_count();
  forms.instantiated = 0;
  forms.instantiate(evaluation, element, position, keyword_id);
  // Just the constant false or a failed evaluation switches the element off. A condition that
  // stays symbolic leaves it on. The value left in `instantiated` is read again by the runs and by
  // the building of systems, which skip the element when it is CN_FALSE.
  off = main_reporter().error_count() != before || forms.instantiated == CN_FALSE;
  return 0;
}

/// Adds `tag` with the text the slot was read from, else with its most advanced form
/// printed (verified, else as read); nothing for an empty slot. Printed forms of formats
/// and GIVEN parts do not read back: the text as read is kept for writing.
void write_form(XML_NODE& node, const char* tag, const VRL1_EXPR_FORMS& forms, std::uint32_t source,
                const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table, int flag) {
  // `source` is 0 for a slot that was not filled by read_form from a text; such a slot is printed
  // from its expression tree instead.
  if (source) {
    node.add_child(tag, pool.text_or_empty(source));
    return;
  }
  const std::uint32_t number = forms.verified ? forms.verified : forms.read;
  if (number) node.add_child(tag, expression_text(table, number, pool, flag));
}

/// Whether `node` is tagged `fixed` or the current-language text of keyword `id`.
bool tag_is(const XML_NODE& node, const char* fixed, const char* id) {
  // The fixed tag is accepted whatever the catalogue language is, so a file produced by write_xml
  // can be read back under another language.
  const char* name = node.name();
  return std::strcmp(name, fixed) == 0 || std::strcmp(name, keyword(id)) == 0;
}

/// The model-pool position of an XML element.
FILE_READ_ELT position_of(const XML_NODE& node, SYMBOL_POOL& pool) {
  FILE_READ_ELT position;
  const char* file = node.source_file_text();
  // File 0 stands for an element whose source file is unknown; the line number is kept even then.
  position.file = file && *file ? pool.intern(file) : 0;
  position.line = node.line;
  return position;
}

/// Parses the text of `node` in `mode` under context `context` into `forms`; 1 when the
/// text does not parse, 0 otherwise (an empty text is ignored).
int read_form(const XML_NODE& node, VRL1_EXPR_FORMS& forms, std::uint32_t& source, SYMBOL_POOL& pool,
              VRL1_EXPRESSION_TAB& table, int mode, const char* context) {
  const char* value = node.value(true);
  // An empty element leaves `forms` and `source` as they were, so it neither clears a slot filled
  // by an earlier child nor counts as an error.
  if (!*value) return 0;
  // The text is recorded before parsing, so write_form gives back the words of the user even when
  // they did not parse.
  source = pool.intern(value);
  ERROR_CONTEXT guard(main_reporter(), node.source_file_text(), node.line, context);
  const NODE_NUMBER number = table.parse_text(value, pool, mode);
  forms.read = number;
  // The verified and instantiated forms belong to the expression that was there before; keeping
  // them would let a run use an outdated tree until the next verification.
  forms.verified = forms.instantiated = 0;
  return number ? 0 : 1;
}

/// The variable an unknown (an instantiated "?" of a variable access) stands for; `owner`,
/// when given, receives its owner.
VRL1_VARIABLE* unknown_variable(VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER unknown, std::uint32_t* owner = nullptr) {
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  if (!table.is_valid(unknown)) return nullptr;
  NODE_NUMBER access = unknown;
  // An unknown may come wrapped in an unknown-access node or directly as a variable access; the
  // wrapper is removed first so that both lead to the same lookup. Any other operator gives a null
  // pointer.
  if (table.node(access).op == OPI_UNKNOWN_ACCESS) access = table.node(access).first;
  if (!access || table.node(access).op != OPI_VARIABLE_ACCESS) return nullptr;
  // The error count of the lookup is dropped here: callers learn of a failure from the null result
  // alone.
  int errors = 0;
  return const_cast<VRL1_VARIABLE*>(evaluation_support::find_assigned_variable(env, table.node(access), errors, owner));
}

/// "name(owner)" of an unknown's variable, for traces.
std::string unknown_text(VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER unknown) {
  std::uint32_t owner = 0;
  const VRL1_VARIABLE* variable = unknown_variable(env, unknown, &owner);
  // Without a variable the expression itself is printed, so a trace line still identifies the
  // term.
  if (!variable) return expression_text(env.expressions(), unknown, env.pool(), 1);
  return std::string(text(env.pool(), variable->name)) + "(" + text(env.pool(), owner) + ")";
}

}  // namespace

// ---------------------------------------------------------------------------------------
// XML form.

namespace {
/// An expression slot of an equation or rule in XML: tag, keyword, parse mode, context.
struct SLOT {
  // Used for writing, and accepted for reading in any language.
  const char* tag;
  // Id of the keyword that is also accepted as a tag when reading; it is not used for writing.
  const char* keyword;
  int mode;
  // Id of the context message that surrounds the parse errors of this slot.
  const char* context;
};
// Shared by equations and rules, and first in both tables: write_xml relies on index 0 being the
// precompilation condition of an equation.
constexpr SLOT CPP_SLOT = {"CONDITION_CPP", "VRL1_if_cpp_keyword", 5, "ALL_in_if_cpp"};
constexpr SLOT IF_SLOT = {"CONDITION", "VRL1_if_keyword", 1, "ALL_in_if"};
// The position in this table is also the index in forms_of() and in the `texts` array of the
// equation. Changing the order here without changing forms_of() would parse a text into the wrong
// slot.
constexpr SLOT EQUATION_SLOTS[3] = {CPP_SLOT, IF_SLOT, {"FORMULE", "VRL1_formula_keyword", 2, "ALL_in_then"}};
// Same agreement as for equations: slot k, form k and text k belong together, from 0 for the
// precompilation condition to 4 for the SINON action.
constexpr SLOT RULE_SLOTS[5] = {CPP_SLOT,
                                {"SOIT", "VRL1_given_keyword", 1, "ALL_in_given"},
                                IF_SLOT,
                                {"ALORS", "VRL1_then_keyword", 4, "ALL_in_then"},
                                {"SINON", "VRL1_else_keyword", 4, "ALL_in_else"}};

/// The forms of an equation's slots, in the order of EQUATION_SLOTS.
std::array<VRL1_EXPR_FORMS*, 3> forms_of(VRL1_ALGO_EQUATION& e) { return {&e.condition_cpp, &e.condition, &e.formula}; }
// Const twin used for writing; it must list the members in the same order as the version above, or
// a file would be written with slots exchanged.
std::array<const VRL1_EXPR_FORMS*, 3> forms_of(const VRL1_ALGO_EQUATION& e) {
  return {&e.condition_cpp, &e.condition, &e.formula};
}
/// The forms of a rule's slots, in the order of RULE_SLOTS.
std::array<VRL1_EXPR_FORMS*, 5> forms_of(VRL1_ALGO_RULE& r) {
  return {&r.condition_cpp, &r.given, &r.condition, &r.then_action, &r.else_action};
}
// Const twin for write_slots, with the same order obligation as the pair for equations.
std::array<const VRL1_EXPR_FORMS*, 5> forms_of(const VRL1_ALGO_RULE& r) {
  return {&r.condition_cpp, &r.given, &r.condition, &r.then_action, &r.else_action};
}

/// Reads each child of `element` tagged as one of `slots` into its forms; the errors.
template <std::size_t N>
int read_slots(const XML_NODE& element, const SLOT (&slots)[N], const std::array<VRL1_EXPR_FORMS*, N>& forms,
               std::uint32_t* texts, SYMBOL_POOL& pool, VRL1_EXPRESSION_TAB& table) {
  // N is deduced from both the slot table and the form array, so a mismatch of their sizes does
  // not compile. `texts` is a bare pointer and must have at least N entries.
  int count = 0;
  // Children are numbered from 1. A child that matches no slot, such as the name of the equation,
  // is passed over without error. When a slot occurs twice, the later non-empty text replaces the
  // earlier one.
  for (unsigned int i = 1; i <= element.child_count(); ++i)
    for (std::size_t k = 0; k < N; ++k)
      if (tag_is(*element.child_at(i), slots[k].tag, slots[k].keyword))
        count += read_form(*element.child_at(i), *forms[k], texts[k], pool, table, slots[k].mode, slots[k].context);
  return count;
}

/// Adds a child per slot that is set (print flag `flag` for forms without text).
template <std::size_t N>
void write_slots(XML_NODE& element, const SLOT (&slots)[N], const std::array<const VRL1_EXPR_FORMS*, N>& forms,
                 const std::uint32_t* texts, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table, int flag) {
  for (std::size_t k = 0; k < N; ++k) write_form(element, slots[k].tag, *forms[k], texts[k], pool, table, flag);
}

/// The interned text of the first child tagged `tag` (or its keyword), 0 when none or empty.
std::uint32_t child_name(const XML_NODE& element, const char* tag, const char* keyword_id, SYMBOL_POOL& pool) {
  // The first matching child decides: if it is empty the result is 0, even when a later child with
  // the same tag has a text.
  for (unsigned int i = 1; i <= element.child_count(); ++i)
    if (tag_is(*element.child_at(i), tag, keyword_id))
      return *element.child_at(i)->value(true) ? pool.intern(element.child_at(i)->value(true)) : 0;
  return 0;
}
}  // namespace

int VRL1_ALGO_RULE_BLOCK::read_xml(const XML_NODE& element, SYMBOL_POOL& pool, VRL1_EXPRESSION_TAB& table) {
  // The cast assigns only the file position part of the block, leaving its name, equations and
  // rules alone.
  static_cast<FILE_READ_ELT&>(*this) = position_of(element, pool);
  ERROR_MANAGER& reporter = main_reporter();
  ERROR_CONTEXT context(reporter, element.source_file_text(), element.line, "ALL_in_the_algo_rules", text(pool, name));
  int count = 0;
  // One mark per group: 0 to 2 for the phases, 3 for the equations. A second group of the same
  // kind is ignored as a whole, so its content is neither merged nor checked.
  bool seen[4] = {false, false, false, false};
  for (unsigned int k = 1; k <= element.child_count(); ++k) {
    const XML_NODE& group = *element.child_at(k);
    if (tag_is(group, "EQUATIONS", "VRL1_equations_keyword")) {
      if (seen[3]) continue;
      seen[3] = true;
      for (unsigned int j = 1; j <= group.child_count(); ++j) {
        const XML_NODE& child = *group.child_at(j);
        if (!tag_is(child, "EQUATION", "VRL1_equation_keyword")) continue;
        VRL1_ALGO_EQUATION equation;
        // The position is stored per equation, because verification and building report their
        // errors there long after the XML tree was read.
        static_cast<FILE_READ_ELT&>(equation) = position_of(child, pool);
        equation.name = child_name(child, "NOM_EQUATION", "VRL1_equation_name_keyword", pool);
        equation.system = child_name(child, "NOM_SYSTEME", "VRL1_system_name_keyword", pool);
        ERROR_CONTEXT in_equation(reporter, child.source_file_text(), child.line, "ALL_in_the_algo_equ",
                                  text(pool, equation.name));
        count += read_slots(child, EQUATION_SLOTS, forms_of(equation), equation.texts, pool, table);
        // The search comes before the append, so an equation cannot be found as its own duplicate.
        // Unnamed equations are not compared. A duplicate is reported at the position of the first
        // one but is still added; find_equation then keeps returning the first.
        if (const VRL1_ALGO_EQUATION* first = find_equation(equation.name))
          count += reporter.report("SCAN_equation_name_used_twice", text(pool, equation.name), text(pool, first->file),
                                   first->line)
                       ? 1
                       : 0;
        equations.append(equation);
      }
      continue;
    }
    for (int phase = START; phase <= EXIT; ++phase) {
      if (!tag_is(group, PHASE_TAGS[phase], PHASE_KEYWORDS[phase]) || seen[phase]) continue;
      // Marked before the rules are read, so an empty group also counts as the one group of its
      // phase.
      seen[phase] = true;
      for (unsigned int j = 1; j <= group.child_count(); ++j) {
        const XML_NODE& child = *group.child_at(j);
        if (!tag_is(child, "REGLE", "VRL1_algo_rule_keyword")) continue;
        VRL1_ALGO_RULE rule;
        static_cast<FILE_READ_ELT&>(rule) = position_of(child, pool);
        rule.name = child_name(child, "NOM_REGLE", "VRL1_rule_name_keyword", pool);
        ERROR_CONTEXT in_rule(reporter, child.source_file_text(), child.line, "ALL_in_the_algo_rule",
                              text(pool, rule.name));
        // Parse errors are counted but the rule is kept, with `read` at 0 for the slot that
        // failed.
        count += read_slots(child, RULE_SLOTS, forms_of(rule), rule.texts, pool, table);
        rules[phase].append(rule);
      }
    }
  }
  return count;
}

void VRL1_ALGO_RULE_BLOCK::write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const {
  // Groups without content are left out, so an empty block adds no child to `node`.
  if (equations.count()) {
    XML_NODE* list = node.add_child("EQUATIONS");
    for (unsigned int k = 1; k <= equations.count(); ++k) {
      const VRL1_ALGO_EQUATION& equation = *equations.at(k);
      XML_NODE* element = list->add_child("EQUATION");
      if (equation.name) element->add_child("NOM_EQUATION", text(pool, equation.name));
      const auto forms = forms_of(equation);
      // The slots of an equation are written one by one instead of through write_slots, because
      // the system name goes between the precompilation condition and the condition.
      write_form(*element, EQUATION_SLOTS[0].tag, *forms[0], equation.texts[0], pool, table, 0);
      if (equation.system) element->add_child("NOM_SYSTEME", text(pool, equation.system));
      for (std::size_t slot = 1; slot < forms.size(); ++slot)
        write_form(*element, EQUATION_SLOTS[slot].tag, *forms[slot], equation.texts[slot], pool, table, 0);
    }
  }
  for (int phase = START; phase <= EXIT; ++phase) {
    if (!rules[phase].count()) continue;
    XML_NODE* list = node.add_child(PHASE_TAGS[phase]);
    for (unsigned int k = 1; k <= rules[phase].count(); ++k) {
      const VRL1_ALGO_RULE& rule = *rules[phase].at(k);
      XML_NODE* element = list->add_child("REGLE");
      if (rule.name) element->add_child("NOM_REGLE", text(pool, rule.name));
      // Rules print with flag 1 where equations use 0; the flag matters just for slots without a
      // recorded text.
      write_slots(*element, RULE_SLOTS, forms_of(rule), rule.texts, pool, table, 1);
    }
  }
}

void VRL1_ALGO_RULE_BLOCK::merge(const VRL1_ALGO_RULE_BLOCK& other) {
  // These two casts copy the base parts of `other` only. A plain assignment of the block would
  // replace the equations and rules before they could be combined.
  static_cast<VRL1_CHARACTERISTIC&>(*this) = other;
  static_cast<FILE_READ_ELT&>(*this) = other;
  for (unsigned int k = 1; k <= other.equations.count(); ++k) {
    const VRL1_ALGO_EQUATION& equation = *other.equations.at(k);
    // An equation with a known name is replaced where it stands, so the order of the list is kept.
    // Unnamed equations find no match and are appended: merging {A, B} with {B, unnamed} gives {A,
    // new B, unnamed}.
    if (VRL1_ALGO_EQUATION* same = find_equation(equation.name))
      *same = equation;
    else
      equations.append(equation);
  }
  // Rules are not matched by name: a phase that has rules in `other` replaces the whole phase
  // here, and a phase without any is kept. Three entry rules merged with one entry rule leave one.
  for (int phase = START; phase <= EXIT; ++phase)
    if (other.rules[phase].count()) rules[phase] = other.rules[phase];
}

VRL1_ALGO_EQUATION* VRL1_ALGO_RULE_BLOCK::find_equation(std::uint32_t equation) {
  // Name 0 means unnamed, and several equations may have it, so it must not match.
  if (!equation) return nullptr;
  for (unsigned int k = 1; k <= equations.count(); ++k)
    if (equations.at(k)->name == equation) return equations.at(k);
  return nullptr;
}

VRL1_ALGO_RULE_BLOCK* VRL1_ALGO_RULE_BLOCK_LIST::find_block(std::uint32_t algorithm) const {
  // The first block with the name is returned. The const_cast lets callers verify and run a block
  // reached through a constant type.
  for (unsigned int k = 1; k <= count(); ++k)
    if (at(k)->name == algorithm) return const_cast<VRL1_ALGO_RULE_BLOCK*>(at(k));
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Verification.

int VRL1_ALGO_RULE_BLOCK::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  POSITION_CONTEXT context(pool, *this, "VER_in_verify_OD_algorithme", text(pool, name));
  int count = 0;
  // A block with name 0 is accepted without a lookup; a named one must match a defined algorithm.
  if (name == 0 || env.find_algorithm(name)) {
    // Must come before the equations are verified: they look up their system in the current
    // algorithm.
    env.set_current_algorithm(name);
    if (env.current_type())
      count += env.check_od_type(SYMBOL_ID("VER_rules_in_built_type").id, env.current_type()->name, false);
  } else {
    // Verification goes on after an undefined algorithm, so the errors inside the equations and
    // rules are reported in the same pass.
    count += main_reporter().report("VER_algo_not_defined", text(pool, name)) ? 1 : 0;
  }
  for (unsigned int k = 1; k <= equations.count(); ++k) count += equations.at(k)->verify(env);
  for (int phase = START; phase <= EXIT; ++phase)
    for (unsigned int k = 1; k <= rules[phase].count(); ++k)
      count += rules[phase].at(k)->verify(env, keyword(PHASE_KEYWORDS[phase]));
  // Cleared so that whatever is verified next with this environment does not see the algorithm of
  // this block.
  env.set_current_algorithm(0);
  // The member accumulates over calls, while the return value is the count of this call alone.
  errors += count;
  return count;
}

int VRL1_ALGO_EQUATION::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  POSITION_CONTEXT context(pool, *this, "VER_in_verify_equation", text(pool, name));
  bool off = false;
  int errors = precompilation_condition(condition_cpp, env, *this, name, off);
  // An equation that is switched off is not verified further, so it may refer to a system or to
  // variables that do not exist in this configuration.
  if (errors || off) return errors;
  const ALGORITHME_OD* algorithm = env.current_algorithm();
  if (!system)
    errors += main_reporter().report("VER_no_equation_system_defined", text(pool, name)) ? 1 : 0;
  else if (algorithm && !const_cast<ALGORITHME_OD*>(algorithm)->find_system(system))
    errors += main_reporter().report("VER_algo_system_not_defined", text(pool, system), text(pool, algorithm->name)) ? 1 : 0;
  if (condition.read)
    errors += condition.reverify(env, name, *this, SYMBOL_ID("INST_op_name_condition").id, D_BOOLEAN, 0);
  if (formula.read) {
    // The environment's `nonlinear` is read right after this call and only when it gave no errors,
    // so no other verification may be put between the two.
    const int formula_errors = formula.reverify(env, name, *this, SYMBOL_ID("INST_op_name_formula").id, D_BOOLEAN, 1);
    errors += formula_errors;
    // This report is not added to the returned count, unlike the others in this method.
    if (formula_errors == 0 && env.nonlinear == 0) main_reporter().report("VER_no_unknown_in_equation", text(pool, name));
  }
  return errors;
}

int VRL1_ALGO_RULE::verify(VRL1_VERIF_ENVIRONNEMENT& env, const char* phase) {
  const SYMBOL_POOL& pool = env.pool();
  POSITION_CONTEXT context(pool, *this, "VER_in_verify_algo_rule", phase);
  bool off = false;
  int errors = precompilation_condition(condition_cpp, env, *this, name, off);
  if (errors || off) return errors;
  const int level = env.level();
  // The level opened here is shared by all four slots, so that what the SOIT declares is visible
  // to the condition and to both actions. The SOIT is therefore verified first, and the level is
  // closed on the way out.
  env.open_level();
  if (given.read) errors += given.reverify(env, name, *this, SYMBOL_ID("INST_op_name_given").id, D_NONE, 1);
  if (condition.read)
    errors += condition.reverify(env, name, *this, SYMBOL_ID("INST_op_name_condition").id, D_BOOLEAN, 0);
  if (then_action.read) errors += then_action.reverify(env, name, *this, SYMBOL_ID("INST_op_name_then").id, D_NONE, 1);
  if (else_action.read) errors += else_action.reverify(env, name, *this, SYMBOL_ID("INST_op_name_else").id, D_NONE, 1);
  env.return_to_level(level);
  return errors;
}

// ---------------------------------------------------------------------------------------
// Runs.

int VRL1_ALGO_RULE_BLOCK::run(VRL0_INST_ENVIRONNEMENT& env, bool start) {
  const SYMBOL_POOL& pool = env.pool();
  // Taken before the first rule runs: rules can rename or remove objects, and the context of the
  // exit phase is built after the entry rules have run.
  const std::string object = env.current_object() ? text(pool, env.current_object()->name) : "";
  int result = 0;
  // One call runs the start or the entry rules, then the exit rules. Any non-zero result, whether
  // an error count or the stop value of an action, ends the phase and also skips the exit rules.
  for (int phase : {start ? START : ENTRY, EXIT}) {
    if (result != 0) break;
    const char* phase_text = keyword(PHASE_KEYWORDS[phase]);
    POSITION_CONTEXT context(pool, *this, "OD_in_algo_rules_execution", phase_text, object.c_str());
    for (unsigned int k = 1; k <= rules[phase].count() && result == 0; ++k)
      result = rules[phase].at(k)->execute(env, phase_text);
  }
  return result;
}

int VRL1_ALGO_RULE::execute(VRL0_INST_ENVIRONNEMENT& env, const char* phase) {
  // This is the value left by the precompilation check during verification; it is not computed
  // again for each object.
  if (condition_cpp.instantiated == CN_FALSE) return 0;
  ERROR_MANAGER& reporter = main_reporter();
  // Errors are recognised by the growth of the reporter's count, because the condition and the
  // actions may report without returning anything.
  const std::uint32_t before = reporter.error_count();
  const int level = env.level();
  env.open_level();
  int result = 0;
  try {
    bool more = true;
    if (given.verified) {
      // Only the aliases the SOIT declares are iterated, never those of an outer level.
      const unsigned int declared = env.alias_count();
      env.expressions().node(given.verified).declare_aliases(env);
      // A SOIT that declares no alias, or whose aliases have no values, makes the rule run zero
      // times. A rule without SOIT runs exactly once.
      more = env.alias_count() > declared && env.next_alias_values() != 0;
    }
    while (more) {
      bool holds = true;
      // Without a condition `holds` stays true, so the ALORS action runs and the SINON action is
      // not considered.
      if (condition.verified) {
        // The condition is instantiated anew for each combination of alias values; a kept result
        // would apply the answer for the first combination to the following ones.
        condition.instantiated = 0;
        condition.instantiate_evaluate(env);
        if (reporter.error_count() == before) {
          if (condition.instantiated == CN_FALSE) {
            holds = false;
          } else if (condition.instantiated != CN_TRUE) {
            const std::string shown = expression_text(env.expressions(), condition.verified, env.pool(), 1);
            reporter.report("VER_condition_not_evaluable", shown.c_str());
          }
        }
        condition.instantiated = 0;
      }
      // Covers both an error inside the condition and one just reported for a condition that is
      // neither true nor false: no action runs in either case.
      if (reporter.error_count() != before) break;
      const NODE_NUMBER action = holds ? then_action.verified : else_action.verified;
      if (action) {
        if (trace_level(env) > 2)
          reporter.report_plain("OD_in_rule_execution", keyword(holds ? "INST_op_name_then" : "INST_op_name_else"),
                                text(env.pool(), name), phase);
        result = env.expressions().node(action).execute(env);
        if (result != 0) break;
      }
      // Advances the aliases to their next values. Without a SOIT this is false at once, which
      // ends the single pass.
      more = given.verified && reporter.error_count() == before && env.next_alias_values() != 0;
    }
  } catch (const INTERFACE_OBJECT_COUNT_ERROR&) {
    // Reported where it was raised.
  }
  // Reached after normal ends, breaks and the caught exception alike, so the aliases of this rule
  // do not stay visible to the next one.
  env.return_to_level(level);
  const std::uint32_t errors = reporter.error_count() - before;
  // Errors take precedence over the result of the action: with 2 new errors and a result of -1 the
  // caller receives 2, and with no error it receives -1.
  return errors ? static_cast<int>(errors) : result;
}

int VRL1_OBJECT::execute_algorithm_rules(VRL0_INST_ENVIRONNEMENT& env, bool start) {
  const ALGORITHME_OD* algorithm = env.current_algorithm();
  // The block is searched in the type of this object, under the name of the current algorithm;
  // without an algorithm, a type or a block there is nothing to run, and that is no error.
  const VRL1_TYPE* own_type = algorithm ? env.types().find_name(type) : nullptr;
  VRL1_ALGO_RULE_BLOCK* block = own_type ? own_type->algo_rule_blocks().find_block(algorithm->name) : nullptr;
  if (!block) return 0;
  // The rules may rename or remove objects: this object is not used after they ran.
  const std::uint32_t own_name = name;
  // The previous object is remembered by name, not by pointer, because the rules may remove it.
  const std::uint32_t saved = env.current_object() ? env.current_object()->name : 0;
  const int level = env.level();
  env.bind_object(type, own_name);
  env.set_current_object(this);
  const int trace = algorithm->trace_level;
  if (trace > 1) main_reporter().report_plain("OD_in_algo_rules_execution", "DEBUT", env.pool().text_or_empty(own_name));
  const int result = block->run(env, start);
  if (trace > 1) main_reporter().report_plain("OD_in_algo_rules_execution", "FIN", env.pool().text_or_empty(own_name));
  // Looked up again in the model, which gives the object as it exists after the rules have run.
  env.set_current_object(saved ? env.model().find_object(saved) : nullptr);
  env.return_to_level(level);
  // A result of -1 stops the remaining rules of this object but is not a failure for the caller;
  // other values pass unchanged.
  return result == -1 ? 0 : result;
}

// ---------------------------------------------------------------------------------------
// Equation systems.

VRL1_EQUATION_SYSTEM* find_equation_system(VRL1_EQUATION_SYSTEM_LIST& systems, std::uint32_t name) {
  for (unsigned int k = 1; k <= systems.count(); ++k)
    if (systems.at(k)->name == name) return systems.at(k);
  return nullptr;
}

void VRL1_EQUATION_SYSTEM::reset() {
  // Only the built content goes; the name stays, so the system can still be found and built again.
  equations.clear();
  unknowns.clear();
}

namespace {
/// Instantiates an equation's condition and formula for the current object, the
/// formula's coefficients left in the environment's list of unknowns. `off` is set when
/// the equation does not apply. The error count.
int prepare_equation(VRL1_ALGO_EQUATION& equation, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& condition, bool& off) {
  condition = 0;
  off = false;
  // CN_FALSE here comes from verification. The equation then leaves no row, and neither its
  // condition nor its formula is instantiated.
  if (equation.condition_cpp.instantiated == CN_FALSE) {
    condition = CN_FALSE;
    off = true;
    return 0;
  }
  BLOCTAB<VRL0_UNKNOWN>& terms = env.unknowns();
  // The list of unknowns is shared by all equations of the system and keeps its order, but the
  // coefficients belong to one equation. Without this reset an equation would inherit the terms of
  // the one before.
  for (unsigned int k = 1; k <= terms.count(); ++k) terms.at(k)->coefficient = 0;
  int errors = 0;
  if (equation.condition.verified) {
    NODE_NUMBER instantiated = equation.condition.verified;
    const int count =
        env.instantiate_expression(equation.name, equation, instantiated, SYMBOL_ID("INST_op_name_condition").id);
    errors += count;
    if (!count) condition = instantiated;
    // A condition already known to be false drops the equation before its formula can add unknowns
    // to the list. One that cannot be decided yet is kept and evaluated in solve().
    if (condition == CN_FALSE) {
      off = true;
      return errors;
    }
  }
  if (equation.formula.verified) {
    NODE_NUMBER formula = equation.formula.verified;
    const int count = env.instantiate_expression(equation.name, equation, formula, SYMBOL_ID("INST_op_name_formula").id);
    if (count || !formula) return errors + count;
    // Fills the coefficients of the environment's list, adding unknowns not met before; build
    // copies them right after.
    errors += env.expressions().node(formula).linear_coefficients(env, true);
  }
  return errors;
}
}  // namespace

int VRL1_EQUATION_SYSTEM::build(VRL0_INST_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  POSITION_CONTEXT context(pool, *this, "OD_in_system_building", text(pool, name));
  // Saved because building needs evaluation on, whatever mode the caller works in; the mode is put
  // back once the equations are built.
  const bool evaluate = env.evaluate;
  env.evaluate = true;
  BLOCTAB<VRL0_UNKNOWN>& terms = env.unknowns();
  terms.clear();
  // Entry 1 is reserved for the constant term, so real unknowns start at index 2. The loops in
  // solve() and in the trace depend on this.
  terms.append(VRL0_UNKNOWN());
  equations.clear();
  unknowns.clear();
  int errors = 0;
  const ALGORITHME_OD* algorithm = env.current_algorithm();
  VRL1_MODEL& model = env.model();
  for (unsigned int k = 1; algorithm && k <= model.objects.count(); ++k) {
    VRL1_OBJECT* object = model.objects.at(k);
    if (object->kind == 4) continue;
    const VRL1_TYPE* type = env.types().find_name(object->type);
    VRL1_ALGO_RULE_BLOCK* block = type ? type->algo_rule_blocks().find_block(algorithm->name) : nullptr;
    if (!block) continue;
    const int level = env.level();
    VRL1_OBJECT* saved = env.current_object();
    // The type name is bound to the object for the time of its equations, so the same equation
    // gives a separate row for each object of the type.
    env.bind_object(object->type, object->name);
    env.set_current_object(object);
    for (unsigned int e = 1; e <= block->equations.count(); ++e) {
      VRL1_ALGO_EQUATION& equation = *block->equations.at(e);
      // A block may hold equations of several systems; those of the others are built when their
      // own system is.
      if (equation.system != name) continue;
      POSITION_CONTEXT in_equation(pool, equation, "OD_in_building_equation", text(pool, equation.name),
                                   text(pool, object->name));
      NODE_NUMBER condition = 0;
      bool off = false;
      errors += prepare_equation(equation, env, condition, off);
      if (off) continue;
      VRL1_SYSTEM_EQUATION entry;
      entry.condition = condition;
      // The row is as long as the list is at this moment. If the first equation brings x and the
      // second y, the first row has 2 entries (constant, x) and the second has 3. Solving treats
      // the entries absent from a short row as 0.
      for (unsigned int t = 1; t <= terms.count(); ++t) entry.coefficients.append(terms.at(t)->coefficient);
      entry.equation = equation.name;
      entry.object = object->name;
      equations.append(entry);
    }
    env.set_current_object(saved);
    env.return_to_level(level);
  }
  // Copied with the constant's entry included, so that index t means the same term in `unknowns`
  // and in the coefficients of each equation.
  for (unsigned int t = 1; t <= terms.count(); ++t) {
    VRL1_SYSTEM_UNKNOWN unknown;
    unknown.unknown = terms.at(t)->unknown;
    unknowns.append(unknown);
  }
  env.evaluate = evaluate;
  if (trace_level(env) > 3) {
    const VRL1_EXPRESSION_TAB& table = env.expressions();
    std::string shown;
    for (unsigned int k = 1; k <= equations.count(); ++k) {
      const VRL1_SYSTEM_EQUATION& equation = *equations.at(k);
      shown += std::string("\nEQU ") + text(pool, equation.equation) + "(" + text(pool, equation.object) + ")";
      shown += std::string("\nSI ") + (equation.condition ? expression_text(table, equation.condition, pool, 1) : "VRAI");
      const NODE_NUMBER constant = equation.coefficients.count() ? *equation.coefficients.at(1) : 0;
      shown += std::string("\n   ") + (constant ? expression_text(table, constant, pool, 1) : "0") + "=";
      bool first = true;
      for (unsigned int t = 2; t <= equation.coefficients.count(); ++t) {
        const NODE_NUMBER coefficient = *equation.coefficients.at(t);
        if (!coefficient) continue;
        if (!first) shown += " + ";
        first = false;
        shown += std::string("(") + expression_text(table, coefficient, pool, 1) + ")*" +
                 unknown_text(env, unknowns.at(t)->unknown);
      }
    }
    // The text is passed as an argument, not as the format, since names and expressions may
    // contain percent signs.
    main_reporter().report_text(2, "%s", shown.c_str());
  }
  return errors;
}

int VRL1_EQUATION_SYSTEM::solve(VRL0_INST_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  VRL1_EXPRESSION_TAB& table = env.expressions();
  ERROR_MANAGER& reporter = main_reporter();
  POSITION_CONTEXT context(pool, *this, "OD_in_system_resolution", text(pool, name));
  // Columns are given out again at each solve, because the equations that apply can change between
  // two solves of the same built system.
  for (unsigned int k = 1; k <= unknowns.count(); ++k) unknowns.at(k)->column = 0;
  int errors = 0;
  std::uint32_t columns = 0;
  std::vector<std::vector<double>> rows;
  std::string applicable_text;
  // A coefficient as a real: absent 0, not known reported with `id`.
  auto value_of = [&](NODE_NUMBER number, const char* id) {
    double value = 0.0;
    NODE_NUMBER residual = 0;
    if (number && !table.node(number).evaluate_real(env, value, residual)) {
      reporter.report(id, expression_text(table, number, pool, 1));
      ++errors;
      // The value is set to 0 so that the scan can continue and report further coefficients
      // without a value; the error count prevents the system from being solved.
      value = 0.0;
    }
    return value;
  };
  for (unsigned int k = 1; k <= equations.count(); ++k) {
    VRL1_SYSTEM_EQUATION& equation = *equations.at(k);
    ERROR_CONTEXT in_equation(reporter, nullptr, 0, "OD_in_building_equation", text(pool, equation.equation),
                              text(pool, equation.object));
    bool applicable = true;
    if (equation.condition) {
      NODE_NUMBER residual = 0;
      if (!table.node(equation.condition).evaluate_boolean(env, applicable, residual)) {
        ++errors;
        // A condition that cannot be evaluated counts as an error and its equation is left out,
        // but the remaining equations are still examined.
        applicable = false;
      }
    }
    equation.applicable = applicable ? 1 : 0;
    if (!applicable) continue;
    std::vector<double> row;
    // The constant moves to the right-hand side, hence the minus sign: a constant of -6 with a
    // coefficient of 2 puts 6 in the right-hand side, and the solution is 3.
    row.push_back(-value_of(equation.coefficients.count() ? *equation.coefficients.at(1) : 0, "VER_constant_without_value"));
    for (unsigned int t = 2; t <= equation.coefficients.count(); ++t) {
      const double value = value_of(*equation.coefficients.at(t), "VER_coefficient_without_value");
      row.push_back(value);
      // An unknown gets a column at its first non-zero coefficient in an applicable equation. With
      // rows (0, 5, 0) and (1, 2, 0) for unknowns 2 to 4, unknown 3 gets column 1, unknown 2
      // column 2, and unknown 4 none, so the system is 2 by 2.
      if (value != 0.0 && t <= unknowns.count() && unknowns.at(t)->column == 0) unknowns.at(t)->column = ++columns;
    }
    rows.push_back(row);
    applicable_text += std::string(";") + text(pool, equation.equation) + "(" + text(pool, equation.object) + ")";
  }
  // Compares the applicable equations with the unknowns they really use, not with the full lists.
  // The fill below depends on this equality, as it reads one row per column.
  if (rows.size() != columns) {
    reporter.report("VER_not_square_matrix", text(pool, name), static_cast<int>(rows.size()), static_cast<int>(columns));
    ++errors;
  }
  const bool tracing = trace_level(env) > 3;
  if (tracing) {
    std::string shown = "\nEQUATIONS " + applicable_text + "\nINCONNUES ";
    for (std::uint32_t c = 1; c <= columns; ++c)
      for (unsigned int t = 2; t <= unknowns.count(); ++t)
        if (unknowns.at(t)->column == c) shown += ";" + unknown_text(env, unknowns.at(t)->unknown) + " ";
    reporter.report_text(2, "%s", shown.c_str());
  }
  // Leaves before any variable is changed, so a system with errors keeps the values the variables
  // had.
  if (errors) return errors;
  LINEAR_SYSTEM system(columns);
  for (std::uint32_t r = 0; r < columns; ++r) {
    system.rhs(r) = rows[r][0];
    for (unsigned int t = 2; t <= unknowns.count(); ++t) {
      const std::uint32_t c = unknowns.at(t)->column;
      // Columns count from 1 and the matrix from 0. Entry t - 1 of a row belongs to unknown t, as
      // entry 0 is the constant; a row built before unknown t was met is too short and contributes
      // 0.
      if (c) system.coefficient(r, c - 1) = t - 1 < rows[r].size() ? rows[r][t - 1] : 0.0;
    }
  }
  if (tracing) {
    std::ostringstream printed;
    printed << "\n";
    system.print(printed);
    reporter.report_text(2, "%s", printed.str().c_str());
  }
  // A failed inversion also returns before the variables are written.
  if (system.solve() != 0) {
    reporter.report("VER_system_inversion_error");
    return errors + 1;
  }
  if (tracing) {
    std::ostringstream printed;
    system.print(printed);
    reporter.report_text(2, "%s", printed.str().c_str());
  }
  for (unsigned int t = 2; t <= unknowns.count(); ++t) {
    const std::uint32_t c = unknowns.at(t)->column;
    // Unknowns without a column took no part in this solve, so their variables keep their value
    // and state.
    VRL1_VARIABLE* variable = c ? unknown_variable(env, unknowns.at(t)->unknown) : nullptr;
    if (!variable) continue;
    NODE_NUMBER number = variable->value();
    // The current number of the variable is handed over with the solution, and the number that
    // comes back becomes its current value.
    variable->current = table.set_real_value(number, system.solution(c - 1));
    variable->state = 3;
    variable->flags = VRL1_VARIABLE::SET_BY_OD;
  }
  return errors;
}
