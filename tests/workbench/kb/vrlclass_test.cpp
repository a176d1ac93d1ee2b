// Tests of types: TYPE round trips in French and English, the end-first link, the reading
// rules of the TYPE element, the inheritance queries and the texts offered for translation.
//
// Golden files: type_node_fr.bdc and type_link_fr.bdc are written by hand (with the shipped
// dictionary's tags); type_link_end_first.bdc is type_link_fr.bdc with its two points swapped.
// The English files are the French ones written with English tags; regenerate them with
//   VRL_UPDATE_GOLDEN=1 build/bin/vide_vrlclass_test --gtest_filter='*FrenchToEnglish*'
#include "kb/vrlclass.h"
#include "kb/wordparser.h"

#include "kbtest.h"
#include "processor/test_names.h"

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kDir = VRL_TEST_DATA "/workbench/kb/";

class VrlClassTest : public ::testing::Test {
 protected:
  void SetUp() override { kbtest::init(kbtest::kShippedDictionary); }
  void TearDown() override { kbtest::setXmlEnglish(false); }

  /// Reads every TYPE of a document; the root's name is kept for writing back.
  std::vector<std::unique_ptr<CVrlClass>> read(const std::string& xml) {
    std::vector<std::unique_ptr<CVrlClass>> types;
    CXMLParser parser;
    CXMLNode* root = kbtest::parse(parser, xml);
    if (!root) return types;
    rootName_ = root->name();
    CXMLChildIterator it(root);
    while (it.next()) {
      if (it->name().isEmpty()) continue;
      types.push_back(std::make_unique<CVrlClass>());
      EXPECT_TRUE(types.back()->readXml(it.current()));
    }
    return types;
  }

  /// Writes the types under the root read last, then gives them their written lines.
  std::string write(std::vector<std::unique_ptr<CVrlClass>>& types, bool omitInherited = false) {
    return kbtest::writeUnder(
        rootName_,
        [&](CXMLNode* root) {
          for (auto& type : types) EXPECT_TRUE(type->writeXml(root, omitInherited));
        },
        [&] {
          for (auto& type : types) type->takeLineFromNode();
        });
  }

  std::unique_ptr<CVrlClass> readOne(const std::string& typeXml) {
    auto types = read("<TYPES>" + typeXml + "</TYPES>");
    EXPECT_EQ(types.size(), 1u);
    return types.empty() ? std::make_unique<CVrlClass>() : std::move(types.front());
  }

  QString rootName_ = "TYPES";
};

struct RoundTrip {
  const char* file;
  bool english;
};

void PrintTo(const RoundTrip& r, std::ostream* out) { *out << r.file; }

class TypeRoundTripTest : public VrlClassTest, public ::testing::WithParamInterface<RoundTrip> {};

// Read, then written again byte for byte; each type takes the line of its element.
TEST_P(TypeRoundTripTest, ByteForByte) {
  kbtest::setXmlEnglish(GetParam().english);
  const std::string golden = kbtest::readFile(kDir + GetParam().file);
  ASSERT_FALSE(golden.empty());
  auto types = read(golden);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0]->line, 3);
  types[0]->line = 0;
  EXPECT_EQ(write(types), golden);
  EXPECT_EQ(types[0]->line, 3);
  EXPECT_EQ(types[0]->xmlNode, nullptr);
  EXPECT_TRUE(kbtest::logText().empty()) << kbtest::logText();
}

INSTANTIATE_TEST_SUITE_P(Files, TypeRoundTripTest,
                         ::testing::Values(RoundTrip{"type_node_fr.bdc", false},
                                           RoundTrip{"type_link_fr.bdc", false},
                                           RoundTrip{"type_node_en.bdc", true},
                                           RoundTrip{"type_link_en.bdc", true}),
                         [](const auto& info) { return readable_test_name(info.param.file); });

TEST_F(VrlClassTest, FrenchToEnglish) {
  for (const char* stem : {"type_node", "type_link"}) {
    auto types = read(kbtest::readFile(kDir + stem + "_fr.bdc"));
    kbtest::setXmlEnglish(true);
    const std::string english = write(types);
    kbtest::setXmlEnglish(false);
    const std::string path = kDir + stem + "_en.bdc";
    if (std::getenv("VRL_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << english;
    EXPECT_EQ(english, kbtest::readFile(path)) << stem;
  }
}

// A link whose end point is stored first is written start first, and stays so in memory.
TEST_F(VrlClassTest, EndFirstLinkWrittenStartFirst) {
  auto types = read(kbtest::readFile(kDir + "type_link_end_first.bdc"));
  ASSERT_EQ(types.size(), 1u);
  ASSERT_EQ(types[0]->cnxPoints.size(), 2u);
  EXPECT_EQ(types[0]->cnxPoints[0]->kind, 1);
  EXPECT_EQ(write(types), kbtest::readFile(kDir + "type_link_fr.bdc"));
  EXPECT_EQ(types[0]->cnxPoints[0]->kind, -1);
  EXPECT_EQ(types[0]->cnxPoints[0]->name, "DEPART");
  EXPECT_EQ(types[0]->cnxPoints[1]->name, "ARRIVEE");
}

TEST_F(VrlClassTest, ReadsEveryField) {
  auto types = read(kbtest::readFile(kDir + "type_node_fr.bdc"));
  ASSERT_EQ(types.size(), 1u);
  const CVrlClass& t = *types[0];
  EXPECT_EQ(t.name, "Vanne");
  EXPECT_EQ(t.description, "Vanne d'isolement \xE0 commande manuelle");
  EXPECT_EQ(t.kind, 1);
  EXPECT_EQ(t.reportExclusion, 1);
  EXPECT_EQ(t.characteristicReports,
            (std::map<std::string, int>{{"debit", 1}, {"etat", 2}, {"fuite", 3}, {"masse", 0}}));
  EXPECT_TRUE(t.inPalette);
  EXPECT_EQ(t.abbreviation, "V");
  EXPECT_EQ(t.helpTexts,
            (std::map<std::string, std::string>{{"fiche", "vanne.html"}, {"norme", "iso5211.pdf"}}));
  EXPECT_EQ(t.paletteFamilies, (std::vector<std::string>{"Hydraulique", "Organes"}));
  EXPECT_EQ(t.graphicInstance, 1);

  const CGraphVariant& d = t.defaultVariant;
  EXPECT_EQ(d.name, "");
  EXPECT_EQ(d.line, 16);
  EXPECT_EQ(d.foregroundColor, 0xFF);
  EXPECT_EQ(d.lineWidth, 2);
  EXPECT_EQ(d.backgroundColor, -1);
  EXPECT_EQ(d.iconFile, "vanne");
  EXPECT_EQ(d.format, "%s");
  EXPECT_EQ(d.parameters, std::vector<std::string>{"repere"});
  EXPECT_EQ(d.textPosition, 1);

  ASSERT_EQ(t.variants.size(), 3u);
  const CGraphVariant& v = *t.variants[0];
  EXPECT_EQ(v.name, "fermee");
  EXPECT_EQ(v.description, "Vanne ferm\xE9" "e");
  EXPECT_EQ(v.visualisations, (std::vector<std::string>{"Exploitation", "Maintenance"}));
  EXPECT_EQ(v.condition, "etat = ferme ET NON fuite");
  EXPECT_EQ(v.foregroundColor, 0xFF0000);
  EXPECT_EQ(v.lineWidth, 0);
  EXPECT_EQ(v.backgroundColor, 0);
  EXPECT_EQ(v.iconFile, "vanne_fermee");
  EXPECT_EQ(v.parameters, (std::vector<std::string>{"repere", "debit * 2"}));
  EXPECT_EQ(v.textColor, 0x00FF00);
  EXPECT_EQ(v.textPosition, 3);
  EXPECT_EQ(v.blinkPeriod, 500);
  EXPECT_EQ(v.linkColor, -1);
  EXPECT_EQ(t.variants[1]->inheritedFrom, "Organe");
  EXPECT_EQ(t.variants[2]->textPosition, 0);

  ASSERT_EQ(t.cnxPoints.size(), 2u);
  const CCnxPoint& p = *t.cnxPoints[0];
  EXPECT_EQ(p.name, "entree");
  EXPECT_EQ(p.kind, 0);
  EXPECT_EQ(p.x, -100);
  ASSERT_EQ(p.acceptedCnx.size(), 2u);
  EXPECT_EQ(p.acceptedCnx[0].point, "ARRIVEE");
  EXPECT_EQ(p.acceptedCnx[0].type, "Tuyau");
  EXPECT_EQ(p.acceptedCnx[0].interfaces,
            (std::map<int, std::vector<std::string>>{{0, {"aval"}}, {1, {"amont", "amont_secours"}}}));
  EXPECT_EQ(p.acceptedCnx[1].point, "");
  EXPECT_EQ(t.cnxPoints[1]->inheritedFrom, "Organe");
}

// With automatic inheritance, inherited variants and points are left out; without it they
// are written in their short form (name and HERITE_DU_TYPE), as the round trip shows.
TEST_F(VrlClassTest, OmitInherited) {
  auto types = read(kbtest::readFile(kDir + "type_node_fr.bdc"));
  const std::string text = write(types, true);
  EXPECT_EQ(text.find("HERITE_DU_TYPE"), std::string::npos);
  EXPECT_EQ(text.find("en_panne"), std::string::npos);
  EXPECT_EQ(text.find("<NOM>commande</NOM>"), std::string::npos);
  EXPECT_NE(text.find("<NOM>repere_seul</NOM>"), std::string::npos);
  EXPECT_NE(text.find("<NOM>entree</NOM>"), std::string::npos);
}

struct TypeCase {
  const char* name;
  const char* xml;     ///< A TYPE element.
  const char* expect;  ///< The TYPE element written back (without the document frame).
};

void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name; }

class TypeCaseTest : public VrlClassTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TypeCaseTest, ReadThenWrite) {
  auto t = readOne(GetParam().xml);
  const std::string text = kbtest::writeUnder("TYPES", [&](CXMLNode* root) { t->writeXml(root, false); });
  EXPECT_EQ(text, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TYPES>\n") +
                      GetParam().expect + "</TYPES>\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TypeCaseTest,
    ::testing::Values(
        TypeCase{"NoNodeIsLink", "<TYPE><NOM>L</NOM></TYPE>",
                 "\t<TYPE>\n\t\t<NOM>L</NOM>\n\t\t<LIEN/>\n\t</TYPE>\n"},
        TypeCase{"UnknownReportIsUnset", "<TYPE RAPPORT=\"PEUT_ETRE\"><NOM>N</NOM><NOEUD/></TYPE>",
                 "\t<TYPE>\n\t\t<NOM>N</NOM>\n\t\t<NOEUD>\n"
                 "\t\t\t<INSTANCE_GRAPHIQUE>OBLIGATOIRE</INSTANCE_GRAPHIQUE>\n\t\t</NOEUD>\n\t</TYPE>\n"},
        TypeCase{"UnknownInstanceIsOptional",
                 "<TYPE><NOM>N</NOM><NOEUD><INSTANCE_GRAPHIQUE>PARFOIS</INSTANCE_GRAPHIQUE></NOEUD></TYPE>",
                 "\t<TYPE>\n\t\t<NOM>N</NOM>\n\t\t<NOEUD>\n"
                 "\t\t\t<INSTANCE_GRAPHIQUE>FACULTATIVE</INSTANCE_GRAPHIQUE>\n\t\t</NOEUD>\n\t</TYPE>\n"},
        TypeCase{"CharacteristicWithoutModeIgnored",
                 "<TYPE><NOM>L</NOM><INFO_CARACTERISTIQUE NOM=\"a\"/>"
                 "<INFO_CARACTERISTIQUE NOM=\"b\" RAPPORT=\"\"/>"
                 "<INFO_CARACTERISTIQUE NOM=\"c\" RAPPORT=\"AUTRE\"/></TYPE>",
                 "\t<TYPE>\n\t\t<NOM>L</NOM>\n\t\t<INFO_CARACTERISTIQUE NOM=\"c\" RAPPORT=\"VRAI\"/>\n"
                 "\t\t<LIEN/>\n\t</TYPE>\n"},
        // Description and name alone: the description follows the abbreviation, or takes
        // the same place when there is none.
        TypeCase{"DescriptionWithoutAbbreviation",
                 "<TYPE RAPPORT=\"VRAI\"><DESCRIPTION>d</DESCRIPTION><NOM>L</NOM>"
                 "<PRESENCE_PALETTE>FAUX</PRESENCE_PALETTE></TYPE>",
                 "\t<TYPE RAPPORT=\"VRAI\">\n\t\t<NOM>L</NOM>\n\t\t<DESCRIPTION>d</DESCRIPTION>\n"
                 "\t\t<LIEN/>\n\t</TYPE>\n"},
        TypeCase{"DescriptionAlone", "<TYPE><DESCRIPTION>d</DESCRIPTION><NOEUD/></TYPE>",
                 "\t<TYPE>\n\t\t<NOM>TYPE</NOM>\n\t\t<DESCRIPTION>d</DESCRIPTION>\n\t\t<NOEUD>\n"
                 "\t\t\t<INSTANCE_GRAPHIQUE>OBLIGATOIRE</INSTANCE_GRAPHIQUE>\n\t\t</NOEUD>\n\t</TYPE>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VrlClassTest, KindZeroWritesNothing) {
  CVrlClass t("T");
  t.line = 12;
  const std::string text = kbtest::writeUnder("TYPES", [&](CXMLNode* root) {
    EXPECT_TRUE(t.writeXml(root, false));
    EXPECT_EQ(root->count(), 0);
  });
  EXPECT_EQ(t.line, 0);
}

// Reading a type again gives what the new element holds, not what the old one held.
TEST_F(VrlClassTest, ReadAgainReplacesDescriptionData) {
  auto types = read(kbtest::readFile(kDir + "type_node_fr.bdc"));
  ASSERT_EQ(types.size(), 1u);
  CVrlClass* t = types[0].get();
  t->defaultVariant.symbolData = {'S'};
  CXMLParser parser;
  CXMLNode* root = kbtest::parse(parser, "<TYPES><TYPE><NOM>Vanne</NOM><NOEUD/></TYPE></TYPES>");
  ASSERT_TRUE(t->readXml(root->at(0)));
  EXPECT_TRUE(t->helpTexts.empty());
  EXPECT_TRUE(t->variants.empty());
  EXPECT_TRUE(t->cnxPoints.empty());
  EXPECT_TRUE(t->characteristicReports.empty());
  EXPECT_TRUE(t->defaultVariant.parameters.empty());
  EXPECT_EQ(t->defaultVariant.iconFile, "");
  EXPECT_EQ(t->defaultVariant.foregroundColor, -1);
  EXPECT_EQ(t->defaultVariant.symbolData, std::vector<char>{'S'});
  EXPECT_EQ(t->reportExclusion, 255);
}

// D has parents B and C, both children of A.
TEST_F(VrlClassTest, AncestorsOfDiamond) {
  CVrlClass a("A"), b("B"), c("C"), d("D");
  b.parents = {&a};
  c.parents = {&a};
  d.parents = {&b, &c};
  EXPECT_EQ(d.ancestors(), (std::vector<CVrlClass*>{&b, &c, &a}));
  EXPECT_EQ(b.ancestors(), std::vector<CVrlClass*>{&a});
  EXPECT_TRUE(a.ancestors().empty());
}

// The two queries against their recursive definitions, on small random inheritance graphs
// with diamonds and repeated paths.
TEST_F(VrlClassTest, AncestorsAndMembersFollowTheirRecursiveDefinitions) {
  struct Reference {
    static std::vector<CVrlClass*> ancestors(const CVrlClass* cls) {
      std::vector<CVrlClass*> result = cls->parents;
      for (const CVrlClass* parent : cls->parents) {
        for (CVrlClass* a : ancestors(parent)) {
          auto found = std::find(result.begin(), result.end(), a);
          if (found != result.end()) result.erase(found);
          result.push_back(a);
        }
      }
      return result;
    }
    static std::map<std::string, CVrlCharact*> members(CVrlClass* cls) {
      std::map<std::string, CVrlCharact*> result;
      for (CVrlClass* parent : cls->parents)
        for (const auto& [name, member] : members(parent)) result[name] = member;
      for (auto& [kind, list] : cls->members)
        for (CVrlCharact& member : list) result[member.name] = &member;
      return result;
    }
  };
  std::mt19937 random(7);
  for (int graph = 0; graph < 200; ++graph) {
    std::vector<std::unique_ptr<CVrlClass>> classes;
    for (int i = 0; i < 9; ++i) {
      classes.push_back(std::make_unique<CVrlClass>(("C" + std::to_string(i)).c_str()));
      // Parents among the earlier classes, so that there is no cycle; members named from a few.
      for (int p = 0; p < i; ++p)
        if (random() % 3 == 0) classes[size_t(i)]->parents.push_back(classes[size_t(p)].get());
      std::shuffle(classes[size_t(i)]->parents.begin(), classes[size_t(i)]->parents.end(), random);
      for (int m = 0; m < 2; ++m)
        classes[size_t(i)]->members[8].push_back(CVrlCharact(("m" + std::to_string(random() % 4)).c_str()));
    }
    for (const auto& cls : classes) {
      EXPECT_EQ(cls->ancestors(), Reference::ancestors(cls.get())) << graph << " " << cls->name;
      EXPECT_EQ(cls->allMembers(0), Reference::members(cls.get())) << graph << " " << cls->name;
    }
  }
}

TEST_F(VrlClassTest, AllMembersOwnReplaceInherited) {
  CVrlClass a("A"), b("B"), c("C");
  a.members[8] = {CVrlCharact("x", "a.vl", 1), CVrlCharact("onlyA", "a.vl", 2)};
  a.members[1] = {CVrlCharact("port", "a.vl", 3)};
  b.members[8] = {CVrlCharact("x", "b.vl", 1)};
  c.members[8] = {CVrlCharact("x", "c.vl", 1)};
  c.members[32] = {CVrlCharact("panne", "c.vl", 2)};
  b.parents = {&a};
  c.parents = {&a, &b};

  auto all = c.allMembers(0);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all.at("x")->fileName, "c.vl");
  EXPECT_EQ(all.at("onlyA")->fileName, "a.vl");
  EXPECT_EQ(all.at("port"), &a.members[1][0]);

  // A later parent replaces an earlier one's member of the same name.
  c.members.erase(8);
  EXPECT_EQ(c.allMembers(0).at("x")->fileName, "b.vl");
  // The mask keeps the kinds sharing a bit with it.
  auto attributes = c.allMembers(8 | 32);
  EXPECT_EQ(attributes.count("port"), 0u);
  EXPECT_EQ(attributes.count("panne"), 1u);
  EXPECT_EQ(c.allMembers(1).size(), 1u);
}

TEST_F(VrlClassTest, TranslatableTexts) {
  auto types = read(kbtest::readFile(kDir + "type_node_fr.bdc"));
  CWordParser words;
  std::set<std::string> texts;
  types[0]->collectTranslatableTexts(&words, texts);
  for (const char* text : {"Vanne d'isolement \xE0 commande manuelle", "V", "vanne", "%s", "fermee",
                           "vanne_fermee", "fiche", "vanne.html", "entree", "commande"})
    EXPECT_EQ(texts.count(text), 1u) << text;
  EXPECT_EQ(texts.count("Vanne"), 0u);  // the type's name is a Varlan word
  EXPECT_EQ(words.words.count("fuite"), 1u);   // from the condition
  EXPECT_EQ(words.words.count("debit"), 1u);   // from a parameter
}

}  // namespace
