// eval_object.h: the objects and attributes of an evaluation model, as the compiled model
// gives them, with what evaluation keeps per attribute (value address, initialisation).
#ifndef VRLP_ORDER0_EVAL_OBJECT_H
#define VRLP_ORDER0_EVAL_OBJECT_H

#include <cstdint>
#include <utility>
#include <vector>

#include "order0/vrl_expr.h"

class COMPILED_MODEL;

/// Initialisation states of an attribute.
enum ATTRIBUTE_INIT_STATE : std::uint8_t {
  AI_NOT_INITIALISED = 0,
  AI_INITIALISING = 1,
  AI_INITIALISED = 2,
  AI_FAILED = 255,
};

/// An interaction rule linked to an attribute it assigns, for one stage.
struct ATTRIBUTE_RULE_LINK {
  std::uint32_t rule = 0;         ///< Interaction rule number.
  std::uint32_t then_action = 0;  ///< Action number of its THEN part, 0 none.
  std::uint32_t else_action = 0;  ///< Action number of its ELSE part, 0 none.
};

/// One attribute of an evaluation model.
struct EVAL_ATTRIBUTE {
  bool change_mark = false;        ///< A differing new value marks the state changed.
  std::uint32_t name = 0;
  std::uint32_t owner = 0;         ///< Name of its object.
  std::uint32_t label = 0;
  std::int32_t domain = 0;         ///< 1 boolean, 2 integer, 3 real, 5 symbol.
  std::uint8_t kind = 0;           ///< 1 constant, 4 attribute, others law parameter.
  std::uint32_t initial_value = 0; ///< Expression number, 0 none.
  std::vector<std::uint32_t> symbols;  ///< Values of a symbol domain.
  bool reinitialised = false;
  bool variable = false;
  bool is_mutable = false;
  bool watch = false;              ///< Listed by `ATTR_VALUES::modified_attributes`.
  std::uint8_t init_state = AI_NOT_INITIALISED;
  std::uint32_t address = 0;       ///< Value address in the value vector (bits for booleans).
  /// Per selected stage, the interaction rules that assign the attribute, in link order.
  std::vector<std::vector<ATTRIBUTE_RULE_LINK>> stage_rules;

  /// Partition of the value vector: 0 constants, 1 mutable, 2 reinitialised, 3 plain.
  int partition() const;
};

/// An interface of an object: the objects it connects.
struct EVAL_INTERFACE {
  std::uint32_t name = 0;
  std::vector<std::uint32_t> objects;  ///< Object numbers.
};

/// One object of an evaluation model.
struct EVAL_OBJECT {
  std::uint32_t second_id = 0;     ///< Its type's name.
  std::uint32_t name = 0;
  std::uint32_t description = 0;
  std::vector<EVAL_ATTRIBUTE> attributes;  ///< In file order.
  std::vector<EVAL_INTERFACE> interfaces;
};

/// The object table of an evaluation model: names and value addresses for its expression
/// tables. Objects and attributes are numbered from 1.
class EVAL_OBJECTS : public EVAL_EXPR_TAB::ATTRIBUTE_SOURCE {
 public:
  /// Replaces the objects by those of `model` (the owner of each attribute named).
  void load(const COMPILED_MODEL& model);

  std::uint32_t count() const { return static_cast<std::uint32_t>(objects.size()); }
  /// Object `number`, null outside the table.
  EVAL_OBJECT* object(std::uint32_t number);
  const EVAL_OBJECT* object(std::uint32_t number) const;
  /// Attribute `attribute` of object `object`, null when either is outside.
  EVAL_ATTRIBUTE* attribute(std::uint32_t object, std::uint32_t attribute);
  const EVAL_ATTRIBUTE* attribute(std::uint32_t object, std::uint32_t attribute) const;

  std::pair<std::uint32_t, std::uint32_t> attribute_names(std::uint32_t object,
                                                          std::uint32_t attribute) const override;
  bool value_slot(std::uint32_t object, std::uint32_t attribute, std::uint32_t& slot) const override;

  std::vector<EVAL_OBJECT> objects;  ///< Object n at position n - 1.
};

#endif
