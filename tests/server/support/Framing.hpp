#pragma once
// Requests whose framing another reader (a front server before the service) could take
// otherwise, each with a submission hidden inside or after it; sent to the service alone and
// through the HTTPS front.
#include <string>
#include <vector>

namespace servertest {

inline const std::string JSON_HEAD = "Host: 127.0.0.1\r\nContent-Type: application/json\r\n";

struct FramingCase {
  const char* what;
  std::string request;
};

// A whole submission of `body`, to hide after or inside another request.
std::string hiddenPost(const std::string& body);

// Each class of ambiguous or invalid framing, `hidden` inside or after it: every one is to be
// refused with 400 and its connection closed.
std::vector<FramingCase> ambiguousFraming(const std::string& hidden);

// A body on each method that takes none (GET, HEAD, OPTIONS and an unknown one), `hidden` as
// that body: to be read and dropped, or refused, never run.
std::vector<FramingCase> bodiesOnMethods(const std::string& hidden, const std::string& host);

// A raw loopback connection to `port`, for clients that do not behave; -1 when it cannot connect.
int rawConnection(int port);

// True when the peer has closed `fd` (or answered on it) within `ms`.
bool closedWithin(int fd, int ms);

// Sends `request` on a connection of its own; the bytes answered within `ms`, and whether the
// peer closed the connection after them.
std::string exchangeOnce(int port, const std::string& request, bool& closed, int ms = 3000);

// How many answers `bytes` holds.
std::size_t answersIn(const std::string& bytes);

}  // namespace servertest
