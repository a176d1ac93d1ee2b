// vrl1_model_xml_test.cpp: the XML knowledge base: reading its description parts (root,
// AUTOH, display modes, constants, layers, filters, processing models, graphic
// descriptions of types), their inheritance and verification with every message, the
// summary and the class hierarchy.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "element_fixture.h"
#include "expressions/vrl1_environnement.h"
#include "model/vrl1_graphic.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

namespace {

/// Stands in for the readers' expression-text reader, which their tests cover: "VRAI" reads
/// as true, `refused` as nothing, any other text as the access to a name spelled as the text.
/// Every text is recorded with its mode.
class TEXT_READER_STANDIN final : public EXPRESSION_TEXT_READER {
 public:
  NODE_NUMBER read(VRL1_EXPRESSION_TAB& table, const char* text, SYMBOL_POOL& names, int mode) const override {
    // Recorded before the refusal test, so a refused text is listed too. An entry looks like "x >
    // 1 (1)", the text followed by its mode.
    texts.push_back(std::string(text) + " (" + std::to_string(mode) + ")");
    // Node number 0 tells the caller that the expression could not be read.
    if (refused == text) return 0;
    if (std::string(text) == "VRAI") return OP_BOOLEAN_ACCESS.make_bool_node(table, true);
    // The whole text becomes a single name, so "x + 1" is not split into operands.
    return OP_UNRESOLVED_ANY.make_node(table, names.intern(text), 0);
  }
  std::string refused;
  // Mutable because the overridden read function is const but still has to record its calls.
  mutable std::vector<std::string> texts;
};

// XML documents written inside the tests are parsed, read into the model, and then often verified.
// Reading and verification are separate stages: reading catches malformed or duplicate elements
// and types that are absent from the model, while inheritance and filling rules are judged only by
// verification. Types must therefore be registered before a document describes their graphics. The
// root tag chooses the language of the tags, whereas the report capture chooses the language of
// the messages.
class ModelXml : public ElementTest {
 public:
  // Must happen before any document is read, since conditions and parameters go through this
  // reader. The table is given a pointer, so the reader is a member that lasts through the test
  // body.
  ModelXml() { model.expressions.set_text_reader(&text_reader); }
  /// Reads `xml` into a tree; the reader is kept with it.
  const XML_NODE& tree(const std::string& xml) {
    // The parser owns the tree, so each call discards the previous document and the references
    // into it.
    reader = std::make_unique<XML_PARSER>(&main_reporter());
    std::istringstream in(xml);
    // A fatal assertion cannot be used in a function that returns a value, hence the non-fatal
    // check.
    EXPECT_TRUE(reader->parse_stream(in, true)) << xml;
    return *reader->root();
  }
  bool read(const std::string& xml) { return model.read_xml(tree(xml)); }
  // The parents are entered both as declared and as resolved, so a test can use the hierarchy
  // without running the resolution first.
  VRL1_TYPE& add_type(const char* type_name, std::initializer_list<const char*> parents = {}) {
    VRL1_TYPE type(at(1), name(type_name));
    for (const char* parent : parents) {
      type.ancestors.add(name(parent));
      type.parents.add(name(parent));
    }
    model.add_type(type);
    return *model.types.find_by_name(name(type_name));
  }
  /// Runs the model's verification; true when it succeeded.
  bool verify() { return model.verify(); }

  std::unique_ptr<XML_PARSER> reader;
  TEXT_READER_STANDIN text_reader;
};

TEST_F(ModelXml, RootDecidesTheTagLanguage) {
  REPORT_CAPTURE capture(FRENCH);
  // The catalogue is shared by all tests and the root tag may change it, so the starting language
  // is set explicitly.
  keyword_catalogue().language = 1;
  // A French document: localized French tags; an English one (root KB) switches.
  EXPECT_TRUE(read("<BDC><VISUALISATION>vue</VISUALISATION><DISPLAY_MODE>ignore</DISPLAY_MODE></BDC>"));
  EXPECT_TRUE(model.display_modes.contains(name("vue")));
  // The English tag is unknown in a French document and is skipped without a report and without
  // failing the read.
  EXPECT_FALSE(model.display_modes.contains(name("ignore")));
  EXPECT_TRUE(read("<KB><DISPLAY_MODE>view</DISPLAY_MODE></KB>"));
  // Reading the KB root leaves the catalogue switched to English after the call returns.
  EXPECT_EQ(keyword_catalogue().language, 2);
  EXPECT_TRUE(model.display_modes.contains(name("view")));
  EXPECT_TRUE(capture.labels().empty());
}

TEST_F(ModelXml, OtherRootIsRefusedWithoutReadingAnything) {
  REPORT_CAPTURE capture(FRENCH);
  // The depth is compared after the refused read, to show that no report context was left open on
  // the early exit.
  const int depth = main_reporter().context_depth();
  // Any accepted change would turn this state into modified, so finding it intact shows that the
  // model was not touched.
  model.state = VRL1_MODEL::STATE_VERIFIED;
  EXPECT_FALSE(read("<BASE AUTOH=\"VRAI\"><VISUALISATION>vue</VISUALISATION></BASE>"));
  EXPECT_EQ(main_reporter().context_depth(), depth);
  EXPECT_EQ(model.display_modes.count(), 0u);
  EXPECT_EQ(model.autoh, 0);
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_VERIFIED);
  EXPECT_TRUE(capture.labels().empty());
}

TEST_F(ModelXml, RootAttributesConstantsAndDisplayModes) {
  REPORT_CAPTURE capture(FRENCH);
  // The repeated display mode only causes a warning, so the read still succeeds. The constant and
  // the type without names are skipped silently.
  EXPECT_TRUE(read("<BDC AUTOH=\"vrai\"><VISUALISATION>vue</VISUALISATION><VISUALISATION>vue</VISUALISATION>"
                   "<CST_PRECOMP NOM=\"N\" TYPE_CST=\"int\" VALUE=\"3\"/><PRECOMP_CST NAME=\"M\" TYPE=\"int\"/>"
                   "<CST_PRECOMP VALUE=\"sans nom\"/><TYPE><DESCRIPTION>sans nom</DESCRIPTION></TYPE></BDC>"));
  EXPECT_EQ(model.autoh, 0);  // Only "VRAI" or "TRUE" set it.
  EXPECT_EQ(model.display_modes.count(), 1u);
  EXPECT_EQ(capture.labels(), LINES{"Ce nom 'vue' a deja ete cite dans l'enumeration."});
  // Constants are accepted under both tag spellings, with either TYPE_CST or TYPE as the
  // attribute. The third one has no name and is not counted.
  ASSERT_EQ(model.constants.count(), 2u);
  EXPECT_EQ(model.constants.find_name(name("N"))->type, D_INTEGER);
  EXPECT_STREQ(model.names.text_or_empty(model.constants.find_name(name("N"))->value), "");
  EXPECT_EQ(model.constants.find_name(name("M"))->type, D_INTEGER);
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_MODIFIED);
  // The English word is accepted even though the root tag is French.
  EXPECT_TRUE(read("<BDC AUTOH=\"TRUE\"/>"));
  EXPECT_EQ(model.autoh, 1);
}

TEST_F(ModelXml, LayersFiltersAndProcessingModels) {
  for (int language : {FRENCH, ENGLISH}) {
    REPORT_CAPTURE capture(language);
    // A new model for each language; in a reused one the layer, the filter and the processing
    // models would already exist.
    VRL1_MODEL m;
    const bool ok = m.read_xml(tree(
        "<BDC>\n<CALQUE><NOM>vue</NOM><FICHIER>plan</FICHIER><TYPE>Pompe</TYPE></CALQUE>\n"
        "<CALQUE><NOM>vue</NOM></CALQUE>\n"
        "<LISTE_FILTRES_BDC><FILTRE><NOM_FILTRE>vue</NOM_FILTRE><NOM_TYPE_FILTRE>Pompe</NOM_TYPE_FILTRE>"
        "<NOM_TYPE_FILTRE>Pompe</NOM_TYPE_FILTRE></FILTRE></LISTE_FILTRES_BDC>\n"
        "<MODELE_INST_VRL0><NOM>seul</NOM><GROUPES_REGLES_TRAITEMENT><MODIFIABLE>VRAI</MODIFIABLE>"
        "</GROUPES_REGLES_TRAITEMENT></MODELE_INST_VRL0>\n"
        "<MODELE_SIMULATION><NOM>sim</NOM><VISUALISATIONS_AUTORISEES><VISUALISATION>visu</VISUALISATION>"
        "</VISUALISATIONS_AUTORISEES></MODELE_SIMULATION></BDC>"));
    // The repeated layer makes the read fail, while the type cited twice in the filter is only a
    // warning. Everything else in the document is still read.
    EXPECT_FALSE(ok);
    ASSERT_EQ(m.layers.count(), 1u);
    EXPECT_STREQ(m.names.text_or_empty(m.layers.at(1)->file_name), "plan");
    ASSERT_EQ(m.filters.count(), 1u);  // A filter may share a layer's name.
    EXPECT_EQ(m.filters.at(1)->types.count(), 1u);
    ASSERT_EQ(m.processing_models.count(), 2u);
    // The group element holds only a flag and names no group, so no entry is made.
    EXPECT_EQ(m.processing_models.at(1)->groups.count(), 0u);
    if (language == FRENCH)
      EXPECT_EQ(capture.labels(), (LINES{"Le nom du filtre 'vue' est deja defini en (2)",
                                         "Ce nom 'Pompe' a deja ete cite dans l'enumeration."}));
    else
      EXPECT_EQ(capture.labels(), (LINES{"The filter 'vue' name has already been defined in (2).",
                                         "The name 'Pompe' has already been used."}));
    // The processing model allowing "visu" fails until a VISUALISATION element names it.
    EXPECT_EQ(m.processing_models.at(1)->verify(m.groups, m.display_modes, m.names), 0);
    EXPECT_EQ(m.processing_models.at(2)->verify(m.groups, m.display_modes, m.names), 1);
    // The display modes are passed to each verification, so adding the name is enough for the same
    // processing model to pass.
    m.display_modes.add(m.names.intern("visu"));
    EXPECT_EQ(m.processing_models.at(2)->verify(m.groups, m.display_modes, m.names), 0);
  }
}

// With French reports only the French words are known; with English ones both sets are accepted,
// but codes are always turned into English words. An unknown word gives code 0, and a code without
// a word gives the word for unknown.
TEST_F(ModelXml, ConnectionRuleWords) {
  {
    // The block closes the French capture before the English half starts.
    REPORT_CAPTURE capture(FRENCH);
    EXPECT_EQ(connection_rule_code("REGLE_LIEN_NOEUD"), 2);
    EXPECT_EQ(connection_rule_code("RULE_LINK_NODE"), 0);
    EXPECT_STREQ(connection_rule_keyword(3), "REGLE_DEPART_LIEN");
    EXPECT_STREQ(connection_rule_keyword(9), "INCONNU");
  }
  REPORT_CAPTURE capture(ENGLISH);
  EXPECT_EQ(connection_rule_code("REGLE_LIEN_NOEUD"), 2);
  EXPECT_EQ(connection_rule_code("RULE_LINK_NODE"), 2);
  EXPECT_EQ(connection_rule_code("REGLE_DEPART_ARRIVEE"), 8);
  // INTERFACE is a tag used inside a rule and not a rule itself, so it has no code.
  EXPECT_EQ(connection_rule_code("INTERFACE"), 0);
  EXPECT_STREQ(connection_rule_keyword(3), "RULE_STARTING_LINK");
  EXPECT_STREQ(connection_rule_keyword(0), "UNKNOWN");
}

TEST_F(ModelXml, GraphicDescriptionOfATypeIsRead) {
  REPORT_CAPTURE capture(FRENCH);
  // The type has to exist already: a document describes the graphics of known types and does not
  // create them.
  add_type("Tuyau");
  ASSERT_TRUE(read("<BDC><TYPE><NOM>Tuyau</NOM><PRESENCE_PALETTE>VRAI</PRESENCE_PALETTE><LIEN>"
                   "<INSTANCE_GRAPHIQUE>INTERDITE</INSTANCE_GRAPHIQUE>"
                   "<POINT_DEPART><CONNEXION_ACCEPTEE><TYPE_POINT_CONNEXION>Pompe</TYPE_POINT_CONNEXION>"
                   "<REGLE_LIEN_DEPART><INTERFACE>a</INTERFACE><INTERFACE>a</INTERFACE><INTERFACE>b</INTERFACE>"
                   "</REGLE_LIEN_DEPART><INCONNUE><INTERFACE>c</INTERFACE></INCONNUE></CONNEXION_ACCEPTEE>"
                   "</POINT_DEPART><POINT_ARRIVEE/>"
                   "<VARIANTE_GRAPHIQUE><NOM>v</NOM><CONDITION>x > 1</CONDITION><TEXTE><EXPRESSION>"
                   "<PARAMETRES>x</PARAMETRES><PARAMETRES>x + 1</PARAMETRES><FORMAT>%d</FORMAT></EXPRESSION></TEXTE>"
                   "</VARIANTE_GRAPHIQUE></LIEN></TYPE></BDC>"));
  const VRL1_TYPE& pipe = *model.types.find_by_name(name("Tuyau"));
  // The LIEN element makes the type a link, kind 1; a node has kind 2.
  EXPECT_EQ(pipe.graphic_kind, 1);
  EXPECT_EQ(pipe.palette, 1);
  EXPECT_EQ(pipe.graphic_instance, 1);
  // The empty arrival element still creates a point, so a link that mentions both ends has two.
  ASSERT_EQ(pipe.connection_points().count(), 2u);
  const VRL1_CNX_POINT& start = *pipe.connection_points().at(1);
  EXPECT_EQ(start.kind, CNX_POINT_START);
  // The ends of a link carry no name element; their names come from the tag that holds them.
  EXPECT_EQ(text(start.name), "DEPART");
  EXPECT_EQ(text(pipe.connection_points().at(2)->name), "ARRIVEE");
  EXPECT_EQ(start.owner, name("Tuyau"));
  ASSERT_EQ(start.accepted.count(), 1u);
  // Index 4 is the code of the starting-link rule. The unknown rule beside it is dropped together
  // with its interface c, without any message.
  EXPECT_EQ(start.accepted.at(1)->rules[4].count(), 2u);  // "a" once, with one warning.
  EXPECT_EQ(capture.labels(), LINES{"Ce nom 'a' a deja ete cite dans l'enumeration."});
  ASSERT_EQ(pipe.graphic_variants().count(), 1u);
  EXPECT_NE(pipe.graphic_variants().at(1)->condition, 0u);
  // Each PARAMETRES element becomes one parameter. The format is not an expression, so it never
  // reaches the text reader.
  EXPECT_EQ(pipe.graphic_variants().at(1)->parameters.count(), 2u);
  // The condition and the parameters are read as expressions of the model's table.
  EXPECT_EQ(text_reader.texts, (LINES{"x > 1 (1)", "x (1)", "x + 1 (1)"}));
}

// The result and the messages are checked separately because they do not always go together: a
// type drawn as both node and link is reported but accepted, and a refused condition fails without
// a message of the model's own.
TEST_F(ModelXml, TypeElementsThatCannotBeTaken) {
  struct CASE {
    const char* what;
    const char* xml;
    bool ok;
    LINES french;
  } cases[] = {
      {"no name child: skipped", "<BDC><TYPE><DESCRIPTION>x</DESCRIPTION></TYPE></BDC>", true, {}},
      {"unknown type", "<BDC><TYPE><NOM>Absent</NOM></TYPE></BDC>", false,
       {"Le type Absent n'existe pas dans le modele."}},
      {"node and link", "<BDC><TYPE><NOM>T</NOM><NOEUD/><LIEN/></TYPE></BDC>", true,
       {"La forme graphique du type est definie deux fois"}},
      {"explicit inheritance under AUTOH",
       "<BDC AUTOH=\"VRAI\"><TYPE><NOM>T</NOM><NOEUD><VARIANTE_GRAPHIQUE><NOM>v</NOM>"
       "<HERITE_DU_TYPE>P</HERITE_DU_TYPE></VARIANTE_GRAPHIQUE><POINT_CONNEXION><NOM>p</NOM>"
       "<HERITE_DU_TYPE>P</HERITE_DU_TYPE></POINT_CONNEXION></NOEUD></TYPE></BDC>",
       false,
       {"La balise HERITE_DU_TYPE est interdite lorsque l'héritage est automatique.",
        "La balise HERITE_DU_TYPE est interdite lorsque l'héritage est automatique."}},
      {"condition that does not parse (its reader reports why)",
       "<BDC><TYPE><NOM>T</NOM><NOEUD><VARIANTE_GRAPHIQUE><NOM>v</NOM><CONDITION>x ET</CONDITION>"
       "</VARIANTE_GRAPHIQUE></NOEUD></TYPE></BDC>",
       false, {}},
      {"two variants of one name",
       "<BDC><TYPE><NOM>T</NOM><NOEUD><VARIANTE_GRAPHIQUE><NOM>v</NOM></VARIANTE_GRAPHIQUE>"
       "<VARIANTE_GRAPHIQUE><NOM>v</NOM></VARIANTE_GRAPHIQUE></NOEUD></TYPE></BDC>",
       false, {"Le nom de cette variante graphique 'v' est deja defini en (1)"}},
  };
  text_reader.refused = "x ET";
  for (const CASE& c : cases) {
    REPORT_CAPTURE capture(FRENCH);
    // Every case starts from a type T without graphics; variants left by an earlier document would
    // otherwise count as duplicates.
    model.types.clear();
    add_type("T");
    EXPECT_EQ(read(c.xml), c.ok) << c.what;
    EXPECT_EQ(capture.labels(), c.french) << c.what;
  }
}

TEST_F(ModelXml, InheritanceOfPointsAndVariants) {
  REPORT_CAPTURE capture(FRENCH);
  // Pompe derives from Organe and Autre is unrelated to both, which gives one valid source of
  // inheritance and one existing but invalid source.
  add_type("Organe");
  add_type("Pompe", {"Organe"});
  add_type("Autre");
  // The read succeeds although three of the inheritance tags cannot be satisfied: q does not exist
  // in Organe, Autre is no ancestor of Pompe, and Absent is not a type. These are found only by
  // verification.
  ASSERT_TRUE(read("<BDC><VISUALISATION>vue</VISUALISATION>"
                   "<TYPE><NOM>Organe</NOM><NOEUD><POINT_CONNEXION><NOM>p</NOM><CONNEXION_ACCEPTEE>"
                   "<TYPE_POINT_CONNEXION>Organe</TYPE_POINT_CONNEXION></CONNEXION_ACCEPTEE></POINT_CONNEXION>"
                   "<VARIANTE_GRAPHIQUE><NOM>v</NOM><VISUALISATION>vue</VISUALISATION>"
                   "<CONDITION>VRAI</CONDITION></VARIANTE_GRAPHIQUE></NOEUD></TYPE>"
                   "<TYPE><NOM>Pompe</NOM><NOEUD><POINT_CONNEXION><NOM>p</NOM><HERITE_DU_TYPE>Organe</HERITE_DU_TYPE>"
                   "</POINT_CONNEXION><POINT_CONNEXION><NOM>q</NOM><HERITE_DU_TYPE>Organe</HERITE_DU_TYPE>"
                   "</POINT_CONNEXION><VARIANTE_GRAPHIQUE><NOM>v</NOM><HERITE_DU_TYPE>Organe</HERITE_DU_TYPE>"
                   "</VARIANTE_GRAPHIQUE><VARIANTE_GRAPHIQUE><NOM>w</NOM><HERITE_DU_TYPE>Autre</HERITE_DU_TYPE>"
                   "</VARIANTE_GRAPHIQUE><VARIANTE_GRAPHIQUE><NOM>x</NOM><HERITE_DU_TYPE>Absent</HERITE_DU_TYPE>"
                   "</VARIANTE_GRAPHIQUE></NOEUD></TYPE></BDC>"));
  EXPECT_FALSE(verify());
  const VRL1_TYPE& pump = *model.types.find_by_name(name("Pompe"));
  const VRL1_CNX_POINT& inherited = *pump.connection_points().at(1);
  EXPECT_EQ(inherited.kind, CNX_POINT_NODE);
  // Pompe's own description gives no accepted connection for p, so this one was taken from Organe.
  EXPECT_EQ(inherited.accepted.count(), 1u);
  EXPECT_EQ(pump.graphic_variants().at(1)->display_mode, name("vue"));
  // Each message is counted by itself, so the test depends neither on the order of the reports nor
  // on others that verification may add.
  EXPECT_EQ(occurrences(capture.labels(), "L'element 'q' n'est pas defini dans le type 'Organe' dont il herite."), 1);
  EXPECT_EQ(occurrences(capture.labels(), "Le type Autre n'est pas un sous-type du type Pompe."), 1);
  EXPECT_EQ(occurrences(capture.labels(), "Le type Absent n'existe pas dans le modele."), 1);
}

TEST_F(ModelXml, FillingRulesOfANodePoint) {
  REPORT_CAPTURE capture(FRENCH);
  VRL1_TYPE& pump = add_type("Pompe");
  VRL1_INTERFACE out(at(2), name("aval"));
  // The interface's type decides which connections may use it: aval fits where Tuyau is accepted
  // and not where Bache is.
  out.kind = name("Tuyau");
  pump.add_interface(out, model.names);
  add_type("Tuyau");
  add_type("Bache");
  // Three connections of one point are tried. The first names the valid aval and an undefined
  // interface, the second uses aval towards the wrong type, and the third applies a link rule to a
  // node. Tuyau and Bache accept Pompe in return and cause no reports of their own.
  ASSERT_TRUE(read("<BDC>"
                   "<TYPE><NOM>Pompe</NOM><NOEUD><POINT_CONNEXION><NOM>p</NOM>"
                   "<CONNEXION_ACCEPTEE><TYPE_POINT_CONNEXION>Tuyau</TYPE_POINT_CONNEXION>"
                   "<REGLE_NOEUD_LIEN><INTERFACE>aval</INTERFACE><INTERFACE>absente</INTERFACE></REGLE_NOEUD_LIEN>"
                   "</CONNEXION_ACCEPTEE>"
                   "<CONNEXION_ACCEPTEE><TYPE_POINT_CONNEXION>Bache</TYPE_POINT_CONNEXION>"
                   "<REGLE_NOEUD_LIEN><INTERFACE>aval</INTERFACE></REGLE_NOEUD_LIEN></CONNEXION_ACCEPTEE>"
                   "<CONNEXION_ACCEPTEE><TYPE_POINT_CONNEXION>Tuyau</TYPE_POINT_CONNEXION>"
                   "<REGLE_DEPART_LIEN><INTERFACE>absente</INTERFACE></REGLE_DEPART_LIEN></CONNEXION_ACCEPTEE>"
                   "</POINT_CONNEXION></NOEUD></TYPE>"
                   "<TYPE><NOM>Tuyau</NOM><PRESENCE_PALETTE>VRAI</PRESENCE_PALETTE><LIEN><POINT_DEPART>"
                   "<CONNEXION_ACCEPTEE><NOM>p</NOM><TYPE_POINT_CONNEXION>Pompe</TYPE_POINT_CONNEXION>"
                   "</CONNEXION_ACCEPTEE></POINT_DEPART></LIEN></TYPE>"
                   "<TYPE><NOM>Bache</NOM><PRESENCE_PALETTE>VRAI</PRESENCE_PALETTE><NOEUD><POINT_CONNEXION>"
                   "<NOM>q</NOM><CONNEXION_ACCEPTEE><TYPE_POINT_CONNEXION>Pompe</TYPE_POINT_CONNEXION>"
                   "</CONNEXION_ACCEPTEE></POINT_CONNEXION></NOEUD></TYPE></BDC>"));
  EXPECT_FALSE(verify());
  // The list is exact: the undefined interface is reported for the first connection but not again
  // for the third, where only the unsuitable rule is reported.
  EXPECT_EQ(capture.labels(), (LINES{"L'interface absente n'est pas definie.",
                                     "Le type Tuyau n'est pas un sous-type du type Bache.",
                                     "Regle de remplissage REGLE_DEPART_LIEN incompatible avec le point de connexion"}));
}

TEST_F(ModelXml, SummaryListsSystemObjectsOnly) {
  REPORT_CAPTURE capture(ENGLISH);
  // Device is never added to the model, yet the summary still writes it as the father.
  VRL1_TYPE& pump = add_type("Pump", {"Device"});
  pump.description = name("A pump");
  model.add_object(VRL1_OBJECT(at(3), name("p1"), name("Pump"), true));
  // A fact-base object, which the summary must leave out.
  model.add_object(VRL1_OBJECT(at(4), name("p2"), name("Pump"), false));
  XML_NODE answer("LIST_BDC");
  model.write_xml(answer, true);
  std::ostringstream out;
  // With -1 the answer comes out on a single line without indentation, which is what the expected
  // string needs.
  answer.write(out, -1);
  EXPECT_EQ(out.str(),
            "<LIST_BDC><CLASS><NAME>Pump</NAME><DESCRIPTION>A pump</DESCRIPTION><FATHER>Device</FATHER></CLASS>"
            "<OBJECT><NAME>p1</NAME><CLASS>Pump</CLASS></OBJECT></LIST_BDC>");
}

TEST_F(ModelXml, ClassTreeLines) {
  model.create_root_type("VARLAN");
  VRL1_TYPE& device = add_type("Device");
  // Lines are set after registration, with one, two and four digits, so that the padding can be
  // checked.
  device.line = 3;
  VRL1_TYPE& pump = add_type("Pump", {"Device"});
  pump.line = 12;
  VRL1_TYPE& big = add_type("BigPump", {"Pump"});
  big.line = 1234;
  VRL1_VERIF_ENVIRONNEMENT env(model);
  // The tree is printed from resolved parents, so the resolution runs first.
  model.resolve_type_inheritance(env);
  std::ostringstream out;
  // Numbers are padded to four characters: 3 gets three blanks, 12 gets two and 1234 none. Each
  // level adds a tab and a bar, so BigPump, three levels below the root, has three of them.
  model.print_class_tree(out, 0, 0);
  // Line 0 gets four blanks: the width rule takes log10(0.5).
  EXPECT_EQ(out.str(), "(    0)-VARLAN\n(   3)\t|-Device\n(  12)\t|\t|-Pump\n(1234)\t|\t|\t|-BigPump\n");
}

}  // namespace
