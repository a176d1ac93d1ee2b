// vop_two_exprs.h: operators with two sub-expressions (binary computations, IF, lists,
// prefixes and quantifiers, structural and action operators).
#ifndef VRLP_EXPRESSIONS_VOP_TWO_EXPRS_H
#define VRLP_EXPRESSIONS_VOP_TWO_EXPRS_H

#include "expressions/vrl1_operator.h"
#include "utils/numeric_kernels.h"

/// Operators whose node is {operator, left operand, right operand}.
class VOP_WITH_TWO_EXPRS : public VRL1_OPERATOR {
 public:
  using VRL1_OPERATOR::VRL1_OPERATOR;
  unsigned int sub_node_words() const override { return 3; }
  /// Instantiates both operands and rebuilds the node over them.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  /// Both operands' coefficients combined term by term.
  int linear_coefficients(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, bool top_level) const override;

  const VOP_WITH_TWO_EXPRS* as_two_exprs() const override { return this; }
  /// Verifies both operands, then runs the combination steps below on the rebuilt node.
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  NODE_NUMBER relocate_into(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& source,
                            VRL1_EXPRESSION_TAB& target) const override;
  bool refers_to_model(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& table) const override;

  /// Typed rebinding and conversions of the operands; error count.
  virtual int check_domains(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const;
  /// Result constancy level: the smaller of the two; 0.
  virtual int combine_constancy(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left,
                                int right) const;
  /// Result non-linearity: set when either operand is non-linear; 0.
  virtual int combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left,
                                int right) const;
  /// Element count of the result: 1 (separations: the sum); 0.
  virtual int combine_count(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left,
                            int right) const;
  /// Hook between the verification of the two operands.
  virtual void before_right_operand(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env) const;
  /// Whether an absorbing constant also absorbs as the right operand.
  virtual bool absorbs_both_sides() const;
  /// Node replacing the expression when its left operand is the neutral constant and
  /// its right operand (or residual) is `right`.
  virtual NODE_NUMBER neutral_left_result(VRL1_EXPRESSION_TAB& table, NODE_NUMBER right) const;

  /// Interns {this operator, left, right} in `table`; the node's number.
  NODE_NUMBER make_node(VRL1_EXPRESSION_TAB& table, NODE_NUMBER left, NODE_NUMBER right) const;
};

/// "ET" / "AND" between alias declarations.
class VOP_GEN_CARTESIAN_PRODUCT : public VOP_WITH_TWO_EXPRS {
 public:
  using VOP_WITH_TWO_EXPRS::VOP_WITH_TWO_EXPRS;
  /// The left aliases filled at once, the right ones at each left combination.
  int declare_aliases(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, NODE_NUMBER& k) const override;
  int max_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  int min_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
};
class VOP_INCLUDED_IN : public VOP_WITH_TWO_EXPRS {
 public:
  using VOP_WITH_TWO_EXPRS::VOP_WITH_TWO_EXPRS;
  /// Whether the object is in the set, as a constant.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};
class VOP_OF_TYPE : public VOP_WITH_TWO_EXPRS {
 public:
  using VOP_WITH_TWO_EXPRS::VOP_WITH_TWO_EXPRS;
  int fill_alias_set(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};
/// "::": its domain is the second operand's.
class VOP_CONTEXT : public VOP_WITH_TWO_EXPRS {
 public:
  using VOP_WITH_TWO_EXPRS::VOP_WITH_TWO_EXPRS;
  /// The right operand instantiated for the left operand's object.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  int domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};
class VOP_VERIFYING : public VOP_WITH_TWO_EXPRS {
 public:
  using VOP_WITH_TWO_EXPRS::VOP_WITH_TWO_EXPRS;
  int fill_alias_set(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};
/// "<--": its domain is the assigned variable's.
class VOP_ASSIGNATION : public VOP_WITH_TWO_EXPRS {
 public:
  using VOP_WITH_TWO_EXPRS::VOP_WITH_TWO_EXPRS;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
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
  /// The value of the right operand becomes the variable's current value.
  int execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const override;
};

/// "?=": a selector and a list of choices.
class VOP_GEN_IF : public VOP_WITH_TWO_EXPRS {
 public:
  using VOP_WITH_TWO_EXPRS::VOP_WITH_TWO_EXPRS;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
  bool evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                        NODE_NUMBER& residual) const override;
  bool evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                        NODE_NUMBER& residual) const override;
  bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                     NODE_NUMBER& residual) const override;
  bool evaluate_symbol(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::uint32_t& value,
                       NODE_NUMBER& residual) const override;
  int check_domains(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
  int combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
  /// The typed IF of a result domain: 1 boolean, 2 integer, 3 real, else symbol.
  static const VOP_GEN_IF* typed_operator(int result_domain);
};
class VOP_BOOLEAN_IF : public VOP_GEN_IF {
 public:
  using VOP_GEN_IF::VOP_GEN_IF;
};
class VOP_SYMBOL_IF : public VOP_GEN_IF {
 public:
  using VOP_GEN_IF::VOP_GEN_IF;
};
class VOP_INTEGER_IF : public VOP_GEN_IF {
 public:
  using VOP_GEN_IF::VOP_GEN_IF;
};
class VOP_REAL_IF : public VOP_GEN_IF {
 public:
  using VOP_GEN_IF::VOP_GEN_IF;
};

/// Computations of two operands, with typed variants.
class VOP_BINARY_COMPUTATION : public VOP_WITH_TWO_EXPRS {
 public:
  using VOP_WITH_TWO_EXPRS::VOP_WITH_TWO_EXPRS;
  int check_domains(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
  /// Typed variant for the operands' common `domain`, updating it; null with -1 when
  /// the domain is refused.
  virtual const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const;
};

/// +, -, *, /, % and **.
class VOP_BINARY_ARITHMETIC : public VOP_BINARY_COMPUTATION {
 public:
  using VOP_BINARY_COMPUTATION::VOP_BINARY_COMPUTATION;
  bool evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                        NODE_NUMBER& residual) const override;
  bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                     NODE_NUMBER& residual) const override;
  virtual bool evaluate_integer_kernel(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                                       NODE_NUMBER& residual) const;
  /// The operation on two integers (wrapping); 0 for the classes without one.
  virtual std::int32_t integer_operation(std::int32_t a, std::int32_t b) const;
  virtual bool evaluate_real_kernel(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                                    NODE_NUMBER& residual) const;
  /// The operation on two reals with its refusals; 0.0 for the classes without one.
  virtual REAL_RESULT real_operation(double a, double b) const;
};
class VOP_REAL_POWER : public VOP_BINARY_ARITHMETIC {
 public:
  using VOP_BINARY_ARITHMETIC::VOP_BINARY_ARITHMETIC;
  bool evaluate_real_kernel(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                            NODE_NUMBER& residual) const override;
  REAL_RESULT real_operation(double a, double b) const override;
  int combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
  const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;
  NODE_NUMBER neutral_left_result(VRL1_EXPRESSION_TAB& table, NODE_NUMBER right) const override;
};
class VOP_INTEGER_MODULO : public VOP_BINARY_ARITHMETIC {
 public:
  using VOP_BINARY_ARITHMETIC::VOP_BINARY_ARITHMETIC;
  bool evaluate_integer_kernel(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                               NODE_NUMBER& residual) const override;
  int combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
  const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;
  NODE_NUMBER neutral_left_result(VRL1_EXPRESSION_TAB& table, NODE_NUMBER right) const override;
};
class VOP_GEN_MINUS : public VOP_BINARY_ARITHMETIC {
 public:
  using VOP_BINARY_ARITHMETIC::VOP_BINARY_ARITHMETIC;
  const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;
  /// The unary minus of `right`.
  NODE_NUMBER neutral_left_result(VRL1_EXPRESSION_TAB& table, NODE_NUMBER right) const override;
  std::int32_t integer_operation(std::int32_t a, std::int32_t b) const override;
  REAL_RESULT real_operation(double a, double b) const override;
};
class VOP_INTEGER_MINUS : public VOP_GEN_MINUS {
 public:
  using VOP_GEN_MINUS::VOP_GEN_MINUS;
};
class VOP_REAL_MINUS : public VOP_GEN_MINUS {
 public:
  using VOP_GEN_MINUS::VOP_GEN_MINUS;
};
class VOP_GEN_PLUS : public VOP_BINARY_ARITHMETIC {
 public:
  using VOP_BINARY_ARITHMETIC::VOP_BINARY_ARITHMETIC;
  const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;
  std::int32_t integer_operation(std::int32_t a, std::int32_t b) const override;
  REAL_RESULT real_operation(double a, double b) const override;
};
class VOP_INTEGER_PLUS : public VOP_GEN_PLUS {
 public:
  using VOP_GEN_PLUS::VOP_GEN_PLUS;
};
class VOP_REAL_PLUS : public VOP_GEN_PLUS {
 public:
  using VOP_GEN_PLUS::VOP_GEN_PLUS;
};

/// * and /, which bind tighter than + and -.
class VOP_BINARY_PRIORITARY_OP : public VOP_BINARY_ARITHMETIC {
 public:
  using VOP_BINARY_ARITHMETIC::VOP_BINARY_ARITHMETIC;
  /// The side with unknowns keeps them, scaled by the other side's constant.
  int linear_coefficients(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, bool top_level) const override;
};
class VOP_GEN_MUL : public VOP_BINARY_PRIORITARY_OP {
 public:
  using VOP_BINARY_PRIORITARY_OP::VOP_BINARY_PRIORITARY_OP;
  int combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
  const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;
  std::int32_t integer_operation(std::int32_t a, std::int32_t b) const override;
  REAL_RESULT real_operation(double a, double b) const override;
};
class VOP_INTEGER_MUL : public VOP_GEN_MUL {
 public:
  using VOP_GEN_MUL::VOP_GEN_MUL;
};
class VOP_REAL_MUL : public VOP_GEN_MUL {
 public:
  using VOP_GEN_MUL::VOP_GEN_MUL;
};
class VOP_GEN_DIV : public VOP_BINARY_PRIORITARY_OP {
 public:
  using VOP_BINARY_PRIORITARY_OP::VOP_BINARY_PRIORITARY_OP;
  bool evaluate_real_kernel(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                            NODE_NUMBER& residual) const override;
  REAL_RESULT real_operation(double a, double b) const override;
  int combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
  void before_right_operand(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env) const override;
  const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;
  /// 1.0 divided by `right`.
  NODE_NUMBER neutral_left_result(VRL1_EXPRESSION_TAB& table, NODE_NUMBER right) const override;
};
class VOP_REAL_DIV : public VOP_GEN_DIV {
 public:
  using VOP_GEN_DIV::VOP_GEN_DIV;
};

/// AND, OR and the comparisons: an evaluation and an operation per operand kind.
class VOP_BINARY_BOOLEAN_COMPUTATION : public VOP_BINARY_COMPUTATION {
 public:
  using VOP_BINARY_COMPUTATION::VOP_BINARY_COMPUTATION;
  /// By the operand domain of the typed operator: evaluate_on_booleans ... objects.
  bool evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                        NODE_NUMBER& residual) const override;
  virtual bool evaluate_on_booleans(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                                    NODE_NUMBER& residual) const;
  virtual bool boolean_operation(bool a, bool b) const;
  virtual bool evaluate_on_integers(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                                    NODE_NUMBER& residual) const;
  virtual bool integer_operation(std::int32_t a, std::int32_t b) const;
  virtual bool evaluate_on_reals(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                                 NODE_NUMBER& residual) const;
  virtual bool real_operation(double a, double b) const;
  virtual bool evaluate_on_symbols(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                                   NODE_NUMBER& residual) const;
  virtual bool symbol_operation(std::uint32_t a, std::uint32_t b) const;
  virtual bool evaluate_on_objects(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                                   NODE_NUMBER& residual) const;
  virtual bool object_operation(std::uint32_t a, std::uint32_t b) const;
};
/// Connectives and comparisons that accept booleans only (AND, OR).
class VOP_BOOLEAN_AND : public VOP_BINARY_BOOLEAN_COMPUTATION {
 public:
  using VOP_BINARY_BOOLEAN_COMPUTATION::VOP_BINARY_BOOLEAN_COMPUTATION;
  const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;
  bool boolean_operation(bool a, bool b) const override { return a && b; }
};
class VOP_BOOLEAN_OR : public VOP_BINARY_BOOLEAN_COMPUTATION {
 public:
  using VOP_BINARY_BOOLEAN_COMPUTATION::VOP_BINARY_BOOLEAN_COMPUTATION;
  const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;
  bool boolean_operation(bool a, bool b) const override { return a || b; }
};
class VOP_GEN_EQUAL : public VOP_BINARY_BOOLEAN_COMPUTATION {
 public:
  using VOP_BINARY_BOOLEAN_COMPUTATION::VOP_BINARY_BOOLEAN_COMPUTATION;
  /// A real equality standing as a formula gives the terms of its left minus its right.
  int linear_coefficients(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, bool top_level) const override;
  const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;
  bool boolean_operation(bool a, bool b) const override { return a == b; }
  bool integer_operation(std::int32_t a, std::int32_t b) const override { return a == b; }
  bool real_operation(double a, double b) const override { return a == b; }
  bool symbol_operation(std::uint32_t a, std::uint32_t b) const override { return a == b; }
  bool object_operation(std::uint32_t a, std::uint32_t b) const override { return a == b; }
};
class VOP_BOOLEAN_EQUAL : public VOP_GEN_EQUAL {
 public:
  using VOP_GEN_EQUAL::VOP_GEN_EQUAL;
};
class VOP_INTEGER_EQUAL : public VOP_GEN_EQUAL {
 public:
  using VOP_GEN_EQUAL::VOP_GEN_EQUAL;
};
class VOP_REAL_EQUAL : public VOP_GEN_EQUAL {
 public:
  using VOP_GEN_EQUAL::VOP_GEN_EQUAL;
};
class VOP_OBJECT_EQUAL : public VOP_GEN_EQUAL {
 public:
  using VOP_GEN_EQUAL::VOP_GEN_EQUAL;
};
class VOP_SYMBOL_EQUAL : public VOP_GEN_EQUAL {
 public:
  using VOP_GEN_EQUAL::VOP_GEN_EQUAL;
};
class VOP_GEN_NOT_EQUAL : public VOP_BINARY_BOOLEAN_COMPUTATION {
 public:
  using VOP_BINARY_BOOLEAN_COMPUTATION::VOP_BINARY_BOOLEAN_COMPUTATION;
  const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;
  bool boolean_operation(bool a, bool b) const override { return a != b; }
  bool integer_operation(std::int32_t a, std::int32_t b) const override { return a != b; }
  bool real_operation(double a, double b) const override { return a != b; }
  bool symbol_operation(std::uint32_t a, std::uint32_t b) const override { return a != b; }
  bool object_operation(std::uint32_t a, std::uint32_t b) const override { return a != b; }
};
class VOP_BOOLEAN_NOT_EQUAL : public VOP_GEN_NOT_EQUAL {
 public:
  using VOP_GEN_NOT_EQUAL::VOP_GEN_NOT_EQUAL;
};
class VOP_INTEGER_NOT_EQUAL : public VOP_GEN_NOT_EQUAL {
 public:
  using VOP_GEN_NOT_EQUAL::VOP_GEN_NOT_EQUAL;
};
class VOP_REAL_NOT_EQUAL : public VOP_GEN_NOT_EQUAL {
 public:
  using VOP_GEN_NOT_EQUAL::VOP_GEN_NOT_EQUAL;
};
class VOP_OBJECT_NOT_EQUAL : public VOP_GEN_NOT_EQUAL {
 public:
  using VOP_GEN_NOT_EQUAL::VOP_GEN_NOT_EQUAL;
};
class VOP_SYMBOL_NOT_EQUAL : public VOP_GEN_NOT_EQUAL {
 public:
  using VOP_GEN_NOT_EQUAL::VOP_GEN_NOT_EQUAL;
};

/// Order comparisons: integers and reals only.
#define VRL_ORDER_COMPARISON(GEN, INTEGER, REAL, OP)                                          \
  class GEN : public VOP_BINARY_BOOLEAN_COMPUTATION {                                         \
   public:                                                                                    \
    using VOP_BINARY_BOOLEAN_COMPUTATION::VOP_BINARY_BOOLEAN_COMPUTATION;                     \
    const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;                     \
    bool integer_operation(std::int32_t a, std::int32_t b) const override { return a OP b; } \
    bool real_operation(double a, double b) const override { return a OP b; }                 \
  };                                                                                          \
  class INTEGER : public GEN {                                                                \
   public:                                                                                    \
    using GEN::GEN;                                                                           \
  };                                                                                          \
  class REAL : public GEN {                                                                   \
   public:                                                                                    \
    using GEN::GEN;                                                                           \
  };
VRL_ORDER_COMPARISON(VOP_GEN_GREATER, VOP_INTEGER_GREATER, VOP_REAL_GREATER, >)
VRL_ORDER_COMPARISON(VOP_GEN_GREATER_OR_EQ, VOP_INTEGER_GREATER_OR_EQ, VOP_REAL_GREATER_OR_EQ, >=)
VRL_ORDER_COMPARISON(VOP_GEN_LESS, VOP_INTEGER_LESS, VOP_REAL_LESS, <)
VRL_ORDER_COMPARISON(VOP_GEN_LESS_OR_EQ, VOP_INTEGER_LESS_OR_EQ, VOP_REAL_LESS_OR_EQ, <=)
#undef VRL_ORDER_COMPARISON

/// "," lists; every separation accepts any domain except the boolean one (booleans only).
class VOP_SEPARATION : public VOP_BINARY_COMPUTATION {
 public:
  using VOP_BINARY_COMPUTATION::VOP_BINARY_COMPUTATION;
  /// Instantiates both sides; a side without node drops out.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  bool reduce_list(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, NODE_NUMBER value,
                   NODE_NUMBER& out) const override;
  int combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
  int combine_count(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
  const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;
};
class VOP_FREE_SEPARATION : public VOP_SEPARATION {
 public:
  using VOP_SEPARATION::VOP_SEPARATION;
  int check_domains(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
};
class VOP_BOOL_SEPARATION : public VOP_SEPARATION {
 public:
  using VOP_SEPARATION::VOP_SEPARATION;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
  const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;
};
class VOP_ACTION_SEPARATION : public VOP_SEPARATION {
 public:
  using VOP_SEPARATION::VOP_SEPARATION;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
  /// The actions in order, up to the first whose result is not 0.
  int execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const override;
  int check_domains(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
};

/// Operators written as a prefix of two words around their first operand.
class VOP_PREFIXED : public VOP_WITH_TWO_EXPRS {
 public:
  using VOP_WITH_TWO_EXPRS::VOP_WITH_TWO_EXPRS;
  /// Keyword id of the prefix's second word (`INST_op_no_name` when none).
  virtual const SYMBOL_ID& second_keyword() const;
};
/// "AU_MOINS" k "PARMI" list.
class VOP_WITHIN : public VOP_PREFIXED {
 public:
  using VOP_PREFIXED::VOP_PREFIXED;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
  bool evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                        NODE_NUMBER& residual) const override;
  int check_domains(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
};
class VOP_K_OUT_OF_N : public VOP_PREFIXED {
 public:
  using VOP_PREFIXED::VOP_PREFIXED;
  /// `k` is the first operand; the second declares the aliases.
  int declare_aliases(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, NODE_NUMBER& k) const override;
  int check_domains(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
};
class VOP_NAME : public VOP_PREFIXED {
 public:
  using VOP_PREFIXED::VOP_PREFIXED;
  /// Renames the object "OD_" + the text of the second operand.
  int execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};
/// Adding objects to or removing them from an interface.
class VOP_INTERFACE_MODIFY : public VOP_PREFIXED {
 public:
  using VOP_PREFIXED::VOP_PREFIXED;
  /// Connects (ADD) or disconnects (REMOVE) the object; the interface's error count.
  int execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};
class VOP_INTERFACE_ADD : public VOP_INTERFACE_MODIFY {
 public:
  using VOP_INTERFACE_MODIFY::VOP_INTERFACE_MODIFY;
};
class VOP_INTERFACE_DEL : public VOP_INTERFACE_MODIFY {
 public:
  using VOP_INTERFACE_MODIFY::VOP_INTERFACE_MODIFY;
};

/// Quantifiers: an alias declaration and an expression over its objects.
class VOP_ALIAS_AND_EXPR : public VOP_PREFIXED {
 public:
  using VOP_PREFIXED::VOP_PREFIXED;
  /// Expands the body over every combination of the declared aliases' values.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  int check_domains(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
  int combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const override;
  /// Typed variant for the expression's domain; the quantifiers without variants stay.
  virtual const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const;
  /// Operator joining the terms of an expansion over the alias's objects; null for
  /// the generic variants.
  virtual const VOP_WITH_TWO_EXPRS* expansion_operator() const;
  /// Number of the constant node standing for an expansion over no object; 0 when none.
  virtual NODE_NUMBER empty_value(const VRL1_EXPRESSION_TAB& table) const;
};
class VOP_IT_EXISTS : public VOP_ALIAS_AND_EXPR {
 public:
  using VOP_ALIAS_AND_EXPR::VOP_ALIAS_AND_EXPR;
  const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override;
};
class VOP_FOR_ALL : public VOP_ALIAS_AND_EXPR {
 public:
  using VOP_ALIAS_AND_EXPR::VOP_ALIAS_AND_EXPR;
  /// The body for each combination of alias values while no error is reported.
  int execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const override;
};
class VOP_CREATE : public VOP_ALIAS_AND_EXPR {
 public:
  using VOP_ALIAS_AND_EXPR::VOP_ALIAS_AND_EXPR;
  /// A new object of the declared type, then the body with the alias on it.
  int execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};
class VOP_FOR_ANY : public VOP_ALIAS_AND_EXPR {
 public:
  using VOP_ALIAS_AND_EXPR::VOP_ALIAS_AND_EXPR;
};

/// Arithmetic quantifiers: integer variant for booleans and integers, real for reals.
#define VRL_ARITHMETIC_QUANTIFIER(GEN, INTEGER, REAL)                      \
  class GEN : public VOP_ALIAS_AND_EXPR {                                  \
   public:                                                                 \
    using VOP_ALIAS_AND_EXPR::VOP_ALIAS_AND_EXPR;                          \
    const VOP_WITH_TWO_EXPRS* typed_operator(int& domain) const override; \
  };                                                                       \
  class INTEGER : public GEN {                                             \
   public:                                                                 \
    using GEN::GEN;                                                        \
  };                                                                       \
  class REAL : public GEN {                                                \
   public:                                                                 \
    using GEN::GEN;                                                        \
  };
VRL_ARITHMETIC_QUANTIFIER(VOP_GEN_PRODUCT, VOP_INTEGER_PRODUCT, VOP_REAL_PRODUCT)
VRL_ARITHMETIC_QUANTIFIER(VOP_GEN_SUM, VOP_INTEGER_SUM, VOP_REAL_SUM)
VRL_ARITHMETIC_QUANTIFIER(VOP_GEN_MAXIMUM, VOP_INTEGER_MAXIMUM, VOP_REAL_MAXIMUM)
VRL_ARITHMETIC_QUANTIFIER(VOP_GEN_MINIMUM, VOP_INTEGER_MINIMUM, VOP_REAL_MINIMUM)
#undef VRL_ARITHMETIC_QUANTIFIER

#endif
