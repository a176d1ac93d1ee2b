// vrl1_equation_test.cpp: equation setters with their duplicates, redefinition, the
// checks of verification, and the text and XML forms.
#include <sstream>

#include "element_fixture.h"
#include "expressions/vrl1_environnement.h"
#include "model/vrl1_equation.h"
#include "utils/xml_node.h"
#include "../test_names.h"

namespace {

// Equations are built by hand, passed to their setters, redefinition, verification and writers,
// and the results are compared with exact messages or text. Names and expressions are numbers in
// the pools of one shared model, so a test can compare an equation's fields with numbers obtained
// by asking for the same name or expression again. The helpers are public because the setter cases
// are plain functions that reach them through a fixture reference. Messages and keywords follow
// the language of the report capture alive at that moment.
class EquationTest : public ElementTest {
 public:
  VRL1_EQUATION equation(const char* equation_name) {
    VRL1_EQUATION result;
    result.file = name("kb.vl");
    result.line = 12;
    result.name = equation_name ? name(equation_name) : 0;
    return result;
  }
  /// FLOW = ((2.5 * LEVEL) + 3)
  std::uint32_t formula() {
    // The inner product is built before the sum that refers to it by node number. Tests call this
    // helper again to get the expected value, so they rely on equal expressions giving the same
    // node number.
    std::uint32_t right = OP_REAL_PLUS.make_node(model.expressions, OP_REAL_MUL.make_node(model.expressions, real(2.5), access("LEVEL")), real(3.0));
    return OP_REAL_EQUAL.make_node(model.expressions, access("FLOW"), right);
  }
  std::string text_form(const VRL1_EQUATION& element) {
    std::ostringstream out;
    element.write_text(out, model.names, model.expressions);
    return out.str();
  }
};

struct SETTER_CASE {
  // A plain function pointer, so the lambdas stored here cannot capture anything and receive the
  // fixture as an argument. The result is 1 when the second value is the one left in the equation.
  int (*set_twice)(VRL1_EQUATION&, EquationTest&);
  const char* french;
  const char* english;
};

TEST_F(EquationTest, DuplicateFieldsAreReportedAndTheLaterValueWins) {
  // Each case sets two different values through one setter, since equal values could not show
  // which of them was kept.
  const SETTER_CASE cases[] = {
      {[](VRL1_EQUATION& e, EquationTest& t) {
         e.set_condition(t.access("A"), t.model.names);
         e.set_condition(t.access("B"), t.model.names);
         // Asking for B again gives the number to compare with; the stored condition must no
         // longer be that of A.
         return e.condition == t.access("B") ? 1 : 0;
       },
       "Duplication de la condition dans E1.", "Condition duplication in E1."},
      {[](VRL1_EQUATION& e, EquationTest& t) {
         e.set_kind(1, t.model.names);
         e.set_kind(2, t.model.names);
         return e.kind == 2 ? 1 : 0;
       },
       "Duplication du genre dans E1.", "Kind duplication in E1."},
      {[](VRL1_EQUATION& e, EquationTest& t) {
         e.set_formula(t.access("A"), t.model.names);
         e.set_formula(t.formula(), t.model.names);
         return e.formula == t.formula() ? 1 : 0;
       },
       "Duplication de la formule dans E1.", "Formula duplication in E1."},
      {[](VRL1_EQUATION& e, EquationTest& t) {
         e.set_system(t.name("S1"), t.model.names);
         e.set_system(t.name("S2"), t.model.names);
         return e.system == t.name("S2") ? 1 : 0;
       },
       "Duplication du systeme dans E1.", "System duplication in E1."},
  };
  for (const SETTER_CASE& c : cases) {
    for (int language : {FRENCH, ENGLISH}) {
      REPORT_CAPTURE capture(language);
      // A new equation for each language keeps the error count at 1; a reused one would carry the
      // errors of the previous pass.
      VRL1_EQUATION element = equation("E1");
      EXPECT_EQ(c.set_twice(element, *this), 1) << c.english;
      // The first call of the pair is silent and only the second counts as an error, although its
      // value is stored all the same.
      EXPECT_EQ(element.errors, 1) << c.english;
      EXPECT_EQ(capture.labels(), LINES{language == FRENCH ? c.french : c.english});
    }
  }
}

TEST_F(EquationTest, RedefinitionTakesWhatItGives) {
  VRL1_EQUATION inherited = equation("E1");
  inherited.system = name("S1");
  inherited.formula = formula();
  inherited.label = name("old");
  VRL1_EQUATION redefinition = equation("E1");
  redefinition.line = 40;
  redefinition.condition = access("ON");
  redefinition.origin = name("PARENT");
  // Line, condition and origin are set in the redefinition and replace the inherited ones.
  // Formula, system and label are left unset there, so the inherited values must survive.
  EXPECT_EQ(inherited.overload_with(redefinition), 0);
  EXPECT_EQ(inherited.line, 40);
  EXPECT_EQ(inherited.condition, access("ON"));
  EXPECT_EQ(inherited.formula, formula());
  EXPECT_EQ(inherited.system, name("S1"));
  EXPECT_EQ(inherited.label, name("old"));
  EXPECT_EQ(inherited.origin, name("PARENT"));
}

TEST_F(EquationTest, EquationWithoutSystemFailsVerification) {
  for (int language : {FRENCH, ENGLISH}) {
    REPORT_CAPTURE capture(language);
    VRL1_VERIF_ENVIRONNEMENT env(model);
    VRL1_EQUATION element = equation("E1");
    // The equation has no formula either, yet the missing system is the one error counted and
    // reported.
    EXPECT_EQ(element.verify(env), 1);
    // The test never sets a kind, and the equation must come out of verification as linear even
    // though verification failed.
    EXPECT_EQ(element.kind, VRL1_EQUATION::LINEAR);
    EXPECT_EQ(capture.labels(), LINES{language == FRENCH
                                          ? "L'equation E1 n'est pas rattachee a un systeme d'equation"
                                          : "The equation E1 doesn't belong to any equations system."});
    // Besides the message itself, the report carries a context line that names the equation being
    // verified.
    EXPECT_EQ(capture.contexts(1), LINES{language == FRENCH ? "Lors de la verification de l'equation E1,"
                                                            : "During the control of the equation E1,"});
  }
}

struct TEXT_CASE {
  int language;
  // Switches name, system, label and condition together: either all four are given or none is.
  bool named_with_condition;
  const char* text;
};

class EquationText : public EquationTest, public testing::WithParamInterface<TEXT_CASE> {};

TEST_P(EquationText, Forms) {
  REPORT_CAPTURE capture(GetParam().language);
  VRL1_EQUATION element = equation(GetParam().named_with_condition ? "flow balance" : nullptr);
  // Set in both variants, because an equation without a formula prints nothing at all.
  element.formula = formula();
  if (GetParam().named_with_condition) {
    element.system = name("HYDRAULICS");
    element.label = name("Balance");
    element.condition = access("ON");
  }
  // Label and condition lines disappear when unset, while the kind and system lines stay: the
  // plain case still expects EQUATION_SYSTEM followed by a blank and no name. A name containing a
  // space is written between bars.
  EXPECT_EQ(text_form(element), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, EquationText,
    testing::Values(
        TEXT_CASE{FRENCH, true,
                  "\t  |flow balance|\n\t\tGENRE LINEAIRE\n\t\tSYSTEME_EQUATIONS HYDRAULICS\n\t\tLIBELLE \"Balance\""
                  "\n\t\tSI ON\n\t\tFORMULE FLOW = ((2.5 * LEVEL) + 3);\n"},
        TEXT_CASE{ENGLISH, true,
                  "\t  |flow balance|\n\t\tKIND LINEAR\n\t\tEQUATION_SYSTEM HYDRAULICS\n\t\tLABEL \"Balance\""
                  "\n\t\tIF ON\n\t\tFORMULA FLOW = ((2.5 * LEVEL) + 3);\n"},
        TEXT_CASE{ENGLISH, false, "\n\t\tKIND LINEAR\n\t\tEQUATION_SYSTEM \n\t\tFORMULA FLOW = ((2.5 * LEVEL) + 3);\n"}),
                         [](const auto& info) {
                           // The test framework needs a distinct name for each case, so the
                           // language is joined with the variant; language alone would give the
                           // two English cases the same name.
                           return language_test_name(info.param.language) +
                                  (info.param.named_with_condition ? "NamedWithCondition" : "Plain");
                         });

// System and condition are set on purpose: they must not bring out a partial equation when the
// formula is missing.
TEST_F(EquationTest, NothingIsPrintedWithoutFormula) {
  VRL1_EQUATION element = equation("E1");
  element.system = name("S1");
  element.condition = access("ON");
  EXPECT_EQ(text_form(element), "");
}

TEST_F(EquationTest, XmlForm) {
  REPORT_CAPTURE capture(FRENCH);
  VRL1_EQUATION element = equation("E1");
  element.system = name("S1");
  element.kind = VRL1_EQUATION::LINEAR;
  element.formula = formula();
  XML_NODE node("TYPE");
  element.write_xml(node, model.names, model.expressions);
  const XML_NODE* written = node.child("EQUATION");
  // Stops the test here when the element is missing, since the checks below dereference the
  // pointer.
  ASSERT_NE(written, nullptr);
  // Four children are exactly name, system, kind and formula, so the unset label and condition
  // leave no empty elements behind.
  ASSERT_EQ(written->child_count(), 4u);
  EXPECT_STREQ(written->child_text("NAME"), "E1");
  EXPECT_STREQ(written->child_text("SYSTEM"), "S1");
  // The keyword inside the element follows the French capture, while the tags looked up here are
  // English.
  EXPECT_STREQ(written->child_text("KIND"), "LINEAIRE");
  EXPECT_STREQ(written->child_text("FORMULA"), "FLOW = ((2.5 * LEVEL) + 3)");
}

}  // namespace
