#pragma once
// The packed asset bundle: one blob holding a sorted key index and one Brotli stream per
// distinct file. The build tool writes it, the desktop host reads it straight out of its
// read-only data, so reading never copies or decodes anything until a file is asked for.
//
// Layout, all integers 32-bit little-endian, offsets from the start of the blob:
//   "KLB1"  entryCount  streamCount  0
//   entryCount  x { keyOffset, keyLength, streamIndex }          sorted by key bytes
//   streamCount x { streamOffset, streamLength, decodedLength }
//   key bytes, stream bytes
// Keys carry explicit lengths: a key is bytes, never a C string.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kl::bundle {

inline constexpr std::string_view MAGIC = "KLB1";
inline constexpr std::size_t HEADER_SIZE = 16;
inline constexpr std::size_t ENTRY_SIZE = 12;
inline constexpr std::size_t STREAM_SIZE = 12;

struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct StreamRef {
  std::span<const unsigned char> bytes;
  std::uint32_t decodedLength = 0;
};

// A checked, read-only view of a blob. The blob must outlive the view.
class BundleView {
 public:
  BundleView() = default;
  // Checks the header, every offset and the key order; throws FormatError on a bad blob.
  explicit BundleView(std::span<const unsigned char> blob);

  std::size_t size() const { return entryCount_; }
  std::size_t streamCount() const { return streamCount_; }
  std::string_view keyAt(std::size_t index) const;
  std::uint32_t streamIndexAt(std::size_t index) const;
  StreamRef stream(std::uint32_t streamIndex) const;

  // Exact, case-sensitive match of the whole key.
  std::optional<StreamRef> find(std::string_view key) const;

 private:
  std::span<const unsigned char> blob_;
  std::size_t entryCount_ = 0;
  std::size_t streamCount_ = 0;
};

// Decodes one Brotli stream through 4096-byte windows. None when the stream is damaged,
// truncated, followed by stray bytes, or does not decode to the recorded length.
std::optional<std::string> decodeStream(const StreamRef& stream);

}  // namespace kl::bundle
