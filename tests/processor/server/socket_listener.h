// socket_listener.h: a front end for socket tests: a listening TCP socket on 127.0.0.1 at an
// ephemeral port, with blocking helpers to accept, send and receive NUL-ended messages.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <utility>

/// `document` as a message of the socket dialogue: followed by one NUL byte.
inline std::string message(const std::string& document) { return document + std::string(1, '\0'); }

class SOCKET_LISTENER {
 public:
  /// Listens on 127.0.0.1 at a port the system chooses; without `listen`, the port is
  /// bound but refuses connections.
  explicit SOCKET_LISTENER(bool listen = true) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0) return;
    if (listen && ::listen(listener_, 4) != 0) return;
    if (::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0) port_ = ntohs(address.sin_port);
  }
  SOCKET_LISTENER(const SOCKET_LISTENER&) = delete;
  SOCKET_LISTENER& operator=(const SOCKET_LISTENER&) = delete;
  ~SOCKET_LISTENER() {
    close_peer();
    if (listener_ >= 0) ::close(listener_);
  }

  int port() const { return port_; }
  std::string port_text() const { return std::to_string(port_); }

  /// Accepts a connection, waiting at most `seconds`; false when none came.
  bool accept(int seconds = 20) {
    pollfd ready{listener_, POLLIN, 0};
    if (::poll(&ready, 1, seconds * 1000) != 1) return false;
    pending_.clear();
    peer_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer_ < 0) return false;
    // A message that never comes fails the test rather than hanging it.
    const timeval limit{60, 0};
    ::setsockopt(peer_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return true;
  }
  /// Sends `bytes` whole (a NUL included when given in the text).
  bool send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = ::send(peer_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  /// Receives up to and with the first NUL byte, or until the connection closes; bytes received
  /// after the NUL are kept for the next call.
  std::string receive_message() {
    for (;;) {
      const std::size_t nul = pending_.find('\0');
      if (nul != std::string::npos) {
        std::string message = pending_.substr(0, nul + 1);
        pending_.erase(0, nul + 1);
        return message;
      }
      if (!receive_some()) return std::exchange(pending_, std::string());
    }
  }
  /// Everything until the connection closes.
  std::string receive_all() {
    while (receive_some()) {
    }
    return std::exchange(pending_, std::string());
  }
  /// Ends the sending side of the connection (a half-close): the peer reads an end of stream.
  void close_sending() { ::shutdown(peer_, SHUT_WR); }
  void close_peer() {
    if (peer_ >= 0) ::close(peer_);
    peer_ = -1;
    pending_.clear();
  }

 private:
  int listener_ = -1;  ///< Listening socket.
  int peer_ = -1;      ///< The accepted connection.
  int port_ = 0;       ///< 0 when the socket could not be set up.
  std::string pending_;  ///< Received, not yet given.

  /// Receives once into `pending_`; false at the connection's end or an error.
  bool receive_some() {
    char buffer[65536];
    const ssize_t n = ::recv(peer_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
};
