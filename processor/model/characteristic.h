// characteristic.h: the naming block shared by variables, interfaces, rules, transitions
// and equations, and the three forms of one expression of an element.
#ifndef VRLP_MODEL_CHARACTERISTIC_H
#define VRLP_MODEL_CHARACTERISTIC_H

#include <cstdint>
#include <iosfwd>

#include "model/file_read_elt.h"

class SYMBOL_POOL;
class VRL1_VERIF_ENVIRONNEMENT;
class VRL0_INST_ENVIRONNEMENT;

/// Name, error count, owner, origin and label of an element held by a type or object.
struct VRL1_CHARACTERISTIC {
  std::uint32_t name = 0;    ///< Name handle.
  std::int32_t errors = 0;   ///< Errors reported on the element.
  std::uint32_t owner = 0;   ///< Type or object holding the element.
  std::uint32_t origin = 0;  ///< Type it was inherited from, 0 when defined by its holder.
  std::uint32_t label = 0;   ///< Label handle, 0 none.

  /// Stores `label`; a second label reports SCAN_label_defined_twice (with the
  /// element's name) and adds the result to the error count. Returns the error count.
  int set_label(std::uint32_t label_handle, const SYMBOL_POOL& pool);
  /// Takes the other's label and origin where they are set.
  void merge(const VRL1_CHARACTERISTIC& other);
  /// Writes a line break, `indent`, the label keyword and the quoted label; nothing
  /// when there is no label.
  void write_label(const char* indent, std::ostream& stream, const SYMBOL_POOL& pool) const;
};

/// Edition bits: 1 not visible, 2 visible, 4 changeable, 8 mandatory (0 unset).
/// Role bits: 1 standard, 2 design, 4 reference, 8 temporary, 0x10 and 0x20 for
/// reliability-model variables, 0x40 changed by DO algorithms (0 unset).
struct VRL1_ED_CHARACTERISTIC : VRL1_CHARACTERISTIC {
  std::uint8_t edition = 0;  ///< Edition bit set.
  std::uint8_t role = 0;     ///< Role bit set.

  /// Stores the role (no duplicate check); returns the error count.
  int set_role(std::uint8_t value) {
    role = value;
    return errors;
  }
  /// The role as declared: without the mark of a change by DO algorithms (0x40), which
  /// verification adds.
  std::uint8_t declared_role() const { return static_cast<std::uint8_t>(role & ~DO_CHANGED_ROLE); }
  static constexpr std::uint8_t DO_CHANGED_ROLE = 0x40;
  /// The naming block's merge, then the other's edition and role where not 0.
  void merge(const VRL1_ED_CHARACTERISTIC& other);
  /// Defaults at verification: edition 0 becomes 7, without bit 2 becomes 1, with bit
  /// 2 but not 4 becomes 3; role 0 becomes 1. Returns 0.
  int complete_defaults();
};

/// One expression of an element as numbers of the model's expression table: as read,
/// verified and instantiated (0 none).
struct VRL1_EXPR_FORMS {
  std::uint32_t read = 0;          ///< As read.
  std::uint32_t verified = 0;      ///< After verification.
  std::uint32_t instantiated = 0;  ///< After instantiation.

  /// Verifies the as-read form into the verified form in a fresh verification state.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Verifies the as-read form again against `domain`, under the element's position
  /// and `keyword`; `strictness` as for the environment's expression check.
  int reverify(VRL1_VERIF_ENVIRONNEMENT& env, std::uint32_t element_name, const FILE_READ_ELT& element,
               std::uint32_t keyword, int domain, std::uint8_t strictness);
  /// Instantiates in place, starting from the verified form when there is none yet.
  int instantiate(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t element_name, const FILE_READ_ELT& element,
                  std::uint32_t keyword);
  /// Instantiates the verified form when there is no instantiated one, then reduces it
  /// to its value when the environment evaluates; 0.
  int instantiate_evaluate(VRL0_INST_ENVIRONNEMENT& env);
  /// Reduces the instantiated form to its value in place; 0.
  int evaluate(VRL0_INST_ENVIRONNEMENT& env);
};

#endif
