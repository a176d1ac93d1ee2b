// order0_reader_messages_test.cpp: the order-0 reader's message table, its registration
// into the order-0 reporter and its texts in French and English.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "order0/order0_globals.h"
#include "readers/parse_expr.h"
#include "report_capture.h"

namespace {

using LINES = std::vector<std::string>;

// Spots a two-byte UTF-8 character: a byte 110xxxxx followed by 10xxxxxx, as C3 A8 is. The table
// keeps accented letters as single bytes, so E8 before 'l' gives E0 under the first mask and does
// not match. Reading p[1] stays inside the string because p[0] is not the terminator.
bool has_utf8_pair(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p[0]; ++p)
    if ((p[0] & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) return true;
  return false;
}

TEST(Order0ReaderMessages, RowsLevelsAndBytes) {
  std::set<std::string> ids, warnings;
  std::vector<std::string> order;
  // The table ends at the row with a null id, so no row count is needed here.
  for (const ERROR_ROW* row = ORDER0_READER_MESSAGES; row->id; ++row) {
    SCOPED_TRACE(row->id);
    order.push_back(row->id);
    EXPECT_TRUE(ids.insert(row->id).second) << "duplicate id";
    EXPECT_TRUE(std::strncmp(row->id, "SCAN_", 5) == 0 || std::strncmp(row->id, "VER_", 4) == 0);
    ASSERT_NE(row->french, nullptr);
    ASSERT_NE(row->english, nullptr);
    EXPECT_FALSE(has_utf8_pair(row->french));
    EXPECT_FALSE(has_utf8_pair(row->english));
    // Rows that say what was being read or checked must have level 2; the other rows are warnings
    // at level 3 or errors at level 6.
    bool context = std::strncmp(row->id, "SCAN_in_", 8) == 0 || std::strncmp(row->id, "SCAN_while_", 11) == 0;
    if (context) {
      EXPECT_EQ(row->level, 2);
    } else if (row->level == 3) {
      warnings.insert(row->id);
    } else {
      EXPECT_EQ(row->level, 6);
    }
  }
  // The table's 74 rows in their order, then the reader's own four.
  ASSERT_EQ(order.size(), 78u);
  // The size was asserted first, so these indexes exist: 0 to 73 are the 74 rows of the table, 74
  // to 77 the reader's own four.
  EXPECT_EQ(order.front(), "SCAN_in_parsing");
  EXPECT_EQ(order[73], "SCAN_while_verifying_const_init");
  EXPECT_EQ(order[74], "VER_rdn_fct_operands");
  EXPECT_EQ(order[75], "SCAN_expression_too_deep");
  EXPECT_EQ(order[76], "SCAN_expression_too_deep_expr");
  EXPECT_EQ(order[77], "SCAN_nul_byte");
  EXPECT_EQ(warnings, (std::set<std::string>{"SCAN_system_declared_twice", "SCAN_skiped_equation",
                                             "SCAN_old_step_declaration", "VER_already_init"}));
}

TEST(Order0ReaderMessages, RegisteringTwiceKeepsOneRowPerId) {
  register_order0_reader_messages();
  // The count is taken after a first call, since another test in this process may already have
  // registered the rows; only the change made by the second call matters.
  unsigned int count = order0_reporter().messages().count();
  register_order0_reader_messages();
  EXPECT_EQ(order0_reporter().messages().count(), count);
}

TEST(Order0ReaderMessages, ReportsInBothLanguages) {
  register_order0_reader_messages();
  struct CASE {
    int language;
    LINES labels;
  } cases[] = {
      {1,
       {"Ligne 4 : Systeme S deja declare", "Ligne 5 : L'inconnue x(o) doit etre de domaine REEL",
        "Le mod\xe8le est vide", "Erreur sur 'FIN'. parse error.",
        "Ligne 7 : La loi n'a pas le bon nombre de param\xe8tres (attendu 2 : obtenu 3)",
        "Erreur de syntaxe. Octet nul dans le texte."}},
      {2,
       {"Line 4 : the system S has already been defined", "Line 5 : the unknown x(o) must be real.",
        "Le mod\xe8le est vide.", "Error on 'FIN'. parse error.",
        "Line 7 : the distribution law has not the right number of parameters (waited 2 : obtained 3)",
        "Syntax error. A NUL byte is in the text."}},
  };
  for (const CASE& c : cases) {
    ORDER0_REPORT_CAPTURE reports(c.language);
    // report gives false for this level 3 row and true for the error after it.
    EXPECT_FALSE(order0_reporter().report("SCAN_system_declared_twice", 4, "S"));
    EXPECT_TRUE(order0_reporter().report("SCAN_bad_unknown_domain", 5, "x", "o"));
    order0_reporter().report("VER_error_empty_model");
    order0_reporter().report_plain("SCAN_parse_error_expr", "FIN", "parse error");
    order0_reporter().report("SCAN_error_nb_law_parameters", 7, 2, 3);
    // The text of this row has no place for its arguments: the label shows neither the file name
    // nor the 3.
    EXPECT_TRUE(order0_reporter().report_plain("SCAN_nul_byte", "model.vl", 3));
    EXPECT_EQ(reports.labels(), c.labels) << c.language;
  }
}

}  // namespace
