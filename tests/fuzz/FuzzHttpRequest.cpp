// The bytes a client sends the score service, as its HTTP reader takes them: a request is
// either refused with one of the reader's statuses or taken, and a request taken whole holds
// a body within the limit, read from within the bytes sent.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scores/HttpServer.hpp"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  constexpr std::size_t LIMIT = 4096;
  scores::RequestVerdict v = scores::readRequest(bytes, LIMIT);
  require(v.status == 0 || v.status == 400 || v.status == 413 || v.status == 417 || v.status == 431 || v.status == 505);
  require(v.used <= size);
  if (v.whole) {
    require(v.status == 0);
    require(v.body.size() <= LIMIT);
    require(v.body.size() <= v.used);
  }
  return 0;
}
