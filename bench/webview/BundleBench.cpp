// What the desktop program's bundle adds to its start: every file of the page decoded from the
// bundle linked into the program, as the host does on each request, timed on the wall clock.
// Prints one JSON object: the whole page, the files the title menu needs, and the slowest few.
//   kl_bundle_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AssetBundle.hpp"

extern "C" {
extern const unsigned char kl_page_bundle[];
extern const unsigned char kl_page_bundle_end[];
}

namespace {

bool neededByTheMenu(std::string_view key) {
  constexpr std::string_view MENU[] = {"/index.html", "/src/style.css", "/src/main.js", "/src/game.js",
                                       "/src/game.wasm"};
  return std::find(std::begin(MENU), std::end(MENU), key) != std::end(MENU) || key.starts_with("/assets/menu/");
}

}  // namespace

int main() {
  using Clock = std::chrono::steady_clock;
  const kl::host::AssetBundle bundle(std::span<const unsigned char>(kl_page_bundle, kl_page_bundle_end));
  std::vector<std::pair<double, std::string>> times;
  double all = 0, menu = 0;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < bundle.size(); ++i) {
    const std::string key(bundle.keyAt(i));
    const auto t0 = Clock::now();
    const auto body = bundle.get(key);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (body) bytes += body->size();
    all += ms;
    if (neededByTheMenu(key)) menu += ms;
    times.emplace_back(ms, key);
  }
  std::sort(times.rbegin(), times.rend());
  std::printf("{\"files\": %zu, \"megabytes\": %.1f, \"allMs\": %.1f, \"menuMs\": %.1f, \"slowest\": [", bundle.size(),
              static_cast<double>(bytes) / 1048576.0, all, menu);
  for (std::size_t i = 0; i < times.size() && i < 5; ++i) {
    std::printf("%s[\"%s\", %.1f]", i ? ", " : "", times[i].second.c_str(), times[i].first);
  }
  std::printf("]}\n");
  return 0;
}
