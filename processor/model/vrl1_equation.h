// vrl1_equation.h: equations of types and objects: a condition and a linear formula
// attached to an equation system, and their normal form after instantiation.
#ifndef VRLP_MODEL_VRL1_EQUATION_H
#define VRLP_MODEL_VRL1_EQUATION_H

#include <cstdint>
#include <iosfwd>

#include "model/characteristic.h"
#include "model/file_read_elt.h"
#include "utils/bloctab.h"
#include "utils/compact_tab.h"

class SYMBOL_POOL;
class VRL1_EXPRESSION_TAB;
class VRL1_VERIF_ENVIRONNEMENT;
class VRL0_INST_ENVIRONNEMENT;
class XML_NODE;

/// One term of a linear form: coefficient times unknown; the first term of a form is
/// the constant term (no unknown).
struct VRL1_LINEAR_TERM {
  std::uint32_t unknown = 0;      ///< Variable-access expression, 0 for the constant term.
  std::uint32_t coefficient = 0;  ///< Coefficient expression, 0 none.
};

/// An equation of a type or object.
class VRL1_EQUATION : public FILE_READ_ELT, public VRL1_CHARACTERISTIC {
 public:
  static constexpr int LINEAR = 1;  ///< The only kind; 0 until verified.

  // Setters: a value already set is reported with the equation's name, counted and
  // replaced; each returns the error count.
  int set_condition(std::uint32_t expression, const SYMBOL_POOL& pool);
  int set_kind(int value, const SYMBOL_POOL& pool);
  int set_formula(std::uint32_t expression, const SYMBOL_POOL& pool);
  int set_system(std::uint32_t system_name, const SYMBOL_POOL& pool);

  /// Takes a redefinition: naming block, position, and kind, condition, formula and
  /// system where given; 0.
  int overload_with(const VRL1_EQUATION& redefinition);
  /// Verifies condition and formula and requires a system; the error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Instantiates condition and formula; an equation without errors is then linearized
  /// and its formula rewritten in normal form. The error count.
  int instantiate(VRL0_INST_ENVIRONNEMENT& env);

  /// Appends the instantiated equation (terms, negated constant term) to the compiled
  /// model and to its system; its unknowns become variable.
  void export_to_order0(VRL0_INST_ENVIRONNEMENT& env) const;

  /// Adds an EQUATION element under `node`.
  void write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const;
  /// The Varlan text; nothing without a formula.
  void write_text(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const;

  std::int32_t kind = 0;               ///< LINEAR, 0 unset.
  std::uint32_t formula = 0;           ///< Formula, then its normal form; 0 none.
  std::uint32_t condition = 0;         ///< Condition, 0 none.
  std::uint32_t system = 0;            ///< Equation-system name, 0 none.
  COMPACT_TAB<VRL1_LINEAR_TERM> linear;  ///< Linear form, constant term first.

 private:
  /// Fills the linear form from the formula's coefficients; non-zero on failure.
  int linearize(VRL0_INST_ENVIRONNEMENT& env);
  /// Rewrites the formula as sum = 0.0 from the linear form; 0.
  int build_normal_form(VRL0_INST_ENVIRONNEMENT& env);
};
using VRL1_EQUATION_LIST = BLOCTAB<VRL1_EQUATION>;

#endif
