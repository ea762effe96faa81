#pragma once
// Answers the webview's requests to the host's origin from the bundle.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AssetBundle.hpp"

namespace kl::host {

struct ServedAsset {
  std::string bytes;
  std::string contentType;
  std::optional<std::string> contentSecurityPolicy;  // never set: no policy is configured
};

struct ResolvedAsset {
  std::optional<ServedAsset> asset;
  std::string failure;  // "asset not found: <cleaned path>" when there is no asset
};

struct AssetResponse {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  const std::string* header(std::string_view name) const;
};

// Cleans a request path, looks it up (the path, then with ".html", then "/index.html",
// then the start page) and picks the content type.
ResolvedAsset resolveAsset(const AssetBundle& bundle, std::string_view requestPath);

// The request handler: only the URL is read; query and fragment are ignored; a URL outside
// the host's origin gets the start page. `windowOrigin` is echoed for CORS.
AssetResponse serveAssetRequest(const AssetBundle& bundle, std::string_view url, std::string_view windowOrigin);

// The pieces, for tests.
std::string percentDecode(std::string_view text);
// Invalid UTF-8 sequences become U+FFFD, one per maximal invalid subpart.
std::string utf8Lossy(std::string_view bytes);
// "/" and "\" separate segments; empty and "." segments drop out; ".." is kept literally.
std::string bundleKey(std::string_view path);
// Leading bytes first (unless the path names an SVG), then the extension table.
std::string contentTypeFor(std::string_view bytes, std::string_view path);
std::optional<std::string_view> sniffContentType(std::string_view bytes);

}  // namespace kl::host
