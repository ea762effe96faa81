#include "AssetServer.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "HostPage.hpp"

namespace kl::host {
namespace {

using namespace std::string_view_literals;

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

unsigned char byteAt(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(byteAt(text, i)) != std::toupper(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

bool looksLikeHtml(std::string_view bytes) {
  static constexpr std::array OPENERS = {
      "<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv,  "<SCRIPT"sv, "<IFRAME"sv, "<H1"sv,   "<DIV"sv, "<FONT"sv,
      "<TABLE"sv,         "<A"sv,    "<STYLE"sv, "<TITLE"sv,  "<B"sv,      "<BODY"sv, "<BR"sv,  "<P"sv,
      "<!--"sv,
  };
  const std::size_t start = bytes.find_first_not_of(" \t\n\f\r"sv);
  if (start == std::string_view::npos) return false;
  const std::string_view text = bytes.substr(start);
  return std::any_of(OPENERS.begin(), OPENERS.end(), [&](std::string_view opener) {
    return text.size() > opener.size() && startsWithNoCase(text, opener) &&
           (text[opener.size()] == '>' || text[opener.size()] == ' ');
  });
}

// MPEG audio layer III frame header without a leading ID3 tag.
bool looksLikeMp3Frame(std::string_view bytes) {
  return bytes.size() >= 3 && byteAt(bytes, 0) == 0xff && (byteAt(bytes, 1) & 0xe6) == 0xe2 &&
         (byteAt(bytes, 1) & 0x18) != 0x08 && (byteAt(bytes, 2) >> 4) != 0x0f &&
         ((byteAt(bytes, 2) >> 2) & 0x03) != 0x03;
}

}  // namespace

const std::string* AssetResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string utf8Lossy(std::string_view bytes) {
  static constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = byteAt(bytes, i);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    int needed = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
      needed = 1;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      needed = 2;
      if (lead == 0xe0) lower = 0xa0;
      if (lead == 0xed) upper = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      needed = 3;
      if (lead == 0xf0) lower = 0x90;
      if (lead == 0xf4) upper = 0x8f;
    } else {
      out += REPLACEMENT;
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    int taken = 0;
    while (taken < needed && next < bytes.size()) {
      const unsigned char c = byteAt(bytes, next);
      if (c < lower || c > upper) break;
      lower = 0x80;
      upper = 0xbf;
      ++next;
      ++taken;
    }
    if (taken == needed) {
      out.append(bytes.substr(i, next - i));
    } else {
      out += REPLACEMENT;
    }
    i = next;
  }
  return out;
}

std::string bundleKey(std::string_view path) {
  std::string key;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\"sv, start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (!segment.empty() && segment != "."sv) {
      key += '/';
      key.append(segment);
    }
    start = end + 1;
  }
  return key.empty() ? std::string("/") : key;
}

std::optional<std::string_view> sniffContentType(std::string_view bytes) {
  struct Magic {
    std::string_view prefix;
    std::string_view type;
  };
  static constexpr std::array MAGICS = {
      Magic{"\x89PNG\r\n\x1a\n"sv, "image/png"sv},
      Magic{"ID3"sv, "audio/mpeg"sv},
      Magic{"\0asm"sv, "application/wasm"sv},
      Magic{"\xff\xd8\xff"sv, "image/jpeg"sv},
      Magic{"GIF87a"sv, "image/gif"sv},
      Magic{"GIF89a"sv, "image/gif"sv},
      Magic{"OggS"sv, "audio/ogg"sv},
      Magic{"wOFF"sv, "font/woff"sv},
      Magic{"wOF2"sv, "font/woff2"sv},
  };
  for (const Magic& magic : MAGICS) {
    if (startsWith(bytes, magic.prefix)) return magic.type;
  }
  if (bytes.size() >= 12 && startsWith(bytes, "RIFF"sv)) {
    if (bytes.substr(8, 4) == "WEBP"sv) return "image/webp"sv;
    if (bytes.substr(8, 4) == "WAVE"sv) return "audio/wav"sv;
  }
  if (looksLikeMp3Frame(bytes)) return "audio/mpeg"sv;
  if (looksLikeHtml(bytes)) return "text/html"sv;
  return std::nullopt;
}

std::string contentTypeFor(std::string_view bytes, std::string_view path) {
  if (!endsWith(path, ".svg"sv)) {
    if (auto sniffed = sniffContentType(bytes)) return std::string(*sniffed);
  }
  struct Extension {
    std::string_view name;
    std::string_view type;
  };
  static constexpr std::array TABLE = {
      Extension{"css"sv, "text/css"sv},
      Extension{"less"sv, "text/css"sv},
      Extension{"sass"sv, "text/css"sv},
      Extension{"styl"sv, "text/css"sv},
      Extension{"csv"sv, "text/csv"sv},
      Extension{"html"sv, "text/html"sv},
      Extension{"ico"sv, "image/vnd.microsoft.icon"sv},
      Extension{"js"sv, "text/javascript"sv},
      Extension{"mjs"sv, "text/javascript"sv},
      Extension{"json"sv, "application/json"sv},
      Extension{"jsonld"sv, "application/ld+json"sv},
      Extension{"mp4"sv, "video/mp4"sv},
      Extension{"bin"sv, "application/octet-stream"sv},
      Extension{"rtf"sv, "application/rtf"sv},
      Extension{"svg"sv, "image/svg+xml"sv},
      Extension{"txt"sv, "text/plain"sv},
      Extension{"wasm"sv, "application/wasm"sv},
  };
  const std::size_t dot = path.rfind('.');
  std::string extension(dot == std::string_view::npos ? path : path.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const Extension& entry : TABLE) {
    if (entry.name == extension) return std::string(entry.type);
  }
  return "text/html";
}

ResolvedAsset resolveAsset(const AssetBundle& bundle, std::string_view requestPath) {
  if (endsWith(requestPath, "/"sv)) requestPath.remove_suffix(1);
  std::string path = utf8Lossy(percentDecode(requestPath));
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  const std::string candidates[] = {path, path + ".html", path + "/index.html", "index.html"};
  for (const std::string& candidate : candidates) {
    const std::string key = bundleKey(candidate);
    std::optional<std::string> bytes = bundle.get(key);
    if (!bytes) continue;
    ServedAsset served;
    served.bytes = endsWith(key, ".html"sv) ? utf8Lossy(*bytes) : std::move(*bytes);
    served.contentType = contentTypeFor(served.bytes, path);
    return {std::move(served), {}};
  }
  return {std::nullopt, "asset not found: " + path};
}

AssetResponse serveAssetRequest(const AssetBundle& bundle, std::string_view url, std::string_view windowOrigin) {
  url = url.substr(0, url.find_first_of("?#"sv));
  const std::string origin = hostOrigin();
  std::string_view path;
  if (startsWith(url, origin) && (url.size() == origin.size() || url[origin.size()] == '/')) {
    path = url.substr(origin.size());
  }

  ResolvedAsset resolved = resolveAsset(bundle, path);
  AssetResponse response;
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(windowOrigin));
  if (!resolved.asset) {
    response.status = 500;
    response.headers.emplace_back("Content-Type", "text/plain");
    response.body = std::move(resolved.failure);
    return response;
  }
  response.status = 200;
  response.headers.emplace_back("Content-Type", std::move(resolved.asset->contentType));
  if (resolved.asset->contentSecurityPolicy) {
    response.headers.emplace_back("Content-Security-Policy", *resolved.asset->contentSecurityPolicy);
  }
  response.body = std::move(resolved.asset->bytes);
  return response;
}

}  // namespace kl::host
