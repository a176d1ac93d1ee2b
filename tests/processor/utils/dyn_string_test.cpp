// dyn_string_test.cpp: owned strings and bounded formatting.
#include "utils/dyn_string.h"

#include <gtest/gtest.h>

#include <cstring>

#include "utils/bounded_format.h"

// Exercises the owned string through chained appends, copies and assignments, some of them reading
// from the string's own text, and then the formatters that cut their output to the buffer. A
// string built from nothing or from a null pointer is null, yet c_str() on it still gives an empty
// text.
TEST(DynString, AppendsChain) {
  DYN_STRING text;
  EXPECT_TRUE(text.is_null());
  text.append_char('x');
  EXPECT_STREQ(text.text(), "x");
  DYN_STRING line("Error");
  line.append(" at ").append_int(12).append_char(';');
  EXPECT_STREQ(line.text(), "Error at 12;");
  line.append_int(-2147483648LL).append(nullptr);
  EXPECT_STREQ(line.text(), "Error at 12;-2147483648");
  DYN_STRING null_holder;
  null_holder += "copy";
  EXPECT_STREQ(null_holder.text(), "copy");
  null_holder += null_holder;  // its own text
  EXPECT_STREQ(null_holder.text(), "copycopy");
  // The source lies inside the string being extended, so it must stay readable while the text
  // grows: the last 4 of 8 characters are added, giving 12.
  null_holder.append(null_holder.text() + 4);
  EXPECT_STREQ(null_holder.text(), "copycopycopy");
}

TEST(DynString, CopiesAndAssignments) {
  DYN_STRING none(static_cast<const char*>(nullptr));
  EXPECT_TRUE(none.is_null());
  EXPECT_STREQ(none.c_str(), "");
  DYN_STRING copy(none);
  EXPECT_TRUE(copy.is_null());
  EXPECT_STREQ(DYN_STRING(-42).text(), "-42");
  DYN_STRING a("alpha");
  DYN_STRING b(a);
  b.append("!");
  EXPECT_STREQ(a.text(), "alpha");
  a = a;
  EXPECT_STREQ(a.text(), "alpha");
  a.assign(a.text() + 2);  // a tail of its own text
  EXPECT_STREQ(a.text(), "pha");
  a = static_cast<const char*>(nullptr);
  EXPECT_TRUE(a.is_null());
  EXPECT_TRUE(a == none);
  EXPECT_FALSE(a == b);
}

TEST(BoundedFormat, CutsToTheBufferSize) {
  char small[10];
  EXPECT_EQ(format_10(small, "%%.%df", 5), 4);
  EXPECT_STREQ(small, "%.5f");
  // Of 13 characters, 9 and the terminator fit in 10 bytes, and the result is the length kept, not
  // the 13 snprintf would return.
  EXPECT_EQ(format_10(small, "%s", "0123456789abc"), 9);
  EXPECT_STREQ(small, "012345678");
  char line[1024];
  std::string long_text(2000, 'a');
  EXPECT_EQ(sprintf_1024(line, "%s", long_text.c_str()), 1023);
  EXPECT_EQ(std::strlen(line), 1023u);
  char given[5];
  EXPECT_EQ(format_unbounded(given, sizeof given, "%d", 123456), 4);
  EXPECT_STREQ(given, "1234");
}
