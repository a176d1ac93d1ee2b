// vrl1_environnement_test.cpp: alias stacks, name binding and loop detection of the
// environments on a small model, and the iteration of alias values.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "expressions/keyword_tables.h"
#include "expressions/operators.h"
#include "expressions/vrl1_environnement.h"
#include "model/vrl1_model.h"
#include "report_capture.h"

namespace {

using LINES = std::vector<std::string>;

// A model with a type PUMP (variable flow, interface out), a type SMALL_PUMP under PUMP,
// an object P1 of PUMP (variable speed, connection in), the global object (variable
// mission) and a constant N.
class Environment : public testing::Test {
 protected:
  // Runs before each TEST_F, and googletest builds a new fixture for each one, so a test can add
  // to the model, as the algorithm test does, without affecting the others.
  void SetUp() override {
    init_keyword_key_tables();
    VRL1_TYPE pump;
    pump.name = id("PUMP");
    pump.variables.insert(variable("flow"));
    VRL1_INTERFACE out;
    out.name = id("out");
    pump.interfaces.insert(out);
    model.add_type(pump);
    VRL1_TYPE small;
    small.name = id("SMALL_PUMP");
    // Types refer to each other by name identifier, so SMALL_PUMP holds the identifier of PUMP and
    // no copy of its variables or interfaces.
    small.ancestors.add(id("PUMP"));
    model.add_type(small);

    VRL1_OBJECT p1;
    p1.name = id("P1");
    p1.type = id("PUMP");
    // The object gets speed but not flow, which belongs to its type. The binding tests rely on
    // this difference to show which holder is searched.
    p1.variables.insert(variable("speed"));
    VRL0_INTERFACE in;
    in.name = id("in");
    p1.interfaces.insert(in);
    model.add_object(p1);
    VRL1_OBJECT global;
    global.name = id("GLOBAL_TYPE_OBJ");
    global.kind = VRL1_OBJECT::SYSTEM;
    global.variables.insert(variable("mission"));
    model.add_object(global);
    // The last argument comes back as the constant's type, which NamesBindInOrder expects to be 2.
    model.set_precomp_constant("N", "4", 2);
  }

  // Interning gives the same text the same identifier each time, so tests can call this again
  // instead of keeping the number, and names compare as integers.
  std::uint32_t id(const char* text) { return model.names.intern(text); }
  VRL1_VARIABLE variable(const char* name) {
    VRL1_VARIABLE result;
    result.name = id(name);
    return result;
  }

  VRL1_MODEL model;
};

// An environment built from another shares its model and name pool but takes over neither its
// aliases, its current type and object, nor its level. The outer environment keeps its own alias.
TEST_F(Environment, NestedEnvironmentsStartEmpty) {
  VRL1_ENVIRONNEMENT env(model);
  env.set_current_type(model.types.find_name(id("PUMP")));
  env.set_current_object(model.find_object(id("P1")));
  env.open_level();
  env.push_alias(id("p"));
  VRL1_ENVIRONNEMENT nested(env);
  EXPECT_EQ(nested.find_alias(id("p")), nullptr);
  EXPECT_EQ(nested.current_type(), nullptr);
  EXPECT_EQ(nested.current_object(), nullptr);
  EXPECT_EQ(nested.level(), 0);
  EXPECT_EQ(&nested.pool(), &model.names);
  EXPECT_NE(env.find_alias(id("p")), nullptr);

  VRL1_ENVIRONNEMENT empty(model);
  // Unbinding with nothing bound drops the level to -1 instead of leaving it at 0. The return to
  // level 0 is therefore needed before the next bind, which then opens level 1.
  empty.unbind_object(id("P1"));
  EXPECT_EQ(empty.level(), -1);
  empty.return_to_level(0);
  empty.bind_object(id("PUMP"));
  EXPECT_EQ(empty.level(), 1);
  empty.push_alias(id("q"));
  // Unbinding removes the whole level opened by the bind: the alias q pushed after it goes too,
  // and the count falls to 0.
  empty.unbind_object(0);
  EXPECT_EQ(empty.level(), 0);
  EXPECT_EQ(empty.alias_count(), 0u);
}

// Each row gives a holder, a name and a mode, then the category and owner expected. Owner 0 goes
// with the global object's variables, 1 with the current object and 2 with the current type or
// law. The same name can change owner with the mode: P1 gives 0 in mode 0 and 2 in mode 4.
TEST_F(Environment, NamesBindInOrder) {
  struct CASE {
    const char* holder;  // "type", "object", "fiab" or "none".
    const char* name;
    int mode;
    bool qualified;
    int category, owner;
  } cases[] = {
      {"type", "p", 0, false, NAME_ALIAS, -1},        {"type", "out", 0, false, NAME_INTERFACE, 2},
      {"type", "flow", 0, false, NAME_VARIABLE, 2},   {"type", "flow", 4, false, NAME_NOT_FOUND, -1},
      {"type", "mission", 0, false, NAME_VARIABLE, 0}, {"type", "mission", 4, false, NAME_NOT_FOUND, -1},
      {"type", "P1", 0, false, NAME_OBJECT, 0},       {"type", "P1", 4, false, NAME_OBJECT, 2},
      {"type", "PUMP", 4, false, NAME_TYPE, 2},       {"type", "ghost", 0, false, NAME_NOT_FOUND, -1},
      {"type", "P1", 0, true, NAME_NOT_FOUND, -1},    {"type", "flow", 0, true, NAME_VARIABLE, 2},
      {"object", "in", 0, false, NAME_INTERFACE, 1},  {"object", "speed", 0, false, NAME_VARIABLE, 1},
      {"object", "flow", 0, false, NAME_NOT_FOUND, -1}, {"fiab", "rate", 0, false, NAME_VARIABLE, 2},
      {"none", "mission", 0, false, NAME_VARIABLE, 0}, {"none", "N", 6, false, NAME_CONSTANT, -1},
      {"none", "N", 0, false, NAME_NOT_FOUND, -1},    {"none", "N", 6, true, NAME_NOT_FOUND, 7},
      {"none", "flow", 6, false, NAME_NOT_FOUND, 7},
  };
  // Environments receive the address of this law, so it is declared outside the loop and outlives
  // each of them.
  VRL1_FIAB_MODEL_MODEL law;
  law.variables.insert(variable("rate"));
  for (const CASE& c : cases) {
    // A new environment for each row keeps the holder of one row from being searched in the next.
    // The holder "none" matches no branch and leaves just the model.
    VRL1_ENVIRONNEMENT env(model);
    std::string holder = c.holder;
    if (holder == "type") env.set_current_type(model.types.find_name(id("PUMP")));
    if (holder == "object") env.set_current_object(model.find_object(id("P1")));
    if (holder == "fiab") env.set_current_fiab_model(&law);
    env.open_level();
    env.push_alias(id("p"));
    // Preset to a value find_name does not produce here, so a row expecting 7 shows that the owner
    // was left untouched, while -1 shows that it was written.
    int owner = 7;
    FOUND_NAME found;
    // A nonzero node marks the name as qualified. The search then stays with the holder: flow is
    // still found in PUMP, but P1 is not found although the model has that object.
    int category = env.find_name(id(c.name), owner, c.qualified ? NODE_NUMBER{CN_TRUE} : NODE_NUMBER{0}, found, c.mode);
    EXPECT_EQ(category, c.category) << c.holder << " " << c.name << " mode " << c.mode;
    EXPECT_EQ(owner, c.owner) << c.holder << " " << c.name << " mode " << c.mode;
    // The category tells which member of found may be read, so it is tested before a pointer is
    // followed.
    if (category == NAME_VARIABLE) {
      EXPECT_EQ(found.variable->name, id(c.name));
    } else if (category == NAME_OBJECT) {
      EXPECT_EQ(found.object->name, id(c.name));
    } else if (category == NAME_CONSTANT) {
      EXPECT_EQ(found.constant->type, 2);
    }
  }
  VRL1_ENVIRONNEMENT env(model);
  env.set_current_object(model.find_object(id("P1")));
  EXPECT_EQ(env.find_variable(id("speed"))->name, id("speed"));
  // The current object is searched without its type: flow is a variable of PUMP, the type of P1,
  // and still gives null.
  EXPECT_EQ(env.find_variable(id("flow")), nullptr);
}

// A result of 1 is a refusal and 0 an acceptance, but an acceptance may still leave a warning.
// Seven checks give three messages: two refused creations and one warning.
TEST_F(Environment, TypesCheckedAgainstTheAlgorithm) {
  ALGORITHME_OD algorithm;
  algorithm.name = id("BUILD");
  algorithm.types.add(id("PUMP"));
  model.add_algorithm(algorithm);
  std::uint32_t create = SYMBOL_ID("VER_create_object").id;
  std::uint32_t use = SYMBOL_ID("VER_use_of_built_type_variable").id;
  REPORT_CAPTURE english(2);
  VRL1_ENVIRONNEMENT env(model);
  EXPECT_EQ(env.check_od_type(create, id("PUMP"), true), 1);  // No algorithm: always refused.
  EXPECT_EQ(env.check_od_type(use, id("PUMP"), false), 0);
  ASSERT_NE(env.set_current_algorithm(id("BUILD")), nullptr);
  EXPECT_EQ(env.check_od_type(create, id("PUMP"), true), 0);
  EXPECT_EQ(env.check_od_type(create, id("P1"), true), 0);  // The object's type.
  // Permission to create is not inherited: the algorithm builds PUMP, yet its subtype SMALL_PUMP
  // is refused. The check on use, in contrast, does look at ancestors.
  EXPECT_EQ(env.check_od_type(create, id("SMALL_PUMP"), true), 1);
  EXPECT_EQ(env.check_od_type(use, id("SMALL_PUMP"), false), 0);  // A warning, through its ancestor.
  EXPECT_EQ(env.check_od_type(use, id("GLOBAL_TYPE_OBJ"), false), 0);
  EXPECT_EQ(english.labels(),
            (LINES{"No object of the class PUMP may be created because this class is not built by the algorithm.",
                   "No object of the class SMALL_PUMP may be created because this class is not built by the algorithm.",
                   "use of variables of class SMALL_PUMP is not advisable because this class may be built by the "
                   "algorithm."}));
  EXPECT_EQ(env.set_current_algorithm(id("NONE")), nullptr);
}

// push_evaluation returns the new depth, or 0 when the variable is already being evaluated. The
// message runs from the repeated variable back to its earlier occurrence, so with c, a, b stacked,
// pushing a reports a <- b <- a and leaves c out.
TEST_F(Environment, EvaluationLoopsAreReportedInBothLanguages) {
  VRL1_VARIABLE a = variable("a"), b = variable("b"), c = variable("c");
  for (int language : {1, 2}) {
    REPORT_CAPTURE in(language);
    VRL1_ENVIRONNEMENT env(model);
    EXPECT_EQ(env.push_evaluation(&c), 1);
    EXPECT_EQ(env.push_evaluation(&a), 2);
    EXPECT_EQ(env.push_evaluation(&b), 3);
    EXPECT_EQ(env.push_evaluation(&a), 0);
    // The refused push added nothing, so this removes b and leaves c, a. Had a been stacked a
    // second time, the next message would show b again.
    env.pop_evaluation();  // b
    EXPECT_EQ(env.push_evaluation(&a), 0);
    EXPECT_EQ(env.push_evaluation(&c), 0);
    EXPECT_EQ(in.labels(), language == 1 ? (LINES{"Boucle dans l'evaluation des variables suivantes : a <- b <- a",
                                                  "Boucle dans l'evaluation des variables suivantes : a <- a",
                                                  "Boucle dans l'evaluation des variables suivantes : c <- a <- c"})
                                         : (LINES{"Loop in the evaluation of values : a <- b <- a.",
                                                  "Loop in the evaluation of values : a <- a.",
                                                  "Loop in the evaluation of values : c <- a <- c."}));
  }
}

// Instantiation environment whose set expressions and conditions are given by tables:
// the objects each value of the outer alias leads to, and the rejected pairs.
class TABLE_ENVIRONMENT : public VRL0_INST_ENVIRONNEMENT {
 public:
  using VRL0_INST_ENVIRONNEMENT::VRL0_INST_ENVIRONNEMENT;
  // Read with operator[], so an outer value without an entry counts as having an empty set.
  std::map<std::uint32_t, std::vector<std::uint32_t>> dependent;      ///< Outer value to inner set.
  // The outer value comes first in each pair, in the order condition_value builds them.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> rejected;      ///< Pairs the condition refuses.
  bool refuse_all = false;
  // Both must be set before the iteration starts, since the overrides use them to look up the
  // current values.
  std::uint32_t outer = 0, inner = 0;  ///< Alias names.
  int refills = 0, conditions = 0;

 protected:
  // Ignores the node it receives and answers from the tables, 1 to accept and 0 to refuse. The
  // call is counted before refuse_all is tested, so refused values count as well.
  int condition_value(unsigned int) override {
    ++conditions;
    if (refuse_all) return 0;
    std::pair<std::uint32_t, std::uint32_t> pair{alias_value(outer), alias_value(inner)};
    for (const auto& r : rejected)
      if (r == pair) return 0;
    return 1;
  }
  // Appends to the list of the alias being filled, without clearing it. The outer alias must
  // already have its value, because that value selects the set.
  void refill_value_list(unsigned int) override {
    ++refills;
    for (std::uint32_t value : dependent[alias_value(outer)]) current_value_list()->values.append(value);
  }
};

// The inner alias turns fastest. P1 gives V1 and V2, P2 has an empty set and is skipped without
// testing a condition, and P3 loses V3 to the rejected pair, which leaves three combinations.
TEST_F(Environment, AliasValuesRunLikeAnOdometer) {
  TABLE_ENVIRONMENT env(model, false);
  std::uint32_t p1 = id("P1"), p2 = id("P2"), p3 = id("P3"), v1 = id("V1"), v2 = id("V2"), v3 = id("V3"),
                v4 = id("V4");
  env.outer = id("p");
  env.inner = id("v");
  env.dependent = {{p1, {v1, v2}}, {p2, {}}, {p3, {v3, v4}}};
  env.rejected = {{p3, v3}};
  env.open_level();
  env.push_alias(env.outer);
  // Positions start at 1 in order of pushing. This list is filled by hand and has no set
  // expression, so it adds nothing to the refill count.
  for (std::uint32_t p : {p1, p2, p3}) env.value_list(1)->values.append(p);
  env.push_alias(env.inner);  // Filled during the iteration.
  // The node just has to be nonzero to have the list filled through refill_value_list; its value
  // is not looked at by the override.
  env.value_list(2)->set_expression = CN_TRUE;
  // The condition sits on the inner alias because it needs the values of both.
  env.alias_entry(2)->condition = CN_TRUE;

  std::vector<std::pair<std::string, std::string>> seen;
  while (env.next_alias_values())
    seen.emplace_back(model.names.text(env.alias_value(env.outer)), model.names.text(env.alias_value(env.inner)));
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"P1", "V1"}, {"P1", "V2"}, {"P3", "V4"}}));
  EXPECT_EQ(env.refills, 3);  // Once per value of the outer alias.
  // The pairs tested are P1 with V1 and V2, then P3 with V3 and V4.
  EXPECT_EQ(env.conditions, 4);
}

TEST_F(Environment, AConditionFalseEverywhereYieldsNothingAtOnce) {
  TABLE_ENVIRONMENT env(model, false);
  env.refuse_all = true;
  env.open_level();
  env.push_alias(id("p"));
  for (const char* p : {"P1", "P2", "P3"}) env.value_list(1)->values.append(id(p));
  env.alias_entry(1)->condition = CN_TRUE;
  // A single call goes through all three values before giving up, and leaves the alias with the
  // value 0.
  EXPECT_EQ(env.next_alias_values(), 0u);
  EXPECT_EQ(env.conditions, 3);
  EXPECT_EQ(env.alias_value(id("p")), 0u);
}

// Uses the real condition evaluation instead of the tables. A condition that cannot be valued
// rejects the value like a false one, but leaves one message for each value tried.
TEST_F(Environment, AConditionWithoutValueIsReportedForEachValue) {
  REPORT_CAPTURE english(2);
  VRL0_INST_ENVIRONNEMENT env(model, false);
  env.open_level();
  env.push_alias(id("p"));
  for (const char* p : {"P1", "P2"}) env.value_list(1)->values.append(id(p));
  // A draw is never known before the simulation.
  NODE_NUMBER half = 0;
  // Fills half with the node of the constant, so it must come before the comparison that takes
  // half as its operand.
  model.expressions.set_real_value(half, 0.5);
  env.alias_entry(1)->condition =
      OP_REAL_LESS.make_node(model.expressions, OP_RAND.make_node(model.expressions, 0), half);
  EXPECT_EQ(env.next_alias_values(), 0u);
  EXPECT_EQ(english.labels(), (LINES{"Impossible to valuate the expression : RAND  < 0.5.",
                                     "Impossible to valuate the expression : RAND  < 0.5."}));
}

TEST_F(Environment, BoundObjectsAndRenamedValues) {
  VRL0_INST_ENVIRONNEMENT env(model, true);
  EXPECT_TRUE(env.evaluate);
  EXPECT_EQ(env.bind_object(id("PUMP"), id("P1")), 1);
  // The bound object is held as an alias named 0, at position 1, which puts v at position 2.
  EXPECT_EQ(env.alias_value(0), id("P1"));
  env.open_level();
  env.push_alias(id("v"));
  env.value_list(2)->values.append(id("P1"));
  env.value_list(2)->values.append(id("P1"));
  // The cursor counts from 1, so v now stands on the second P1. The renaming changes the first
  // one, and v therefore still reads P1 afterwards.
  env.value_list(2)->cursor = 2;
  env.rename_in_aliases(id("P1"), id("P9"));
  EXPECT_EQ(env.alias_value(0), id("P9"));
  EXPECT_EQ(*env.value_list(2)->values.at(1), id("P9"));  // Only the first occurrence of each list.
  EXPECT_EQ(env.alias_value(id("v")), id("P1"));
  EXPECT_EQ(env.current_value_list(), env.value_list(2));
  // Position 0 means the last alias pushed, and another value selects the list at that position.
  // It is set back to 0 before the unbinding steps.
  env.alias_position = 1;
  EXPECT_EQ(env.current_value_list(), env.value_list(1));
  env.alias_position = 0;

  // The bound value is now P9, so the name does not match. Every alias is dropped and the level
  // becomes -1, whereas the matching unbind of P2 below returns to level 0.
  env.unbind_object(id("P1"));  // Not the bound object any more.
  EXPECT_EQ(env.level(), -1);
  EXPECT_EQ(env.alias_count(), 0u);
  env.return_to_level(0);
  env.bind_object(id("PUMP"), id("P2"));
  env.unbind_object(id("P2"));
  EXPECT_EQ(env.level(), 0);

  // Numbers start at 1 in order of registration, and a node registered again gets its first number
  // back.
  EXPECT_EQ(env.register_unknown(30), 1u);
  EXPECT_EQ(env.register_unknown(31), 2u);
  EXPECT_EQ(env.register_unknown(30), 1u);
}

}  // namespace

namespace {

// Every action class runs its own execution: none reaches the default that reports an
// operation not available; running an operator that is no action does nothing and succeeds.
TEST(ActionExecution, EveryActionRunsItsOwnExecution) {
  VRL1_MODEL model;
  VRL0_INST_ENVIRONNEMENT env(model, false);
  const VRL1_OPERATOR* actions[] = {&OP_WRITE,  &OP_STOP,   &OP_TRANSFERT_TO,  &OP_DESTROY,
                                    &OP_ACTION_SEPARATION, &OP_FOR_ALL, &OP_CREATE, &OP_ASSIGNATION,
                                    &OP_NAME,   &OP_INTERFACE_ADD,      &OP_INTERFACE_DEL, &OP_RESOLVE_SYSTEM};
  // The default is recognised by its message text, so both languages are run and each label is
  // searched for both wordings.
  for (int language : {1, 2}) {
    REPORT_CAPTURE capture(language);
    for (const VRL1_OPERATOR* action : actions) {
      // The node has no operands, so an action may well fail or report something else. Its result
      // is ignored, and just the default's message is ruled out.
      const VRL1_EXPRESSION node{action->index(), 0, 0};
      node.execute(env);
    }
    for (const std::string& label : capture.labels()) {
      EXPECT_EQ(label.find("disponible"), std::string::npos) << label;
      EXPECT_EQ(label.find("not available"), std::string::npos) << label;
    }
  }
  // A separate capture keeps messages left by the actions out of the final check, which expects no
  // label at all.
  REPORT_CAPTURE capture(2);
  const VRL1_OPERATOR* others[] = {&OP_INTEGER_PLUS, &OP_INTEGER_ACCESS, &OP_BOOLEAN_AND};
  for (const VRL1_OPERATOR* other : others) {
    const VRL1_EXPRESSION node{other->index(), 0, 0};
    EXPECT_EQ(node.execute(env), 0) << other->traits().class_name;
  }
  EXPECT_EQ(capture.labels(), std::vector<std::string>{});
}

}  // namespace
