// Tests of the declarative skeleton reader through the text import (without the
// preprocessor): language states, comments, line markers, members and their facets,
// reports, inheritance links and the adoption of renamed types.
#include "kb/vrlkb.h"

#include "kbtest.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace {

class SkeletonReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { kbtest::init(kbtest::kShippedDictionary); }

  bool importFile(const std::string& name) {
    return kb.readText(kbtest::readFile(VRL_TEST_DATA "/workbench/kb/" + name).c_str(), false);
  }

  std::vector<std::string> declared() {
    std::vector<std::string> out;
    for (const CVrlClass* cls : kb.declaredClasses()) out.push_back(cls->name);
    return out;
  }

  static std::vector<std::string> names(const std::vector<CVrlClass*>& list) {
    std::vector<std::string> out;
    for (const CVrlClass* cls : list) out.push_back(cls->name);
    return out;
  }

  const CVrlCharact& member(const char* type, int kind, size_t index = 0) {
    return kb.classes.at(type)->members.at(kind).at(index);
  }

  CVrlKB kb;
};

TEST_F(SkeletonReaderTest, FirstClassFixesEnglishAndTypeBecomesAName) {
  ASSERT_TRUE(importFile("english.vl")) << kbtest::logText();
  EXPECT_EQ(kbtest::logText(), "");
  EXPECT_TRUE(vrlKeywordTable().english);
  EXPECT_TRUE(odKeywordTable().english);

  EXPECT_EQ(declared(), (std::vector<std::string>{"Device", "Pump"}));
  const CVrlClass& pump = *kb.classes.at("Pump");
  EXPECT_EQ(pump.textLine, 10);
  EXPECT_EQ(pump.sourceFile, "Fichier courant");
  EXPECT_EQ(pump.kind, 1);
  EXPECT_TRUE(kb.kindsFromText);
  EXPECT_EQ(pump.parentNames, std::vector<std::string>{"Device"});
  EXPECT_EQ(names(pump.parents), std::vector<std::string>{"Device"});
  EXPECT_EQ(names(kb.xmlClasses), std::vector<std::string>{"Pump"});

  // TYPE after CLASS is the name of a constant.
  EXPECT_EQ(member("Pump", 2).name, "TYPE");
  EXPECT_EQ(member("Pump", 2).line, 11);
  EXPECT_TRUE(member("Pump", 2).values.empty());  // DOMAIN with a plain name: no values
  // Doubled double quotes stand for an apostrophe; values keep their apostrophes.
  EXPECT_EQ(member("Device", 8).name, "state");
  EXPECT_EQ(member("Device", 8).description, "State of the 'device'");
  EXPECT_EQ(member("Device", 8).values, (std::vector<std::string>{"'on'", "'off'"}));
  EXPECT_EQ(member("Pump", 32).description, "Leak");
  // An occurrence starting with IF has no name; the trailing DESCRIPTION goes to the last
  // member, the interaction.
  EXPECT_EQ(member("Pump", 128).name, "");
  EXPECT_EQ(member("Pump", 128).description, "");
  EXPECT_EQ(member("Pump", 64).name, "fill");
  EXPECT_EQ(member("Pump", 64).description, "the leak");
  EXPECT_EQ(pump.textDescription, "");

  EXPECT_EQ(kb.texts[CVrlKB::TEXT_DESCRIPTION], "Pumping station");
  EXPECT_EQ(kb.stepNames, (std::vector<std::string>{"start", "run"}));
  EXPECT_EQ(kb.groupNames, (std::vector<std::string>{"faults", "checks"}));
  EXPECT_EQ(kb.systemNames, std::vector<std::string>{"hydraulic"});
  ASSERT_EQ(kb.systemObjects.size(), 1u);
  EXPECT_EQ(kb.systemObjects[0].first, "Pump");
  EXPECT_EQ(kb.systemObjects[0].second.name, "p1");
  EXPECT_EQ(kb.systemObjects[0].second.line, 16);
}

TEST_F(SkeletonReaderTest, NestedCommentsAndLineMarkers) {
  ASSERT_TRUE(importFile("french.vl")) << kbtest::logText();
  EXPECT_EQ(kbtest::logText(), "");
  EXPECT_FALSE(vrlKeywordTable().english);
  // "Cache" is declared inside a comment nested in another.
  EXPECT_EQ(declared(), (std::vector<std::string>{"Capteur", "Moteur", "Pompe", "Relais", "Vanne"}));
  struct {
    const char* type;
    int line;
    const char* file;
  } places[] = {
      {"Vanne", 2, "Fichier courant"},
      {"Pompe", 12, "autre.vl"},           // # 12 "autre.vl"
      {"Moteur", 30, "inclus.vl"},         // "<built-in>" names no file; flags follow the name
      {"Capteur", 40, "Fichier courant"},  // "<stdin>" is the text itself
      {"Relais", 42, "Fichier courant"},   // a # line without a number is an ordinary line
  };
  for (const auto& p : places) {
    EXPECT_EQ(kb.classes.at(p.type)->textLine, p.line) << p.type;
    EXPECT_EQ(kb.classes.at(p.type)->sourceFile, p.file) << p.type;
  }
  EXPECT_EQ(member("Pompe", 32).line, 13);
  EXPECT_EQ(member("Pompe", 32).fileName, "autre.vl");
  EXPECT_EQ(kb.classes.at("Vanne")->kind, -1);
  EXPECT_EQ(names(kb.classes.at("Vanne")->children), std::vector<std::string>{"Pompe"});
}

TEST_F(SkeletonReaderTest, LanguageStates) {
  struct {
    const char* text;
    bool english;
    std::vector<std::string> types;
  } cases[] = {
      // Common keywords and EXTENDS fix nothing; the first fixing keyword decides.
      {"INTERFACE i ; OCCURRENCE o ; CLASS A ;", true, {"A"}},
      {"EXTENDS X ; TYPE A ; CLASS B ;", false, {"A"}},
      {"CLASS A ; TYPE B ;", true, {"A"}},
      {"STEPS_ORDER s ; TYPE A ;", true, {}},
      {"SORTE_DE X ; GR_NODE ; CLASS A ;", true, {"A"}},
  };
  for (const auto& c : cases) {
    kbtest::init();
    CVrlKB fresh;
    EXPECT_TRUE(fresh.readText(c.text, false)) << c.text;
    std::vector<std::string> types;
    for (const CVrlClass* cls : fresh.declaredClasses()) types.push_back(cls->name);
    EXPECT_EQ(types, c.types) << c.text;
    EXPECT_EQ(vrlKeywordTable().english, c.english) << c.text;
    EXPECT_EQ(odKeywordTable().english, c.english) << c.text;
  }
}

TEST_F(SkeletonReaderTest, NamesStringsAndLineCounts) {
  struct {
    const char* text;
    const char* type;
    const char* memberName;
    int memberLine;
    const char* description;
  } cases[] = {
      // A name between bars and a string decode two-byte UTF-8 into Latin-1.
      {"TYPE |Pomp\xC3\xA9| ;\nATTRIBUT x LIBELLE \"\xC3\xA9t\xC3\xA9\" ;", "Pomp\xE9", "x", 2, "\xE9t\xE9"},
      // Line ends inside a string are counted, whatever their form.
      {"TYPE A ;\nATTRIBUT x LIBELLE \"a\nb\" ;\nATTRIBUT y ;", "A", "y", 4, ""},
      {"TYPE A ;\r\nATTRIBUT x LIBELLE \"a\r\nb\" ;\r\nATTRIBUT y ;", "A", "y", 4, ""},
      {"TYPE A ;\rATTRIBUT x LIBELLE \"a\rb\" ;\rATTRIBUT y ;", "A", "y", 4, ""},
      // Numbers, operators and a byte-order mark are passed over.
      {"\xEF\xBB\xBFTYPE A ;\nEQUATION e LIBELLE \"eq\" ;\n  (1.5e3 + 2) * x >= 3 ;", "A", "e", 2, "eq"},
      // The first description of a member stays.
      {"TYPE A ;\nEFFET e LIBELLE \"one\" LIBELLE \"two\" ;\nDESCRIPTION \"three\" ;", "A", "e", 2, "one"},
  };
  for (const auto& c : cases) {
    kbtest::init();
    CVrlKB fresh;
    EXPECT_TRUE(fresh.readText(c.text, false)) << c.text;
    EXPECT_EQ(kbtest::logText(), "") << c.text;
    ASSERT_TRUE(fresh.classes.count(c.type)) << c.text;
    const CVrlCharact* last = nullptr;
    for (auto& [kind, list] : fresh.classes.at(c.type)->members)
      for (const CVrlCharact& m : list)
        if (m.name == c.memberName) last = &m;
    ASSERT_NE(last, nullptr) << c.text;
    EXPECT_EQ(last->line, c.memberLine) << c.text;
    EXPECT_EQ(last->description, c.description) << c.text;
  }
}

TEST_F(SkeletonReaderTest, ByteWithoutRuleIsReportedAndReadingGoesOn) {
  // A UTF-8 letter outside a string: each of its two bytes is reported.
  ASSERT_TRUE(kb.readText("TYPE A ;\n  ATTRIBUT \xC3\xA9tat ;\nTYPE B ;", false));
  EXPECT_EQ(kbtest::logText(),
            "Pas de règle de lecture en Fichier courant(2) pour Ã\n"
            "Pas de règle de lecture en Fichier courant(2) pour ©\n");
  EXPECT_EQ(CLogManager::instance()->errorCount(), 2);
  EXPECT_EQ(declared(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(member("A", 8).name, "tat");
}

TEST_F(SkeletonReaderTest, NulByteEndsNothing) {
  // In a comment it is skipped with the comment; elsewhere it is reported by its code.
  using namespace std::string_view_literals;
  ASSERT_TRUE(kb.readText("TYPE A ;\n(* a \0 b *)\nTYPE B ;\n\0TYPE C ;"sv, false)) << kbtest::logText();
  EXPECT_EQ(kbtest::logText(), "Pas de règle de lecture en Fichier courant(4) pour 0x00\n");
  EXPECT_EQ(declared(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(SkeletonReaderTest, OpenCommentAndAbandonedReading) {
  // A comment left open ends the input; what came before it is read.
  EXPECT_TRUE(kb.readText("TYPE A ;\n(* open\nTYPE B ;", false));
  EXPECT_EQ(kbtest::logText(), "End of file in a comment opened in Fichier courant(2)\n");
  EXPECT_EQ(declared(), std::vector<std::string>{"A"});

  // Ending inside a member declaration leaves the parser recovering: the import fails,
  // and the types read so far stay linked.
  kbtest::init();
  EXPECT_FALSE(kb.readText("TYPE A ;\nTYPE B SORTE_DE A ;\nCONSTANTE c (* open", false));
  EXPECT_EQ(kbtest::logText(),
            "End of file in a comment opened in Fichier courant(3)\n"
            "Error in the interpretation of Varlan in line 3\n");
  EXPECT_EQ(declared(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(names(kb.classes.at("A")->children), std::vector<std::string>{"B"});
}

TEST_F(SkeletonReaderTest, InheritanceLoopsGiveOneMessageEach) {
  struct {
    const char* text;
    const char* log;
  } cases[] = {
      {"TYPE A SORTE_DE A ;", "Inheritance loop: class 'A' is a child and parent of class 'A'\n"},
      {"TYPE A SORTE_DE B ;\nTYPE B SORTE_DE A ;",
       "Inheritance loop: class 'A' is a child and parent of class 'B'\n"},
  };
  for (const auto& c : cases) {
    kbtest::init();
    CVrlKB fresh;
    EXPECT_FALSE(fresh.readText(c.text, false)) << c.text;
    EXPECT_EQ(kbtest::logText(), c.log) << c.text;
    // The cut hierarchy hangs under the root again.
    EXPECT_EQ(names(fresh.rootClass.children), std::vector<std::string>{"A"}) << c.text;
  }
}

TEST_F(SkeletonReaderTest, DiamondAncestors) {
  ASSERT_TRUE(kb.readText("TYPE A ;\nTYPE B SORTE_DE A ;\nTYPE C SORTE_DE A ;\nTYPE D SORTE_DE B C ;", false));
  EXPECT_EQ(names(kb.classes.at("D")->ancestors()), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(names(kb.classes.at("A")->children), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(names(kb.rootClass.children), std::vector<std::string>{"A"});
}

TEST_F(SkeletonReaderTest, RenamedTypeKeepsItsDescriptionThroughTwoImports) {
  ASSERT_TRUE(kb.readText("TYPE Base ;\n\nTYPE Pump GR_NOEUD SORTE_DE Base ;\n  PANNE leak ;", false));
  CVrlClass* pump = kb.classes.at("Pump").get();
  pump->abbreviation = "PMP";
  pump->variants.push_back(std::make_unique<CGraphVariant>("running"));

  // Same place, new name: the class object stays, under the new name.
  ASSERT_TRUE(kb.readText("TYPE Base ;\n\nTYPE Pompe GR_NOEUD SORTE_DE Base ;\n  PANNE fuite ;", false));
  EXPECT_EQ(kb.classes.count("Pump"), 0u);
  ASSERT_EQ(kb.classes.count("Pompe"), 1u);
  EXPECT_EQ(kb.classes.at("Pompe").get(), pump);
  EXPECT_EQ(pump->abbreviation, "PMP");
  EXPECT_EQ(pump->variants.size(), 1u);
  EXPECT_EQ(pump->textLine, 3);
  EXPECT_EQ(member("Pompe", 32).name, "fuite");
  EXPECT_EQ(names(pump->parents), std::vector<std::string>{"Base"});
  EXPECT_EQ(names(kb.xmlClasses), std::vector<std::string>{"Pompe"});

  // Declared far from where it was, a new name is a new type; the old one leaves the text.
  ASSERT_TRUE(kb.readText("TYPE Base ;\n\n\n\n\n\n\n\nTYPE Motor ;", false));
  EXPECT_EQ(kb.classes.at("Pompe").get(), pump);
  EXPECT_LT(pump->textLine, 0);
  EXPECT_EQ(declared(), (std::vector<std::string>{"Base", "Motor"}));
}

TEST_F(SkeletonReaderTest, TypeStillWrittenAfterTheKeywordIsNotAdopted) {
  // B's declaration is swallowed by the recovery of A's, but the text still names it after
  // the type keyword: the new type C, close by, does not take it over.
  ASSERT_TRUE(kb.readText("TYPE A ;\nTYPE B ;", false));
  CVrlClass* b = kb.classes.at("B").get();
  ASSERT_TRUE(kb.readText("TYPE A GR_NOEUD GR_LIEN TYPE B ;\nTYPE C ;", false));
  EXPECT_EQ(kb.classes.at("B").get(), b);
  EXPECT_EQ(b->textLine, 2);
  EXPECT_EQ(declared(), (std::vector<std::string>{"A", "B", "C"}));
}

/// A text of `count` types, each a kind of the one before: T0, T1 SORTE_DE T0, ...
std::string chain(int count) {
  std::string text = "TYPE T0 ;\n  ATTRIBUT base DOMAINE REEL ;\n";
  for (int i = 1; i < count; ++i) text += "TYPE T" + std::to_string(i) + " SORTE_DE T" + std::to_string(i - 1) + " ;\n";
  return text;
}

// An inheritance 20,000 levels deep is imported, walked and queried without recursion.
TEST_F(SkeletonReaderTest, DeepInheritanceIsWalkedWithoutRecursion) {
  constexpr int kLevels = 20000;
  ASSERT_TRUE(kb.readText(chain(kLevels).c_str(), false)) << kbtest::logText();
  EXPECT_EQ(names(kb.rootClass.children), std::vector<std::string>{"T0"});
  CVrlClass* leaf = kb.classes.at("T" + std::to_string(kLevels - 1)).get();
  const std::vector<CVrlClass*> ancestors = leaf->ancestors();
  ASSERT_EQ(ancestors.size(), size_t(kLevels - 1));
  EXPECT_EQ(ancestors.front()->name, "T" + std::to_string(kLevels - 2));
  EXPECT_EQ(ancestors.back()->name, "T0");
  EXPECT_EQ(leaf->allMembers(0).count("base"), 1u);

  // The same chain closed into a loop: one message, one cut link.
  kbtest::init(kbtest::kShippedDictionary);
  CVrlKB looped;
  const std::string text = chain(kLevels) + "TYPE T0 SORTE_DE T" + std::to_string(kLevels - 1) + " ;\n";
  EXPECT_FALSE(looped.readText(text.c_str(), false));
  EXPECT_EQ(kbtest::logText(), "Inheritance loop: class 'T0' is a child and parent of class 'T" +
                                   std::to_string(kLevels - 1) + "'\n");
  EXPECT_EQ(names(looped.rootClass.children), std::vector<std::string>{"T0"});
}

// Expressions of any length or depth in rule bodies are passed over by the recovery: the
// reader keeps no stack per term or parenthesis.
TEST_F(SkeletonReaderTest, LongAndDeepExpressionsAreReadWithoutRecursion) {
  std::string sum = "1";
  for (int i = 1; i < 200000; ++i) sum += " + 1";
  const std::string nested = std::string(20000, '(') + "a" + std::string(20000, ')');
  const std::string text = "TYPE A ;\n  CONSTANTE c DOMAINE REEL PAR_DEFAUT " + sum +
                           " ;\n  INTERACTION r SI " + nested + " ALORS b ;\nTYPE B SORTE_DE A ;\n";
  ASSERT_TRUE(kb.readText(text.c_str(), false)) << kbtest::logText();
  EXPECT_EQ(declared(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(member("A", 64).name, "r");
  EXPECT_EQ(names(kb.classes.at("B")->parents), std::vector<std::string>{"A"});
}

TEST_F(SkeletonReaderTest, LongTokensCostTheirLength) {
  // A comment, a string, a run of blanks and a name, each one long token on one line: eight
  // times longer takes about eight times the processor's time, up to about thirty when the
  // longer text no longer fits the caches and other work shares the memory (a token read again
  // at every refill of the scanner's buffer would take sixty-four times that).
  // The best of three readings: one reading can be slowed by other work on the machine.
  const auto seconds = [this](size_t size) {
    const std::string filler(size, 'x');
    const std::string text = "(* " + filler + " *) TYPE A ; DESCRIPTION \"" + filler + "\" ;" +
                             std::string(size, ' ') + "TYPE B ;\n" + filler + " ;";
    double best = 0;
    for (int run = 0; run < 3; ++run) {
      const std::clock_t start = std::clock();
      EXPECT_TRUE(kb.readText(text, false)) << kbtest::logText();
      const double spent = double(std::clock() - start) / CLOCKS_PER_SEC;
      if (run == 0 || spent < best) best = spent;
    }
    return best;
  };
  const double shorter = seconds(1 << 19), longer = seconds(4 << 20);
  EXPECT_EQ(declared(), (std::vector<std::string>{"A", "B"}));
  EXPECT_LT(longer, 48 * std::max(shorter, 0.005)) << shorter << " s for 0.5 MB, " << longer << " s for 4 MB";
}

}  // namespace
