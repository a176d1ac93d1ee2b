// vrl1_environnement.h: the context every operator operation receives: the model's
// tables, the element being processed and the stack of aliases; the verification and
// instantiation variants.
#ifndef VRLP_EXPRESSIONS_VRL1_ENVIRONNEMENT_H
#define VRLP_EXPRESSIONS_VRL1_ENVIRONNEMENT_H

#include <cstdint>
#include <set>
#include <string>

#include "expressions/vrl1_operator.h"
#include "model/file_read_elt.h"
#include "utils/bloctab.h"
#include "utils/dyntab.h"

class SYMBOL_POOL;
class ORDER0_TARGET;
class VRL1_MODEL;
class VRL1_TYPE;
class VRL1_TYPE_TAB;
class VRL1_OBJECT;
class VRL1_FIAB_MODEL_MODEL;
class VRL1_FIAB_MODEL_MODEL_TAB;
class VRL1_DOMAIN_TAB;
class VRL1_PRECOMP_CST_TAB;
class VRL1_VARIABLE;
class VRL_INTER;
class VRL_HNAME_TAB;
class ALGORITHME_OD;
class ALGORITHME_OD_TAB;
struct VRL1_PRECOMP_CST;

/// A name bound by a prefix or quantifier, or the anonymous entry of a bound object.
struct VRL1_ALIAS_ENTRY {
  int level = 0;               ///< Nesting level it was pushed at.
  std::uint32_t alias = 0;     ///< Alias name, 0 for a bound object.
  std::uint32_t type = 0;      ///< Type name, 0 none.
  NODE_NUMBER condition = 0;   ///< Condition the values must meet, 0 none.
};

/// Name categories of `find_name`.
enum NAME_CATEGORY {
  NAME_NOT_FOUND = -1,
  NAME_ALIAS = 1,
  NAME_INTERFACE = 2,
  NAME_VARIABLE = 3,
  NAME_OBJECT = 4,
  NAME_TYPE = 5,
  NAME_CONSTANT = 6,
};

/// The element `find_name` found; the member of its category is set.
struct FOUND_NAME {
  const VRL1_ALIAS_ENTRY* alias = nullptr;
  const VRL_INTER* interface = nullptr;
  const VRL1_VARIABLE* variable = nullptr;
  std::uint32_t variable_owner = 0;  ///< The owner of `variable` in the table that holds it.
  const VRL1_OBJECT* object = nullptr;
  const VRL1_TYPE* type = nullptr;
  const VRL1_PRECOMP_CST* constant = nullptr;
};

/// Context of operator operations. A nested environment (copy construction) shares
/// the parent's tables but sees neither its aliases nor its current elements.
class VRL1_ENVIRONNEMENT {
 public:
  explicit VRL1_ENVIRONNEMENT(VRL1_MODEL& model);
  VRL1_ENVIRONNEMENT(const VRL1_ENVIRONNEMENT& parent);
  VRL1_ENVIRONNEMENT& operator=(const VRL1_ENVIRONNEMENT&) = delete;
  virtual ~VRL1_ENVIRONNEMENT() = default;

  // Alias stack; the instantiation environment keeps its value lists in step.
  /// Opens a level and pushes an anonymous entry of type `type` for `object`; 1.
  virtual int bind_object(std::uint32_t type, std::uint32_t object = 0);
  virtual void set_current_object(VRL1_OBJECT* object) { current_object_ = object; }
  /// Current value (object name) of the innermost alias `alias`; 0 here.
  virtual std::uint32_t alias_value(std::uint32_t alias) const;
  /// Pushes {current level, alias, no type, no condition}.
  virtual void push_alias(std::uint32_t alias);
  /// Pops every entry above `level` and makes it the current level.
  virtual void return_to_level(int level);
  /// Returns to the level below the innermost anonymous entry (-1 when none).
  virtual void unbind_object(std::uint32_t object);

  void open_level() { ++level_; }
  int level() const { return level_; }
  /// Innermost entry named `alias`, null when none.
  VRL1_ALIAS_ENTRY* find_alias(std::uint32_t alias);
  /// Entry `k` (1-based) of the alias stack.
  VRL1_ALIAS_ENTRY* alias_entry(unsigned int k) { return aliases_.at(k); }
  const VRL1_ALIAS_ENTRY* alias_entry(unsigned int k) const { return aliases_.at(k); }
  unsigned int alias_count() const { return aliases_.count(); }

  // Current elements.
  VRL1_TYPE* current_type() const { return current_type_; }
  void set_current_type(VRL1_TYPE* type) { current_type_ = type; }
  VRL1_OBJECT* current_object() const { return current_object_; }
  const VRL1_FIAB_MODEL_MODEL* current_fiab_model() const { return current_fiab_model_; }
  void set_current_fiab_model(const VRL1_FIAB_MODEL_MODEL* model) { current_fiab_model_ = model; }
  ALGORITHME_OD* current_algorithm() const { return current_algorithm_; }
  /// Makes the DO algorithm named `name` current (null when none); returns it.
  ALGORITHME_OD* set_current_algorithm(std::uint32_t name);
  /// The DO algorithm named `name`, null when none.
  ALGORITHME_OD* find_algorithm(std::uint32_t name) const;
  /// The variable `name` of the current type, else object, else reliability-model type.
  const VRL1_VARIABLE* find_variable(std::uint32_t name) const;

  /// Binds a name for verification. `mode` 0 every kind, 4 all but variables, 6
  /// precomputed constants only; `qualifier` non-zero for a name qualified by OF.
  /// `owner_kind` 0 global object, 1 current object, 2 current type or
  /// reliability-model type, -1 otherwise. Returns a NAME_CATEGORY.
  int find_name(std::uint32_t name, int& owner_kind, NODE_NUMBER qualifier, FOUND_NAME& found, int mode) const;
  /// Checks a type (or an object's type) against the current DO algorithm's TYPE_OD
  /// list, reporting `message` with the type name; the number of reports (0 or 1).
  int check_od_type(std::uint32_t message, std::uint32_t name, bool flag) const;

  /// Pushes `variable` on the evaluation stack: the new depth, or 0 after reporting
  /// INST_loop_in_evaluation when it is already there.
  int push_evaluation(const VRL1_VARIABLE* variable);
  void pop_evaluation();

  // Model tables, not owned.
  VRL1_MODEL& model() const { return *model_; }
  const VRL1_TYPE_TAB& types() const { return *types_; }
  const VRL1_FIAB_MODEL_MODEL_TAB& fiab_models() const { return *fiab_models_; }
  VRL1_DOMAIN_TAB& domains() const { return *domains_; }
  ALGORITHME_OD_TAB& algorithms() const { return *algorithms_; }
  VRL1_PRECOMP_CST_TAB& constants() const { return *constants_; }
  VRL1_EXPRESSION_TAB& expressions() const { return *expressions_; }
  SYMBOL_POOL& pool() const { return *pool_; }

  // Flags.
  bool evaluate = false;    ///< Evaluations fold constants and leave residuals.
  bool all_values = false;  ///< Variable accesses use every variable's value.
  bool target = false;      ///< An assignment target or unknown access is processed.

 protected:
  int level_ = 0;  ///< Current alias nesting level.

 private:
  VRL1_TYPE* current_type_ = nullptr;
  const VRL1_FIAB_MODEL_MODEL* current_fiab_model_ = nullptr;
  VRL1_OBJECT* current_object_ = nullptr;
  ALGORITHME_OD* current_algorithm_ = nullptr;
  VRL1_TYPE_TAB* types_;
  const VRL1_FIAB_MODEL_MODEL_TAB* fiab_models_;
  VRL1_DOMAIN_TAB* domains_;
  ALGORITHME_OD_TAB* algorithms_;
  VRL1_PRECOMP_CST_TAB* constants_;
  VRL1_EXPRESSION_TAB* expressions_;
  SYMBOL_POOL* pool_;
  VRL1_MODEL* model_;
  BLOCTAB<VRL1_ALIAS_ENTRY> aliases_{4};           ///< Alias stack, innermost last.
  BLOCTAB<const VRL1_VARIABLE*> evaluations_{4};   ///< Variables being evaluated.
  /// The same variables while the stack is deeper than `SHALLOW_EVALUATIONS`, for a
  /// membership test that does not grow with the depth; empty otherwise.
  std::set<const VRL1_VARIABLE*> deep_evaluations_;
  static constexpr unsigned int SHALLOW_EVALUATIONS = 32;
};

/// Environment of verification: the state the operators' verification steps leave
/// about the last verified sub-expression.
class VRL1_VERIF_ENVIRONNEMENT : public VRL1_ENVIRONNEMENT {
 public:
  explicit VRL1_VERIF_ENVIRONNEMENT(VRL1_MODEL& model);
  VRL1_VERIF_ENVIRONNEMENT(const VRL1_VERIF_ENVIRONNEMENT& parent) = default;

  /// Domain 0, constancy 2, non-linearity 0, element count 1, no designated type or object.
  void reset_state();

  /// Verifies expression `number` (replaced by the verified node) of the element named
  /// `element` against `domains` (`count` of them, cycled when `repeat`), under a
  /// context naming `keyword` when `position` has a file. The error count.
  int verify_expression_domains(std::uint32_t element, const FILE_READ_ELT& position, NODE_NUMBER& number,
                                std::uint32_t keyword, const int* domains, int count, bool repeat,
                                std::uint8_t strictness);
  /// The same for an element named by `element_text` as shown (no context).
  int verify_expression_domains(const char* element_text, NODE_NUMBER& number, std::uint32_t keyword,
                                const int* domains, int count, bool repeat, std::uint8_t strictness);
  /// The same against one domain (none when 0), without repetition.
  int verify_expression(std::uint32_t element, const FILE_READ_ELT& position, NODE_NUMBER& number,
                        std::uint32_t keyword, int domain, std::uint8_t strictness);

  const VRL_HNAME_TAB* display_modes = nullptr;  ///< The model's VISUALISATION names.
  int domain = 0;                   ///< Domain of the last verified sub-expression.
  std::uint8_t constancy = 2;       ///< 2 design-time, 1 constant, 0 varying.
  std::uint8_t nonlinear = 0;       ///< Set for a non-linear sub-expression.
  std::uint8_t strictness = 1;
  std::uint8_t groups_used = 0;     ///< Copied from the model.
  std::uint8_t stages_used = 0;     ///< Copied from the model.
  int element_count = 1;            ///< Elements of the last verified list.
  std::uint8_t occurrence_rule = 0; ///< Set while an occurrence rule is verified.
  std::uint8_t flag = 0;
  std::uint32_t designated_type = 0;
  std::uint32_t designated_object = 0;
  std::uint32_t word = 0;
  const VRL1_VARIABLE* designated_variable = nullptr;

 private:
  /// The element whose expression is verified, as messages show it: `text`, or when it is
  /// null the quoted name `name`, made only for a message.
  struct SHOWN_ELEMENT {
    const char* text = nullptr;
    std::uint32_t name = 0;
  };
  std::string shown(SHOWN_ELEMENT element) const;
  int verify_domains(SHOWN_ELEMENT element, NODE_NUMBER& number, std::uint32_t keyword, const int* domains,
                     int count, bool repeat, std::uint8_t strictness);
};

/// The objects one alias ranges over during instantiation and execution.
struct VRL0_ALIAS_VALUES {
  BLOCTAB<std::uint32_t> values{4};  ///< Object names.
  unsigned int cursor = 0;           ///< 1-based position of the current value, 0 before the first.
  unsigned int counter = 0;          ///< Reset with the cursor.
  NODE_NUMBER set_expression = 0;    ///< Node whose fill_alias_set refills the list, 0 none.
};

/// One term of a linear equation: an unknown (0 for the constant term) and its coefficient.
struct VRL0_UNKNOWN {
  NODE_NUMBER unknown = 0;
  std::uint32_t word = 0;
  NODE_NUMBER coefficient = 0;
};

/// Environment of instantiation, evaluation, execution and compilation: the values
/// of the aliases and the unknowns of the equation being built.
class VRL0_INST_ENVIRONNEMENT : public VRL1_ENVIRONNEMENT {
 public:
  VRL0_INST_ENVIRONNEMENT(VRL1_MODEL& model, bool evaluate_flag);
  VRL0_INST_ENVIRONNEMENT(const VRL1_ENVIRONNEMENT& parent, bool evaluate_flag);
  VRL0_INST_ENVIRONNEMENT(const VRL0_INST_ENVIRONNEMENT& parent) : VRL0_INST_ENVIRONNEMENT(parent, parent.evaluate) {}

  int bind_object(std::uint32_t type, std::uint32_t object = 0) override;
  std::uint32_t alias_value(std::uint32_t alias) const override;
  void push_alias(std::uint32_t alias) override;
  void return_to_level(int level) override;
  void unbind_object(std::uint32_t object) override;

  /// Value list of alias entry `k` (1-based).
  VRL0_ALIAS_VALUES* value_list(unsigned int k) { return value_lists_.at(k); }
  /// The list fill_alias_set fills: the one at the alias position, else the last.
  VRL0_ALIAS_VALUES* current_value_list();
  /// Position of the list fill_alias_set fills (0: the last).
  unsigned int alias_position = 0;
  /// When set, declared aliases record their set expression instead of filling.
  bool no_fill = false;
  /// Set while the reliability-data overrides of a flag configuration are instantiated.
  bool flag_configuration = false;

  /// Advances the aliases of the innermost level to their next combination of values
  /// (innermost fastest); 0 when exhausted.
  unsigned int next_alias_values();
  /// Replaces the first occurrence of `object` in each value list by `new_name`.
  void rename_in_aliases(std::uint32_t object, std::uint32_t new_name);

  /// Instantiates expression `number` (replaced by the result) under a context naming
  /// `keyword` and the element; reduces it to its value when evaluating. Error count.
  int instantiate_expression(std::uint32_t element, const FILE_READ_ELT& position, NODE_NUMBER& number,
                             std::uint32_t keyword);

  /// Position (1-based) of the term of unknown `node`, appended when absent.
  unsigned int register_unknown(NODE_NUMBER node);
  BLOCTAB<VRL0_UNKNOWN>& unknowns() { return unknowns_; }

  // Compilation into the order-0 model.
  ORDER0_TARGET* compiled_model = nullptr;   ///< The model being filled; not owned.
  std::uint32_t compile_counter = 0;                  ///< Free for the compiling element.
  DYNTAB<std::uint32_t>* action_positions = nullptr;  ///< Receives the compiled actions' numbers.

 protected:
  /// Value of alias entry `k`'s condition for the current values: 1 true, 0 false,
  /// -1 unknown (reported by the caller).
  virtual int condition_value(unsigned int k);
  /// Refills value list `k` from its set expression for the current outer values.
  virtual void refill_value_list(unsigned int k);

 private:
  unsigned int next_value(unsigned int k);
  unsigned int next_combination(int level, unsigned int k);

  BLOCTAB<VRL0_ALIAS_VALUES> value_lists_{4};  ///< One per alias entry.
  BLOCTAB<VRL0_UNKNOWN> unknowns_{10};         ///< Terms of the equation being built.
};

/// Reduces node `number` to its value where it is known: a constant node of the
/// environment's table, the evaluated list of a separated list, else the residual.
/// Whether the value was known.
bool reduce_to_value(VRL1_ENVIRONNEMENT& env, NODE_NUMBER& number);

#endif
