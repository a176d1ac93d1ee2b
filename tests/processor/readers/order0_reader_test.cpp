// order0_reader_test.cpp: the order-0 grammar and reader on small texts, run through the
// reader's harness (vrl0_compile): exit code, the order-0 reporter's messages in French and
// English (standard error, UTF-8) and the saved model read back (standard output).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "compiled_model_compare.h"
#include "order0/compiled_model.h"
#include "readers/parse_param.h"
#include "report_capture.h"
#include "file_bytes.h"
#include "scratch_dir.h"
#include "server/vrlp_run.h"
#include "utils/binfile.h"

namespace {

// One run of vrl0_compile: what goes in and what must come out. Rows whose reading or checks fail
// expect exit code 1 and no listing. A warning alone leaves the code at 0 and the model saved, as
// when a system is declared twice or an equation without unknown is dropped.
struct FIXTURE {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores,
  // and must be unique within its instantiation.
  const char* name;
  // A std::string and not a C string, since some rows build their text at run time, such as the
  // one with 110000 opening parentheses, and two hold a NUL byte, at which a C string would end.
  std::string text;
  // Extra arguments, empty for a run with the defaults. With -nofold an expression stays as
  // written, which lets a row show how it was grouped: the completed law lists as 1 - (0.1 + 0.2).
  // Without it constants are folded, so 1 - (0.25 + 0.5) lists as 0.25. With -lang fr the language
  // no longer follows the text, and the keyword OBJECT becomes a parse error.
  std::vector<std::string> options;
  // 0 when the model was saved, 1 when the text was refused; the check on the folder's files
  // depends on it too.
  int exit_code;
  // The whole of standard error in its order, "" when nothing may be reported. Accented letters
  // are UTF-8 here (C3 A8), unlike the single bytes that a report capture returns. The context
  // lines come again before each error they apply to, so two errors in one object name that object
  // twice.
  std::string err;
  std::string out;  ///< The saved model's listing, "" when nothing is saved.
};

// The listing's tail for a text without groups: the two built-in groups and their set.
const std::string FRENCH_GROUPS = "group 1 SANS_NOM sets 1\ngroup 2 TOUT sets 1\ngroup set 1 1 2\n";

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FIXTURE. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const FIXTURE& fixture, std::ostream* out) { *out << fixture.name; }

// Holds no state: each row gets its own folder and its own process, so no row depends on another
// or on the order they run in. Both instantiations below, Grammar and Checks, share the one test
// body; a new case is a new row, not a new test.
class Order0Reader : public testing::TestWithParam<FIXTURE> {};

// Runs the program on the row's text, then compares the exit code, both outputs and the files left
// behind. The checks are EXPECT and not ASSERT, so that a wrong exit code still shows the messages
// that explain it.
TEST_P(Order0Reader, MessagesAndSavedModel) {
  const FIXTURE& f = GetParam();
  SCRATCH_DIR dir;
  // Written as bytes, so that a NUL in the text and the line ends reach the reader unchanged; the
  // line numbers in the expected messages count on them.
  write_bytes(dir.file("text.vl"), f.text);
  std::vector<std::string> args = f.options;
  // The row's options come first, then -dump, which asks for the listing, then the source and the
  // model. Both names are relative to the scratch folder the program is run in, so messages begin
  // with "text.vl(2) :" and not with a path that changes from run to run.
  args.insert(args.end(), {"-dump", "text.vl", "model.rir"});
  VRLP_RUN run = run_built_program("vrl0_compile", dir.path(), args);
  EXPECT_EQ(run.exit_code, f.exit_code);
  // Compared as a whole, so spacing counts as well: "Erreur  :" has two blanks before the colon
  // and "Warning :" has one.
  EXPECT_EQ(run.err, f.err);
  // The listing is also exact. A change in how the listing prints a section therefore shows up in
  // every row that saves a model, and those texts have to be changed with it.
  EXPECT_EQ(run.out, f.out);
  // A refused text leaves no compiled model; no file written aside stays.
  std::set<std::string> files;
  // A directory iterator gives its entries in no fixed order, so the names go into a set.
  // Comparing the whole set, rather than asking whether the model exists, also catches a temporary
  // file that was not removed.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files.insert(entry.path().filename());
  std::set<std::string> expected{"text.vl"};
  // The model may be there only for exit code 0. This ties the two results together: a failing run
  // that still wrote model.rir fails the test, and so does a successful run that wrote nothing.
  if (f.exit_code == 0) expected.insert("model.rir");
  EXPECT_EQ(files, expected);
}

// Names the generated tests after their rows instead of their positions, so adding a row in the
// middle does not rename those after it.
std::string fixture_name(const testing::TestParamInfo<FIXTURE>& info) { return info.param.name; }

// The grammar: what it accepts, how it groups, what it reports while reading.
INSTANTIATE_TEST_SUITE_P(
    Grammar, Order0Reader,
    testing::Values(
        FIXTURE{"empty_text_reads_and_is_an_empty_model", "", {}, 1, "Erreur  : Le mod\xc3\xa8le est vide\n", ""},
        FIXTURE{"a_lone_expression_adds_nothing", "1 + 2 * 3\n", {}, 1, "Erreur  : Le mod\xc3\xa8le est vide\n", ""},
        FIXTURE{"two_systems_of_one_name_warn", "NOMS_DES_SYSTEMES S ; S ;\nOBJET o ;\n", {}, 0,
                "Warning : Ligne 1 : Systeme S deja declare\n", "object 1 o type \nsystem S equations -\n" + FRENCH_GROUPS},
        FIXTURE{"two_groups_of_one_name_fail", "NOMS_DES_GROUPES G ; G ;\nOBJET o ;\n", {}, 1,
                "Erreur  : Ligne 1 : Groupe G defini deux fois\n", ""},
        FIXTURE{"two_types_of_one_name_stay", "TYPE T ;\nTYPE T ;\nOBJET o EST_UN T ;\n", {}, 0, "",
                "object 1 o type T\ntype T\ntype T\n" + FRENCH_GROUPS},
        FIXTURE{"two_comparisons_in_a_row", "OBJET o ;\nATTRIBUT a REINITIALISATION 1 < 2 < 3 DOMAINE BOOLEEN ;\n", {}, 1,
                "text.vl(1) : Pendant la lecture de l'objet o\ntext.vl(2) : Erreur sur '<'. parse error.\n", ""},
        FIXTURE{"equal_then_different", "OBJET o ;\nATTRIBUT a REINITIALISATION 1 = 2 <> 3 DOMAINE BOOLEEN ;\n", {}, 1,
                "text.vl(1) : Pendant la lecture de l'objet o\ntext.vl(2) : Erreur sur '<>'. parse error.\n", ""},
        FIXTURE{"a_second_equal_after_the_value_facet", "OBJET o ;\nATTRIBUT a = 1 = 2 DOMAINE BOOLEEN ;\n", {}, 1,
                "text.vl(1) : Pendant la lecture de l'objet o\ntext.vl(2) : Erreur sur '='. parse error.\n", ""},
        FIXTURE{"grouping",
                "OBJET o ;\nATTRIBUT a = 2.0 ** 3.0 ** 2.0 DOMAINE REEL ;\n b = - 2.0 ** 2.0 DOMAINE REEL ;\n"
                " c = - 2 * 3 DOMAINE ENTIER ;\n d = NON FAUX ET FAUX DOMAINE BOOLEEN ;\n"
                " e = (1 < 2 ET 3 > 2 OU FAUX) DOMAINE BOOLEEN ;\n f REINITIALISATION 1 + 2 = 3 DOMAINE BOOLEEN ;\n"
                " g = AU_MOINS 1 PARMI VRAI ET FAUX DOMAINE BOOLEEN ;\n h = 1.0 + 1 ?= (1.0, 2.0) DOMAINE REEL ;\n",
                {"-nofold"}, 0, "",
                "object 1 o type \n"
                "  attribute 1 a kind 4 domain 3 = (2 ** 3) ** 2\n"
                "  attribute 2 b kind 4 domain 3 = -((2 ** 2))\n"
                "  attribute 3 c kind 4 domain 2 = -(2) * 3\n"
                "  attribute 4 d kind 4 domain 1 = NON FAUX ET FAUX\n"
                "  attribute 5 e kind 4 domain 1 = ((1 < 2) ET (3 > 2)) OU FAUX\n"
                "  attribute 6 f kind 4 domain 1 reinitialised = (1 + 2) = 3\n"
                "  attribute 7 g kind 4 domain 1 = AU_MOINS 1 PARMI (VRAI) ET FAUX\n"
                "  attribute 8 h kind 4 domain 3 = 1 + (1 ?=( 1 , 2))\n" +
                    FRENCH_GROUPS},
        FIXTURE{"quoted_function_name_is_an_attribute",
                "OBJET x ;\nCONSTANTE |MIN| = 7 DOMAINE ENTIER ;\nOBJET o ;\nATTRIBUT a = |MIN|(x) + 1 DOMAINE ENTIER ;\n"
                " b = MIN(5, 6) DOMAINE ENTIER ;\n",
                {}, 0, "",
                "object 1 x type \n  attribute 1 MIN kind 1 domain 2 = 7\nobject 2 o type \n"
                "  attribute 1 a kind 4 domain 2 = 8\n  attribute 2 b kind 4 domain 2 = 5\n" + FRENCH_GROUPS},
        FIXTURE{"references_by_object",
                "OBJET pump ;\nATTRIBUT speed = 1 DOMAINE ENTIER ;\nOBJET pump.in ;\nATTRIBUT speed = 2 DOMAINE ENTIER ;\n"
                "OBJET o ;\nATTRIBUT a = speed(pump) DOMAINE ENTIER ;\n b = speed(pump.in) DOMAINE ENTIER ;\n"
                " c = speed DE pump DOMAINE ENTIER ;\n",
                {}, 0, "",
                "object 1 pump type \n  attribute 1 speed kind 4 domain 2 = 1\nobject 2 pump.in type \n"
                "  attribute 1 speed kind 4 domain 2 = 2\nobject 3 o type \n"
                "  attribute 1 a kind 4 domain 2 = speed(pump)\n  attribute 2 b kind 4 domain 2 = speed(pump.in)\n"
                "  attribute 3 c kind 4 domain 2 = speed(pump)\n" + FRENCH_GROUPS},
        FIXTURE{"references_to_the_global_object",
                "GLOBAL\nATTRIBUT speed = 3 DOMAINE ENTIER ;\nOBJET o ;\nATTRIBUT a = speed DE GLOBAL DOMAINE ENTIER ;\n"
                " b = speed(GLOBAL) DOMAINE ENTIER ;\n c = speed DOMAINE ENTIER ;\n",
                {}, 0, "",
                "object 1 GLOBAL type GLOBAL\n  attribute 1 speed kind 4 domain 2 = 3\nobject 2 o type \n"
                "  attribute 1 a kind 4 domain 2 = speed(GLOBAL)\n  attribute 2 b kind 4 domain 2 = speed(GLOBAL)\n"
                "  attribute 3 c kind 4 domain 2 = speed(GLOBAL)\ntype GLOBAL\n" + FRENCH_GROUPS},
        FIXTURE{"a_call_of_a_sum_is_an_unknown_operator", "OBJET o ;\nATTRIBUT a = speed(1 + 2) DOMAINE ENTIER ;\n", {}, 1,
                "text.vl(1) : Pendant la lecture de l'objet o\nErreur  : Ligne 2 : L'operateur speed est inconnu\n", ""},
        FIXTURE{"a_call_of_a_qualified_name_is_an_unknown_operator",
                "OBJET o ;\nATTRIBUT a = speed(x DE y) DOMAINE ENTIER ;\n", {}, 1,
                "text.vl(1) : Pendant la lecture de l'objet o\nErreur  : Ligne 2 : L'operateur speed est inconnu\n", ""},
        FIXTURE{"default_then_reinitialisation_value",
                "OBJET o ;\nATTRIBUT a = 1 REINITIALISATION 2 DOMAINE ENTIER ;\n c LIBELLE \"un\" LIBELLE \"deux\" DOMAINE ENTIER ;\n",
                {}, 1,
                "text.vl(1) : Pendant la lecture de l'objet o\n"
                "Erreur  : Ligne 2 : L'attribut a a deja une valeur de reinitialisation\n"
                "text.vl(1) : Pendant la lecture de l'objet o\nErreur  : Ligne 3 : L'attribut c a deja un label : un\n",
                ""},
        FIXTURE{"reinitialisation_then_default_value",
                "OBJET o ;\nATTRIBUT b REINITIALISATION 2 DOMAINE ENTIER = 1 ;\n", {}, 1,
                "text.vl(1) : Pendant la lecture de l'objet o\n"
                "Erreur  : Ligne 2 : L'attribut b ne peut pas avoir, a la fois,une valeur de reinitialisation et une "
                "valeur par defaut\n",
                ""},
        FIXTURE{"effects_and_law_parameters", "OBJET o ;\nEFFET f LIBELLE \"panne\" ;\nPARAMETRE_LOI l = 1 ;\n", {}, 0, "",
                "object 1 o type \n  attribute 1 f kind 4 domain 1 reinitialised label \"panne\" = FAUX\n"
                "  attribute 2 l kind 2 domain 3 = 1\n" + FRENCH_GROUPS},
        FIXTURE{"a_step_given_by_number_only",
                "ORDRE_DES_ETAPES e1 ;\nOBJET o ;\nEFFET f ;\nINTERACTION r ETAPE 3 ALORS f ;\n", {}, 1,
                "text.vl(2) : Pendant la lecture de l'objet o\ntext.vl(4) : Pendant la lecture de la regle d'interaction r\n"
                "Erreur  : Ligne 4 : Regle sans etape\n",
                ""},
        FIXTURE{"an_unknown_step",
                "ORDRE_DES_ETAPES e1 ;\nOBJET o ;\nEFFET f ;\nINTERACTION r ETAPE zz ALORS f ;\n", {}, 1,
                "text.vl(2) : Pendant la lecture de l'objet o\ntext.vl(4) : Pendant la lecture de la regle d'interaction r\n"
                "Erreur  : Ligne 4 : Etape zz inconnue\n"
                "text.vl(2) : Pendant la lecture de l'objet o\ntext.vl(4) : Pendant la lecture de la regle d'interaction r\n"
                "Erreur  : Ligne 4 : Regle sans etape\n",
                ""},
        FIXTURE{"a_group_named_twice_in_a_facet",
                "ORDRE_DES_ETAPES e1 ;\nNOMS_DES_GROUPES g ;\nOBJET o ;\nEFFET f ;\nINTERACTION r ETAPE e1 GROUPE g g ALORS f ;\n",
                {}, 1,
                "text.vl(3) : Pendant la lecture de l'objet o\ntext.vl(5) : Pendant la lecture de la regle d'interaction r\n"
                "Erreur  : Ligne 5 : Groupe g cite deux fois\n",
                ""},
        FIXTURE{"a_group_facet_adds_the_group_of_every_rule",
                "ORDRE_DES_ETAPES e1 ;\nNOMS_DES_GROUPES g ;\nOBJET o ;\nEFFET f ;\nINTERACTION r ETAPE e1 GROUPE g ALORS f ;\n",
                {}, 0, "",
                "object 1 o type \n  attribute 1 f kind 4 domain 1 reinitialised variable = FAUX\nstage 1 e1 rules 1\n"
                "interaction r of o set 2 then 1 else -\naction 1 f(o) <-- VRAI\ngroup 1 SANS_NOM sets 1\n"
                "group 2 TOUT sets 1 2\ngroup 3 g sets 2\ngroup set 1 1 2\ngroup set 2 2 3\n"},
        FIXTURE{"a_formula_without_unknown_is_dropped", "OBJET o ;\nATTRIBUT x DOMAINE REEL ;\nEQUATION e FORMULE 1 = 2 ;\n",
                {}, 0,
                "text.vl(1) : Pendant la lecture de l'objet o\ntext.vl(3) : Pendant la lecture de l'equation e\n"
                "Warning : Ligne 3 : Equation ignoree\n",
                "object 1 o type \n  attribute 1 x kind 4 domain 3\n" + FRENCH_GROUPS},
        FIXTURE{"equation_sides",
                "OBJET o ;\nATTRIBUT x DOMAINE REEL ; y DOMAINE REEL ; z DOMAINE REEL ;\nEQUATION\n"
                " e1 FORMULE ?x + ?x = 0 ;\n e2 FORMULE ?x - ?x = 0 ;\n e3 FORMULE - ?x = 3 ;\n"
                " e4 FORMULE ?x * 2 + 3 = 4 ;\n e5 FORMULE ?x - ?y - ?z = 1 ;\n e6 FORMULE 2 - ?x - 3 = ?y ;\n"
                " e7 FORMULE ?x * 2 * 3 + ?y / 4 = ?z * 2 ** 3 ;\n",
                {"-nofold"}, 0, "",
                "object 1 o type \n  attribute 1 x kind 4 domain 3 variable\n  attribute 2 y kind 4 domain 3 variable\n"
                "  attribute 3 z kind 4 domain 3 variable\n"
                "equation e1 of o kind 0 [1 + 1] * x(o) = 0\n"
                "equation e2 of o kind 0 [1 - 1] * x(o) = 0\n"
                "equation e3 of o kind 0 [-(1)] * x(o) = 3\n"
                "equation e4 of o kind 0 [2] * x(o) = (4 - 3)\n"
                "equation e5 of o kind 0 [1] * x(o) [-(1)] * y(o) [-(1)] * z(o) = 1\n"
                "equation e6 of o kind 0 [-(1)] * x(o) [-(1)] * y(o) = (3 - 2)\n"
                "equation e7 of o kind 0 [(2 * 3)] * x(o) [1 / 4] * y(o) [-((2 ** 3))] * z(o) = 0\n" +
                    FRENCH_GROUPS},
        FIXTURE{"a_parse_deeper_than_the_stacks", "OBJET o ;\nATTRIBUT a = " + std::string(110000, '(') + "1 DOMAINE ENTIER ;\n",
                {}, 1,
                "text.vl(1) : Pendant la lecture de l'objet o\ntext.vl(2) : Erreur sur '('. parser stack overflow.\n", ""},
        FIXTURE{"an_expression_deeper_than_the_reader_accepts",
                [] {
                  // The text is built by a lambda called on the spot, because a loop can't stand
                  // inside the braces of a FIXTURE.
                  std::string sum = "1";
                  // 10001 additions nested one in another, just past the 10000 levels named in the
                  // expected message. The row above meets a different limit: its open parentheses
                  // pile up on the parser's stack before any expression is complete. Here each
                  // addition can be reduced as it is read, so the stack stays low and it is the
                  // depth of the finished expression that is refused.
                  for (int k = 0; k < 10001; ++k) sum += " + 1";
                  return "OBJET o ;\nATTRIBUT a = " + sum + " DOMAINE ENTIER ;\n";
                }(),
                {}, 1,
                "text.vl(1) : Pendant la lecture de l'objet o\n"
                "text.vl(2) : Expression trop profonde : plus de 10000 niveaux d'imbrication.\n",
                ""},
        FIXTURE{"english_keywords_give_english_messages",
                "STEPS_ORDER s ;\nSYSTEM_NAMES S ; S ;\nOBJECT o IS_A Pump ;\nATTRIBUTE x DOMAIN REAL ; n DOMAIN INTEGER ;\n"
                "EFFECT f ;\nEQUATION e EQUATION_SYSTEM S FORMULA ?n = 2 ;\n"
                "OCCURRENCE d MAY_OCCUR TRANSITION t DIST WEI(1.5, 2, 3, 4) ;\n"
                "INTERACTION r STEP s IF x > 1 THEN f, y <-- 2 ELSE SOLVE_SYSTEM(T) ;\n",
                {}, 1,
                "Warning : Line 2 : the system S has already been defined\n"
                "text.vl(6) : During the control of the equation e.\nError   : Line 6 : the unknown n(o) must be real.\n"
                "text.vl(3) : During the control of the object o.\ntext.vl(3) : During the control of the interaction rule r.\n"
                "Error   : Line 8 : the attribute or the constant y(o) is unknown.\n"
                "text.vl(3) : During the control of the object o.\ntext.vl(3) : During the control of the interaction rule r.\n"
                "Error   : Line 8 : the system T is not defined.\n"
                "text.vl(3) : During the control of the object o.\ntext.vl(3) : During the control of the occurrence rule d.\n"
                "text.vl(3) : During the control of the transition t.\n"
                "Error   : Line 7 : the expression is not within the domain INTEGER.\n",
                ""},
        FIXTURE{"english_texts_name_the_built_in_groups_in_english",
                "STEPS_ORDER s ;\nGROUP_NAMES G ;\nOBJECT o ;\nEFFECT f ;\nINTERACTION r STEP s GROUP G THEN f ;\n", {}, 0, "",
                "object 1 o type \n  attribute 1 f kind 4 domain 1 reinitialised variable = FALSE\nstage 1 s rules 1\n"
                "interaction r of o set 2 then 1 else -\naction 1 f(o) <-- TRUE\ngroup 1 WITHOUT_NAME sets 1\n"
                "group 2 ALL sets 1 2\ngroup 3 G sets 2\ngroup set 1 1 2\ngroup set 2 2 3\n"},
        FIXTURE{"a_group_called_like_the_built_in_one_keeps_the_key", "NOMS_DES_GROUPES TOUT ;\nOBJET o ;\n", {}, 0, "",
                "object 1 o type \ngroup 1 SANS_NOM sets 1\ngroup 2 VRL0_group_all sets 1\ngroup 3 TOUT sets -\n"
                "group set 1 1 2\n"},
        FIXTURE{"the_language_given_decides_the_keywords", "OBJECT o ;\n", {"-lang", "fr"}, 1,
                "text.vl(1) : Erreur sur 'o'. parse error.\n", ""},
        // A NUL byte is reported in the text's language, skipped, and fails the reading.
        FIXTURE{"a_nul_byte_is_reported", std::string("OBJET o ;\n") + '\0' + "\n", {}, 1,
                "text.vl(1) : Pendant la lecture de l'objet o\ntext.vl(2) : Erreur de syntaxe. Octet nul dans le texte.\n", ""},
        FIXTURE{"a_nul_byte_is_reported_in_english", std::string("OBJECT o ;\n") + '\0' + "\n", {}, 1,
                "text.vl(1) : During the reading of the object o.\ntext.vl(2) : Syntax error. A NUL byte is in the text.\n",
                ""}),
    fixture_name);

// The checks after reading.
INSTANTIATE_TEST_SUITE_P(
    Checks, Order0Reader,
    testing::Values(
        FIXTURE{"a_syntax_error_skips_the_checks",
                "OBJET o ;\nATTRIBUT a = 1 + VRAI DOMAINE ENTIER ;\n b = ;\n", {}, 1,
                "text.vl(1) : Pendant la lecture de l'objet o\ntext.vl(3) : Erreur sur ';'. parse error.\n", ""},
        FIXTURE{"names_designate_the_first_object_of_a_name",
                "OBJET o ;\nATTRIBUT a = 1 DOMAINE ENTIER ;\nOBJET o ;\nATTRIBUT a = 2 DOMAINE ENTIER ;\nOBJET p ;\nINTERFACE i = o ;\n",
                {}, 0, "",
                "object 1 o type \n  attribute 1 a kind 4 domain 2 = 1\nobject 2 o type \n"
                "  attribute 1 a kind 4 domain 2 = 2\nobject 3 p type \n  interface i 1\n" + FRENCH_GROUPS},
        FIXTURE{"an_interface_to_a_missing_object", "OBJET p ;\nINTERFACE i = o q ;\n", {}, 1,
                "Erreur  : Ligne 2 : o n'est pas un nom d'objet\nErreur  : Ligne 2 : q n'est pas un nom d'objet\n", ""},
        FIXTURE{"a_step_name_used_in_two_steps", "ORDRE_DES_ETAPES\n e1 , x ;\n e2 , x , e2 ;\nOBJET o ;\n", {}, 1,
                "Erreur  : Ligne 3 : Etape x deja utilisee pour l'etape e2\n"
                "Erreur  : Ligne 3 : Etape e2 declaree deux fois pour la meme etape\n"
                "Erreur  : Ligne 2 : Etape x deja utilisee pour l'etape e1\n",
                ""},
        FIXTURE{"the_last_alternative_completes_the_instantaneous_law",
                "OBJET o ;\nOCCURRENCE d IL_PEUT_SE_PRODUIRE TRANSITION t1 LOI INS(0.1) OU_BIEN TRANSITION t2 LOI INS(0.2)"
                " OU_BIEN TRANSITION t3 ;\n",
                {"-nofold"}, 0, "",
                "object 1 o type \noccurrence d of o set 1 law 1\n  transition t1 kind 1 (0.1) actions -\n"
                "  transition t2 kind 1 (0.2) actions -\n  transition t3 kind 1 (1 - (0.1 + 0.2)) actions -\n" +
                    FRENCH_GROUPS},
        FIXTURE{"the_completion_folds",
                "OBJET o ;\nOCCURRENCE d IL_PEUT_SE_PRODUIRE TRANSITION t1 LOI INS(0.25) OU_BIEN TRANSITION t2 LOI INS(0.5)"
                " OU_BIEN TRANSITION t3 ;\n",
                {}, 0, "",
                "object 1 o type \noccurrence d of o set 1 law 1\n  transition t1 kind 1 (0.25) actions -\n"
                "  transition t2 kind 1 (0.5) actions -\n  transition t3 kind 1 (0.25) actions -\n" + FRENCH_GROUPS},
        FIXTURE{"a_single_transition_without_law", "OBJET o ;\nOCCURRENCE d IL_PEUT_SE_PRODUIRE TRANSITION t ;\n", {}, 1,
                "text.vl(1) : Pendant la verification de l'objet o\n"
                "text.vl(1) : Pendant la verification de la regle d'occurrence d\n"
                "text.vl(1) : Pendant la verification de la transition t\nErreur  : Ligne 2 : La loi  est inconnue\n",
                ""},
        FIXTURE{"failures_come_after_the_other_transitions",
                "OBJET o ;\nOCCURRENCE d IL_PEUT_SE_PRODUIRE DEFAILLANCE t1 LOI INS(0.25) OU_BIEN REPARATION t2 LOI INS(0.75) ;\n",
                {}, 0, "",
                "object 1 o type \noccurrence d of o set 1 law 1\n  transition t2 kind 3 (0.75) actions -\n"
                "  transition t1 kind 2 (0.25) actions -\n" + FRENCH_GROUPS},
        FIXTURE{"alternatives_need_the_instantaneous_law",
                "OBJET o ;\nOCCURRENCE d IL_PEUT_SE_PRODUIRE DEFAILLANCE t1 LOI EXP(0.25) OU_BIEN TRANSITION t2 ;\n", {}, 1,
                "text.vl(1) : Pendant la verification de l'objet o\n"
                "text.vl(1) : Pendant la verification de la regle d'occurrence d\n"
                "Erreur  : Ligne 2 : La transition t1 n'a pas une loi INSTANTANEE\n"
                "text.vl(1) : Pendant la verification de l'objet o\n"
                "text.vl(1) : Pendant la verification de la regle d'occurrence d\n"
                "text.vl(1) : Pendant la verification de la transition t2\nErreur  : Ligne 2 : La loi  est inconnue\n",
                ""},
        FIXTURE{"law_parameters_by_kind_and_count",
                "OBJET o ;\nOCCURRENCE\n d1 IL_PEUT_SE_PRODUIRE TRANSITION t1 LOI WEI(1.5, 2, 3, 4) ;\n"
                " d2 IL_PEUT_SE_PRODUIRE TRANSITION t2 LOI ERL(1.0, 2, 3.0) ;\n"
                " d3 IL_PEUT_SE_PRODUIRE TRANSITION t3 LOI WEI(1, 2, 3, 4) ;\n",
                {}, 1,
                "text.vl(1) : Pendant la verification de l'objet o\n"
                "text.vl(1) : Pendant la verification de la regle d'occurrence d1\n"
                "text.vl(1) : Pendant la verification de la transition t1\n"
                "Erreur  : Ligne 3 : L'expression n'est pas du domaine ENTIER\n"
                "text.vl(1) : Pendant la verification de l'objet o\n"
                "text.vl(1) : Pendant la verification de la regle d'occurrence d2\n"
                "text.vl(1) : Pendant la verification de la transition t2\n"
                "Erreur  : Ligne 4 : La loi n'a pas le bon nombre de param\xc3\xa8tres (attendu 2 : obtenu 3)\n",
                ""},
        FIXTURE{"an_unknown_law_name", "OBJET o ;\nOCCURRENCE d IL_PEUT_SE_PRODUIRE TRANSITION t LOI INCONNUE(1) ;\n", {}, 1,
                "text.vl(1) : Pendant la lecture de l'objet o\ntext.vl(2) : Pendant la lecture de la regle d'occurrence d\n"
                "Erreur  : Ligne 2 : La loi INCONNUE est inconnue\n",
                ""},
        FIXTURE{"an_equation_of_an_unknown_system_is_not_checked",
                "OBJET o ;\nATTRIBUT x DOMAINE REEL ;\nEQUATION e SYSTEME_EQUATIONS S FORMULE ?zz = 1 ;\n", {}, 1,
                "text.vl(3) : Pendant la verification de l'equation e\nErreur  : Ligne 3 : Systeme S non defini\n", ""},
        FIXTURE{"unknowns_must_be_real_attributes",
                "OBJET o ;\nATTRIBUT n DOMAINE ENTIER ;\nCONSTANTE c = 1.0 DOMAINE REEL ;\nEQUATION\n e1 FORMULE ?n = 1 ;\n"
                " e2 FORMULE ?c = 1 ;\n",
                {}, 1,
                "text.vl(5) : Pendant la verification de l'equation e1\n"
                "Erreur  : Ligne 5 : L'inconnue n(o) doit etre de domaine REEL\n"
                "text.vl(6) : Pendant la verification de l'equation e2\n"
                "Erreur  : Ligne 6 : L'attribut ou la constante c(o) est inconnu\n",
                ""},
        FIXTURE{"a_function_name_without_its_operand",
                "OBJET o ;\nATTRIBUT a = SIN DOMAINE REEL ;\n b = MIN DOMAINE REEL ;\n", {}, 1,
                "text.vl(1) : Pendant la verification de l'objet o\n"
                "Erreur  : Ligne 2 : le nombre d'operandes de SIN n'est pas correct : attendu 1\n"
                "text.vl(1) : Pendant la verification de l'objet o\n"
                "Erreur  : Ligne 3 : le nombre d'operandes de MIN n'est pas correct : attendu 1\n",
                ""},
        FIXTURE{"a_type_without_paragraph_gets_a_record", "OBJET o EST_UN Machine ;\n", {}, 0, "",
                "object 1 o type Machine\ntype Machine\n" + FRENCH_GROUPS},
        FIXTURE{"a_constant_refers_to_a_missing_attribute", "OBJET o ;\nCONSTANTE c = zz DOMAINE ENTIER ;\n", {}, 1,
                "text.vl(1) : Pendant la verification de l'objet o\n"
                "Erreur  : Ligne 2 : L'attribut ou la constante zz(o) est inconnu\n",
                ""},
        FIXTURE{"a_whole_model",
                "ORDRE_DES_ETAPES\n  etape1 , e1 LIBELLE \"premiere\" ;\n  etape2 2 CONDITION VRAI ;\n"
                "NOMS_DES_SYSTEMES\n  S1 LIBELLE \"sys\" ;\nNOMS_DES_GROUPES\n  G1 ;\n  G2 LIBELLE \"deux\" ;\n"
                "TYPE Pompe ;\nDESCRIPTION \"une pompe\"\nTYPE PompeSecours SORTE_DE Pompe ;\n"
                "GLOBAL\n  CONSTANTE\n    k = 2 DOMAINE ENTIER ;\n"
                "OBJET p1 EST_UN Pompe ;\n  DESCRIPTION \"pompe 1\" ;\n  INTERFACE\n    aval = p2 ;\n"
                "  ATTRIBUT\n    debit = 1.5 DOMAINE REEL ;\n    etat DOMAINE 'marche' 'arret' = 'marche' ;\n"
                "    x DOMAINE REEL MUTABLE ;\n  EFFET\n    panne ;\n  PARAMETRE_LOI\n    lambda = 1.0E-3 ;\n"
                "  EQUATION\n    eq1 SYSTEME_EQUATIONS S1 GENRE LINEAIRE FORMULE ?x * 2 + 3 = 4 ;\n"
                "  OCCURRENCE\n    def GROUPE G1 IL_PEUT_SE_PRODUIRE TRANSITION t1 LOI INS(lambda) PROVOQUE x <-- 0.5"
                " OU_BIEN DEFAILLANCE t2 LOI INS(0.2) OU_BIEN TRANSITION t3 ;\n"
                "  INTERACTION\n    r1 ETAPE etape1 SI debit > k ALORS panne, x <-- debit * 2 SINON RESOUDRE_SYSTEME(S1) ;\n"
                "OBJET p2 ;\n",
                {}, 0, "",
                "object 1 GLOBAL type GLOBAL\n  attribute 1 k kind 1 domain 2 = 2\n"
                "object 2 p1 type Pompe \"pompe 1\"\n  attribute 1 debit kind 4 domain 3 = 1.5\n"
                "  attribute 2 etat kind 4 domain 5 'marche' 'arret' = 'marche'\n"
                "  attribute 3 x kind 4 domain 3 variable mutable\n"
                "  attribute 4 panne kind 4 domain 1 reinitialised variable = FAUX\n"
                "  attribute 5 lambda kind 2 domain 3 = 0.001\n  interface aval 3\nobject 3 p2 type \n"
                "type Pompe\ntype PompeSecours Pompe\ntype GLOBAL\n"
                "stage 1 etape1 e1 rules 1\nstage 2 etape2 number 2 if VRAI rules -\nsystem S1 equations 1\n"
                "equation eq1 of p1 kind 1 [2] * x(p1) = 1\n"
                "interaction r1 of p1 set 1 if debit(p1) > k(GLOBAL) then 1 2 else 3\n"
                "occurrence def of p1 set 2 law 1\n  transition t1 kind 1 (lambda(p1)) actions 4\n"
                "  transition t3 kind 1 (1 - (lambda(p1) + 0.2)) actions -\n  transition t2 kind 2 (0.2) actions -\n"
                "action 1 panne(p1) <-- VRAI\naction 2 x(p1) <-- debit(p1) * 2\naction 3 solve S1 system 1\n"
                "action 4 x(p1) <-- 0.5\n"
                "group 1 SANS_NOM sets 1\ngroup 2 TOUT sets 1 2\ngroup 3 G1 sets 2\ngroup 4 G2 sets -\n"
                "group set 1 1 2\ngroup set 2 2 3\n"}),
    fixture_name);

// A plain TEST can share the name Order0Reader with the parameterized class, because GoogleTest
// registers the rows above under Grammar/Order0Reader and Checks/Order0Reader.
TEST(Order0Reader, AnUnreadableTextIsReported) {
  SCRATCH_DIR dir;
  // No missing.vl is written, so the run fails before there is any text to tell the language from,
  // and the message comes in French. Neither -lang nor -dump is given.
  VRLP_RUN run = run_built_program("vrl0_compile", dir.path(), {"missing.vl", "model.rir"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "Erreur  : Ouverture du fichier missing.vl impossible.\n");
}

// Here the text is read and only the save fails. The keyword OBJECT makes the text English, and
// the message about the output file follows that language.
TEST(Order0Reader, SavingIntoAMissingFolderIsReported) {
  SCRATCH_DIR dir;
  write_bytes(dir.file("text.vl"), "OBJECT o ;\n");
  // The folder no does not exist in the scratch folder, and the program is expected to report that
  // rather than create it. The message quotes the path just as it was given.
  VRLP_RUN run = run_built_program("vrl0_compile", dir.path(), {"text.vl", "no/model.rir"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "Error   : The file no/model.rir can't be created.\n");
}

// Lays out each value as four bytes, lowest first, whatever the byte order of the machine running
// the test. 3 becomes 03 00 00 00, and 1013, which is 0x3F5, becomes F5 03 00 00. The expected
// files can then be written as lists of numbers.
std::string words(std::initializer_list<std::uint32_t> values) {
  std::string bytes;
  for (std::uint32_t value : values)
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// Reads back one value laid out as words does it. The caller must make sure that offset + 3 lies
// inside the bytes, as no range is checked here.
std::uint32_t word_at(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  // Starts at the highest byte and shifts it up as lower ones join. The cast to unsigned char
  // matters where char is signed: the byte 80 would otherwise widen to FFFFFF80 and set all the
  // upper bits. With it, 80 00 00 00 gives 128.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// The whole file of the smallest model, section by section.
TEST(Order0Save, TheBytesOfTheSmallestModel) {
  // Pins the file format itself: the expected bytes are put together by hand, not by the writer,
  // so a changed field, order or offset can't go unnoticed by changing on both sides at once.
  SCRATCH_DIR dir;
  // One object with nothing in it is the least that can be saved, as a text without objects is
  // refused as an empty model.
  write_bytes(dir.file("text.vl"), "OBJET o ;\n");
  ASSERT_EQ(run_built_program("vrl0_compile", dir.path(), {"text.vl", "model.rir"}).exit_code, 0);
  // The lengths are given because both literals contain NUL bytes, and a string built without them
  // would stop at the first. SANS_NOM starts at offset 1, TOUT at 9 + 16 = 25, text.vl at 25 + 4 +
  // 11 = 40 and o at 48. The records below refer to a name by its offset plus one: 2, 26 and 49.
  // The source file's name is in the pool too, so calling the text differently would change the
  // bytes.
  std::string pool = std::string("\0SANS_NOM", 9) + std::string(16, '\0') + "TOUT" + std::string(11, '\0') +
                     std::string("text.vl\0o\0", 10);
  // Adds up 9 + 16 + 4 + 11 + 10. The same 50 is written by hand as the pool's length word, and it
  // gives section 13 its 58 bytes: that word, the 50 bytes and the closing word. Stopping here
  // shows a miscounted literal as such, rather than as a difference somewhere in the file.
  ASSERT_EQ(pool.size(), 50u);
  // Four words, then an (offset, length) pair for each of 14 sections, make 16 + 14 * 8 = 128
  // bytes, where the first section starts. The sections do not lie in the order of their numbers:
  // 2 fills 128 to 136, then come 5, 6, 7, 8, 9, 3, 10, 11, 1 and 13. Section 0 has an offset but
  // no bytes. Adding a word to a section moves the offset of each one after it, and the table has
  // to follow.
  std::string expected =
      words({3, 2, 2, 14,                              // header
             128, 0, 232, 4, 128, 8, 176, 4, 0, 0,     // sections 0 to 4: (offset, length)
             136, 4, 140, 24, 164, 4, 168, 4, 172, 4,  // 5 to 9
             180, 36, 216, 16, 0, 0, 236, 58}) +       // 10 to 13
      words({0, 0}) +                                  // 2: no system, no equation
      words({0}) +                                     // 5: no type
      words({1, 49, 0, 0, 0, 0}) +                     // 6: object "o", no type, attribute, interface
      words({0}) + words({0}) + words({0}) +           // 7, 8, 9: no step, rule
      words({0}) +                                     // 3: no action
      words({2, 2, 0, 1, 1, 26, 0, 1, 1}) +            // 10: SANS_NOM and TOUT, both in set 1
      words({1, 2, 1, 2}) +                            // 11: the default set {1, 2}
      words({0}) +                                     // 1: no expression
      words({50}) + pool + words({1013});              // 13: the pool
  // The last pair, 236 and 58, puts the end of the file at 294 bytes; a longer or shorter file
  // fails as well.
  EXPECT_EQ(read_bytes(dir.file("model.rir")), expected);
}

// A model with something in every section, against its golden file, read back and written
// again to the same bytes. VRL_UPDATE_GOLDEN=1 rewrites the golden file after a checked change.
TEST(Order0Save, GoldenModelAndRoundTrip) {
  SCRATCH_DIR dir;
  // The source is copied under its own name and compiled by that relative name. The name ends up
  // in the pool, so a path or another name would give bytes that differ from the golden file.
  write_bytes(dir.file("small_model.vl"), read_bytes(std::string(VRL_TEST_DATA) + "/order0/small_model.vl"));
  ASSERT_EQ(run_built_program("vrl0_compile", dir.path(), {"small_model.vl", "model.rir"}).exit_code, 0);
  std::string bytes = read_bytes(dir.file("model.rir"));
  std::string golden_path = std::string(VRL_TEST_DATA) + "/order0/small_model.rir";
  // Having the variable set is enough, whatever its value, even 0. The golden file is overwritten
  // before it is read, so the comparison that follows can't fail in such a run; the new bytes must
  // be checked by other means.
  if (std::getenv("VRL_UPDATE_GOLDEN")) write_bytes(golden_path, bytes);
  EXPECT_EQ(bytes, read_bytes(golden_path));

  // Sections follow each other in the reader's order, without gaps, to the end of the file;
  // 4 and 12 stay (0, 0).
  std::uint32_t next = RIR_HEADER_SIZE;
  // Section k has its offset at byte 16 + 8 * k of the header and its length four bytes further.
  // next is where the coming section must start. In the smallest model above, section 2 is at 128
  // with 8 bytes, so 5 must be at 136, and its 4 bytes put 6 at 140. A gap or an overlap shows at
  // the first section after it.
  for (int k : COMPILED_MODEL::READER_ORDER) {
    EXPECT_EQ(word_at(bytes, 16 + 8 * k), next) << k;
    next += word_at(bytes, 20 + 8 * k);
  }
  // After the last section next must be the file's size, so no bytes may follow that no section
  // accounts for.
  EXPECT_EQ(next, bytes.size());
  // A pair that is not used holds 0 for the offset as well, unlike an empty section, which still
  // has a place in the file. One sum checks both words.
  for (int k : {4, 12}) EXPECT_EQ(word_at(bytes, 16 + 8 * k) + word_at(bytes, 20 + 8 * k), 0u) << k;

  COMPILED_MODEL model;
  // An ASSERT, since writing back a model that was only partly read would prove nothing. On
  // failure the reader's own reason is added to the test's output.
  ASSERT_TRUE(model.read(dir.file("model.rir").c_str())) << model.refusal();
  std::string again = dir.file("again.rir");
  {
    // The file object lives in a block of its own, so that it is gone before the bytes are read
    // back by name below.
    BINFILE file;
    ASSERT_NE(file.open(again, std::ios::out | std::ios::binary | std::ios::trunc), nullptr);
    // The same section order as the compiled file has must be given; with another order the
    // offsets in the header would differ even for an equal model.
    ASSERT_TRUE(model.write(file, COMPILED_MODEL::READER_ORDER));
  }
  // Compared with the first file and not with the golden one, so this also says something when the
  // golden file is out of date: whatever the reader takes in, the writer has to give back.
  EXPECT_EQ(read_bytes(again), bytes);
}

// The model read back is the one the reading context holds.
TEST(Order0Save, TheSavedModelIsTheCheckedOne) {
  // Unlike the tests above, this one parses inside the test's own process, because it needs the
  // reading context still in memory after the save.
  SCRATCH_DIR dir;
  std::string text = dir.file("small_model.vl");
  write_bytes(text, read_bytes(std::string(VRL_TEST_DATA) + "/order0/small_model.vl"));
  // Set up before the reading starts, so that a report made while parsing, saving or filling is
  // caught; the last check demands that there was none.
  ORDER0_REPORT_CAPTURE reports(1);
  PARSE_PARAM reading(1);
  ASSERT_TRUE(reading.parse_file(text.c_str()));
  ASSERT_TRUE(reading.write_compiled_model(dir.file("model.rir").c_str()));
  COMPILED_MODEL saved;
  ASSERT_TRUE(saved.read(dir.file("model.rir").c_str())) << saved.refusal();
  // Uses the reading's own name pool instead of a new one, so its names are the same handles as in
  // the saved file and can be compared as numbers. The model holds a pointer to the pool, which
  // stays valid because reading is declared earlier and so destroyed later.
  COMPILED_MODEL held(&reading.names);
  reading.fill_compiled_model(held);
  // One side went through the file, the other was filled straight from the context. A field lost
  // or changed on the way to disk and back shows up as a difference between the two.
  expect_same_sections(saved, held);
  // The pools are compared by length only.
  EXPECT_EQ(saved.pool().length(), reading.names.length());
  // A model that was compiled but not simulated must come back without simulation data.
  EXPECT_TRUE(saved.simulation_data.empty());
  EXPECT_EQ(reports.labels(), std::vector<std::string>{});
}

// Only the first transition's law goes to the file, after failures moved behind the others.
TEST(Order0Save, AnOccurrenceRuleCarriesTheLawOfItsFirstTransition) {
  // The failure t1 is written first in the text and t2 second. Reading moves failures behind the
  // other transitions, so t2 leads the rule in memory, and the two orders can be told apart.
  SCRATCH_DIR dir;
  std::string text = dir.file("text.vl");
  write_bytes(text, "OBJET o ;\nOCCURRENCE d IL_PEUT_SE_PRODUIRE DEFAILLANCE t1 LOI INS(0.5) OU_BIEN TRANSITION t2 "
                    "LOI INS(0.5) ;\n");
  PARSE_PARAM reading(1);
  ASSERT_TRUE(reading.parse_file(text.c_str()));
  // Both transitions have the law INS, which is stored as 1, so the result would look the same
  // whichever of them was used. Giving only the leading one another number makes the source
  // visible. at counts from 1 here. No check runs again after this change; the fill takes the rule
  // as it now stands.
  reading.occurrence_rules.at(1).transitions.at(1)->law = 2;  // t2 now first
  COMPILED_MODEL held(&reading.names);
  reading.fill_compiled_model(held);
  // Needed before the vector is indexed. These are standard vectors counted from 0, while the
  // reading's tables are counted from 1.
  ASSERT_EQ(held.occ_rules.size(), 1u);
  EXPECT_EQ(held.occ_rules[0].law, 2);
  // Names are compared as handles, which works because held shares the reading's pool. It shows
  // that the alternatives were moved as well, and that the law checked above belongs to t2.
  EXPECT_EQ(held.occ_rules[0].alternatives[0].name, reading.names.find("t2"));
}

TEST(Order0Save, FailedSavesLeaveTheOldFileOrNothing) {
  // Takes one folder through three saves: an empty model, a folder that does not exist, and a file
  // that is already there. The captured reports cover them all, so their order below is the order
  // of the calls.
  SCRATCH_DIR dir;
  std::string text = dir.file("text.vl");
  std::string model = dir.file("model.rir");
  ORDER0_REPORT_CAPTURE reports(2);
  {
    PARSE_PARAM empty(1);
    write_bytes(text, "");
    // Reading an empty text succeeds; it is the save that refuses the empty model. This is why the
    // caller has to look at both results.
    ASSERT_TRUE(empty.parse_file(text.c_str()));
    EXPECT_FALSE(empty.write_compiled_model(model.c_str()));
  }
  // The refused save must not leave even an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(model));
  // Stands in the way of the good save below, which has to replace it.
  write_bytes(model, "old");
  write_bytes(text, "OBJECT o ;\n");
  PARSE_PARAM reading(1);
  ASSERT_TRUE(reading.parse_file(text.c_str()));
  // The failure must leave the reading usable: the next call saves the same context to another
  // path and succeeds.
  EXPECT_FALSE(reading.write_compiled_model(dir.file("missing/model.rir").c_str()));
  EXPECT_TRUE(reading.write_compiled_model(model.c_str()));
  // The first word of a compiled model is 3, as in the smallest model above, so the three letters
  // of the old content are gone.
  EXPECT_EQ(read_bytes(model).substr(0, 4), words({3}));
  // Just two reports: the good save adds none. The first has the closing period of the English
  // row, which the French row lacks, and E8 as a single byte. The second repeats the full path,
  // because that is how the file was named in the call.
  EXPECT_EQ(reports.labels(), (std::vector<std::string>{"Le mod\xe8le est vide.",
                                                         "The file " + dir.file("missing/model.rir") + " can't be created."}));
  // Checks the folder as a whole: no temporary file from any of the three saves, and no folder
  // called missing made along the way.
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files.insert(entry.path().filename());
  EXPECT_EQ(files, (std::set<std::string>{"model.rir", "text.vl"}));
}

}  // namespace
