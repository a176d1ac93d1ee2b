// vrl1_variable_test.cpp: variables: setters with their duplicate reports, verification
// of kinds, domains, reinitialisation and roles, the domain checks of values,
// redefinition, reset, and the text and XML forms.
#include "model/vrl1_variable.h"

#include <sstream>
#include <string>

#include "expressions/vrl1_environnement.h"
#include "typobj_fixture.h"
#include "utils/xml_node.h"
#include "../broken_invariants.h"

namespace {

using VariableTest = TYPOBJ_FIXTURE;
using V = VRL1_VARIABLE;

// One row describes a variable v and what verify makes of it. The number of strings in reports is
// also the expected return value, so a row with {} expects 0.
struct VERIFY_CASE {
  const char* title;
  int kind;
  int domain;
  int reinit;
  std::uint8_t role;
  LINES reports;  ///< English.
  // 2 once verification has passed without a report, 1 when it ran and reported something; the
  // reset test further down shows 0 for a variable that has to be verified again.
  int state;
};

TEST_F(VariableTest, VerificationOfKindsDomainsReinitialisationAndRoles) {
  // A reinit of 0 means nothing was declared, so an effect with 0 passes while one with an
  // explicit 2 is reported. The role values can be read from the messages: 2 is DESIGN, 4
  // REFERENCE and 8 TEMPORARY.
  const VERIFY_CASE cases[] = {
      {"failure without domain", V::FAILURE, 0, 0, 0, {}, 2},
      {"effect becomes reinitialised", V::EFFECT, 0, 0, 0, {}, 2},
      {"effect not reinitialised", V::EFFECT, 0, 2, 0, {"An effect is always reinitialised."}, 1},
      {"constant without domain", V::CONSTANT, 0, 0, 0, {"The variable v domain is not defined."}, 1},
      {"integer failure", V::FAILURE, D_INTEGER, 0, 0, {"The failures domain and the effects domain are booleans"}, 1},
      {"reinitialised constant", V::CONSTANT, D_INTEGER, 1, 0, {"Any constant or failure can't be reinitialised."}, 1},
      {"reference attribute", V::ATTRIBUT, D_INTEGER, 0, 4,
       {"The variable 'v' slot ROLE  can't be defined as REFERENCE."}, 1},
      {"temporary constant", V::CONSTANT, D_INTEGER, 0, 8,
       {"The constant 'v' slot ROLE can't be defined as TEMPORARY."}, 1},
      {"design failure", V::FAILURE, 0, 0, 2, {"The failure 'v' slot ROLE can't be defined as DESIGN."}, 1},
      {"design attribute", V::ATTRIBUT, D_REAL, 0, 2, {"The attribute 'v' slot ROLE can't be defined as DESIGN."}, 1},
  };
  for (const VERIFY_CASE& c : cases) {
    SCOPED_TRACE(c.title);
    // Built inside the loop so that labels() holds the reports of this row only; the argument 2
    // selects English, 1 French.
    REPORT_CAPTURE english(2);
    VRL1_VERIF_ENVIRONNEMENT env(model);
    // The last argument is the line of the declaration, which reports quote in the form kb.vl(5).
    V v = variable("v", c.kind, c.domain, 5);
    v.reinit = c.reinit;
    v.role = c.role;
    EXPECT_EQ(v.verify(env), static_cast<int>(c.reports.size()));
    EXPECT_EQ(english.labels(), c.reports);
    EXPECT_EQ(v.state, c.state);
    if (c.state == 2) {
      EXPECT_EQ(v.verify(env), 0);  // A verified variable is verified once only.
    }
    // Verification has to close the contexts it opens on the failing paths too, or later reports
    // would be printed under a context that no longer applies.
    EXPECT_EQ(main_reporter().context_depth(), 0);
  }
}

// Verification itself supplies what a failure leaves out: the boolean domain, and node 1 as both
// declared and verified value. The running value stays 0, since verifying does not start an
// instantiation.
TEST_F(VariableTest, FailureWithoutDomainIsBooleanFalse) {
  VRL1_VERIF_ENVIRONNEMENT env(model);
  V leak = variable("leak", V::FAILURE, 0);
  EXPECT_EQ(leak.verify(env), 0);
  EXPECT_EQ(leak.domain(), D_BOOLEAN);
  EXPECT_EQ(leak.declared, 1u);  // The false constant node.
  EXPECT_EQ(leak.verified, 1u);
  EXPECT_EQ(leak.current, 0u);
  EXPECT_EQ(leak.edition, 7);
  EXPECT_EQ(leak.role, 1);
}

// Null texts mean that the value is accepted: the test then expects a return of 0 and no label at
// all.
struct VALUE_CASE {
  int domain;
  bool real_value;  ///< Else the integer 3.
  const char* french;
  const char* english;
  // Domain of the node left in verified, not of the variable. In the refused rows it is still the
  // domain of the value given, such as D_REAL for 1.5 in an integer variable.
  int verified_domain;
};

TEST_F(VariableTest, DomainChecksOfValues) {
  // Only integer to real is converted: 3 in a D_REAL variable ends as a real node. Real to integer
  // and integer to boolean are reported and the value keeps its own domain.
  const VALUE_CASE cases[] = {
      {D_INTEGER, true,
       "Le domaine de la facette = de la variable v definie en kb.vl(7) est incorrect.\n\tDomaine attendu : ENTIER.\n\t "
       "Domaine obtenu : REEL.",
       "The slot = domain of the variable v defined in kb.vl(7) is unsuitable.\n\tRequired Domain : INTEGER.\n\tResulted "
       "Domain : REAL.",
       D_REAL},
      {D_BOOLEAN, false,
       "Le domaine de la facette = de la variable v definie en kb.vl(7) est incorrect.\n\tDomaine attendu : BOOLEEN.\n\t "
       "Domaine obtenu : ENTIER.",
       "The slot = domain of the variable v defined in kb.vl(7) is unsuitable.\n\tRequired Domain : BOOLEAN.\n\tResulted "
       "Domain : INTEGER.",
       D_INTEGER},
      {D_REAL, false, nullptr, nullptr, D_REAL},  // Converted.
      {D_INTEGER, false, nullptr, nullptr, D_INTEGER},
  };
  for (const VALUE_CASE& c : cases) {
    for (int language : {1, 2}) {
      // The last digit of the trace is the language and the digits before it the domain code,
      // which tells the eight runs apart.
      SCOPED_TRACE(c.domain * 10 + language);
      REPORT_CAPTURE in(language);
      VRL1_VERIF_ENVIRONNEMENT env(model);
      V v = variable("v", V::ATTRIBUT, c.domain, 5);
      v.set_default_value(at(7), c.real_value ? real(1.5) : integer(3), model.names);
      const char* expected = language == 1 ? c.french : c.english;
      EXPECT_EQ(v.verify_value(env, false), expected ? 1 : 0);
      EXPECT_EQ(in.labels(), expected ? LINES{expected} : LINES{});
      EXPECT_EQ(model.expressions.node(v.verified).domain(env), c.verified_domain);
    }
  }
}

// The setters return the running number of reports on the variable, not the outcome of the call.
// The first set_domain is no duplicate, yet returns 1 because the kind was reported before it.
TEST_F(VariableTest, SettersReportDuplicates) {
  REPORT_CAPTURE english(2);
  V v(at(3), name("v"), 0);
  EXPECT_EQ(v.set_kind(V::ATTRIBUT, model.names), 0);
  EXPECT_EQ(v.set_kind(V::ATTRIBUT, model.names), 0);  // The same value again is no duplicate.
  EXPECT_EQ(v.set_kind(V::CONSTANT, model.names), 1);
  EXPECT_EQ(v.set_domain(D_INTEGER, model.names), 1);
  EXPECT_EQ(v.set_domain(D_REAL, model.names), 2);
  EXPECT_EQ(v.set_default_value(at(4), integer(1), model.names), 2);
  EXPECT_EQ(v.set_default_value(at(5), integer(2), model.names), 3);
  EXPECT_EQ(v.kind, V::CONSTANT);
  EXPECT_EQ(v.domain(), D_REAL);
  EXPECT_EQ(v.value_position.line, 5);
  EXPECT_EQ(english.labels(), (LINES{"Modification of the variable class v.", "Domain duplication in v.",
                                     "Value duplication in v."}));
}

// With n equal symbols there are n(n-1)/2 reports: two times "off" give 1, three times give 3. The
// single "on" adds none.
TEST_F(VariableTest, RepeatedEnumerationSymbolsAreReportedPerPair) {
  for (int times : {2, 3}) {
    SCOPED_TRACE(times);
    REPORT_CAPTURE english(2);
    SYMBOL_LIST symbols{4};
    symbols.append(name("on"));
    for (int k = 0; k < times; ++k) symbols.append(name("off"));
    model.domains.append(symbols);  // As read, before any merge of equal symbols.
    V v = variable("v", V::ATTRIBUT, 0);
    // The code of a domain is its rank in the table, so the count must be read after the append.
    // The table keeps the list of the first pass, hence a new code in the second.
    const int code = static_cast<int>(model.domains.count());
    EXPECT_EQ(v.set_enum_domain(code, model.names, model.domains), times == 2 ? 1 : 3);
    EXPECT_EQ(english.labels(), LINES(times == 2 ? 1 : 3, "The name 'off' has already been used."));
    // The domain is set in spite of the reports.
    EXPECT_EQ(v.domain(), code);
  }
}

TEST_F(VariableTest, RedefinitionKeepsTheKindAndChecksTheDomainForObjects) {
  REPORT_CAPTURE english(2);
  V type_variable = variable("v", V::ATTRIBUT, D_INTEGER, 2);
  type_variable.declared = integer(1);
  type_variable.verified = integer(1);
  type_variable.label = name("kept");
  // Kind CONSTANT and domain 0 differ from the type's variable on purpose: the kind is ignored,
  // and a domain of 0 leaves the one already there.
  V object_value = variable("v", V::CONSTANT, 0, 9);
  object_value.set_default_value(at(9), integer(4), model.names);
  type_variable.overload_with(object_value);
  EXPECT_EQ(type_variable.kind, V::ATTRIBUT);
  EXPECT_EQ(type_variable.domain(), D_INTEGER);
  // Values are compared by node number, which relies on integer(4) giving the same node for the
  // same constant.
  EXPECT_EQ(type_variable.declared, integer(4));
  // The old verified node belonged to the value 1, so it is cleared; kept, it would stand for a
  // value that has been replaced by 4.
  EXPECT_EQ(type_variable.verified, 0u);
  EXPECT_EQ(text(type_variable.label), "kept");
  EXPECT_EQ(english.labels(), LINES{});
  V other_domain = variable("v", V::ATTRIBUT, D_REAL, 10);
  // Two defined domains that differ, INTEGER and REAL, give one report, yet the new domain is
  // taken over all the same.
  EXPECT_EQ(type_variable.overload_checked(other_domain), 1);
  EXPECT_EQ(type_variable.domain(), D_REAL);
  EXPECT_EQ(english.labels(), LINES{"The overload of the class value by the object value is prohibited."});
}

TEST_F(VariableTest, ResetVerifiesOwnVariablesAgain) {
  VRL1_VERIF_ENVIRONNEMENT env(model);
  V own = variable("own", V::ATTRIBUT, D_INTEGER);
  V inherited = variable("inherited", V::ATTRIBUT, D_INTEGER);
  // A non-zero origin names the type the variable comes from. It is the one difference between the
  // two variables that decides whether reset takes the state back to 0.
  inherited.origin = name("DEVICE");
  for (V* v : {&own, &inherited}) {
    // Brings both variables to state 2 first; without it the 0 expected of own would be there
    // before the reset.
    v->verify(env);
    v->current = integer(2);
    v->flags = V::SET_BY_OD;
    v->reset_instantiation();
    EXPECT_EQ(v->current, 0u);
    EXPECT_EQ(v->flags, 0u);
  }
  EXPECT_EQ(own.state, 0);
  EXPECT_EQ(inherited.state, 2);
}

TEST_F(VariableTest, ReliabilityDataOnlyOnFailuresAndOnlyOnce) {
  REPORT_CAPTURE english(2);
  VRL_FIAB_DATA data(at(6));
  data.replaced_failure = access("other");
  V attribute = variable("a", V::ATTRIBUT, D_BOOLEAN);
  // Refused data are not stored, so the pointer stays null after the report.
  EXPECT_EQ(attribute.set_fiab_data(data, model.names), 1);
  EXPECT_EQ(attribute.fiab_data(), nullptr);
  V leak = variable("leak", V::FAILURE, 0);
  EXPECT_EQ(leak.set_fiab_data(data, model.names), 0);
  EXPECT_EQ(leak.set_fiab_data(data, model.names), 1);
  EXPECT_EQ(english.labels(), (LINES{"The reliability data are only defined on failures.",
                                     "The reliability data have already been defined."}));
  // Without order 0 data the answer comes from the data as read; once order 0 data are set they
  // take precedence, and "third" hides "other".
  EXPECT_EQ(leak.replacing_failure(), access("other"));
  VRL0_FIAB_DATA order0(data);
  order0.replaced_failure = access("third");
  // Still 1, from the duplicate reported above: this call adds no report. On the attribute the
  // same call is refused and its count goes from 1 to 2.
  EXPECT_EQ(leak.set_order0_fiab_data(&order0), 1);
  EXPECT_EQ(leak.replacing_failure(), access("third"));
  const V copy = leak;  // Deep copies.
  // Each variable owns its data. That is why the reset of leak below leaves the copy with "third".
  EXPECT_NE(copy.fiab_data(), leak.fiab_data());
  EXPECT_EQ(copy.order0_fiab_data()->replaced_failure, access("third"));
  EXPECT_EQ(attribute.set_order0_fiab_data(&order0), 2);
  EXPECT_EQ(attribute.order0_fiab_data(), nullptr);
  leak.reset_instantiation();
  EXPECT_EQ(leak.order0_fiab_data(), nullptr);
  EXPECT_EQ(leak.replacing_failure(), access("other"));  // the data as read stay
  V assigned = copy;
  assigned = attribute;  // a variable without data takes none along
  EXPECT_EQ(assigned.fiab_data(), nullptr);
  EXPECT_EQ(assigned.order0_fiab_data(), nullptr);
  assigned = copy;
  EXPECT_EQ(assigned.replacing_failure(), access("third"));
  EXPECT_NE(assigned.fiab_data(), copy.fiab_data());
}

TEST_F(VariableTest, VerificationBuildsTheOrder0DataOfFailures) {
  VRL1_VERIF_ENVIRONNEMENT env(model);
  V empty_data = variable("idle", V::FAILURE, 0);
  // These data carry a position but no content, and verify removes them instead of building order
  // 0 data from them.
  empty_data.set_fiab_data(VRL_FIAB_DATA(at(3)), model.names);
  EXPECT_EQ(empty_data.verify(env), 0);
  EXPECT_EQ(empty_data.fiab_data(), nullptr);  // Data holding nothing are dropped.
  V leak = variable("leak", V::FAILURE, 0);
  VRL_FIAB_DATA data(at(4));
  data.set_groups(names({"G1"}), model.names);
  leak.set_fiab_data(data, model.names);
  EXPECT_EQ(leak.verify(env), 0);
  // ASSERT rather than EXPECT, because the next line dereferences the pointer.
  ASSERT_NE(leak.order0_fiab_data(), nullptr);
  EXPECT_EQ(texts(leak.order0_fiab_data()->groups), LINES{"G1"});
  REPORT_CAPTURE french(1);
  std::ostringstream out;
  leak.write_text(out, model.names, model.expressions, model.domains, nullptr, false, true);
  // The edition and the FAUX default were filled in by verify. The boolean domain is not written,
  // as it goes without saying for a failure.
  EXPECT_EQ(out.str(),
            "\t  leak\n\t\tEDITION MODIFIABLE\n\t\tPAR_DEFAUT FAUX\n\t\tDONNEES_FIABILISTES\n\t\t  GROUPE G1;\n");
}

TEST_F(VariableTest, InitialValuesOfConstants) {
  REPORT_CAPTURE english(2);
  VRL0_INST_ENVIRONNEMENT env(model, true);
  V without = variable("c", V::CONSTANT, D_INTEGER, 4);
  bool known = false;
  EXPECT_EQ(without.compute_initial_value(env, 0, known), 1);
  // known becomes true even though the constant has no value and the call returns 1, so it must
  // not be read as success.
  EXPECT_TRUE(known);
  EXPECT_EQ(english.labels(), LINES{"The constant 'c' defined in kb.vl(4) has no value."});
  EXPECT_EQ(english.contexts(1), LINES{"During the computation of the initial value of c ,"});
  // With this flag the missing value is accepted: the call returns 0 and the label count checked
  // at the end stays at 1.
  without.flags = V::NO_VALUE_NEEDED;
  EXPECT_EQ(without.compute_initial_value(env, name("P1"), known), 0);
  V valued = variable("n", V::CONSTANT, D_INTEGER, 5);
  valued.current = integer(7);
  // Set back to false so that the true expected below can only come from this call.
  known = false;
  EXPECT_EQ(valued.compute_initial_value(env, name("P1"), known), 0);
  EXPECT_TRUE(known);
  EXPECT_EQ(valued.current, integer(7));
  EXPECT_EQ(english.labels().size(), 1u);
  EXPECT_EQ(main_reporter().context_depth(), 0);
}

// A variable bound to a running simulation reads the values its model was given; without
// them nothing is known, and the fault is said, rather than a 0 read.
TEST_F(VariableTest, BoundVariablesReadTheValuesTheModelWasGiven) {
  // The results are computed from the address, so a right answer proves that sim_index was passed
  // on: 3 gives 6, 3.5, true and "open".
  struct SLOT_VALUES final : SIMULATION_VALUES {
    std::int32_t integer_value(std::uint32_t address) const override { return static_cast<std::int32_t>(address) * 2; }
    double real_value(std::uint32_t address) const override { return address + 0.5; }
    bool boolean_value(std::uint32_t address) const override { return address % 2 == 1; }
    const char* symbol_value(std::uint32_t address) const override { return address == 3 ? "open" : nullptr; }
  } values;
  VRL1_ENVIRONNEMENT env(model);
  V bound = variable("x", V::ATTRIBUT, D_INTEGER, 4);
  bound.sim_index = 3;
  bound.current = integer(9);  // The simulation's value, not the knowledge base's.
  // A value no read would give here, so that the check after the failed read shows the output was
  // left untouched.
  std::int32_t integer_value = -1;
  double real = -1.0;
  bool boolean = false;
  std::uint32_t symbol = 0;

  INVARIANTS_REPORTED reported;  // internal checks met on purpose
  testing::internal::CaptureStderr();
  EXPECT_FALSE(bound.get_integer_value(env, integer_value));
  EXPECT_FALSE(bound.get_real_value(env, real));
  EXPECT_FALSE(bound.get_boolean_value(env, boolean));
  EXPECT_FALSE(bound.get_symbol_value(env, symbol));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Assertion <no_simulation_values> failed"), std::string::npos) << said;
  EXPECT_EQ(integer_value, -1);

  // The same env and variable now succeed, so the values are looked up through the model at the
  // time of the read, not when env is built.
  model.simulation_values = &values;
  EXPECT_TRUE(bound.get_integer_value(env, integer_value));
  EXPECT_EQ(integer_value, 6);
  EXPECT_TRUE(bound.get_real_value(env, real));
  EXPECT_EQ(real, 3.5);
  EXPECT_TRUE(bound.get_boolean_value(env, boolean));
  EXPECT_TRUE(boolean);
  // Enters the text in the model's names before the read, since get_symbol_value gives back a name
  // number and not a string.
  name("open");
  EXPECT_TRUE(bound.get_symbol_value(env, symbol));
  EXPECT_EQ(text(symbol), "open");
  // Address 4 has a null symbol: the read fails and, unlike the integer read without values, sets
  // its output to 0.
  bound.sim_index = 4;  // No symbol there.
  EXPECT_FALSE(bound.get_symbol_value(env, symbol));
  EXPECT_EQ(symbol, 0u);
}

// Text forms: the type form, an object's order-1 form (own facets only) and the full form.
TEST_F(VariableTest, TextForms) {
  V level = variable("level", V::ATTRIBUT, D_INTEGER);
  level.declared = integer(3);
  // Declared 3 and current 5 differ so that the output shows which was used: the type form and the
  // own-facets form write 3, the full form 5.
  level.current = integer(5);
  level.label = name("tank level");
  level.edition = 2;
  level.role = 2;
  V reinit = variable("count", V::ATTRIBUT, D_INTEGER);
  reinit.declared = integer(0);
  // This turns the DEFAULT keyword of the type form into REINITIALISATION, followed by the same
  // declared value.
  reinit.reinit = 1;
  V effect = variable("alarm", V::EFFECT, D_BOOLEAN);
  // Node 1 is the false constant. The type form leaves out both it and the boolean domain of an
  // effect, while the full form writes the two.
  effect.declared = 1;
  // A copy of level in all but its origin, so the bare "level;" expected in the own-facets form is
  // due to the origin alone.
  V inherited = level;
  inherited.origin = name("DEVICE");
  struct CASE {
    const V* v;
    int language;
    bool own_only;
    bool type_form;
    const char* text;
  };
  const CASE cases[] = {
      {&level, 1, false, true,
       "\t  level\n\t\tLIBELLE \"tank level\"\n\t\tDOMAINE ENTIER\n\t\tEDITION VISIBLE, NON MODIFIABLE\n\t\tROLE CONCEPTION\n\t\tPAR_DEFAUT 3;\n"},
      {&level, 2, false, true,
       "\t  level\n\t\tLABEL \"tank level\"\n\t\tDOMAIN INTEGER\n\t\tEDITION VISIBLE, NOT MODIFIABLE\n\t\tROLE DESIGN\n\t\tDEFAULT 3;\n"},
      {&level, 2, false, false, "\t  level\n\t\tLABEL \"tank level\"\n\t\tDOMAIN INTEGER\n\t\t= 5;\n"},
      {&level, 1, true, false, "\t  level\n\t\tLIBELLE \"tank level\"\n\t\tDOMAINE ENTIER\n\t\t= 3;\n"},
      {&inherited, 2, true, false, "\t  level;\n"},
      {&reinit, 2, false, true, "\t  count\n\t\tDOMAIN INTEGER\n\t\tREINITIALISATION 0;\n"},
      {&effect, 1, false, true, "\t  alarm;\n"},
      {&effect, 1, false, false, "\t  alarm\n\t\tDOMAINE BOOLEEN\n\t\t= FAUX;\n"},
  };
  for (const CASE& c : cases) {
    REPORT_CAPTURE in(c.language);
    std::ostringstream out;
    c.v->write_text(out, model.names, model.expressions, model.domains, nullptr, c.own_only, c.type_form);
    EXPECT_EQ(out.str(), c.text);
  }
}

TEST_F(VariableTest, XmlFormsAndNameOnlyElements) {
  VRL1_VERIF_ENVIRONNEMENT env(model);
  V level = variable("level", V::ATTRIBUT, D_INTEGER);
  level.declared = integer(3);
  level.current = integer(5);
  level.flags = V::SET_BY_OD;
  level.role = 1;
  level.label = name("tank level");
  V leak = variable("leak", V::FAILURE, D_BOOLEAN);
  struct CASE {
    const V* v;
    std::uint32_t flags;
    const char* xml;  ///< Empty: removed again.
  };
  // Bit 0x100 writes the declared value 3 and 0x200 the current value 5, both as DEFAULT. 0x1BF8
  // holds both bits and gives 5, so the current value wins; 0x400 writes it as DO_VAL instead.
  const CASE cases[] = {
      {&level, 0x1BF8,
       "<ATTRIBUT>\n\t<NAME>level</NAME>\n\t<ROLE>STANDARD</ROLE>\n\t<LABEL>tank level</LABEL>\n"
       "\t<DOMAIN>\n\t\t<TYPE>ENTIER</TYPE>\n\t</DOMAIN>\n\t<REINIT>FAUX</REINIT>\n\t<DEFAULT>5</DEFAULT>\n</ATTRIBUT>\n"},
      {&level, 0x100, "<ATTRIBUT>\n\t<NAME>level</NAME>\n\t<DEFAULT>3</DEFAULT>\n</ATTRIBUT>\n"},
      {&level, 0x200, "<ATTRIBUT>\n\t<NAME>level</NAME>\n\t<DEFAULT>5</DEFAULT>\n</ATTRIBUT>\n"},
      {&level, 0x400, "<ATTRIBUT>\n\t<NAME>level</NAME>\n\t<DO_VAL>5</DO_VAL>\n</ATTRIBUT>\n"},
      {&leak, 0x1BF8, ""},
      {&leak, 0x800, "<FAILURE>\n\t<NAME>leak</NAME>\n</FAILURE>\n"},
      {&leak, 0, "<FAILURE>\n\t<NAME>leak</NAME>\n</FAILURE>\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.flags);
    XML_NODE node("VARIABLES");
    c.v->write_xml(node, env, c.flags);
    std::ostringstream out;
    // Children are counted from 1. When write_xml has removed its element again there is no child,
    // and out stays empty as the row expects.
    if (node.child_count()) node.child_at(1)->write(out, 0);
    EXPECT_EQ(out.str(), c.xml);
  }
}

}  // namespace
