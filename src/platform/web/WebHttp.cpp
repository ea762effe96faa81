/*
 * Sends HTTP requests through js/http.js and delivers each answer to the callback given with it.
 * request() files the callback under a fresh id, and kl_http_done() uses that id to find, remove
 * and run it.
 */
#include <map>

#include "core/Json.hpp"
#include "platform/web/GlueString.hpp"
#include "platform/web/WebHttpGlue.hpp"
#include "platform/web/WebPlatform.hpp"

namespace webplatform {

namespace {
std::map<int, std::function<void(const platform::HttpResponse&)>> pending;
int nextId = 1;
}  // namespace

void WebHttp::request(platform::HttpRequest request, std::function<void(const platform::HttpResponse&)> done) {
  int id = nextId++;
  // Filed before sending, so even an immediate answer finds its callback.
  pending[id] = std::move(done);
  core::js::Json headers = core::js::Json::object();
  for (const auto& [k, v] : request.headers) headers[k] = v;
  kl_http_request(id, request.method.c_str(), request.url.c_str(), core::js::stringify(headers).c_str(),
                  request.body.c_str(), request.timeoutMs);
}

std::string WebHttp::randomKey() { return webglue::takeString(kl_http_random_key()).value_or(""); }

}  // namespace webplatform

extern "C" void kl_http_done(int id, int status, int ok, char* sizedBody, int timedOut) {
  using namespace webplatform;
  // The whole body, a NUL inside it too: a reader of its C string would stop there.
  std::string body = webglue::takeSizedString(sizedBody).value_or("");
  // The body has been taken over by now, so it is freed even when the id is unknown.
  auto it = pending.find(id);
  if (it == pending.end()) return;
  auto done = std::move(it->second);
  // Erased before done runs, so done can send a new request.
  pending.erase(it);
  platform::HttpResponse r;
  r.status = status;
  r.ok = ok != 0;
  r.body = std::move(body);
  r.timedOut = timedOut != 0;
  done(r);
}
