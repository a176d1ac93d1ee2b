// vrl1_operator.h: the operator interface of order-1 expression nodes and the catalogue
// of operator instances.
#ifndef VRLP_EXPRESSIONS_VRL1_OPERATOR_H
#define VRLP_EXPRESSIONS_VRL1_OPERATOR_H

#include <cstdint>
#include <iosfwd>

struct SYMBOL_ID;
class SYMBOL_POOL;
class DYN_STRING;
struct VRL_OPERAND;
struct VRL1_EXPRESSION;
class VRL1_EXPRESSION_TAB;
class VRL1_ENVIRONNEMENT;
class VRL1_VERIF_ENVIRONNEMENT;
class VRL0_INST_ENVIRONNEMENT;
class VRL0_INTERFACE;
class VOP_WITH_TWO_EXPRS;

/// 1-based number of a node in its expression table; 0 is no node.
using NODE_NUMBER = std::uint32_t;

/// Domain codes that operators answer (5 and above: an enumerated symbol domain).
constexpr int D_NONE = 0;
constexpr int D_BOOLEAN = 1;
constexpr int D_INTEGER = 2;
constexpr int D_REAL = 3;
constexpr int D_OBJECT = 4;
constexpr int D_SYMBOL = 5;
constexpr int D_COMPUTED = -2;  ///< Catalogue marker: the class computes its domain.

/// Numbers of the eight constant nodes every expression table starts with.
enum CONSTANT_NODE : NODE_NUMBER {
  CN_NONE = 0,
  CN_FALSE = 1,
  CN_INT0 = 2,
  CN_REAL0 = 3,
  CN_TRUE = 4,
  CN_INT1 = 5,
  CN_REAL1 = 6,
  CN_CONV0 = 7,  ///< Integer-to-real conversion of the integer 0 node.
  CN_CONV1 = 8,  ///< Integer-to-real conversion of the integer 1 node.
};

/// Index of an operator instance, as expression nodes store it (0: no operator).
enum OPERATOR_INDEX : std::uint32_t {
  OPI_NONE = 0,
#define OPERATOR(id, cls, keyword, arity, domain, code, access, param) OPI_##id,
#include "expressions/operator_catalogue.def"
  OPI_END
};
constexpr std::uint32_t OPERATOR_COUNT = OPI_END - 1;  ///< Number of operator instances.

/// The constant answers of one operator instance, from the catalogue.
struct OPERATOR_TRAITS {
  const char* name = "";              ///< Instance id, e.g. "INTEGER_MUL".
  const char* class_name = "";        ///< Its class, e.g. "VOP_INTEGER_MUL".
  const char* keyword = "";           ///< Keyword id text.
  int arity = 0;
  int domain = D_NONE;                ///< D_COMPUTED when the class computes it.
  int opcode = -1;                    ///< Order-0 operation code, -1 none.
  int access_kind = -1;               ///< Access code, -1 for non-access operators.
  std::uint32_t param = 0;            ///< Law number or name-search mode.
  const char* second_keyword = "INST_op_no_name";
  bool refers_to_model = false;       ///< Constant answer of an access operator.
  bool separation = false;
  bool bool_separation = false;
  std::uint32_t absorbing = 0;        ///< Bit n set: constant node n absorbs.
  std::uint32_t neutral = 0;          ///< Bit n set: constant node n is neutral.
  int operand_domain = D_NONE;
  OPERATOR_INDEX expansion = OPI_NONE;
  NODE_NUMBER empty_value = CN_NONE;
  bool absorbs_both_sides = true;
  int max_cardinality = 0;
  int min_cardinality = 0;
  bool action = false;                ///< Run by `execute` as an action of a DO algorithm.
};

/// Catalogue row of an operator index (1..OPERATOR_COUNT).
const OPERATOR_TRAITS& operator_traits(std::uint32_t index);

/// The operator of an expression node. Each concrete class has one static instance
/// (two classes have several), never created or destroyed at run time; operators are
/// compared by identity and carry no per-node data. The constant answers come from the
/// catalogue row of the instance's index; classes override what they compute.
///
/// A node is {operator index, first word, second word}; sub-expressions are node numbers
/// of the same table, so operations that walk sub-expressions take that table.
class VRL1_OPERATOR {
 public:
  constexpr explicit VRL1_OPERATOR(OPERATOR_INDEX index) : index_(index) {}
  VRL1_OPERATOR(const VRL1_OPERATOR&) = delete;
  VRL1_OPERATOR& operator=(const VRL1_OPERATOR&) = delete;
  virtual ~VRL1_OPERATOR() = default;

  /// Index stored in the nodes of this operator.
  OPERATOR_INDEX index() const { return index_; }
  const OPERATOR_TRAITS& traits() const { return operator_traits(index_); }

  // The operations, in their fixed order.
  /// Result domain: 0 none, 1 boolean, 2 integer, 3 real, 4 object, 5+ symbol.
  virtual int domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const;
  /// This operator as a two-expression operator, null for the other families.
  virtual const VOP_WITH_TWO_EXPRS* as_two_exprs() const { return nullptr; }
  /// Interned id of the operator's keyword; the same reference on every call.
  virtual const SYMBOL_ID& keyword() const;
  /// Number of the equivalent node interned in `target`, sub-nodes relocated.
  /// Which words of a node are sub-nodes of the same table: bit 1 the first, bit 2 the
  /// second; the other words hold payload.
  virtual unsigned int sub_node_words() const { return 0; }
  virtual NODE_NUMBER relocate_into(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& source,
                                    VRL1_EXPRESSION_TAB& target) const;
  /// The order-0 interface an interface access denotes; null otherwise.
  virtual VRL0_INTERFACE* interface_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const;
  /// Name id of the type a type, alias or interface access denotes; 0 otherwise.
  virtual std::uint32_t type_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const;
  /// Name id of the single object an access denotes; 0 otherwise. An interface
  /// access that does not hold exactly one object throws INTERFACE_OBJECT_COUNT_ERROR
  /// (expression_errors.h).
  virtual std::uint32_t object_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const;
  /// Number of sub-expressions: 0, 1 or 2.
  virtual int arity() const;
  /// Order-0 operation code of a typed operator; -1 otherwise.
  virtual int opcode() const;
  /// Compiles the node into the compiled model of `env`: 0 when a record was made
  /// (`out` refers to it) or an action was compiled, else the domain of the plain operand
  /// `out` holds; -1 (reported) when the node cannot be compiled.
  virtual int compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const;
  /// Replaces a separated list by its evaluated elements (known ones as constant nodes);
  /// true when every element is known. Default: `out` = `value`, false.
  virtual bool reduce_list(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, NODE_NUMBER value,
                           NODE_NUMBER& out) const;
  /// Maximal number of objects denoted (-1 unbounded).
  virtual int max_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const;
  /// Minimal number of objects denoted.
  virtual int min_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const;
  /// Access code (0 unknown ... 11 unresolved); -1 for non-access operators.
  virtual int access_kind() const;
  virtual bool is_bool_separation() const;
  virtual bool is_separation() const;
  /// Whether the expression depends on named model elements.
  virtual bool refers_to_model(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& table) const;
  /// Verifies the node; error count, `out` the verified node.
  virtual int verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const;
  /// Instantiates the node for the environment's current object; error count, `out` the
  /// order-0 node (0 when none). Every family overrides it; the default reports
  /// INST_operation_not_available and counts an error.
  virtual int instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const;
  /// Runs the node as an action of a DO algorithm; error count.
  virtual int execute(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env) const;
  /// Declares the aliases of an alias declaration, a cartesian product or a k-out-of-n
  /// prefix in `env` (instantiation: with their value lists); `k` receives the k
  /// expression of a k-out-of-n prefix (0 otherwise). The error count.
  virtual int declare_aliases(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, NODE_NUMBER& k) const;
  /// Splits a linear expression per unknown into the term list of `env` (coefficient of
  /// each term, constant term first); error count. Default: the node is a constant term.
  virtual int linear_coefficients(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env,
                                  bool top_level) const;
  /// Whether `node` is a constant node of `table` that absorbs for this operator.
  virtual bool is_absorbing_element(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& table) const;
  /// Whether `node` is a constant node of `table` that is neutral for this operator.
  virtual bool is_neutral_element(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& table) const;
  /// Evaluations: true when the value is known; `residual` receives the residual node.
  virtual bool evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                                NODE_NUMBER& residual) const;
  virtual bool evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                             NODE_NUMBER& residual) const;
  virtual bool evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                                NODE_NUMBER& residual) const;
  /// The text of the node (only FORMAT gives one); default leaves `text` empty.
  virtual void evaluate_text(DYN_STRING& text, const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const;
  virtual bool evaluate_symbol(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::uint32_t& symbol,
                               NODE_NUMBER& residual) const;
  /// Computes the object set of the environment's current alias entry.
  virtual int fill_alias_set(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const;
  /// Writes the node as Varlan text; `top` is 1 for a node standing alone.
  virtual void print(const VRL1_EXPRESSION& node, std::ostream& stream, const SYMBOL_POOL& pool,
                     const VRL1_EXPRESSION_TAB& table, int top) const;

  // Node makers: intern {this operator, words} in `table`; the node's number.
  NODE_NUMBER make_bool_node(VRL1_EXPRESSION_TAB& table, bool value) const;
  NODE_NUMBER make_word_node(VRL1_EXPRESSION_TAB& table, std::uint32_t word) const;
  NODE_NUMBER make_real_node(VRL1_EXPRESSION_TAB& table, double value) const;
  NODE_NUMBER make_node(VRL1_EXPRESSION_TAB& table, std::uint32_t word1, std::uint32_t word2) const;

 protected:
  /// Whether `node` is one of the constant nodes of `table` in `mask` (bit n: node n).
  static bool is_constant_in(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& table, std::uint32_t mask);
  /// Number in `target` of sub-node `number` of `source` (0 stays 0).
  static NODE_NUMBER relocate_sub_node(NODE_NUMBER number, const VRL1_EXPRESSION_TAB& source,
                                       VRL1_EXPRESSION_TAB& target);

 private:
  OPERATOR_INDEX index_;  ///< Position of this instance in the catalogue.
};

/// The operator instances by index (entry 0 null).
extern const VRL1_OPERATOR* const OPERATOR_INSTANCES[OPI_END];
/// The operator instance of an index; null for 0 and for an index out of range.
inline const VRL1_OPERATOR* operator_at(std::uint32_t index) {
  return index < OPI_END ? OPERATOR_INSTANCES[index] : nullptr;
}

#endif
