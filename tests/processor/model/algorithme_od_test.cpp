// algorithme_od_test.cpp: DO algorithms read from their XML form beside a knowledge base
// (French and English), verified with the model, and run: a block-building algorithm
// (a chain, a fork, naming objects, a name collision) and a rules algorithm (a written
// text, an equation system solved, objects built and connected).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "do_model.h"

namespace {

class DoAlgorithms : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    kb = DO_MODEL::fixture(GetParam());
    ASSERT_EQ(kb->load, LINES{});
    ASSERT_TRUE(kb->kb->verified);
  }
  std::string in(const char* french, const char* english) const { return GetParam() == FRENCH ? french : english; }
  std::unique_ptr<DO_MODEL> kb;
};

// A chain a -> b -> c is one block, named after its first component and renamed after the
// naming object that names b; d forks into e and f, each a block linked to d's block, whose
// name collides with an existing object; the naming object T builds g's block.
TEST_P(DoAlgorithms, BlockBuilding) {
  EXPECT_EQ(kb->execute("blocs"), 0);
  EXPECT_EQ(kb->run, LINES{});
  EXPECT_EQ(kb->built("blocs"), "BO_T BO_principal BO_d_ BO_e BO_f");
  EXPECT_EQ(kb->objects(), "T a b c d e f g BO_d principal S BO_T BO_principal BO_d_ BO_e BO_f");
  const LINES expected = {
      "BO_T.composants = g",         "g.bloc = BO_T",
      "BO_principal.composants = a b c", "a.bloc = BO_principal",
      "c.bloc = BO_principal",       "BO_d_.composants = d",
      "BO_d_.aval = BO_e BO_f",      "BO_d_.amont =",
      "BO_e.composants = e",         "BO_e.amont = BO_d_",
      "BO_f.amont = BO_d_",          "BO_f.aval =",
      "BO_d.cible =",
  };
  const LINES actual = {
      kb->connections("BO_T", "composants"),   kb->connections("g", "bloc"),
      kb->connections("BO_principal", "composants"), kb->connections("a", "bloc"),
      kb->connections("c", "bloc"),            kb->connections("BO_d_", "composants"),
      kb->connections("BO_d_", "aval"),        kb->connections("BO_d_", "amont"),
      kb->connections("BO_e", "composants"),   kb->connections("BO_e", "amont"),
      kb->connections("BO_f", "amont"),        kb->connections("BO_f", "aval"),
      kb->connections("BO_d", "cible"),
  };
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(kb->kb->object("BO_e")->kind, VRL1_OBJECT::OD_BUILT);
}

// The rules of the station: a text written, the system x + y = 3, x - y = 1 solved, a
// block built and connected for each of its three pumps, the exit rule's text.
TEST_P(DoAlgorithms, RulesAlgorithm) {
  EXPECT_EQ(kb->execute("regles"), 0);
  EXPECT_EQ(kb->run, (LINES{in("Station de 3 pompes", "Station of 3 pumps"), "x =  2.0, y =  1.0"}));
  EXPECT_EQ(kb->connections("S", "blocs"), "S.blocs = OD_1 OD_2 OD_3");
  EXPECT_EQ(kb->built("regles"), "OD_1 OD_2 OD_3");
  const VRL1_VARIABLE* x = kb->kb->object("S")->find_variable(kb->model().names.find("x"));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->state, 3);
  EXPECT_EQ(x->flags, VRL1_VARIABLE::SET_BY_OD);
  EXPECT_EQ(kb->kb->object("OD_2")->kind, VRL1_OBJECT::OD_BUILT);
}

std::string language_name(const testing::TestParamInfo<int>& info) { return info.param == FRENCH ? "French" : "English"; }
INSTANTIATE_TEST_SUITE_P(Languages, DoAlgorithms, testing::Values(FRENCH, ENGLISH), language_name);

}  // namespace
