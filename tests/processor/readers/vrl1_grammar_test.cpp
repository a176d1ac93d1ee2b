// vrl1_grammar_test.cpp: the declaration part of the order-1 grammar: the calls made on the
// action object, in order, error recovery and the parse-error messages.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "order1_test_support.h"
#include "readers/vrl1_parser.h"
#include "utils/precompiler.h"
#include "../test_names.h"

namespace {

// Tests read a text with `read`, then compare the log of calls in `parser` and the messages in
// `output`. Both accumulate, so a test that reads twice clears the output in between or allows for
// the earlier messages.
class Vrl1GrammarTest : public ::testing::Test {
 protected:
  // Contexts are printed without indent here; the program's own (one blank) comes back after.
  Vrl1GrammarTest() { main_reporter().set_context_indent(""); }
  // Done in the destructor so that the indent comes back even when a fatal assertion leaves the
  // test early.
  ~Vrl1GrammarTest() override { main_reporter().set_context_indent(" "); }

  // Reads `text` as the file "kb.vl" (lines from 1); the parse result.
  bool read(const char* text) {
    // The const_cast is only for fmemopen's signature: a stream opened with "r" never writes to
    // the text.
    std::FILE* file = fmemopen(const_cast<char*>(text), std::strlen(text), "r");
    bool parsed = parser.parse_stream(file, "kb.vl");
    std::fclose(file);
    return parsed;
  }

  MAIN_REPORTER_CAPTURE output;
  SYMBOL_POOL names;
  VRL1_EXPRESSION_TAB table;
  // Built on references to `names` and `table`, so it has to be declared after them.
  RECORDING_PARSER parser{names, table};
};

struct CALLS_CASE {
  const char* what;
  const char* text;
  // False as soon as one syntax error was met, even when recovery let the rest of the text be
  // read.
  bool parsed;
  // The whole log, one call per line. Calls that take a position show its line first; a missing
  // name or label shows as 0 and a missing condition as "-".
  const char* calls;
};

class Vrl1GrammarCalls : public Vrl1GrammarTest, public ::testing::WithParamInterface<CALLS_CASE> {};

TEST_P(Vrl1GrammarCalls, InTextOrder) {
  const CALLS_CASE& c = GetParam();
  // Not fatal, so that a wrong result still shows the calls, which tell where the parse went
  // another way.
  EXPECT_EQ(read(c.text), c.parsed) << c.what << "\n" << output.text();
  EXPECT_EQ(parser.calls(), c.calls) << c.what;
}

// An element begun is closed by its end call or dropped by its discard call. Thus `x DOMAINE ;`
// gives discard_attribute, and y is then read normally. A VALEURS section gets discard_values for
// its bad assignment but still its end_values. In the reliability case, `LAMBDA 1 = 2` fails at
// the '=': begin_data_model has no end_data_model, and the rest is taken as the failure's own
// value, set_value(4, 2). For cardinalities, INFINI is passed as -1, and a single number is both
// bounds: `CARDINAL 3` gives (3, 3).
const CALLS_CASE CALLS_CASES[] = {
    {"empty text", "", true, ""},
    {"cardinalities",
     "TYPE t ;\n"
     "INTERFACE\n"
     "  a CARDINAL 2 JUSQUA INFINI ;\n"
     "  b CARDINAL 3 GENRE k ;\n",
     true,
     "begin_type(1, t)\n"
     "begin_interface(3, a)\nset_cardinal(2, -1)\nend_interface\n"
     "begin_interface(4, b)\nset_cardinal(3, 3)\nset_interface_kind(k)\nend_interface\n"
     "end_type\n"},
    {"stages in order",
     "ORDRE_DES_ETAPES a, b, c ;\n"
     "  d LIBELLE \"late\"\n"
     "  ;\n"
     "  ETAPE 4 e ;\n"
     "  f CONDITION p LIBELLE \"if p\" ;\n"
     "TYPE t ;\n"
     "INTERACTION r ETAPE c a b ALORS x ;\n",
     true,
     "declare_stages(1, [a b c], -, 0)\n"
     "declare_stages(3, [d], -, late)\n"
     "declare_numbered_stage(4, [e], 4)\n"
     "declare_stages(5, [f], p, if p)\n"
     "begin_type(6, t)\n"
     "begin_interaction_rule(7, r)\nset_stage(c)\nset_stage(a)\nset_stage(b)\n"
     "set_then(ASSIGNATION(x, VRAI))\nend_interaction_rule\n"
     "end_type\n"},
    {"discard after an error in an attribute, reading goes on after the ';'",
     "TYPE t ;\n"
     "ATTRIBUT\n"
     "  x DOMAINE ;\n"
     "  y DOMAINE ENTIER ;\n",
     false,
     "begin_type(1, t)\n"
     "begin_attribute(3, x)\ndiscard_attribute\n"
     "begin_attribute(4, y)\nset_domain(2)\nend_attribute\n"
     "end_type\n"},
    {"the three assignments of a VALEURS section",
     "CONFIGURATION c\n"
     "VALEURS\n"
     "  v DE o = 1 ;\n"
     "  w(p) = 2 ;\n"
     "  z = 3 ;\n",
     true,
     "begin_configuration(1, c)\nbegin_values(2)\n"
     "assign_value(3, o, v, 1)\nassign_value(4, p, w, 2)\nassign_value(5, 0, z, 3)\n"
     "end_values\nend_configuration\n"},
    {"a bad assignment discards the VALEURS section up to the ';'",
     "CONFIGURATION\nVALEURS\n  v = ;\n  w = 1 ;\n", false,
     "begin_configuration(1, 0)\nbegin_values(2)\ndiscard_values\nassign_value(4, 0, w, 1)\nend_values\n"
     "end_configuration\n"},
    {"'=' after PAR_DEFAUT and SI belongs to the term",
     "OBJET_SYSTEME o EST_UN t ;\n"
     "ATTRIBUT x PAR_DEFAUT a = b ;\n"
     "OCCURRENCE SI a = b ;\n",
     true,
     "begin_object(1, o, t, 1)\n"
     "begin_attribute(2, x)\nset_default(2, GEN_EQUAL(a, b))\nend_attribute\n"
     "begin_occurrence_rule(3, 0)\nset_condition(GEN_EQUAL(a, b))\nend_occurrence_rule\n"
     "end_object\n"},
    {"the '=' facet takes a comparison but no further '='",
     "OBJET o EST_UN t ;\n"
     "ATTRIBUT\n"
     "  x = a < b ;\n"
     "  y = a = b ;\n"
     "  z REINITIALISATION c = d ;\n",
     false,
     "begin_object(1, o, t, 0)\n"
     "begin_attribute(3, x)\nset_value(3, GEN_LESS(a, b))\nend_attribute\n"
     "begin_attribute(4, y)\ndiscard_attribute\n"
     "begin_attribute(5, z)\nset_reinit(5, GEN_EQUAL(c, d))\nend_attribute\n"
     "end_object\n"},
    {"a reliability parameter takes a comparison but no '='",
     "TYPE t ;\n"
     "PANNE\n"
     "  f DONNEES_FIABILISTES MODELE_REMPLACE REMPLACE a = b MODELE_G LAMBDA a < b MODELE_PAR_DEFAUT MODELE_WB ;\n"
     "  g DONNEES_FIABILISTES MODELE_G LAMBDA 1 = 2 ;\n",
     false,
     "begin_type(1, t)\n"
     "begin_failure(3, f)\nbegin_reliability_data(3)\nset_replaced_failure(GEN_EQUAL(a, b))\nbegin_data_model(3, 4)\n"
     "set_model_parameter(LAMBDA, GEN_LESS(a, b))\nend_data_model\nset_default_model(8)\n"
     "end_reliability_data\nend_failure\n"
     "begin_failure(4, g)\nbegin_reliability_data(4)\nbegin_data_model(4, 4)\nend_reliability_data\n"
     "set_value(4, 2)\nend_failure\n"
     "end_type\n"},
    {"paragraphs repeat in any order",
     "DESCRIPTION_BDC \"one\" ;\n"
     "NOMS_DES_GROUPES g1 LIBELLE \"first\" ; g2 ;\n"
     "NOMS_DES_SYSTEMES s1 ;\n"
     "GLOBAL CONSTANTE k = 1 ;\n"
     "DESCRIPTION_BDC \"two\" ;\n",
     true,
     "set_description(one)\n"
     "declare_group(g1, first)\ndeclare_group(g2, 0)\n"
     "declare_system(s1, 0)\n"
     "begin_type(4, 0)\nbegin_constant(4, k)\nset_value(4, 1)\nend_constant\nend_type\n"
     "set_description(two)\n"},
    {"type header, variables and their facets",
     "TYPE t GR_LIEN SORTE_DE a b ;\n"
     "DESCRIPTION \"d\" ;\n"
     "EFFET e EDITION VISIBLE, NON MODIFIABLE ROLE CONCEPTION LIBELLE \"l\" ;\n"
     "CONSTANTE p DOMAINE 'x' 'y' ; PARAMETRE_LOI q PAR_DEFAUT 2 ;\n"
     "INTERFACE i = o1 o2 ;\n",
     true,
     "begin_type(1, t)\nset_form(1)\nset_parent_types([a b])\nset_description(d)\n"
     "begin_effect(3, e)\nbegin_edition\nset_edition_flag(2)\nclear_edition_flag(4)\nset_role(2)\nset_label(l)\n"
     "end_effect\n"
     "begin_constant(4, p)\nset_enum_domain([x y])\nend_constant\n"
     "begin_law_parameter(4, q)\nset_default(4, 2)\nend_law_parameter\n"
     "begin_interface(5, i)\nset_interface_objects([o1 o2])\nend_interface\n"
     "end_type\n"},
    {"occurrence rules, transitions, interactions and equations",
     "TYPE t ;\n"
     "OCCURRENCE r GROUPE g SI p IL_PEUT_SE_PRODUIRE\n"
     "  TRANSITION a LOI EXP(1, 2) PROVOQUE q\n"
     "  OU_BIEN REPARATION b REPARE p\n"
     "  OU_BIEN DEFAILLANCE c OU_BIEN INDISPONIBILITE d ;\n"
     "INTERACTION SOIT x UN o ALORS u SINON NON u ;\n"
     "EQUATION e GENRE LINEAIRE SYSTEME_EQUATIONS s FORMULE ?u = 2 ;\n",
     true,
     "begin_type(1, t)\n"
     "begin_occurrence_rule(2, r)\nset_groups([g])\nset_condition(p)\n"
     "begin_transition(3, a)\nset_law(EXP, FREE_SEPARATION(1, 2))\nset_caused_action(ASSIGNATION(q, VRAI))\n"
     "end_transition\n"
     "begin_repair_transition(4, b)\nset_repaired([p])\nend_transition\n"
     "begin_failure_transition(5, c)\nend_transition\nbegin_unavailability_transition(5, d)\nend_transition\n"
     "end_occurrence_rule\n"
     "begin_interaction_rule(6, 0)\nset_given(ALIAS_CREATION(x, OF_TYPE(obj:o, -)))\n"
     "set_then(ASSIGNATION(u, VRAI))\nset_else(ASSIGNATION(u, FAUX))\nend_interaction_rule\n"
     "begin_equation(7, e)\nset_equation_kind(1)\nset_equation_system(s)\n"
     "set_formula(GEN_EQUAL(UNKNOWN_ACCESS(u), 2))\nend_equation\n"
     "end_type\n"},
    {"a reliability model",
     "MMODELE_FIABILISTE MODELE_TA ;\nCONSTANTE k ;\n", true,
     "begin_reliability_model(1, 6)\nbegin_constant(2, k)\nend_constant\nend_reliability_model\n"},
    {"a bad type header starts a type without a name",
     "TYPE 3 ;\nCONSTANTE k ;\n", false, "begin_type(1, 0)\nbegin_constant(2, k)\nend_constant\nend_type\n"},
    {"an error at the top skips to the next ';'",
     "3 4 ; TYPE t ;\n", false, "begin_type(1, t)\nend_type\n"},
    {"RESOUDRE_SYSTEME asks the action object",
     "TYPE t ;\nINTERACTION ALORS RESOUDRE_SYSTEME(s) ;\n", true,
     "begin_type(1, t)\nbegin_interaction_rule(2, 0)\nmake_solve_system(s)\nset_then(RESOLVE_SYSTEM(s))\n"
     "end_interaction_rule\nend_type\n"},
};

INSTANTIATE_TEST_SUITE_P(Declarations, Vrl1GrammarCalls, ::testing::ValuesIn(CALLS_CASES),
                         NAMED_BY_WHAT());

TEST_F(Vrl1GrammarTest, ErrorMessagesNameTheFileLineTokenAndExpectedTerminals) {
  EXPECT_FALSE(read("TYPE t ;\nATTRIBUT\n  x DOMAINE ;\n"));
  EXPECT_EQ(output.text(), "kb.vl(3) : Erreur sur ';'. parse error, expecting `ENTIER' or `REEL' or `BOOLEEN' or `QUOTID'.\n");
}

TEST_F(Vrl1GrammarTest, ErrorMessagesInEnglish) {
  // A second capture, nested in the fixture's, switches the messages to English and receives them
  // in place of `output`.
  MAIN_REPORTER_CAPTURE english(2);
  EXPECT_FALSE(read("CLASS t ;\nATTRIBUTE\n  x DOMAIN ;\n"));
  // Only the frame of the message is translated: the expected terminals keep their grammar names,
  // though the text says DOMAIN.
  EXPECT_EQ(english.text(), "kb.vl(3) : Error on ';'. parse error, expecting `ENTIER' or `REEL' or `BOOLEEN' or `QUOTID'.\n");
}

TEST_F(Vrl1GrammarTest, UnknownMarkerOutsideAFormula) {
  // The same marker is accepted in a FORMULE, as the equation case above shows with `?u = 2`; in a
  // condition it is an error.
  EXPECT_FALSE(read("TYPE t ;\nOCCURRENCE SI ?x ;\nCONSTANTE k ;\n"));
  // The condition's context stays pushed: recovery abandoned its production.
  EXPECT_EQ(output.text(), "Dans la facette SI,\nkb.vl(2) : Erreur sur '?'. syntax error.\n");
  // The rule at fault is discarded whole, and reading resumes after its ';', so the constant k is
  // still declared in the same type.
  EXPECT_EQ(parser.calls(),
            "begin_type(1, t)\nbegin_occurrence_rule(2, 0)\ndiscard_occurrence_rule\n"
            "begin_constant(3, k)\nend_constant\nend_type\n");
}

TEST_F(Vrl1GrammarTest, ManyExpectedTerminalsAreNotListed) {
  EXPECT_FALSE(read("TYPE t ;\nATTRIBUT x = ;\n"));
  // After '=' any token that can start an expression would do, too many to list, so the message
  // stops at "parse error". The four possibilities after DOMAINE are still listed.
  EXPECT_EQ(output.text(), "kb.vl(2) : Erreur sur ';'. parse error.\n");
}

TEST_F(Vrl1GrammarTest, AnErrorIsReportedOnlyAfterThreeTokensWereShifted) {
  // The second fault comes right after the recovery's ';': it is discarded silently.
  EXPECT_FALSE(read("TYPE t ;\nATTRIBUT x DOMAINE ; DOMAINE ;\nz DOMAINE ENTIER ; w DOMAINE ;\n"));
  EXPECT_EQ(output.text(),
            "kb.vl(2) : Erreur sur ';'. parse error, expecting `ENTIER' or `REEL' or `BOOLEEN' or `QUOTID'.\n"
            "kb.vl(3) : Erreur sur ';'. parse error, expecting `ENTIER' or `REEL' or `BOOLEEN' or `QUOTID'.\n");
}

TEST_F(Vrl1GrammarTest, AStateThatOnlyRecoversNamesTheErrorSymbol) {
  EXPECT_FALSE(read("TYPE ;\n"));
  EXPECT_EQ(output.text(), "kb.vl(1) : Erreur sur ';'. parse error, expecting `error'.\n");
}

TEST_F(Vrl1GrammarTest, ExpressionTextInAKnowledgeBase) {
  EXPECT_FALSE(read("x > 1"));
  // Only a part of the message is compared. The empty log below matters as much: no call may reach
  // the action object for a text of the wrong kind.
  EXPECT_NE(output.text().find("Erreur dans l'analyse du fichier"), std::string::npos) << output.text();
  EXPECT_EQ(parser.calls(), "");
}

TEST_F(Vrl1GrammarTest, StackOverflowPastTenThousandEntries) {
  // The type header and `x =` already occupy the stack when the parentheses begin, so 10000 of
  // them pass the limit before the 1 is reached. That is why the error is on '('.
  std::string text = "TYPE t ;\nATTRIBUT x = " + std::string(10000, '(') + "1" + std::string(10000, ')') + " ;\n";
  EXPECT_FALSE(read(text.c_str()));
  EXPECT_EQ(output.text(), "kb.vl(2) : Erreur sur '('. parser stack overflow.\n");

  // A deep text within the limit is read: the stacks grow from 200 entries.
  output.clear();
  // The same parser reads again, so this also checks that an overflow leaves it usable. 3000
  // levels are far above the initial 200 entries, which forces the stacks to grow with their
  // contents kept.
  std::string deep = "TYPE t ;\nATTRIBUT x = " + std::string(3000, '(') + "1" + std::string(3000, ')') + " ;\n";
  EXPECT_TRUE(read(deep.c_str())) << output.text();
}

TEST_F(Vrl1GrammarTest, StageContextsArePoppedAtTheEndOfTheirSection) {
  // The depth before the read is the reference, not 0, so the test does not depend on what was
  // already pushed.
  int depth = main_reporter().context_depth();
  // A ';' ends one entry of a section and not the section, which is over only when another
  // paragraph begins. Each section here is therefore followed by a different one.
  EXPECT_TRUE(read("ORDRE_DES_ETAPES a ; NOMS_DES_GROUPES g ; NOMS_DES_SYSTEMES s ; TYPE t SORTE_DE u ;"));
  EXPECT_EQ(main_reporter().context_depth(), depth);
}

// The calls, and the memory a preprocessed text still holds at each type the grammar begins.
class HOLDING_PARSER : public RECORDING_PARSER {
 public:
  // Keeps a reference to `text`, which must outlive the parser and be the very text being parsed,
  // or the sizes recorded mean nothing.
  HOLDING_PARSER(SYMBOL_POOL& names, VRL1_EXPRESSION_TAB& table, const PREPROCESSED_TEXT& text)
      : RECORDING_PARSER(names, table), text_(text) {}
  // Records the size, then hands over to the recording version and returns its result, so the log
  // and the course of the parse are those of a plain RECORDING_PARSER.
  bool begin_type(const SOURCE_POSITION& pos, std::uint32_t name) override {
    held.push_back(text_.held_bytes());
    return RECORDING_PARSER::begin_type(pos, name);
  }
  // One entry per begin_type call, in text order: front() is the size near the start of the parse
  // and back() the size near its end.
  std::vector<std::size_t> held;  ///< Bytes held at each type.

 private:
  const PREPROCESSED_TEXT& text_;
};

// A preprocessed text held in pieces is parsed as the same text in place, and gives its memory
// back as the parse goes.
TEST_F(Vrl1GrammarTest, PreprocessedTextInPiecesIsParsedAsInPlaceAndFreedOnTheWay) {
  std::string text = "# 1 \"kb.vl\"\n";
  // Builds at least 1 MiB. A round adds about 65 bytes, hence some 16000 types, each with one good
  // attribute and one faulty one, so that error recovery too is compared wherever the pieces
  // happen to be cut.
  for (int k = 0; text.size() < (1u << 20); ++k)
    text += "TYPE t" + std::to_string(k) + " ;\nATTRIBUT\n  a DOMAINE ENTIER ;\n  \"s\" DOMAINE REEL ;\n";
  // The two zero bytes lie beyond the size given to parse_buffer. Parsing a copy leaves `text`
  // untouched for the second read.
  std::string in_place = text + std::string(2, '\0');
  ASSERT_FALSE(parser.parse_buffer(in_place.data(), text.size(), "kb.vl"));  // a string is no name
  const std::string expected = parser.calls();
  // Copied now because `output` goes on accumulating: after the second parse it must hold these
  // same messages twice.
  const std::string expected_output = output.text();

  // MFD_ALLOW_SEALING is needed for seals to be put on the file later; without it a memory file
  // refuses them.
  const int memory = ::memfd_create("test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  ASSERT_GE(memory, 0);
  // The whole text must go in with one call: a short write would make the two parses differ for a
  // reason that has nothing to do with the parser.
  ASSERT_EQ(::write(memory, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  PREPROCESSED_TEXT pieces(true);
  // The descriptor is closed right after this, before parsing, so the text must not need it any
  // more.
  ASSERT_TRUE(pieces.take_memory_file(memory));
  ::close(memory);
  // A new parser, so its log starts empty, while the names and expressions go into the same tables
  // as those of the first parse.
  HOLDING_PARSER reader(names, table, pieces);
  EXPECT_FALSE(reader.parse_preprocessed(pieces, "kb.vl"));
  EXPECT_EQ(reader.calls(), expected);
  EXPECT_EQ(output.text(), expected_output + expected_output);
  // Guards the two checks below: with only a few types, the first and last sizes would say little
  // about what happens on the way.
  ASSERT_GT(reader.held.size(), 1000u);
  // At the first type at least half of the text is still held: the memory is given back step by
  // step, not all at the start.
  EXPECT_GE(reader.held.front(), text.size() / 2);
  // At the last type less than 256 KiB is left of more than 1 MiB, so the release keeps up with
  // the reading instead of waiting for the end.
  EXPECT_LT(reader.held.back(), 256u * 1024);
  EXPECT_EQ(pieces.held_bytes(), 0u);
}

TEST_F(Vrl1GrammarTest, ParseTextStartsAtLineZero) {
  EXPECT_FALSE(parser.parse_text("TYPE t ;\nATTRIBUT x DOMAINE ;", "mem.vl"));
  // The fault is on the second line of the text but is reported as 1, since parse_text counts from
  // 0; through `read` the same text would give 2.
  EXPECT_EQ(output.text(), "mem.vl(1) : Erreur sur ';'. parse error, expecting `ENTIER' or `REEL' or `BOOLEEN' or `QUOTID'.\n");
}

}  // namespace
