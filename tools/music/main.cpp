// Composes every music track of the game and writes them as MP3 files into one folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>

#include "Catalogue.hpp"
#include "Mp3.hpp"
#include "Render.hpp"
#include "ThreadPool.hpp"

namespace fs = std::filesystem;
using namespace musicgen;

namespace {

// Writes to a sibling name ending in .part and renames it last, so the final name does not appear
// while bytes are still being written. The inner scope closes the stream before the rename, which
// Windows can refuse for an open file. A throw skips the rename and leaves an earlier file of that
// name in place.
void writeFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
  fs::path part = path;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + part.string());
  }
  fs::rename(part, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " <output folder>\n";
    return 2;
  }
  try {
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    const auto start = std::chrono::steady_clock::now();
    const auto& songs = recordings();
    // longest first, so the last job to finish is a short one
    std::vector<int> order(songs.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return songs[a].duration > songs[b].duration; });
    std::vector<std::vector<unsigned char>> encoded(songs.size());
    tools::common::ThreadPool pool;
    // order is a permutation, so each job has its own r and fills only its own slot of encoded;
    // the vector is sized beforehand and needs no lock. The slots are read right after run(), so
    // it must not return before all jobs are done.
    pool.run(order.size(), [&](size_t i) {
      const int r = order[i];
      Pcm pcm = renderSong(songs[r]);
      Mp3Tags tags;
      tags.title = recordingTitle(r);
      tags.track = r + 1;
      tags.bpm = songs[r].bpm;
      encoded[r] = encodeMp3(pcm, tags);
    });
    // Rows may share a recording: it is encoded once and written under each row's file name.
    for (const auto& row : catalogue()) writeFile(dir / row.file, encoded[row.recording]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("music: %zu tracks (%zu recordings) composed in %.1f s on %d threads\n", catalogue().size(),
                songs.size(), seconds, pool.size());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "music: " << e.what() << "\n";
    return 1;
  }
}
