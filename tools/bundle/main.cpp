// Build step: packs the page directory (and the window icons) into bundle blobs that the
// desktop host embeds. Runs on every build; an output is rewritten only when its bytes
// change, so an unchanged page never relinks the host.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "BundleWriter.hpp"

namespace fs = std::filesystem;
using kl::bundle::BundleFile;

namespace {

// Bump when the packing changes, so that old listings no longer match.
constexpr std::string_view LISTING_VERSION = "kl_bundle listing 1";

struct Source {
  std::string key;
  fs::path path;
};

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return bytes;
}

// Every regular file under the page directory, keyed by its path from the root.
std::vector<Source> pageSources(const fs::path& root) {
  std::vector<Source> sources;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (item.is_regular_file()) {
      sources.push_back({"/" + item.path().lexically_relative(root).generic_string(), item.path()});
    }
  }
  return sources;
}

// The PNG icons the images step left; none yet just means a window without an icon.
std::vector<Source> iconSources(const fs::path& dir) {
  std::vector<Source> sources;
  std::error_code error;
  if (!fs::is_directory(dir, error)) return sources;
  for (const auto& item : fs::directory_iterator(dir)) {
    if (item.is_regular_file() && item.path().extension() == ".png") {
      sources.push_back({"/" + item.path().filename().string(), item.path()});
    }
  }
  return sources;
}

std::vector<BundleFile> load(const std::vector<Source>& sources) {
  std::vector<BundleFile> files;
  for (const Source& source : sources) {
    auto bytes = readFile(source.path);
    if (!bytes) throw std::runtime_error("cannot read " + source.path.string());
    files.push_back({source.key, std::move(*bytes)});
  }
  return files;
}

void stamp(std::string& listing, std::string_view kind, std::string_view name, const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  const auto time = fs::last_write_time(path, error).time_since_epoch().count();
  listing += std::string(kind) + ' ' + std::to_string(error ? 0 : size) + ' ' + std::to_string(error ? 0 : time) + ' ' +
             std::string(name) + '\n';
}

// What the outputs were made from, and the outputs as they stand: when both are as last
// recorded there is nothing to read, pack or compare.
std::string listing(const std::vector<Source>& page, const std::vector<Source>& icons, const fs::path& pageOut,
                    const fs::path& iconsOut) {
  std::string text(LISTING_VERSION);
  text += '\n';
  for (const Source& source : page) stamp(text, "page", source.key, source.path);
  for (const Source& source : icons) stamp(text, "icon", source.key, source.path);
  stamp(text, "out", pageOut.string(), pageOut);
  if (!iconsOut.empty()) stamp(text, "out", iconsOut.string(), iconsOut);
  return text;
}

void writeFile(const fs::path& out, const std::string& bytes) {
  fs::create_directories(out.parent_path());
  const fs::path temp = out.string() + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + temp.string());
  }
  fs::rename(temp, out);
}

// Packs and writes `out` only when its content changed; returns whether it was written.
bool packInto(std::vector<BundleFile> files, const fs::path& out, kl::bundle::PackStats& stats) {
  const std::optional<std::string> old = readFile(out);
  std::optional<kl::bundle::BundleView> previous;
  if (old) {
    try {
      previous.emplace(std::span(reinterpret_cast<const unsigned char*>(old->data()), old->size()));
    } catch (const kl::bundle::FormatError&) {
      // A damaged earlier output is simply rebuilt.
    }
  }
  const std::string blob = kl::bundle::packBundle(std::move(files), previous ? &*previous : nullptr, &stats);
  if (old && *old == blob) return false;
  writeFile(out, blob);
  return true;
}

int usage() {
  std::fputs("usage: kl_bundle --page DIR --page-out FILE [--icons DIR --icons-out FILE]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path page, pageOut, icons, iconsOut;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (flag == "--page") {
      page = argv[i + 1];
    } else if (flag == "--page-out") {
      pageOut = argv[i + 1];
    } else if (flag == "--icons") {
      icons = argv[i + 1];
    } else if (flag == "--icons-out") {
      iconsOut = argv[i + 1];
    } else {
      return usage();
    }
  }
  if (argc % 2 == 0 || page.empty() || pageOut.empty() || icons.empty() != iconsOut.empty()) {
    return usage();
  }

  try {
    std::error_code error;
    if (!fs::is_directory(page, error)) {
      std::fprintf(stderr,
                   "kl_bundle: the page directory %s does not exist; build the web page first "
                   "(scripts/build.sh runs the web build before the native one)\n",
                   page.c_str());
      return 1;
    }
    if (!fs::is_regular_file(page / "index.html", error)) {
      std::fprintf(stderr, "kl_bundle: %s has no index.html, so the host would have no start page\n", page.c_str());
      return 1;
    }

    const std::vector<Source> pageFiles = pageSources(page);
    const std::vector<Source> iconFiles = iconsOut.empty() ? std::vector<Source>{} : iconSources(icons);
    const fs::path listingPath = pageOut.string() + ".listing";
    if (readFile(listingPath) == listing(pageFiles, iconFiles, pageOut, iconsOut)) {
      std::printf("kl_bundle: %zu files, unchanged\n", pageFiles.size());
      return 0;
    }

    kl::bundle::PackStats stats;
    const bool written = packInto(load(pageFiles), pageOut, stats);
    std::printf("kl_bundle: %zu files in %zu streams (%zu compressed now), %s\n", stats.entries, stats.streams,
                stats.compressed, written ? "written" : "unchanged");
    if (!iconsOut.empty()) {
      if (iconFiles.empty()) std::printf("kl_bundle: no window icon in %s yet\n", icons.c_str());
      packInto(load(iconFiles), iconsOut, stats);
    }
    writeFile(listingPath, listing(pageFiles, iconFiles, pageOut, iconsOut));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kl_bundle: %s\n", e.what());
    return 1;
  }
  return 0;
}
