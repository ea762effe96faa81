#pragma once
#include <cstdio>

#include "AppContext.hpp"
#include "WebviewApp.hpp"

namespace kl::host {

inline constexpr int FAILURE_STATUS = 101;

// The start-up sequence: builds the context on its own thread with an 8 MiB stack, joins
// it, then runs the app. Returns the process's exit status (0 when the window was closed,
// 101 on any failure, whose text goes to `err`).
int hostMain(WebviewApp& app, const EmbeddedParts& parts, std::FILE* err);

// Reports a failure that nothing caught and ends the process with status 101.
[[noreturn]] void failUncaught();

}  // namespace kl::host
