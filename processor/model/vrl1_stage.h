// vrl1_stage.h: stages of rule evaluation, and the declarations of rule groups and
// equation systems.
#ifndef VRLP_MODEL_VRL1_STAGE_H
#define VRLP_MODEL_VRL1_STAGE_H

#include <cstdint>
#include <iosfwd>

#include "model/characteristic.h"
#include "model/file_read_elt.h"
#include "model/vrl_hname_tab.h"
#include "utils/bloctab.h"

class SYMBOL_POOL;
class VRL1_EXPRESSION_TAB;
class VRL1_VERIF_ENVIRONNEMENT;
class VRL0_INST_ENVIRONNEMENT;
class XML_NODE;

/// One stage of the stage order: its names (the first names it in messages), its
/// position in the order and an optional boolean condition.
class VRL1_STAGE : public FILE_READ_ELT {
 public:
  /// States.
  static constexpr int DECLARED = 1;
  static constexpr int CONTROLLED = 2;
  static constexpr int INSTANTIATED = 3;

  /// The first name, 0 when the stage has none.
  std::uint32_t first_name() const { return names.count() ? *names.at(1) : 0; }
  /// Whether `name` is one of the stage's names.
  bool has_name(std::uint32_t name) const { return names.index_of(name) != 0; }

  /// Verifies the condition as a boolean once per verification run; the error count.
  int control(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Instantiates the condition in place; the stage's error count.
  int instantiate(VRL0_INST_ENVIRONNEMENT& env);

  /// Appends the stage (names, compiled instantiated condition, label) to the compiled
  /// model being filled.
  void export_to_order0(VRL0_INST_ENVIRONNEMENT& env) const;

  /// Under a node named "BDC" one STAGE holding NAME children, CONDITION and LABEL;
  /// under any other node one STAGE per name.
  void write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const;
  /// The stage line of the stage order; `as_read` prints the condition as read.
  void write_text(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table,
                  bool as_read) const;

  BLOCTAB<std::uint32_t> names{4};  ///< Name handles in declaration order.
  std::int32_t number = 0;          ///< Position in the stage order.
  std::uint8_t used = 0;            ///< Named by a rule, or a macro stage.
  std::uint8_t is_default = 0;      ///< Set on the default stage only.
  VRL1_EXPR_FORMS condition;        ///< Boolean condition, 0 none.
  std::int32_t errors = 0;          ///< Errors found by the control.
  std::int32_t state = DECLARED;    ///< DECLARED, CONTROLLED or INSTANTIATED.
  std::uint32_t label = 0;          ///< Label handle, 0 none.
};
using VRL1_STAGE_LIST = BLOCTAB<VRL1_STAGE>;

/// Declaration of a rule group or of an equation system.
struct VRL1_NAME_DECL {
  std::uint32_t name = 0;   ///< Name handle.
  std::uint32_t label = 0;  ///< Label handle, 0 none.
  std::uint8_t used = 0;    ///< Set when a rule names the group or an equation the system.
};
using VRL1_NAME_DECL_LIST = BLOCTAB<VRL1_NAME_DECL>;

/// The first stage of `list` holding `name`, null when none.
VRL1_STAGE* find_stage(VRL1_STAGE_LIST& list, std::uint32_t name);
const VRL1_STAGE* find_stage(const VRL1_STAGE_LIST& list, std::uint32_t name);
/// Position (1-based) of that stage, 0 when none.
unsigned int find_stage_position(const VRL1_STAGE_LIST& list, std::uint32_t name);
/// The declaration named `name`, null when none.
VRL1_NAME_DECL* find_name_decl(VRL1_NAME_DECL_LIST& list, std::uint32_t name);

#endif
