// vrl0_messages_test.cpp: lint of the order-0 engine's message table.
#include "order0/vrl0_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Walks the message table up to the row whose id is null and checks that each id is unique and
// starts with VRL_, that the level is 2 or 6, and that both texts are present. The totals and
// sample rows after the loop pin the table's content and order.
TEST(Vrl0MessageTable, RowsLevelsAndBytes) {
  std::set<std::string> ids, informations;
  int rows = 0;
  for (const ERROR_ROW* row = VRL0_MESSAGE_TABLE; row->id; ++row, ++rows) {
    SCOPED_TRACE(row->id);
    EXPECT_EQ(std::strncmp(row->id, "VRL_", 4), 0);
    EXPECT_TRUE(ids.insert(row->id).second);
    EXPECT_TRUE(row->level == 2 || row->level == 6);
    if (row->level == 2) informations.insert(row->id);
    for (const char* text : {row->french, row->english}) {
      ASSERT_NE(text, nullptr);
      // In \xe8 the top three bits are 111, not the 110 of a two-byte lead, so the accent passes.
      for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        EXPECT_FALSE((p[0] & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) << "UTF-8 left in " << text;
    }
  }
  EXPECT_EQ(rows, 49);
  EXPECT_EQ(informations,
            (std::set<std::string>{"VRL_free_info", "VRL_no_modified_attr", "VRL_used_rule", "VRL_stage_stable"}));
  EXPECT_STREQ(VRL0_MESSAGE_TABLE[11].french, "Le param\xe8tre de fact doit \xeatre positif.");
  EXPECT_STREQ(VRL0_MESSAGE_TABLE[13].english, "Error on the parameters of **.");
}

}  // namespace
