// vrl1_kb_parser_test.cpp: reading knowledge-base texts into a model: what the model holds
// afterwards, the success of the read and the error contexts left to the caller.
#include <gtest/gtest.h>

#include <string>

#include "model/vrl1_model.h"
#include "order1_test_support.h"
#include "readers/vrl1_kb_parser.h"
#include "server/message_handler.h"

namespace {

class Vrl1KbParserTest : public ::testing::Test {
 protected:
  Vrl1KbParserTest() { model.create_root_type("VARLAN"); }

  bool read(const char* text) {
    VRL1_KB_PARSER parser(model);
    return parser.parse_file("kb.vl", text);
  }
  const VRL1_TYPE* type(const char* name) { return model.types.find_by_name(model.names.find(name)); }
  bool has_variable(const VRL1_TYPE* holder, const char* name) {
    return holder && holder->find_variable(model.names.find(name)) != nullptr;
  }

  MESSAGE_HANDLER handler;  // Registers the server's messages and the keyword tables.
  MAIN_REPORTER_CAPTURE output;
  VRL1_MODEL model;
};

TEST_F(Vrl1KbParserTest, SecondGlobalParagraphExtendsTheOneGlobalTypeAndObject) {
  EXPECT_TRUE(read("GLOBAL CONSTANTE a PAR_DEFAUT 1 ;\n"
                   "TYPE t ;\n"
                   "GLOBAL CONSTANTE b PAR_DEFAUT 2 ;\n"))
      << output.text();
  const VRL1_TYPE* global = type("GLOBAL_TYPE_OBJ");
  ASSERT_NE(global, nullptr);
  EXPECT_TRUE(has_variable(global, "a"));
  EXPECT_TRUE(has_variable(global, "b"));
  EXPECT_EQ(model.types.count(), 3u);  // VARLAN, the global type, t.
  EXPECT_EQ(model.objects.count(), 1u);
  EXPECT_NE(model.objects.find_name(model.names.find("GLOBAL_TYPE_OBJ")), nullptr);
}

TEST_F(Vrl1KbParserTest, ReadPopsOnlyItsOwnContexts) {
  ERROR_MANAGER& reporter = main_reporter();
  reporter.push_context("caller.xml", 3, "VER_in_scanning_control");
  // The text ends inside an attribute: nothing closes the type or the attribute.
  EXPECT_FALSE(read("TYPE t ;\nATTRIBUT x DOMAINE"));
  EXPECT_EQ(reporter.context_depth(), 1);
  reporter.pop_contexts_to(0);
  EXPECT_EQ(type("t"), nullptr);
}

TEST_F(Vrl1KbParserTest, ElementAbandonedByRecoveryReceivesNothingMore) {
  // The error in x is recovered at the ';'; LIBELLE after it belongs to y only.
  EXPECT_FALSE(read("TYPE t ;\nATTRIBUT\n  x DOMAINE ;\n  y DOMAINE REEL LIBELLE \"why\" ;\n"));
  const VRL1_TYPE* t = type("t");
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(has_variable(t, "x"));
  EXPECT_TRUE(has_variable(t, "y"));
}

TEST_F(Vrl1KbParserTest, FailedReadPutsOrphanTypesUnderTheRootAndFailsTheModel) {
  EXPECT_FALSE(read("TYPE a ;\nTYPE b SORTE_DE a ;\nTYPE c ;\nATTRIBUT x DOMAINE ;\n"));
  const VRL1_TYPE* root = type("VARLAN");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->children.contains(model.names.find("a")), false);
  EXPECT_NE(root->children.contains(model.names.find("c")), false);
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_FAILED);
}

TEST_F(Vrl1KbParserTest, LevelSixReportInAnActionFailsTheRead) {
  struct CASE {
    const char* text;
    const char* message;
  } cases[] = {
      {"OBJET o EST_UN t ;\n", "L'objet 'o' de type t ne peut"},
      {"OBJET_SYSTEME o EST_UN t ;\nATTRIBUT x PAR_DEFAUT 1 PAR_DEFAUT 2 ;\n", "Duplication de la valeur dans x"},
      {"TYPE t ;\nINTERACTION r GROUPE g ALORS x ;\n", "Le groupe g n'est pas defini"},
      {"TYPE t ;\nEQUATION e SYSTEME_EQUATIONS s FORMULE x = 1 ;\n", "Le systeme s n'est pas defini"},
      {"TYPE t ;\nPANNE p DONNEES_FIABILISTES MODELE_G OMEGA 1.0 ;\n", "OMEGA"},
  };
  for (const CASE& c : cases) {
    VRL1_MODEL fresh;
    VRL1_KB_PARSER parser(fresh);
    output.clear();
    EXPECT_FALSE(parser.parse_file("kb.vl", c.text)) << c.text;
    EXPECT_NE(output.text().find(c.message), std::string::npos) << c.text << output.text();
  }
}

TEST_F(Vrl1KbParserTest, OpeningFailureIsReported) {
  VRL1_KB_PARSER parser(model);
  EXPECT_FALSE(parser.parse_file("/nonexistent/kb.vl", nullptr));
  EXPECT_NE(output.text().find("Ouverture du fichier /nonexistent/kb.vl impossible."), std::string::npos)
      << output.text();
}

}  // namespace
