// The shipped keyword dictionary against the knowledge-base document: every .bdc tag of
// the element classes has an English form, no two share one, and an algorithm written in
// English with it reads back and writes the French document again.
#include "kb/algo.h"

#include "kbtest.h"

#include <memory>
#include <vector>

namespace {

const char* const kTags[] = {
    "NOM", "DESCRIPTION", "LISTE_ALGO", "ALGORITHME_OD", "NOM_ALGO", "BOUCLE", "TYPE_OD",
    "TYPE_COMPOSANT", "BO_INTERFACE_COMP", "BO_INTERFACE_AMONT", "BO_INTERFACE_AVAL",
    "COMP_INTERFACE_BO", "COMP_INTERFACE_AMONT", "COMP_INTERFACE_AVAL", "TYPE_NOMMAGE",
    "INTERFACE_NOMMAGE", "NOM_SYSTEME", "REGLES_TYPE", "NOM_TYPE", "EQUATIONS", "EQUATION",
    "NOM_EQUATION", "SI_CPP", "SI", "FORMULE", "DEPART", "ENTREE", "SORTIE", "REGLE",
    "NOM_REGLE", "SOIT", "ALORS", "SINON"};

class KbDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded through kbtest::init, which knows the dictionary loaded last.
    kbtest::init(kbtest::kShippedDictionary);
  }
  void TearDown() override { kbtest::setXmlEnglish(false); }
};

TEST_F(KbDictionaryTest, EveryTagHasItsOwnEnglishForm) {
  std::map<std::string, std::string> frenchOf;
  for (const char* tag : kTags) {
    auto it = xmlTagTable().frenchToEnglish.find(tag);
    ASSERT_NE(it, xmlTagTable().frenchToEnglish.end()) << tag;
    auto [other, added] = frenchOf.emplace(it->second, tag);
    EXPECT_TRUE(added) << tag << " and " << other->second << " are both " << it->second;
  }
}

std::string writeList(std::vector<std::unique_ptr<CAlgo>>& algos) {
  CXMLDocument doc;
  doc.setWriteEncoding(2);
  CXMLNode* root = doc.createRoot(xmlTag("LISTE_ALGO"));
  for (auto& algo : algos) algo->writeXml(root);
  return kbtest::write(doc);
}

std::vector<std::unique_ptr<CAlgo>> readList(const std::string& xml) {
  std::vector<std::unique_ptr<CAlgo>> algos;
  CXMLParser parser;
  std::istringstream in(xml);
  EXPECT_TRUE(parser.parse(in)) << kbtest::logText();
  for (CXMLChildIterator it(parser.root()); it.next();) {
    algos.push_back(std::make_unique<CAlgo>());
    algos.back()->readXml(it.current());
  }
  return algos;
}

TEST_F(KbDictionaryTest, AlgorithmsTravelThroughEnglish) {
  const std::string french = kbtest::readFile(VRL_TEST_DATA "/workbench/kb/algo_fr.bdc");
  auto algos = readList(french);
  kbtest::setXmlEnglish(true);
  const std::string english = writeList(algos);
  EXPECT_EQ(english.find("REGLE"), std::string::npos) << english;
  auto back = readList(english);
  kbtest::setXmlEnglish(false);
  EXPECT_EQ(writeList(back), french);
}

}  // namespace
