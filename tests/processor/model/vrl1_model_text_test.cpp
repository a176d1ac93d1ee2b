// vrl1_model_text_test.cpp: the knowledge base written back as Varlan text: sections and
// their order, the default stage, what is left out, both languages; a reliability
// model written for one failure; the pieces shared by the text writers.
#include <sstream>

#include "element_fixture.h"
#include "model/text_forms.h"
#include "model/vrl_fiab_data.h"

namespace {

// Models are filled through their registration calls, written back as text and compared character
// by character, line breaks and tabs included. The order of the sections is fixed by the writer,
// and keywords follow the captured language while user names stay as given. Writing is not free of
// side effects: it can add a default stage to the model, and writing a reliability model uses a
// global binding context that must be empty again afterwards.
class ModelText : public ElementTest {
 public:
  std::string written(bool inherited = false) {
    std::ostringstream out;
    model.write_text(out, inherited);
    return out.str();
  }
  VRL1_NAME_LIST one(const char* text) { return names({text}); }
};

// A model that declares no stage has no stage order written: the default stage it makes is
// not declared, and reading the text makes it again.
TEST_F(ModelText, ModelWithoutStagesGetsTheDefaultStageUnwritten) {
  for (int language : {FRENCH, ENGLISH}) {
    REPORT_CAPTURE capture(language);
    // A separate model for each language, because the first write already puts a default stage
    // into it.
    VRL1_MODEL empty;
    std::ostringstream out;
    empty.write_text(out, false);
    EXPECT_EQ(out.str(), "");
    // Nothing has added a stage, so this one was made by the write above.
    ASSERT_EQ(empty.stages.count(), 1u);
    EXPECT_STREQ(empty.names.text_or_empty(empty.stages.at(1)->first_name()), "__ARBRE__");
    // Written again, the default stage it now holds is still left out.
    std::ostringstream again;
    empty.write_text(again, false);
    EXPECT_EQ(again.str(), out.str());
    EXPECT_TRUE(capture.labels().empty());
  }
}

TEST_F(ModelText, StageNamedLikeTheKeywordReplacesTheKeywordLine) {
  REPORT_CAPTURE capture(FRENCH);
  // This stage is declared by the user and merely has the keyword's spelling. It is written like
  // any other stage, and no second line appears for the default stage.
  model.add_stage(at(2), one("etape_par_defaut"), 0, 0);
  model.add_stage(at(3), one("bilan"), 0, name("Bilan final"));
  EXPECT_EQ(written(), "ORDRE_DES_ETAPES\n\tetape_par_defaut;\n\tbilan LIBELLE \"Bilan final\";\n");
}

// Sections come out as description, stages, systems, groups, types, objects, and elements keep
// their order of registration within a section. The system and group sections are closed by a
// blank line; the stage section is not.
TEST_F(ModelText, SectionsInOrderWithoutTheRootTypeAndFactBaseObjects) {
  struct CASE {
    int language;
    const char* text;
  } cases[] = {
      {FRENCH,
       "DESCRIPTION_BDC \"Base \"\"d'essai\"\"\";\n"
       "ORDRE_DES_ETAPES\n\tbilan;\n"
       "NOMS_DES_SYSTEMES\n\tequilibre LIBELLE \"Equilibre\";\n\t|second systeme|;\n\n"
       "NOMS_DES_GROUPES\n\texploitation;\n\n"
       "TYPE Pompe GR_NOEUD ;\n"
       "TYPE GLOBAL_TYPE_OBJ ;\n"
       "OBJET_SYSTEME GLOBAL_TYPE_OBJ EST_UN GLOBAL_TYPE_OBJ ;\n"
       "OBJET_SYSTEME p1 EST_UN Pompe ;\n\tDESCRIPTION \"Pompe principale\";\n"},
      {ENGLISH,
       "KB_DESCRIPTION \"Base \"\"d'essai\"\"\";\n"
       "STEPS_ORDER\n\tbilan;\n"
       "SYSTEM_NAMES\n\tequilibre LABEL \"Equilibre\";\n\t|second systeme|;\n\n"
       "GROUP_NAMES\n\texploitation;\n\n"
       "CLASS Pompe GR_NODE ;\n"
       "CLASS GLOBAL_TYPE_OBJ ;\n"
       "SYSTEM_OBJECT GLOBAL_TYPE_OBJ IS_A GLOBAL_TYPE_OBJ ;\n"
       "SYSTEM_OBJECT p1 IS_A Pompe ;\n\tDESCRIPTION \"Pompe principale\";\n"},
  };
  // The quotes inside the description must be doubled in the output so that the text stays a
  // single literal.
  model.set_description(name("Base \"d'essai\""));
  // The root type is in the model, yet the expected text has no line for it.
  model.create_root_type("VARLAN");
  model.add_stage(at(2), one("bilan"), 0, 0);
  model.add_system(name("equilibre"), name("Equilibre"));
  // The name contains a space and is therefore written between bars; the label number 0 means that
  // no label is written.
  model.add_system(name("second systeme"), 0);
  model.add_group(name("exploitation"), 0);
  VRL1_TYPE pump(at(5), name("Pompe"));
  // Kind 2 appears as the GR_NOEUD or GR_NODE word after the class name.
  pump.graphic_kind = 2;
  model.add_type(pump);
  model.add_type(VRL1_TYPE(at(7), name("GLOBAL_TYPE_OBJ")));
  model.add_object(VRL1_OBJECT(at(8), name("GLOBAL_TYPE_OBJ"), name("GLOBAL_TYPE_OBJ"), true));
  VRL1_OBJECT system_pump(at(9), name("p1"), name("Pompe"), true);
  system_pump.description = name("Pompe principale");
  model.add_object(system_pump);
  // The last argument marks p2 as a fact-base object, so it must be missing from the text, unlike
  // p1 above.
  model.add_object(VRL1_OBJECT(at(12), name("p2"), name("Pompe"), false));
  for (const CASE& c : cases) {
    REPORT_CAPTURE capture(c.language);
    EXPECT_EQ(written(), c.text) << c.language;
    // Nothing in this model is inherited, so asking for inherited elements must not change the
    // text.
    EXPECT_EQ(written(true), c.text) << c.language;
  }
}

TEST_F(ModelText, ReliabilityModelWrittenForOneFailure) {
  REPORT_CAPTURE capture(FRENCH);
  constexpr int GLM = 2, GAMMA = 1, LAMBDA = 2;
  VRL1_FIAB_MODEL_MODEL glm(at(30), name("GLM"));
  // This code links the law to the failure's data, whose entry is requested below with the same
  // number.
  glm.code = GLM;
  // Registered in the law like the rate that follows, but the expected text has no line for it.
  VRL1_VARIABLE built_in(at(30), name("NM"), VRL1_VARIABLE::FAILURE);
  built_in.role = 0x20;
  glm.add_variable(built_in, model.names);
  VRL1_VARIABLE rate(at(31), name("taux_NM"), VRL1_VARIABLE::ATTRIBUT);
  rate.domain_code = D_REAL;
  rate.declared = real(0.5);
  glm.add_variable(rate, model.names);
  VRL1_OCCUR_RULE rule(at(32), name("casse_NM"));
  // The law's own group does not appear in the result: the written rule carries the failure's
  // group, exploitation, instead.
  rule.groups.append(name("interne"));
  VRL1_TRANSITION breaking;
  breaking.name = name("rupture_NM");
  breaking.kind = 1;
  // The failure's place in the model's rules is the binding's entry 16.
  breaking.action = OP_ASSIGNATION.make_node(model.expressions,
                                             OP_PARAM_ACCESS.make_word_node(model.expressions, BINDING_CONTEXT::FAILURE),
                                             CN_TRUE);
  rule.add_transition(breaking, model.names);
  glm.add_occur_rule(rule, model.names);
  model.add_fiab_model(glm);

  VRL_FIAB_DATA data(at(40));
  data.groups.append(name("exploitation"));
  VRL_FIAB_MODEL_ENTRY* entry = data.model_entry(at(41), GLM);
  // Neither 0.1 nor 0.2 appears in the expected text; the 0.5 printed there is the value declared
  // by the law's own attribute.
  entry->set_parameter(GAMMA, real(0.1), false);
  entry->set_parameter(LAMBDA, real(0.2), false);
  access("FUITE");
  std::ostringstream out;
  // The failure's name takes the place of NM inside names, so taux_NM becomes taux_FUITE and
  // casse_NM becomes casse_FUITE. The action names the failure through its binding entry and comes
  // out as FUITE.
  data.write_model_text(out, name("FUITE"), model.names, model.expressions, model.domains, model.fiab_model_table());
  EXPECT_EQ(out.str(),
            ";\n"
            "\tATTRIBUT\n\t  taux_FUITE\n\t\tDOMAINE REEL\n\t\t= 0.5;\n"
            "\tOCCURRENCE\n\t  casse_FUITE\n\t\tGROUPE exploitation\n\t\tIL_PEUT_SE_PRODUIRE\n"
            "\t\t  TRANSITION rupture_FUITE\t\t  PROVOQUE FUITE <-- VRAI;\n");
  // The binding context is shared, so the writer must clear it when done; otherwise FUITE would
  // remain bound for whatever is written next.
  EXPECT_EQ(binding_context().nm_name(), 0u);
  EXPECT_EQ(binding_context().bound(BINDING_CONTEXT::FAILURE), 0u);
}

TEST_F(ModelText, SharedPiecesReadBack) {
  EXPECT_EQ(string_literal("sans guillemet"), "\"sans guillemet\"");
  EXPECT_EQ(string_literal("dit \"oui\""), "\"dit \"\"oui\"\"\"");
  // A null text still gives a complete literal, a pair of quotes, so the result can be written
  // without a test.
  EXPECT_EQ(string_literal(nullptr), "\"\"");
  EXPECT_EQ(quoted_name(model.names, name("plain_name")), "plain_name");
  EXPECT_EQ(quoted_name(model.names, name("deux mots")), "|deux mots|");
  // The value is a sum of bits: 2 is visible, 4 modifiable, 8 mandatory. For example 11 is 1 + 2 +
  // 8, mandatory and visible but not modifiable. Some facts are left implicit: 7 does not mention
  // that it is visible, and 1 does not mention that it is not modifiable.
  struct CASE {
    int edition;
    const char* french;
    const char* english;
  } cases[] = {
      {1, "NON VISIBLE", "NOT VISIBLE"},
      {3, "VISIBLE, NON MODIFIABLE", "VISIBLE, NOT MODIFIABLE"},
      {5, "MODIFIABLE, NON VISIBLE", "MODIFIABLE, NOT VISIBLE"},
      {7, "MODIFIABLE", "MODIFIABLE"},
      {9, "OBLIGATOIRE, NON VISIBLE, NON MODIFIABLE", "MANDATORY, NOT VISIBLE, NOT MODIFIABLE"},
      {11, "OBLIGATOIRE, NON MODIFIABLE", "MANDATORY, NOT MODIFIABLE"},
      {13, "OBLIGATOIRE, NON VISIBLE", "MANDATORY, NOT VISIBLE"},
      {15, "OBLIGATOIRE", "MANDATORY"},
  };
  for (const CASE& c : cases) {
    {
      // The inner block ends the French capture before the English one begins, so the two never
      // overlap.
      REPORT_CAPTURE capture(FRENCH);
      EXPECT_EQ(edition_text(c.edition), c.french) << c.edition;
    }
    REPORT_CAPTURE capture(ENGLISH);
    EXPECT_EQ(edition_text(c.edition), c.english) << c.edition;
  }
}

}  // namespace
