// order0_grammar.h: the order-0 grammar (vrl0_yacc.y) and its process-wide state. The grammar,
// the scanner and this state are one non-reentrant unit: a parse ends before another starts.
#pragma once

#include <cstdint>

#include "readers/order0_records.h"

class PARSE_PARAM;

/// An unknown of the formula being read: its coefficient times its variable, negated when
/// the flag is set; unknowns of one side are chained by number (0 ends a chain).
struct PARSE_UNKNOWN {
  std::uint32_t coefficient = 0;  ///< Expression number.
  std::int32_t line = 0;
  std::uint32_t object = 0;       ///< Object name of the reference (0 for none).
  std::uint32_t attribute = 0;    ///< Attribute name.
  std::uint8_t negated = 0;
  std::uint32_t next = 0;         ///< Next unknown of its chain.
};

/// A side of an equation: the linear form T - E, T the chain of unknowns starting at
/// `first`, E the expression number `expression` with a sign (negative: negated, 0 none).
struct ORDER0_SIDE {
  std::int64_t expression = 0;
  std::uint32_t first = 0;
};

/// The records being read; each is copied into its table once complete.
struct ORDER0_STATE {
  PARSE_PARAM* context = nullptr;     ///< The reading context filled.
  PARSE_LIST name_list;               ///< The one list of step names and identifier lists.
  PARSE_LIST type_parents;
  PARSE_OBJECT object;
  PARSE_INTERFACE interface;
  PARSE_ATTRIBUTE attribute;
  PARSE_EQUATION equation;
  DYNTAB<PARSE_UNKNOWN> unknowns;     ///< The unknowns of the equation being read.
  PARSE_OCC_RULE occurrence_rule;
  PARSE_TRANSITION transition;
  PARSE_INTER_RULE interaction_rule;
  PARSE_LIST group_list;              ///< Ascending group numbers of a group facet.
  PARSE_CONSEQUENT consequent;
  DYNTAB<PARSE_CONSEQUENT>* consequents = nullptr;  ///< Where finished consequents go.

  /// Empties every current record.
  void clear();
};

ORDER0_STATE& order0_state();

/// Runs the grammar on the scan the caller started: 0 accepted, 1 ended after a syntax
/// error, 2 stack overflow.
int order0_parse();
/// Reports a parse error on the order-0 reporter, with the scanner's position and token.
int order0_error(const char* message);
