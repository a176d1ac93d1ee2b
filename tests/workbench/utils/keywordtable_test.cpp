// Tests of the keyword tables: lookups both ways, the algorithm fallback, completions,
// bad dictionaries, and the shipped dictionary against the processor's keyword tables.
#include "utils/keywordtable.h"
#include "utils/logmanager.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The macros are string literals set by the build, joined to the text after them. The closing
// slash of `kData` lets the tests append a bare file name.
const QString kData = QStringLiteral(VRL_TEST_DATA "/workbench/utils/");
const QString kShipped = QStringLiteral(VRL_BIN_DIR "/MotsClesBdCTravikV3.xml");

/// Loading reads the configuration first: point it at an empty folder.
class HermeticConfig : public ::testing::Environment {
 public:
  // The last argument of `setenv` overwrites variables the user already has, so a configuration of
  // their own cannot change what the tests load.
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (dir.path() + "/home").toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_DIRS", (dir.path() + "/etc").toLocal8Bit().constData(), 1);
  }
  QTemporaryDir dir;
};
// Registered while static objects are built, so its `SetUp` runs before the first test. googletest
// owns the object and deletes it, which also removes the temporary folder.
[[maybe_unused]] ::testing::Environment* const hermetic =
    ::testing::AddGlobalTestEnvironment(new HermeticConfig);

// The language is a flag of each table, and the tables outlive a test. All five are set together,
// because one left in the other language would change the answers of later tests.
void setLanguage(bool english) {
  for (CKeywordTable* t : {&vrlKeywordTable(), &vrl0KeywordTable(), &odKeywordTable(), &xmlTagTable(),
                           &xmlValueTable()})
    t->english = english;
}

// Building a std::string from a null pointer is undefined, so a null answer becomes a text that
// can be compared and printed.
std::string str(const char* text) { return text ? text : "<null>"; }

class KeywordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing before the load means that the text printed when it fails holds the messages of
    // this load only.
    CLogManager::instance()->clear();
    setLanguage(false);
    ASSERT_TRUE(loadKeywordTables(kData + "keywords_small.xml")) << CLogManager::instance()->text().toStdString();
  }
};

struct LookupCase {
  CKeywordTable& (*table)();
  bool english;
  bool find;  ///< `find`, else `translate`.
  const char* word;
  const char* expected;  ///< Null: no word; "=": the input pointer itself.
};

TEST_F(KeywordTest, TranslateAndFindInBothLanguages) {
  const LookupCase cases[] = {
      {vrlKeywordTable, true, false, "TYPE", "CLASS"},
      {vrlKeywordTable, true, true, "CLASS", "TYPE"},
      {vrlKeywordTable, true, false, "SORTE_DE", "EXTENDS"},  // the first word stays
      {vrlKeywordTable, true, true, "KIND_OF", "SORTE_DE"},   // another spelling is found
      {vrlKeywordTable, true, false, "CONDITION", "CONDITION"},  // no ANGLAIS
      {vrlKeywordTable, true, true, "CONDITION", "CONDITION"},
      {vrlKeywordTable, true, false, "INCONNU", "="},
      {vrlKeywordTable, true, true, "TYPE", nullptr},
      {vrlKeywordTable, false, false, "TYPE", "TYPE"},
      {vrlKeywordTable, false, true, "CLASS", nullptr},
      {vrlKeywordTable, false, true, "TYPE", "TYPE"},
      // The order-0 words are in the order-1 table, which keeps its own words first.
      {vrlKeywordTable, true, false, "SYMBOLIQUE", "SYMBOL"},
      {vrlKeywordTable, true, true, "SYMBOL", "SYMBOLIQUE"},
      {vrl0KeywordTable, true, false, "TYPE", "ORDER0_TYPE"},
      {vrl0KeywordTable, true, false, "CONSTRUIRE", "="},
      {odKeywordTable, true, false, "CONSTRUIRE", "BUILD"},
      {xmlTagTable, true, false, "VARIANTE_GRAPHIQUE", "GRAPHIC_VARIANT"},
      {xmlTagTable, true, false, "X", "="},  // only in an unknown section
      {xmlValueTable, true, false, "VRAI", "="},  // a missing section
  };
  // Each case sets the language of its own table first, so the order of the cases does not matter.
  for (const LookupCase& c : cases) {
    CKeywordTable& table = c.table();
    table.english = c.english;
    const char* result = c.find ? table.find(c.word) : table.translate(c.word);
    const std::string label = std::string(c.find ? "find " : "translate ") + c.word + (c.english ? " (en)" : " (fr)");
    // For "=" the comparison is between two `const char*`, so it compares addresses: an unknown
    // word must come back as the very pointer passed in. The other branch compares the texts.
    if (c.expected && std::string(c.expected) == "=")
      EXPECT_EQ(result, c.word) << label;
    else
      EXPECT_EQ(str(result), str(c.expected)) << label;
    if (!c.find) {
      // `translateString` can return a reference to its argument, so the word needs a variable
      // that lives until the checks below. A temporary would leave `translated` dangling.
      const std::string word = c.word;
      const std::string& translated = table.translateString(word);
      EXPECT_EQ(translated, c.expected && std::string(c.expected) != "=" ? c.expected : c.word) << label;
      if (c.expected && std::string(c.expected) == "=") {
        EXPECT_EQ(&translated, &word) << label;
      }
    }
    table.english = false;
  }
}

TEST_F(KeywordTest, AlgorithmWordsFallBack) {
  setLanguage(true);
  EXPECT_EQ(str(translateVrlKeyword("CONSTRUIRE")), "BUILD");
  EXPECT_EQ(str(translateVrlKeyword("TYPE")), "CLASS");
  EXPECT_EQ(str(findVrlKeyword("BUILD")), "CONSTRUIRE");
  EXPECT_EQ(str(findVrlKeyword("CLASS")), "TYPE");
  // In English, `findVrlKeyword` takes English words only: the French spelling gives null,
  // although its translation BUILD is known.
  EXPECT_EQ(findVrlKeyword("CONSTRUIRE"), nullptr);
  // Kept in a variable because the check compares addresses, and two equal literals need not share
  // one.
  const char* unknown = "pompe";
  EXPECT_EQ(translateVrlKeyword(unknown), unknown);
  setLanguage(false);
  EXPECT_EQ(str(translateVrlKeyword("CONSTRUIRE")), "CONSTRUIRE");
  EXPECT_EQ(str(findVrlKeyword("CONSTRUIRE")), "CONSTRUIRE");
  EXPECT_EQ(findVrlKeyword("BUILD"), nullptr);
}

// The fixture leaves the tables in French, yet INTEGRALE and INTEGRAL give the same entry, so
// completions do not depend on the language flag.
TEST_F(KeywordTest, CompletionsUnderBothWords) {
  const struct {
    const char* keyword;
    const char* text;
    int offset;
  } cases[] = {
      {"EXP", "()", 1},
      {"INTEGRALE", "(x)", -1},  // DECAL 255 is the byte -1
      {"INTEGRAL", "(x)", -1},
      {"SUM", "  POUR_TOUT", -2},
      {"PRODUCT", "!", 44},  // 300 keeps its low 8 bits
      {"MAX", "()", 0},      // no DECAL
      {"TYPE", "", 0},       // no COMP
      {"NOTHING", "", 0},
  };
  for (const auto& c : cases) {
    const CCompletionEntry entry = completionEntry(c.keyword);
    EXPECT_EQ(entry.text, c.text) << c.keyword;
    EXPECT_EQ(int(entry.offset), c.offset) << c.keyword;
  }
}

TEST_F(KeywordTest, BadDictionaryLeavesTablesEmpty) {
  for (const char* file : {"no_such_dictionary.xml", "keywords_malformed.xml"}) {
    CLogManager::instance()->clear();
    // A good dictionary is loaded before each bad one. Only then do the checks below show that a
    // failed load empties the tables, and not that they were empty from the start.
    ASSERT_TRUE(loadKeywordTables(kData + "keywords_small.xml"));
    EXPECT_FALSE(loadKeywordTables(kData + file)) << file;
    // The count covers both loads since the log was cleared: the good one must report no error and
    // the bad one exactly one.
    EXPECT_EQ(CLogManager::instance()->errorCount(), 1) << file;
    setLanguage(true);
    const char* word = "TYPE";
    EXPECT_EQ(translateVrlKeyword(word), word) << file;
    EXPECT_EQ(findVrlKeyword("CLASS"), nullptr) << file;
    EXPECT_EQ(completionEntry("EXP").text, "") << file;
    setLanguage(false);
  }
}

// In these cases a space right after the word survives and a tab there does not: "mot \t" gives
// "mot " but "\t mot\t" gives "mot". Blanks in front all go, those inside stay, and a text of
// blanks becomes empty.
TEST(TrimBlanks, KeepsOneTrailingBlank) {
  const std::pair<const char*, const char*> cases[] = {
      {"  mot  ", "mot "}, {"\t mot\t", "mot"}, {"mot", "mot"}, {"", ""},
      {" \t ", ""},        {"a b", "a b"},     {"mot \t", "mot "},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(trimBlanks(in), out) << '"' << in << '"';
}

// ---- The shipped dictionary and the processor's tables

struct ProcessorRow {
  std::string id, fr, en;
};
// The macro turns each entry of the included list into one initializer. `#id` keeps the identifier
// as text, so that a row can be matched by name with `kSkipped`, `kFixed` and `kPlaced`.
const ProcessorRow kLanguageRows[] = {
#define KEYWORD(id, fr, en) {#id, fr, en},
#include "utils/keywords.def"
};
const ProcessorRow kOrder0Rows[] = {
#define KEYWORD(id, fr, en) {#id, fr, en},
#include "utils/order0_keywords.def"
};

// The values index the array in `tableOf`, so both must keep the same order. The last loop of the
// dictionary test also runs from the first to the last of them.
enum Section { VARLAN, VARLAN0, VARLAN_OD, XML_TAGS, XML_VALUES };
CKeywordTable& tableOf(int section) {
  CKeywordTable& (*const tables[])() = {vrlKeywordTable, vrl0KeywordTable, odKeywordTable, xmlTagTable,
                                        xmlValueTable};
  return tables[section]();
}

struct Placed {
  int section;
  std::string id;
};
// The same list is included four times, each time with other macros defined. Entries of the kinds
// not wanted must expand to nothing, or the initializers would not compile.
const Placed kPlaced[] = {
#define ROW(section, id) {section, #id},
#include "keyword_dictionary.def"
};
const std::set<std::string> kSkipped = {
#define SKIP(id) #id,
#include "keyword_dictionary.def"
};
// Rows that replace the processor's row of the same id as a whole, both words included, before it
// is checked.
const ProcessorRow kFixed[] = {
#define FIX(id, fr, en) {#id, fr, en},
#include "keyword_dictionary.def"
};
struct Extra {
  int section;
  std::string fr, en;
  // True when the French word is a second spelling: it translates to English, but looking that
  // English word up need not give it back.
  bool alternative;
};
const Extra kExtras[] = {
#define WORD(section, fr, en) {section, fr, en, false},
#define ALT(section, fr, en) {section, fr, en, true},
#include "keyword_dictionary.def"
};

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool isIdentifier(const std::string& w) {
  // The cast matters because `isalpha` is undefined for negative values, which the bytes of
  // accented letters can be where char is signed.
  if (w.empty() || !(isalpha(static_cast<unsigned char>(w[0])) || w[0] == '_')) return false;
  for (char c : w)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

/// The word pairs of a row that a Varlan text can hold: none for operators and phrases.
std::vector<std::pair<std::string, std::string>> wordPairs(const ProcessorRow& row, bool split) {
  const std::vector<std::string> fr = words(row.fr), en = words(row.en);
  std::vector<std::pair<std::string, std::string>> out;
  // With `split`, words are paired by position, so "A B" and "C D" give (A, C) and (B, D). Without
  // it only rows of a single word count. Different numbers of words cannot be paired and give
  // nothing.
  if (fr.empty() || fr.size() != en.size() || (!split && fr.size() != 1)) return out;
  for (size_t i = 0; i < fr.size(); ++i) {
    // One word that is no identifier drops the whole row, including the pairs already gathered.
    if (!isIdentifier(fr[i]) || !isIdentifier(en[i])) return {};
    out.emplace_back(fr[i], en[i]);
  }
  return out;
}

/// Every keyword the processor prints or reads translates the same way in the workbench,
/// both ways, and every French word translated comes back as itself.
TEST(ShippedDictionary, AgreesWithProcessorTables) {
  CLogManager::instance()->clear();
  ASSERT_TRUE(loadKeywordTables(kShipped)) << CLogManager::instance()->text().toStdString();
  setLanguage(true);
  std::set<std::pair<int, std::string>> alternatives;  // French words of other spellings
  for (const Extra& x : kExtras)
    if (x.alternative) alternatives.insert({x.section, x.fr});

  // Checks one pair in both directions. It relies on the tables being set to English, since in
  // French a word translates to itself.
  auto expectPair = [](int section, const std::string& fr, const std::string& en, const std::string& from) {
    const CKeywordTable& table = tableOf(section);
    EXPECT_EQ(str(table.translate(fr.c_str())), en) << from << ": " << fr;
    EXPECT_EQ(str(table.find(en.c_str())), fr) << from << ": " << en;
  };
  int checked = 0;
  // Taken by copy, because a matching entry of `kFixed` overwrites it.
  for (ProcessorRow row : kLanguageRows) {
    if (kSkipped.count(row.id)) continue;
    for (const ProcessorRow& fix : kFixed)
      if (fix.id == row.id) row = fix;
    int section = -1;
    for (const Placed& p : kPlaced)
      if (p.id == row.id) section = p.section;
    // Only ids without an entry in `kPlaced` fall back on their prefix; `rfind` with position 0
    // tests just the start of the text.
    if (section < 0) {
      if (row.id.rfind("ALL_", 0) == 0 || row.id.rfind("INST_", 0) == 0) section = VARLAN;
      else if (row.id.rfind("VRL1_", 0) == 0 || row.id.rfind("GR_", 0) == 0) section = XML_TAGS;
    }
    // A new keyword with no known place stops the test here. It also keeps -1 from being used as
    // an index in `tableOf`.
    ASSERT_GE(section, 0) << row.id;
    for (const auto& [fr, en] : wordPairs(row, section == VARLAN || section == VARLAN_OD)) {
      expectPair(section, fr, en, row.id);
      ++checked;
    }
  }
  for (const ProcessorRow& row : kOrder0Rows) {
    for (const auto& [fr, en] : wordPairs(row, false)) {
      expectPair(VARLAN0, fr, en, row.id);
      // Only the presence of the word is checked: the order-1 table puts its own words first, so
      // it may answer with another French word.
      EXPECT_NE(vrlKeywordTable().find(en.c_str()), nullptr) << row.id;  // in the order-1 table too
      ++checked;
    }
  }
  for (const Extra& x : kExtras) {
    // A second spelling cannot come back as itself. Instead, its listed English word and its
    // translation must both lead to the same French word.
    if (x.alternative)
      EXPECT_EQ(str(tableOf(x.section).find(x.en.c_str())), str(tableOf(x.section).find(
                    tableOf(x.section).translate(x.fr.c_str())))) << x.fr;
    else
      expectPair(x.section, x.fr, x.en, "extra");
  }
  // Rows without usable pairs are passed over silently, so without a minimum the test would also
  // pass on lists that yield nothing.
  EXPECT_GT(checked, 300);  // the tables were really walked

  // The loops above start from the processor's lists; this one starts from the tables, so it also
  // covers dictionary words that no list mentions.
  for (int section = VARLAN; section <= XML_VALUES; ++section) {
    const CKeywordTable& table = tableOf(section);
    for (const auto& [fr, en] : table.frenchToEnglish) {
      if (alternatives.count({section, fr})) continue;
      EXPECT_EQ(str(table.find(table.translate(fr.c_str()))), fr) << "section " << section;
    }
  }
  EXPECT_EQ(completionEntry("SQRT").text, "()");
  EXPECT_EQ(completionEntry("INTEGRAL").offset, 1);
  setLanguage(false);
}

}  // namespace
