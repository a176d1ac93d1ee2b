// expression_verification_test.cpp: typing and verification of expressions read from
// text: typed operators and conversions, result domains, linearity, lists checked against
// domains, and the messages in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expressions/keyword_tables.h"
#include "expressions/operators.h"
#include "expressions/vrl1_environnement.h"
#include "model/vrl1_model.h"
#include "readers/order1_test_support.h"
#include "reading_model.h"
#include "report_capture.h"
#include "../test_names.h"

namespace {

// The structure of a verified node: the readers' form, with the accesses that name
// binding makes ("var:", "itf:", "obj:", "alias:" and the qualifier in brackets).
std::string shape(const VRL1_EXPRESSION_TAB& table, const SYMBOL_POOL& names, NODE_NUMBER n) {
  // An absent operand has node number 0 and is written "-", as in OF_TYPE(itf:feeds, -).
  if (n == 0) return "-";
  const VRL1_EXPRESSION& node = table.node(n);
  // For an access, first is a symbol number and second the node of its qualifier, or 0. "flow DE
  // next" is thus written var:flow[itf:next], and an unqualified access is just prefix and name.
  auto named = [&](const char* prefix) {
    std::string out = prefix + std::string(names.text_or_empty(node.first));
    return node.second ? out + "[" + shape(table, names, node.second) + "]" : out;
  };
  // These operators have to be handled before the general case below, which would take the symbol
  // number in first for a node number and recurse into an unrelated node.
  switch (node.op) {
    case OPI_VARIABLE_ACCESS: return named("var:");
    case OPI_INTERFACE_ACCESS: return named("itf:");
    case OPI_OBJECT_ACCESS: return named("obj:");
    case OPI_ALIAS_ACCESS: return named("alias:");
    case OPI_ALIAS_CREATION: return "ALIAS_CREATION(" + std::string(names.text_or_empty(node.first)) + ", " +
                                    shape(table, names, node.second) + ")";
    default: break;
  }
  const OPERATOR_TRAITS& traits = operator_traits(node.op);
  // Leaves have no operand nodes to visit, and the first operand of FORMAT is its format text, so
  // both are left to the readers' structure().
  if (traits.arity == 0 || node.op == OPI_FORMAT) return structure(table, names, n);
  // A single operand is held in first; second is not looked at.
  if (traits.arity == 1) return std::string(traits.name) + "(" + shape(table, names, node.first) + ")";
  return std::string(traits.name) + "(" + shape(table, names, node.first) + ", " + shape(table, names, node.second) + ")";
}

// Puts a newline between lines but none at the ends. An empty list gives "", which is what the
// rows without messages expect.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

// Reads a text into a model and verifies it in an environment tied to that model. verify() returns
// the structure, while the other results are left in members: the domain and linearity in env, the
// number of errors in errors.
class Verification : public testing::Test {
 protected:
  Verification() {
    // The keyword tables are filled before any text is read or any message is written.
    init_keyword_key_tables();
    scan_set_language(1);
  }

  // Verifies `text` (read in `mode`); the structure of the verified node.
  std::string verify(const char* text, int mode = 1) {
    NODE_NUMBER node = read(text, mode);
    // Differs from every structure shape() can give, so a text that fails to parse is not mistaken
    // for a failed verification. In that case env and errors keep the values of the previous call.
    if (!node) return "unread";
    // The environment carries its domain and linearity from one verification to the next, so it is
    // cleared first. The current type set by NameBinding survives this, since names are still
    // bound to its variables afterwards.
    env.reset_state();
    NODE_NUMBER out = 0;
    // The typed expression comes back through out as another node number when something had to
    // change; the node read is left as it was. Even with errors, out can hold an expression that
    // shape() writes.
    errors = model.expressions.node(node).verify(env, out);
    return shape(model.expressions, model.names, out);
  }

  // Reads `text` as French, whatever the language of the messages.
  NODE_NUMBER read(const char* text, int mode = 1) {
    const int language = keyword_catalogue().language;
    // Only the reading is done in French. The caller's language is put back right after the parse,
    // before the verification writes its messages.
    keyword_catalogue().language = 1;
    NODE_NUMBER node = model.expressions.parse_text(text, model.names, mode);
    keyword_catalogue().language = language;
    return node;
  }

  READING_MODEL<VRL1_MODEL> model;
  // Built from model, so it must stay declared after it: members are constructed in the order of
  // their declaration.
  VRL1_VERIF_ENVIRONNEMENT env{model};
  // Errors counted by the last verify(). Warnings are messages that leave it at 0.
  int errors = 0;
};

struct VERIFY_CASE {
  const char* text;
  int mode;
  const char* structure;  ///< Of the verified node.
  // Read from env after the verification. The messages give 1 as boolean, 2 as integer, 3 as real
  // and 4 as object; -1 marks an expression left without a domain.
  int domain;
  // Not the number of messages: 'a' = 'b' reports an unsuitable domain but counts 0 errors, since
  // it is only a warning.
  int errors;
  const char* english;  ///< Messages, one a line.
  const char* french;
};

class VerifyCases : public Verification, public testing::WithParamInterface<VERIFY_CASE> {};

TEST_P(VerifyCases, TypesAndReports) {
  const VERIFY_CASE& c = GetParam();
  // Both passes use the same table and environment, so the second also shows that verifying a text
  // again gives the same structure, domain and count.
  for (int language : {2, 1}) {
    // Made inside the loop, so its labels are those of one pass in one language.
    REPORT_CAPTURE capture(language);
    EXPECT_EQ(verify(c.text, c.mode), c.structure) << c.text;
    EXPECT_EQ(env.domain, c.domain) << c.text;
    EXPECT_EQ(errors, c.errors) << c.text;
    EXPECT_EQ(joined(capture.labels()), language == 2 ? c.english : c.french) << c.text;
  }
}

// In "1 + 2.5" the integer is wrapped in INTEGER_INTO_REAL and GEN_PLUS becomes REAL_PLUS, domain
// 3. Division and power go to reals even between integers: "3 / 2" converts both. A refused
// operator such as GEN_LESS keeps its generic form, though a comparison still has domain 1. In "(5
// % 2.5) + 1 < 3" the modulo leaves domain -1, and the sum and comparison above it add no message.
// Too few values for a format is an error, too many only a warning.
const VERIFY_CASE VERIFY_CASES[] = {
    // Typed operators and implicit conversions.
    {"1 + 2.5", 1, "REAL_PLUS(INTEGER_INTO_REAL(1), 2.5R)", 3, 0, "", ""},
    {"VRAI + 1", 1, "INTEGER_PLUS(BOOL_INTO_INTEGER(VRAI), 1)", 2, 0, "", ""},
    {"3 / 2", 1, "REAL_DIV(INTEGER_INTO_REAL(3), INTEGER_INTO_REAL(2))", 3, 0, "", ""},
    {"2 ** 3", 1, "REAL_POWER(INTEGER_INTO_REAL(2), INTEGER_INTO_REAL(3))", 3, 0, "", ""},
    {"7 % 2", 1, "INTEGER_MODULO(7, 2)", 2, 0, "", ""},
    {"- VRAI", 1, "INTEGER_UNARY_MINUS(BOOL_INTO_INTEGER(VRAI))", 2, 0, "", ""},
    {"SQRT(4)", 1, "REAL_SQRT(INTEGER_INTO_REAL(4))", 3, 0, "", ""},
    {"1 < 2.5", 1, "REAL_LESS(INTEGER_INTO_REAL(1), 2.5R)", 1, 0, "", ""},
    {"VRAI = FAUX", 1, "BOOLEAN_EQUAL(VRAI, FAUX)", 1, 0, "", ""},
    {"'a' = 'a'", 1, "SYMBOL_EQUAL('a', 'a')", 1, 0, "", ""},
    // Refused domains.
    {"5 % 2.5", 1, "INTEGER_MODULO(5, 2.5R)", -1, 1,
     "The domain REAL is unsuitable with the operator in the expression 5 % 2.5.",
     "Domaine REEL incompatible avec l'operateur dans l'expression 5 % 2.5."},
    {"VRAI < FAUX", 1, "GEN_LESS(VRAI, FAUX)", 1, 1,
     "The domain BOOLEAN is unsuitable with the operator in the expression TRUE < FALSE.",
     "Domaine BOOLEEN incompatible avec l'operateur dans l'expression VRAI < FAUX."},
    {"1 ET VRAI", 1, "BOOLEAN_AND(1, VRAI)", 1, 1,
     "The domain INTEGER is unsuitable with the operator in the expression 1 AND TRUE.",
     "Domaine ENTIER incompatible avec l'operateur dans l'expression 1 ET VRAI."},
    {"NON 1", 1, "BOOLEAN_NOT(1)", -1, 1,
     "The domain INTEGER is unsuitable with the operator in the expression NOT 1.",
     "Domaine ENTIER incompatible avec l'operateur dans l'expression NON 1."},
    {"'a' + 1", 1, "GEN_PLUS('a', 1)", -1, 1,
     "The domain 'a' is unsuitable with the operator in the expression 'a' + 1.",
     "Domaine 'a' incompatible avec l'operateur dans l'expression 'a' + 1."},
    // A failed sub-expression gives no second domain message.
    {"(5 % 2.5) + 1 < 3", 1, "GEN_LESS(GEN_PLUS(INTEGER_MODULO(5, 2.5R), 1), 3)", 1, 1,
     "The domain REAL is unsuitable with the operator in the expression 5 % 2.5.",
     "Domaine REEL incompatible avec l'operateur dans l'expression 5 % 2.5."},
    // Symbols of two domains without a common symbol: equality warns, order refuses.
    {"'a' = 'b'", 1, "SYMBOL_EQUAL('a', 'b')", 1, 0,
     "The domain 'a' is unsuitable with 'b' in 'a' = 'b'.",
     "Domaine 'a' incompatible avec 'b' dans 'a' = 'b'."},
    // IF: choice converted to integer, alternatives to the list's domain.
    {"VRAI ?= (1, 2.0)", 1, "REAL_IF(BOOL_INTO_INTEGER(VRAI), FREE_SEPARATION(INTEGER_INTO_REAL(1), 2R))", 3, 0,
     "", ""},
    {"2 ?= ('a', 'b', 'c')", 1, "SYMBOL_IF(2, FREE_SEPARATION(FREE_SEPARATION('a', 'b'), 'c'))", 7, 0, "", ""},
    {"1.5 ?= (1, 2)", 1, "INTEGER_IF(1.5R, FREE_SEPARATION(1, 2))", 2, 1,
     "the 1.5, expression de choix domain of ?= is unsuitable.\n\tRequired Domain : INTEGER.\n\tResulted Domain : REAL.",
     "Le domaine de 1.5, expression de choix de ?= est incorrect.\n\tDomaine attendu : ENTIER.\n\t Domaine obtenu : "
     "REEL."},
    // MIN and MAX.
    {"MIN(1, 2.5)", 1, "REAL_MIN(FREE_SEPARATION(INTEGER_INTO_REAL(1), 2.5R))", 3, 0, "", ""},
    {"MAX(VRAI, 3)", 1, "INTEGER_MAX(FREE_SEPARATION(BOOL_INTO_INTEGER(VRAI), 3))", 2, 0, "", ""},
    {"MAX(1, 'a')", 1, "GEN_MAX(FREE_SEPARATION(1, 'a'))", -1, 1,
     "The domain 'a' is unsuitable with the operator in the expression MAX(1, 'a').",
     "Domaine 'a' incompatible avec l'operateur dans l'expression MAX(1, 'a')."},
    // FORMAT.
    {"ECRIRE \"%f %d\"(1)", 4, "WRITE(FORMAT(\"%f %d\", INTEGER_INTO_REAL(1)))", 5, 1,
     "Not enough expressions with regard to format : '%f %d'.",
     "Pas assez d'expressions compte tenu du format : '%f %d'."},
    {"ECRIRE \"%d\"(1, 2, 3)", 4, "WRITE(FORMAT(\"%d\", FREE_SEPARATION(FREE_SEPARATION(1, 2), 3)))", 5, 0,
     "Too many expressions with regard to format : '%d'.", "Trop d'expressions compte tenu du format : '%d'."},
    {"ECRIRE \"v=%5.2x\"(1)", 4, "WRITE(FORMAT(\"v=%5.2x\", 1))", 5, 1,
     "Unknown format : '%5.2x' ; supported formats are %width[.precision]dieEfgG.",
     "Format inconnu : '%5.2x' ; les formats supportes sont : %largeur[.precision]dieEfgG."},
    {"ECRIRE \"%-d\"(1)", 4, "WRITE(FORMAT(\"%-d\", 1))", 5, 1,
     "Unknown format : '%-d' ; supported formats are %width[.precision]dieEfgG.",
     "Format inconnu : '%-d' ; les formats supportes sont : %largeur[.precision]dieEfgG."},
    {"ECRIRE \"100%%\"()", 4, "WRITE(FORMAT(\"100%%\", -))", 5, 0, "", ""},
    {"ECRIRE \"%s=%d\"('a', VRAI)", 4, "WRITE(FORMAT(\"%s=%d\", FREE_SEPARATION('a', BOOL_INTO_INTEGER(VRAI))))", 5, 0, "", ""},
    {"ECRIRE \"%d\"(2.5)", 4, "WRITE(FORMAT(\"%d\", 2.5R))", 5, 1,
     "the 2.5, 1er operande domain of %d is unsuitable.\n\tRequired Domain : INTEGER.\n\tResulted Domain : REAL.",
     "Le domaine de 2.5, 1er operande de %d est incorrect.\n\tDomaine attendu : ENTIER.\n\t Domaine obtenu : REEL."},
    // Random laws: parameter counts and domains.
    {"RAND_EXP(2)", 1, "RND_EXP(INTEGER_INTO_REAL(2))", 3, 0, "", ""},
    {"RAND_EXP(1.0, 2.0)", 1, "RND_EXP(FREE_SEPARATION(1R, 2R))", 3, 1,
     "the expression DIST of RAND_EXP has too many parameters : 2 instead of 1.",
     "L'expression LOI de RAND_EXP a trop de paramètres : 2 au lieu de 1 attendus."},
    {"RAND_POINT(1.0, 0.5, 2)", 1, "RND_PPP(FREE_SEPARATION(FREE_SEPARATION(1R, 0.5R), INTEGER_INTO_REAL(2)))", 3, 1,
     "the expression DIST of RAND_POINT has not enought parameters : 3 instead of 4.",
     "L'expression LOI de RAND_POINT n'a pas assez de paramètres : 3 au lieu de 4 attendus."},
};
INSTANTIATE_TEST_SUITE_P(Expressions, VerifyCases, testing::ValuesIn(VERIFY_CASES),
                         [](const auto& info) {
                           // The language is not part of the name, because each test goes through
                           // both languages itself.
                           return spelled_test_name(info.param.text) + "Mode" + std::to_string(info.param.mode);
                         });

TEST_F(Verification, SameNodeWhenVerifiedTwice) {
  REPORT_CAPTURE capture;
  NODE_NUMBER node = model.expressions.parse_text("1 + 2.5 * 3", model.names, 1);
  // Two runs on the node as read, then one on the typed result, are expected to end on a single
  // node number.
  NODE_NUMBER first = 0, second = 0, again = 0;
  model.expressions.node(node).verify(env, first);
  model.expressions.node(node).verify(env, second);
  // The typed expression already holds INTEGER_INTO_REAL around 1 and 3; verifying it must not
  // wrap them a second time.
  model.expressions.node(first).verify(env, again);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, again);
  // Shows that conversions were really inserted; otherwise the equalities above would hold for a
  // verification that does nothing.
  EXPECT_NE(first, node);
  // Verification builds new nodes and leaves the generic expression intact, so the same source
  // node can be verified again.
  EXPECT_EQ(structure(model.expressions, model.names, node), "GEN_PLUS(1, GEN_MUL(2.5R, 3))");
}

TEST_F(Verification, VerifyInDomain) {
  struct CASE {
    const char* text;
    // The domain asked for, which the verified expression must have or be converted to. Conversion
    // goes from boolean to integer and from integer to real; 2.5 is refused as an integer.
    int expected;
    // When the domain is refused, this is the expression itself, with no conversion around it.
    const char* structure;
    const char* message;
  } cases[] = {
      {"1", 3, "INTEGER_INTO_REAL(1)", ""},
      {"VRAI", 2, "BOOL_INTO_INTEGER(VRAI)", ""},
      {"2.5", 2, "2.5R", "the domain of 2.5 is unsuitable.\n\tRequired Domain : INTEGER.\n\tResulted Domain : REAL."},
      {"1", 1, "1", "the domain of 1 is unsuitable.\n\tRequired Domain : BOOLEAN.\n\tResulted Domain : INTEGER."},
      {"'a'", 4, "'a'", "the domain of 'a' is unsuitable.\n\tRequired Domain : OBJECT.\n\tResulted Domain : 'a'."},
      {"1", 0, "1", "the domain of 1 is unsuitable.\n\tRequired Domain : UNKNOWN.\n\tResulted Domain : INTEGER."},
  };
  // The rows share one table and environment, and the environment is not reset between them; each
  // row has its own capture.
  for (const CASE& c : cases) {
    REPORT_CAPTURE capture;
    NODE_NUMBER node = model.expressions.parse_text(c.text, model.names, 1);
    NODE_NUMBER out = 0;
    // A static call: it takes the node number and returns the error count, with the converted node
    // in out.
    int count = VRL1_EXPRESSION::verify_in_domain(node, env, out, c.expected);
    EXPECT_EQ(structure(model.expressions, model.names, out), c.structure) << c.text;
    EXPECT_EQ(joined(capture.labels()), c.message) << c.text;
    // An empty message goes with a count of 0 and any other with 1, so a row needs no count of its
    // own.
    EXPECT_EQ(count, *c.message ? 1 : 0) << c.text;
  }
}

TEST_F(Verification, ConversionsRefused) {
  REPORT_CAPTURE capture(1);
  NODE_NUMBER real = model.expressions.parse_text("2.5", model.names, 1);
  // convert_domain takes the node by reference so that it can put a conversion in its place; this
  // copy shows whether it did.
  NODE_NUMBER kept = real;
  // The last two arguments are the source and the target domain, here real to integer. The source
  // is given by the caller rather than found in the node.
  EXPECT_EQ(VRL1_EXPRESSION::convert_domain(kept, env, 3, 2), 1);
  EXPECT_EQ(kept, real);
  EXPECT_EQ(VRL1_EXPRESSION::convert_domain(kept, env, 3, 1), 1);
  // This pair returns 0 and adds no message, so the list below has only the two lines of the
  // refused conversions.
  EXPECT_EQ(VRL1_EXPRESSION::convert_domain(kept, env, 6, 1), 0);
  EXPECT_EQ(joined(capture.labels()),
            "La conversion REEL vers ENTIER est impossible dans l'expression 2.5\n"
            "La conversion REEL vers BOOLEEN est impossible dans l'expression 2.5");
}

// Linearity of formulas: "?" marks an unknown; the strictness flag follows divisions.
TEST_F(Verification, Linearity) {
  struct CASE {
    const char* text;
    // Expected value of env.nonlinear. None of these texts holds an unknown, so it stays 0 even
    // with a division or a function call.
    int nonlinear;
    int errors;
  } cases[] = {
      {"2 * 3", 0, 0},
      {"(2 + 3) / 4", 0, 0},
      {"SQRT(2) * 3 + 1", 0, 0},
  };
  for (const CASE& c : cases) {
    REPORT_CAPTURE capture;
    // The returned structure is dropped on purpose; the call is made for what it leaves in env and
    // errors.
    verify(c.text);
    EXPECT_EQ(env.nonlinear, c.nonlinear) << c.text;
    EXPECT_EQ(errors, c.errors) << c.text << joined(capture.labels());
  }
}

}  // namespace

namespace {

// A type Pump (real attribute flow, design constant size, an interface next to one Pump
// and an interface feeds to any number of Pumps), an object named flow and an object P1.
class NameBinding : public Verification {
 protected:
  // The type is completed before it is added to the model, and it is made current only once the
  // model can find it by name. Names are then looked up among the variables and interfaces of
  // Pump.
  NameBinding() {
    VRL1_TYPE pump(id("Pump"));
    pump.add_variable(variable("flow", VRL1_VARIABLE::ATTRIBUT, D_REAL), model.names);
    VRL1_VARIABLE size = variable("size", VRL1_VARIABLE::CONSTANT, D_INTEGER);
    // This role makes size a design constant, which a VERIFIANT condition may read: "size DE x >
    // 2" is accepted there, while "flow DE x > 2.0" is refused as not constant.
    size.role = 2;
    pump.add_variable(size, model.names);
    pump.add_interface(interface("next", 1, 1), model.names);
    // An upper bound of -1 stands for no limit and is written INFINITY or INFINI in the messages.
    // With the bounds 1 and 1 above, "flow DE next" names a single Pump, whereas "flow DE feeds"
    // is refused.
    pump.add_interface(interface("feeds", 0, -1), model.names);
    model.add_type(pump);
    // Named like the variable on purpose, to see which of the two a bare "flow" is bound to.
    model.add_object(VRL1_OBJECT(id("flow"), id("Pump"), true));
    model.add_object(VRL1_OBJECT(id("P1"), id("Pump"), true));
    env.set_current_type(model.types.find_name(id("Pump")));
  }
  // The same text gives the same number each time, so id("Pump") can be asked for again instead of
  // being kept.
  std::uint32_t id(const char* text) { return model.names.intern(text); }
  VRL1_VARIABLE variable(const char* name, int kind, int domain) {
    VRL1_VARIABLE result(FILE_READ_ELT{}, id(name), kind);
    result.set_domain(domain, model.names);
    return result;
  }
  // Both interfaces lead to Pumps, so flow and size can be read through them and through an alias
  // that runs over them.
  VRL1_INTERFACE interface(const char* name, int low, int high) {
    VRL1_INTERFACE result(FILE_READ_ELT{}, id(name));
    result.set_kind(id("Pump"), model.names);
    result.set_cardinality(low, high, model.names);
    return result;
  }
};

TEST_F(NameBinding, NamesQuantifiersAndCardinalities) {
  // P1 matches no variable of Pump and is bound to the object; pressure matches nothing and stays
  // a bare name with domain -1. An alias over feeds stands for one Pump at a time, so "flow DE x"
  // is accepted where "flow DE feeds" is not. When the set of a quantifier is refused, its alias
  // creation and conditions come back in the form the reader gave them, with obj:feeds instead of
  // itf:feeds.
  const VERIFY_CASE cases[] = {
      // A variable of the current type comes before an object of the same name.
      {"flow", 1, "var:flow", 3, 0, "", ""},
      {"flow + 1", 1, "REAL_PLUS(var:flow, INTEGER_INTO_REAL(1))", 3, 0, "", ""},
      {"P1", 1, "obj:P1", 4, 0, "", ""},
      {"flow DE next", 1, "var:flow[itf:next]", 3, 0, "", ""},
      {"pressure", 1, "pressure", -1, 1, "The element pressure can't be accessed.",
       "L'acces a cet element est impossible : pressure"},
      {"flow DE feeds", 1, "var:flow[itf:feeds]", 3, 1,
       "The cardinality INFINITY of the interface feeds is too big. Required cardinality : 1.",
       "La cardinalite INFINI de l'interface feeds est trop elevee. Cardinalite requise : 1"},
      {"IL_EXISTE x UN feeds TELLE_QUE flow DE x > 1.0", 1,
       "IT_EXISTS(ALIAS_CREATION(x, OF_TYPE(itf:feeds, -)), "
       "REAL_GREATER(var:flow[alias:x], 1R))",
       1, 0, "", ""},
      {"SOMME POUR_TOUT x UN feeds VERIFIANT size DE x > 2 DES_TERMES flow DE x", 1,
       "REAL_SUM(ALIAS_CREATION(x, VERIFYING(OF_TYPE(itf:feeds, -), "
       "INTEGER_GREATER(var:size[alias:x], 2))), var:flow[alias:x])",
       3, 0, "", ""},
      {"IL_EXISTE x UN feeds VERIFIANT flow DE x > 2.0 TELLE_QUE VRAI", 1,
       "IT_EXISTS(ALIAS_CREATION(x, VERIFYING(OF_TYPE(obj:feeds, -), GEN_GREATER(flow[obj:x], 2R))), VRAI)", -1, 1, "The expression flow OF x > 2 of VERIFYING is not constant.",
       "L'expression flow DE x > 2 de VERIFIANT n'est pas constante,"},
      {"IL_EXISTE x UN feeds DE_TYPE Valve TELLE_QUE VRAI", 1,
       "IT_EXISTS(ALIAS_CREATION(x, OF_TYPE(obj:feeds, type:Valve)), VRAI)", -1, 1,
       "The class Valve is not defined in the model.", "Le type Valve n'existe pas dans le modele."},
      {"SOMME POUR_TOUT x UN feeds DES_TERMES (VRAI ET x = P1)", 1,
       "INTEGER_SUM(ALIAS_CREATION(x, OF_TYPE(itf:feeds, -)), "
       "BOOL_INTO_INTEGER(BOOLEAN_AND(VRAI, OBJECT_EQUAL(alias:x, obj:P1))))",
       2, 0, "", ""},
  };
  // All rows go through one fixture, so the nodes of earlier rows are still in the table; verify()
  // resets the environment for each pass.
  for (const VERIFY_CASE& c : cases)
    for (int language : {2, 1}) {
      REPORT_CAPTURE capture(language);
      EXPECT_EQ(verify(c.text, c.mode), c.structure) << c.text;
      EXPECT_EQ(env.domain, c.domain) << c.text;
      EXPECT_EQ(errors, c.errors) << c.text;
      EXPECT_EQ(joined(capture.labels()), language == 2 ? c.english : c.french) << c.text;
    }
}

}  // namespace

namespace {

// Unknowns of formulas: products and divisions of unknowns, unknowns that are no variable.
TEST_F(NameBinding, LinearityOfFormulas) {
  // An unknown may be multiplied or divided by 2.0, but not multiplied by another unknown, nor
  // used as a divisor. A linearity error doesn't stop the typing: "?flow * ?flow = 1.0" still
  // becomes REAL_EQUAL over REAL_MUL, domain 1, with 1 error. "?size = 1" counts 2, once for being
  // an integer and once for being constant. In the last row the product runs over flow without
  // "?", so the only unknown is the other factor and no cardinality is required.
  const VERIFY_CASE cases[] = {
      {"?flow * 2.0 = 1.0", 2, "REAL_EQUAL(REAL_MUL(UNKNOWN_ACCESS(var:flow), 2R), 1R)", 1, 0, "", ""},
      {"?flow / 2.0 = 1.0", 2, "REAL_EQUAL(REAL_DIV(UNKNOWN_ACCESS(var:flow), 2R), 1R)", 1, 0, "", ""},
      {"?flow * ?flow = 1.0", 2, "REAL_EQUAL(REAL_MUL(UNKNOWN_ACCESS(var:flow), UNKNOWN_ACCESS(var:flow)), 1R)", 1,
       1, "Linearity problem on the expression ? flow * ? flow.",
       "Probleme de linearite sur cette expression : ? flow * ? flow"},
      {"2.0 / ?flow = 1.0", 2, "REAL_EQUAL(REAL_DIV(2R, UNKNOWN_ACCESS(var:flow)), 1R)", 1, 1,
       "Linearity problem on the expression 2 / ? flow.", "Probleme de linearite sur cette expression : 2 / ? flow"},
      {"?size = 1", 2, "INTEGER_EQUAL(UNKNOWN_ACCESS(var:size), 1)", 1, 2,
       "The unknown size domain is not REAL. Resulted domain : INTEGER\n"
       "The expression size is a constant expression.",
       "L'inconnue size n'est pas de domaine REEL. Domaine obtenu : ENTIER\n"
       "L'expression size n'est pas une expression variable."},
      // Products, maxima and minima of unknowns are linear over one term at most; sums always.
      {"(PRODUIT POUR_TOUT x UN feeds DES_TERMES ?flow DE x) = 1.0", 2,
       "REAL_EQUAL(REAL_PRODUCT(ALIAS_CREATION(x, OF_TYPE(itf:feeds, -)), UNKNOWN_ACCESS(var:flow[alias:x])), 1R)", 1, 1,
       "The cardinality INFINITY of the expression x A feeds is too big so that the formula won't be linear. "
       "Required cardinality : 1.",
       "La cardinalite INFINI de l'expression x UN feeds est trop elevee pour que la formule soit lineaire. "
       "Cardinalite requise : 1"},
      {"(MAXIMUM POUR_TOUT x UN feeds DES_TERMES ?flow DE x) = 1.0", 2,
       "REAL_EQUAL(REAL_MAXIMUM(ALIAS_CREATION(x, OF_TYPE(itf:feeds, -)), UNKNOWN_ACCESS(var:flow[alias:x])), 1R)", 1, 1,
       "The cardinality INFINITY of the expression x A feeds is too big so that the formula won't be linear. "
       "Required cardinality : 1.",
       "La cardinalite INFINI de l'expression x UN feeds est trop elevee pour que la formule soit lineaire. "
       "Cardinalite requise : 1"},
      {"(MINIMUM POUR_TOUT x UN feeds DES_TERMES ?flow DE x) = 1.0", 2,
       "REAL_EQUAL(REAL_MINIMUM(ALIAS_CREATION(x, OF_TYPE(itf:feeds, -)), UNKNOWN_ACCESS(var:flow[alias:x])), 1R)", 1, 1,
       "The cardinality INFINITY of the expression x A feeds is too big so that the formula won't be linear. "
       "Required cardinality : 1.",
       "La cardinalite INFINI de l'expression x UN feeds est trop elevee pour que la formule soit lineaire. "
       "Cardinalite requise : 1"},
      {"(SOMME POUR_TOUT x UN feeds DES_TERMES ?flow DE x) = 1.0", 2,
       "REAL_EQUAL(REAL_SUM(ALIAS_CREATION(x, OF_TYPE(itf:feeds, -)), UNKNOWN_ACCESS(var:flow[alias:x])), 1R)", 1, 0, "",
       ""},
      {"(PRODUIT POUR_TOUT x UN feeds DES_TERMES flow DE x) * ?flow = 1.0", 2,
       "REAL_EQUAL(REAL_MUL(REAL_PRODUCT(ALIAS_CREATION(x, OF_TYPE(itf:feeds, -)), var:flow[alias:x]), "
       "UNKNOWN_ACCESS(var:flow)), 1R)",
       1, 0, "", ""},
  };
  for (const VERIFY_CASE& c : cases)
    for (int language : {2, 1}) {
      // A new capture for each row and language keeps the exact comparison of messages free of
      // those from earlier passes.
      REPORT_CAPTURE capture(language);
      EXPECT_EQ(verify(c.text, c.mode), c.structure) << c.text;
      EXPECT_EQ(env.domain, c.domain) << c.text;
      EXPECT_EQ(errors, c.errors) << c.text;
      EXPECT_EQ(joined(capture.labels()), language == 2 ? c.english : c.french) << c.text;
    }
}

}  // namespace
