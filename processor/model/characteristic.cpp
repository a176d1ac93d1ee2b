// characteristic.cpp: labels, merges and defaults of the naming block, and the steps of
// an element's expression forms.
#include "model/characteristic.h"

#include <ostream>

#include "expressions/expression_printing.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/text_forms.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

int VRL1_CHARACTERISTIC::set_label(std::uint32_t label_handle, const SYMBOL_POOL& pool) {
  // A second label still replaces the first; the error count grows only when the report returns a
  // nonzero result.
  if (label != 0 && main_reporter().report("SCAN_label_defined_twice", pool.text_or_empty(name))) ++errors;
  label = label_handle;
  return errors;
}

// A zero in the other block never clears a value held here, and name, owner and error count stay
// those of this element.
void VRL1_CHARACTERISTIC::merge(const VRL1_CHARACTERISTIC& other) {
  if (other.label) label = other.label;
  if (other.origin) origin = other.origin;
}

void VRL1_CHARACTERISTIC::write_label(const char* indent, std::ostream& stream, const SYMBOL_POOL& pool) const {
  if (!label) return;
  stream << '\n' << (indent ? indent : "") << keyword_text(SYMBOL_ID("INST_label_keyword")) << ' '
         << string_literal(pool.text_or_empty(label));
}

void VRL1_ED_CHARACTERISTIC::merge(const VRL1_ED_CHARACTERISTIC& other) {
  VRL1_CHARACTERISTIC::merge(other);
  if (other.edition) edition = other.edition;
  if (other.role) role = other.role;
}

int VRL1_ED_CHARACTERISTIC::complete_defaults() {
  // The tests run in order and replace the whole bit set, not single bits: 5 (1 and 4) lacks bit 2
  // and becomes 1, 10 (2 and 8) lacks bit 4 and becomes 3, while 6 and 14 stay as they are.
  if (edition == 0)
    edition = 7;
  else if (!(edition & 2))
    edition = 1;
  else if (!(edition & 4))
    edition = 3;
  if (role == 0) role = 1;
  return 0;
}

int VRL1_EXPR_FORMS::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  env.reset_state();
  // Cleared before the early return, so that an element without an expression keeps no number from
  // an earlier verification.
  verified = 0;
  if (read == 0) return 0;
  return env.expressions().node(read).verify(env, verified);
}

int VRL1_EXPR_FORMS::reverify(VRL1_VERIF_ENVIRONNEMENT& env, std::uint32_t element_name, const FILE_READ_ELT& element,
                              std::uint32_t keyword, int domain, std::uint8_t strictness) {
  // Starts over from the as-read number, so the result of an earlier check does not feed this one.
  verified = read;
  return env.verify_expression(element_name, element, verified, keyword, domain, strictness);
}

int VRL1_EXPR_FORMS::instantiate(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t element_name,
                                 const FILE_READ_ELT& element, std::uint32_t keyword) {
  // A repeated call goes on from the form already instantiated; the verified number keeps its own
  // field.
  if (instantiated == 0) instantiated = verified;
  return env.instantiate_expression(element_name, element, instantiated, keyword);
}

int VRL1_EXPR_FORMS::instantiate_evaluate(VRL0_INST_ENVIRONNEMENT& env) {
  // Unlike instantiate, this leaves an existing instantiated form alone, so a second call can only
  // evaluate it further.
  if (instantiated == 0 && verified != 0) env.expressions().node(verified).instantiate(env, instantiated);
  if (env.evaluate) evaluate(env);
  return 0;
}

int VRL1_EXPR_FORMS::evaluate(VRL0_INST_ENVIRONNEMENT& env) {
  if (instantiated != 0) reduce_to_value(env, instantiated);
  return 0;
}
