#include "HostMain.hpp"

#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include <pthread.h>
#include <unistd.h>

namespace kl::host {
namespace {

constexpr std::size_t CONTEXT_STACK = std::size_t{8} * 1024 * 1024;

struct ContextTask {
  EmbeddedParts parts;
  std::optional<AppContext> context;
  std::string failure;
};

void* buildContextOnThread(void* raw) {
  auto* task = static_cast<ContextTask*>(raw);
  pthread_setname_np(pthread_self(), "create-context");
  try {
    task->context = buildAppContext(task->parts);
  } catch (const std::exception& e) {
    task->failure = e.what();
  } catch (...) {
    task->failure = "unknown failure";
  }
  return nullptr;
}

}  // namespace

int hostMain(WebviewApp& app, const EmbeddedParts& parts, std::FILE* err) {
  ContextTask task{parts, std::nullopt, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int status = pthread_attr_setstacksize(&attributes, CONTEXT_STACK);
  pthread_t thread{};
  if (status == 0) status = pthread_create(&thread, &attributes, &buildContextOnThread, &task);
  pthread_attr_destroy(&attributes);
  if (status != 0) {
    std::fprintf(err, "unable to create thread with 8MiB stack: %s\n", std::strerror(status));
    return FAILURE_STATUS;
  }
  pthread_join(thread, nullptr);
  if (!task.context) {
    std::fprintf(err, "the generated application context failed during its creation: %s\n", task.failure.c_str());
    return FAILURE_STATUS;
  }

  try {
    app.run(*task.context);
  } catch (const std::exception& e) {
    std::fprintf(err, "error while running KESTRALUME desktop app: %s\n", e.what());
    return FAILURE_STATUS;
  } catch (...) {
    std::fprintf(err, "error while running KESTRALUME desktop app: unknown failure\n");
    return FAILURE_STATUS;
  }
  return 0;
}

void failUncaught() {
  std::string message = "unknown failure";
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {}
  }
  std::fprintf(stderr, "error while running KESTRALUME desktop app: %s\n", message.c_str());
  std::fflush(stderr);
  _exit(FAILURE_STATUS);
}

}  // namespace kl::host
