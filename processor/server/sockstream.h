// sockstream.h: character streams over a TCP socket, through which the request server, as a
// client, exchanges messages with a front end. Each message, either way, is one document
// followed by one NUL byte.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

/// A socket operation that failed: the system's error code and the operation's name.
class sockerr {
 public:
  sockerr(int code, const char* operation) : code_(code), operation_(operation ? operation : "") {}
  int code() const { return code_; }
  const char* operation() const { return operation_.c_str(); }
  /// The system's text for the code ("unknown" when it has none).
  const char* text() const;

 private:
  int code_;               ///< errno value, or 101 for an unknown host.
  std::string operation_;  ///< Such as "sockbuf::connect".
};

/// Size in bytes of every get and put area of a socket buffer: 2048 until "-sb" sets it.
int& socket_buffer_size();
constexpr int SOCKET_BUFFER_MIN = 256;        ///< Smallest area size.
constexpr int SOCKET_BUFFER_MAX = 1 << 24;    ///< Largest area size accepted.

/// An abstract socket address.
class sockAddr {
 public:
  virtual ~sockAddr() = default;
  virtual const sockaddr* addr() const = 0;
  virtual socklen_t size() const = 0;
  virtual int family() const = 0;
};

/// An Internet address of the local host: a dotted address or "localhost" (the loopback
/// address) with a port. Host names are never looked up.
class sockinetaddr : public sockAddr, public sockaddr_in {
 public:
  /// Raises sockerr 101 "sockinetaddr::setaddr" for any other host, or for a port
  /// outside 1 to 65535.
  sockinetaddr(const char* host, int port);
  const sockaddr* addr() const override { return reinterpret_cast<const sockaddr*>(static_cast<const sockaddr_in*>(this)); }
  socklen_t size() const override { return sizeof(sockaddr_in); }
  int family() const override { return sin_family; }

 private:
  void setaddr(const char* host);
};

/// A stream buffer over one connected socket, with a get area and a put area of the
/// socket buffer size that exist only during a message (open_areas to close_areas).
///
/// Reading ends at the message's NUL byte or when the peer closes the connection; afterwards
/// every read gives end of file. The bytes received after a message's NUL (a front end that
/// sent the next message before the answer came) are kept: the next message starts with them.
/// Writes never raise SIGPIPE: a closed peer is a sockerr, which a standard stream turns into
/// its bad state.
class sockbuf : public std::streambuf {
 public:
  /// Area selectors of open_areas and close_areas.
  static constexpr int GET_AREA = 0;
  static constexpr int PUT_AREA = 1;
  static constexpr int BOTH_AREAS = 2;

  /// Starts the socket layer (nothing to start here; never fails).
  static void init_sockets() {}

  /// Creates an AF_INET socket of `type`; raises sockerr "sockbuf::sockbuf".
  sockbuf(int type, int protocol);
  sockbuf(const sockbuf&) = delete;
  sockbuf& operator=(const sockbuf&) = delete;
  /// Sends what the put area holds (errors ignored) and closes the socket.
  ~sockbuf() override;

  /// Connects to `address`; raises sockerr "sockbuf::connect".
  virtual void connect(const sockAddr& address);

  /// Allocates the get area (empty, the message not ended) and/or the put area.
  void open_areas(int mode);
  /// Get part: drops what is left of the message up to its NUL (what follows it is kept for
  /// the next message), frees the get area.
  /// Put part: appends one NUL, sends everything, frees the put area. Raises sockerr.
  void close_areas(int mode);

  /// Receives once into `buffer` (from the bytes kept after the last message first): the
  /// bytes before a NUL (which ends the message, the bytes after it kept) or all bytes
  /// received; 0 once the message ended or the peer closed. Raises sockerr "sockbuf::recv".
  int recv(char* buffer, int length);
  /// Sends `length` bytes; the number sent before an error (errno set).
  int send(const char* bytes, int length);

  /// Characters left in the get area, 0 when there is none.
  std::streamsize available() const { return eback() ? egptr() - gptr() : 0; }
  /// True once the last message received was ended by its NUL or by the peer.
  bool message_ended() const { return message_ended_; }
  /// True once the peer closed the connection.
  bool peer_closed() const { return peer_closed_; }
  /// True when bytes of a next message were received with the last one.
  bool next_message_begun() const { return !next_.empty(); }

 protected:
  int_type underflow() override;
  int_type overflow(int_type c) override;
  int sync() override;
  std::streamsize showmanyc() override { return available(); }

 private:
  void free_get_area();
  void free_put_area();

  int socket_ = -1;                  ///< The socket, -1 when closed.
  std::unique_ptr<char[]> get_area_;  ///< Get area, null between messages.
  std::unique_ptr<char[]> put_area_;  ///< Put area, null between messages.
  int area_size_ = 0;                ///< Size of the areas allocated.
  bool message_ended_ = true;        ///< The message's end was received.
  bool peer_closed_ = false;         ///< A receive found the connection closed.
  std::string next_;                 ///< Received after the last message's NUL, not yet read.
};

/// The Internet-family socket buffer.
class sockinetbuf : public sockbuf {
 public:
  explicit sockinetbuf(int type, int protocol = 0) : sockbuf(type, protocol) {}
  using sockbuf::connect;
  /// Connects to `host` (dotted or "localhost") at `port`.
  void connect(const char* host, int port);
};

/// A character stream that owns its socket buffer.
class iosockstream : public std::iostream {
 public:
  explicit iosockstream(std::unique_ptr<sockbuf> buffer) : std::iostream(buffer.get()), buffer_(std::move(buffer)) {}
  sockbuf* rdbuf() const { return buffer_.get(); }

 private:
  std::unique_ptr<sockbuf> buffer_;  ///< The stream's buffer.
};

/// A stream over a new Internet socket of `type` (the server uses SOCK_STREAM).
class iosockinet : public iosockstream {
 public:
  explicit iosockinet(int type = SOCK_STREAM, int protocol = 0)
      : iosockstream(std::make_unique<sockinetbuf>(type, protocol)) {}
  sockinetbuf* rdbuf() const { return static_cast<sockinetbuf*>(iosockstream::rdbuf()); }
};
