// The built music files: one MPEG-1 Layer III stream per catalogue row, 48 kHz, constant bit
// rate, behind an ID3v2 tag, with the encoder's Info frame, as long as the catalogue says.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "Catalogue.hpp"
#include "Mp3.hpp"

namespace {

using namespace musicgen;

std::vector<unsigned char> readFile(const std::string& name) {
  std::ifstream in(std::string(KL_MUSIC_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t be32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

struct Stream {
  std::string error;
  size_t id3Size = 0;
  int frames = 0;           // audio frames after the Info frame
  uint32_t infoFrames = 0;  // the count the Info frame declares
  int delay = 0, padding = 0;
};

// Walks the frames of a file, checking each header; `error` names the first fault.
Stream parse(const std::vector<unsigned char>& f) {
  Stream s;
  auto fail = [&s](const std::string& why) {
    s.error = why;
    return s;
  };
  if (f.size() < 10 || f[0] != 'I' || f[1] != 'D' || f[2] != '3') return fail("no ID3v2 tag in front");
  s.id3Size = 10 + ((size_t(f[6]) << 21) | (size_t(f[7]) << 14) | (size_t(f[8]) << 7) | size_t(f[9]));
  if (f[5] & 0x10) s.id3Size += 10;
  const size_t frameBytes = 144 * BITRATE * 1000 / 48000;
  size_t at = s.id3Size;
  bool first = true;
  while (at + 4 <= f.size()) {
    const unsigned char* h = &f[at];
    if (h[0] == 'T' && h[1] == 'A' && h[2] == 'G') break;  // a trailing ID3v1 tag
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return fail("lost frame sync at byte " + std::to_string(at));
    if ((h[1] & 0x18) != 0x18) return fail("not MPEG-1");
    if ((h[1] & 0x06) != 0x02) return fail("not Layer III");
    if ((h[2] >> 4) != 11) return fail("bit rate is not a constant 192 kbit/s");
    if (((h[2] >> 2) & 3) != 1) return fail("sample rate is not 48 kHz");
    size_t len = frameBytes + ((h[2] >> 1) & 1);
    if (at + len > f.size()) return fail("truncated last frame");
    if (first) {
      // the encoder's Info frame: frame count, then its own tag with delay and padding
      const unsigned char* x = h + 4 + ((h[3] >> 6) == 3 ? 17 : 32);
      if (std::string(x, x + 4) != "Info") return fail("no Info frame");
      uint32_t flags = be32(x + 4);
      const unsigned char* p = x + 8;
      if (flags & 1) {
        s.infoFrames = be32(p);
        p += 4;
      }
      if (flags & 2) p += 4;
      if (flags & 4) p += 100;
      if (flags & 8) p += 4;
      if (std::string(p, p + 4) != "LAME") return fail("no encoder tag");
      s.delay = (p[21] << 4) | (p[22] >> 4);
      s.padding = ((p[22] & 0x0F) << 8) | p[23];
      first = false;
    } else {
      ++s.frames;
    }
    at += len;
  }
  return s;
}

class MusicFile : public ::testing::TestWithParam<int> {};

TEST_P(MusicFile, IsAConstantBitRateStreamOfTheCataloguesDuration) {
  const auto& row = catalogue()[GetParam()];
  auto bytes = readFile(row.file);
  ASSERT_FALSE(bytes.empty()) << row.file;
  Stream s = parse(bytes);
  ASSERT_EQ(s.error, "") << row.file;
  EXPECT_EQ(s.infoFrames, static_cast<uint32_t>(s.frames)) << "the Info frame counts the audio frames after it";
  const double frame = 1152.0 / 48000.0;
  // what a gapless player plays, and what a plain frame count gives
  double exact = (s.frames * 1152.0 - s.delay - s.padding) / 48000.0;
  EXPECT_NEAR(exact, row.duration, frame) << row.file;
  EXPECT_NEAR(s.frames * frame, row.duration, 2 * frame) << row.file;
  // the tag names the recording
  std::string tag(bytes.begin(), bytes.begin() + static_cast<long>(s.id3Size));
  EXPECT_NE(tag.find(row.title), std::string::npos) << row.file;
}

std::string fileTestName(const ::testing::TestParamInfo<int>& info) {
  std::string out;
  for (char c : catalogue()[info.param].file)
    if (std::isalnum(static_cast<unsigned char>(c))) out += c;
  return out;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, MusicFile, ::testing::Range(0, static_cast<int>(catalogue().size())), fileTestName);

TEST(MusicFiles, TheEyeAndTheHiveAreOneRecordingAndEveryOtherFileIsItsOwn) {
  auto eye = readFile("oeil.mp3");
  auto hive = readFile("ruche.mp3");
  ASSERT_FALSE(eye.empty());
  EXPECT_TRUE(eye == hive);
  std::set<size_t> distinct;
  for (const auto& row : catalogue()) {
    auto bytes = readFile(row.file);
    distinct.insert(
        std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  }
  EXPECT_EQ(distinct.size(), catalogue().size() - 1);
}

}  // namespace
