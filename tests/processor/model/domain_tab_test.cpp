// domain_tab_test.cpp: numbering of enumerated domains, combination of domains, texts
// and XML of domains.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "expressions/keyword_tables.h"
#include "model/domain_tab.h"
#include "report_capture.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

class DomainTab : public testing::Test {
 protected:
  void SetUp() override { init_keyword_key_tables(); }

  SYMBOL_LIST list(std::initializer_list<const char*> symbols) {
    SYMBOL_LIST result(4);
    for (const char* symbol : symbols) result.append(pool.intern(symbol));
    return result;
  }
  // The DOMAIN element `write_xml` adds, written on one line.
  std::string xml(int code) {
    XML_NODE node("VARIABLE");
    table.write_xml(code, node, &pool);
    std::ostringstream out;
    for (unsigned int k = 1; k <= node.child_count(); ++k) node.child_at(k)->write(out, -1);
    return out.str();
  }

  SYMBOL_POOL pool;
  VRL1_DOMAIN_TAB table{32};
};

TEST_F(DomainTab, EnumerationsAreNumberedOncePerSymbolSet) {
  EXPECT_EQ(table.count(), 4u);
  EXPECT_EQ(table.find_or_add(list({"ON", "OFF"})), 5);
  EXPECT_EQ(table.find_or_add(list({"OFF", "ON"})), 5);  // Order does not matter.
  EXPECT_EQ(table.find_or_add(list({"A", "B"})), 6);
  EXPECT_EQ(table.find_or_add(list({"ON"})), 7);          // A subset is another domain.
  EXPECT_EQ(table.find_or_add(list({"ON", "OFF", "X"})), 8);
  EXPECT_EQ(table.find_or_add(list({"A", "B"})), 6);
  EXPECT_EQ(table.count(), 8u);
}

// Among many domains the lookup gives the first entry holding the symbols, as a walk from
// code 5 would: entries appended without a lookup and entries repeating a symbol included.
TEST_F(DomainTab, LookupAmongManyDomainsGivesTheFirstMatch) {
  for (int k = 0; k < 20000; ++k) EXPECT_EQ(table.find_or_add(list({("s" + std::to_string(k)).c_str()})), 5 + k);
  EXPECT_EQ(table.find_or_add(list({"s0"})), 5);
  EXPECT_EQ(table.find_or_add(list({"s19999"})), 20004);
  const SYMBOL_LIST pair = list({"a", "b"});
  const unsigned int appended = table.append(pair);  // not through find_or_add
  EXPECT_EQ(table.find_or_add(list({"b", "a"})), static_cast<int>(appended));
  table.append(pair);  // a second entry of the same symbols: the first one stays the answer
  EXPECT_EQ(table.find_or_add(list({"a", "b"})), static_cast<int>(appended));
  // An entry that repeats a symbol counts as equal to a list of as many symbols it holds.
  const unsigned int repeated = table.append(list({"c", "c"}));
  EXPECT_EQ(table.find_or_add(list({"c", "c"})), static_cast<int>(repeated));
  EXPECT_EQ(table.find_or_add(list({"x", "y", "z"})), static_cast<int>(repeated) + 1);
  EXPECT_EQ(table.find_or_add(list({"z", "x", "y"})), static_cast<int>(repeated) + 1);
}

// The lookup of one symbol gives what the lookup of its list gives: the first entry, a new
// one when none holds it, and entries repeating a symbol left to the general search.
TEST_F(DomainTab, OneSymbolLookupAgreesWithTheListLookup) {
  EXPECT_EQ(table.find_or_add_symbol(pool.intern("s")), 5);
  table.append(list({"s"}));  // a later entry of the same symbol: 5 stays the answer
  EXPECT_EQ(table.find_or_add_symbol(pool.intern("s")), 5);
  EXPECT_EQ(table.find_or_add_symbol(pool.intern("t")), 7);
  EXPECT_EQ(table.find_or_add(list({"t"})), 7);
  EXPECT_EQ(table.count(), 7u);
  const unsigned int repeated = table.append(list({"u", "u"}));
  const int single = table.find_or_add_symbol(pool.intern("u"));
  EXPECT_NE(single, static_cast<int>(repeated));
  EXPECT_EQ(table.find_or_add(list({"u"})), single);
  EXPECT_EQ(table.find_or_add_symbol(pool.intern("s")), 5);
  // Many symbols, each asked for again after the others and after lists that hold it.
  std::vector<int> codes;
  for (int k = 0; k < 2000; ++k) codes.push_back(table.find_or_add_symbol(pool.intern(("v" + std::to_string(k)).c_str())));
  for (int k = 0; k < 2000; k += 3) table.find_or_add(list({("v" + std::to_string(k)).c_str(), "w"}));
  for (int k = 0; k < 2000; ++k) {
    const std::string name = "v" + std::to_string(k);
    ASSERT_EQ(table.find_or_add_symbol(pool.intern(name.c_str())), codes[k]) << name;
    ASSERT_EQ(table.find_or_add(list({name.c_str()})), codes[k]) << name;
  }
  EXPECT_EQ(table.find_or_add_symbol(pool.intern("t")), 7);
}

// Lists of every length keep their symbols in declaration order beside many others, and
// are found again in any order once the index has grown past them.
TEST_F(DomainTab, ListsOfEveryLengthKeepTheirSymbols) {
  const unsigned int lengths[] = {1, 2, 3, 17, 130, 1, 5, 1000, 2, 4};
  std::vector<std::vector<std::uint32_t>> lists;  // domain 5 + k
  for (int k = 0; k < 400; ++k) {
    lists.emplace_back();
    for (unsigned int i = 0; i < lengths[k % 10]; ++i)
      lists.back().push_back(pool.intern(("l" + std::to_string(k) + "_" + std::to_string(i)).c_str()));
    std::reverse(lists.back().begin(), lists.back().end());  // not in the pool's order
    SYMBOL_LIST list(4);
    for (std::uint32_t symbol : lists.back()) list.append(symbol);
    ASSERT_EQ(table.find_or_add(list), 5 + k);
  }
  for (int k = 0; k < 400; ++k) {
    const DOMAIN_SYMBOLS* symbols = table.symbols(5 + k);
    ASSERT_NE(symbols, nullptr);
    ASSERT_EQ(symbols->count(), lists[k].size()) << k;
    for (unsigned int i = 1; i <= symbols->count(); ++i) ASSERT_EQ(*symbols->at(i), lists[k][i - 1]) << k;
    SYMBOL_LIST reversed(4);
    for (auto symbol = lists[k].rbegin(); symbol != lists[k].rend(); ++symbol) reversed.append(*symbol);
    ASSERT_EQ(table.find_or_add(reversed), 5 + k);
  }
  // No basic domain is an enumeration without symbols.
  EXPECT_EQ(table.find_or_add(SYMBOL_LIST(4)), 405);
}

TEST_F(DomainTab, CommonAndCompatibleDomains) {
  table.find_or_add(list({"ON", "OFF"}));  // 5
  table.find_or_add(list({"A", "B"}));     // 6
  table.find_or_add(list({"OFF", "X"}));   // 7
  struct CASE {
    int a, b, common, compatible;
  } cases[] = {
      {2, 3, 2, 3},  {3, 2, 2, 3},  {1, 7, 5, -1},  {0, 3, 0, 0},   {-1, 3, 0, 0}, {3, -1, 0, 0},
      {1, 1, 1, 1},  {4, 4, 4, 4},  {4, 5, 5, -1},     {5, 6, 5, -1},  {5, 7, 5, 5},  {6, 6, 5, 5},
      {2, 99, 5, -1},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(table.common_domain(c.a, c.b), c.common) << c.a << "," << c.b;
    EXPECT_EQ(table.compatible_domain(c.a, c.b), c.compatible) << c.a << "," << c.b;
  }
}

TEST_F(DomainTab, TextsInBothLanguages) {
  table.find_or_add(list({"ON", "OFF"}));  // 5
  table.find_or_add(list({"A", "B"}));     // 6
  table.find_or_add(SYMBOL_LIST(4));       // 7: no symbol
  struct CASE {
    int language, code;
    bool with_pool;
    const char* text;
  } cases[] = {
      {1, 0, true, "INCONNU"}, {1, 1, true, "BOOLEEN"}, {1, 2, true, "ENTIER"},   {1, 3, true, "REEL"},
      {1, 4, true, "OBJET"},   {2, 0, true, "UNKNOWN"}, {2, 1, true, "BOOLEAN"},  {2, 2, true, "INTEGER"},
      {2, 3, true, "REAL"},    {2, 4, true, "OBJECT"},  {2, 6, false, "ENUMERE"}, {2, 6, true, "'A' 'B'"},
      {1, 5, true, "'ON' 'OFF'"}, {1, 7, true, ""},
  };
  for (const CASE& c : cases) {
    REPORT_CAPTURE language(c.language);
    EXPECT_STREQ(table.domain_text(c.code, c.with_pool ? &pool : nullptr), c.text) << c.code;
  }
  // An erroneous domain leaves the previous text.
  table.domain_text(2, &pool);
  EXPECT_STREQ(table.domain_text(-1, &pool), "ENTIER");
  std::ostringstream out;
  table.print(out, 5, &pool);
  EXPECT_EQ(out.str(), "'ON' 'OFF'");
}

TEST_F(DomainTab, XmlUsesFrenchKeywordsInEitherLanguage) {
  table.find_or_add(list({"ON", "OFF"}));
  for (int language : {1, 2}) {
    REPORT_CAPTURE in(language);
    EXPECT_EQ(xml(0), "");
    EXPECT_EQ(xml(2), "<DOMAIN><TYPE>ENTIER</TYPE></DOMAIN>");
    EXPECT_EQ(xml(3), "<DOMAIN><TYPE>REEL</TYPE></DOMAIN>");
    EXPECT_EQ(xml(-1), "<DOMAIN><TYPE>INCONNU</TYPE></DOMAIN>");
    EXPECT_EQ(xml(5), "<DOMAIN><TYPE>ENUM</TYPE><ENUM_VALUE>ON</ENUM_VALUE><ENUM_VALUE>OFF</ENUM_VALUE></DOMAIN>");
  }
}

}  // namespace
