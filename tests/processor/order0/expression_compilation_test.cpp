// expression_compilation_test.cpp: the records and action entries that instantiated
// order-1 expressions compile to, and the refusals of what has no compiled form.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "expressions/binding_context.h"
#include "expressions/operators.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/vrl1_model.h"
#include "order0/compiled_model_builder.h"
#include "report_capture.h"

namespace {

using LINES = std::vector<std::string>;

// Objects P1 {on boolean, count integer, speed real, state symbol} and P2 {on}, the
// system S, with P1 current.
class Compilation : public testing::Test {
 protected:
  // Numbers follow the order of the calls: P1 is object 1 and P2 object 2, and on, count, speed
  // and state are attributes 1 to 4 of P1. The expected shapes rely on this, so a new attribute
  // must go after the existing ones. P1 is made current twice, by number in the builder and as a
  // model object in the environment.
  void SetUp() override {
    VRL1_OBJECT p1;
    p1.name = id("P1");
    model.add_object(p1);
    builder.add_object(id("P1"), 0, 0);
    attribute("on", 1);
    attribute("count", 2);
    attribute("speed", 3);
    attribute("state", 5);
    builder.add_object(id("P2"), 0, 0);
    builder.add_attribute(2, flags("on", 1));
    builder.set_current_object(1);
    builder.add_system(id("S"), 0);
    env.compiled_model = &builder;
    env.action_positions = &positions;
    env.set_current_object(model.find_object(id("P1")));
  }

  std::uint32_t id(const char* text) { return model.names.intern(text); }
  // Domains used here are 1 for boolean, 2 for integer, 3 for real and 5 for symbol.
  RIR_ATTRIBUTE flags(const char* name, int domain) {
    RIR_ATTRIBUTE result;
    result.name = id(name);
    result.flags = RIR_ATTRIBUTE::make_flags(false, false, domain, 4, false);
    return result;
  }
  void attribute(const char* name, int domain) { builder.add_attribute(1, flags(name, domain)); }

  VRL1_EXPRESSION_TAB& table() { return model.expressions; }
  NODE_NUMBER integer(std::int32_t value) {
    return OP_INTEGER_ACCESS.make_word_node(table(), static_cast<std::uint32_t>(value));
  }
  NODE_NUMBER real(double value) { return OP_REAL_ACCESS.make_real_node(table(), value); }
  // Without an object name the qualifier is node 0, and the variable is looked up in the current
  // object, P1.
  NODE_NUMBER variable(const char* name, const char* object = nullptr) {
    NODE_NUMBER qualifier = object ? OP_OBJECT_ACCESS.make_word_node(table(), id(object)) : 0;
    return OP_VARIABLE_ACCESS.make_node(table(), id(name), qualifier);
  }
  // Nests to the right: {a, b, c} becomes sep(a, sep(b, c)), and a single value is returned as it
  // is, without a separator. The list must not be empty, since the last value is read first.
  NODE_NUMBER list(const VRL1_OPERATOR& separation, std::vector<NODE_NUMBER> values) {
    NODE_NUMBER rest = values.back();
    for (std::size_t k = values.size() - 1; k-- > 0;) rest = separation.make_node(table(), values[k], rest);
    return rest;
  }
  // Gives the number of the record holding the result, or 0 when the expression is refused.
  std::uint32_t compile(NODE_NUMBER node) { return table().node(node).compile(env); }

  /// Record `number` as "code(operands)": constants I5, R2.5, B1, S'text', attributes
  /// A<object>.<attribute>, records nested.
  std::string shape(std::uint32_t number) {
    const VRL_EXPR& record = builder.expressions.node(number);
    std::string inside;
    // Only the operands the operator uses are printed. At most two can be, since a record has two
    // operand fields.
    int operands = operator_operand_count(record.code);
    const VRL_OPERAND* all[2] = {&record.first, &record.second};
    for (int k = 0; k < operands; ++k) {
      // An operator of arity 3 still has only two operand fields. Its second one is printed in the
      // domain of the result, which can differ from the domain of the first.
      int domain = k == 1 && operator_arity(record.code) == 3 ? operator_result_domain(record.code)
                                                               : operator_operand_domain(record.code);
      const VRL_OPERAND& o = *all[k];
      std::ostringstream item;
      // The constant is read through the accessor for the domain worked out from the operator; any
      // domain other than boolean, integer or real is printed as a symbol.
      if (o.kind == OK_CONSTANT) {
        if (domain == OD_BOOLEAN) item << "B" << o.boolean();
        else if (domain == OD_INTEGER) item << "I" << o.integer();
        else if (domain == OD_REAL) item << "R" << o.real();
        else item << "S'" << model.names.text_or_empty(o.symbol()) << "'";
      } else if (o.kind == OK_ATTRIBUTE) {
        item << "A" << o.word1 << "." << o.word2;
      } else if (o.kind == OK_SUB_EXPRESSION) {
        // For a nested record, word1 is its number in the same table, so the text is built by
        // recursion.
        item << shape(o.word1);
      }
      inside += (k == 0 ? "" : ",") + item.str();
    }
    std::string code = std::to_string(record.code);
    return operands == 0 ? code : code + "(" + inside + ")";
  }

  // The model must stay declared before the builder and the environment, which are constructed
  // from it. Google Test makes a new fixture for each test, so record numbers start again at 1.
  VRL1_MODEL model;
  COMPILED_MODEL_BUILDER builder{model.names};
  VRL0_INST_ENVIRONNEMENT env{model, false};
  DYNTAB<std::uint32_t> positions;
};

// Compiling answers with a record number, so a bare constant or attribute needs a record around
// it. The code depends on the domain: 0 for boolean, 11 for integer, 31 for real, 60 for symbol.
TEST_F(Compilation, PlainValuesGetAWrappingRecord) {
  EXPECT_EQ(shape(compile(integer(5))), "11(I5)");
  EXPECT_EQ(shape(compile(real(2.5))), "31(R2.5)");
  EXPECT_EQ(shape(compile(OP_BOOLEAN_ACCESS.make_bool_node(table(), true))), "0(B1)");
  EXPECT_EQ(shape(compile(OP_SYMBOL_ACCESS.make_word_node(table(), id("open")))), "60(S'open')");
  EXPECT_EQ(shape(compile(variable("speed"))), "31(A1.3)");
  EXPECT_EQ(shape(compile(variable("on", "P2"))), "0(A2.1)");
  EXPECT_EQ(shape(compile(variable("state"))), "60(A1.4)");
}

// Constants and attributes go straight into the operand fields, with no 11(...) or 31(...) around
// them. Only the inner operator, NOT, gets a record of its own.
TEST_F(Compilation, OperatorsKeepTheirOperandsPlain) {
  EXPECT_EQ(shape(compile(OP_INTEGER_PLUS.make_node(table(), integer(5), variable("count")))), "14(I5,A1.2)");
  NODE_NUMBER on = variable("on");
  EXPECT_EQ(shape(compile(OP_BOOLEAN_AND.make_node(table(), on, OP_BOOLEAN_NOT.make_node(table(), on)))),
            "5(A1.1,7(A1.1))");
  EXPECT_EQ(shape(compile(OP_INTEGER_INTO_REAL.make_node(table(), variable("count")))), "12(A1.2)");
  EXPECT_EQ(shape(compile(OP_REAL_NINT.make_node(table(), variable("speed")))), "34(A1.3)");
}

// Alone, RAND takes two records, 65 and the real wrapper 31 around it. As an operand of an
// addition, the date is nested directly as 66, without the wrapper.
TEST_F(Compilation, RandAndTheDateAnswerReal) {
  std::uint32_t alone = compile(OP_RAND.make_node(table(), 0));
  EXPECT_EQ(shape(alone), "31(65)");
  EXPECT_EQ(builder.expressions.count(), 2u);
  EXPECT_EQ(shape(compile(OP_REAL_PLUS.make_node(table(), OP_DATE.make_node(table(), 0), real(1.0)))), "37(66,R1)");
}

TEST_F(Compilation, ChoicesChainTheirValuesFromTheLast) {
  // Three values need only two pairs, because the last pair holds two values. 48(R2,A1.3) is
  // record 1, 48(R1,...) is record 2 and the choice itself is record 3.
  NODE_NUMBER values = list(OP_SEPARATION, {real(1.0), real(2.0), variable("speed")});
  std::uint32_t top = compile(OP_REAL_IF.make_node(table(), variable("count"), values));
  EXPECT_EQ(shape(top), "47(A1.2,48(R1,48(R2,A1.3)))");
  EXPECT_EQ(top, 3u);  // the pairs from the last, then the choice
  NODE_NUMBER symbols = list(OP_SEPARATION, {OP_SYMBOL_ACCESS.make_word_node(table(), id("a")), variable("state")});
  EXPECT_EQ(shape(compile(OP_SYMBOL_IF.make_node(table(), integer(1), symbols))), "63(I1,64(S'a',A1.4))");
}

TEST_F(Compilation, MinimumAndMaximumNestToTheLeft) {
  NODE_NUMBER values = list(OP_FREE_SEPARATION, {integer(1), integer(2), variable("count")});
  // The answer is the first element's, so the chain gets an integer wrapping record.
  EXPECT_EQ(shape(compile(OP_INTEGER_MIN.make_node(table(), values))), "11(26(26(I1,I2),A1.2))");
  EXPECT_EQ(shape(compile(OP_REAL_MAX.make_node(table(), real(4.0)))), "31(R4)");
}

// Integer parameters are converted by record 12, the one OP_INTEGER_INTO_REAL gives, wherever they
// stand in the chain, including the last place as with 3 in the Erlang list. A law with one
// parameter holds it directly, without a 48 pair.
TEST_F(Compilation, RandomLawsConvertTheirIntegerParameters) {
  NODE_NUMBER weibull = list(OP_SEPARATION, {integer(1), real(2.0), real(3.0), real(4.0)});
  EXPECT_EQ(shape(compile(OP_RND_WEI.make_node(table(), weibull))), "71(48(12(I1),48(R2,48(R3,R4))))");
  NODE_NUMBER erlang = list(OP_SEPARATION, {real(0.5), integer(2), real(0.25), integer(3)});
  EXPECT_EQ(shape(compile(OP_RND_ERL.make_node(table(), erlang))), "80(48(R0.5,48(12(I2),48(R0.25,12(I3)))))");
  EXPECT_EQ(shape(compile(OP_RND_EXP.make_node(table(), real(0.1)))), "70(R0.1)");
}

// Each boolean is turned into an integer by a record 1 and the results are joined by records 25,
// with the threshold as first operand. The attribute listed twice is counted twice. A single
// boolean needs no 25.
TEST_F(Compilation, AtLeastCountsABooleanListAsIntegers) {
  NODE_NUMBER on = variable("on");
  NODE_NUMBER other = variable("on", "P2");
  NODE_NUMBER booleans = list(OP_BOOL_SEPARATION, {on, other, on});
  EXPECT_EQ(shape(compile(OP_WITHIN.make_node(table(), integer(2), booleans))),
            "8(I2,25(1(A1.1),25(1(A2.1),1(A1.1))))");
  EXPECT_EQ(shape(compile(OP_WITHIN.make_node(table(), integer(1), on))), "8(I1,1(A1.1))");
}

TEST_F(Compilation, ActionsBecomeEntriesAndAssignedVariablesJoinTheState) {
  NODE_NUMBER assignment = OP_ASSIGNATION.make_node(table(), variable("speed"), real(2.5));
  NODE_NUMBER solving = OP_RESOLVE_SYSTEM.make_word_node(table(), id("S"));
  NODE_NUMBER actions = OP_ACTION_SEPARATION.make_node(table(), assignment, solving);
  VRL_OPERAND out;
  // Actions give no value, so the operator is called directly and not through the helper: it
  // answers D_NONE and leaves `out` without an operand.
  EXPECT_EQ(table().node(actions).oper()->compile(table().node(actions), env, out), D_NONE);
  EXPECT_EQ(out.kind, OK_NONE);
  const DYNTAB<VRL_ACTION>& entries = builder.expressions.actions();
  ASSERT_EQ(entries.count(), 2u);
  // An assignment entry starts with 1, then gives object 1, attribute 3 (speed) and the record of
  // the assigned value. The solving entry starts with 2, has no target and ends with the number of
  // system S.
  EXPECT_EQ(entries.at(1), (VRL_ACTION{1, 1, 3, 1}));
  EXPECT_EQ(shape(1), "31(R2.5)");
  EXPECT_EQ(entries.at(2), (VRL_ACTION{2, 0, 0, 1}));
  // The positions list the entry numbers in the order of the actions.
  ASSERT_EQ(positions.count(), 2u);
  EXPECT_EQ(positions.at(1), 1u);
  EXPECT_EQ(positions.at(2), 2u);
  // Being assigned makes speed a variable of the state; count, which no action assigns, stays as
  // it was declared.
  EXPECT_TRUE(builder.attribute(1, 3)->variable());
  EXPECT_FALSE(builder.attribute(1, 2)->variable());
}

// The binding context outlives the fixture, so it is cleared before and after. Unbound, the
// condition and the failure compile to true and parameter 3 to the real 0. Once bound, parameter 3
// compiles to the record of its expression, with nothing around it.
TEST_F(Compilation, ParametersCompileAsTheirBoundExpression) {
  binding_context().clear();
  EXPECT_EQ(shape(compile(OP_PARAM_ACCESS.make_word_node(table(), BINDING_CONTEXT::CONDITION))), "0(B1)");
  EXPECT_EQ(shape(compile(OP_PARAM_ACCESS.make_word_node(table(), BINDING_CONTEXT::FAILURE))), "0(B1)");
  EXPECT_EQ(shape(compile(OP_PARAM_ACCESS.make_word_node(table(), 3))), "31(R0)");
  binding_context().bind(3, OP_REAL_MUL.make_node(table(), variable("speed"), real(2.0)));
  EXPECT_EQ(shape(compile(OP_PARAM_ACCESS.make_word_node(table(), 3))), "35(A1.3,R2)");
  binding_context().clear();
}

TEST_F(Compilation, WhatHasNoCompiledFormIsReported) {
  REPORT_CAPTURE reports(2);
  EXPECT_EQ(compile(OP_GEN_PLUS.make_node(table(), integer(1), integer(2))), 0u);
  EXPECT_EQ(compile(variable("zz")), 0u);
  EXPECT_EQ(compile(OP_INTEGER_PLUS.make_node(table(), integer(1), variable("zz", "P2"))), 0u);
  VRL_OPERAND out;
  NODE_NUMBER solving = OP_RESOLVE_SYSTEM.make_word_node(table(), id("T"));
  // At operator level a refusal is -1, whereas compiling a node answers 0.
  EXPECT_EQ(table().node(solving).oper()->compile(table().node(solving), env, out), -1);
  NODE_NUMBER sum = OP_INTEGER_PLUS.make_node(table(), integer(1), integer(2));
  // This addition has a compiled form, so it is refused only because the environment no longer has
  // a model to compile into.
  env.compiled_model = nullptr;
  EXPECT_EQ(compile(sum), 0u);
  EXPECT_EQ(reports.labels(), (LINES{"The operator VOP_GEN_PLUS cannot be compiled into the order-0 model.",
                                     "The variable zz(P1) is not in the compiled order-0 model.",
                                     "The variable zz(P2) is not in the compiled order-0 model.",
                                     "The system T is not in the compiled order-0 model.",
                                     "The operator VOP_INTEGER_PLUS cannot be compiled into the order-0 model."}));
  // Refusals leave no record behind, even when one operand was valid, as the 1 in 1 + zz(P2).
  EXPECT_EQ(builder.expressions.count(), 0u);
}

TEST_F(Compilation, AttributeReferencesLookThroughUnknowns) {
  // Starting from 9 shows that the call writes both numbers: 1 and 3 for speed behind an unknown,
  // then 0 and 0 for a constant, which refers to no attribute.
  std::uint32_t object = 9, index = 9;
  NODE_NUMBER unknown = OP_UNKNOWN_ACCESS.make_node(table(), variable("speed"));
  table().node(unknown).attribute_reference(env, object, index);
  EXPECT_EQ(object, 1u);
  EXPECT_EQ(index, 3u);
  table().node(integer(3)).attribute_reference(env, object, index);
  EXPECT_EQ(object, 0u);
  EXPECT_EQ(index, 0u);
}

}  // namespace
