// verification_support.h: small helpers shared by the verification steps of the
// operators: message ids interned once, reports counted, texts of nodes and domains.
#ifndef VRLP_EXPRESSIONS_VERIFICATION_SUPPORT_H
#define VRLP_EXPRESSIONS_VERIFICATION_SUPPORT_H

#include <cstdint>
#include <string>

#include "expressions/expression_printing.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/domain_tab.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace verification_support {

/// Reports `id` through the main reporter; 1 for an error, 0 for a warning or less.
template <class... A>
int report(std::uint32_t id, A... args) {
  return main_reporter().report(id, args...) ? 1 : 0;
}

/// Text of node `number` as it stands alone.
inline std::string text_of(VRL1_ENVIRONNEMENT& env, NODE_NUMBER number) {
  return number ? std::string(expression_text(env.expressions(), number, env.pool(), 1)) : std::string();
}
/// Text of a node not yet interned (it is interned to be printed).
inline std::string text_of(VRL1_ENVIRONNEMENT& env, const VRL1_EXPRESSION& node) {
  return text_of(env, env.expressions().intern_number(node));
}
/// Text of a domain, symbols shown; an erroneous domain reads as the unknown one.
inline std::string domain_name(VRL1_ENVIRONNEMENT& env, int domain) {
  return env.domains().domain_text(domain < 0 ? 0 : domain, &env.pool());
}

/// Verifies node `number` when there is one; `out` is the verified node, or `number`
/// when the verification gave none. The error count. The node's verification is given its
/// own number in its out word, so that a node verified to itself needs no lookup.
inline int verified(VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER number, NODE_NUMBER& out) {
  out = number;
  if (!number) return 0;
  NODE_NUMBER result = number;
  int errors = env.expressions().node(number).verify(env, result);
  if (result) out = result;
  return errors;
}

/// Whether `node` declares an alias.
inline bool is_alias_declaration(const VRL1_EXPRESSION& node) {
  return node.op == OPI_ALIAS_CREATION || node.op == OPI_K_OUT_OF_N_ALIAS_CREATION;
}

/// The verification state a two-expression verification saves after its left operand.
struct VERIF_STATE {
  int domain;
  int constancy;
  int nonlinear;
  std::uint8_t strictness;
  int count;
  static VERIF_STATE of(const VRL1_VERIF_ENVIRONNEMENT& env) {
    return {env.domain, env.constancy, env.nonlinear, env.strictness, env.element_count};
  }
};

}  // namespace verification_support

#endif
