// socket.cpp: the socket dialogue of the request server: the server, a client of a front end
// that listens on a port of the local host (this target), reads request documents through its
// socket stream, each ended by a NUL byte, and sends back each answer ended by one NUL byte.
// The first byte of the input sets the size of the stream's areas (256 to 4336 bytes); the
// rest, cut at its NUL bytes, gives the messages, at most 8, each sent once the answer to the
// one before has come. Bytes after the last NUL make a last message that the front end ends
// by closing its side. Each input has a connection of its own; every message sent must get
// exactly one answer. Documents that name a path ('/' or "..") are not sent, so that no
// request reads or writes outside the private folder.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "fuzz_support.h"
#include "server/api_state.h"
#include "server/message_handler.h"

namespace {

constexpr std::size_t MOST_MESSAGES = 8;
constexpr auto ANSWER_WAIT = std::chrono::seconds(10);

int listener = -1;  ///< The front end's listening socket.
int port = 0;       ///< Its port.

// Reads the answers of one connection to its end, counting their NUL bytes.
class ANSWER_READER {
 public:
  explicit ANSWER_READER(int socket) : socket_(socket), thread_([this] { run(); }) {}
  ~ANSWER_READER() { thread_.join(); }
  /// Waits until `count` answers have come; false after the wait's bound.
  bool wait_for(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, ANSWER_WAIT, [&] { return answers_ >= count; });
  }
  std::size_t answers() {
    std::lock_guard<std::mutex> lock(mutex_);
    return answers_;
  }

 private:
  void run() {
    char buffer[4096];
    for (;;) {
      const ssize_t received = recv(socket_, buffer, sizeof buffer, 0);
      if (received <= 0) break;
      // Acknowledged at once: the server's stream sends an answer in several pieces.
      const int on = 1;
      setsockopt(socket_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
      std::size_t ends = 0;
      for (ssize_t k = 0; k < received; ++k) ends += buffer[k] == '\0';
      if (ends == 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      answers_ += ends;
      changed_.notify_all();
    }
  }

  int socket_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t answers_ = 0;
  std::thread thread_;
};

bool send_all(int socket, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t result = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (result <= 0) return false;
    sent += static_cast<std::size_t>(result);
  }
  return true;
}

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "socket dialogue: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init_processor();
  fuzz::enter_private_folder();
  fuzz::request_server();
  listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 4) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    fault("the front end cannot listen");
  port = ntohs(address.sin_port);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > fuzz::INPUT_LIMIT) return -1;
  // The messages, and whether the last one is ended by closing.
  std::vector<std::string> messages;
  const std::string rest = fuzz::text_of(data + 1, size - 1);
  std::size_t from = 0;
  for (std::size_t nul; messages.size() < MOST_MESSAGES && (nul = rest.find('\0', from)) != std::string::npos;
       from = nul + 1)
    messages.push_back(rest.substr(from, nul - from));
  const bool closing = messages.size() < MOST_MESSAGES && from < rest.size();
  if (closing) messages.push_back(rest.substr(from));
  if (messages.empty()) messages.emplace_back();
  {
    fuzz::QUIET_CONSOLE quiet;
    for (const std::string& message : messages)
      if (!fuzz::document_names_no_path(message)) {
        fuzz::reset_processor();
        return -1;
      }
    MESSAGE_HANDLER& server = fuzz::request_server();
    api_create_model();
    const std::string area = std::to_string(256 + 16 * data[0]);
    if (!server.init_socket(std::to_string(port).c_str(), area.c_str())) fault("the server cannot connect");
    const int front_end = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (front_end < 0) fault("the front end cannot accept");
    const int on = 1;
    setsockopt(front_end, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(front_end, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    {
      ANSWER_READER answers(front_end);
      std::size_t sent = 0;
      for (std::size_t k = 0; k < messages.size(); ++k) {
        const bool last_closes = closing && k + 1 == messages.size();
        if (!send_all(front_end, last_closes ? messages[k] : messages[k] + '\0')) break;
        if (last_closes) shutdown(front_end, SHUT_WR);
        ++sent;
        const bool stop = server.exchange(nullptr);
        if (!answers.wait_for(sent)) fault("a message got no answer");
        if (stop) break;
      }
      shutdown(front_end, SHUT_RDWR);
      if (answers.answers() != sent) fault("a message got more than one answer");
    }
    close(front_end);
    fuzz::end_study();
  }
  fuzz::reset_processor();
  return 0;
}
