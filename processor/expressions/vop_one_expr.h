// vop_one_expr.h: operators with one sub-expression (conversions, actions on one operand,
// unary computations and functions of a list such as MIN and the random laws).
#ifndef VRLP_EXPRESSIONS_VOP_ONE_EXPR_H
#define VRLP_EXPRESSIONS_VOP_ONE_EXPR_H

#include "expressions/vrl1_expression.h"
#include "expressions/vrl1_operator.h"
#include "utils/numeric_kernels.h"

/// Operators whose node is {operator, operand, 0}.
class VOP_WITH_ONE_EXPR : public VRL1_OPERATOR {
 public:
  using VRL1_OPERATOR::VRL1_OPERATOR;
  unsigned int sub_node_words() const override { return 1; }
  /// Instantiates the operand and rebuilds the node over it.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  /// The operand's coefficients, each taken through this operator.
  int linear_coefficients(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, bool top_level) const override;

  NODE_NUMBER relocate_into(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& source,
                            VRL1_EXPRESSION_TAB& target) const override;
  bool refers_to_model(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& table) const override;
  /// Verifies the operand, then runs the three steps below on the rebuilt node.
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;

  /// Sets the result domain of the verified node from its operand's; error count.
  virtual int check_domain(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int operand_domain) const;
  /// Sets the result's constancy level from the operand's; 0.
  virtual int set_constancy(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int level) const;
  /// Sets the result's non-linearity flag from the operand's; 0.
  virtual int check_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int flag) const;

  /// Interns {this operator, operand, 0} in `table`; the node's number.
  NODE_NUMBER make_node(VRL1_EXPRESSION_TAB& table, NODE_NUMBER operand) const;
};

/// Boolean to real conversion.
class VOP_BOOL_INTO_REAL : public VOP_WITH_ONE_EXPR {
 public:
  using VOP_WITH_ONE_EXPR::VOP_WITH_ONE_EXPR;
  bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                     NODE_NUMBER& residual) const override;
};
/// Integer to real conversion.
class VOP_INTEGER_INTO_REAL : public VOP_WITH_ONE_EXPR {
 public:
  using VOP_WITH_ONE_EXPR::VOP_WITH_ONE_EXPR;
  bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                     NODE_NUMBER& residual) const override;
};
/// Boolean to integer conversion.
class VOP_BOOL_INTO_INTEGER : public VOP_WITH_ONE_EXPR {
 public:
  using VOP_WITH_ONE_EXPR::VOP_WITH_ONE_EXPR;
  bool evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                        NODE_NUMBER& residual) const override;
};
/// Action: writes a text.
class VOP_WRITE : public VOP_WITH_ONE_EXPR {
 public:
  using VOP_WITH_ONE_EXPR::VOP_WITH_ONE_EXPR;
  int execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};
/// Action: stops the algorithm.
class VOP_STOP : public VOP_WITH_ONE_EXPR {
 public:
  using VOP_WITH_ONE_EXPR::VOP_WITH_ONE_EXPR;
  /// -1 - |stop code|: -1 without operand, the integer's code, 3 after a text.
  int execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const override;
  int check_domain(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int operand_domain) const override;
};
/// Action: transfers the current object's links to another.
class VOP_TRANSFERT_TO : public VOP_WITH_ONE_EXPR {
 public:
  using VOP_WITH_ONE_EXPR::VOP_WITH_ONE_EXPR;
  int execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};
/// Action: destroys an object.
class VOP_DESTROY : public VOP_WITH_ONE_EXPR {
 public:
  using VOP_WITH_ONE_EXPR::VOP_WITH_ONE_EXPR;
  int execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};
/// An unknown of an equation ("?").
class VOP_UNKNOWN_ACCESS : public VOP_WITH_ONE_EXPR {
 public:
  using VOP_WITH_ONE_EXPR::VOP_WITH_ONE_EXPR;
  /// Instantiates the operand as a target and registers the unknown.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  /// Its own term gets 1.0.
  int linear_coefficients(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, bool top_level) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  int check_domain(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int operand_domain) const override;
  int set_constancy(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int level) const override;
  int check_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int flag) const override;
};

/// Computations of one operand, with a typed variant per operand domain.
class VOP_UNARY_COMPUTATION : public VOP_WITH_ONE_EXPR {
 public:
  using VOP_WITH_ONE_EXPR::VOP_WITH_ONE_EXPR;
  int check_domain(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int operand_domain) const override;
  int check_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int flag) const override;
  /// Highest operand domain the computation accepts (0: decided by `typed_operator`).
  virtual int operand_domain() const;
  /// Operator for an operand of `domain`, updating it; null with -1 when refused.
  virtual const VOP_UNARY_COMPUTATION* typed_operator(int& domain) const;
};

class VOP_BOOLEAN_NOT : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  bool evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                        NODE_NUMBER& residual) const override;
};
class VOP_REAL_INTEGRAL : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                     NODE_NUMBER& residual) const override;
};
class VOP_BOOLEAN_ST_TIME : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                     NODE_NUMBER& residual) const override;
};
class VOP_BOOLEAN_REALIZED : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  bool evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                        NODE_NUMBER& residual) const override;
};
class VOP_INTEGER_FACT : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  bool evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                        NODE_NUMBER& residual) const override;
};
class VOP_INTEGER_LFACT : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                     NODE_NUMBER& residual) const override;
};
class VOP_CARDINAL : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  /// The number of objects of the operand's interface, as a constant.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
};

/// A random-law function; fourteen instances, one per law number 0-13, whose order-0
/// code is 70 + the law number.
class VOP_REAL_RND_FCT : public VOP_UNARY_COMPUTATION {
 public:
  constexpr VOP_REAL_RND_FCT(OPERATOR_INDEX index, std::uint32_t law) : VOP_UNARY_COMPUTATION(index), law_(law) {}
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
  std::uint32_t law() const { return law_; }
  /// The instance of law `law` (0-13); null for any other number.
  static const VOP_REAL_RND_FCT* of_law(std::uint32_t law);
  int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;

 private:
  std::uint32_t law_;  ///< Law number 0-13.
};

/// FAILURE and WORKING of an object, expanded over its failures.
class VOP_EXPAND_ON_OBJECT_FAILURE : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  /// The terms "failure = TRUE" (FALSE for WORKING) of the object's failures, joined.
  int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const override;
  int set_constancy(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int level) const override;
  const VOP_UNARY_COMPUTATION* typed_operator(int& domain) const override;
  /// Operator that joins the expansion: OR for FAILURE, AND for WORKING.
  virtual const VRL1_OPERATOR* expansion_operator() const;
  virtual bool is_failure() const { return false; }
};
class VOP_FAILURE : public VOP_EXPAND_ON_OBJECT_FAILURE {
 public:
  using VOP_EXPAND_ON_OBJECT_FAILURE::VOP_EXPAND_ON_OBJECT_FAILURE;
  bool is_failure() const override { return true; }
};
class VOP_WORKING : public VOP_EXPAND_ON_OBJECT_FAILURE {
 public:
  using VOP_EXPAND_ON_OBJECT_FAILURE::VOP_EXPAND_ON_OBJECT_FAILURE;
};

/// Computations without a real operand (RAND, the current date).
class VOP_ZEROARY_COMPUTATION : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  int set_constancy(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int level) const override;
};
class VOP_RAND : public VOP_ZEROARY_COMPUTATION {
 public:
  using VOP_ZEROARY_COMPUTATION::VOP_ZEROARY_COMPUTATION;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
};
class VOP_DATE : public VOP_ZEROARY_COMPUTATION {
 public:
  using VOP_ZEROARY_COMPUTATION::VOP_ZEROARY_COMPUTATION;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
};

/// Real functions with an integer result.
class VOP_REAL_INTO_INTEGER : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  /// The numeric function (CEIL, FLOOR or NINT) with its refusals.
  virtual INTEGER_RESULT kernel(double x) const;
  bool evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                        NODE_NUMBER& residual) const override;
};
class VOP_REAL_CEIL : public VOP_REAL_INTO_INTEGER {
 public:
  using VOP_REAL_INTO_INTEGER::VOP_REAL_INTO_INTEGER;
};
class VOP_REAL_FLOOR : public VOP_REAL_INTO_INTEGER {
 public:
  using VOP_REAL_INTO_INTEGER::VOP_REAL_INTO_INTEGER;
};
class VOP_REAL_NINT : public VOP_REAL_INTO_INTEGER {
 public:
  using VOP_REAL_INTO_INTEGER::VOP_REAL_INTO_INTEGER;
};

/// Real functions with a real result.
class VOP_UNARY_REAL_COMPUTATION : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  /// The numeric function (SIN ... EXP) with its domain checks.
  virtual REAL_RESULT kernel(double x) const;
  bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                     NODE_NUMBER& residual) const override;
};
class VOP_REAL_SINUS : public VOP_UNARY_REAL_COMPUTATION {
 public:
  using VOP_UNARY_REAL_COMPUTATION::VOP_UNARY_REAL_COMPUTATION;
};
class VOP_REAL_COSINUS : public VOP_UNARY_REAL_COMPUTATION {
 public:
  using VOP_UNARY_REAL_COMPUTATION::VOP_UNARY_REAL_COMPUTATION;
};
class VOP_REAL_TANGENT : public VOP_UNARY_REAL_COMPUTATION {
 public:
  using VOP_UNARY_REAL_COMPUTATION::VOP_UNARY_REAL_COMPUTATION;
};
class VOP_REAL_SQRT : public VOP_UNARY_REAL_COMPUTATION {
 public:
  using VOP_UNARY_REAL_COMPUTATION::VOP_UNARY_REAL_COMPUTATION;
};
class VOP_REAL_LN : public VOP_UNARY_REAL_COMPUTATION {
 public:
  using VOP_UNARY_REAL_COMPUTATION::VOP_UNARY_REAL_COMPUTATION;
};
class VOP_REAL_LOG : public VOP_UNARY_REAL_COMPUTATION {
 public:
  using VOP_UNARY_REAL_COMPUTATION::VOP_UNARY_REAL_COMPUTATION;
};
class VOP_REAL_EXP : public VOP_UNARY_REAL_COMPUTATION {
 public:
  using VOP_UNARY_REAL_COMPUTATION::VOP_UNARY_REAL_COMPUTATION;
};

/// Unary minus; resolves to its integer or real variant.
class VOP_GEN_UNARY_MINUS : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  bool evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                        NODE_NUMBER& residual) const override;
  bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                     NODE_NUMBER& residual) const override;
  const VOP_UNARY_COMPUTATION* typed_operator(int& domain) const override;
};
class VOP_INTEGER_UNARY_MINUS : public VOP_GEN_UNARY_MINUS {
 public:
  using VOP_GEN_UNARY_MINUS::VOP_GEN_UNARY_MINUS;
};
class VOP_REAL_UNARY_MINUS : public VOP_GEN_UNARY_MINUS {
 public:
  using VOP_GEN_UNARY_MINUS::VOP_GEN_UNARY_MINUS;
};

/// Absolute value; resolves to its integer or real variant.
class VOP_GEN_ABS : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  bool evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                        NODE_NUMBER& residual) const override;
  bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                     NODE_NUMBER& residual) const override;
  const VOP_UNARY_COMPUTATION* typed_operator(int& domain) const override;
};
class VOP_INTEGER_ABS : public VOP_GEN_ABS {
 public:
  using VOP_GEN_ABS::VOP_GEN_ABS;
};
class VOP_REAL_ABS : public VOP_GEN_ABS {
 public:
  using VOP_GEN_ABS::VOP_GEN_ABS;
};

/// MIN and MAX of a list of values.
class VOP_GEN_MIN_MAX : public VOP_UNARY_COMPUTATION {
 public:
  using VOP_UNARY_COMPUTATION::VOP_UNARY_COMPUTATION;
  int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const override;
  bool evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                        NODE_NUMBER& residual) const override;
  bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                     NODE_NUMBER& residual) const override;
  int check_domain(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int operand_domain) const override;
  /// The extreme of evaluated real elements (the first, replaced by each strictly
  /// smaller one for MIN, greater one for MAX); 0.
  virtual int extreme_of_reals(const VRL1_LIST& list, double& value) const;
  /// The same over integer elements.
  virtual int extreme_of_integers(const VRL1_LIST& list, std::int32_t& value) const;

 protected:
  /// Whether `candidate` replaces `current` (MIN: smaller, MAX: greater).
  virtual bool replaces(double candidate, double current) const = 0;
  virtual bool replaces(std::int32_t candidate, std::int32_t current) const = 0;
};
class VOP_GEN_MIN : public VOP_GEN_MIN_MAX {
 public:
  using VOP_GEN_MIN_MAX::VOP_GEN_MIN_MAX;
  const VOP_UNARY_COMPUTATION* typed_operator(int& domain) const override;

 protected:
  bool replaces(double candidate, double current) const override { return candidate < current; }
  bool replaces(std::int32_t candidate, std::int32_t current) const override { return candidate < current; }
};
class VOP_INTEGER_MIN : public VOP_GEN_MIN {
 public:
  using VOP_GEN_MIN::VOP_GEN_MIN;
};
class VOP_REAL_MIN : public VOP_GEN_MIN {
 public:
  using VOP_GEN_MIN::VOP_GEN_MIN;
};
class VOP_GEN_MAX : public VOP_GEN_MIN_MAX {
 public:
  using VOP_GEN_MIN_MAX::VOP_GEN_MIN_MAX;
  const VOP_UNARY_COMPUTATION* typed_operator(int& domain) const override;

 protected:
  bool replaces(double candidate, double current) const override { return candidate > current; }
  bool replaces(std::int32_t candidate, std::int32_t current) const override { return candidate > current; }
};
class VOP_INTEGER_MAX : public VOP_GEN_MAX {
 public:
  using VOP_GEN_MAX::VOP_GEN_MAX;
};
class VOP_REAL_MAX : public VOP_GEN_MAX {
 public:
  using VOP_GEN_MAX::VOP_GEN_MAX;
};

#endif
