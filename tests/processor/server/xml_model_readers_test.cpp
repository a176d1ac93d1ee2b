// xml_model_readers_test.cpp: XML configuration files read into the configurations of a
// study (a good file, the values of assignments, every refusal with its message and line,
// reading stopped at the first configuration refused), configuration texts loaded, and a
// knowledge-base description that fails leaving the model unverified.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/xml_model_parser.h"
#include "order0/vrl0_configuration.h"
#include "order0/xml_config_parser.h"
#include "study_fixture.h"
#include "test_names.h"
#include "readers/vrl0_parser.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

namespace {

using LINES = std::vector<std::string>;

// Small model that the configurations below refer to by name: a global constant, and a pump type
// with a constant, a boolean attribute and a failure with a GLM model. Renaming anything here
// breaks the XML bodies and the expected texts.
const char* const KNOWLEDGE_BASE =
    "GLOBAL\n"
    "  CONSTANTE duree DOMAINE REEL PAR_DEFAUT 10.0 ;\n"
    "TYPE Pompe ;\n"
    "  CONSTANTE debit DOMAINE REEL PAR_DEFAUT 1.0 ROLE CONCEPTION ;\n"
    "  ATTRIBUT marche DOMAINE BOOLEEN PAR_DEFAUT VRAI ;\n"
    "  PANNE fuite DONNEES_FIABILISTES MODELE_GLM GAMMA 0.0 LAMBDA 1.0E-3 MU 0.1 ;\n";

// Two pumps, so that a configuration of one object can refer to the other, as in "fuite DE p2". No
// object is called vanne, and the good-file test needs that name to stay absent.
const char* const FACT_BASE =
    "OBJET p1 EST_UNE Pompe ;\n"
    "OBJET p2 EST_UNE Pompe ;\n";

// A document whose root holds `body`, one configuration per line from line 2.
std::string document(const std::string& body) { return "<CONFIGURATIONS>\n" + body + "</CONFIGURATIONS>\n"; }

class ConfigurationFile : public STUDY_FIXTURE {
 protected:
  // Language 1 gives the French messages most tests compare with; the English fixture further down
  // passes 2.
  explicit ConfigurationFile(int language = 1) : STUDY_FIXTURE(KNOWLEDGE_BASE, FACT_BASE, language) {}

  bool load(const std::string& body) { return load_xml_configurations(model, write("conf.xml", document(body)).c_str()); }
  // Numbered from 1, like the lists of the model: the first configuration of a file is
  // configuration(1).
  const VRL0_CONFIGURATION& configuration(unsigned int k) const { return *model.configurations.at(k); }
};

TEST_F(ConfigurationFile, AGoodFileGivesEveryPartOfItsConfigurations) {
  // The line breaks matter: the line numbers checked below count them. NOTE under the root and
  // REMARK inside AFFECT_FIAB are passed over without a report, whereas an unknown tag directly
  // inside a CONFIGURATION is refused (see UnknownTagInAConfiguration).
  ASSERT_TRUE(load("<CONFIGURATION>\n"
                   "  <NAME>ete</NAME><TYPE>BASE</TYPE><LABEL>Regime d'ete</LABEL>\n"
                   "  <AFFECTATION><OBJECT>p1</OBJECT><VARIABLE>debit</VARIABLE><VALUE>2.5 * 3</VALUE></AFFECTATION>\n"
                   "  <AFFECTATION><VARIABLE>duree</VARIABLE><VALUE>30</VALUE></AFFECTATION>\n"
                   "  <MANUAL_RULE>secours</MANUAL_RULE>\n"
                   "  <AFFECT_FIAB><OBJECT>p1</OBJECT><FAILURE>fuite</FAILURE><DEFAULT_MODEL>GLM</DEFAULT_MODEL>\n"
                   "    <FIAB_MODELS><GLM><LAMBDA>1.0E-3</LAMBDA><MU></MU></GLM></FIAB_MODELS>\n"
                   "    <REPLACE_FAILURE>fuite DE p2</REPLACE_FAILURE><REMARK>not read</REMARK></AFFECT_FIAB>\n"
                   "  <AFFECT_FIAB><OBJECT>p2</OBJECT><FAILURE>fuite</FAILURE>\n"
                   "    <REPLACE_FAILURE>sortie DE vanne</REPLACE_FAILURE></AFFECT_FIAB>\n"
                   "</CONFIGURATION>\n"
                   "<NOTE>not a configuration</NOTE>\n"
                   "<CONFIGURATION><NAME>secours</NAME><TYPE>DRAPEAU</TYPE>\n"
                   "  <AFFECTATION><OBJECT>p2</OBJECT><VARIABLE>marche</VARIABLE><VALUE>FAUX</VALUE></AFFECTATION>\n"
                   "</CONFIGURATION>\n"));
  EXPECT_EQ(reports(), LINES{});
  ASSERT_EQ(model.configurations.count(), 2u);

  const VRL0_CONFIGURATION& ete = configuration(1);
  EXPECT_STREQ(name_text(ete.name), "ete");
  EXPECT_EQ(ete.type, CONFIG_BASE);
  EXPECT_STREQ(name_text(ete.description), "Regime d'ete");
  EXPECT_EQ(ete.line, 2);
  ASSERT_EQ(ete.assignments.count(), 2u);
  const VRL0_CONFIG_AFFECTATION& debit = *ete.assignments.at(1);
  EXPECT_STREQ(name_text(debit.object), "p1");
  EXPECT_STREQ(name_text(debit.variable), "debit");
  // The value is kept as an expression, not computed: 2.5 * 3 does not become 7.5.
  EXPECT_EQ(text(debit.value.read), "2.5 * 3");
  // The line of the assignment itself: root on 1, CONFIGURATION on 2, NAME on 3, first AFFECTATION
  // on 4.
  EXPECT_EQ(debit.position.line, 4);
  const VRL0_CONFIG_AFFECTATION& duree = *ete.assignments.at(2);
  EXPECT_EQ(duree.object, 0u);  // The global object.
  EXPECT_EQ(text(duree.value.read), "30");
  EXPECT_TRUE(ete.contains_manual_rule(name("secours")));

  ASSERT_EQ(ete.overrides.count(), 2u);
  const VRL0_CONFIG_FIAB& leak = *ete.overrides.at(1);
  EXPECT_STREQ(name_text(leak.object), "p1");
  EXPECT_STREQ(name_text(leak.variable), "fuite");
  // 2 is the number of the GLM model, both as the default model and as the key to find its
  // parameters.
  EXPECT_EQ(leak.default_model, 2);
  const VRL_FIAB_MODEL_ENTRY* glm = leak.find_model_entry(2);
  ASSERT_NE(glm, nullptr);
  // The text is written back from the parsed number, so 1.0E-3 in the file comes out as 0.001.
  EXPECT_EQ(text(glm->parameters[2]), "0.001");  // LAMBDA.
  EXPECT_EQ(glm->parameters[3], 0u);             // MU, empty: left out.
  EXPECT_EQ(text(leak.replaced_failure), "fuite DE p2");
  // A failure of an object the model does not hold is one of a fault-tree object.
  EXPECT_EQ(text(ete.overrides.at(2)->replaced_failure), "sortie DE __ARBRE__vanne");

  const VRL0_CONFIGURATION& flag = configuration(2);
  EXPECT_EQ(flag.type, CONFIG_DRAPEAU);
  // No LABEL in the second configuration: an absent name is 0, as for the object of a global
  // assignment.
  EXPECT_EQ(flag.description, 0u);
  // Checked, only the fault-tree object is missing: no tree was loaded.
  EXPECT_EQ(model.verify_configurations(nullptr), 1);
  // One message for the one error counted. It shows the name with the prefix the reader added, not
  // the plain vanne of the file; the references to p1, p2 and the global constant raise nothing.
  EXPECT_EQ(reports(), LINES{"L'élément __ARBRE__vanne n'est ni un alias, ni un objet, ni une interface"});
}

struct VALUE_CASE {
  const char* value;
  const char* expected;  ///< Text of the value read.
};

// Found by GoogleTest when it prints a parameter; without it a failure would show the raw bytes of
// the structure.
void PrintTo(const VALUE_CASE& c, std::ostream* out) { *out << c.value; }

class ConfigurationValue : public ConfigurationFile, public ::testing::WithParamInterface<VALUE_CASE> {};

TEST_P(ConfigurationValue, KeywordsOfEitherLanguageGiveTheConstantsOtherTextsAnExpression) {
  // The variable is boolean, yet the case "1" loads without a report and stays "1": reading does
  // not turn the number into a truth value.
  ASSERT_TRUE(load(std::string("<CONFIGURATION><NAME>c</NAME><TYPE>SURCHARGE</TYPE><AFFECTATION><OBJECT>p1</OBJECT>") +
                   "<VARIABLE>marche</VARIABLE><VALUE>" + GetParam().value + "</VALUE></AFFECTATION></CONFIGURATION>\n"));
  EXPECT_EQ(reports(), LINES{});
  const std::uint32_t value = configuration(1).assignments.at(1)->value.read;
  EXPECT_EQ(text(value), GetParam().expected);
  const std::string expected = GetParam().expected;
  if (expected == "VRAI" || expected == "FAUX") {
    // Equal text is not enough here: an expression could print the same word. The value must be
    // the very constant, so TRUE and VRAI both have to give CN_TRUE.
    EXPECT_EQ(value, static_cast<std::uint32_t>(expected == "VRAI" ? CN_TRUE : CN_FALSE));
  }
}

// Values such as "marche DE p2" hold spaces, which GoogleTest does not accept in test names, hence
// the conversion.
INSTANTIATE_TEST_SUITE_P(Values, ConfigurationValue,
                         ::testing::Values(VALUE_CASE{"VRAI", "VRAI"}, VALUE_CASE{"TRUE", "VRAI"},
                                           VALUE_CASE{"FAUX", "FAUX"}, VALUE_CASE{"FALSE", "FAUX"},
                                           VALUE_CASE{"1", "1"}, VALUE_CASE{"marche DE p2", "marche DE p2"}),
                         [](const ::testing::TestParamInfo<VALUE_CASE>& info) {
                           return readable_test_name(info.param.value);
                         });

struct REFUSAL_CASE {
  const char* name;
  std::string body;             ///< Configurations, one per line from line 2.
  LINES messages;               ///< Reported by the reader, in order.
  // Tells how far the reading got. A configuration refused for its name or type is not counted,
  // while one refused for its content stays in the model: UnknownType expects 0,
  // UnknownTagInAConfiguration expects 1.
  unsigned int configurations;  ///< Configurations in the model afterwards.
};
void PrintTo(const REFUSAL_CASE& c, std::ostream* out) { *out << c.name; }

// These strings must stay above REFUSALS: objects of one source file are initialised in the order
// of their definitions, and the table copies them. Each ends with a line break, so that every
// configuration put after it starts on the next line.
const std::string GOOD_A = "<CONFIGURATION><NAME>a</NAME><TYPE>BASE</TYPE></CONFIGURATION>\n";
// Placed after a refused configuration, it would raise the count by one if the reading went on.
const std::string GOOD_C = "<CONFIGURATION><NAME>c</NAME><TYPE>PROFIL</TYPE></CONFIGURATION>\n";
// Left open on purpose: whoever uses it adds the rest of the content and the closing AFFECT_FIAB.
const std::string OVERRIDE = "<AFFECT_FIAB><OBJECT>p1</OBJECT><FAILURE>fuite</FAILURE>";

// A configuration named b whose content is `inner`.
std::string b_with(const std::string& inner) {
  // Name and type are valid, so a refusal can only come from `inner`. All of it is on one line,
  // which keeps the expected line at 2 when b comes first.
  return "<CONFIGURATION><NAME>b</NAME><TYPE>VARIANTE</TYPE>" + inner + "</CONFIGURATION>\n";
}

const REFUSAL_CASE REFUSALS[] = {
    {"MissingTypeStopsTheReading", GOOD_A + "<CONFIGURATION><NAME>b</NAME></CONFIGURATION>\n" + GOOD_C,
     {"Ligne 3 : La configuation n'a pas de type !"}, 1},
    {"UnknownType", "<CONFIGURATION><NAME>b</NAME><TYPE>Base</TYPE></CONFIGURATION>\n" + GOOD_C,
     {"Ligne 2 : Le type de la configuration est incorrect : Base"}, 0},
    {"NoName", "<CONFIGURATION><TYPE>BASE</TYPE></CONFIGURATION>\n", {"Ligne 2 : La configuration n'a pas de nom !"}, 0},
    {"IllegalName", "<CONFIGURATION><NAME>a|b</NAME><TYPE>BASE</TYPE></CONFIGURATION>\n",
     {"La chaine de caracteres \"a|b\" n'est pas un identificateur VARLAN"}, 0},
    {"UnknownTagInAConfiguration", b_with("<COMMENTAIRE>x</COMMENTAIRE>") + GOOD_C,
     {"Ligne 2 : Le tag 'COMMENTAIRE' n'est pas autorisé !"}, 1},
    {"ValueThatDoesNotParse",
     b_with("<AFFECTATION><OBJECT>p1</OBJECT><VARIABLE>debit</VARIABLE><VALUE>2.0 +</VALUE></AFFECTATION>"),
     {"Ligne 2 : Impossible de générer l'expression VARLAN1 d'affectation : 2.0 +"}, 1},
    {"OverrideWithoutObject", b_with("<AFFECT_FIAB><FAILURE>fuite</FAILURE></AFFECT_FIAB>"),
     {"Ligne 2 : La définition d'un objet est obligatoire !"}, 1},
    {"OverrideWithoutFailure", b_with("<AFFECT_FIAB><OBJECT>p1</OBJECT></AFFECT_FIAB>"),
     {"Ligne 2 : La définition d'une panne est obligatoire !"}, 1},
    {"UnknownDefaultModel", b_with(OVERRIDE + "<DEFAULT_MODEL>GLX</DEFAULT_MODEL></AFFECT_FIAB>"),
     {"Ligne 2 : Le model 'GLX' n'est pas autorisé !"}, 1},
    {"UnknownModelAndParameter", b_with(OVERRIDE + "<FIAB_MODELS><GLX/><GLM><OMEGA>1</OMEGA></GLM></FIAB_MODELS></AFFECT_FIAB>"),
     {"Ligne 2 : Le model 'GLX' n'est pas autorisé !", "Ligne 2 : Le paramètre 'OMEGA' n'est pas autorisé !"}, 1},
    {"ParameterThatDoesNotParse", b_with(OVERRIDE + "<FIAB_MODELS><GLM><LAMBDA>1 +</LAMBDA></GLM></FIAB_MODELS></AFFECT_FIAB>"),
     {"Ligne 2 : La valeur du parametre LAMBDA est une expression incorrecte : 1 +"}, 1},
    {"ReplacedFailureThatDoesNotParse", b_with(OVERRIDE + "<REPLACE_FAILURE>fuite DE</REPLACE_FAILURE></AFFECT_FIAB>"),
     {"Ligne 2 : Impossible de générer l'expression VARLAN1 de remplacement : 'fuite DE'"}, 1},
    {"SameNameTwice", GOOD_A + GOOD_A + GOOD_C, {"La configuration a est définie deux fois."}, 2},
};

class ConfigurationRefused : public ConfigurationFile, public ::testing::WithParamInterface<REFUSAL_CASE> {};

TEST_P(ConfigurationRefused, ReportsAndStopsAtTheConfiguration) {
  const REFUSAL_CASE& c = GetParam();
  EXPECT_FALSE(load(c.body));
  // A copy, because the parser's message may be taken off its front. That happens only when there
  // is exactly one message too many and the first has no "Ligne"; any other surplus still fails
  // the comparison. IllegalName has no "Ligne" either, but its count matches, so it is kept.
  LINES said = reports();
  // A text that does not parse has the parser's own message before the reader's.
  if (said.size() == c.messages.size() + 1 && said.front().find("Ligne") == std::string::npos) said.erase(said.begin());
  EXPECT_EQ(said, c.messages);
  EXPECT_EQ(model.configurations.count(), c.configurations);
  // The contexts opened for the file and the configuration must be closed on every way out, or
  // later reports would carry them.
  EXPECT_EQ(main_reporter().context_depth(), 0);
}

// The case names serve as test names, so they must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Refusals, ConfigurationRefused, ::testing::ValuesIn(REFUSALS),
                         [](const ::testing::TestParamInfo<REFUSAL_CASE>& info) { return info.param.name; });

// A text that does not parse is reported by the reader after the parser's own report, which
// adds to the XML pool: with the pool made to grow just then, the reader still gives the text.
TEST_F(ConfigurationFile, TextThatDoesNotParseIsReportedWhenTheParserReportGrowsThePool) {
  // Each text must hold one '@': without it the replacement below would throw. The trailing
  // operator or DE is what keeps the text from parsing, whatever the word.
  const std::string cases[] = {
      "<AFFECTATION><OBJECT>p1</OBJECT><VARIABLE>debit</VARIABLE><VALUE>2.0 + @ +</VALUE></AFFECTATION>",
      OVERRIDE + "<FIAB_MODELS><GLM><LAMBDA>1 + @ +</LAMBDA></GLM></FIAB_MODELS></AFFECT_FIAB>",
      OVERRIDE + "<REPLACE_FAILURE>fuite DE @ DE</REPLACE_FAILURE></AFFECT_FIAB>",
  };
  int made = 0;
  std::string word;
  // A configuration of `inner` with a word of its own (kept in `word`), new to the pool, in
  // place of '@' and in its name.
  auto body = [&](const std::string& inner) {
    // Starting at 100000 keeps every word at seven characters, w100000, w100001 and so on, so each
    // document takes as much room as the one measured.
    word = "w" + std::to_string(100000 + made++);
    std::string text = inner;
    text.replace(text.find('@'), 1, word);
    return "<CONFIGURATION><NAME>" + word + "</NAME><TYPE>VARIANTE</TYPE>" + text + "</CONFIGURATION>\n";
  };
  SYMBOL_POOL& pool = xml_pool();
  for (const std::string& inner : cases) {
    SCOPED_TRACE(inner);
    // What reading such a document adds to the pool: its new words' texts.
    ASSERT_TRUE(XML_PARSER(&main_reporter()).parse_file(write("conf.xml", document(body(inner))).c_str()));
    // The first parse has already put the tags and fixed texts into the pool, so the second one
    // measures just what a document with a new word adds.
    const std::uint32_t before = pool.length();
    ASSERT_TRUE(XML_PARSER(&main_reporter()).parse_file(write("conf.xml", document(body(inner))).c_str()));
    const std::uint32_t read = pool.length() - before;
    // Room for that and one byte more: the parser's report grows the pool.
    for (int k = 0; k < 8 && pool.capacity() - pool.length() != read + 1; ++k) {
      const std::uint32_t room = pool.capacity() - pool.length();
      // With 100 bytes free and `read` at 30, 68 characters and their terminator take 69 and leave
      // 31, which is read + 1. With too little room, the text and its terminator exceed it by one
      // byte, so the pool grows and the next pass tries again.
      pool.add_new(std::string(room > read + 1 ? room - read - 2 : room, 'x').c_str());
    }
    // The loop gives up after 8 passes; without the exact room the load below would not test the
    // growth at the intended moment.
    ASSERT_EQ(pool.capacity() - pool.length(), read + 1);
    EXPECT_FALSE(load(body(inner)));
    const LINES said = reports();
    ASSERT_FALSE(said.empty());
    // The reader's message is the last one, after the parser's. `word` is the one made for the
    // load just above, since each call of body replaces it.
    EXPECT_NE(said.back().find(word), std::string::npos) << said.back();
  }
}

TEST_F(ConfigurationFile, ReportsCarryTheFileAndTheConfigurationAsContexts) {
  EXPECT_FALSE(load(std::string(GOOD_A) + "<CONFIGURATION><NAME>b</NAME></CONFIGURATION>\n"));
  ASSERT_EQ(reports().size(), 1u);
  // Contexts of the first report, outermost first: the file, then the configuration. The
  // configuration can be named although it is refused, because only its type is missing.
  const LINES contexts = capture.contexts(1);
  ASSERT_EQ(contexts.size(), 2u);
  EXPECT_NE(contexts[0].find("Pendant le chargement du fichier de configurations"), std::string::npos) << contexts[0];
  EXPECT_NE(contexts[1].find("Dans la configuration b,"), std::string::npos) << contexts[1];
}

TEST_F(ConfigurationFile, FilesThatCannotBeReadAreRefusedAndNoPathLoadsNothing) {
  // No path means no configurations to load, which is a success and not an error.
  EXPECT_TRUE(load_xml_configurations(model, nullptr));
  EXPECT_TRUE(load_xml_configurations(model, ""));
  const std::string missing = scratch.file("absent.xml");
  EXPECT_FALSE(load_xml_configurations(model, missing.c_str()));
  EXPECT_EQ(reports(), LINES{"Erreur a la lecture du fichier '" + missing + "'"});
  // Written directly rather than through load, which would add a closing root tag; here both
  // elements stay open.
  EXPECT_FALSE(load_xml_configurations(model, write("broken.xml", "<CONFIGURATIONS><CONFIGURATION>").c_str()));
  EXPECT_FALSE(reports().empty());
  // None of these attempts may leave anything behind, not even the configuration opened in the
  // broken file.
  EXPECT_EQ(model.configurations.count(), 0u);
}

class ConfigurationFileInEnglish : public ConfigurationFile {
 protected:
  ConfigurationFileInEnglish() : ConfigurationFile(2) {}
};

TEST_F(ConfigurationFileInEnglish, MessagesAreEnglish) {
  EXPECT_FALSE(load(std::string(GOOD_A) + "<CONFIGURATION><NAME>b</NAME></CONFIGURATION>\n" +
                    b_with("<AFFECT_FIAB><FAILURE>fuite</FAILURE></AFFECT_FIAB>")));
  EXPECT_EQ(reports(), LINES{"Line 3 : The configuration has no type"});
  EXPECT_FALSE(load(b_with("<COMMENTAIRE/>")));
  // Only the message of this second load is expected, not the one already read above.
  EXPECT_EQ(reports(), LINES{"Line 2 : COMMENTAIRE tag is not allowed"});
}

TEST_F(ConfigurationFile, TextConfigurationsLoadWithTheirMessage) {
  EXPECT_TRUE(load_text_configurations(model, nullptr));
  EXPECT_TRUE(load_text_configurations(model, ""));
  EXPECT_EQ(reports(), LINES{});
  const std::string good = write("conf.vl", "CONFIGURATION hiver DESCRIPTION \"Regime d'hiver\" ;\n"
                                            "  VALEURS debit DE p1 = 2.0 ; marche DE p2 = FAUX ;\n");
  EXPECT_TRUE(load_text_configurations(model, good.c_str()));
  // Unlike the XML reader, which is silent on success, the text reader reports that the file was
  // loaded.
  EXPECT_EQ(reports(), LINES{"Succes au chargement de la configuration '" + good + "'."});
  ASSERT_EQ(model.configurations.count(), 1u);
  EXPECT_EQ(configuration(1).assignments.count(), 2u);
  EXPECT_EQ(main_reporter().context_depth(), 0);
  // A type in a configuration text would change the knowledge base: refused.
  const std::string typed = write("typed.vl", "TYPE Vanne ;\n");
  EXPECT_FALSE(load_text_configurations(model, typed.c_str()));
  EXPECT_FALSE(reports().empty());
  EXPECT_EQ(main_reporter().context_depth(), 0);
}

// Knowledge-base descriptions.

struct DESCRIPTION_CASE {
  const char* name;
  const char* text;   ///< The description file.
  int state_before;   ///< The model's verification state before the read.
  // State expected after the failed read, which depends on the state before it and on how the read
  // fails.
  int state_after;
  bool record_kept;   ///< The current macro-file record stays.
};
void PrintTo(const DESCRIPTION_CASE& c, std::ostream* out) { *out << c.name; }

class KnowledgeBaseDescription : public ConfigurationFile, public ::testing::WithParamInterface<DESCRIPTION_CASE> {};

TEST_P(KnowledgeBaseDescription, ThatFailsLeavesTheModelUnverified) {
  const DESCRIPTION_CASE& c = GetParam();
  model.state = c.state_before;
  // The record is made current before the read, as the reader may remove it when it fails.
  // `records` is counted with it included, so records - 1 means that it alone has gone.
  model.set_current_macro_file(model.add_macro_file(name("kb")));
  const unsigned int records = model.macro_files.count();
  XML_V1MODEL_PARSER reader(&main_reporter(), model);
  EXPECT_FALSE(reader.load_file(write("kb.bdc", c.text).c_str()));
  EXPECT_EQ(model.state, c.state_after);
  EXPECT_EQ(model.macro_files.count(), c.record_kept ? records : records - 1);
  // When the record is removed the model must not go on pointing to it, so the current one becomes
  // null.
  EXPECT_EQ(model.current_macro_file() != nullptr, c.record_kept);
  EXPECT_FALSE(reports().empty());
}

// A wrong root turns a modified model into a failed one but leaves a verified one as it was; both
// lose the record. A file that is not well-formed XML changes neither state nor record.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, KnowledgeBaseDescription,
    ::testing::Values(
        DESCRIPTION_CASE{"UnverifiedWithAWrongRoot", "<NOT_A_KB/>", VRL1_MODEL::STATE_MODIFIED, VRL1_MODEL::STATE_FAILED, false},
        DESCRIPTION_CASE{"VerifiedWithAWrongRoot", "<NOT_A_KB/>", VRL1_MODEL::STATE_VERIFIED, VRL1_MODEL::STATE_VERIFIED, false},
        DESCRIPTION_CASE{"NotXml", "<BDC><TYPE>", VRL1_MODEL::STATE_MODIFIED, VRL1_MODEL::STATE_MODIFIED, true}),
    [](const ::testing::TestParamInfo<DESCRIPTION_CASE>& info) { return info.param.name; });

}  // namespace
