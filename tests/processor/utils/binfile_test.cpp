// binfile_test.cpp: integers, bytes and positions of binary files.
#include "utils/binfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "test_files.h"

TEST(Binfile, IntegersAreLittleEndianUnlessSwapped) {
  std::string path = test_file_path("ints.bin");
  BINFILE out;
  ASSERT_TRUE(out.open(path, std::ios::out | std::ios::binary | std::ios::trunc));
  out.write_int(1).write_int(-1).write_int(std::uint32_t(0x12345678));
  out.swap_bytes = true;
  out.write_int(1);
  out.write_char('\xE9');
  EXPECT_EQ(out.write_bytes("raw", 3), 3u);
  out.close();
  // The length 20 is given because the text holds zero bytes that would otherwise end it: four
  // integers of 4 bytes, one character and three raw bytes.
  EXPECT_EQ(read_file(path), std::string("\x01\0\0\0\xFF\xFF\xFF\xFF\x78\x56\x34\x12\0\0\0\x01\xE9raw", 20));

  BINFILE in;
  ASSERT_TRUE(in.open(path, std::ios::in | std::ios::binary));
  std::int32_t one = 0, minus = 0;
  std::uint32_t word = 0, swapped = 0;
  in.read_int(one).read_int(minus).read_int(word);
  // The order is switched where the writer switched it, after three integers; read unswapped, the
  // bytes 00 00 00 01 would give 0x01000000 instead of 1.
  in.swap_bytes = true;
  in.read_int(swapped);
  unsigned char byte = 0;
  in.read_char(byte);
  // Zeroed and one longer than the three bytes read, so that the text compared below is
  // terminated.
  char raw[4] = {};
  EXPECT_EQ(in.read_bytes(raw, 3), 3u);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(minus, -1);
  EXPECT_EQ(word, 0x12345678u);
  EXPECT_EQ(swapped, 1u);
  EXPECT_EQ(byte, 0xE9);
  EXPECT_STREQ(raw, "raw");
  EXPECT_FALSE(in.read_failed());
}

TEST(Binfile, ShortReadsAreFlaggedAndLeaveTheDestination) {
  std::string path = test_file_path("short.bin");
  // The unnamed stream closes at the end of this statement, so both bytes are in the file before
  // it is opened for reading.
  std::ofstream(path, std::ios::binary) << std::string("\x07\x00", 2);
  BINFILE in;
  ASSERT_TRUE(in.open(path, std::ios::in | std::ios::binary));
  std::int32_t value = 99;
  in.read_int(value);
  EXPECT_EQ(value, 99);
  EXPECT_TRUE(in.read_failed());
  // Without this the failure of the integer read would still be flagged, and the last check would
  // prove nothing about the character read.
  in.clear_failures();
  char c = 'k';
  in.read_char(c);
  EXPECT_EQ(c, 'k');
  EXPECT_TRUE(in.read_failed());
}

TEST(Binfile, PositionsAndSeeks) {
  std::string path = test_file_path("seek.bin");
  BINFILE out;
  ASSERT_TRUE(out.open(path, std::ios::out | std::ios::binary | std::ios::trunc));
  out.write_int(1).write_int(2).write_int(3);
  EXPECT_EQ(out.write_position(), std::streampos(12));
  // Offset 4 is the second integer: 20 (0x14) replaces 2, and the position goes on from there to
  // 8, not to the end at 12.
  out.seek_write(4);
  out.write_int(20);
  EXPECT_EQ(out.write_position(), std::streampos(8));
  out.close();
  EXPECT_EQ(read_file(path), std::string("\x01\0\0\0\x14\0\0\0\x03\0\0\0", 12));

  BINFILE in;
  ASSERT_TRUE(in.open(path, std::ios::in | std::ios::binary));
  EXPECT_FALSE(in.seek_read(13));
  EXPECT_TRUE(in.seek_read(8));
  std::int32_t value = 0;
  in.read_int(value);
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(in.seek_read(12));  // the end itself is reachable
  in.read_int(value);
  EXPECT_TRUE(in.read_failed());
}
