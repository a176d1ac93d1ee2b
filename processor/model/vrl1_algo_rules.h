// vrl1_algo_rules.h: the rule blocks types declare for DO algorithms (equations and the
// start, entry and exit rules), and the linear equation systems those equations feed.
#ifndef VRLP_MODEL_VRL1_ALGO_RULES_H
#define VRLP_MODEL_VRL1_ALGO_RULES_H

#include <cstdint>

#include "model/characteristic.h"
#include "model/file_read_elt.h"
#include "utils/bloctab.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

class XML_NODE;
class VRL1_EXPRESSION_TAB;
class VRL1_VERIF_ENVIRONNEMENT;
class VRL0_INST_ENVIRONNEMENT;

/// Pushes a context of the main reporter at an element's position (none when it has no
/// file); popped when the guard ends.
class POSITION_CONTEXT {
 public:
  template <class... A>
  POSITION_CONTEXT(const SYMBOL_POOL& pool, const FILE_READ_ELT& position, const char* id, A... args)
      : depth_(main_reporter().context_depth()) {
    if (position.file)
      main_reporter().push_context(pool.text_or_empty(position.file), position.line, id, args...);
    else
      main_reporter().push_context_no_position(id, args...);
  }
  POSITION_CONTEXT(const POSITION_CONTEXT&) = delete;
  POSITION_CONTEXT& operator=(const POSITION_CONTEXT&) = delete;
  ~POSITION_CONTEXT() { main_reporter().pop_contexts_to(depth_); }

 private:
  int depth_;
};

/// An equation of a rule block: which system it feeds, when, and its linear formula.
struct VRL1_ALGO_EQUATION : FILE_READ_ELT {
  VRL1_EXPR_FORMS condition_cpp;  ///< CONDITION_CPP: switches the equation off for good.
  VRL1_EXPR_FORMS condition;      ///< CONDITION.
  VRL1_EXPR_FORMS formula;        ///< FORMULE.
  std::uint32_t system = 0;       ///< NOM_SYSTEME.
  std::uint32_t name = 0;         ///< NOM_EQUATION, 0 unnamed.
  /// Texts as read of CONDITION_CPP, CONDITION and FORMULE (name-pool handles, 0 none):
  /// written back as they were read.
  std::uint32_t texts[3] = {0, 0, 0};

  /// Precompilation condition, system, condition and formula checks; the error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);
};

/// A rule of a rule block, run on an object at one phase.
struct VRL1_ALGO_RULE : FILE_READ_ELT {
  VRL1_EXPR_FORMS condition_cpp;  ///< CONDITION_CPP.
  VRL1_EXPR_FORMS given;          ///< SOIT: the aliases the rule iterates over.
  VRL1_EXPR_FORMS condition;      ///< CONDITION.
  VRL1_EXPR_FORMS then_action;    ///< ALORS.
  VRL1_EXPR_FORMS else_action;    ///< SINON.
  std::uint32_t name = 0;         ///< NOM_REGLE.
  /// Texts as read of CONDITION_CPP, SOIT, CONDITION, ALORS and SINON (name-pool
  /// handles, 0 none): written back as they were read.
  std::uint32_t texts[5] = {0, 0, 0, 0, 0};

  /// Checks the rule for the phase named `phase`; the error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env, const char* phase);
  /// Runs the rule on the environment's current object: 0 success, a positive error
  /// count, or a negative STOP result.
  int execute(VRL0_INST_ENVIRONNEMENT& env, const char* phase);
};

using VRL1_ALGO_EQUATION_LIST = BLOCTAB<VRL1_ALGO_EQUATION>;
using VRL1_ALGO_RULE_LIST = BLOCTAB<VRL1_ALGO_RULE>;

/// What one type declares for one DO algorithm; the characteristic's name is the
/// algorithm's.
class VRL1_ALGO_RULE_BLOCK : public FILE_READ_ELT, public VRL1_CHARACTERISTIC {
 public:
  /// Phases.
  static constexpr int START = 0;
  static constexpr int ENTRY = 1;
  static constexpr int EXIT = 2;

  /// Reads the content of a REGLES_TYPE element; the error count.
  int read_xml(const XML_NODE& element, SYMBOL_POOL& pool, VRL1_EXPRESSION_TAB& expressions);
  /// Writes the content of a REGLES_TYPE element under `node`.
  void write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& expressions) const;
  /// Takes `other`'s equations (by name) and its non-empty rule lists.
  void merge(const VRL1_ALGO_RULE_BLOCK& other);
  /// Checks the block for the environment's current type; the error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Runs the start (`start` set) or entry rules, then the exit rules, on the current
  /// object; the result of the last rule run (0 when none ran).
  int run(VRL0_INST_ENVIRONNEMENT& env, bool start);
  /// The equation named `name`, null for 0 or none.
  VRL1_ALGO_EQUATION* find_equation(std::uint32_t name);

  VRL1_ALGO_EQUATION_LIST equations{10};
  VRL1_ALGO_RULE_LIST rules[3];  ///< Start, entry and exit rules, in reading order.
};

/// The rule blocks of a type, one per algorithm name.
class VRL1_ALGO_RULE_BLOCK_LIST : public BLOCTAB<VRL1_ALGO_RULE_BLOCK> {
 public:
  VRL1_ALGO_RULE_BLOCK_LIST() : BLOCTAB<VRL1_ALGO_RULE_BLOCK>(10) {}
  /// The block of algorithm `algorithm`, null when none.
  VRL1_ALGO_RULE_BLOCK* find_block(std::uint32_t algorithm) const;
};

/// An equation of one object as it enters a system: condition and coefficients.
struct VRL1_SYSTEM_EQUATION {
  std::uint32_t condition = 0;                ///< Condition node, 0 none.
  BLOCTAB<std::uint32_t> coefficients{10};    ///< Constant term first, then one per unknown.
  std::uint32_t equation = 0;                 ///< Equation name.
  std::uint32_t object = 0;                   ///< Object name.
  std::uint8_t applicable = 0;
};

/// An unknown of a system: the variable access and its column (0 none yet).
struct VRL1_SYSTEM_UNKNOWN {
  std::uint32_t unknown = 0;  ///< Variable access node.
  std::uint32_t column = 0;
};

/// A linear equation system declared by a DO algorithm (NOM_SYSTEME).
class VRL1_EQUATION_SYSTEM : public FILE_READ_ELT {
 public:
  /// Gathers the equations of every object for this system; the error count.
  int build(VRL0_INST_ENVIRONNEMENT& env);
  /// Solves the built system and gives the unknowns their values; the error count.
  int solve(VRL0_INST_ENVIRONNEMENT& env);
  /// Empties the equations and unknowns.
  void reset();

  std::uint32_t name = 0;
  BLOCTAB<VRL1_SYSTEM_EQUATION> equations{10};
  BLOCTAB<VRL1_SYSTEM_UNKNOWN> unknowns{10};
};

using VRL1_EQUATION_SYSTEM_LIST = BLOCTAB<VRL1_EQUATION_SYSTEM>;

/// The system named `name` of `systems`, null when none.
VRL1_EQUATION_SYSTEM* find_equation_system(VRL1_EQUATION_SYSTEM_LIST& systems, std::uint32_t name);

#endif
