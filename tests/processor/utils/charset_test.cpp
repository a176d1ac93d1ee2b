// charset_test.cpp: processor literals are compiled to Latin-1 bytes.
#include <gtest/gtest.h>

#include <cstring>

TEST(Charset, AccentedLiteralIsOneLatin1Byte) {
  const char* text = "é";
  ASSERT_EQ(std::strlen(text), 1u);
  EXPECT_EQ(static_cast<unsigned char>(text[0]), 0xE9);
  EXPECT_EQ(std::strlen("Créé"), 4u);
}
