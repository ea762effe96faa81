/*
 * Encodes a stereo track into one in-memory MP3: tag bytes first, then the audio frames, the first
 * of which is rewritten at the end. The order of calls matters. Settings and tag fields go in
 * before lame_init_params, the tag is read before any audio so that it lands in front, and the
 * Info frame is fetched only after the flush. A failed step throws, and the encoder handle is
 * closed on that path too.
 */
#include "Mp3.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <lame.h>

namespace musicgen {

namespace {
struct LameDeleter {
  void operator()(lame_global_flags* g) const { lame_close(g); }
};
}  // namespace

std::vector<unsigned char> encodeMp3(const Pcm& pcm, const Mp3Tags& tags) {
  std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
  if (!lame) throw std::runtime_error("lame_init failed");
  lame_global_flags* g = lame.get();
  lame_set_in_samplerate(g, RATE);
  lame_set_out_samplerate(g, RATE);
  lame_set_num_channels(g, 2);
  lame_set_mode(g, JOINT_STEREO);
  lame_set_VBR(g, vbr_off);
  lame_set_brate(g, BITRATE);
  lame_set_quality(g, 5);
  lame_set_bWriteVbrTag(g, 1);  // the Info frame carries the exact length for gapless players
  // The tag is fetched by hand below. Left automatic, it would also enter the encoded stream, and
  // audioStart would no longer point at the Info frame.
  lame_set_write_id3tag_automatic(g, 0);

  id3tag_init(g);
  id3tag_v2_only(g);
  id3tag_set_title(g, tags.title.c_str());
  id3tag_set_artist(g, tags.artist.c_str());
  id3tag_set_album(g, tags.album.c_str());
  id3tag_set_genre(g, tags.genre.c_str());
  if (tags.track > 0) id3tag_set_track(g, std::to_string(tags.track).c_str());
  if (tags.bpm > 0) {
    // Rounded because the tag takes whole beats: 127.6 becomes "TBPM=128".
    std::string bpm = "TBPM=" + std::to_string(static_cast<int>(std::lround(tags.bpm)));
    id3tag_set_fieldvalue(g, bpm.c_str());
  }
  if (lame_init_params(g) < 0) throw std::runtime_error("lame_init_params failed");

  std::vector<unsigned char> out;
  // With no buffer the call only reports the size needed; the second call fills it.
  size_t tagSize = lame_get_id3v2_tag(g, nullptr, 0);
  out.resize(tagSize);
  if (tagSize > 0 && lame_get_id3v2_tag(g, out.data(), tagSize) != tagSize) throw std::runtime_error("id3 tag failed");
  const size_t audioStart = out.size();

  constexpr int CHUNK = 1152 * 32;
  // LAME's worst case of 1.25 bytes a sample plus 7200: 36864 samples need 53280 bytes.
  std::vector<unsigned char> buf(CHUNK * 5 / 4 + 7200);
  const int64_t n = pcm.frames();
  for (int64_t at = 0; at < n; at += CHUNK) {
    int count = static_cast<int>(std::min<int64_t>(CHUNK, n - at));
    int written = lame_encode_buffer_ieee_float(g, pcm.left.data() + at, pcm.right.data() + at, count, buf.data(),
                                                static_cast<int>(buf.size()));
    if (written < 0) throw std::runtime_error("lame encoding failed");
    out.insert(out.end(), buf.begin(), buf.begin() + written);
  }
  int written = lame_encode_flush(g, buf.data(), static_cast<int>(buf.size()));
  if (written < 0) throw std::runtime_error("lame flush failed");
  out.insert(out.end(), buf.begin(), buf.begin() + written);

  // the first audio frame was a placeholder for the final Info frame
  size_t tagLen = lame_get_lametag_frame(g, buf.data(), buf.size());
  if (tagLen == 0 || tagLen > buf.size() || audioStart + tagLen > out.size())
    throw std::runtime_error("lame info frame failed");
  std::memcpy(out.data() + audioStart, buf.data(), tagLen);
  return out;
}

}  // namespace musicgen
