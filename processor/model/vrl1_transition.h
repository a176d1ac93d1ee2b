// vrl1_transition.h: the alternatives of occurrence rules: kind, induced action,
// probability law and repaired failures; the law table.
#ifndef VRLP_MODEL_VRL1_TRANSITION_H
#define VRLP_MODEL_VRL1_TRANSITION_H

#include <cstdint>
#include <iosfwd>

#include "model/characteristic.h"
#include "model/file_read_elt.h"
#include "model/vrl1_stage.h"
#include "model/vrl_hname_tab.h"
#include "utils/compact_tab.h"

class SYMBOL_POOL;
class VRL1_EXPRESSION_TAB;
class VRL1_ENVIRONNEMENT;
class VRL1_VERIF_ENVIRONNEMENT;
class VRL0_INST_ENVIRONNEMENT;
class XML_NODE;
struct RIR_OCC_RULE;

/// Law code of the instantaneous law INS; 0 is no law.
constexpr int LAW_INS = 1;
constexpr int LAW_EXP = 2;
constexpr int LAW_LAST = 39;

/// Number of parameters of law `code` and their domains (2 integer, 3 real) in
/// `domains` (room for 5); 0 for an unknown code. `repeatable` tells whether the list
/// may repeat its pattern.
int law_parameter_domains(int code, int* domains, bool* repeatable);

/// One alternative of an occurrence rule.
class VRL1_TRANSITION : public FILE_READ_ELT, public VRL1_CHARACTERISTIC {
 public:
  /// Kinds.
  static constexpr int TRANSITION = 1;
  static constexpr int FAILURE = 2;
  static constexpr int REPAIR = 3;
  static constexpr int UNAVAILABILITY = 4;

  // Setters: a value already set is reported with the transition's name and replaced;
  // each returns the error count.
  int set_action(std::uint32_t expression, const SYMBOL_POOL& pool);
  int set_law(int code, std::uint32_t parameter, const SYMBOL_POOL& pool);
  /// Reports SCAN_name_used_twice_error for a name once per later occurrence of it,
  /// then keeps a copy of the list.
  int set_repaired(const VRL1_NAME_LIST& failures, const SYMBOL_POOL& pool);

  /// Checks the action the kind needs, the law parameters' count and domains and the
  /// action; the error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Instantiates the law parameters (checking constant values) and the action, adding
  /// the implicit action and condition of failures and repairs; the latter joins
  /// `rule_condition`. The errors of this call.
  int instantiate(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t& rule_condition);

  /// Appends the alternative (compiled parameters and actions) to `rule`, whose law
  /// becomes this one's.
  void export_to_order0(VRL0_INST_ENVIRONNEMENT& env, RIR_OCC_RULE& rule) const;

  /// Adds an ALTERNATIVE element under `node`.
  void write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const;
  /// The Varlan text inside an occurrence rule; `flag` 0 prints the repaired failures.
  void write_text(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table, int flag) const;
  /// Checks the parameters whose values are known constants against the bounds of
  /// the law; the errors.
  int check_law_values(VRL1_ENVIRONNEMENT& env);

  std::uint32_t law_parameter = 0;     ///< Parameter expression (a list for several), 0 none.
  std::int16_t law = 0;                ///< Law code 1-39, 0 none.
  std::int16_t kind = 0;               ///< TRANSITION, FAILURE, REPAIR or UNAVAILABILITY.
  std::uint32_t action = 0;            ///< Induced action, 0 none.
  VRL1_HELD_NAMES repaired;            ///< Names of the failures a repair repairs.
};
using VRL1_TRANSITION_LIST = COMPACT_TAB<VRL1_TRANSITION>;

/// The first element of `list` whose name is `name`, null when none.
template <class LIST>
auto find_named_in_list(LIST& list, std::uint32_t name) -> decltype(list.at(1)) {
  for (unsigned int k = 1; k <= list.count(); ++k)
    if (list.at(k)->name == name) return list.at(k);
  return nullptr;
}

#endif
