// Tests of algorithms: .bdc round trips in French and English, lines after a write,
// translated saves and the texts offered for translation.
//
// Golden files: tests/data/workbench/kb/algo_fr.bdc is written by hand; algo_en.bdc is
// algo_fr.bdc written with English tags. Regenerate it with
//   VRL_UPDATE_GOLDEN=1 build/bin/vide_algo_test --gtest_filter='*FrenchToEnglish*'
#include "kb/algo.h"
#include "kb/savetranslation.h"
#include "kb/wordparser.h"

#include "kbtest.h"

#include <memory>
#include <vector>

namespace {

// VRL_TEST_DATA has to be a string literal, since it is joined here with the one beside it. The
// final slash lets callers append a bare file name.
const std::string kDir = VRL_TEST_DATA "/workbench/kb/";

class AlgoTest : public ::testing::Test {
 protected:
  void SetUp() override { kbtest::init(); }
  // The tag language and the save translation are set through free functions and outlast a test
  // body, so they are put back here. Otherwise a test that switched to English tags would change
  // what the next one writes.
  void TearDown() override {
    kbtest::setXmlEnglish(false);
    clearSaveTranslation();
  }

  /// Reads every algorithm of a LISTE_ALGO document.
  std::vector<std::unique_ptr<CAlgo>> read(const std::string& xml) {
    // EXPECT_TRUE only records a failure and goes on, so a text that gives no root needs the
    // explicit return of an empty list. Callers therefore ASSERT the number of algorithms before
    // they index it.
    std::vector<std::unique_ptr<CAlgo>> algos;
    CXMLParser parser;
    std::istringstream in(xml);
    EXPECT_TRUE(parser.parse(in)) << kbtest::logText();
    if (!parser.root()) return algos;
    CXMLChildIterator it(parser.root());
    while (it.next()) {
      // Each child of the root gets an algorithm whatever its tag, and it is added before it is
      // read. One whose reading fails thus keeps its place, and the list stays in document order.
      algos.push_back(std::make_unique<CAlgo>());
      EXPECT_TRUE(algos.back()->readXml(it.current()));
    }
    return algos;
  }

  /// Writes the algorithms as a UTF-8 LISTE_ALGO document, then gives them their lines.
  std::string write(std::vector<std::unique_ptr<CAlgo>>& algos) {
    // The tags are asked for by their French names and come out in the language set at that
    // moment, so setXmlEnglish() has to be called before this method.
    CXMLDocument doc;
    doc.setWriteEncoding(2);
    CXMLNode* root = doc.createRoot(xmlTag("LISTE_ALGO"));
    for (auto& algo : algos) EXPECT_TRUE(algo->writeXml(root));
    const std::string text = kbtest::write(doc);
    // Lines are taken once the text has been produced, and while `doc`, a local, still exists. The
    // call replaces the lines the algorithms had, so a caller who wants to compare must save the
    // old ones first.
    for (auto& algo : algos) algo->takeLinesFromNodes();
    return text;
  }
};

/// The line of the algorithm, then of each equation and rule, in document order.
std::vector<int> lines(const std::vector<std::unique_ptr<CAlgo>>& algos) {
  std::vector<int> out;
  for (const auto& algo : algos) {
    out.push_back(algo->line);
    for (const auto& block : algo->typeRules) {
      for (const auto& e : block->equations) out.push_back(e.line);
      // The list holds pointers because an initializer list of the vectors themselves would copy
      // every rule. Its order, start, input, output, is the order in which the phases are
      // compared.
      for (const auto* phase : {&block->startRules, &block->inputRules, &block->outputRules})
        for (const auto& r : *phase) out.push_back(r.line);
    }
  }
  return out;
}

// The parameter is the language suffix of the golden file, "fr" or "en".
class RoundTripTest : public AlgoTest, public ::testing::WithParamInterface<const char*> {};

// Read, written again byte for byte; each element then carries the line of its written
// element, which is the line the reader found it on.
TEST_P(RoundTripTest, ByteForByteWithLines) {
  // GetParam() is a char pointer, so it is made a std::string to compare contents and not
  // addresses. The tag language must match the file, or the rewritten tags would differ from the
  // golden text.
  const bool english = std::string(GetParam()) == "en";
  kbtest::setXmlEnglish(english);
  const std::string golden = kbtest::readFile(kDir + "algo_" + GetParam() + ".bdc");
  auto algos = read(golden);
  ASSERT_EQ(algos.size(), 2u);
  // Saved before write(), which gives the algorithms new lines. Without this copy the comparison
  // below would have nothing independent to check against.
  const std::vector<int> readLines = lines(algos);
  EXPECT_EQ(write(algos), golden);
  EXPECT_EQ(lines(algos), readLines);
  EXPECT_EQ(readLines.front(), 3);
  // The document of write() is gone by now, so a node pointer still held would dangle. A rule deep
  // in the tree is checked below as well as the algorithm itself.
  EXPECT_EQ(algos[0]->xmlNode, nullptr);
  ASSERT_FALSE(algos[0]->typeRules.empty());
  ASSERT_GE(algos[0]->typeRules[0]->startRules.size(), 2u);
  EXPECT_EQ(algos[0]->typeRules[0]->startRules[1].xmlNode, nullptr);
}

// The last argument replaces the numeric suffix of the case names, which then end in /fr and /en.
INSTANTIATE_TEST_SUITE_P(Languages, RoundTripTest, ::testing::Values("fr", "en"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(AlgoTest, ReadsEveryField) {
  auto algos = read(kbtest::readFile(kDir + "algo_fr.bdc"));
  ASSERT_EQ(algos.size(), 2u);
  const CAlgo& a = *algos[0];
  EXPECT_EQ(a.name, "BlocsObstruction");
  // Texts are held in memory as Latin-1, one byte per accented letter, which is why \xE0 stands
  // for the accented a.
  EXPECT_EQ(a.description, "Construit les blocs d'obstruction des vannes ; \xE0 relire");
  // The comment that serves as description is not repeated among the other XML comments.
  EXPECT_TRUE(a.xmlComments.empty());
  EXPECT_EQ(a.loop, "VRAI");
  EXPECT_EQ(a.odTypes, (std::vector<std::string>{"Vanne", "Clapet"}));
  EXPECT_EQ(a.componentType, "Composant");
  EXPECT_EQ(a.boInterfaceComp + a.boInterfaceAval + a.boInterfaceAmont, "composantavalamont");
  EXPECT_EQ(a.compInterfaceAval + a.compInterfaceAmont + a.compInterfaceBo, "bo_avalbo_amontbo");
  EXPECT_EQ(a.namingType + "/" + a.namingInterface, "Repere/repere");
  EXPECT_EQ(a.systemNames, (std::vector<std::string>{"hydraulique", "thermique"}));
  ASSERT_EQ(a.typeRules.size(), 3u);

  const CAlgo::CAlgoTypeRules& vanne = *a.typeRules[0];
  EXPECT_EQ(vanne.typeName, "Vanne");
  ASSERT_EQ(vanne.equations.size(), 2u);
  const CAlgo::CAlgoEqua& debit = vanne.equations[0];
  EXPECT_EQ(debit.name, "debit");
  // The literal is split because a hex escape takes every hex digit that follows: without the
  // break, the b of "bit" would be read as part of \xE9.
  EXPECT_EQ(debit.description, "D\xE9" "bit \xE0 travers la vanne");
  EXPECT_EQ(debit.cppCondition, "defined(DETAIL)");
  EXPECT_EQ(debit.system, "hydraulique");
  EXPECT_EQ(debit.condition, "ouverte ET amont.pression > 0");
  EXPECT_EQ(debit.formula, "q = k * (amont.pression - aval.pression)");
  EXPECT_EQ(vanne.equations[1].name, "temperature");
  EXPECT_EQ(vanne.equations[1].description, "");
  EXPECT_EQ(vanne.equations[1].condition, "");
  EXPECT_EQ(vanne.equations[1].system, "");

  ASSERT_EQ(vanne.startRules.size(), 2u);
  EXPECT_EQ(vanne.startRules[0].given, "v : Vanne");
  const CAlgo::CAlgoRule& fermeture = vanne.startRules[1];
  // A description comes from an XML comment, where entities are not decoded, so &amp; stays as it
  // is written in the file.
  EXPECT_EQ(fermeture.description, "Fermeture (* sans effet *) &amp; arr\xEAt");
  // Other comments are filed under the French tag of a child element and keep their <!-- -->
  // marks, unlike the description.
  EXPECT_EQ(fermeture.xmlComments.at("NOM_REGLE"),
            std::vector<std::string>{"<!--TODO: v\xE9rifier l'ordre-->"});
  EXPECT_EQ(fermeture.cppCondition, "NIVEAU > 2");
  EXPECT_EQ(fermeture.thenPart, "etat := \"ferm\xE9" "e\"");
  EXPECT_EQ(fermeture.elsePart, "etat := 'ouverte'");
  EXPECT_TRUE(vanne.inputRules.empty());
  EXPECT_EQ(vanne.outputRules.size(), 1u);
  EXPECT_EQ(a.typeRules[1]->inputRules.size(), 1u);
  EXPECT_EQ(a.typeRules[2]->typeName, "Tuyau");
}

// The English golden file is the French one written with English tags.
TEST_F(AlgoTest, FrenchToEnglish) {
  // Read with French tags in force; the switch comes between reading and writing, so only the
  // output is in English.
  auto algos = read(kbtest::readFile(kDir + "algo_fr.bdc"));
  kbtest::setXmlEnglish(true);
  const std::string english = write(algos);
  // The temporary stream is closed at the end of this statement, so the next line already reads
  // the new content. With the variable set, the comparison checks only that the file was written.
  if (std::getenv("VRL_UPDATE_GOLDEN")) std::ofstream(kDir + "algo_en.bdc", std::ios::binary) << english;
  EXPECT_EQ(english, kbtest::readFile(kDir + "algo_en.bdc"));
}

// An element without a name child is named after its own tag: the algorithm becomes
// "ALGORITHME_OD" and <B/> becomes "B". The unknown INCONNU element must not make reading fail.
TEST_F(AlgoTest, ChildrenInAnyOrderAndOfAnyName) {
  auto algos = read(
      "<LISTE_ALGO>\n"
      " <ALGORITHME_OD>\n"
      "  <REGLES_TYPE>\n"
      "   <SORTIE><X><SINON>s</SINON><NOM_REGLE>r</NOM_REGLE></X></SORTIE>\n"
      "   <EQUATIONS><A><FORMULE>f</FORMULE></A><B/></EQUATIONS>\n"
      "   <NOM_TYPE>T</NOM_TYPE>\n"
      "   <INCONNU>i</INCONNU>\n"
      "  </REGLES_TYPE>\n"
      "  <NOM_SYSTEME>s</NOM_SYSTEME>\n"
      " </ALGORITHME_OD>\n"
      "</LISTE_ALGO>\n");
  ASSERT_EQ(algos.size(), 1u);
  const CAlgo& a = *algos[0];
  EXPECT_EQ(a.name, "ALGORITHME_OD");
  ASSERT_EQ(a.typeRules.size(), 1u);
  EXPECT_EQ(a.typeRules[0]->typeName, "T");
  ASSERT_EQ(a.typeRules[0]->equations.size(), 2u);
  EXPECT_EQ(a.typeRules[0]->equations[0].formula, "f");
  EXPECT_EQ(a.typeRules[0]->equations[1].name, "B");
  ASSERT_EQ(a.typeRules[0]->outputRules.size(), 1u);
  EXPECT_EQ(a.typeRules[0]->outputRules[0].name, "r");
  EXPECT_EQ(a.typeRules[0]->outputRules[0].elsePart, "s");
}

TEST_F(AlgoTest, WritesWhatIsSetOnly) {
  std::vector<std::unique_ptr<CAlgo>> algos;
  algos.push_back(std::make_unique<CAlgo>("A"));
  auto block = std::make_unique<CAlgo::CAlgoTypeRules>();
  block->typeName = "T";
  algos[0]->typeRules.push_back(std::move(block));
  block = std::make_unique<CAlgo::CAlgoTypeRules>();
  block->typeName = "U";
  // Null texts are accepted and count as empty. The formula is the third argument here, whereas in
  // the rule below the third is the condition and the last the description. Name, system and
  // condition of an equation are written even when empty; a rule keeps only its name and condition
  // that way.
  block->equations.emplace_back(nullptr, nullptr, "x = 1", nullptr, nullptr);
  block->inputRules.emplace_back("", "", "c", "", "", "d");
  algos[0]->typeRules.push_back(std::move(block));
  EXPECT_EQ(write(algos),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<LISTE_ALGO>\n"
            "\t<ALGORITHME_OD>\n"
            "\t\t<NOM_ALGO>A</NOM_ALGO>\n"
            "\t\t<REGLES_TYPE>\n"
            "\t\t\t<NOM_TYPE>T</NOM_TYPE>\n"
            "\t\t</REGLES_TYPE>\n"
            "\t\t<REGLES_TYPE>\n"
            "\t\t\t<NOM_TYPE>U</NOM_TYPE>\n"
            "\t\t\t<EQUATIONS>\n"
            "\t\t\t\t<EQUATION>\n"
            "\t\t\t\t\t<NOM_EQUATION/>\n"
            "\t\t\t\t\t<NOM_SYSTEME/>\n"
            "\t\t\t\t\t<SI/>\n"
            "\t\t\t\t\t<FORMULE>x = 1</FORMULE>\n"
            "\t\t\t\t</EQUATION>\n"
            "\t\t\t</EQUATIONS>\n"
            "\t\t\t<ENTREE>\n"
            "\t\t\t\t<REGLE>\n"
            "\t\t\t\t\t<!--d-->\n"
            "\t\t\t\t\t<NOM_REGLE/>\n"
            "\t\t\t\t\t<SI>c</SI>\n"
            "\t\t\t\t</REGLE>\n"
            "\t\t\t</ENTREE>\n"
            "\t\t</REGLES_TYPE>\n"
            "\t</ALGORITHME_OD>\n"
            "</LISTE_ALGO>\n");
  EXPECT_EQ(lines(algos), (std::vector<int>{3, 11, 19}));
}

// The translation dialog's road: collect and scan the texts, fill the tables, save a
// translated copy in English. Texts are found by content, so an edited copy of an
// algorithm made after the scan translates as well.
TEST_F(AlgoTest, TranslatedSave) {
  auto algos = read(
      "<LISTE_ALGO>\n"
      "\t<ALGORITHME_OD>\n"
      "\t\t<!--Construit-->\n"
      "\t\t<NOM_ALGO>Blocs</NOM_ALGO>\n"
      "\t\t<TYPE_OD>Vanne</TYPE_OD>\n"
      "\t\t<NOM_SYSTEME>hydraulique</NOM_SYSTEME>\n"
      "\t\t<REGLES_TYPE>\n"
      "\t\t\t<NOM_TYPE>Vanne</NOM_TYPE>\n"
      "\t\t\t<EQUATIONS>\n"
      "\t\t\t\t<EQUATION>\n"
      "\t\t\t\t\t<NOM_EQUATION>q</NOM_EQUATION>\n"
      "\t\t\t\t\t<NOM_SYSTEME>hydraulique</NOM_SYSTEME>\n"
      "\t\t\t\t\t<SI>ouverte ET (* garde *) debit &gt; 0</SI>\n"
      "\t\t\t\t\t<FORMULE>debit = 1</FORMULE>\n"
      "\t\t\t\t</EQUATION>\n"
      "\t\t\t</EQUATIONS>\n"
      "\t\t\t<DEPART>\n"
      "\t\t\t\t<REGLE>\n"
      "\t\t\t\t\t<NOM_REGLE>r</NOM_REGLE>\n"
      "\t\t\t\t\t<SI_CPP>DETAIL</SI_CPP>\n"
      "\t\t\t\t\t<SI>ouverte</SI>\n"
      "\t\t\t\t\t<ALORS>CREER(v)</ALORS>\n"
      "\t\t\t\t</REGLE>\n"
      "\t\t\t</DEPART>\n"
      "\t\t</REGLES_TYPE>\n"
      "\t</ALGORITHME_OD>\n"
      "</LISTE_ALGO>\n");
  ASSERT_EQ(algos.size(), 1u);
  ASSERT_EQ(algos[0]->typeRules.size(), 1u);

  // The scan fills two sets. Identifiers of conditions and formulas go to `words`, without
  // keywords such as ET or CREER and without the (* garde *) remark; names, descriptions, systems
  // and C++ conditions go to `texts` whole. The type name Vanne is in neither.
  CWordParser words;
  std::set<std::string> texts;
  algos[0]->collectTranslatableTexts(&words, texts);
  texts.erase("");
  EXPECT_EQ(texts, (std::set<std::string>{"Blocs", "Construit", "hydraulique", "q", "r", "DETAIL"}));
  EXPECT_EQ(words.words, (std::set<std::string>{"ouverte", "debit", "v"}));

  // The dialog edits a copy of the block: its strings are new buffers.
  auto copy = std::make_unique<CAlgo::CAlgoTypeRules>(*algos[0]->typeRules[0]);
  algos[0]->typeRules[0] = std::move(copy);

  // Vanne is added by hand, and the type names are translated through this word table. Blocs, q
  // and r have no entry in either table and must come out unchanged.
  words.wordTable = {{"ouverte", "open"}, {"debit", "flow"}, {"v", "w"}, {"Vanne", "Valve"}};
  setSaveTranslation(&words, {{"Construit", "Builds"}, {"hydraulique", "hydraulic"}, {"DETAIL", "DETAILED"}});
  // Two separate switches: the first changes the XML tags, the second the keywords inside
  // conditions and formulas, such as ET to AND and CREER to CREATE.
  kbtest::setXmlEnglish(true);
  kbtest::setVarlanEnglish(true);
  EXPECT_EQ(write(algos),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<ALGO_LIST>\n"
            "\t<OD_ALGORITHM>\n"
            "\t\t<!--Builds-->\n"
            "\t\t<ALGO_NAME>Blocs</ALGO_NAME>\n"
            "\t\t<OD_TYPE>Valve</OD_TYPE>\n"
            "\t\t<SYSTEM_NAME>hydraulic</SYSTEM_NAME>\n"
            "\t\t<TYPE_RULES>\n"
            "\t\t\t<TYPE_NAME>Valve</TYPE_NAME>\n"
            "\t\t\t<EQUATIONS>\n"
            "\t\t\t\t<EQUATION>\n"
            "\t\t\t\t\t<EQUATION_NAME>q</EQUATION_NAME>\n"
            "\t\t\t\t\t<SYSTEM_NAME>hydraulic</SYSTEM_NAME>\n"
            "\t\t\t\t\t<IF>open AND (* garde *) flow &gt; 0</IF>\n"
            "\t\t\t\t\t<FORMULA>flow = 1</FORMULA>\n"
            "\t\t\t\t</EQUATION>\n"
            "\t\t\t</EQUATIONS>\n"
            "\t\t\t<START>\n"
            "\t\t\t\t<RULE>\n"
            "\t\t\t\t\t<RULE_NAME>r</RULE_NAME>\n"
            "\t\t\t\t\t<IF_CPP>DETAILED</IF_CPP>\n"
            "\t\t\t\t\t<IF>open</IF>\n"
            "\t\t\t\t\t<THEN>CREATE(w)</THEN>\n"
            "\t\t\t\t</RULE>\n"
            "\t\t\t</START>\n"
            "\t\t</TYPE_RULES>\n"
            "\t</OD_ALGORITHM>\n"
            "</ALGO_LIST>\n");
}

}  // namespace
