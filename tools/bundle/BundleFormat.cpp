#include "BundleFormat.hpp"

#include <algorithm>
#include <memory>

#include <brotli/decode.h>

namespace kl::bundle {
namespace {

std::uint32_t readU32(std::span<const unsigned char> blob, std::size_t at) {
  return static_cast<std::uint32_t>(blob[at]) | static_cast<std::uint32_t>(blob[at + 1]) << 8 |
         static_cast<std::uint32_t>(blob[at + 2]) << 16 | static_cast<std::uint32_t>(blob[at + 3]) << 24;
}

bool fits(std::size_t offset, std::size_t length, std::size_t total) {
  return offset <= total && length <= total - offset;
}

}  // namespace

BundleView::BundleView(std::span<const unsigned char> blob) : blob_(blob) {
  if (blob.size() < HEADER_SIZE ||
      std::string_view(reinterpret_cast<const char*>(blob.data()), MAGIC.size()) != MAGIC) {
    throw FormatError("asset bundle has no valid header");
  }
  entryCount_ = readU32(blob, 4);
  streamCount_ = readU32(blob, 8);
  const std::size_t tables = HEADER_SIZE + entryCount_ * ENTRY_SIZE + streamCount_ * STREAM_SIZE;
  if (tables > blob.size()) throw FormatError("asset bundle index runs past its end");
  for (std::size_t s = 0; s < streamCount_; ++s) {
    const std::size_t at = HEADER_SIZE + entryCount_ * ENTRY_SIZE + s * STREAM_SIZE;
    if (!fits(readU32(blob, at), readU32(blob, at + 4), blob.size())) {
      throw FormatError("asset bundle stream runs past its end");
    }
  }
  for (std::size_t i = 0; i < entryCount_; ++i) {
    const std::size_t at = HEADER_SIZE + i * ENTRY_SIZE;
    if (!fits(readU32(blob, at), readU32(blob, at + 4), blob.size())) {
      throw FormatError("asset bundle key runs past its end");
    }
    if (readU32(blob, at + 8) >= streamCount_) {
      throw FormatError("asset bundle entry names a missing stream");
    }
    if (i > 0 && !(keyAt(i - 1) < keyAt(i))) {
      throw FormatError("asset bundle keys are not sorted and unique");
    }
  }
}

std::string_view BundleView::keyAt(std::size_t index) const {
  const std::size_t at = HEADER_SIZE + index * ENTRY_SIZE;
  return {reinterpret_cast<const char*>(blob_.data()) + readU32(blob_, at), readU32(blob_, at + 4)};
}

std::uint32_t BundleView::streamIndexAt(std::size_t index) const {
  return readU32(blob_, HEADER_SIZE + index * ENTRY_SIZE + 8);
}

StreamRef BundleView::stream(std::uint32_t streamIndex) const {
  const std::size_t at = HEADER_SIZE + entryCount_ * ENTRY_SIZE + streamIndex * STREAM_SIZE;
  return {blob_.subspan(readU32(blob_, at), readU32(blob_, at + 4)), readU32(blob_, at + 8)};
}

std::optional<StreamRef> BundleView::find(std::string_view key) const {
  std::size_t low = 0;
  std::size_t high = entryCount_;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const int order = keyAt(mid).compare(key);
    if (order == 0) return stream(streamIndexAt(mid));
    if (order < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return std::nullopt;
}

std::optional<std::string> decodeStream(const StreamRef& stream) {
  constexpr std::size_t WINDOW = 4096;
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) throw std::bad_alloc();

  // The length comes from the index, which may be damaged: it bounds the output but never
  // reserves more than a small file's worth up front.
  constexpr std::size_t MOST_RESERVED = std::size_t{1} << 16;
  std::string out;
  out.reserve(std::min<std::size_t>(stream.decodedLength, MOST_RESERVED));
  const unsigned char* const begin = stream.bytes.data();
  const unsigned char* next = begin;
  const unsigned char* const end = begin + stream.bytes.size();
  unsigned char window[WINDOW];
  for (;;) {
    std::size_t availableIn = std::min<std::size_t>(WINDOW, static_cast<std::size_t>(end - next));
    const std::size_t offered = availableIn;
    std::size_t availableOut = WINDOW;
    unsigned char* nextOut = window;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &availableIn, &next, &availableOut, &nextOut, nullptr);
    out.append(reinterpret_cast<const char*>(window), static_cast<std::size_t>(nextOut - window));
    if (result == BROTLI_DECODER_RESULT_SUCCESS) break;
    if (result == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && offered == 0) return std::nullopt;
    if (out.size() > stream.decodedLength) return std::nullopt;
  }
  if (next != end || out.size() != stream.decodedLength) return std::nullopt;
  return out;
}

}  // namespace kl::bundle
