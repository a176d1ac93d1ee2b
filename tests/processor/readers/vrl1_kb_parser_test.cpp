// vrl1_kb_parser_test.cpp: reading knowledge-base texts into a model: what the model holds
// afterwards, the success of the read and the error contexts left to the caller.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "expressions/keyword_tables.h"
#include "model/vrl1_model.h"
#include "model/vrl1_rule.h"
#include "model/vrl1_transition.h"
#include "order1_test_support.h"
#include "readers/vrl1_kb_parser.h"
#include "reading_model.h"
#include "utils/open_index.h"
#include "utils/precompiler.h"
#include "utils/system_utils.h"

namespace {

// A text as the preprocessor hands it over: its line marker first.
std::string preprocessed(const char* text) { return std::string("# 1 \"kb.vl\"\n") + text; }

class Vrl1KbParserTest : public ::testing::Test {
 protected:
  Vrl1KbParserTest() { model.create_root_type("VARLAN"); }

  bool read(const char* text) {
    VRL1_KB_PARSER parser(model);
    return parser.parse_file("kb.vl", preprocessed(text).c_str());
  }
  const VRL1_TYPE* type(const char* name) { return model.types.find_by_name(model.names.find(name)); }
  bool has_variable(const VRL1_TYPE* holder, const char* name) {
    return holder && holder->find_variable(model.names.find(name)) != nullptr;
  }

  MAIN_REPORTER_CAPTURE output;
  READING_MODEL<VRL1_MODEL> model;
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

// A declaration abandoned at its error leaves no context behind: each message carries its
// own declaration's context once, however many declarations failed before it (they nested
// one level deeper per error, so the output grew with the square of the errors).
TEST_F(Vrl1KbParserTest, DeclarationsAbandonedByRecoveryLeaveNoContextBehind) {
  std::string text;
  for (int k = 0; k < 200; ++k) text += "NOMS_DES_SYSTEMES h \"c\" ;\nNOMS_DES_GROUPES g 5 ;\n";
  text += "NOMS_DES_GROUPES g2 ; g2 ;\n";
  EXPECT_FALSE(read(text.c_str()));
  const std::string said = output.text();
  const std::string last =
      "kb.vl(1) : Lors de la verification de la syntaxe,\n"
      " Dans la definition des groupes,\n"
      "  kb.vl(400) : Erreur sur '5'. parse error, expecting `FIN'.\n"
      "\tkb.vl(1) : Lors de la verification de la syntaxe,\n"
      "\t Dans la definition des groupes,\n"
      "\t  Warning : Ce nom 'g2' a deja ete cite dans l'enumeration.\n";
  ASSERT_GE(said.size(), last.size());
  EXPECT_EQ(said.substr(said.size() - last.size()), last);
  EXPECT_LT(said.size(), 200000u);
}

TEST_F(Vrl1KbParserTest, FailedReadPutsOrphanTypesUnderTheRootAndFailsTheModel) {
  EXPECT_FALSE(read("TYPE a ;\nTYPE b SORTE_DE a ;\nTYPE c ;\nATTRIBUT x DOMAINE ;\n"));
  const VRL1_TYPE* root = type("VARLAN");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->children.contains(model.names.find("a")), false);
  EXPECT_NE(root->children.contains(model.names.find("c")), false);
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_FAILED);
}

// A failed read drops the macro-file record it made, never one an earlier read made (the
// knowledge base's own reliability models, when a later text fails).
TEST_F(Vrl1KbParserTest, FailedReadDropsOnlyTheMacroFileRecordItMade) {
  const char* const MODEL = "MMODELE_FIABILISTE MODELE_GLM ;\n"
                            "  OCCURRENCE r_NM IL_PEUT_SE_PRODUIRE TRANSITION t_NM LOI EXP (LAMBDA) PROVOQUE NM ;\n";
  EXPECT_FALSE(read((std::string(MODEL) + "TYPE t ;\nATTRIBUT x DOMAINE").c_str()));
  EXPECT_EQ(model.macro_files.count(), 0u);
  EXPECT_EQ(model.current_macro_file(), nullptr);
  output.clear();
  ASSERT_TRUE(read(MODEL)) << output.text();
  ASSERT_EQ(model.macro_files.count(), 1u);
  EXPECT_FALSE(read("TYPE u ;\nATTRIBUT y DOMAINE"));
  ASSERT_EQ(model.macro_files.count(), 1u);
  EXPECT_EQ(model.macro_files.at(1)->fiab_models.count(), 1u);
  EXPECT_EQ(model.current_macro_file(), nullptr);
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
  };
  for (const CASE& c : cases) {
    READING_MODEL<VRL1_MODEL> fresh;
    VRL1_KB_PARSER parser(fresh);
    output.clear();
    EXPECT_FALSE(parser.parse_file("kb.vl", preprocessed(c.text).c_str())) << c.text;
    EXPECT_NE(output.text().find(c.message), std::string::npos) << c.text << output.text();
  }
}

TEST_F(Vrl1KbParserTest, RulesAndEquationsGoToTheirHolder) {
  EXPECT_FALSE(read("NOMS_DES_GROUPES a ;\n"
                    "ORDRE_DES_ETAPES s ;\n"
                    "NOMS_DES_SYSTEMES eq ;\n"
                    "TYPE t ;\n"
                    "INTERACTION\n"
                    "  r ETAPE s GROUPE a SI x ALORS y ;\n"
                    "  GROUPE a b ALORS z ;\n"
                    "OCCURRENCE\n"
                    "  o SI x IL_PEUT_SE_PRODUIRE TRANSITION u LOI EXP(1.0) OU_BIEN DEFAILLANCE v LOI INS(0.5) ;\n"
                    "EQUATION e SYSTEME_EQUATIONS eq FORMULE x = 1 ;\n"))
      << output.text();
  EXPECT_NE(output.text().find("Le groupe b n'est pas defini dans NOMS_DES_GROUPES"), std::string::npos);
  const VRL1_TYPE* t = type("t");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->inter_rules.count(), 2u);
  const VRL1_INTER_RULE* r = t->inter_rules.find_by_name(model.names.find("r"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->owner, t->name);
  EXPECT_EQ(r->groups.count(), 1u);
  EXPECT_EQ(r->stages.count(), 1u);
  EXPECT_EQ(t->inter_rules.at(2)->groups.count(), 0u);  // b undeclared: the rule keeps no group.
  ASSERT_EQ(t->occur_rules.count(), 1u);
  EXPECT_EQ(t->occur_rules.at(1)->transitions.count(), 2u);
  ASSERT_EQ(t->equations.count(), 1u);
  EXPECT_EQ(t->equations.at(1)->system, model.names.find("eq"));
}

TEST_F(Vrl1KbParserTest, EachTransitionTakesTheLawItNames) {
  // Repeated laws, a change of law, the first again, then an unknown one after a known one.
  EXPECT_FALSE(read("TYPE t ;\n"
                    "OCCURRENCE o SI x IL_PEUT_SE_PRODUIRE\n"
                    "  TRANSITION a LOI EXP(1.0) OU_BIEN TRANSITION b LOI EXP(2.0) OU_BIEN\n"
                    "  TRANSITION c LOI INS(0.5) OU_BIEN TRANSITION d LOI EXP(3.0) OU_BIEN\n"
                    "  TRANSITION e LOI LOI_X(1.0) ;\n"));
  EXPECT_NE(output.text().find("La loi LOI_X est inconnue"), std::string::npos) << output.text();
  const VRL1_TYPE* t = type("t");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->occur_rules.count(), 1u);
  const VRL1_TRANSITION_LIST& transitions = t->occur_rules.at(1)->transitions;
  const struct {
    const char* name;
    const char* law;
  } expected[] = {{"a", "EXP"}, {"b", "EXP"}, {"c", "INS"}, {"d", "EXP"}, {"e", nullptr}};
  ASSERT_EQ(transitions.count(), std::size(expected));
  for (unsigned int k = 1; k <= transitions.count(); ++k) {
    const auto& row = expected[k - 1];
    EXPECT_EQ(transitions.at(k)->name, model.names.find(row.name));
    EXPECT_EQ(transitions.at(k)->law, row.law ? law_from_keyword(row.law) : 0) << row.name;
  }
}

TEST_F(Vrl1KbParserTest, RuleAndEquationAdders) {
  struct CASE {
    const char* text;
    bool read;
    const char* message;
    unsigned int rules;
  } cases[] = {
      {"TYPE t ;\nINTERACTION r ALORS x ;\n r ALORS y ;\n", false,
       "Le nom de cette regle 'r' est deja defini en kb.vl(2)", 2},
      {"TYPE t ;\nINTERACTION r ;\n", true, "La regle est vide", 0},
      {"TYPE t ;\nOCCURRENCE o SI x ;\n", true, "", 1},
      {"OBJET_SYSTEME o EST_UN t ;\nINTERACTION r ALORS x ;\n", false,
       "Il n'est pas possible de definir de caracteristique sur un objet systeme.", 1},
      {"TYPE t ;\nEQUATION e FORMULE x = 1 ;\n e FORMULE y = 2 ;\n", false,
       "Le nom de cette equation 'e' est deja defini en kb.vl(2)", 0},
  };
  for (const CASE& c : cases) {
    READING_MODEL<VRL1_MODEL> fresh;
    VRL1_KB_PARSER parser(fresh);
    output.clear();
    EXPECT_EQ(parser.parse_file("kb.vl", preprocessed(c.text).c_str()), c.read) << c.text << output.text();
    EXPECT_NE(output.text().find(c.message), std::string::npos) << c.text << output.text();
    const VRL_TYPOBJ* holder = fresh.types.find_by_name(fresh.names.find("t"));
    if (!holder) holder = fresh.objects.find_name(fresh.names.find("o"));
    ASSERT_NE(holder, nullptr) << c.text;
    EXPECT_EQ(holder->inter_rules.count() + holder->occur_rules.count(), c.rules) << c.text;
  }
}

// The expression index of a preprocessed text's read: room from the start for one node per 56
// bytes, in a power of two of slots; a read that outgrows it grows once, to room for one node
// per 20 bytes (what verification adds included) in no more slots than those need. Growth
// after the read takes powers of two again.
TEST_F(Vrl1KbParserTest, ExpressionIndexRoomFollowsTheText) {
  const struct {
    const char* line;  ///< Repeated with its number; one or two nodes each.
    bool outgrown;     ///< The read makes more nodes than the room made at its start.
  } cases[] = {{"  attribute_%d DOMAINE ENTIER PAR_DEFAUT %d + 1 ;\n", true},
               {"  x%d DOMAINE ENTIER PAR_DEFAUT %d LIBELLE \"the attribute's description\" ;\n", false}};
  for (const auto& c : cases) {
    std::string text = preprocessed("TYPE t ;\nATTRIBUT\n");
    char line[128];
    for (int k = 0; text.size() < 200000; ++k) text += (std::snprintf(line, sizeof line, c.line, k, k), line);
    const std::size_t size = text.size();
    READING_MODEL<VRL1_MODEL> fresh;
    VRL1_EXPRESSION_TAB& nodes = fresh.expressions;
    const std::uint32_t before = nodes.count();
    PREPROCESSED_TEXT preprocessed_text;
    preprocessed_text.take_text(std::move(text));
    VRL1_KB_PARSER parser(fresh);
    EXPECT_TRUE(parser.parse_file("kb.vl", preprocessed_text)) << c.line << output.text();
    EXPECT_EQ(std::uint64_t{nodes.count()} * 4 > std::uint64_t{NUMBER_INDEX::slots_for(before + size / 56)} * 3,
              c.outgrown)
        << c.line << nodes.count();
    EXPECT_EQ(nodes.slot_count(), c.outgrown ? NUMBER_INDEX::slots_holding(before + size / 20)
                                             : NUMBER_INDEX::slots_for(before + size / 56))
        << c.line;
    const std::uint32_t slots = nodes.slot_count();
    for (std::int32_t v = 1 << 20; std::uint64_t{nodes.count()} * 4 <= std::uint64_t{slots} * 3; ++v)
      nodes.intern_number({OPI_INTEGER_ACCESS, static_cast<std::uint32_t>(v), 0});
    EXPECT_EQ(nodes.slot_count(), NUMBER_INDEX::slots_for(nodes.count())) << c.line;
  }
}

TEST_F(Vrl1KbParserTest, OpeningFailureIsReported) {
  VRL1_KB_PARSER parser(model);
  EXPECT_FALSE(parser.parse_file("/nonexistent/kb.vl", nullptr));
  EXPECT_NE(output.text().find("Ouverture du fichier /nonexistent/kb.vl impossible."), std::string::npos)
      << output.text();
}

}  // namespace
