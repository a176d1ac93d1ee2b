// order0_records.h: the records the order-0 reader collects from an order-0 text.
//
// Names are handles of the reading context's pool (0 none). Expression numbers are numbers
// of parse-time nodes while reading and, once the checks converted them, numbers of the
// order-0 expression table (0 none). Numbers of records are their positions from 1.
#ifndef VRLP_READERS_ORDER0_RECORDS_H
#define VRLP_READERS_ORDER0_RECORDS_H

#include <cstdint>
#include <unordered_map>

#include "utils/bloctab.h"
#include "utils/dyntab.h"

/// A growable list of 32-bit values (names, numbers).
using PARSE_LIST = DYNTAB<std::uint32_t>;

struct PARSE_INTERFACE {
  PARSE_LIST objects;        ///< Names of the connected objects.
  std::uint32_t name = 0;
  std::int32_t line = 0;
};

struct PARSE_ATTRIBUTE {
  std::uint32_t name = 0;
  std::uint32_t object = 0;       ///< Name of the object.
  std::uint32_t label = 0;
  std::int32_t domain = 0;        ///< 0 none, 1 boolean, 2 integer, 3 real, 5 symbol.
  std::int32_t kind = 0;          ///< 1 constant, 2 law parameter, 4 attribute or effect.
  std::uint32_t value = 0;        ///< Expression number.
  std::uint32_t source_value = 0; ///< The parse-time value, kept when `value` is converted.
  std::uint8_t reinitialised = 0; ///< The value is a reinitialisation value.
  std::uint8_t written = 0;       ///< Assigned by an action or an equation unknown.
  std::uint8_t mutable_flag = 0;
  std::uint8_t checked = 0;       ///< A constant or law parameter whose value passed its check.
  PARSE_LIST symbols;             ///< Symbol handles of a symbol domain.
  std::int32_t line = 0;
};

struct PARSE_OBJECT {
  DYNTAB<PARSE_INTERFACE> interfaces;
  DYNTAB<PARSE_ATTRIBUTE> attributes;
  std::uint32_t name = 0;
  std::uint32_t type = 0;         ///< Type name, 0 none.
  std::uint32_t description = 0;  ///< Text handle, 0 none.
  std::int32_t line = 0;

  /// Position of the first attribute named `name`, 0 when none.
  std::uint32_t attribute_number(std::uint32_t name) const;
  /// Appends a copy of `attribute`; its position.
  std::uint32_t append_attribute(const PARSE_ATTRIBUTE& attribute);

 private:
  std::unordered_map<std::uint32_t, std::uint32_t> first_attribute_;  ///< By name.
};

struct PARSE_STEP {
  PARSE_LIST names;
  std::int32_t line = 0;
  std::uint32_t condition = 0;
  std::int32_t number = 0;        ///< The integer written after the names, 0 none.
  std::uint32_t label = 0;
  PARSE_LIST rules;               ///< Interaction rules run in this step.
};

struct PARSE_SYSTEM {
  PARSE_LIST equations;
  std::uint32_t name = 0;
  std::uint32_t label = 0;
};

struct PARSE_GROUP {
  PARSE_LIST sets;                ///< Group sets that hold the group.
  std::uint32_t name = 0;
  std::uint32_t label = 0;
};

struct PARSE_TYPE {
  PARSE_LIST parents;
  std::uint32_t name = 0;
  std::uint32_t description = 0;
};

struct PARSE_CONSEQUENT {
  std::int32_t line = 0;
  std::uint32_t object = 0;       ///< Object name; the system's name for solving a system.
  std::uint32_t attribute = 0;    ///< 0 for solving a system.
  std::uint32_t value = 0;        ///< Expression number; 0 for solving a system.
  std::uint32_t action = 0;       ///< Action number, 0 until the checks give one.
};

struct PARSE_TRANSITION {
  std::int32_t line = 0;
  std::int32_t kind = 1;          ///< 1 transition, 2 failure, 3 repair.
  std::uint32_t name = 0;
  std::uint32_t label = 0;
  std::int32_t law = 0;           ///< Law number, 0 none.
  PARSE_LIST parameters;          ///< Expression numbers.
  DYNTAB<PARSE_CONSEQUENT> consequents;
};

/// What occurrence and interaction rules have in common.
struct PARSE_RULE_HEAD {
  std::uint32_t name = 0;
  std::uint32_t object = 0;       ///< Name of the rule's object.
  std::uint32_t label = 0;
  std::int32_t line = 0;
  std::uint32_t group_set = 0;    ///< 0 until a group facet or the default set.
  std::uint32_t condition = 0;
};

struct PARSE_OCC_RULE : PARSE_RULE_HEAD {
  BLOCTAB<PARSE_TRANSITION> transitions{10};
};

struct PARSE_INTER_RULE : PARSE_RULE_HEAD {
  PARSE_LIST steps;
  DYNTAB<PARSE_CONSEQUENT> then_list;
  DYNTAB<PARSE_CONSEQUENT> else_list;
};

struct PARSE_ACTION {
  std::int32_t kind = 0;          ///< 1 assignment, 2 solving an equation system.
  std::uint32_t object = 0;       ///< Object number, or the system's name.
  std::uint32_t attribute = 0;    ///< Attribute number, 0 for kind 2.
  std::uint32_t value = 0;        ///< Value expression number, or the system number.
};

struct PARSE_TERM {
  std::uint32_t coefficient = 0;
  std::int32_t line = 0;
  std::uint32_t object = 0;       ///< Object name.
  std::uint32_t attribute = 0;    ///< Attribute name.
  std::uint32_t object_number = 0;
  std::uint32_t attribute_number = 0;
};

struct PARSE_EQUATION {
  DYNTAB<PARSE_TERM> terms;
  std::int32_t line = 0;
  std::uint32_t name = 0;
  PARSE_LIST systems;             ///< Names of its systems.
  std::uint32_t object = 0;
  std::uint32_t label = 0;
  std::int32_t linear = 0;        ///< 1 when GENRE LINEAIRE was given.
  std::uint32_t condition = 0;
  std::uint32_t rhs = 0;          ///< Right-hand side, 0 none.
};

/// The objects table, which expressions look references up in; the first object of a
/// name is the one names designate.
class PARSE_OBJECT_TABLE {
 public:
  /// Appends a copy of `object`; its number.
  std::uint32_t add(const PARSE_OBJECT& object);
  /// Number of the first object named `name`, 0 when none.
  std::uint32_t find(std::uint32_t name) const;
  std::uint32_t count() const { return objects_.count(); }
  /// Object `number` (1 to count).
  PARSE_OBJECT& at(std::uint32_t number) { return objects_.at(number); }
  const PARSE_OBJECT& at(std::uint32_t number) const { return objects_.at(number); }
  PARSE_OBJECT* begin() { return objects_.begin(); }
  PARSE_OBJECT* end() { return objects_.end(); }
  const PARSE_OBJECT* begin() const { return objects_.begin(); }
  const PARSE_OBJECT* end() const { return objects_.end(); }

 private:
  DYNTAB<PARSE_OBJECT> objects_;
  std::unordered_map<std::uint32_t, std::uint32_t> first_;  ///< First object of a name.
};

#endif
