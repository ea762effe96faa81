#include <string>

#include <gtest/gtest.h>

#include "AssetServer.hpp"
#include "BundleTestSupport.hpp"
#include "HostPage.hpp"

namespace {

using kl::host::AssetResponse;
using kl::host::serveAssetRequest;
using kl::test::MemoryBundle;
using namespace std::string_literals;

const std::string ORIGIN = "kestralume://kestralume.localhost";
const std::string START = "<!DOCTYPE html>\n<html><body>start</body></html>\n";
const std::string TRACK = "ID3\x04\0\0\0\0\0\x10"s + std::string(64, '\xaa');
const std::string PNG = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s;

std::vector<kl::bundle::BundleFile> pageFiles() {
  return {
      {"/index.html", START},
      {"/about.html", "<html>about</html>"},
      {"/docs/index.html", "<!doctype html>docs"},
      {"/broken.html", "<p>caf\xe9</p>"},
      {"/src/main.js", "import { a } from './a.js';\n"},
      {"/src/style.css", "body { margin: 0; }\n"},
      {"/src/game.wasm", "\0asm\1\0\0\0"s},
      {"/assets/music/Neon Recovery.mp3", TRACK},
      {"/assets/music/oeil.mp3", TRACK + "same"},
      {"/assets/music/ruche.mp3", TRACK + "same"},
      {"/assets/ui/atlas.png", PNG},
      {"/assets/notes/music.md", "a note on the music"},
      {"/caf\xc3\xa9.txt", "accent"},
      {"/logo.svg", "<!-- drawn by hand --><svg xmlns='http://www.w3.org/2000/svg'/>"},
      {"/manifest.json", "{\"name\":\"KESTRALUME\"}"},
  };
}

const MemoryBundle& page() {
  static const MemoryBundle BUNDLE(pageFiles());
  return BUNDLE;
}

TEST(ServeAssetRequest, AnswersEachRequestFromTheBundle) {
  struct Case {
    std::string url;
    std::string body;  // the file expected
    std::string type;
  };
  const std::string mainJs = *page().bundle.get("/src/main.js");
  const Case cases[] = {
      // the start page
      {ORIGIN, START, "text/html"},
      {ORIGIN + "/", START, "text/html"},
      {ORIGIN + "/index.html?daily=1", START, "text/html"},
      {ORIGIN + "?daily=1#top", START, "text/html"},
      // query and fragment are cut
      {ORIGIN + "/src/main.js?v=2#x", mainJs, "text/javascript"},
      {ORIGIN + "/src/main.js#a?b", mainJs, "text/javascript"},
      // types without a magic number come from the extension
      {ORIGIN + "/src/style.css", "body { margin: 0; }\n", "text/css"},
      {ORIGIN + "/manifest.json", "{\"name\":\"KESTRALUME\"}", "application/json"},
      // percent-decoding, accents included
      {ORIGIN + "/assets/music/Neon%20Recovery.mp3", TRACK, "audio/mpeg"},
      {ORIGIN + "/caf%C3%A9.txt", "accent", "text/plain"},
      {ORIGIN + "/src%2Fmain.js", mainJs, "text/javascript"},
      // segment clean-up: ".", empty segments, back-slashes, one trailing slash
      {ORIGIN + "/./src//main.js", mainJs, "text/javascript"},
      {ORIGIN + "/src\\main.js", mainJs, "text/javascript"},
      {ORIGIN + "/src/main.js/", mainJs, "text/javascript"},
      // the ".html" and "/index.html" tries
      {ORIGIN + "/about", "<html>about</html>", "text/html"},
      {ORIGIN + "/docs", "<!doctype html>docs", "text/html"},
      {ORIGIN + "/docs/", "<!doctype html>docs", "text/html"},
      // everything else falls back to the start page, detected as HTML whatever it asked
      {ORIGIN + "/assets/classes/", START, "text/html"},
      {ORIGIN + "/src/Missing.js", START, "text/html"},
      {ORIGIN + "/src/MAIN.JS", START, "text/html"},
      {ORIGIN + "/src/../about.html", START, "text/html"},
      {ORIGIN + "/../index.html", START, "text/html"},
      {ORIGIN + "/caf%E9.txt", START, "text/html"},
      {ORIGIN + "/src/main.js%00.png", START, "text/html"},
      // other origins, and look-alikes of ours, get the start page
      {"https://example.com/src/main.js", START, "text/html"},
      {ORIGIN + ".evil/src/main.js", START, "text/html"},
      {ORIGIN + "src/main.js", START, "text/html"},
      {"", START, "text/html"},
      // detection wins over the extension, but never for SVG
      {ORIGIN + "/src/game.wasm", "\0asm\1\0\0\0"s, "application/wasm"},
      {ORIGIN + "/assets/ui/atlas.png", PNG, "image/png"},
      {ORIGIN + "/logo.svg", "<!-- drawn by hand --><svg xmlns='http://www.w3.org/2000/svg'/>", "image/svg+xml"},
      {ORIGIN + "/assets/notes/music.md", "a note on the music", "text/html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const AssetResponse response = serveAssetRequest(page().bundle, c.url, ORIGIN);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, c.body);
    ASSERT_NE(response.header("Content-Type"), nullptr);
    EXPECT_EQ(*response.header("Content-Type"), c.type);
    ASSERT_NE(response.header("Access-Control-Allow-Origin"), nullptr);
    EXPECT_EQ(*response.header("Access-Control-Allow-Origin"), ORIGIN);
    EXPECT_EQ(response.header("Content-Security-Policy"), nullptr);
  }
}

TEST(ServeAssetRequest, SharedRecordingsAnswerIdenticalBytes) {
  const auto oeil = serveAssetRequest(page().bundle, ORIGIN + "/assets/music/oeil.mp3", ORIGIN);
  const auto ruche = serveAssetRequest(page().bundle, ORIGIN + "/assets/music/ruche.mp3", ORIGIN);
  EXPECT_EQ(oeil.body, TRACK + "same");
  EXPECT_EQ(oeil.body, ruche.body);
  EXPECT_EQ(*ruche.header("Content-Type"), "audio/mpeg");
}

TEST(ServeAssetRequest, HtmlIsServedAsUtf8TextWithInvalidBytesReplaced) {
  const auto response = serveAssetRequest(page().bundle, ORIGIN + "/broken.html", ORIGIN);
  EXPECT_EQ(response.body, "<p>caf\xef\xbf\xbd</p>");
  EXPECT_EQ(*response.header("Content-Type"), "text/html");
}

TEST(ServeAssetRequest, EchoesTheWindowOrigin) {
  const auto response = serveAssetRequest(page().bundle, ORIGIN + "/", "kestralume://other");
  EXPECT_EQ(*response.header("Access-Control-Allow-Origin"), "kestralume://other");
}

TEST(ServeAssetRequest, WithoutAStartPageMissesAreAnError) {
  const MemoryBundle noStart({{"/src/main.js", "x"}, {"/index.htm", "<html>"}});
  struct Case {
    std::string url;
    std::string body;
  };
  const Case cases[] = {
      {ORIGIN + "/assets/classes/", "asset not found: assets/classes"},
      {ORIGIN + "/", "asset not found: index.html"},
      {ORIGIN + "/a%20b", "asset not found: a b"},
      {"https://example.com/x", "asset not found: index.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const AssetResponse response = serveAssetRequest(noStart.bundle, c.url, ORIGIN);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, c.body);
    EXPECT_EQ(*response.header("Content-Type"), "text/plain");
    EXPECT_EQ(*response.header("Access-Control-Allow-Origin"), ORIGIN);
  }
  EXPECT_EQ(serveAssetRequest(noStart.bundle, ORIGIN + "/src/main.js", ORIGIN).status, 200);
}

TEST(ServeAssetRequest, AStreamThatFailsToDecodeFallsThroughToTheStartPage) {
  std::string blob = kl::bundle::packBundle(pageFiles());
  const kl::bundle::BundleView view({reinterpret_cast<const unsigned char*>(blob.data()), blob.size()});
  const auto stream = *view.find("/about.html");
  const std::size_t at =
      static_cast<std::size_t>(stream.bytes.data() - reinterpret_cast<const unsigned char*>(blob.data()));
  blob[at] = '\xff';
  blob[at + 1] = '\xff';
  const MemoryBundle damaged(MemoryBundle::Packed{std::move(blob)});

  EXPECT_EQ(damaged.bundle.get("/about.html"), std::nullopt);
  const auto response = serveAssetRequest(damaged.bundle, ORIGIN + "/about", ORIGIN);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, START);
}

TEST(ContentType, MagicBytesFirstThenTheExtension) {
  struct Case {
    std::string bytes;
    std::string path;
    std::string type;
  };
  const Case cases[] = {
      {PNG, "picture.bin", "image/png"},
      {"ID3\x03", "track", "audio/mpeg"},
      {"\xff\xfb\x90\x64", "track", "audio/mpeg"},  // MPEG frame without a tag
      {"\0asm\1\0\0\0"s, "game", "application/wasm"},
      {"\xff\xd8\xff\xe0", "photo", "image/jpeg"},
      {"RIFF\0\0\0\0WEBPVP8 "s, "photo", "image/webp"},
      {"wOF2", "font", "font/woff2"},
      // HTML openers: any case, after white space, followed by ">" or a space
      {"<!DOCTYPE HTML>", "a.js", "text/html"},
      {" \t\r\n\f<!doctype html>", "a.css", "text/html"},
      {"<p>hi", "a.css", "text/html"},
      {"<b class='x'>", "a.txt", "text/html"},
      {"<!-- note -->", "a.json", "text/html"},
      {"<pre>", "a.css", "text/css"},
      {"<a", "a.css", "text/css"},
      {"<!-- note -->", "icon.svg", "image/svg+xml"},
      // UTF-16 text is not taken for an MPEG frame
      {"\xff\xfeh\0i\0"s, "note.txt", "text/plain"},
      // the extension table
      {"body{}", "a.css", "text/css"},
      {"x", "a.less", "text/css"},
      {"x", "a.sass", "text/css"},
      {"x", "a.styl", "text/css"},
      {"a,b", "a.csv", "text/csv"},
      {"x", "a.html", "text/html"},
      {"x", "favicon.ico", "image/vnd.microsoft.icon"},
      {"x", "a.js", "text/javascript"},
      {"x", "a.mjs", "text/javascript"},
      {"{}", "a.json", "application/json"},
      {"{}", "a.jsonld", "application/ld+json"},
      {"x", "a.mp4", "video/mp4"},
      {"x", "a.bin", "application/octet-stream"},
      {"x", "a.rtf", "application/rtf"},
      {"x", "a.svg", "image/svg+xml"},
      {"x", "a.txt", "text/plain"},
      {"x", "a.wasm", "application/wasm"},
      {"x", "A.CSS", "text/css"},
      {"x", "notes.md", "text/html"},
      {"x", "README", "text/html"},
      {"x", "archive.tar.gz", "text/html"},
      {"x", "dir.v2/file", "text/html"},
      {"", "empty.js", "text/javascript"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(kl::host::contentTypeFor(c.bytes, c.path), c.type);
  }
}

TEST(RequestPaths, PercentDecodingUtf8RepairAndKeys) {
  EXPECT_EQ(kl::host::percentDecode("%41%2f%zz%4%"), "A/%zz%4%");
  EXPECT_EQ(kl::host::percentDecode("a+b%20c"), "a+b c");
  EXPECT_EQ(kl::host::percentDecode("x%00y"), "x\0y"s);

  const std::string fffd = "\xef\xbf\xbd";
  EXPECT_EQ(kl::host::utf8Lossy("caf\xc3\xa9 \xf0\x9f\x98\x80"), "caf\xc3\xa9 \xf0\x9f\x98\x80");
  EXPECT_EQ(kl::host::utf8Lossy("a\xff"
                                "b"),
            "a" + fffd + "b");
  EXPECT_EQ(kl::host::utf8Lossy("\xe2\x82"), fffd) << "one replacement for a cut-off sequence";
  EXPECT_EQ(kl::host::utf8Lossy("\xe2\x82x"), fffd + "x");
  EXPECT_EQ(kl::host::utf8Lossy("\xed\xa0\x80"), fffd + fffd + fffd) << "no surrogates";
  EXPECT_EQ(kl::host::utf8Lossy("\xc0\xaf"), fffd + fffd) << "no overlong forms";
  EXPECT_EQ(kl::host::utf8Lossy("\xf4\x90\x80\x80"), fffd + fffd + fffd + fffd) << "nothing past U+10FFFF";

  EXPECT_EQ(kl::host::bundleKey("src/main.js"), "/src/main.js");
  EXPECT_EQ(kl::host::bundleKey("./src//main.js/"), "/src/main.js");
  EXPECT_EQ(kl::host::bundleKey("src\\sub/./a.png"), "/src/sub/a.png");
  EXPECT_EQ(kl::host::bundleKey("a/../b"), "/a/../b");
}

TEST(HostPage, OwnOriginAndBridge) {
  EXPECT_EQ(kl::host::startUrl(), ORIGIN + "/index.html");
  EXPECT_TRUE(kl::host::isOwnOrigin(ORIGIN + "/index.html?daily=1"));
  EXPECT_TRUE(kl::host::isOwnOrigin(ORIGIN));
  EXPECT_FALSE(kl::host::isOwnOrigin("file:///home/player/notes.txt"));
  EXPECT_FALSE(kl::host::isOwnOrigin("about:blank"));
  EXPECT_FALSE(kl::host::isOwnOrigin(ORIGIN + ".evil/"));
  EXPECT_FALSE(kl::host::isOwnOrigin("kestralume://user@kestralume.localhost/"));
  EXPECT_FALSE(kl::host::isOwnOrigin("https://kestralume.localhost/"));
  EXPECT_NE(kl::host::bridgeScript().find("\"__KESTRALUME_HOST__\""), std::string::npos);
}

}  // namespace
