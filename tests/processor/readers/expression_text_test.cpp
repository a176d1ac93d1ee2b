// expression_text_test.cpp: the expression part of the order-1 grammar through
// VRL1_EXPRESSION_TAB::parse_text: structure and precedence, the six modes, errors.
#include <gtest/gtest.h>

#include <string>

#include "order1_test_support.h"
#include "readers/expression_text.h"
#include "../test_names.h"

namespace {

// Feeds short texts to parse_text of an expression table and compares the node it returns, written
// out as nested operators by structure(), or the messages reported meanwhile, with expected
// strings. The fixture gives each test its own reporter capture, symbol pool and table, while the
// scanner and keyword languages are set through calls outside these members and have to agree with
// the text being read. The parameterized rows check one parse each; the single tests after them
// look at messages, limits and what a parse leaves behind in the table.
class ExpressionTextTest : public ::testing::Test {
 protected:
  ExpressionTextTest() {
    // Language 1 makes the scanner take the French keywords used in the texts, such as ET and OU;
    // the English tests switch it afterwards.
    scan_set_language(1);
    // The table reads texts through the reader set here, so this has to come before the first
    // parse_text.
    table.set_text_reader(&expression_text_reader());
  }

  // The structure of `text` parsed in `mode`, "null" when the parse gave no node.
  std::string parse(const char* text, int mode = 1) {
    // Node number 0 means failure. Turning it into a string lets one comparison serve both the
    // rows that expect a structure and those that expect a refusal.
    NODE_NUMBER node = table.parse_text(text, names, mode);
    return node ? structure(table, names, node) : "null";
  }

  // Declared first, so it is built before the pool and the table and destroyed after them. Its
  // text accumulates over a test until clear() is called.
  MAIN_REPORTER_CAPTURE output;
  // structure() needs the same pool the parse filled, to turn the symbol numbers held in nodes
  // back into names.
  SYMBOL_POOL names;
  VRL1_EXPRESSION_TAB table;
};

struct STRUCTURE_CASE {
  const char* text;
  // Modes 1 to 5 appear in the rows. The same text can differ between them: "ARRET" is an
  // assignment to a name in mode 3 and STOP in mode 4.
  int mode;
  const char* structure;
};

// Each row runs on a new fixture object, so the nodes and messages of one row can't reach another.
class ExpressionStructure : public ExpressionTextTest, public ::testing::WithParamInterface<STRUCTURE_CASE> {};

TEST_P(ExpressionStructure, Builds) {
  const STRUCTURE_CASE& c = GetParam();
  scan_set_language(1);
  // The streamed part is evaluated only after a mismatch, hence after the parse, so it shows the
  // messages that explain an unexpected "null".
  EXPECT_EQ(parse(c.text, c.mode), c.structure) << c.text << "\n" << output.text();
}

// Structures show grouping by nesting. "a - b - c" gives GEN_MINUS(GEN_MINUS(a, b), c), left
// first, while "a :: b :: c" nests to the right. "a < b < c" is refused, yet "a < b = c" parses
// because equality binds looser than order. A bare name used as an action assigns VRAI and NON
// before it assigns FAUX. In "POUR_TOUT x UN o FAIRE a, b" the loop takes only a; parentheses are
// needed to give it both actions.
const STRUCTURE_CASE STRUCTURE_CASES[] = {
    // Precedence and associativity.
    {"x > 1", 1, "GEN_GREATER(x, 1)"},
    {"a OU b ET c", 1, "BOOLEAN_OR(a, BOOLEAN_AND(b, c))"},
    {"a ET b OU c", 1, "BOOLEAN_OR(BOOLEAN_AND(a, b), c)"},
    {"a - b - c", 1, "GEN_MINUS(GEN_MINUS(a, b), c)"},
    {"a :: b :: c", 1, "CONTEXT(a, CONTEXT(b, c))"},
    {"a < b < c", 1, "null"},
    {"a = b = c", 1, "null"},
    {"a < b = c", 1, "GEN_EQUAL(GEN_LESS(a, b), c)"},
    {"a = b >= c", 1, "GEN_EQUAL(a, GEN_GREATER_OR_EQ(b, c))"},
    {"a + b * c > d OU e", 1, "BOOLEAN_OR(GEN_GREATER(GEN_PLUS(a, GEN_MUL(b, c)), d), e)"},
    {"NON a = b", 1, "GEN_EQUAL(BOOLEAN_NOT(a), b)"},
    {"NON a ET b", 1, "BOOLEAN_AND(BOOLEAN_NOT(a), b)"},
    {"- 2 ** 2", 1, "GEN_UNARY_MINUS(REAL_POWER(2, 2))"},
    {"a ** b ** c", 1, "REAL_POWER(REAL_POWER(a, b), c)"},
    {"a + b ?= (x, y)", 1, "GEN_PLUS(a, GEN_IF(b, FREE_SEPARATION(x, y)))"},
    {"a ** b ?= (x, y)", 1, "GEN_IF(REAL_POWER(a, b), FREE_SEPARATION(x, y))"},
    {"a / b % c <> d", 1, "GEN_NOT_EQUAL(INTEGER_MODULO(GEN_DIV(a, b), c), d)"},
    // Quantifier bodies reach to the end, stopping before "::"; sums bind tight.
    {"QQSOIT x UN o ON_A a ET b", 1, "FOR_ANY(ALIAS_CREATION(x, OF_TYPE(obj:o, -)), BOOLEAN_AND(a, b))"},
    {"POUR_TOUT x UN o ON_A a :: b", 1, "CONTEXT(FOR_ANY(ALIAS_CREATION(x, OF_TYPE(obj:o, -)), a), b)"},
    {"IL_EXISTE x UN o DE_TYPE t VERIFIANT p TELLE_QUE q", 1,
     "IT_EXISTS(ALIAS_CREATION(x, VERIFYING(OF_TYPE(obj:o, type:t), p)), q)"},
    {"IL_EXISTE AU_MOINS 2 x INCLUS_DANS s TEL_QUE q", 1,
     "IT_EXISTS(K_OUT_OF_N(2, K_OUT_OF_N_ALIAS_CREATION(x, OF_TYPE(obj:s, -))), q)"},
    {"SOMME POUR_TOUT x UN o DES_TERMES a + 1", 1, "GEN_PLUS(GEN_SUM(ALIAS_CREATION(x, OF_TYPE(obj:o, -)), a), 1)"},
    {"MAXIMUM POUR_TOUT x UN OBJET DE_TYPE t DES_TERMES v", 1,
     "GEN_MAXIMUM(ALIAS_CREATION(x, OF_TYPE(-, type:t)), v)"},
    {"AU_MOINS 2 PARMI (a, b, c)", 1, "WITHIN(2, BOOL_SEPARATION(BOOL_SEPARATION(a, b), c))"},
    // Names, accesses and calls.
    {"MAX(a, b)", 1, "GEN_MAX(FREE_SEPARATION(a, b))"},
    {"|MAX|(a, b)", 1, "MAX[FREE_SEPARATION(a, b)]"},
    {"v(o)", 1, "v[obj:o]"},
    {"v(o DE p)", 1, "v[obj:o[obj:p]]"},
    {"v(o + 1)", 1, "v[GEN_PLUS(o, 1)]"},
    {"v DE o DE p", 1, "v[obj:o[obj:p]]"},
    {"MOI_MEME", 1, "obj:MOI_MEME"},
    {"c INCLUS_DANS s", 1, "INCLUDED_IN(c, obj:s)"},
    {"CARDINAL DE s + CARDINAL(s)", 1, "GEN_PLUS(CARDINAL(obj:s), CARDINAL(obj:s))"},
    {"MARCHE ET PANNE(o) ET MARCHE DE p", 1, "BOOLEAN_AND(BOOLEAN_AND(WORKING(-), FAILURE(obj:o)), WORKING(obj:p))"},
    {"RAND + DATE_COURANTE", 1, "GEN_PLUS(RAND(-), DATE(-))"},
    {"INTEGRALE(a) + TEMPS_DE_SEJOUR(b) + DEJA_REALISE(c)", 1,
     "GEN_PLUS(GEN_PLUS(REAL_INTEGRAL(a), BOOLEAN_ST_TIME(b)), BOOLEAN_REALIZED(c))"},
    {"'on' <> FAUX", 1, "GEN_NOT_EQUAL('on', FAUX)"},
    {"1.5 + 2", 1, "GEN_PLUS(1.5R, 2)"},
    {"(a + (b)) * c", 1, "GEN_MUL(GEN_PLUS(a, b), c)"},
    // GIVEN parts: an ET after VERIFIANT belongs to the condition.
    {"SOIT x UN o VERIFIANT a ET b", 1, "ALIAS_CREATION(x, VERIFYING(OF_TYPE(obj:o, -), BOOLEAN_AND(a, b)))"},
    {"SOIT x UN o ET y UN p, SOIT z UN q", 1,
     "GEN_CARTESIAN_PRODUCT(GEN_CARTESIAN_PRODUCT(ALIAS_CREATION(x, OF_TYPE(obj:o, -)), "
     "ALIAS_CREATION(y, OF_TYPE(obj:p, -))), ALIAS_CREATION(z, OF_TYPE(obj:q, -)))"},
    // Actions (mode 1 with ALORS, modes 3 and 4 without).
    {"ALORS a <-- 1, NON b, c", 1,
     "ACTION_SEPARATION(ACTION_SEPARATION(ASSIGNATION(a, 1), ASSIGNATION(b, FAUX)), ASSIGNATION(c, VRAI))"},
    {"x <-- 1", 3, "ASSIGNATION(x, 1)"},
    {"o :: x <-- y(p)", 3, "CONTEXT(obj:o, ASSIGNATION(x, y[obj:p]))"},
    {"(a, b), c", 3, "ACTION_SEPARATION(ACTION_SEPARATION(ASSIGNATION(a, VRAI), ASSIGNATION(b, VRAI)), ASSIGNATION(c, VRAI))"},
    {"POUR_TOUT x UN o FAIRE a, b", 3,
     "ACTION_SEPARATION(FOR_ALL(ALIAS_CREATION(x, OF_TYPE(obj:o, -)), ASSIGNATION(a, VRAI)), ASSIGNATION(b, VRAI))"},
    {"POUR_TOUT x UN o FAIRE (a, b)", 3,
     "FOR_ALL(ALIAS_CREATION(x, OF_TYPE(obj:o, -)), ACTION_SEPARATION(ASSIGNATION(a, VRAI), ASSIGNATION(b, VRAI)))"},
    {"ARRET", 3, "ASSIGNATION(ARRET, VRAI)"},
    {"ARRET", 4, "STOP(-)"},
    {"ARRET(1)", 4, "STOP(1)"},
    {"ARRET(\"bad %d\"(n))", 4, "STOP(FORMAT(\"bad %d\", n))"},
    {"ARRET_ERREUR \"bad\"()", 4, "STOP(FORMAT(\"bad\", -))"},
    {"ARRET_ALGO, ARRET_ALGOS", 4, "ACTION_SEPARATION(STOP(1), STOP(2))"},
    {"CONSTRUIRE x UN o FAIRE NOMMER x \"n%d\"(i)", 4,
     "CREATE(ALIAS_CREATION(x, OF_TYPE(obj:o, -)), NAME(obj:x, FORMAT(\"n%d\", i)))"},
    {"DETRUIRE o, TRANSFERT_VERS p, ECRIRE \"w\"()", 4,
     "ACTION_SEPARATION(ACTION_SEPARATION(DESTROY(obj:o), TRANSFERT_TO(obj:p)), WRITE(FORMAT(\"w\", -)))"},
    {"AJOUTER a DANS i, SUPPRIMER b DANS i", 4,
     "ACTION_SEPARATION(INTERFACE_ADD(obj:a, obj:i), INTERFACE_DEL(obj:b, obj:i))"},
    {"RESOUDRE_SYSTEME(s)", 4, "RESOLVE_SYSTEM(s)"},
    // Formulas: the unknown marker only there.
    {"x = y + 1", 2, "GEN_EQUAL(x, GEN_PLUS(y, 1))"},
    {"?x * 2 = ?y(o)", 2, "GEN_EQUAL(GEN_MUL(UNKNOWN_ACCESS(x), 2), UNKNOWN_ACCESS(y[obj:o]))"},
    {"FORMULE a = b", 1, "GEN_EQUAL(a, b)"},
    {"?x = 1", 1, "null"},
    {"FORMULE ?x = 1", 1, "null"},
    // Precompilation constants.
    {"a + b(c)", 5, "GEN_PLUS(const:a, const:b[const:c])"},
    {"a + b(c)", 1, "GEN_PLUS(a, b[obj:c])"},
};

INSTANTIATE_TEST_SUITE_P(Parse, ExpressionStructure, ::testing::ValuesIn(STRUCTURE_CASES),
                         [](const auto& info) {
                           // googletest wants distinct names free of characters such as ">", so
                           // the text is spelled out; the mode suffix keeps apart rows with one
                           // text, such as "ARRET" in modes 3 and 4.
                           return spelled_test_name(info.param.text) + "Mode" + std::to_string(info.param.mode);
                         });

// A text nested deeper than the reading limit gives no node and one message, in the
// language of the messages; one just below it parses.
TEST_F(ExpressionTextTest, DeepTextsAreRefused) {
  std::string text = "1";
  // Sums group to the left, so each " + 1" adds a level on top. The loop runs 9999 times, which
  // with the first "1" makes 10000 levels, the deepest text accepted.
  for (int k = 1; k < 10000; ++k) text += " + 1";
  EXPECT_NE(table.parse_text(text.c_str(), names, 1), 0u);
  EXPECT_EQ(output.text(), "");
  // Counted after the accepted parse, so that the comparison below concerns only the refused one,
  // of 10001 levels.
  const NODE_NUMBER before = table.count();
  text += " + 1";
  EXPECT_EQ(table.parse_text(text.c_str(), names, 1), 0u);
  EXPECT_EQ(output.text(), "Expression trop profonde : plus de 10000 niveaux d'imbrication.\n");
  EXPECT_EQ(table.count(), before);  // the nodes of the failed parse are gone
  EXPECT_EQ(table.depth_limit(), 0u);  // the limit holds only while a text is read
}

TEST_F(ExpressionTextTest, SameTextSameNode) {
  NODE_NUMBER first = table.parse_text("a > 1 ET b", names, 1);
  NODE_NUMBER second = table.parse_text("a > 1 ET b", names, 1);
  // Two failed parses would also compare equal, both being 0, so this has to be checked as well.
  EXPECT_NE(first, 0u);
  EXPECT_EQ(first, second);
}

TEST_F(ExpressionTextTest, EmptyText) {
  EXPECT_EQ(table.parse_text("", names, 1), 0u);
  // A null pointer is treated as an empty text and gives 0 too. The message is looked for after
  // both calls, so the check holds if either of them reported it.
  EXPECT_EQ(table.parse_text(nullptr, names, 1), 0u);
  EXPECT_NE(output.text().find("La chaine de caracteres est vide"), std::string::npos) << output.text();
}

// Two different refusals: a declaration where mode 1 wants an expression, then mode 0 with a text
// that mode 1 accepts.
TEST_F(ExpressionTextTest, FormsThatDoNotSuitTheMode) {
  EXPECT_EQ(parse("TYPE t ;", 1), "null");
  EXPECT_NE(output.text().find("L'expression est incorrecte"), std::string::npos) << output.text();
  // Without this the next search would also run through the messages of the first parse.
  output.clear();
  EXPECT_EQ(parse("x > 1", 0), "null");
  EXPECT_NE(output.text().find("Erreur dans l'analyse du fichier"), std::string::npos) << output.text();
}

TEST_F(ExpressionTextTest, ParseErrorsWithoutAFileName) {
  EXPECT_EQ(parse("?x = 1", 1), "null");
  EXPECT_EQ(output.text(), "Erreur sur '?'. syntax error.\n");
  output.clear();
  // The action is already complete at "1", and DE can't continue it, so the error falls on the
  // last word.
  EXPECT_EQ(parse("x <-- 1 DE", 3), "null");
  EXPECT_EQ(output.text(), "Erreur sur 'DE'. parse error, expecting `$'.\n");
}

TEST_F(ExpressionTextTest, ParseErrorsInEnglish) {
  // This second capture, in language 2, is the one that receives the messages here; the fixture's
  // output is not read.
  MAIN_REPORTER_CAPTURE english(2);
  keyword_catalogue().language = 2;  // The THEN keyword put before an action is "THEN".
  // The scanner must follow the catalogue: the inserted THEN is scanned along with the text, and
  // OF is a keyword in English only.
  scan_set_language(2);
  EXPECT_EQ(parse("x <-- 1 OF", 3), "null");
  EXPECT_EQ(english.text(), "Error on 'OF'. parse error, expecting `$'.\n");
}

// A parenthesis is fine after a name, as in "v(o)"; it is the comment opening "(*" that is
// refused, and the message names just its first character.
TEST_F(ExpressionTextTest, CommentsAreRefused) {
  EXPECT_EQ(parse("a (* note *)", 1), "null");
  EXPECT_NE(output.text().find("(0) : Erreur de syntaxe. Caractere '(' non reconnu."), std::string::npos)
      << output.text();
}

TEST_F(ExpressionTextTest, KeywordPrefixFollowsTheKeywordLanguage) {
  keyword_catalogue().language = 2;
  scan_set_language(2);
  // Modes 2, 4 and 3 are tried in turn with English settings, and the structures must be those the
  // French texts give.
  EXPECT_EQ(parse("x = y", 2), "GEN_EQUAL(x, y)");
  EXPECT_EQ(parse("STOP", 4), "STOP(-)");
  EXPECT_EQ(parse("x <-- 1", 3), "ASSIGNATION(x, 1)");
  keyword_catalogue().language = 0;
}

TEST_F(ExpressionTextTest, ActionFlagDoesNotLeakIntoTheNextCall) {
  // Mode 4 has to come first: a flag left set by it would turn the two following ARRET into STOP.
  EXPECT_EQ(parse("ARRET", 4), "STOP(-)");
  EXPECT_EQ(parse("ARRET", 3), "ASSIGNATION(ARRET, VRAI)");
  EXPECT_EQ(parse("ALORS ARRET", 1), "ASSIGNATION(ARRET, VRAI)");
}

TEST_F(ExpressionTextTest, ErrorInParenthesesRecoversAsErreurButFails) {
  NODE_NUMBER before = table.count();
  EXPECT_EQ(parse("a + (b c) * d", 1), "null");
  // The exact text shows that reading resumes after the parenthesis without a second message,
  // although the result is still no node.
  EXPECT_EQ(output.text(), "Erreur sur 'c'. parse error.\n");
  // The name interned during recovery stays in the symbol pool: a failed parse takes back its
  // nodes, not its names.
  EXPECT_EQ(names.find("Erreur") != 0, true);
  // The nodes the failed parse built are gone.
  EXPECT_EQ(table.count(), before);
}

TEST_F(ExpressionTextTest, AFailedParseLeavesNoNodeAndNoContext) {
  // Made before the failing parse, to show that discarding nodes stops short of those that were
  // there earlier.
  NODE_NUMBER kept = table.parse_text("k + 1", names, 1);
  NODE_NUMBER count = table.count();
  int depth = main_reporter().context_depth();
  // The text breaks off after a "+", when the alias, its type and part of the condition have
  // already been read.
  EXPECT_EQ(parse("SOIT x UN o VERIFIANT a + b +", 1), "null");
  EXPECT_EQ(table.count(), count);
  EXPECT_EQ(main_reporter().context_depth(), depth);
  EXPECT_EQ(structure(table, names, kept), "GEN_PLUS(k, 1)");
  // No mark was set by the caller, so the table must be back to having none.
  EXPECT_EQ(table.mark(), 0u);
}

TEST_F(ExpressionTextTest, ACallerMarkIsKept) {
  // The caller's mark is placed at the current end of the table; neither a failed nor a successful
  // parse may move it.
  table.set_mark(table.count());
  NODE_NUMBER mark = table.mark();
  EXPECT_EQ(parse("p ET", 1), "null");
  EXPECT_NE(parse("p ET q", 1), "null");
  EXPECT_EQ(table.mark(), mark);
  EXPECT_GT(table.count(), mark);
}

TEST_F(ExpressionTextTest, StackOverflow) {
  // Parentheses build no nodes, so this text is not deep as an expression; 10001 of them exhaust
  // the parser's own stack instead, which has a message of its own.
  std::string text = std::string(10001, '(') + "1" + std::string(10001, ')');
  EXPECT_EQ(parse(text.c_str(), 1), "null");
  EXPECT_EQ(output.text(), "Erreur sur '('. parser stack overflow.\n");
}

}  // namespace
