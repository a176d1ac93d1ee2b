// sockstream_test.cpp: the socket stream against an in-test front end listening on 127.0.0.1:
// messages in chunks, NUL bytes, the smallest buffer, a peer that goes away, no listener.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "../report_capture.h"
#include "server/message_handler.h"
#include "server/sockstream.h"
#include "socket_listener.h"

namespace {

// A connected client stream with areas opened for one message, buffer size `size`.
class SocketStream : public ::testing::Test {
 protected:
  void connect(int size = 2048) {
    ASSERT_NE(front_end.port(), 0);
    saved_size_ = socket_buffer_size();
    socket_buffer_size() = size;
    stream = std::make_unique<iosockinet>();
    stream->rdbuf()->connect("127.0.0.1", front_end.port());
    ASSERT_TRUE(front_end.accept());
    stream->rdbuf()->open_areas(sockbuf::BOTH_AREAS);
  }
  void TearDown() override { socket_buffer_size() = saved_size_; }

  // Everything the stream gives until its end of file.
  std::string read_all() {
    std::string text;
    for (int c = stream->get(); c != std::char_traits<char>::eof(); c = stream->get()) text += static_cast<char>(c);
    return text;
  }

  SOCKET_LISTENER front_end;
  std::unique_ptr<iosockinet> stream;
  int saved_size_ = 2048;
};

TEST_F(SocketStream, MessageInThreeChunksReadWholeWithTheSmallestBuffer) {
  connect(SOCKET_BUFFER_MIN);
  const std::string first(300, 'a'), second(400, 'b'), third(500, 'c');
  ASSERT_TRUE(front_end.send(first));
  ASSERT_TRUE(front_end.send(second));
  ASSERT_TRUE(front_end.send(message(third)));
  EXPECT_EQ(read_all(), first + second + third);
  EXPECT_TRUE(stream->rdbuf()->message_ended());
  EXPECT_FALSE(stream->rdbuf()->peer_closed());
}

// A front end with two requests in flight may send the second before the first is answered:
// both arrive in one receive, and the second is the next message, read whole after the answer.
TEST_F(SocketStream, NulInsideAChunkEndsTheMessageAndTheRestIsTheNext) {
  connect(SOCKET_BUFFER_MIN);
  const std::string second = "<REQUESTS><B/>" + std::string(600, ' ') + "</REQUESTS>";
  ASSERT_TRUE(front_end.send(message("<REQUESTS><A/></REQUESTS>") + message(second) + "<REQ"));
  EXPECT_EQ(read_all(), "<REQUESTS><A/></REQUESTS>");
  stream->clear();
  // Nothing is left to drain: closing the areas returns at once and sends the answer.
  *stream << "<ANSWERS/>";
  stream->rdbuf()->close_areas(sockbuf::BOTH_AREAS);
  EXPECT_EQ(front_end.receive_message(), message("<ANSWERS/>"));
  EXPECT_TRUE(stream->rdbuf()->next_message_begun());

  stream->rdbuf()->open_areas(sockbuf::BOTH_AREAS);
  EXPECT_EQ(read_all(), second);
  stream->clear();
  stream->rdbuf()->close_areas(sockbuf::BOTH_AREAS);
  EXPECT_EQ(front_end.receive_message(), message(""));

  // The third begins with what came after the second's NUL and ends with what comes later.
  stream->rdbuf()->open_areas(sockbuf::BOTH_AREAS);
  ASSERT_TRUE(front_end.send(message("UESTS/>")));
  EXPECT_EQ(read_all(), "<REQUESTS/>");
  EXPECT_FALSE(stream->rdbuf()->next_message_begun());
}

TEST_F(SocketStream, RestOfTheRequestDroppedBeforeTheAnswer) {
  connect(SOCKET_BUFFER_MIN);
  ASSERT_TRUE(front_end.send(message("<A/>" + std::string(1000, ' ') + "tail")));
  EXPECT_EQ(stream->get(), '<');
  stream->rdbuf()->close_areas(sockbuf::GET_AREA);  // Reads up to the NUL and drops it.
  EXPECT_TRUE(stream->rdbuf()->message_ended());
}

TEST_F(SocketStream, SmallestBufferAnswerArrivesWholeWithOneNul) {
  connect(SOCKET_BUFFER_MIN);
  ASSERT_TRUE(front_end.send(message("")));
  EXPECT_EQ(read_all(), "");
  stream->clear();
  const std::string answer(1000, 'x');
  *stream << answer;
  stream->rdbuf()->close_areas(sockbuf::BOTH_AREAS);
  EXPECT_FALSE(stream->bad());
  EXPECT_EQ(front_end.receive_message(), message(answer));
}

TEST_F(SocketStream, PeerClosingMidMessageEndsItWithoutSignal) {
  connect();
  ASSERT_TRUE(front_end.send("<REQUESTS><STAT"));
  front_end.close_peer();
  EXPECT_EQ(read_all(), "<REQUESTS><STAT");
  EXPECT_TRUE(stream->rdbuf()->peer_closed());
  stream->clear();
  // Writing to the closed peer fails as a bad stream, never as SIGPIPE.
  bool failed = false;
  for (int k = 0; k < 50 && !failed; ++k) {
    *stream << std::string(4096, 'y');
    stream->flush();
    failed = stream->bad();
  }
  EXPECT_TRUE(failed);
  EXPECT_THROW(stream->rdbuf()->close_areas(sockbuf::BOTH_AREAS), sockerr);
}

TEST(SocketAddress, LocalAddressesOnlyAndPortsInRange) {
  EXPECT_NO_THROW(sockinetaddr("127.0.0.1", 80));
  EXPECT_NO_THROW(sockinetaddr("localhost", 80));
  EXPECT_THROW(sockinetaddr("front-end.example", 80), sockerr);
  EXPECT_THROW(sockinetaddr("127.0.0.1", 0), sockerr);
  EXPECT_THROW(sockinetaddr("127.0.0.1", 65536), sockerr);
  try {
    sockinetaddr("front-end.example", 80);
  } catch (const sockerr& error) {
    EXPECT_STREQ(error.operation(), "sockinetaddr::setaddr");
  }
}

TEST(ServerSocket, NoListenerReportsTheConnectFailure) {
  MESSAGE_HANDLER handler;
  SOCKET_LISTENER closed(false);  // Bound, not listening: the port refuses.
  ASSERT_NE(closed.port(), 0);
  REPORT_CAPTURE capture(2);
  EXPECT_FALSE(handler.init_socket(closed.port_text().c_str(), nullptr));
  EXPECT_FALSE(handler.has_socket());
  EXPECT_EQ(capture.labels(), std::vector<std::string>{"Socket error during sockbuf::connect : Connection refused"});
}

TEST(ServerSocket, PortOutOfItsRangeIsRefused) {
  MESSAGE_HANDLER handler;
  REPORT_CAPTURE capture(1);
  EXPECT_FALSE(handler.init_socket("front", nullptr));
  EXPECT_FALSE(handler.init_socket("65536", nullptr));
  EXPECT_FALSE(handler.init_socket("80x", nullptr));
  EXPECT_FALSE(handler.has_socket());
  EXPECT_EQ(capture.labels(), (std::vector<std::string>{"-sp 'front' : un nombre entier de 1 a 65535 est attendu",
                                                         "-sp '65536' : un nombre entier de 1 a 65535 est attendu",
                                                         "-sp '80x' : un nombre entier de 1 a 65535 est attendu"}));
}

TEST(ServerSocket, BufferSizeHasAFloor) {
  MESSAGE_HANDLER handler;
  SOCKET_LISTENER front_end;
  const int saved = socket_buffer_size();
  EXPECT_TRUE(handler.init_socket(front_end.port_text().c_str(), "10"));
  EXPECT_EQ(socket_buffer_size(), SOCKET_BUFFER_MIN);
  EXPECT_TRUE(handler.init_socket(front_end.port_text().c_str(), "4096"));
  EXPECT_EQ(socket_buffer_size(), 4096);
  EXPECT_TRUE(handler.has_socket());
  socket_buffer_size() = saved;
}

}  // namespace
