// eval_system_test.cpp: equation systems built from the active equations of a state and
// solved into it: solutions, refusals with their messages, the state left unchanged.
#include "order0/eval_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "order0_text_model.h"
#include "processor/report_capture.h"
#include "processor/test_names.h"

namespace {

using LINES = std::vector<std::string>;

// A case with no `messages` is expected to solve, so the list also gives the expected return value
// of solve_system.
struct SYSTEM_CASE {
  const char* name;
  const char* equations;  ///< EQUATION paragraph of object o (unknowns x, y; c true, f false).
  LINES messages;         ///< French messages; none for a solved system.
  double x, y;            ///< Solution (unchanged 0 when refused).
};

class SystemSolving : public ::testing::TestWithParam<SYSTEM_CASE> {};

TEST_P(SystemSolving, SolutionOrMessage) {
  const SYSTEM_CASE& c = GetParam();
  const std::string text = std::string("NOMS_DES_SYSTEMES\n S ;\nOBJET o ;\nATTRIBUT\n x DOMAINE REEL ;\n"
                                       " y DOMAINE REEL ;\n c = VRAI DOMAINE BOOLEEN ;\n f = FAUX DOMAINE BOOLEEN ;\n"
                                       "EQUATION\n") +
                           c.equations;
  // Each case adds its equations to the same object, in which x and y have no initial value and c
  // and f are constants for the SI conditions.
  ORDER0_TEXT_MODEL model(text);
  ASSERT_TRUE(model.read && model.laid_out) << text;
  // The capture starts once the model is built, so the comparison covers only what solving
  // reports.
  ORDER0_REPORT_CAPTURE capture(1);
  EXPECT_EQ(model.values.solve_system(1), c.messages.empty());
  EXPECT_EQ(capture.labels(), c.messages);
  // Both unknowns are read in every case. A refused system must leave both at 0, and an unknown
  // outside the system, such as y in "one equation", must stay at 0 too.
  EXPECT_DOUBLE_EQ(model.values.real_at(model.attribute("o", "x").address), c.x);
  EXPECT_DOUBLE_EQ(model.values.real_at(model.attribute("o", "y").address), c.y);
}

// The matrix has a row for each active equation and a column for each unknown left in them. 0 * ?y
// = 0 drops out along with y, while 0 * ?y = 5 contradicts itself. The third equation of "three by
// two" holds for x = 2, y = 1, yet the system is still refused on its shape. The proportional pair
// is square but has determinant 1*2 - 1*2 = 0, so it fails later, with another message. The
// literal is split after \xe9 because the next letter, e, would be read as another hexadecimal
// digit.
const SYSTEM_CASE SYSTEM_CASES[] = {
    {"two by two", " e1 SYSTEME_EQUATIONS S FORMULE ?x + ?y = 3 ;\n e2 SYSTEME_EQUATIONS S FORMULE ?x - ?y = 1 ;\n",
     {}, 2, 1},
    {"one equation", " e1 SYSTEME_EQUATIONS S FORMULE 2 * ?x = 6 ;\n", {}, 3, 0},
    {"rows exchanged", " e1 SYSTEME_EQUATIONS S FORMULE ?y = 4 ;\n e2 SYSTEME_EQUATIONS S FORMULE ?x = 7 ;\n", {}, 7, 4},
    {"true condition counts",
     " e1 SYSTEME_EQUATIONS S SI c FORMULE ?x + ?y = 3 ;\n e2 SYSTEME_EQUATIONS S FORMULE ?x - ?y = 1 ;\n", {}, 2, 1},
    {"zero coefficients and constant ignored",
     " e1 SYSTEME_EQUATIONS S FORMULE ?x = 3 ;\n e2 SYSTEME_EQUATIONS S FORMULE 0 * ?y = 0 ;\n", {}, 3, 0},
    {"three by two not square",
     " e1 SYSTEME_EQUATIONS S FORMULE ?x + ?y = 3 ;\n e2 SYSTEME_EQUATIONS S FORMULE ?x - ?y = 1 ;\n"
     " e3 SYSTEME_EQUATIONS S FORMULE ?x + 2 * ?y = 4 ;\n",
     {"La matrice du syst\xe8me S n'est pas carr\xe9" "e : 3 lignes, 2 colonnes."}, 0, 0},
    {"false condition leaves an unknown without row",
     " e1 SYSTEME_EQUATIONS S FORMULE ?x + ?y = 3 ;\n e2 SYSTEME_EQUATIONS S SI f FORMULE ?x - ?y = 1 ;\n",
     {"La matrice du syst\xe8me S n'est pas carr\xe9" "e : 1 lignes, 2 colonnes."}, 0, 0},
    {"proportional equations",
     " e1 SYSTEME_EQUATIONS S FORMULE ?x + ?y = 3 ;\n e2 SYSTEME_EQUATIONS S FORMULE 2 * ?x + 2 * ?y = 6 ;\n",
     {"Erreur \xe0 la r\xe9solution du syst\xe8me S."}, 0, 0},
    {"zero coefficient with a constant",
     " e1 SYSTEME_EQUATIONS S FORMULE ?x = 3 ;\n e2 SYSTEME_EQUATIONS S FORMULE 0 * ?y = 5 ;\n",
     {"Equation e2(o) incoh\xe9rente."}, 0, 0},
};
// Google Test accepts only letters, digits and underscores in these names and requires them to be
// distinct, so two cases must not end up with the same readable name.
INSTANTIATE_TEST_SUITE_P(Cases, SystemSolving, ::testing::ValuesIn(SYSTEM_CASES),
                         [](const auto& info) { return readable_test_name(info.param.name); });

TEST(SystemSolving, ACopiedStateIsSolvedAlone) {
  ORDER0_TEXT_MODEL model("NOMS_DES_SYSTEMES\n S ;\nOBJET o ;\nATTRIBUT\n k = 4.0 DOMAINE REEL ;\n x DOMAINE REEL ;\n"
                          "EQUATION\n e1 SYSTEME_EQUATIONS S FORMULE k * ?x = 2 ;\n");
  ASSERT_TRUE(model.read && model.laid_out);
  // Solving the copy gives x = 2 / 4 = 0.5 there, while x in the model's own values stays at 0.
  ATTR_VALUES state(model.values);
  EXPECT_TRUE(state.solve_system(1));
  EXPECT_EQ(model.value("o", "x", &state).real(), 0.5);
  EXPECT_EQ(model.values.real_at(model.attribute("o", "x").address), 0.0);
  // The equation belongs to the model and not to the copied state; after the solve it holds the
  // evaluated numbers, 4 for the coefficient k and 2 for the right-hand side.
  EXPECT_EQ(model.equations.equation(1)->terms[0].value, 4.0);
  EXPECT_EQ(model.equations.equation(1)->constant_value, 2.0);
}

}  // namespace
