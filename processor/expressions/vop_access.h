// vop_access.h: access operators (constants, names, variables, interfaces) and the
// symbol-and-expression operators. Their nodes keep a payload inline and have no
// sub-expression, except the symbol-and-expression ones whose second word is a node.
#ifndef VRLP_EXPRESSIONS_VOP_ACCESS_H
#define VRLP_EXPRESSIONS_VOP_ACCESS_H

#include "expressions/vrl1_operator.h"

/// Operators whose node holds a payload (boolean, integer, real, name id, parameter).
class VOP_ACCESS : public VRL1_OPERATOR {
 public:
  using VRL1_OPERATOR::VRL1_OPERATOR;
  /// The node itself.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};

/// Parameter of the binding context (payload: parameter number, low byte).
class VOP_PARAM_ACCESS : public VOP_ACCESS {
 public:
  using VOP_ACCESS::VOP_ACCESS;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
};

/// Boolean constant (payload 0 or 1).
class VOP_BOOLEAN_ACCESS : public VOP_ACCESS {
 public:
  using VOP_ACCESS::VOP_ACCESS;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
  bool evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                        NODE_NUMBER& residual) const override;
};

/// Integer constant (payload: a signed 32-bit word).
class VOP_INTEGER_ACCESS : public VOP_ACCESS {
 public:
  using VOP_ACCESS::VOP_ACCESS;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
  bool evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                        NODE_NUMBER& residual) const override;
};

/// Real constant (payload: the 8 bytes of a double, low word first).
class VOP_REAL_ACCESS : public VOP_ACCESS {
 public:
  using VOP_ACCESS::VOP_ACCESS;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
  bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                     NODE_NUMBER& residual) const override;
};

/// Solving of an equation system (payload: system name id).
class VOP_RESOLVE_SYSTEM : public VOP_ACCESS {
 public:
  using VOP_ACCESS::VOP_ACCESS;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
  /// The node itself, domain 0; a system the current algorithm lacks is reported.
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  /// Builds and solves the current algorithm's system of that name.
  int execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const override;
};

/// Accesses whose payload is a name id; they evaluate to it as a symbol.
class VOP_GEN_SYMBOL_ACCESS : public VOP_ACCESS {
 public:
  using VOP_ACCESS::VOP_ACCESS;
  bool evaluate_symbol(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::uint32_t& symbol,
                       NODE_NUMBER& residual) const override;
};

/// A named object; `object_of` answers its name id.
class VOP_OBJECT_ACCESS : public VOP_GEN_SYMBOL_ACCESS {
 public:
  using VOP_GEN_SYMBOL_ACCESS::VOP_GEN_SYMBOL_ACCESS;
  int domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  std::uint32_t object_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
};

/// An alias bound by a prefix or quantifier.
class VOP_ALIAS_ACCESS : public VOP_GEN_SYMBOL_ACCESS {
 public:
  using VOP_GEN_SYMBOL_ACCESS::VOP_GEN_SYMBOL_ACCESS;
  /// The access of the object the alias currently designates.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  std::uint32_t type_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  /// The alias's current value (the current object for the anonymous alias).
  std::uint32_t object_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};

/// A named type; `type_of` answers its name id.
class VOP_TYPE_ACCESS : public VOP_GEN_SYMBOL_ACCESS {
 public:
  using VOP_GEN_SYMBOL_ACCESS::VOP_GEN_SYMBOL_ACCESS;
  int domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  std::uint32_t type_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
};

/// A symbol of an enumerated domain.
class VOP_SYMBOL_ACCESS : public VOP_GEN_SYMBOL_ACCESS {
 public:
  using VOP_GEN_SYMBOL_ACCESS::VOP_GEN_SYMBOL_ACCESS;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
  int domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
};

/// Operators whose node holds a name id (first word) and a sub-node or 0 (second).
class VOP_SYMBOL_AND_EXPR : public VRL1_OPERATOR {
 public:
  using VRL1_OPERATOR::VRL1_OPERATOR;
  unsigned int sub_node_words() const override { return 2; }
  /// Instantiates the expression and keeps the name.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  NODE_NUMBER relocate_into(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& source,
                            VRL1_EXPRESSION_TAB& target) const override;
  /// Writes the node with `keyword` as its word; `print` calls it with `keyword()`.
  virtual void print_with_keyword(const VRL1_EXPRESSION& node, std::ostream& stream, const SYMBOL_POOL& pool,
                                  const VRL1_EXPRESSION_TAB& table, int top, const SYMBOL_ID& keyword) const;
};

/// A format text (name id) applied to a list of expressions.
class VOP_FORMAT : public VOP_SYMBOL_AND_EXPR {
 public:
  using VOP_SYMBOL_AND_EXPR::VOP_SYMBOL_AND_EXPR;
  /// The format filled with the evaluated arguments; null when one is not known.
  void evaluate_text(DYN_STRING& text, const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  /// The formatted text interned as a symbol.
  bool evaluate_symbol(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::uint32_t& symbol,
                       NODE_NUMBER& residual) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};

/// A name with an optional qualifier expression.
class VOP_SYMBOL_AND_EXPR_ACCESS : public VOP_SYMBOL_AND_EXPR {
 public:
  using VOP_SYMBOL_AND_EXPR::VOP_SYMBOL_AND_EXPR;
};

/// A name that verification resolves. The three instances differ by identity only,
/// which selects the name-search mode of the lookup.
class VOP_UNRESOLVED_ACCESS : public VOP_SYMBOL_AND_EXPR_ACCESS {
 public:
  constexpr VOP_UNRESOLVED_ACCESS(OPERATOR_INDEX index, std::uint32_t mode)
      : VOP_SYMBOL_AND_EXPR_ACCESS(index), mode_(mode) {}
  /// The name alone: it stays unresolved.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  /// Name-search mode: 0 every kind of name, 4 all but variables, 6 precomputed constants.
  int search_mode() const { return static_cast<int>(mode_); }
  /// Binds the name (and its qualifier) to what it designates.
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;

 private:
  std::uint32_t mode_;  ///< Name-search mode of this instance.
};

/// A variable of the current object or of a qualifier.
class VOP_VARIABLE_ACCESS : public VOP_SYMBOL_AND_EXPR_ACCESS {
 public:
  using VOP_SYMBOL_AND_EXPR_ACCESS::VOP_SYMBOL_AND_EXPR_ACCESS;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
  /// The access with its owner explicit, a parameter access in reliability models, or
  /// the replacement of a replaced failure.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  bool evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                        NODE_NUMBER& residual) const override;
  bool evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                        NODE_NUMBER& residual) const override;
  bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                     NODE_NUMBER& residual) const override;
  bool evaluate_symbol(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::uint32_t& value,
                       NODE_NUMBER& residual) const override;
  int domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};

/// An interface of the current object or of a qualifier.
class VOP_INTERFACE_ACCESS : public VOP_SYMBOL_AND_EXPR_ACCESS {
 public:
  using VOP_SYMBOL_AND_EXPR_ACCESS::VOP_SYMBOL_AND_EXPR_ACCESS;
  /// The access of the interface's single object (cardinality reported otherwise).
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  /// The object's order-0 interface (the qualifier's object, else the current one);
  /// throws INTERFACE_OBJECT_COUNT_ERROR when the qualifier designates no single object.
  VRL0_INTERFACE* interface_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  /// The accepted type of the interface's declaration.
  std::uint32_t type_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  std::uint32_t object_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  int fill_alias_set(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  int domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  int max_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  int min_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
};

/// Declaration of an alias over a set expression ("UN" / "A").
class VOP_ALIAS_CREATION : public VOP_SYMBOL_AND_EXPR {
 public:
  using VOP_SYMBOL_AND_EXPR::VOP_SYMBOL_AND_EXPR;
  /// The node itself: declarations are used through declare_aliases.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  /// Pushes the alias and fills (or records) its set.
  int declare_aliases(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, NODE_NUMBER& k) const override;
  int min_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  /// The cardinality of the alias's set: its interface's, unbounded for a whole type.
  int max_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};

/// Alias declaration of a k-out-of-n prefix ("INCLUS_DANS" / "INCLUDED_IN").
class VOP_K_OUT_OF_N_ALIAS_CREATION : public VOP_ALIAS_CREATION {
 public:
  using VOP_ALIAS_CREATION::VOP_ALIAS_CREATION;
};

#endif
