// vrl1_rule.h: interaction and occurrence rules, the groups-and-condition part they
// share with reliability data, their tables and their order-0 records.
#ifndef VRLP_MODEL_VRL1_RULE_H
#define VRLP_MODEL_VRL1_RULE_H

#include <cstdint>
#include <iosfwd>

#include "model/characteristic.h"
#include "model/file_read_elt.h"
#include "model/shared_tab.h"
#include "model/vrl1_stage.h"
#include "model/vrl1_transition.h"
#include "utils/bloctab.h"
#include "utils/dyntab.h"
#include "utils/htable.h"

struct DEFERRED_TEXT;

class SYMBOL_POOL;
class VRL1_EXPRESSION_TAB;
class VRL1_VERIF_ENVIRONNEMENT;
class VRL0_INST_ENVIRONNEMENT;
class XML_NODE;
struct RIR_RULE_HEAD;

/// Source position, rule groups and condition of a rule or of reliability data.
class VRL1_GROUP_COND : public FILE_READ_ELT {
 public:
  virtual ~VRL1_GROUP_COND() = default;
  /// Name of the element in messages; none here.
  virtual std::uint32_t element_name() const { return 0; }

  /// Stores the condition; one already set reports SCAN_condition_defined_twice. 1 when
  /// reported, else 0.
  int set_condition(std::uint32_t expression, const SYMBOL_POOL& pool);
  /// Keeps a copy of `names`; a group list already given reports
  /// SCAN_groups_defined_twice. 1 when reported, else 0.
  int set_groups(const VRL1_NAME_LIST& names, const SYMBOL_POOL& pool);
  /// Takes the other's condition when set and its groups when it has any; 0.
  int merge(const VRL1_GROUP_COND& other);
  /// Warns about a missing group while groups are in use, verifies the condition; the
  /// errors.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);

  VRL1_HELD_NAMES groups;       ///< Group names.
  std::uint32_t condition = 0;       ///< Boolean condition, 0 none.

 protected:
  /// Writes GROUP (one NAME per group) and CONDITION when set.
  void write_groups_condition_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const;
  /// Writes `indent`, the group keyword and each group name; nothing without groups.
  void write_groups_text(std::ostream& stream, const SYMBOL_POOL& pool, const char* indent) const;
};

/// The part common to both kinds of rules: groups, condition and naming block.
class VRL1_RULE : public VRL1_GROUP_COND, public VRL1_CHARACTERISTIC {
 public:
  std::uint32_t element_name() const override { return name; }

  /// Renames the rule "<name>_xx<n>" (or "xx<n>" without a name) with the next value
  /// n of the program-wide counter.
  void make_unique_name(SYMBOL_POOL& pool);
  /// Puts the program-wide counter of generated names back to 0.
  static void reset_unique_names();

 protected:
  /// The compiled head: instance name, object, label, condition and group set.
  void export_common(VRL0_INST_ENVIRONNEMENT& env, RIR_RULE_HEAD& head) const;
  /// Context text of the rule's name: the name, or "" quoted for a rule without one.
  const char* context_name(const SYMBOL_POOL& pool) const;
  /// The same, made when an error context shows it.
  DEFERRED_TEXT deferred_context_name(const SYMBOL_POOL& pool) const;
  /// Writes the rule's instance name and label line.
  void write_name_label(std::ostream& stream, const SYMBOL_POOL& pool) const;
  /// Writes NAME, LABEL, GROUP and CONDITION into `element`.
  void write_common_xml(XML_NODE& element, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const;
};

class VRL1_INTER_RULE_TAB;

/// An interaction rule: GIVEN aliases, condition, THEN and ELSE actions, stages.
class VRL1_INTER_RULE : public VRL1_RULE {
 public:
  VRL1_INTER_RULE() = default;
  VRL1_INTER_RULE(const FILE_READ_ELT& position, std::uint32_t name_handle);

  // Setters: a value already set is reported with the rule's name, counted and
  // replaced; each returns the rule's error count.
  int set_given(std::uint32_t expression, const SYMBOL_POOL& pool);
  int set_then(std::uint32_t expression, const SYMBOL_POOL& pool);
  int set_else(std::uint32_t expression, const SYMBOL_POOL& pool);
  /// Appends a stage name; one already there is reported and not added.
  int add_stage(std::uint32_t stage, const SYMBOL_POOL& pool);

  /// Takes a redefinition: groups and condition, naming block, position, and GIVEN,
  /// THEN, ELSE and stages where given; 0.
  int overload_with(const VRL1_INTER_RULE& redefinition);
  /// The rule's error count after checking stages, GIVEN, groups, condition, THEN and
  /// ELSE.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Instantiates one copy per GIVEN combination (once without GIVEN) into `table`,
  /// keeping the copies that still have a THEN; the errors reported meanwhile.
  int instantiate_for_object(VRL0_INST_ENVIRONNEMENT& env, VRL1_INTER_RULE_TAB& table);
  /// Instantiates condition, THEN and ELSE in place, folding known conditions; `quiet`
  /// pushes no context of its own. The errors of the instantiations.
  int instantiate(VRL0_INST_ENVIRONNEMENT& env, bool quiet);

  /// Appends the rule and its compiled actions to the compiled model, filed under its
  /// stages (the default stage when it names none); nothing without actions to run.
  void export_to_order0(VRL0_INST_ENVIRONNEMENT& env) const;

  /// Adds an INTERACTION element under `node`.
  void write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const;
  /// The Varlan text; `flag` 0 names the default stage of a rule without stages.
  void write_text(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table, int flag) const;

  std::int32_t saved_level = 0;     ///< Alias level while verified or instantiated.
  std::uint32_t then_action = 0;    ///< THEN, 0 none.
  std::uint32_t else_action = 0;    ///< ELSE, 0 none.
  std::uint32_t given = 0;          ///< GIVEN, 0 none.
  DYNTAB<std::uint32_t> stages;     ///< Stage names.
};

/// Interaction rules of a type or object.
class VRL1_INTER_RULE_TAB : public SHARED_RULE_TAB<VRL1_INTER_RULE> {};

/// An occurrence rule: under its condition one of its transitions may occur.
class VRL1_OCCUR_RULE : public VRL1_RULE {
 public:
  VRL1_OCCUR_RULE() = default;
  VRL1_OCCUR_RULE(const FILE_READ_ELT& position, std::uint32_t name_handle);

  /// Appends a copy of `transition`; a name already in the list is reported (and the
  /// copy still appended). The rule's error count.
  int add_transition(const VRL1_TRANSITION& transition, const SYMBOL_POOL& pool);
  /// Takes a redefinition: groups and condition, naming block, position, and the
  /// transitions when it has some; 0.
  int overload_with(const VRL1_OCCUR_RULE& redefinition);
  /// Checks the number and laws of the transitions and verifies them; the error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Instantiates the transitions, completes the last INS probability, then the
  /// condition; the error count.
  int instantiate(VRL0_INST_ENVIRONNEMENT& env);

  /// Appends the rule to the compiled model, failure alternatives last.
  void export_to_order0(VRL0_INST_ENVIRONNEMENT& env) const;

  /// Adds an OCCURRENCE element under `node`.
  void write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const;
  /// The Varlan text; `flag` is passed to the transitions.
  void write_text(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table, int flag) const;

  VRL1_TRANSITION_LIST transitions;  ///< Alternatives in declaration order.
  std::uint8_t complement = 0;  ///< The last INS alternative takes the remaining probability.
};

/// Occurrence rules of a type or object.
class VRL1_OCCUR_RULE_TAB : public SHARED_RULE_TAB<VRL1_OCCUR_RULE> {};

#endif
