#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "BundleFormat.hpp"
#include "BundleTestSupport.hpp"
#include "BundleWriter.hpp"

namespace {

// The largest single block asked of operator new while `watching` is set: a decoder that took a
// damaged length on trust would ask for all of it at once.
std::atomic<bool> watching{false};
std::atomic<std::size_t> largestAsked{0};

}  // namespace

void* operator new(std::size_t size) {
  if (watching.load(std::memory_order_relaxed)) {
    std::size_t seen = largestAsked.load(std::memory_order_relaxed);
    while (size > seen && !largestAsked.compare_exchange_weak(seen, size)) {}
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using kl::bundle::BundleFile;
using kl::bundle::BundleView;
using kl::bundle::FormatError;
using kl::test::MemoryBundle;
using namespace std::string_literals;

std::span<const unsigned char> bytesOf(const std::string& blob) {
  return {reinterpret_cast<const unsigned char*>(blob.data()), blob.size()};
}

std::string largeText() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i % 97) + " of the page\n";
  return text;
}

TEST(BundleFormat, EveryFileDecodesToItsBytesAndIdenticalFilesShareOneStream) {
  const std::string large = largeText();  // many 4096-byte windows each way
  const std::string track = "ID3\x04"s + std::string(3000, '\x7f') + "\0\xff"s;
  const MemoryBundle packed({{"/src/main.js", "import './a.js';\n"},
                             {"/assets/music/oeil.mp3", track},
                             {"/assets/music/ruche.mp3", track},
                             {"/index.html", large},
                             {"/empty.txt", ""}});
  const BundleView view(packed.bytes());
  EXPECT_EQ(view.size(), 5u);
  EXPECT_EQ(view.streamCount(), 4u);
  for (std::size_t i = 1; i < view.size(); ++i) EXPECT_LT(view.keyAt(i - 1), view.keyAt(i));

  EXPECT_EQ(packed.bundle.get("/index.html"), large);
  EXPECT_EQ(packed.bundle.get("/assets/music/oeil.mp3"), track);
  EXPECT_EQ(packed.bundle.get("/assets/music/ruche.mp3"), track);
  EXPECT_EQ(packed.bundle.get("/empty.txt"), "");
  EXPECT_EQ(packed.bundle.get("/src/main.js"), "import './a.js';\n");
  EXPECT_LT(packed.blob.size(), large.size() / 10) << "text is compressed";
}

TEST(BundleFormat, LookupIsExactOnTheWholeKeyIncludingNulBytes) {
  const MemoryBundle packed({{"/a", "short"}, {"/a\0.png"s, "with nul"}, {"/A", "upper"}});
  EXPECT_EQ(packed.bundle.get("/a"), "short");
  EXPECT_EQ(packed.bundle.get("/a\0.png"s), "with nul");
  EXPECT_EQ(packed.bundle.get("/A"), "upper");
  EXPECT_EQ(packed.bundle.get("/a\0"s), std::nullopt);
  EXPECT_EQ(packed.bundle.get("/a/"), std::nullopt);
  EXPECT_EQ(packed.bundle.get(""), std::nullopt);
}

TEST(BundleFormat, DuplicateKeysAreRefused) {
  EXPECT_THROW(kl::bundle::packBundle({{"/a", "1"}, {"/a", "2"}}), std::invalid_argument);
}

TEST(BundleFormat, DamagedBlobsAreRefusedWhenOpened) {
  const std::string good = kl::bundle::packBundle({{"/index.html", "<html>"}, {"/b", "b"}});
  std::string badMagic = good;
  badMagic[0] = 'X';
  std::string badCount = good;
  badCount[4] = '\x7f';  // more entries than the blob holds
  std::string badOffset = good;
  badOffset[kl::bundle::HEADER_SIZE + 3] = '\x7f';  // first key far past the end

  EXPECT_NO_THROW(BundleView(bytesOf(good)));
  EXPECT_THROW(BundleView(bytesOf(badMagic)), FormatError);
  EXPECT_THROW(BundleView(bytesOf(badCount)), FormatError);
  EXPECT_THROW(BundleView(bytesOf(badOffset)), FormatError);
  EXPECT_THROW(BundleView(bytesOf(good.substr(0, 10))), FormatError);
  EXPECT_THROW(BundleView(bytesOf(good.substr(0, good.size() - 1))), FormatError);
}

TEST(BundleFormat, DamagedStreamsDecodeAsAbsent) {
  const std::string text = largeText();
  const std::string blob = kl::bundle::packBundle({{"/a.txt", text}});
  const BundleView view(bytesOf(blob));
  const kl::bundle::StreamRef stream = *view.find("/a.txt");
  ASSERT_EQ(kl::bundle::decodeStream(stream), text);

  const std::string raw(reinterpret_cast<const char*>(stream.bytes.data()), stream.bytes.size());
  auto decode = [&](const std::string& bytes, std::uint32_t length) {
    return kl::bundle::decodeStream({{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, length});
  };
  std::string flipped = raw;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5a);
  EXPECT_EQ(decode(raw.substr(0, raw.size() / 2), stream.decodedLength), std::nullopt) << "truncated";
  EXPECT_EQ(decode(raw + "x", stream.decodedLength), std::nullopt) << "stray bytes after the stream";
  EXPECT_EQ(decode(raw, stream.decodedLength - 1), std::nullopt) << "length disagrees with the index";
  EXPECT_EQ(decode("not brotli at all", 17), std::nullopt);
  const auto damaged = decode(flipped, stream.decodedLength);
  EXPECT_TRUE(!damaged || *damaged != text) << "a flipped byte never passes as the original";
}

TEST(BundleFormat, AFileDeclaredHugeByADamagedIndexIsRefusedWithoutReservingItsSize) {
  std::string blob = kl::bundle::packBundle({{"/index.html", "<html>"}});
  // The stream table follows the one entry; a stream's third field is its decoded length.
  const std::size_t declared = kl::bundle::HEADER_SIZE + kl::bundle::ENTRY_SIZE + 8;
  for (std::size_t b = 0; b < 4; ++b) blob[declared + b] = '\xff';
  const BundleView view(bytesOf(blob));
  const kl::bundle::StreamRef stream = *view.find("/index.html");
  ASSERT_EQ(stream.decodedLength, 0xffffffffu);

  largestAsked = 0;
  watching = true;
  const std::optional<std::string> decoded = kl::bundle::decodeStream(stream);
  watching = false;
  EXPECT_EQ(decoded, std::nullopt) << "the stream is shorter than its index says";
  EXPECT_LT(largestAsked.load(), std::size_t{1} << 20) << "no block near the declared 4 GB was asked for";
}

TEST(BundleFormat, RepackingReusesUnchangedStreamsAndRecompressesChangedOnes) {
  std::vector<BundleFile> files = {{"/index.html", largeText()}, {"/src/main.js", "one"}};
  kl::bundle::PackStats stats;
  const std::string first = kl::bundle::packBundle(files, nullptr, &stats);
  EXPECT_EQ(stats.compressed, 2u);
  const BundleView previous(bytesOf(first));

  EXPECT_EQ(kl::bundle::packBundle(files, &previous, &stats), first);
  EXPECT_EQ(stats.compressed, 0u);

  files[1].bytes = "two";
  const MemoryBundle changed(MemoryBundle::Packed{kl::bundle::packBundle(files, &previous, &stats)});
  EXPECT_EQ(stats.compressed, 1u);
  EXPECT_EQ(changed.bundle.get("/src/main.js"), "two");
  EXPECT_EQ(changed.bundle.get("/index.html"), largeText());
}

}  // namespace
