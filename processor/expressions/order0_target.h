// order0_target.h: the order-0 model as compiling the order-1 elements fills it: the codes,
// operands and records of its nodes, actions, attributes, equations, stages and rules, and
// the target that takes them. The order-0 library implements the target (the compiled model
// under construction) and hands it to the instantiation environment.
#ifndef VRLP_EXPRESSIONS_ORDER0_TARGET_H
#define VRLP_EXPRESSIONS_ORDER0_TARGET_H

#include <cstdint>
#include <cstring>
#include <vector>

/// The operation codes that the compilation and the order-0 library name (their table is the
/// order-0 operation catalogue).
enum OPERATION_CODE : int {
  OC_BOOLEAN_OPERAND = 0,
  OC_BOOL_INTO_INTEGER = 1,
  OC_BOOL_INTO_REAL = 2,
  OC_AT_LEAST = 8,
  OC_BOOLEAN_CHOICE = 9,
  OC_BOOLEAN_LIST = 10,
  OC_INTEGER_OPERAND = 11,
  OC_INTEGER_INTO_REAL = 12,
  OC_INTEGER_CHOICE = 24,
  OC_INTEGER_LIST = 25,
  OC_REAL_OPERAND = 31,
  OC_REAL_CHOICE = 47,
  OC_REAL_LIST = 48,
  OC_SYMBOL_OPERAND = 60,
  OC_SYMBOL_CHOICE = 63,
  OC_SYMBOL_LIST = 64,
  OC_RAND = 65,
  OC_FIRST_RANDOM_LAW = 70,   ///< RAND_EXP; random function n has code 69 + n.
  OC_LAST_TYPED = 83,
  OC_FIRST_GENERIC = 84,      ///< The untyped plain operand.
  OC_FIRST_GENERIC_RANDOM_LAW = 125,  ///< RAND_EXP; random function n has code 124 + n.
  OC_LAST = 138,
};

/// Operand kinds.
enum OPERAND_KIND : std::uint8_t {
  OK_CONSTANT = 1,
  OK_ATTRIBUTE = 2,          ///< Word 1 object number, word 2 attribute number (1-based).
  OK_SUB_EXPRESSION = 3,     ///< Word 1 node number.
  OK_RESOLVED_NODE = 4,      ///< Word 1 node number, the reference checked once.
  OK_RESOLVED_ATTRIBUTE = 5, ///< Word 1 value slot, word 2 object number; the attribute number beside.
  OK_NAMED_ATTRIBUTE = 6,    ///< Word 1 object name id, word 2 attribute name id.
  OK_NONE = 7,               ///< Absent operand (and the target of a compiled assignment).
};

/// One operand of a node, and the value the evaluator returns: a kind and 8 value bytes
/// held as two 32-bit words. A boolean is the low byte of word 1, an integer or a symbol
/// handle word 1, a real the IEEE double whose low half is word 1.
struct VRL_OPERAND {
  std::uint8_t kind = OK_NONE;
  std::uint8_t attribute_high = 0;   ///< Kind 5: bits 16 to 23 of the attribute number.
  std::uint16_t attribute_low = 0;   ///< Kind 5: bits 0 to 15 of the attribute number.
  std::uint32_t word1 = 0;
  std::uint32_t word2 = 0;

  /// Largest attribute number a resolved reference holds.
  static constexpr std::uint32_t MAX_RESOLVED_ATTRIBUTE = 0xFFFFFF;

  constexpr VRL_OPERAND() = default;
  constexpr VRL_OPERAND(std::uint8_t kind, std::uint32_t word1, std::uint32_t word2)
      : kind(kind), word1(word1), word2(word2) {}

  static VRL_OPERAND boolean_constant(bool value) { return {OK_CONSTANT, value ? 1u : 0u, 0}; }
  static VRL_OPERAND integer_constant(std::int32_t value) {
    return {OK_CONSTANT, static_cast<std::uint32_t>(value), 0};
  }
  static VRL_OPERAND real_constant(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return {OK_CONSTANT, static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
  }
  static VRL_OPERAND symbol_constant(std::uint32_t handle) { return {OK_CONSTANT, handle, 0}; }
  static VRL_OPERAND attribute(std::uint32_t object, std::uint32_t attribute) {
    return {OK_ATTRIBUTE, object, attribute};
  }
  static VRL_OPERAND sub_expression(std::uint32_t node) { return {OK_SUB_EXPRESSION, node, 0}; }
  /// Attribute `attribute` (at most MAX_RESOLVED_ATTRIBUTE) of object `object`, its value at `slot`.
  static VRL_OPERAND resolved_attribute(std::uint32_t slot, std::uint32_t object, std::uint32_t attribute) {
    VRL_OPERAND operand(OK_RESOLVED_ATTRIBUTE, slot, object);
    operand.attribute_high = static_cast<std::uint8_t>(attribute >> 16);
    operand.attribute_low = static_cast<std::uint16_t>(attribute);
    return operand;
  }
  static VRL_OPERAND none() { return {}; }

  bool boolean() const { return (word1 & 0xFFu) != 0; }
  std::int32_t integer() const { return static_cast<std::int32_t>(word1); }
  double real() const {
    std::uint64_t bits = (static_cast<std::uint64_t>(word2) << 32) | word1;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::uint32_t symbol() const { return word1; }
  /// Object and attribute numbers of a reference, resolved (kind 5) or not (kind 2).
  std::uint32_t object_number() const { return kind == OK_RESOLVED_ATTRIBUTE ? word2 : word1; }
  std::uint32_t attribute_number() const {
    return kind == OK_RESOLVED_ATTRIBUTE ? (static_cast<std::uint32_t>(attribute_high) << 16) | attribute_low : word2;
  }

  bool operator==(const VRL_OPERAND& other) const = default;
};

/// A 16-byte action record of the compiled model.
struct VRL_ACTION {
  std::uint8_t nature = 0;     ///< 1 assignment, 2 solving of an equation system.
  std::int32_t object = 0;     ///< Object number (nature 1); the system's name id (nature 2, reader).
  std::int32_t attribute = 0;  ///< Attribute number within the object (nature 1).
  std::int32_t value = 0;      ///< Expression number (nature 1) or system number (nature 2).
  bool operator==(const VRL_ACTION& other) const = default;
};

/// Deepest expression a compiled model may hold: the order-0 reader's 10,000 levels with a
/// conversion at each level, and the top one. Walks over loaded expressions rely on it.
constexpr std::uint32_t MAX_COMPILED_DEPTH = 20001;

// Records of the compiled model's sections.

using RIR_LIST = std::vector<std::uint32_t>;

struct RIR_TERM {  ///< Coefficient × attribute of an equation.
  std::uint32_t object = 0;
  std::uint32_t attribute = 0;
  std::uint32_t coefficient = 0;  ///< Expression number.
  bool operator==(const RIR_TERM&) const = default;
};

struct RIR_EQUATION {  ///< Section 2: the sum of the terms equals the constant term.
  std::uint32_t name = 0;
  std::uint32_t object = 0;      ///< Name of the object that declared it.
  std::uint32_t label = 0;
  std::int32_t kind = 1;         ///< 1 linear.
  std::uint32_t condition = 0;   ///< Expression number, 0 none.
  std::uint32_t constant = 0;    ///< Expression number, 0 meaning 0.
  std::vector<RIR_TERM> terms;
  bool operator==(const RIR_EQUATION&) const = default;
};

struct RIR_ATTRIBUTE {  ///< Section 6: an attribute of an object.
  std::uint32_t name = 0;
  std::uint32_t label = 0;
  std::uint32_t value = 0;      ///< Expression number of the initial value, 0 none.
  std::uint8_t flags = 0;       ///< See `make_flags`.
  RIR_LIST symbols;             ///< Values of a symbol domain (domain 5 only).

  /// reinitialised + 2 variable + 4 (domain + 1) + 32 (kind + 2 mutable), modulo 256.
  static std::uint8_t make_flags(bool reinitialised, bool variable, int domain, int kind, bool mutable_flag) {
    unsigned int sum = (reinitialised ? 1u : 0u) + (variable ? 2u : 0u) + 4u * static_cast<unsigned int>(domain + 1) +
                       32u * static_cast<unsigned int>(kind + (mutable_flag ? 2 : 0));
    return static_cast<std::uint8_t>(sum & 0xFFu);
  }
  bool reinitialised() const { return (flags & 1) != 0; }
  bool variable() const { return (flags & 2) != 0; }
  int domain() const { return ((flags >> 2) & 7) - 1; }
  /// 1 constant, 2 law parameter, 4 attribute (6 is read as 4 with the mutable mark).
  int kind() const { return (flags >> 5) == 6 ? 4 : flags >> 5; }
  bool is_mutable() const { return (flags >> 5) == 6; }
  bool operator==(const RIR_ATTRIBUTE&) const = default;
};

struct RIR_STAGE {  ///< Section 7, in application order.
  std::uint32_t condition = 0;   ///< Expression number, 0 none.
  std::int32_t turn_limit = 0;   ///< 0 none.
  std::uint32_t label = 0;
  RIR_LIST names;                ///< The first is the stage's name.
  RIR_LIST rules;                ///< Interaction rule numbers in application order.
  bool operator==(const RIR_STAGE&) const = default;
};

struct RIR_RULE_HEAD {  ///< Common part of sections 8 and 9.
  std::uint32_t name = 0;
  std::uint32_t object = 0;      ///< Name of the rule's object.
  std::uint32_t label = 0;
  std::uint32_t group_set = 0;   ///< 0 none.
  std::uint32_t condition = 0;   ///< Expression number, 0 none.
  bool operator==(const RIR_RULE_HEAD&) const = default;
};

struct RIR_INTER_RULE : RIR_RULE_HEAD {  ///< Section 8.
  RIR_LIST then_actions;
  RIR_LIST else_actions;
  bool operator==(const RIR_INTER_RULE&) const = default;
};

struct RIR_ALTERNATIVE {  ///< A transition of an occurrence rule.
  std::uint32_t name = 0;
  std::uint32_t second_id = 0;   ///< The label.
  std::int32_t kind = 1;         ///< 1 transition, 2 failure, 3 repair, 4 unavailability.
  RIR_LIST parameters;           ///< Expression numbers of the law parameters.
  RIR_LIST actions;              ///< Induced action numbers.
  bool operator==(const RIR_ALTERNATIVE&) const = default;
};

struct RIR_OCC_RULE : RIR_RULE_HEAD {  ///< Section 9.
  std::int32_t law = 0;
  std::vector<RIR_ALTERNATIVE> alternatives;
  bool operator==(const RIR_OCC_RULE&) const = default;
};

/// The compiled model under construction, naming things in the knowledge base's pool.
/// Objects, attributes and systems are found by name (the first of a name); records keep
/// their order of addition, which gives their numbers (from 1).
class ORDER0_TARGET {
 public:
  virtual ~ORDER0_TARGET() = default;

  // Nodes and actions.
  /// Appends the node {code, first, second}; its number.
  virtual std::uint32_t add_node(int code, const VRL_OPERAND& first, const VRL_OPERAND& second) = 0;
  /// Appends an action record; its position.
  virtual std::uint32_t add_action(const VRL_ACTION& action) = 0;

  // Objects and their attributes.
  /// Appends an object {name, type name, description} and makes it current; its number.
  virtual std::uint32_t add_object(std::uint32_t name, std::uint32_t type, std::uint32_t description) = 0;
  /// Number of the first object named `name`, 0 when none.
  virtual std::uint32_t object_number(std::uint32_t name) const = 0;
  /// The current object's number, 0 none.
  virtual std::uint32_t current_object() const = 0;
  /// Makes object `number` current (0 for none); false when there is no such object.
  virtual bool set_current_object(std::uint32_t number) = 0;
  /// Appends an attribute to object `object`; its index in the object, 0 when there is no
  /// such object.
  virtual std::uint32_t add_attribute(std::uint32_t object, const RIR_ATTRIBUTE& attribute) = 0;
  /// Index of the first attribute named `name` of object `object`, 0 when none.
  virtual std::uint32_t attribute_index(std::uint32_t object, std::uint32_t name) const = 0;
  /// The attribute `index` of object `object`, null when there is none.
  virtual RIR_ATTRIBUTE* attribute(std::uint32_t object, std::uint32_t index) = 0;
  /// Marks the attribute as assigned by an action (it becomes part of the state).
  virtual void mark_assigned(std::uint32_t object, std::uint32_t index) = 0;

  // Equations and systems.
  /// Number of the first system named `name`, 0 when none.
  virtual std::uint32_t system_number(std::uint32_t name) const = 0;
  /// Appends an equation; its number.
  virtual std::uint32_t add_equation(const RIR_EQUATION& equation) = 0;
  /// Adds equation `equation` to the equations of system `system` (a system's number).
  virtual void file_equation(std::uint32_t system, std::uint32_t equation) = 0;

  // Stages, groups and rules.
  /// Appends a stage.
  virtual void add_stage(const RIR_STAGE& stage) = 0;
  /// Number of the stage that rules naming no stage go to, 0 none.
  virtual std::uint32_t default_stage() const = 0;
  /// Number of the first stage whose names hold `name`, 0 when none.
  virtual std::uint32_t find_list_containing(std::uint32_t name) const = 0;
  /// Inserts the number of the group named `name` into the ascending set `set`; false
  /// when there is no such group or the set holds it already.
  virtual bool add_group_to_set(RIR_LIST& set, std::uint32_t name) const = 0;
  /// Number of the set equal to `set` (the empty set is set 1); a new set is appended and
  /// its number added to the set list of each of its groups.
  virtual std::uint32_t find_or_add_set(const RIR_LIST& set) = 0;
  /// Appends an interaction rule; its number.
  virtual std::uint32_t add_inter_rule(const RIR_INTER_RULE& rule) = 0;
  /// Adds interaction rule `rule` to the rules of stage `stage` when there is such a stage.
  virtual void file_inter_rule(std::uint32_t stage, std::uint32_t rule) = 0;
  /// Appends an occurrence rule.
  virtual void add_occ_rule(const RIR_OCC_RULE& rule) = 0;
};

#endif
