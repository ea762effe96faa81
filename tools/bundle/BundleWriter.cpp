/*
 * Turns a list of files into one blob: sorts them by key, gives each distinct content one stream,
 * then writes the header, the two tables, the keys and the streams. A stream is either taken over
 * from the previous blob or made by compress(), whose effort depends on the first bytes of the
 * content. The space up to the first stream is laid out in advance so that putU32 can fill it in
 * place, while the streams are appended behind it.
 */
#include "BundleWriter.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include <brotli/encode.h>

namespace kl::bundle {
namespace {

// Overwrites four existing bytes, lowest first, so the string must already reach that far: 300 is
// stored as 2c 01 00 00.
void putU32(std::string& out, std::size_t at, std::size_t value) {
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    throw std::invalid_argument("asset bundle would exceed 4 GiB");
  }
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

bool startsWith(const std::string& bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && std::string_view(bytes).substr(0, prefix.size()) == prefix;
}

std::string compress(const std::string& bytes) {
  // The buffer starts at the encoder's worst case for this length; the call then replaces outSize
  // with the real length.
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t outSize = out.size();
  if (!BrotliEncoderCompress(qualityFor(bytes), BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &outSize,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(outSize);
  return out;
}

}  // namespace

int qualityFor(const std::string& bytes) {
  using namespace std::string_view_literals;
  // The last test wants eleven set bits at the start, as in an MPEG audio frame without an ID3
  // tag: ff fb passes because fb & e0 is e0.
  const bool packed = startsWith(bytes, "\x89PNG\r\n\x1a\n"sv) || startsWith(bytes, "ID3"sv) ||
                      startsWith(bytes, "\xff\xd8\xff"sv) || startsWith(bytes, "GIF8"sv) ||
                      startsWith(bytes, "OggS"sv) || startsWith(bytes, "RIFF"sv) ||
                      (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xff &&
                       (static_cast<unsigned char>(bytes[1]) & 0xe0) == 0xe0);
  return packed ? 5 : BROTLI_MAX_QUALITY;
}

std::string packBundle(std::vector<BundleFile> files, const BundleView* previous, PackStats* stats) {
  // Sorting puts equal keys side by side for the duplicate test below, and the format requires
  // this key order.
  std::sort(files.begin(), files.end(), [](const BundleFile& a, const BundleFile& b) { return a.key < b.key; });
  for (std::size_t i = 1; i < files.size(); ++i) {
    if (files[i - 1].key == files[i].key) {
      throw std::invalid_argument("duplicate asset key " + files[i].key);
    }
  }

  // One stream per distinct content; the map compares whole contents, not just hashes.
  std::unordered_map<std::string_view, std::uint32_t> streamOf;
  std::vector<std::uint32_t> entryStream;
  std::vector<std::string> streams;
  std::vector<std::size_t> decodedLength;
  PackStats counted;
  for (const BundleFile& file : files) {
    // The map's keys are views into files, so files must not change while it is in use. Contents
    // A, B, A get the stream numbers 0, 1, 0.
    auto [it, added] = streamOf.try_emplace(file.bytes, static_cast<std::uint32_t>(streams.size()));
    entryStream.push_back(it->second);
    if (!added) continue;
    std::optional<std::string> stored;
    if (previous) {
      if (auto old = previous->find(file.key)) {
        // Comparing lengths first spares a decode when the size differs. For shared content, only
        // its first key in sorted order is looked up in the previous blob.
        if (old->decodedLength == file.bytes.size() && decodeStream(*old) == file.bytes) {
          stored.emplace(reinterpret_cast<const char*>(old->bytes.data()), old->bytes.size());
        }
      }
    }
    if (!stored) {
      stored = compress(file.bytes);
      ++counted.compressed;
    }
    streams.push_back(std::move(*stored));
    decodedLength.push_back(file.bytes.size());
  }

  const std::size_t keysAt = HEADER_SIZE + files.size() * ENTRY_SIZE + streams.size() * STREAM_SIZE;
  std::size_t dataAt = keysAt;
  for (const BundleFile& file : files) dataAt += file.key.size();

  std::size_t total = dataAt;
  for (const std::string& stream : streams) total += stream.size();
  std::string blob(dataAt, '\0');
  blob.reserve(total);
  blob.replace(0, MAGIC.size(), MAGIC);
  putU32(blob, 4, files.size());
  putU32(blob, 8, streams.size());
  std::size_t keyAt = keysAt;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::size_t at = HEADER_SIZE + i * ENTRY_SIZE;
    putU32(blob, at, keyAt);
    putU32(blob, at + 4, files[i].key.size());
    putU32(blob, at + 8, entryStream[i]);
    blob.replace(keyAt, files[i].key.size(), files[i].key);
    keyAt += files[i].key.size();
  }
  for (std::size_t s = 0; s < streams.size(); ++s) {
    const std::size_t at = HEADER_SIZE + files.size() * ENTRY_SIZE + s * STREAM_SIZE;
    // The stream is appended at the end of this pass, so the current size is its offset.
    putU32(blob, at, blob.size());
    putU32(blob, at + 4, streams[s].size());
    putU32(blob, at + 8, decodedLength[s]);
    blob += streams[s];
  }
  if (blob.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::invalid_argument("asset bundle would exceed 4 GiB");
  }

  counted.entries = files.size();
  counted.streams = streams.size();
  if (stats) *stats = counted;
  return blob;
}

}  // namespace kl::bundle
