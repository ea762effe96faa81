// The bundle linked into the program, checked against the page directory it was packed from.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "AssetServer.hpp"
#include "HostPage.hpp"

extern "C" {
// Declared as arrays of unknown size so that each name is itself an address: the bundle's first
// byte, and the end of its range. A pointer declaration would instead read the bundle's own bytes
// as an address.
extern const unsigned char kl_page_bundle[];
extern const unsigned char kl_page_bundle_end[];
}

namespace {

namespace fs = std::filesystem;

// Built on the first call and shared by both tests.
const kl::host::AssetBundle& linked() {
  static const kl::host::AssetBundle BUNDLE({kl_page_bundle, kl_page_bundle_end});
  return BUNDLE;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PageBundle, EveryFileOfThePageDecodesByteForByte) {
  const fs::path root = KL_PAGE_DIR;
  std::set<std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    // For example, src/main.js under the root becomes "/src/main.js", with forward slashes on
    // every platform.
    const std::string key = "/" + item.path().lexically_relative(root).generic_string();
    files.insert(key);
    const auto bytes = linked().get(key);
    // Ends the test on a missing key, because the next line dereferences the result.
    ASSERT_TRUE(bytes.has_value()) << key << " is not in the bundle";
    // Compared inside EXPECT_TRUE so that a mismatch does not print both files' bytes.
    EXPECT_TRUE(*bytes == readFile(item.path())) << key << " differs from its file";
  }
  // The reverse check: a key with no file behind it shows up only here.
  std::set<std::string> keys;
  for (std::size_t i = 0; i < linked().size(); ++i) keys.insert(std::string(linked().keyAt(i)));
  EXPECT_EQ(keys, files) << "the bundle holds exactly the page's files";
}

TEST(PageBundle, ThePageEntriesAreServedWithTheirTypes) {
  const std::string origin = kl::host::hostOrigin();
  auto typeOf = [&](const std::string& path) {
    const auto response = kl::host::serveAssetRequest(linked(), origin + path, origin);
    EXPECT_EQ(response.status, 200) << path;
    return *response.header("Content-Type");
  };
  EXPECT_EQ(typeOf("/"), "text/html");
  const std::pair<const char*, const char*> entries[] = {
      {"/src/main.js", "text/javascript"},    {"/src/game.js", "text/javascript"},
      {"/src/game.wasm", "application/wasm"}, {"/src/style.css", "text/css"},
      {"/manifest.json", "application/json"},
  };
  for (const auto& [path, type] : entries) {
    // An entry not in the bundle is skipped, whereas "/" is required above.
    if (linked().get(path)) EXPECT_EQ(typeOf(path), type) << path;
  }
}

}  // namespace
