// vrl0_parser_test.cpp: reading configuration files and fact bases into the order-0 model:
// configurations kept with their assignments, objects and the global paragraph of a fact
// base, and the paragraphs that would change the knowledge base refused.
#include <gtest/gtest.h>

#include <string>

#include "order0/vrl0_configuration.h"
#include "order0/vrl0_model.h"
#include "order1_test_support.h"
#include "readers/vrl0_parser.h"
#include "readers/vrl1_kb_parser.h"
#include "reading_model.h"

namespace {

// A text as the preprocessor hands it over: its line marker first.
std::string preprocessed(const char* file, const char* text) {
  return std::string("# 1 \"") + file + "\"\n" + text;
}

// The refusal test counts on Pompe having exactly one variable here and on no group or system
// being declared. The fact base test gives new values to `debit` and `duree`, so both names must
// stay.
const char* const KNOWLEDGE_BASE =
    "GLOBAL CONSTANTE duree DOMAINE REEL PAR_DEFAUT 10.0 ;\n"
    "TYPE Pompe ;\n"
    "  CONSTANTE debit DOMAINE REEL PAR_DEFAUT 1.0 ;\n";

// Each test starts from a knowledge base already read and verified, with an empty capture. The two
// read methods build a new parser per call, so only the model carries anything from one read to
// the next.
class Vrl0ParserTest : public ::testing::Test {
 protected:
  // The checks are EXPECT because the fatal ASSERT forms cannot be used in a constructor; after a
  // failed load the test body still runs. `language` selects the language of the messages: 1 gives
  // the French ones, 2 the English ones.
  explicit Vrl0ParserTest(int language = 1) : output(language) {
    model.create_root_type("VARLAN");
    VRL1_KB_PARSER parser(model);
    EXPECT_TRUE(parser.parse_file("kb.vl", preprocessed("kb.vl", KNOWLEDGE_BASE).c_str())) << output.text();
    EXPECT_TRUE(model.verify()) << output.text();
    // Tests compare the whole output, so whatever the loading said must not be in it.
    output.clear();
  }

  bool read_configurations(const char* text) {
    VRL0_CONFIG_PARSER parser(model);
    return parser.parse_file("conf.vl", preprocessed("conf.vl", text).c_str());
  }
  bool read_fact_base(const char* text) {
    VRL0_PARSER parser(model);
    return parser.parse_file("bdf.vl", preprocessed("bdf.vl", text).c_str());
  }
  // Gives "" for a handle without text, which lets an assignment that names no object be compared
  // with an empty string.
  const char* text(std::uint32_t handle) { return model.names.text_or_empty(handle); }
  std::uint32_t name(const char* text) { return model.names.find(text); }
  // Searches everything said since the last clear, so it proves that a message is there but not
  // that it is the only one.
  bool said(const std::string& part) { return output.text().find(part) != std::string::npos; }

  // Declared before the model, so it is built first and destroyed last and stays in place for the
  // model's whole life.
  MAIN_REPORTER_CAPTURE output;
  READING_MODEL<VRL0_MODEL> model;
};

TEST_F(Vrl0ParserTest, ConfigurationsKeepTheirAssignmentsUncheckedAndTakeTheirTypes) {
  // Neither p1, inconnu, x nor y exists in the model: the read succeeds because names are kept as
  // written, without being looked up.
  EXPECT_TRUE(read_configurations("CONFIGURATION ete\n"
                                  "  DESCRIPTION \"Regime d'ete\" ;\n"
                                  "  VALEURS\n"
                                  "    debit DE p1 = 2.5 ;\n"
                                  "    debit(inconnu) = 3.0 ;\n"
                                  "    duree = 20.0 ;\n"
                                  "CONFIGURATION\n"
                                  "  VALEURS x DE y = 1 ;\n"))
      << output.text();
  EXPECT_EQ(output.text(), "");
  ASSERT_EQ(model.configurations.count(), 2u);
  const VRL0_CONFIGURATION& first = *model.configurations.at(1);
  EXPECT_STREQ(text(first.name), "ete");
  EXPECT_STREQ(text(first.description), "Regime d'ete");
  EXPECT_EQ(first.type, CONFIG_BASE);
  EXPECT_EQ(first.line, 1);
  ASSERT_EQ(first.assignments.count(), 3u);
  struct EXPECTED {
    const char* object;
    const char* variable;
    int line;
  } expected[] = {{"p1", "debit", 4}, {"inconnu", "debit", 5}, {"", "duree", 6}};
  // The model's lists are numbered from 1 and the array from 0, hence the k - 1.
  for (unsigned int k = 1; k <= 3; ++k) {
    const VRL0_CONFIG_AFFECTATION& assignment = *first.assignments.at(k);
    EXPECT_STREQ(text(assignment.object), expected[k - 1].object);
    EXPECT_STREQ(text(assignment.variable), expected[k - 1].variable);
    EXPECT_EQ(assignment.position.line, expected[k - 1].line);
    // Checks only that an expression was recorded for the value, not what it is worth.
    EXPECT_NE(assignment.value.read, 0u);
  }
  const VRL0_CONFIGURATION& unnamed = *model.configurations.at(2);
  EXPECT_EQ(unnamed.name, 0u);
  EXPECT_EQ(unnamed.type, CONFIG_SURCHARGE);
  EXPECT_EQ(unnamed.assignments.count(), 1u);
  // Every context pushed while reading was popped; one left behind would head the messages of
  // later reads.
  EXPECT_EQ(main_reporter().context_depth(), 0);
}

TEST_F(Vrl0ParserTest, DuplicateConfigurationAndDescriptionFailTheReadAndKeepTheFirst) {
  EXPECT_FALSE(read_configurations("CONFIGURATION c DESCRIPTION \"un\" ; DESCRIPTION \"deux\" ;\n"
                                   "CONFIGURATION c\n"));
  // The outer context keeps the line where the file's reading began, the inner one the line of the
  // configuration at fault. The last literal is cut after \xA9 because a hexadecimal escape takes
  // all the hex digits that follow, and the f of "finie" is one.
  EXPECT_EQ(output.text(),
            "conf.vl(1) : Lors de la verification de la syntaxe,\n"
            " conf.vl(1) : Dans la configuration c,\n"
            "  Erreur  : Facette DESCRIPTION deja definie pour la configuration.\n"
            "\tDescription : un.\n"
            "\tDescription ajoutee : deux.\n"
            "conf.vl(1) : Lors de la verification de la syntaxe,\n"
            " conf.vl(2) : Dans la configuration c,\n"
            "  Erreur  : La configuration c est d\xC3\xA9" "finie deux fois.\n");
  // The second configuration c is reported but still appended, so the count is 2 and a search by
  // name must give the first.
  ASSERT_EQ(model.configurations.count(), 2u);
  EXPECT_STREQ(text(model.configurations.at(1)->description), "un");
  EXPECT_EQ(model.find_configuration(name("c")), model.configurations.at(1));
}

TEST_F(Vrl0ParserTest, FactBaseReadsObjectsAndTheValuesOfTheGlobalObject) {
  EXPECT_TRUE(read_fact_base("OBJET p1 EST_UN Pompe ;\n"
                             "  CONSTANTE debit = 4.0 ;\n"
                             "OBJET_SYSTEME station EST_UN Pompe ;\n"
                             "GLOBAL\n"
                             "  CONSTANTE duree = 30.0 ;\n"
                             "CONFIGURATION hiver VALEURS debit DE p1 = 1.0 ;\n"))
      << output.text();
  EXPECT_EQ(output.text(), "");
  const VRL1_OBJECT* p1 = model.objects.find_name(name("p1"));
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1->kind, VRL1_OBJECT::ORDINARY);
  EXPECT_NE(p1->variables.find_by_name(name("debit")), nullptr);
  ASSERT_NE(model.objects.find_name(name("station")), nullptr);
  EXPECT_EQ(model.objects.find_name(name("station"))->kind, VRL1_OBJECT::SYSTEM);
  // The GLOBAL paragraph makes no object named in the text: its values land in the object
  // GLOBAL_TYPE_OBJ.
  const VRL1_OBJECT* global = model.objects.find_name(name("GLOBAL_TYPE_OBJ"));
  ASSERT_NE(global, nullptr);
  const VRL1_VARIABLE* duree = global->variables.find_by_name(name("duree"));
  ASSERT_NE(duree, nullptr);
  EXPECT_NE(duree->declared, 0u);
  // A fact base may hold configurations too, with the syntax of a configuration file.
  EXPECT_EQ(model.configurations.count(), 1u);
}

struct REFUSED_CASE {
  const char* name;
  bool fact_base;     ///< Read as a fact base, else as a configuration file.
  const char* text;
  const char* message;
};

class Vrl0ParserRefusal : public Vrl0ParserTest, public ::testing::WithParamInterface<REFUSED_CASE> {};

TEST_P(Vrl0ParserRefusal, ParagraphThatWouldChangeTheKnowledgeBase) {
  const REFUSED_CASE& c = GetParam();
  // Counts are taken before the read, since the knowledge base has already filled these tables;
  // groups and systems are compared with 0 because it declares none.
  const unsigned int types = model.types.count();
  const unsigned int stages = model.stages.count();
  const std::uint32_t description = model.kb_description;
  EXPECT_FALSE(c.fact_base ? read_fact_base(c.text) : read_configurations(c.text));
  EXPECT_TRUE(said(c.message)) << output.text();
  EXPECT_EQ(model.types.count(), types);
  EXPECT_EQ(model.stages.count(), stages);
  EXPECT_EQ(model.groups.count(), 0u);
  EXPECT_EQ(model.systems.count(), 0u);
  EXPECT_EQ(model.kb_description, description);
  EXPECT_EQ(model.fiab_model_table().count(), 0u);
  // A refused paragraph must not send the model back to an unverified state.
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_VERIFIED);
  const VRL1_TYPE* pompe = model.types.find_by_name(name("Pompe"));
  ASSERT_NE(pompe, nullptr);
  // Still `debit` alone: in the case that declares Pompe again, its attribute x was not added to
  // the existing type.
  EXPECT_EQ(pompe->variables.count(), 1u);
  EXPECT_EQ(main_reporter().context_depth(), 0);
}

// The first case checks the message with its position, the others only the part that tells them
// apart. GLOBAL is refused in a configuration file only; a fact base accepts it to give values.
const REFUSED_CASE REFUSED_CASES[] = {
    {"TypeInAFactBase", true, "TYPE Vanne ;\n  ATTRIBUT ouvert DOMAINE BOOLEEN ;\nOBJET p EST_UN Pompe ;\n",
     "bdf.vl(1) : Lors de la verification de la syntaxe,\n Erreur  : Definition du type 'Vanne' non autorisee dans l'etude"},
    {"TypeOfTheKnowledgeBaseInAFactBase", true, "TYPE Pompe ;\n  ATTRIBUT x DOMAINE BOOLEEN ;\n",
     "Definition du type 'Pompe' non autorisee dans l'etude"},
    {"TypeInAConfigurationFile", false, "TYPE Vanne ;\n", "Definition du type 'Vanne' non autorisee"},
    {"GlobalParagraphInAConfigurationFile", false, "GLOBAL CONSTANTE k PAR_DEFAUT 1 ;\n",
     "Definition du type 'GLOBAL_TYPE_OBJ' non autorisee"},
    {"ReliabilityModelInAFactBase", true, "MMODELE_FIABILISTE MODELE_G ;\n  CONSTANTE k PAR_DEFAUT 1 ;\n",
     "non autorisee dans l'etude"},
    {"StagesInAFactBase", true, "ORDRE_DES_ETAPES e1 ; e2 ;\n",
     "L'instruction ORDRE_DES_ETAPES n'est pas autorisee dans le modele bdf.vl(1)"},
    {"GroupsInAConfigurationFile", false, "NOMS_DES_GROUPES g ;\n",
     "L'instruction NOMS_DES_GROUPES n'est pas autorisee"},
    {"SystemsInAFactBase", true, "NOMS_DES_SYSTEMES s ;\n", "L'instruction NOMS_DES_SYSTEMES n'est pas autorisee"},
    {"KnowledgeBaseDescriptionInAFactBase", true, "DESCRIPTION_BDC \"autre\" ;\n",
     "L'instruction DESCRIPTION_BDC n'est pas autorisee"},
};
// The case names become test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Paragraphs, Vrl0ParserRefusal, ::testing::ValuesIn(REFUSED_CASES),
                         [](const ::testing::TestParamInfo<REFUSED_CASE>& info) { return info.param.name; });

class Vrl0ParserEnglishTest : public Vrl0ParserTest {
 protected:
  // TEST_F builds its fixture without arguments, so another language needs a class of its own. It
  // is set before the knowledge base is read.
  Vrl0ParserEnglishTest() : Vrl0ParserTest(2) {}
};

TEST_F(Vrl0ParserEnglishTest, MessagesInEnglish) {
  EXPECT_FALSE(read_fact_base("TYPE Vanne ;\nCONFIGURATION c DESCRIPTION \"a\" ; DESCRIPTION \"b\" ;\n"
                              "CONFIGURATION c\n"));
  EXPECT_TRUE(said("Error   : The definition of the class 'Vanne' is prohibited in the study")) << output.text();
  EXPECT_TRUE(said("In the configuration c,\n  Error   : DESCRIPTION has already been defined for the configuration.\n"
                   "\tDescription : a.\n\tAdded description : b.\n"))
      << output.text();
  EXPECT_TRUE(said("Error   : The configuration c has already been defined.")) << output.text();
}

}  // namespace
