/*
 * Builds HTTP requests as raw bytes and exchanges them over plain loopback sockets, so malformed
 * framing goes out just as written. A submission from hiddenPost is passed to ambiguousFraming or
 * bodiesOnMethods, which wrap it into labelled cases, and exchangeOnce can send such a case on a
 * fresh connection. answersIn then counts the answers in the returned bytes, where a second one
 * can show that the hidden submission was taken as a request. No state is shared between the
 * functions.
 */
#include "Framing.hpp"

#include <chrono>
#include <cstdint>
#include <utility>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace servertest {

// Content-Length counts the bytes of body alone: `{"a":1}` gives 7.
std::string hiddenPost(const std::string& body) {
  return "POST /api/scores HTTP/1.1\r\n" + JSON_HEAD + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

std::vector<FramingCase> ambiguousFraming(const std::string& hidden) {
  // Counts the whole hidden request, its own request line and headers included. A reader that
  // honours this length takes the submission as a body; one that ignores it can take the same
  // bytes as the next request.
  const std::string size = std::to_string(hidden.size());
  const std::string line = "POST /api/scores HTTP/1.1\r\n";
  // In the first case the length of 5 covers exactly the closing chunk "0\r\n\r\n", so both
  // readings end at the same byte and the hidden request starts right after it.
  return {
      {"a length beside chunks",
       line + JSON_HEAD + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + hidden},
      {"chunked, then identity",
       line + JSON_HEAD + "Transfer-Encoding: chunked, identity\r\nContent-Length: " + size + "\r\n\r\n" + hidden},
      {"gzip, then chunked", line + JSON_HEAD + "Transfer-Encoding: gzip, chunked\r\n\r\n" + hidden},
      {"a space before the colon",
       line + JSON_HEAD + "Transfer-Encoding : chunked\r\nContent-Length: " + size + "\r\n\r\n" + hidden},
      {"an unknown coding", line + JSON_HEAD + "Transfer-Encoding: foo\r\n\r\n" + hidden},
      {"two lengths", line + JSON_HEAD + "Content-Length: " + size + "\r\nContent-Length: 404\r\n\r\n" + hidden},
      {"a list of lengths", line + JSON_HEAD + "Content-Length: " + size + ", 404\r\n\r\n" + hidden},
      {"a signed length", line + JSON_HEAD + "Content-Length: +" + size + "\r\n\r\n" + hidden},
      {"a length with a letter", line + JSON_HEAD + "Content-Length: " + size + "a\r\n\r\n" + hidden},
      {"a negative length", line + JSON_HEAD + "Content-Length: -5\r\n\r\n" + hidden},
      {"a chunk size past 64 bits",
       line + JSON_HEAD + "Transfer-Encoding: chunked\r\n\r\n1ffffffffffffffffff\r\nxx\r\n" + hidden},
      {"a bare LF",
       "POST /api/scores HTTP/1.1\r\nHost: 127.0.0.1\nContent-Type: application/json\r\n"
       "Content-Length: " +
           size + "\r\n\r\n" + hidden},
      {"a bare CR",
       "POST /api/scores HTTP/1.1\r\nHost: 127.0.0.1\rX-A: b\r\nContent-Type: application/json\r\n"
       "Content-Length: " +
           size + "\r\n\r\n" + hidden},
      {"a continued header line", line + JSON_HEAD + "X-A: b\r\n c\r\nContent-Length: " + size + "\r\n\r\n" + hidden},
      {"headers ended by CRLF LF", line + JSON_HEAD + "Content-Length: " + size + "\r\n\n" + hidden},
      {"no Host",
       "POST /api/scores HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " + size + "\r\n\r\n" + hidden},
      {"two Hosts", line + "Host: a\r\n" + JSON_HEAD + "Content-Length: " + size + "\r\n\r\n" + hidden},
  };
}

std::vector<FramingCase> bodiesOnMethods(const std::string& hidden, const std::string& host) {
  std::vector<FramingCase> cases;
  for (const char* method : {"GET", "HEAD", "OPTIONS", "FOO"}) {
    std::string request = method;
    request += " /api/scores HTTP/1.1\r\nHost: ";
    request += host;
    request += "\r\nContent-Length: ";
    request += std::to_string(hidden.size());
    // Asks the peer to close after answering, so a reading loop can end on the close instead of
    // waiting out its time limit.
    request += "\r\nConnection: close\r\n\r\n";
    request += hidden;
    cases.push_back({method, std::move(request)});
  }
  return cases;
}

int rawConnection(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // When socket() fails, connect is skipped and the -1 in fd is returned as it is.
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool closedWithin(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  // Readable data, an end of stream and a socket error each make poll return 1, so a caller needs
  // recv to tell them apart. A timeout (0) and a failed poll (-1) both give false.
  return ::poll(&p, 1, ms) == 1;
}

std::string exchangeOnce(int port, const std::string& request, bool& closed, int ms) {
  closed = false;
  int fd = rawConnection(port);
  if (fd < 0) return {};
  std::string answer;
  // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE could end
  // the test process. After a short or failed send the answer stays empty and closed stays false.
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buf[4096];
    // One deadline covers the whole answer, so a slow trickle of bytes cannot extend it: with 3000
    // ms and a first read after 1200, the next wait is at most 1800.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
      if (left <= 0 || !closedWithin(fd, left)) break;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      // Zero is an orderly close and a negative value an error such as a reset; both count as
      // closed, and the bytes read before are kept.
      if (n <= 0) {
        closed = true;
        break;
      }
      answer.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return answer;
}

std::size_t answersIn(const std::string& bytes) {
  std::size_t n = 0;
  for (std::size_t at = bytes.find("HTTP/1."); at != std::string::npos; at = bytes.find("HTTP/1.", at + 1)) ++n;
  return n;
}

}  // namespace servertest
