// algorithme_od_test.cpp: DO algorithms read from their XML form beside a knowledge base
// (French and English), verified with the model, and run: a block-building algorithm
// (a chain, a fork, naming objects, a name collision) and a rules algorithm (a written
// text, an equation system solved, objects built and connected).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "loaded_model.h"
#include "model/algorithme_od.h"
#include "report_capture.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

namespace {

using LINES = std::vector<std::string>;

constexpr int FRENCH = 1;
constexpr int ENGLISH = 2;

/// Reads the algorithms of an algorithm list held as XML text into `model`.
void read_algorithms(VRL1_MODEL& model, const std::string& xml) {
  XML_PARSER parser(&main_reporter());
  std::istringstream in(xml);
  if (!parser.parse_stream(in, true) || !parser.root()) return;
  const XML_NODE& list = *parser.root();
  for (unsigned int k = 1; k <= list.child_count(); ++k) {
    ALGORITHME_OD algorithm;
    if (algorithm.read_xml(*list.child_at(k), model.names, model.types, model.expressions))
      model.add_algorithm(algorithm);
  }
}

/// The knowledge base of one language with its algorithms, loaded and verified.
struct DO_MODEL {
  DO_MODEL(int language_code, const std::string& text, const std::string& xml) : language(language_code) {
    REPORT_CAPTURE capture(language);
    kb = std::make_unique<LOADED_MODEL>(text, [&](VRL1_MODEL& model) { read_algorithms(model, xml); });
    load = capture.labels();
  }
  static std::unique_ptr<DO_MODEL> fixture(int language) {
    return std::make_unique<DO_MODEL>(
        language, test_data_text(language == FRENCH ? "algorithms/algorithmes.vl" : "algorithms/algorithms.vl"),
        test_data_text(language == FRENCH ? "algorithms/algorithmes.xml" : "algorithms/algorithms.xml"));
  }

  VRL1_MODEL& model() { return kb->model; }
  ALGORITHME_OD* algorithm(const char* name) { return model().algorithms.find_name(model().names.find(name)); }
  /// Runs algorithm `name` in an evaluating environment, the objects' values computed
  /// first as the order-0 side does; its result, the reports in `run`.
  int execute(const char* name) {
    REPORT_CAPTURE capture(language);
    for (unsigned int k = 1; k <= model().objects.count(); ++k) kb->instantiate_values(*model().objects.at(k));
    reset_od_object_counter();
    VRL0_INST_ENVIRONNEMENT env(model(), true);
    ALGORITHME_OD* found = algorithm(name);
    const int result = found ? found->execute(env) : 99;
    run = capture.labels();
    return result;
  }
  /// "o.i = a b c": the objects connected through interface `interface` of `object`.
  std::string connections(const char* object, const char* interface) const {
    const VRL1_OBJECT* holder = kb->object(object);
    std::string result = std::string(object) + "." + interface + " =";
    const VRL0_INTERFACE* found = holder ? holder->interfaces.find_by_name(kb->model.names.find(interface)) : nullptr;
    if (!holder) return result + " (no object)";
    for (unsigned int k = 1; found && k <= found->objects.count(); ++k)
      result += std::string(" ") + kb->model.names.text_or_empty(*found->objects.at(k));
    return result;
  }
  /// The model's object names in table order.
  std::string objects() const {
    std::string result;
    const VRL1_OBJECT_TAB& table = kb->model.objects;
    for (unsigned int k = 1; k <= table.count(); ++k)
      result += (k > 1 ? " " : "") + std::string(kb->model.names.text_or_empty(table.at(k)->name));
    return result;
  }
  std::string built(const char* name) {
    std::string result;
    const ALGORITHME_OD* found = algorithm(name);
    for (unsigned int k = 1; found && k <= found->built_objects.count(); ++k)
      result += (k > 1 ? " " : "") + std::string(model().names.text_or_empty(*found->built_objects.at(k)));
    return result;
  }

  int language;
  std::unique_ptr<LOADED_MODEL> kb;
  LINES load;  ///< Reports while reading and verifying.
  LINES run;   ///< Reports of the last run.
};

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
