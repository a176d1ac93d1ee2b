// vrl1_variable.h: variables of types, objects and reliability-model types: their
// setters with duplicate checks, redefinition, verification, instantiation and their
// Varlan text and XML forms.
#ifndef VRLP_MODEL_VRL1_VARIABLE_H
#define VRLP_MODEL_VRL1_VARIABLE_H

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "model/characteristic.h"
#include "model/file_read_elt.h"
#include "model/shared_tab.h"
#include "model/vrl_fiab_data.h"
#include "utils/htable.h"

class SYMBOL_POOL;
class VRL1_DOMAIN_TAB;
class VRL1_ENVIRONNEMENT;
class VRL1_EXPRESSION_TAB;
class VRL1_APPLIED_FIAB_MODELS;
class VRL1_VERIF_ENVIRONNEMENT;
class VRL0_INST_ENVIRONNEMENT;
class XML_NODE;

/// A named, typed value of a type or object. Values are expression numbers of the
/// model's expression table; "the value" is the first set of current, verified and
/// declared value.
class VRL1_VARIABLE : public FILE_READ_ELT, public VRL1_ED_CHARACTERISTIC {
 public:
  /// Variable kinds (2 is never given; where kinds are mapped it counts as a constant).
  static constexpr int CONSTANT = 1;
  static constexpr int EFFECT = 3;
  static constexpr int ATTRIBUT = 4;
  static constexpr int FAILURE = 5;

  /// Flag bits.
  static constexpr std::uint32_t SET_BY_OD = 0x1;        ///< Value set by a DO action or equation system.
  static constexpr std::uint32_t SET_BY_CONFIG = 0x2;    ///< Value set by a configuration.
  static constexpr std::uint32_t VALUE_WITHHELD = 0x4;   ///< Typed getters know no value.
  static constexpr std::uint32_t NO_VALUE_NEEDED = 0x8;  ///< A constant allowed without value.

  VRL1_VARIABLE() = default;
  VRL1_VARIABLE(const FILE_READ_ELT& position, std::uint32_t name_handle, int kind_code);
  /// Copies every field; both reliability data are copied deeply.
  VRL1_VARIABLE(const VRL1_VARIABLE& other);
  VRL1_VARIABLE& operator=(const VRL1_VARIABLE& other);

  // Setters: each reports a value already set to something else, replaces it and
  // returns the error count.
  int set_kind(int kind_code, const SYMBOL_POOL& pool);
  int set_default_value(const FILE_READ_ELT& position, std::uint32_t expression, const SYMBOL_POOL& pool);
  int set_domain(int domain_code, const SYMBOL_POOL& pool);
  /// Reports every pair of equal symbols of enumerated domain `domain_code`, then
  /// `set_domain`.
  int set_enum_domain(int domain_code, const SYMBOL_POOL& pool, const VRL1_DOMAIN_TAB& domains);
  /// Stores a copy of `data` on a FAILURE without reliability data; reports data
  /// given twice or given to another kind. The error count.
  int set_fiab_data(const VRL_FIAB_DATA& data, const SYMBOL_POOL& pool);
  /// Replaces the order-0 data by a copy of `data` (null: none) on a FAILURE; data
  /// given to another kind are reported and dropped. The error count.
  int set_order0_fiab_data(const VRL0_FIAB_DATA* data);
  const VRL_FIAB_DATA* fiab_data() const { return fiab_ ? fiab_->read.get() : nullptr; }
  VRL_FIAB_DATA* fiab_data() { return fiab_ ? fiab_->read.get() : nullptr; }
  const VRL0_FIAB_DATA* order0_fiab_data() const { return fiab_ ? fiab_->order0.get() : nullptr; }
  VRL0_FIAB_DATA* order0_fiab_data() { return fiab_ ? fiab_->order0.get() : nullptr; }
  /// Drops the order-0 reliability data.
  void drop_order0_fiab_data() {
    if (fiab_) fiab_->order0.reset();
  }
  /// The replaced failure of the order-0 data, else of the reliability data; 0 none.
  std::uint32_t replacing_failure() const;
  void set_reinit(bool flag) { reinit = flag ? 1 : 2; }
  /// Value given by a configuration; 0.
  int set_config_value(const FILE_READ_ELT& position, std::uint32_t expression);

  int domain() const { return domain_code; }
  /// 0 not a constant, 2 a constant whose role is exactly design, 1 any other constant.
  int constant_kind() const;
  /// First set of current, verified and declared value, 0 none.
  std::uint32_t value() const;

  /// Takes a redefinition of the same kind: characteristic, position, state, flags,
  /// domain and value and reinitialisation where set. The kind stays.
  void overload_with(const VRL1_VARIABLE& source);
  /// `overload_with` after reporting VER_variable_overload_forbidden for a different
  /// domain; the errors reported.
  int overload_checked(const VRL1_VARIABLE& source);

  /// Verifies the variable once (nothing above state 1); the errors.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);
  /// What `verify` reads beside the variable itself, held by its definer or (`inherited`)
  /// by a type that inherits it, and the model's domain and expression tables, and what it
  /// leaves in the environment.
  enum class VERIFICATION_READS : std::uint8_t {
    MORE,      ///< Names, reliability data or a value other than a constant: anything.
    NOTHING,   ///< Nothing else, and it leaves the environment as it was.
    CONSTANT,  ///< Nothing else: it verifies a constant value (or none), which sets the
               ///< expression state (domain, constancy, non-linearity, element count,
               ///< designated type and object) and nothing else of the environment.
  };
  VERIFICATION_READS verification_reads(bool inherited, const VRL1_EXPRESSION_TAB& table) const;
  /// Verifies the value against the domain; with `full` the declared value is
  /// verified again. The errors.
  int verify_value(VRL1_VERIF_ENVIRONNEMENT& env, bool full);
  /// Verifies a value a configuration assigns (`value.read`, written at `position`) into
  /// `value.verified` against the domain, as the variable's own value; the errors.
  int verify_config_value(VRL1_VERIF_ENVIRONNEMENT& env, VRL1_EXPR_FORMS& value, const FILE_READ_ELT& position);
  /// Instantiates the value (nothing above state 2); the errors.
  int instantiate(VRL0_INST_ENVIRONNEMENT& env);
  /// Evaluates the current value to a constant for the order-0 model; `known`
  /// receives whether it was known. A variable without value is reported unless it
  /// has NO_VALUE_NEEDED. The errors: those of the evaluation and that report.
  int compute_initial_value(VRL1_ENVIRONNEMENT& env, std::uint32_t object, bool& known);
  /// Back to before instantiation; own variables are verified again afterwards.
  void reset_instantiation();

  /// Typed values for the evaluation of expressions: true with the value when known.
  /// Bound to the running simulation (`sim_index`), the value of its current state, read
  /// through the environment's model (`VRL1_MODEL::simulation_values`; without them nothing
  /// is known, after the internal check "no_simulation_values"); otherwise without a
  /// current value or with VALUE_WITHHELD nothing is known, else the current value is
  /// evaluated.
  bool get_boolean_value(VRL1_ENVIRONNEMENT& env, bool& value) const;
  bool get_integer_value(VRL1_ENVIRONNEMENT& env, std::int32_t& value) const;
  bool get_real_value(VRL1_ENVIRONNEMENT& env, double& value) const;
  bool get_symbol_value(VRL1_ENVIRONNEMENT& env, std::uint32_t& value) const;

  /// Varlan text form. `type_form` writes a type's variable (edition, role, default
  /// value), `own_only` an object's as read (facets only for its own variables); a
  /// FAILURE's reliability data are written as the macro call or the rules of the applied
  /// model of `fiab_models` when given, else as the data block.
  std::ostream& write_text(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& expressions,
                           const VRL1_DOMAIN_TAB& domains, const VRL1_APPLIED_FIAB_MODELS* fiab_models,
                           bool own_only, bool type_form) const;
  /// Into the compiled model's current object: the attribute (`declaration`), else its
  /// compiled value and, for a failure with order-0 data, the rules of its model.
  void instantiate_to_order0(VRL0_INST_ENVIRONNEMENT& env, bool declaration) const;

  /// Adds the variable's element under `node`, its children chosen by `flags`.
  void write_xml(XML_NODE& node, VRL1_ENVIRONNEMENT& env, std::uint32_t flags) const;

  // The small fields are bytes packed after the naming block: every type holds a copy of
  // each variable it inherits.
  std::int8_t state = 0;        ///< 0 not verified, 1 verified with errors, 2 verified, 3 instantiated.
  std::int8_t kind = 0;         ///< CONSTANT, EFFECT, ATTRIBUT or FAILURE; 0 unset.
  std::int8_t reinit = 0;       ///< 0 unspecified, 1 reinitialised, 2 not reinitialised.
  std::uint8_t flags = 0;       ///< SET_BY_OD, SET_BY_CONFIG, VALUE_WITHHELD, NO_VALUE_NEEDED.
  /// Declared as a law parameter (a real constant written under its own heading).
  bool law_parameter = false;
  std::int32_t domain_code = 0; ///< Domain code, 0 unset.
  FILE_READ_ELT value_position; ///< Where the value was given.
  std::uint32_t declared = 0;   ///< Value as written, 0 none.
  std::uint32_t verified = 0;   ///< Declared value after verification and conversion.
  std::uint32_t current = 0;    ///< Value in force.
  std::int32_t sim_index = -1;  ///< Value address in the running simulation, -1 unbound.

 private:
  /// Verifies the value `declared` (into `verified`, `current` cleared when it is
  /// widened) against the domain and the constancy the kind and role ask; the errors.
  int verify_value_fields(VRL1_VERIF_ENVIRONNEMENT& env, std::uint32_t& declared, std::uint32_t& verified,
                          std::uint32_t& current, const FILE_READ_ELT& value_position, bool full);

  /// The reliability data of a failure. Every type holds a copy of each variable it
  /// inherits, most of which have none: one pointer serves both, null while there are none.
  struct FIAB_DATA_PAIR {
    std::unique_ptr<VRL_FIAB_DATA> read;     ///< Read with the variable.
    std::unique_ptr<VRL0_FIAB_DATA> order0;  ///< Built for instantiation.
  };
  /// The pair, made on first use.
  FIAB_DATA_PAIR& fiab_pair();

  std::unique_ptr<FIAB_DATA_PAIR> fiab_;  ///< Failures only; null when neither is held.
};

/// Hash callbacks of tables keyed by an element's name handle.
template <class T>
struct BY_NAME {
  static std::uint32_t hash(const T* element) { return element->name; }
  static bool equal(const T* element, const T* key) { return element->name == key->name; }
  /// The latest element named `name` of `table`, which these callbacks file, or null.
  static T* find(const HTABLE<T>& table, std::uint32_t name) {
    return table.find_with_hash(name, [name](const T& element) { return element.name == name; });
  }
};

/// Variables keyed by name (53 buckets). A type shares the variables it inherits with the
/// type it inherits them from (see `SHARED_TAB`); objects hold copies of their own.
class VRL1_VARIABLE_TAB : public SHARED_TAB<VRL1_VARIABLE, 53> {};

/// The state that variables bound to an attribute address (`sim_index`) read: the running
/// simulation's, which the order-0 library offers and whoever binds the variables gives the
/// model (`VRL1_MODEL::simulation_values`).
class SIMULATION_VALUES {
 public:
  virtual ~SIMULATION_VALUES() = default;
  virtual std::int32_t integer_value(std::uint32_t address) const = 0;
  virtual double real_value(std::uint32_t address) const = 0;
  virtual bool boolean_value(std::uint32_t address) const = 0;
  /// The symbol's text, null when there is no state.
  virtual const char* symbol_value(std::uint32_t address) const = 0;
};

#endif
