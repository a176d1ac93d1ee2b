// sockstream.cpp: the socket stream buffer and its addresses.
#include "server/sockstream.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "utils/system_utils.h"

namespace {

constexpr int UNKNOWN_HOST = 101;  // Error code of a host that is no local address.

}  // namespace

const char* sockerr::text() const {
  const char* text = system_error_text(code_);
  return text ? text : "unknown";
}

int& socket_buffer_size() {
  static int size = 2048;
  return size;
}

sockinetaddr::sockinetaddr(const char* host, int port) : sockaddr_in() {
  if (port < 1 || port > 65535) throw sockerr(UNKNOWN_HOST, "sockinetaddr::setaddr");
  sin_family = AF_INET;
  sin_port = htons(static_cast<std::uint16_t>(port));
  setaddr(host);
}

void sockinetaddr::setaddr(const char* host) {
  if (host && inet_pton(AF_INET, host, &sin_addr) == 1) return;
  if (host && std::strcmp(host, "localhost") == 0) {
    sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return;
  }
  throw sockerr(UNKNOWN_HOST, "sockinetaddr::setaddr");
}

sockbuf::sockbuf(int type, int protocol) {
  socket_ = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
  if (socket_ < 0) throw sockerr(errno, "sockbuf::sockbuf");
}

sockbuf::~sockbuf() {
  try {
    sync();
  } catch (const sockerr&) {
    // The peer is gone: what was left is lost.
  }
  if (socket_ >= 0) ::close(socket_);
}

void sockbuf::connect(const sockAddr& address) {
  int result;
  do result = ::connect(socket_, address.addr(), address.size());
  while (result < 0 && errno == EINTR);
  if (result < 0) throw sockerr(errno, "sockbuf::connect");
  // A message longer than the put area goes out in several sends: each leaves at once rather
  // than waiting for the peer to acknowledge the one before, which it may delay by tens of
  // milliseconds. Where the option is refused (not a TCP socket) the bytes still go, only later.
  const int on = 1;
  ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void sockinetbuf::connect(const char* host, int port) { sockbuf::connect(sockinetaddr(host, port)); }

void sockbuf::open_areas(int mode) {
  if (mode != GET_AREA && mode != PUT_AREA && mode != BOTH_AREAS) return;
  area_size_ = socket_buffer_size();
  if (mode != PUT_AREA) {
    get_area_ = std::make_unique<char[]>(area_size_);
    char* area = get_area_.get();
    setg(area, area + area_size_, area + area_size_);
    message_ended_ = false;
  }
  if (mode != GET_AREA) {
    put_area_ = std::make_unique<char[]>(area_size_);
    setp(put_area_.get(), put_area_.get() + area_size_);
  }
}

void sockbuf::close_areas(int mode) {
  if (mode != GET_AREA && mode != PUT_AREA && mode != BOTH_AREAS) return;
  if (mode != PUT_AREA) {
    // The rest of the message is dropped, a get area at a time.
    while (!message_ended_ && get_area_) recv(get_area_.get(), area_size_);
    free_get_area();
  }
  if (mode != GET_AREA && put_area_) {
    if (pptr() == epptr()) sync();
    *pptr() = '\0';
    pbump(1);
    sync();
    free_put_area();
  }
}

void sockbuf::free_get_area() {
  setg(nullptr, nullptr, nullptr);
  get_area_.reset();
}

void sockbuf::free_put_area() {
  setp(nullptr, nullptr);
  put_area_.reset();
}

int sockbuf::recv(char* buffer, int length) {
  if (message_ended_ || length <= 0) return 0;
  std::size_t received;
  if (!next_.empty()) {
    received = std::min(next_.size(), static_cast<std::size_t>(length));
    std::memcpy(buffer, next_.data(), received);
    next_.erase(0, received);
  } else {
    ssize_t got;
    do got = ::recv(socket_, buffer, static_cast<std::size_t>(length), 0);
    while (got < 0 && errno == EINTR);
    if (got < 0) throw sockerr(errno, "sockbuf::recv");
    if (got == 0) {
      // The peer closed the connection: the message ends here, nothing more comes.
      message_ended_ = true;
      peer_closed_ = true;
      return 0;
    }
    received = static_cast<std::size_t>(got);
  }
  if (const void* nul = std::memchr(buffer, '\0', received)) {
    message_ended_ = true;
    // What follows the NUL came before anything still kept: it is the next message's start.
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(nul) - buffer);
    next_.insert(0, buffer + end + 1, received - end - 1);
    return static_cast<int>(end);
  }
  return static_cast<int>(received);
}

int sockbuf::send(const char* bytes, int length) {
  int sent = 0;
  while (sent < length) {
    ssize_t result = ::send(socket_, bytes + sent, static_cast<std::size_t>(length - sent), MSG_NOSIGNAL);
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) {
      if (result == 0) errno = EPIPE;
      break;
    }
    sent += static_cast<int>(result);
  }
  return sent;
}

sockbuf::int_type sockbuf::underflow() {
  if (!eback()) return traits_type::eof();
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const int received = recv(eback(), area_size_);
  if (received <= 0) {
    setg(eback(), eback(), eback());
    return traits_type::eof();
  }
  setg(eback(), eback(), eback() + received);
  return traits_type::to_int_type(*gptr());
}

sockbuf::int_type sockbuf::overflow(int_type c) {
  if (!pbase()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
  if (pptr() == epptr()) sync();
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int sockbuf::sync() {
  if (!pbase() || pptr() == pbase()) return 0;
  const int length = static_cast<int>(pptr() - pbase());
  const int sent = send(pbase(), length);
  if (sent < length) {
    const int error = errno;
    // The unsent bytes move to the start of the area.
    std::memmove(pbase(), pbase() + sent, static_cast<std::size_t>(length - sent));
    setp(pbase(), epptr());
    pbump(length - sent);
    throw sockerr(error, "sockbuf::sync");
  }
  setp(pbase(), epptr());
  return 0;
}
