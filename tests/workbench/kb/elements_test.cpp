// Tests of the description elements that are not types: precompilation constants,
// naming-rule groups, processing models, filters and layers. Round trips in French and
// English, then the rules of each form.
//
// Golden files: elements_fr.bdc is written by hand (with the shipped dictionary's tags);
// elements_en.bdc is it written with English tags. Regenerate with
//   VRL_UPDATE_GOLDEN=1 build/bin/vide_elements_test --gtest_filter='*FrenchToEnglish*'
#include "kb/cstprec.h"
#include "kb/filter.h"
#include "kb/layer.h"
#include "kb/nrg.h"
#include "kb/procmodel.h"

#include "kbtest.h"
#include "processor/test_names.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// Adjacent string literals are joined at compile time, so VRL_TEST_DATA has to be a string
// literal. The closing slash matters because file names are appended directly.
const std::string kDir = VRL_TEST_DATA "/workbench/kb/";
// Every expected document below is compared as whole text, so this prefix has to match the written
// header, including its newline.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

/// The elements of a document, in document order, as the knowledge base would hold them.
struct CElements {
  // The elements sit behind unique_ptr because `all` and `writers` keep raw pointers to them.
  // Those pointers stay valid when a vector grows or the whole struct is moved, which they would
  // not do if the vectors held the elements by value.
  std::vector<std::unique_ptr<CCstPrec>> constants;
  std::vector<std::unique_ptr<CNRG>> groups;
  std::vector<std::unique_ptr<CProcModel>> models;
  std::vector<std::unique_ptr<CFilter>> filters;
  std::vector<std::unique_ptr<CLayer>> layers;
  // There is one entry per child of the root, so a list of groups or filters counts as one writer
  // however many items it has. Each closure holds raw pointers and must not outlive the vectors
  // above.
  std::vector<std::function<void(CXMLNode*)>> writers;  ///< Document order.
  // This is the flat view used for counting and for line checks. A list adds its items here but
  // not itself, so the size can differ from that of `writers`.
  std::vector<CFileEltXML*> all;
};

// Elements pass through two steps: read() turns a document into CElements, and write() replays the
// recorded writers into a new document. Both look tags up in the language set at that moment, so a
// test chooses the language before each step, and may change it in between to translate.
class ElementsTest : public ::testing::Test {
 protected:
  void SetUp() override { kbtest::init(kbtest::kShippedDictionary); }
  // The tag language is shared state that outlives a test. Without this reset, a test that ends in
  // English would make the next one look for English tags in French text.
  void TearDown() override { kbtest::setXmlEnglish(false); }

  // Tags are compared in the current language, and a child that matches no branch is skipped
  // without a message. A test that reads in the wrong language therefore sees too few elements,
  // which is why the tests check sizes. The checks inside are EXPECT because gtest's ASSERT macros
  // cannot be used in a function that returns a value.
  static CElements read(const std::string& xml) {
    CElements e;
    CXMLParser parser;
    CXMLNode* root = kbtest::parse(parser, xml);
    // Text that does not parse gives an empty result, so callers must check a size or use at()
    // before they index.
    if (!root) return e;
    CXMLChildIterator it(root);
    while (it.next()) {
      CXMLNode* child = it.current();
      const QString tag = child->name();
      if (tag == xmlTag("CST_PRECOMP")) {
        // The raw pointer is taken at once because the reference returned by emplace_back dies
        // when the vector next reallocates, while the element itself does not move.
        auto* c = e.constants.emplace_back(std::make_unique<CCstPrec>()).get();
        EXPECT_TRUE(c->readXml(child));
        e.all.push_back(c);
        // The pointer is captured by value. A capture by reference would refer to a local variable
        // that is gone when write() runs the closure.
        e.writers.push_back([c](CXMLNode* parent) { c->writeXml(parent); });
      } else if (tag == xmlTag("LISTE_GRN") || tag == xmlTag("LISTE_FILTRES_BDC")) {
        // Both kinds of list share this branch. The flag is kept, rather than the tag just read,
        // so that the writer can look the tag up again in the language of the save.
        const bool groups = tag == xmlTag("LISTE_GRN");
        // The items of this one list are gathered apart from the others so that its writer can put
        // them back under a single parent, in the order read.
        std::vector<CFileEltXML*> list;
        CXMLChildIterator item(child);
        while (item.next()) {
          if (groups) {
            auto* g = e.groups.emplace_back(std::make_unique<CNRG>()).get();
            EXPECT_TRUE(g->readXml(item.current()));
            list.push_back(g);
          } else {
            auto* f = e.filters.emplace_back(std::make_unique<CFilter>()).get();
            EXPECT_TRUE(f->readXml(item.current()));
            list.push_back(f);
          }
        }
        e.all.insert(e.all.end(), list.begin(), list.end());
        // The list is copied into the closure because the local vector ends with this branch.
        e.writers.push_back([list, groups](CXMLNode* parent) {
          // The tag is resolved when the closure runs, not when it is created. This is what lets
          // FrenchToEnglish read in one language and write in the other.
          CXMLNode* l = parent->addElement(xmlTag(groups ? "LISTE_GRN" : "LISTE_FILTRES_BDC"));
          // The downcasts hold because `groups` is fixed for the whole list: the loop above put
          // either CNRG or CFilter objects in it, never a mix.
          for (CFileEltXML* elt : list)
            groups ? static_cast<CNRG*>(elt)->writeXml(l) : static_cast<CFilter*>(elt)->writeXml(l);
        });
      } else if (tag.contains("MODEL")) {
        // The branch is taken on a substring, not on a known tag, so that MODELE_INCONNU also
        // reaches readXml. ModelReadingRules relies on this to see how an unknown kind is read.
        auto* m = e.models.emplace_back(std::make_unique<CProcModel>()).get();
        EXPECT_TRUE(m->readXml(child));
        e.all.push_back(m);
        e.writers.push_back([m](CXMLNode* parent) { m->writeXml(parent); });
      } else if (tag == xmlTag("CALQUE")) {
        auto* l = e.layers.emplace_back(std::make_unique<CLayer>()).get();
        EXPECT_TRUE(l->readXml(child));
        e.all.push_back(l);
        e.writers.push_back([l](CXMLNode* parent) { l->writeXml(parent); });
      }
    }
    return e;
  }

  /// Writes the elements under a BDC root, then gives them their written lines.
  static std::string write(CElements& e) {
    // The first callback fills the root by replaying the writers in document order. The second
    // replaces each element's line with the one from the written text, so a caller that needs the
    // lines from reading must copy them first.
    return kbtest::writeUnder(
        xmlTag("BDC"), [&](CXMLNode* root) { for (auto& w : e.writers) w(root); },
        [&] { for (CFileEltXML* elt : e.all) elt->takeLineFromNode(); });
  }
};

// The parameter is both the language and the suffix of the golden file, so a new value needs a
// matching elements_ file.
class ElementsRoundTripTest : public ElementsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ElementsRoundTripTest, ByteForByteWithLines) {
  // The language comes before read(), which compares tags in it. With the parameter "fr" the
  // comparison is false and the tags stay French.
  kbtest::setXmlEnglish(std::string(GetParam()) == "en");
  const std::string golden = kbtest::readFile(kDir + "elements_" + GetParam() + ".bdc");
  // This stops the test with a clear cause when the file is absent or empty, instead of failing
  // later on the count.
  ASSERT_FALSE(golden.empty());
  CElements e = read(golden);
  // ReadsEveryField finds 3 constants, 5 models, 3 filters and 2 layers in the French file. These
  // make 13, so one naming-rule group completes the 14. An element added to the golden file
  // changes this number.
  ASSERT_EQ(e.all.size(), 14u);
  // The lines are copied before write(), which overwrites them. Since the output must equal the
  // input byte for byte, each element has to come back with the line it had.
  std::vector<int> lines;
  for (CFileEltXML* elt : e.all) lines.push_back(elt->line);
  EXPECT_EQ(write(e), golden);
  for (size_t i = 0; i < e.all.size(); ++i) EXPECT_EQ(e.all[i]->line, lines[i]) << i;
  // An empty log shows that neither reading nor writing reported anything, which a comparison of
  // texts alone would not reveal.
  EXPECT_TRUE(kbtest::logText().empty()) << kbtest::logText();
}

INSTANTIATE_TEST_SUITE_P(Languages, ElementsRoundTripTest, ::testing::Values("fr", "en"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ElementsTest, FrenchToEnglish) {
  // Reading has to finish before the language changes, because the French tags would not match
  // once English is set.
  CElements e = read(kbtest::readFile(kDir + "elements_fr.bdc"));
  kbtest::setXmlEnglish(true);
  const std::string english = write(e);
  const std::string path = kDir + "elements_en.bdc";
  // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
  // closed before it is read below. Binary mode keeps newlines untouched on platforms that
  // translate them. With the variable set, the comparison runs against the text just written.
  if (std::getenv("VRL_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << english;
  EXPECT_EQ(english, kbtest::readFile(path));
}

TEST_F(ElementsTest, ReadsEveryField) {
  CElements e = read(kbtest::readFile(kDir + "elements_fr.bdc"));
  ASSERT_EQ(e.constants.size(), 3u);
  const CCstPrec& version = *e.constants[0];
  EXPECT_EQ(version.name, "VERSION");
  // Texts are held in Latin-1, where è is the single byte E8. The UTF-8 of a written document
  // takes two bytes for such a letter.
  EXPECT_EQ(version.description, "Version du mod\xE8le");
  EXPECT_TRUE(version.isInteger);
  EXPECT_TRUE(version.forced);
  EXPECT_EQ(version.values, (std::vector<std::string>{"1", "2"}));
  // The quotation marks belong to the value: they are kept on reading and are not taken as
  // delimiters.
  EXPECT_EQ(e.constants[1]->values, (std::vector<std::string>{"complet", "\"r\xE9sum\xE9\""}));
  EXPECT_FALSE(e.constants[1]->isInteger || e.constants[1]->forced);

  const CNRG& g = *e.groups.at(0);
  // A row is compared as a whole, which shows that unused cells are present as empty texts and
  // that a row has six of them.
  EXPECT_EQ(g[CNRG::REGLE_SOMMET], (std::vector<std::string>{"S", "_", "", "sommet", "", ""}));
  EXPECT_EQ(g[CNRG::REGLE_EXT][CNRG::SEPARATEUR] + g[CNRG::REGLE_EXT][CNRG::SED_TYPE], "-ext");
  EXPECT_EQ(g[CNRG::REGLE_DRAPEAU][CNRG::SEPARATEUR], "");

  ASSERT_EQ(e.models.size(), 5u);
  const CProcModel& add = *e.models[0];
  EXPECT_EQ(add.kind, 0);
  EXPECT_EQ(add.gateSimplification, 1);
  EXPECT_EQ(add.maxGateChildren, 20);
  EXPECT_TRUE(add.removeLoops);
  EXPECT_EQ(add.negationRemoval, 2);
  // The modifiable flags are indexed by parameter and are separate from the values: gate
  // simplification has value 1 here and is still locked.
  EXPECT_FALSE(add.modifiable[CProcModel::SIMPLIFICATION_PORTES]);
  EXPECT_FALSE(add.modifiable[CProcModel::GROUPES_REGLES_TRAITEMENT]);
  EXPECT_EQ(add.ruleGroups, (std::set<std::string>{"defaillances", "hydraulique"}));
  const CProcModel& simu = *e.models[1];
  // The initial value is 200, as FreshSimulationModel shows, so 500 can come from nowhere but the
  // file.
  EXPECT_EQ(simu.ruleRounds, 500);
  EXPECT_FALSE(simu.accountFailures);
  EXPECT_TRUE(simu.ensureAddCoherence);
  EXPECT_EQ(simu.visualisations, std::set<std::string>{"Exploitation"});
  EXPECT_FALSE(simu.modifiable[CProcModel::VISUALISATIONS_AUTORISEES]);
  EXPECT_FALSE(e.models[2]->resolveConstants);
  EXPECT_TRUE(e.models[2]->resolveAttributes);
  EXPECT_EQ(e.models[3]->kind, 3);
  const CProcModel& ext = *e.models[4];
  EXPECT_TRUE(ext.classifyBdc && ext.classifyModel);
  EXPECT_FALSE(ext.classifyStudy);
  EXPECT_EQ(ext.codes, (std::set<std::string>{"", "codeA"}));
  EXPECT_FALSE(ext.generateAdd || ext.generateBdf);
  EXPECT_TRUE(ext.generateVrl0);

  ASSERT_EQ(e.filters.size(), 3u);
  const CFilter& f = *e.filters[0];
  EXPECT_EQ(f.name, "Vannes ouvertes");
  // 51 is 3 + 16 + 32, the mask that FilterTypesTest gives for ATTRIBUT|EB|PAGE.
  EXPECT_EQ(f.elementTypes, 51);
  EXPECT_EQ(f.sqlQuery, "SELECT nom FROM objets WHERE debit < 3");
  EXPECT_EQ(f.classNames, (std::vector<std::string>{"Vanne", "Clapet"}));
  EXPECT_TRUE(f.negation && f.addedVariable);
  EXPECT_EQ(f.treeElementNegation, -1);
  EXPECT_EQ(f.color, 0x00FF00);
  // Kept comments are stored under the tag of the child they precede, and the text includes the
  // comment delimiters.
  EXPECT_EQ(f.xmlComments.at("NOM_FILTRE"), std::vector<std::string>{"<!--Filtre principal-->"});
  // Bits 20 and 21 are the ones FilterTypesTest pairs with SOUS_PAGE and PAGE_FILLE.
  EXPECT_EQ(e.filters[1]->elementTypes, (1 << 20) | (1 << 21));
  EXPECT_EQ(e.filters[1]->treeElementNegation, 1);
  EXPECT_EQ(e.filters[2]->elementTypes, 0);
  // Minus one lies outside the colour range 0 to 0xFFFFFF, so it cannot be confused with black,
  // which is 0.
  EXPECT_EQ(e.filters[2]->color, -1);

  ASSERT_EQ(e.layers.size(), 2u);
  EXPECT_EQ(e.layers[0]->imageFile, "plan_eau");
  EXPECT_EQ(e.layers[0]->types, (std::vector<std::string>{"Vanne", "Tuyau"}));
}

// ---- processing models -----------------------------------------------------

TEST_F(ElementsTest, FreshSimulationModel) {
  // Kind 1 selects the MODELE_SIMULATION element and the five parameters written below. Gate
  // settings, which the object also holds, are not part of this form.
  CProcModel model("Simulation", 1);
  const std::string text =
      kbtest::writeUnder("BDC", [&](CXMLNode* root) { EXPECT_TRUE(model.writeXml(root)); });
  // The empty description gives no element at all, while the two empty sets still write their
  // MODIFIABLE flag. The round count is the one parameter that starts locked.
  EXPECT_EQ(text, kHeader +
                      "<BDC>\n\t<MODELE_SIMULATION>\n\t\t<NOM>Simulation</NOM>\n"
                      "\t\t<NB_TOURS_REGLES>\n\t\t\t<MODIFIABLE>FAUX</MODIFIABLE>\n"
                      "\t\t\t<VAL_ENT>200</VAL_ENT>\n\t\t</NB_TOURS_REGLES>\n"
                      "\t\t<PRISE_EN_COMPTE_DEFAILLANCES>\n\t\t\t<MODIFIABLE>VRAI</MODIFIABLE>\n"
                      "\t\t\t<VAL_BOOL>VRAI</VAL_BOOL>\n\t\t</PRISE_EN_COMPTE_DEFAILLANCES>\n"
                      "\t\t<ASSURER_COHERENCE_ADD>\n\t\t\t<MODIFIABLE>VRAI</MODIFIABLE>\n"
                      "\t\t\t<VAL_BOOL>FAUX</VAL_BOOL>\n\t\t</ASSURER_COHERENCE_ADD>\n"
                      "\t\t<GROUPES_REGLES_TRAITEMENT>\n\t\t\t<MODIFIABLE>VRAI</MODIFIABLE>\n"
                      "\t\t</GROUPES_REGLES_TRAITEMENT>\n"
                      "\t\t<VISUALISATIONS_AUTORISEES>\n\t\t\t<MODIFIABLE>VRAI</MODIFIABLE>\n"
                      "\t\t</VISUALISATIONS_AUTORISEES>\n\t</MODELE_SIMULATION>\n</BDC>\n");

  // Read back into a model whose clear made NB_TOURS_REGLES modifiable: the file decides.
  CElements e = read(text);
  ASSERT_EQ(e.models.size(), 1u);
  EXPECT_FALSE(e.models[0]->modifiable[CProcModel::NB_TOURS_REGLES]);
  EXPECT_EQ(e.models[0]->ruleRounds, 200);
  // Clearing is partial. The kind falls back to -1 and the round count becomes modifiable, while
  // the name and ensureAddCoherence survive. Code that reuses a model cannot count on clear() to
  // restore the state of a new one.
  CProcModel cleared("x", 1);
  cleared.ensureAddCoherence = true;
  cleared.clear();
  EXPECT_EQ(cleared.kind, -1);
  EXPECT_EQ(cleared.name, "x");
  EXPECT_TRUE(cleared.modifiable[CProcModel::NB_TOURS_REGLES]);
  EXPECT_TRUE(cleared.ensureAddCoherence);
}

TEST_F(ElementsTest, ModelReadingRules) {
  CElements e = read(
      "<BDC><MODELE_INCONNU><NOM>m</NOM><DESCRIPTION>d</DESCRIPTION>"
      "<NB_TOURS_REGLES><MODIFIABLE>FAUX</MODIFIABLE><VAL_ENT>9</VAL_ENT></NB_TOURS_REGLES>"
      "</MODELE_INCONNU>"
      "<MODELE_SIMULATION><NB_TOURS_REGLES><VAL_ENT>9</VAL_ENT></NB_TOURS_REGLES>"
      "<NB_MAX_FILS_PORTE><MODIFIABLE>FAUX</MODIFIABLE></NB_MAX_FILS_PORTE>"
      "<SIMPLIFICATION_PORTES><VAL_SIMPLIFICATION_PORTES>BEAUCOUP</VAL_SIMPLIFICATION_PORTES>"
      "</SIMPLIFICATION_PORTES></MODELE_SIMULATION></BDC>");
  ASSERT_EQ(e.models.size(), 2u);
  CProcModel& unknown = *e.models[0];
  // An unknown tag still yields a name and a description, but its parameters are passed over: the
  // file says 9 rounds and the model keeps 200.
  EXPECT_EQ(unknown.kind, -1);
  EXPECT_EQ(unknown.name + "/" + unknown.description, "m/d");
  EXPECT_EQ(unknown.ruleRounds, 200);
  // A parameter of another kind is read; a missing child leaves its value.
  const CProcModel& simu = *e.models[1];
  // Without a NOM child the element is named after its own tag.
  EXPECT_EQ(simu.name, "MODELE_SIMULATION");
  EXPECT_EQ(simu.ruleRounds, 9);
  // The file gives a value but no MODIFIABLE, so the flag keeps what clear() set. A new simulation
  // model would have false here.
  EXPECT_TRUE(simu.modifiable[CProcModel::NB_TOURS_REGLES]);
  // The mirror case: the flag is given without a value, so the flag changes and the value stays at
  // 50.
  EXPECT_FALSE(simu.modifiable[CProcModel::NB_MAX_FILS_PORTE]);
  EXPECT_EQ(simu.maxGateChildren, 50);
  EXPECT_EQ(simu.gateSimplification, 2);
  EXPECT_FALSE(simu.classifyBdc || simu.generateAdd);
  // Kind -1 has no element to be written as, so the root stays empty. An element of unknown kind
  // is therefore lost on a save.
  EXPECT_EQ(kbtest::writeUnder("BDC", [&](CXMLNode* root) { unknown.writeXml(root); }),
            kHeader + "<BDC/>\n");
}

TEST_F(ElementsTest, ExternalModelClassification) {
  CProcModel model("Export", 4);
  model.description = "vers le code";
  // classifyStudy is left at its initial true. In the output the true flag becomes an attribute of
  // CLASSEMENT and the two false ones leave no trace.
  model.classifyBdc = model.classifyModel = false;
  // A set holding just the empty entry is written as TOUS, and the read below must turn TOUS back
  // into that same entry.
  model.codes = {""};
  const std::string text = kbtest::writeUnder("BDC", [&](CXMLNode* root) { model.writeXml(root); });
  EXPECT_EQ(text, kHeader +
                      "<BDC>\n\t<MODELE_TRAITEMENT_EXTERNE>\n\t\t<NOM>Export</NOM>\n"
                      "\t\t<CLASSEMENT Etude=\"VRAI\"/>\n\t\t<DESCRIPTION>vers le code</DESCRIPTION>\n"
                      "\t\t<CODES>\n\t\t\t<TOUS>VRAI</TOUS>\n\t\t</CODES>\n\t\t<ADD>VRAI</ADD>\n"
                      "\t\t<VRL0>VRAI</VRL0>\n\t\t<BDF>VRAI</BDF>\n\t</MODELE_TRAITEMENT_EXTERNE>\n"
                      "</BDC>\n");
  CElements e = read(text);
  EXPECT_EQ(e.models.at(0)->codes, std::set<std::string>{""});
  EXPECT_TRUE(e.models[0]->classifyStudy);
  // An absent attribute has to read as false, since writing omits the false ones.
  EXPECT_FALSE(e.models[0]->classifyBdc);
}

// ---- naming-rule groups ----------------------------------------------------

TEST_F(ElementsTest, NewNamingRuleGroup) {
  CNRG group("G");
  std::set<std::string> texts;
  group.collectTranslatableTexts(texts);
  // The set folds duplicates: four of the six rules start with the separator "_", which appears
  // once here beside the group's name.
  EXPECT_EQ(texts, (std::set<std::string>{"", "G", "_"}));
  // The same object is written twice. Only tags, attribute names and rule words follow the
  // language, while the name and the separators stay as they are.
  for (bool english : {false, true}) {
    kbtest::setXmlEnglish(english);
    const std::string text = kbtest::writeUnder("L", [&](CXMLNode* root) { group.writeXml(root); });
    // All six rules are written in a fixed order even when they hold nothing. Empty cells give no
    // attribute, hence the bare DCC and flag rules.
    EXPECT_EQ(text, english ? kHeader +
                                  "<L>\n\t<NRG NAME=\"G\">\n"
                                  "\t\t<NRG_RULE RULE_TYPE=\"TOP_RULE\" SEPARATOR=\"_\"/>\n"
                                  "\t\t<NRG_RULE RULE_TYPE=\"EXT_RULE\" SEPARATOR=\"_\"/>\n"
                                  "\t\t<NRG_RULE RULE_TYPE=\"EB_RULE\" SEPARATOR=\"_\"/>\n"
                                  "\t\t<NRG_RULE RULE_TYPE=\"DCC_RULE\"/>\n"
                                  "\t\t<NRG_RULE RULE_TYPE=\"FLAG_RULE\"/>\n"
                                  "\t\t<NRG_RULE RULE_TYPE=\"GATE_RULE\" SEPARATOR=\"_\"/>\n"
                                  "\t</NRG>\n</L>\n"
                            : kHeader +
                                  "<L>\n\t<GRN NOM=\"G\">\n"
                                  "\t\t<REGLE_GRN TYPE_REGLE=\"REGLE_SOMMET\" SEPARATEUR=\"_\"/>\n"
                                  "\t\t<REGLE_GRN TYPE_REGLE=\"REGLE_EXT\" SEPARATEUR=\"_\"/>\n"
                                  "\t\t<REGLE_GRN TYPE_REGLE=\"REGLE_EB\" SEPARATEUR=\"_\"/>\n"
                                  "\t\t<REGLE_GRN TYPE_REGLE=\"REGLE_DCC\"/>\n"
                                  "\t\t<REGLE_GRN TYPE_REGLE=\"REGLE_DRAPEAU\"/>\n"
                                  "\t\t<REGLE_GRN TYPE_REGLE=\"REGLE_PORTE\" SEPARATEUR=\"_\"/>\n"
                                  "\t</GRN>\n</L>\n");
  }
}

// A cell that does not exist for its kind is read but neither written nor translated; a
// rule without kind is ignored; rows a second read does not name keep their texts.
TEST_F(ElementsTest, NamingRuleCells) {
  // The parser owns the nodes, so it has to live as long as they are read.
  CXMLParser parser;
  CXMLNode* e = kbtest::parse(parser,
                              "<GRN><REGLE_GRN TYPE_REGLE=\"REGLE_SOMMET\" SED_TYPE=\"cache\" PREFIXE=\"P\"/>"
                              "<REGLE_GRN PREFIXE=\"perdu\"/><!--c-->"
                              "<AUTRE TYPE_REGLE=\"REGLE_DCC\" SEPARATEUR=\"-\" SUFFIXE=\"s\"/></GRN>");
  CNRG group;
  EXPECT_TRUE(group.readXml(e));
  EXPECT_EQ(group.name, "GRN");
  EXPECT_EQ(group[CNRG::REGLE_SOMMET][CNRG::SED_TYPE], "cache");
  // Naming a rule replaces its whole row: the initial "_" is gone because the element gave no
  // separator. REGLE_EXT, which the file does not name, still has its own.
  EXPECT_EQ(group[CNRG::REGLE_SOMMET][CNRG::SEPARATEUR], "");
  // The row is chosen by TYPE_REGLE, not by the tag, so the element called AUTRE counts. It is
  // written back below under the regular tag.
  EXPECT_EQ(group[CNRG::REGLE_DCC][CNRG::SEPARATEUR], "-");
  EXPECT_EQ(group[CNRG::REGLE_EXT][CNRG::SEPARATEUR], "_");
  const std::string text = kbtest::writeUnder("L", [&](CXMLNode* root) { group.writeXml(root); });
  EXPECT_EQ(text.find("cache"), std::string::npos);
  // The quotes are part of the search because the XML header contains a dash in "UTF-8".
  EXPECT_EQ(text.find("\"-\""), std::string::npos);
  EXPECT_NE(text.find("<REGLE_GRN TYPE_REGLE=\"REGLE_DCC\" SUFFIXE=\"s\"/>"), std::string::npos);
  EXPECT_EQ(text.find("perdu"), std::string::npos);
  std::set<std::string> texts;
  group.collectTranslatableTexts(texts);
  EXPECT_EQ(texts.count("cache") + texts.count("-"), 0u);
  // A set counts a text as 0 or 1, so the sum reaches 2 when both are there.
  EXPECT_EQ(texts.count("P") + texts.count("s"), 2u);
}

// ---- filters -------------------------------------------------------------

struct TypesCase {
  const char* text;  ///< TYPE_ELEMENT_RECHERCHE as read.
  int types;
  const char* written;  ///< As written back; null: the same text.
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of the type.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const TypesCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class FilterTypesTest : public ElementsTest, public ::testing::WithParamInterface<TypesCase> {};

TEST_P(FilterTypesTest, BothWays) {
  EXPECT_EQ(CFilter::parseElementTypes(QString::fromLatin1(GetParam().text)), GetParam().types)
      << GetParam().text;
  const char* written = GetParam().written ? GetParam().written : GetParam().text;
  EXPECT_EQ(CFilter::elementTypesText(GetParam().types).toStdString(), written);
}

// The low four bits hold one number, not flags: OBJET is 1, ATTRIBUT 3, PANNE 5, SQL 15. Higher
// bits are flags and combine, so ATTRIBUT|EB|PAGE is 3 + 0x10 + 0x20 = 0x33. Only whole words
// count, which is why ATTRIBUTS|EBX gives 0, and writing uses a fixed order whatever the order
// read. The index in the test names keeps them distinct when two texts read alike.
INSTANTIATE_TEST_SUITE_P(
    Words, FilterTypesTest,
    ::testing::Values(TypesCase{"ATTRIBUT|EB|PAGE", 3 + 0x10 + 0x20, nullptr},
                      TypesCase{"EB|PAGE", 0x30, nullptr},
                      TypesCase{"OBJET", 1, nullptr},
                      TypesCase{"SQL|PAGE_FILLE", 15 | 0x200000, nullptr},
                      TypesCase{"", 0, nullptr},
                      // The first PAGE stands inside SOUS_PAGE and does not count.
                      TypesCase{"SOUS_PAGE|PAGE", 1 << 20, "SOUS_PAGE"},
                      TypesCase{" ATTRIBUT |\tEB\t| PAGE ", 0x33, "ATTRIBUT|EB|PAGE"},
                      TypesCase{"PAGE|EB|ATTRIBUT", 0x33, "ATTRIBUT|EB|PAGE"},
                      TypesCase{"ATTRIBUTS|EBX", 0, ""},
                      TypesCase{"PANNE|EFFET", 5, "PANNE"},
                      TypesCase{"INTERFACE_INVERSE", 7, nullptr}),
    [](const auto& info) { return "Case" + std::to_string(info.index) + readable_test_name(info.param.text); });

TEST_F(ElementsTest, FilterTypesInEnglish) {
  kbtest::setXmlEnglish(true);
  EXPECT_EQ(CFilter::elementTypesText(51).toStdString(), "ATTRIBUTE|EB|PAGE");
  // The inner PAGE is found first in English too, so the separate PAGE is lost here as well, while
  // FT still sets bit 12.
  EXPECT_EQ(CFilter::parseElementTypes("SUB_PAGE|PAGE|FT"), (1 << 20) | (1 << 12));
}

TEST_F(ElementsTest, FilterReadingRules) {
  CElements e = read(
      "<BDC><LISTE_FILTRES_BDC><FILTRE><NEGATION_ELT_ARBRE>NON_PRESENTES</NEGATION_ELT_ARBRE>"
      "<NEGATION>OUI</NEGATION><COULEUR>0x12</COULEUR></FILTRE></LISTE_FILTRES_BDC></BDC>");
  ASSERT_EQ(e.filters.size(), 1u);
  EXPECT_EQ(e.filters[0]->name, "FILTRE");
  EXPECT_EQ(e.filters[0]->treeElementNegation, 1);
  // OUI is not the word for true, and it reads as false without a failure.
  EXPECT_FALSE(e.filters[0]->negation);
  // Colours are bare hexadecimal digits. Reading "0x12" stops at the x and leaves 0.
  EXPECT_EQ(e.filters[0]->color, 0);
  e.filters[0]->clear();
  // The input is a single line of text, hence 1, and clear() does not touch it.
  EXPECT_EQ(e.filters[0]->line, 1);
}

// ---- precompilation constants ----------------------------------------------

TEST_F(ElementsTest, ConstantForms) {
  CCstPrec c("NIVEAU");
  c.description = "Niveau de d\xE9tail";
  c.isInteger = true;
  c.values = {"0", "1"};
  // The current value is not part of the file: neither output below carries it, and a constant
  // that is read back has it empty.
  c.value = "1";
  for (bool english : {false, true}) {
    kbtest::setXmlEnglish(english);
    const std::string text = kbtest::writeUnder("L", [&](CXMLNode* root) { c.writeXml(root); });
    EXPECT_EQ(text, kHeader + (english ? "<L>\n\t<PRECOMP_CST NAME=\"NIVEAU\" DESCRIPTION=\"Niveau de "
                                         "d\xC3\xA9tail\" CST_TYPE=\"int\">\n"
                                         "\t\t<VALUE TEXT=\"0\"/>\n\t\t<VALUE TEXT=\"1\"/>\n"
                                         "\t</PRECOMP_CST>\n</L>\n"
                                       : "<L>\n\t<CST_PRECOMP NOM=\"NIVEAU\" DESCRIPTION=\"Niveau de "
                                         "d\xC3\xA9tail\" TYPE_CST=\"int\">\n"
                                         "\t\t<VALEUR TEXTE=\"0\"/>\n\t\t<VALEUR TEXTE=\"1\"/>\n"
                                         "\t</CST_PRECOMP>\n</L>\n"));
  }
  // The rest of the test uses French tags, and the loop ended in English.
  kbtest::setXmlEnglish(false);
  // An empty name must still give an attribute, since a constant without NOM is read back under
  // the name of its tag.
  CCstPrec empty("");
  EXPECT_EQ(kbtest::writeUnder("L", [&](CXMLNode* root) { empty.writeXml(root); }),
            kHeader + "<L>\n\t<CST_PRECOMP NOM=\"\"/>\n</L>\n");

  CElements e = read(
      "<BDC><CST_PRECOMP TYPE_CST=\"INT\" FORCER_CST=\"FAUX\"><VALEUR TEXTE=\"a\"/><!--c-->"
      "<AUTRE TEXTE=\"b\"/><VALEUR/></CST_PRECOMP></BDC>");
  ASSERT_EQ(e.constants.size(), 1u);
  EXPECT_EQ(e.constants[0]->name, "CST_PRECOMP");
  // The type word is case-sensitive: "INT" is not "int".
  EXPECT_FALSE(e.constants[0]->isInteger);
  EXPECT_FALSE(e.constants[0]->forced);
  // Any child element counts as a value whatever its tag, comments are skipped, and a child
  // without TEXTE gives an empty value instead of being dropped.
  EXPECT_EQ(e.constants[0]->values, (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(e.constants[0]->value, "");
  EXPECT_EQ(c.value, "1");
}

TEST_F(ElementsTest, TranslatableTexts) {
  CElements e = read(kbtest::readFile(kDir + "elements_fr.bdc"));
  std::set<std::string> texts;
  e.constants[1]->collectTranslatableTexts(texts);
  e.filters[0]->collectTranslatableTexts(texts);
  e.layers[0]->collectTranslatableTexts(texts);
  // The literal is cut after E9 because the next letter, b, is a hexadecimal digit and would be
  // taken into the escape. Class names of the filter and types of the layer are absent from the
  // set, while the image file name is in it.
  EXPECT_EQ(texts, (std::set<std::string>{"", "DETAIL", "complet", "\"r\xE9sum\xE9\"", "Vannes ouvertes",
                                          "Vannes dont le d\xE9" "bit est faible", "V*", "*ouverte*",
                                          "SELECT nom FROM objets WHERE debit < 3", "Hydraulique",
                                          "Circuit d'eau", "plan_eau"}));
}

}  // namespace
