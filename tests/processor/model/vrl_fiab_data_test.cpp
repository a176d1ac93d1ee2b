// vrl_fiab_data_test.cpp: reliability data: parameter setters, default-model inference,
// compulsory and unallowed parameters, merges, and the text and XML forms.
#include <initializer_list>
#include <sstream>
#include <utility>

#include "element_fixture.h"
#include "expressions/vrl1_environnement.h"
#include "model/vrl_fiab_data.h"
#include "utils/xml_node.h"
#include "../test_names.h"

namespace {

// Model codes, given to model_entry, set_default_model and fiab_model_parameters. The tests write
// the codes 4 to 7 as bare numbers.
constexpr int FIGE = 1, GLM = 2, GLTM = 3, WB = 8;
// Parameter codes. One code serves three uses: the argument of set_parameter, the index into an
// entry's `parameters`, and the slot read back with binding_context().bound(). The third GLTM
// parameter, code 4, appears below as a bare number.
constexpr int GAMMA = 1, LAMBDA = 2, MU = 3, ALPHA = 13, BETA = 14, T0 = 15;

// Expressions are compared through the numbers that real() and access() return, so the checks need
// both to give the same number again for the same value. The number 0 means that nothing is given.
class FiabTest : public ElementTest {
 public:
  /// An entry of `model` with the parameters given as {code, value}.
  void entry(VRL_FIAB_DATA& data, int model_code, std::initializer_list<std::pair<int, double>> values, int line = 7) {
    // model_entry gives back the entry already there when the model has one, so a second call for
    // the same model adds to the first entry and keeps its line. Values are set without force: if
    // a code is repeated in `values`, its first value stays.
    VRL_FIAB_MODEL_ENTRY* added = data.model_entry(at(line), model_code);
    for (const auto& [code, value] : values) added->set_parameter(code, real(value), false);
  }
  VRL_FIAB_DATA data() { return VRL_FIAB_DATA(at(5)); }
  std::string block(const VRL_FIAB_DATA& element) {
    std::ostringstream out;
    element.write_text(out, model.names, model.expressions);
    return out.str();
  }
  // Writes the element as the single model that applies to `failure`. The keywords follow the
  // language of the REPORT_CAPTURE the caller holds, so that capture must be created before the
  // call.
  std::string model_form(const VRL_FIAB_DATA& element, const char* failure) {
    std::ostringstream out;
    element.write_model_text(out, name(failure), model.names, model.expressions, model.domains, model.fiab_model_table());
    return out.str();
  }
};

// Fixes the parameter list of each model code and its order. The order matters beyond this table:
// the text forms further down write a model's parameters in the same sequence, as GAMMA, LAMBDA,
// MU for GLM.
TEST_F(FiabTest, ModelParameterTable) {
  struct CASE {
    int model;
    std::vector<int> parameters;
  };
  for (const CASE& c : {CASE{FIGE, {}}, CASE{GLM, {1, 2, 3}}, CASE{GLTM, {1, 2, 4}}, CASE{4, {1}}, CASE{5, {5}},
                        CASE{6, {1, 2, 3, 9}}, CASE{7, {1, 2, 3, 6, 7, 8, 10, 11, 12}}, CASE{WB, {13, 14, 15}},
                        CASE{0, {}}, CASE{9, {}}}) {
    // Starts at -1 so that the 0 expected for FIGE and for the codes 0 and 9 has to come from the
    // function itself.
    int count = -1;
    const int* parameters = fiab_model_parameters(c.model, count);
    EXPECT_EQ(std::vector<int>(parameters, parameters + count), c.parameters) << "model " << c.model;
  }
  EXPECT_TRUE(fiab_model_has_parameter(WB, T0));
  EXPECT_FALSE(fiab_model_has_parameter(GLM, T0));
}

// A setter returns 0 when it stores the value and 1 when it finds one already there. Without force
// the refused call also makes a report and leaves the stored value alone; with force it replaces
// the value and reports nothing.
TEST_F(FiabTest, SettersKeepTheFirstValueUnlessForced) {
  for (int language : {FRENCH, ENGLISH}) {
    REPORT_CAPTURE capture(language);
    VRL_FIAB_DATA element = data();
    VRL_FIAB_MODEL_ENTRY* glm = element.model_entry(at(6), GLM);
    EXPECT_EQ(element.model_entry(at(9), GLM), glm);  // One entry per model.
    EXPECT_EQ(glm->line, 6);
    EXPECT_EQ(glm->set_parameter(LAMBDA, real(0.1), false), 0);
    // Refused: 0.1 stays, which the next line reads back. The forced call after it puts 0.3 in its
    // place.
    EXPECT_EQ(glm->set_parameter(LAMBDA, real(0.2), false), 1);
    EXPECT_EQ(glm->parameters[LAMBDA], real(0.1));
    EXPECT_EQ(glm->set_parameter(LAMBDA, real(0.3), true), 0);
    EXPECT_EQ(glm->parameters[LAMBDA], real(0.3));

    EXPECT_EQ(element.set_default_model(GLM, false), 0);
    EXPECT_EQ(element.set_default_model(WB, false), 1);
    EXPECT_EQ(element.default_model, GLM);
    EXPECT_EQ(element.set_default_model(WB, true), 0);
    EXPECT_EQ(element.default_model, WB);
    EXPECT_EQ(element.set_replace_failure(access("F1"), false), 0);
    EXPECT_EQ(element.set_replace_failure(access("F2"), false), 1);
    EXPECT_EQ(element.replaced_failure, access("F1"));
    // Seven calls set something after the first value of each kind or for the first time, yet just
    // three labels appear, one for each refusal. The forced calls leave no trace here.
    if (language == FRENCH)
      EXPECT_EQ(capture.labels(), (LINES{"Le parametre LAMBDA est déjà défini.", "Le modèle par défaut est déjà défini",
                                         "La panne de remplacement est déjà définie."}));
    else
      EXPECT_EQ(capture.labels(), (LINES{"The parameter LAMBDA has already been defined.",
                                         "The default model has already been defined.",
                                         "The replace failure has already been defined."}));
    // Clearing brings a parameter back to 0, the same state as one never given.
    glm->clear_parameters();
    EXPECT_EQ(glm->parameters[LAMBDA], 0u);
  }
}

// One element to verify, with the outcome expected in both languages. The two label lists must
// have the same length, because the English one also gives the number of errors that verify has to
// return.
struct VERIFY_CASE {
  const char* what;
  // A plain function pointer, so the lambdas cannot capture anything; the fixture is passed in
  // because entry() and the expression helpers are its members.
  void (*fill)(VRL_FIAB_DATA&, FiabTest&);
  // Whether the element is verified as an overload of a base that holds one complete GLM entry, or
  // alone with a null base.
  bool with_base;
  // The default model after verify, which may have set it: 0 when it could not be inferred.
  int default_after;
  LINES french;
  LINES english;
};

// verify both checks and completes the element. With one entry and no default it makes that entry
// the default; with several it reports the missing choice and leaves 0. A default set beforehand
// is kept, even when it has no entry.
TEST_F(FiabTest, VerificationOfModelsAndParameters) {
  const VERIFY_CASE cases[] = {
      {"one GLM entry becomes the default",
       [](VRL_FIAB_DATA& d, FiabTest& t) { t.entry(d, GLM, {{GAMMA, 0.01}, {LAMBDA, 1e-5}, {MU, 0.1}}); },
       false, GLM, {}, {}},
      {"two entries without default",
       [](VRL_FIAB_DATA& d, FiabTest& t) {
         // Both entries are complete, so the missing default is the one thing left to report.
         t.entry(d, GLM, {{GAMMA, 0.01}, {LAMBDA, 1e-5}, {MU, 0.1}});
         t.entry(d, WB, {{ALPHA, 1.0}, {BETA, 2.0}, {T0, 0.0}});
       },
       false, 0,
       {"Plusieurs modeles sont définis mais aucun n'est défini par défaut !"},
       {"Many reliability models are defined but none is defined like a default model!"}},
      {"GLM without MU",
       [](VRL_FIAB_DATA& d, FiabTest& t) { t.entry(d, GLM, {{GAMMA, 0.01}, {LAMBDA, 1e-5}}); },
       false, GLM,
       {"Le modele de type 'GLM' requiert un parametre 'MU'"},
       {"The class 'GLM' model requires the parameter 'MU'."}},
      {"GLM without MU overloading a GLM entry",
       [](VRL_FIAB_DATA& d, FiabTest& t) { t.entry(d, GLM, {{GAMMA, 0.01}, {LAMBDA, 1e-5}}); },
       true, GLM, {}, {}},
      {"GLM with T0",
       [](VRL_FIAB_DATA& d, FiabTest& t) { t.entry(d, GLM, {{GAMMA, 0.01}, {LAMBDA, 1e-5}, {MU, 0.1}, {T0, 3.0}}); },
       false, GLM,
       {"Le modele de type 'GLM' n'accepte pas de parametre 'T0'"},
       {"The class 'GLM' model doesn't accept the parameter 'T0'."}},
      {"default model without entry",
       [](VRL_FIAB_DATA& d, FiabTest& t) {
         t.entry(d, GLM, {{GAMMA, 0.01}, {LAMBDA, 1e-5}, {MU, 0.1}});
         // The default is set before verify runs, so the single GLM entry is not taken as default
         // in its place and WB is still there afterwards.
         d.set_default_model(WB, false);
       },
       false, WB,
       {"Le modèle par défaut de type WB n'est pas défini dans les données fiabilistes."},
       {"The class WB default model is not defined in reliability data."}},
      {"overloading a model the base lacks",
       [](VRL_FIAB_DATA& d, FiabTest& t) { t.entry(d, WB, {{ALPHA, 1.0}}); },
       true, WB,
       {"La configuration surcharge le modele WB qui n'est pas défini dans la BDC."},
       {"The configuration overloads the model WB which is not defined in the knowledge base. "}},
  };
  for (const VERIFY_CASE& c : cases) {
    for (int language : {FRENCH, ENGLISH}) {
      REPORT_CAPTURE capture(language);
      VRL1_VERIF_ENVIRONNEMENT env(model);
      // The base lets an overload be partial. A GLM entry without MU is accepted over it, though
      // the same entry alone is an error. A WB entry has nothing to complete it there: this gives
      // one report for the model, and none for the missing BETA and T0.
      VRL_FIAB_DATA base = data();
      entry(base, GLM, {{GAMMA, 0.01}, {LAMBDA, 1e-5}, {MU, 0.1}});
      base.default_model = GLM;
      VRL_FIAB_DATA element = data();
      c.fill(element, *this);
      // The English list gives the count for both languages, so a case with no labels must return
      // 0.
      EXPECT_EQ(element.verify(env, c.with_base ? &base : nullptr), static_cast<int>(c.english.size())) << c.what;
      EXPECT_EQ(element.default_model, c.default_after) << c.what;
      EXPECT_EQ(capture.labels(), language == FRENCH ? c.french : c.english) << c.what;
    }
  }
}

// Each report carries the contexts that were open when it was made, the outer one first: the
// reliability data, then the model. The entry lacks parameter 4, so one report is made; in English
// the model reads GLMT and the parameter MT.
TEST_F(FiabTest, VerificationContexts) {
  REPORT_CAPTURE capture(ENGLISH);
  VRL1_VERIF_ENVIRONNEMENT env(model);
  VRL_FIAB_DATA element = data();
  entry(element, GLTM, {{GAMMA, 0.01}, {LAMBDA, 1e-5}}, 8);
  element.verify(env, nullptr);
  EXPECT_EQ(capture.labels(), LINES{"The class 'GLMT' model requires the parameter 'MT'."});
  EXPECT_EQ(capture.contexts(1), (LINES{"During the control of the reliability data,",
                                        "During the control of the reliability model GLMT,"}));
}

// Without replace, the merge adds to the element what the other gives. With replace, entries the
// other lacks and the element's own replaced failure go as well. In both modes a condition or
// default model given by the other is taken, and the groups stay when the other has none.
TEST_F(FiabTest, MergeWithAndWithoutReplace) {
  for (bool replace : {false, true}) {
    VRL_FIAB_DATA element = data();
    entry(element, GLM, {{GAMMA, 0.01}, {LAMBDA, 1e-5}, {MU, 0.1}});
    entry(element, WB, {{ALPHA, 1.0}, {BETA, 2.0}, {T0, 0.0}});
    element.replaced_failure = access("OLD");
    element.groups.append(name("G1"));
    VRL_FIAB_DATA other = data();
    // Gives LAMBDA alone, to show that an entry present on both sides is merged parameter by
    // parameter, even with replace: LAMBDA becomes 2e-5 and MU remains 0.1.
    entry(other, GLM, {{LAMBDA, 2e-5}});
    entry(other, GLTM, {{GAMMA, 0.5}});
    other.default_model = GLTM;
    other.condition = access("ON");

    EXPECT_EQ(element.merge(other, replace), 0);
    EXPECT_EQ(element.default_model, GLTM);
    EXPECT_EQ(element.condition, access("ON"));
    EXPECT_EQ(element.groups.count(), 1u);
    // The other gives no replaced failure here, so replace empties the field while a plain merge
    // keeps OLD.
    EXPECT_EQ(element.replaced_failure, replace ? 0u : access("OLD")) << replace;
    const VRL_FIAB_MODEL_ENTRY* glm = element.find_model_entry(GLM);
    ASSERT_NE(glm, nullptr);
    EXPECT_EQ(glm->parameters[LAMBDA], real(2e-5));
    EXPECT_EQ(glm->parameters[MU], real(0.1));  // Parameters the other does not give stay.
    ASSERT_NE(element.find_model_entry(GLTM), nullptr);
    EXPECT_EQ(element.find_model_entry(GLTM)->parameters[GAMMA], real(0.5));
    EXPECT_EQ(element.find_model_entry(WB) != nullptr, !replace) << replace;
    // The element starts with GLM and WB and the other brings GLM and GLTM. The plain merge ends
    // with all three; with replace WB is dropped and two remain.
    EXPECT_EQ(element.entries.count(), replace ? 2u : 3u);
  }
  // The other's replaced failure is taken in both cases.
  VRL_FIAB_DATA element = data();
  VRL_FIAB_DATA other = data();
  other.replaced_failure = access("NEW");
  element.merge(other, true);
  EXPECT_EQ(element.replaced_failure, access("NEW"));
}

struct BLOCK_CASE {
  int language;
  // Adds a GLTM entry after the GLM one. The default model line depends on it, although the
  // default is set to GLM in every case.
  bool two_entries;
  const char* text;
};

class FiabBlock : public FiabTest, public testing::WithParamInterface<BLOCK_CASE> {};

// The block is written in a fixed order: groups, condition, default model, replaced failure, then
// the entries in the order they were added.
TEST_P(FiabBlock, DataBlock) {
  REPORT_CAPTURE capture(GetParam().language);
  VRL_FIAB_DATA element = data();
  element.groups.append(name("G1"));
  // A name with a space is written between bars, as |G 2|, so that it still reads as one name.
  element.groups.append(name("G 2"));
  element.condition = access("ON");
  element.default_model = GLM;
  element.replaced_failure = access("OLD_FAILURE");
  // MU is left out on purpose: the text form writes a parameter the model knows but the entry
  // lacks as 0.
  entry(element, GLM, {{GAMMA, 0.5}, {LAMBDA, 0.25}});
  if (GetParam().two_entries) entry(element, GLTM, {{GAMMA, 1.0}, {LAMBDA, 2.0}, {4, 3.0}});
  EXPECT_EQ(block(element), GetParam().text);
}

// The default model line appears in the two-entry forms and is left out with one entry, where
// there is nothing to choose between.
INSTANTIATE_TEST_SUITE_P(
    Forms, FiabBlock,
    testing::Values(
        BLOCK_CASE{ENGLISH, false,
                   "\n\t\tRELIABILITY_DATA\n\t\t  GROUP G1 |G 2|\n\t\t  IF ON\n\t\tMODEL_REPLACED REPLACES OLD_FAILURE"
                   "\n\t\t  MODEL_GLM\n\t\t\tGAMMA 0.5\n\t\t\tLAMBDA 0.25\n\t\t\tMU 0"},
        BLOCK_CASE{FRENCH, true,
                   "\n\t\tDONNEES_FIABILISTES\n\t\t  GROUPE G1 |G 2|\n\t\t  SI ON\n\t\t  MODELE_PAR_DEFAUT MODELE_GLM "
                   "\n\t\tMODELE_REMPLACE REMPLACE OLD_FAILURE"
                   "\n\t\t  MODELE_GLM\n\t\t\tGAMMA 0.5\n\t\t\tLAMBDA 0.25\n\t\t\tMU 0"
                   "\n\t\t  MODELE_GLTM\n\t\t\tGAMMA 1\n\t\t\tLAMBDA 2\n\t\t\tTM 3"},
        BLOCK_CASE{ENGLISH, true,
                   "\n\t\tRELIABILITY_DATA\n\t\t  GROUP G1 |G 2|\n\t\t  IF ON\n\t\t  DEFAULT_MODEL MODEL_GLM "
                   "\n\t\tMODEL_REPLACED REPLACES OLD_FAILURE"
                   "\n\t\t  MODEL_GLM\n\t\t\tGAMMA 0.5\n\t\t\tLAMBDA 0.25\n\t\t\tMU 0"
                   "\n\t\t  MODEL_GLMT\n\t\t\tGAMMA 1\n\t\t\tLAMBDA 2\n\t\t\tMT 3"}),
                         [](const auto& info) {
                           // GoogleTest needs names that are unique within the suite and made of
                           // letters, digits and underscores, so language and entry count together
                           // must tell the cases apart.
                           return language_test_name(info.param.language) +
                                  (info.param.two_entries ? "TwoEntries" : "OneEntry");
                         });

struct MODEL_FORM_CASE {
  const char* what;
  int language;
  // Stored straight into the element; 0 means that no default is given.
  int default_model;
  std::vector<int> models;
  bool with_condition_and_groups;
  const char* text;
};

class FiabModelForm : public FiabTest, public testing::WithParamInterface<MODEL_FORM_CASE> {};

// The default entry is written, or the only entry when there is no default. When neither exists,
// as with two entries and no default or with no entry at all, a lone newline comes out.
TEST_P(FiabModelForm, MacroCall) {
  const MODEL_FORM_CASE& c = GetParam();
  REPORT_CAPTURE capture(c.language);
  VRL_FIAB_DATA element = data();
  // Every entry gets the same three values, whatever its model, and the writer takes those its
  // model knows. GLM gives 0.5,0.25,0 since MU is missing and ALPHA is not its own; WB gives 2,0,0
  // from ALPHA, with BETA and T0 missing.
  for (int code : c.models) entry(element, code, {{GAMMA, 0.5}, {LAMBDA, 0.25}, {ALPHA, 2.0}});
  element.default_model = static_cast<std::uint8_t>(c.default_model);
  // Without a condition the call has TRUE or VRAI in its place, and without groups the last
  // argument is a single space. The replaced failure is written as a remark before the call.
  if (c.with_condition_and_groups) {
    element.condition = access("ON");
    element.groups.append(name("G1"));
    element.groups.append(name("G2"));
    element.replaced_failure = access("OLD");
  }
  EXPECT_EQ(model_form(element, "LEAK"), c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FiabModelForm,
    testing::Values(
        MODEL_FORM_CASE{"one entry", ENGLISH, 0, {GLM}, false, "\n\t\tMODEL_GLM(TRUE,LEAK,0.5,0.25,0, )\n"},
        MODEL_FORM_CASE{"one entry", FRENCH, 0, {GLM}, false, "\n\t\tMODELE_GLM(VRAI,LEAK,0.5,0.25,0, )\n"},
        MODEL_FORM_CASE{"default of two", ENGLISH, WB, {GLM, WB}, true,
                        "(*REPLACED BY OLD*)\n\t\tMODEL_WB(ON,LEAK,2,0,0,GROUP G1 G2)\n"},
        MODEL_FORM_CASE{"two without default", ENGLISH, 0, {GLM, WB}, false, "\n"},
        MODEL_FORM_CASE{"no entry", FRENCH, 0, {}, false, "\n"}),
                         [](const auto& info) { return language_test_name(info.param.language) + readable_test_name(info.param.what); });

// The last argument of write_xml selects the parts. 0x1800 gives all five children, 0x800 leaves
// two with DEFAULT_MODEL first, and 0 writes nothing into the node.
TEST_F(FiabTest, XmlFormBySelectedParts) {
  VRL_FIAB_DATA element = data();
  element.groups.append(name("G1"));
  element.condition = access("ON");
  element.default_model = GLM;
  element.replaced_failure = access("OLD");
  entry(element, GLM, {{GAMMA, 0.5}, {MU, 0.25}});
  entry(element, WB, {});

  XML_NODE both("FAILURE");
  element.write_xml(both, model.names, model.expressions, 0x1800);
  const char* tags[] = {"GROUP", "CONDITION", "DEFAULT_MODEL", "REPLACE_FAILURE", "FIAB_MODELS"};
  ASSERT_EQ(both.child_count(), 5u);
  // child_at counts from 1 and the array from 0, hence k - 1.
  for (unsigned int k = 1; k <= 5; ++k) EXPECT_STREQ(both.child_at(k)->name(), tags[k - 1]);
  EXPECT_STREQ(both.child_text("DEFAULT_MODEL"), "GLM");
  const XML_NODE* models = both.child("FIAB_MODELS");
  ASSERT_EQ(models->child_count(), 2u);
  const XML_NODE* glm = models->child("GLM");
  ASSERT_NE(glm, nullptr);
  // Unlike the text form, the XML form leaves out a parameter that is not given: LAMBDA has no
  // node, so GAMMA and MU make two children.
  ASSERT_EQ(glm->child_count(), 2u);
  EXPECT_STREQ(glm->child_at(1)->name(), "GAMMA");
  EXPECT_STREQ(glm->child_text("MU"), "0.25");
  // An entry without parameters still has its node, so the reader can see that the model is there.
  EXPECT_EQ(models->child("WB")->child_count(), 0u);

  XML_NODE models_only("FAILURE");
  element.write_xml(models_only, model.names, model.expressions, 0x800);
  ASSERT_EQ(models_only.child_count(), 2u);
  EXPECT_STREQ(models_only.child_at(1)->name(), "DEFAULT_MODEL");
  XML_NODE none("FAILURE");
  element.write_xml(none, model.names, model.expressions, 0);
  EXPECT_EQ(none.child_count(), 0u);
}

// bind_applied_model picks the entry in the same way as the written form and binds the condition,
// the entry's parameters, the failure and its name. The binding context is shared between calls,
// so it is cleared between the steps; otherwise values of an earlier binding could pass for new
// ones.
TEST_F(FiabTest, AppliedModelIsBoundForItsFailure) {
  VRL_FIAB_DATA element = data();
  element.condition = access("ON");
  entry(element, GLM, {{GAMMA, 0.5}, {LAMBDA, 0.25}});
  entry(element, WB, {{ALPHA, 2.0}});
  element.default_model = WB;
  const std::uint32_t failure = access("LEAK");
  ASSERT_TRUE(element.bind_applied_model(failure, name("LEAK")));
  EXPECT_EQ(binding_context().bound(BINDING_CONTEXT::CONDITION), access("ON"));
  EXPECT_EQ(binding_context().bound(ALPHA), real(2.0));
  // GLM's GAMMA stays unbound although its entry exists: the default is WB, and no other entry is
  // bound.
  EXPECT_EQ(binding_context().bound(GAMMA), 0u);
  EXPECT_EQ(binding_context().bound(BINDING_CONTEXT::FAILURE), failure);
  EXPECT_EQ(binding_context().nm_name(), name("LEAK"));
  binding_context().clear();
  // Without a default the first entry applies; data without the applied entry bind nothing.
  element.default_model = 0;
  ASSERT_TRUE(element.bind_applied_model(failure, name("LEAK")));
  EXPECT_EQ(binding_context().bound(GAMMA), real(0.5));
  binding_context().clear();
  // FIGE has no entry. The call returns false and binds nothing, not even the failure, rather than
  // falling back on the first entry.
  element.default_model = FIGE;
  EXPECT_FALSE(element.bind_applied_model(failure, name("LEAK")));
  EXPECT_EQ(binding_context().bound(BINDING_CONTEXT::FAILURE), 0u);
}

// When the model holds a model type with the entry's name, the writer goes through that type
// instead of writing a MODEL_GLM(...) call. This type has no contents, so just the closing
// semicolon follows the remark on the replaced failure.
TEST_F(FiabTest, ModelFormWithAModelTypeLeavesTheBindingClear) {
  REPORT_CAPTURE capture(ENGLISH);
  VRL1_FIAB_MODEL_MODEL glm;
  glm.name = name("GLM");
  model.add_fiab_model(glm);
  VRL_FIAB_DATA element = data();
  entry(element, GLM, {{GAMMA, 0.5}});
  element.replaced_failure = access("OLD");
  access("LEAK");
  EXPECT_EQ(model_form(element, "LEAK"), "(*REPLACED BY OLD*);\n");
  // Here the writer clears what it bound; the caller has nothing to undo, unlike after a direct
  // call of bind_applied_model.
  EXPECT_EQ(binding_context().bound(BINDING_CONTEXT::FAILURE), 0u);
  EXPECT_EQ(binding_context().nm_name(), 0u);
}

}  // namespace
