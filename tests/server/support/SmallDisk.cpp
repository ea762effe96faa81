#include "SmallDisk.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "ProcessTable.hpp"
#include "ServiceProcess.hpp"

namespace servertest {

namespace fs = std::filesystem;

namespace {

using testsupport::ProcessEntry;

// This process, a descendant of it, or one of its process group that lost its parent.
bool isOurs(const ProcessEntry& p) {
  if (p.pid == getpid() || p.group == getpgrp()) return true;
  ProcessEntry up = p;
  for (int depth = 0; up.parent > 1 && depth < 64; ++depth) {
    if (up.parent == getpid()) return true;
    if (!testsupport::readProcess(up.parent, up)) return false;
  }
  return false;
}

bool under(const std::string& path, const std::string& dir) {
  return path.compare(0, dir.size(), dir) == 0 && (path.size() == dir.size() || path[dir.size()] == '/');
}

std::string link(const fs::path& p) {
  std::error_code ec;
  fs::path target = fs::read_symlink(p, ec);
  return ec ? std::string() : target.string();
}

// What the process `pid` holds under `dir`, empty for nothing.
std::string heldBy(const fs::path& proc, const std::string& dir) {
  for (const char* what : {"cwd", "root"})
    if (under(link(proc / what), dir)) return what;
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator(proc / "fd", ec)) {
    const std::string target = link(fd.path());
    if (under(target, dir)) return "open " + target;
  }
  std::ifstream maps(proc / "maps");
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.find('/');
    if (slash != std::string::npos && under(line.substr(slash), dir)) return "mapped " + line.substr(slash);
  }
  return {};
}

// The text of mountinfo's fields escapes blanks and backslashes as octal.
std::string unescaped(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      out += static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// A log's text without its last line end.
std::string textOf(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "; ") + line;
  return out.empty() ? "nothing seen" : out;
}

// umount, then a lazy one when the disk stays busy: detached from the tree at once, freed by
// the kernel as soon as its last holder lets go. What failed, empty for nothing.
std::string unmount(const fs::path& dir, const fs::path& log) {
  std::error_code ec;
  fs::remove(log, ec);
  if (runAs("", {"/usr/bin/umount", dir.string()}, log.string()) == 0 && !isMountPoint(dir)) return {};
  std::string said = textOf(log);
  std::string held = joined(holdersOf(dir));
  if (runAs("", {"/usr/bin/umount", "-l", dir.string()}, log.string()) != 0 || isMountPoint(dir))
    return "the small disk " + dir.string() + " stays mounted: " + said + "; " + textOf(log) + "; held by " + held;
  std::fprintf(stderr, "small disk %s: unmounted lazily (%s); held by %s\n", dir.c_str(), said.c_str(), held.c_str());
  return {};
}

}  // namespace

std::vector<std::string> holdersOf(const fs::path& dir, bool oursOnly) {
  std::error_code ec;
  const std::string target = fs::weakly_canonical(dir, ec).string();
  std::vector<std::string> found;
  for (const ProcessEntry& p : testsupport::processTable()) {
    const bool ours = isOurs(p);
    if (oursOnly && !ours) continue;
    const std::string what = heldBy(fs::path("/proc") / std::to_string(p.pid), target);
    if (!what.empty()) found.push_back(std::to_string(p.pid) + " (" + p.name + (ours ? ", ours" : "") + "): " + what);
  }
  return found;
}

bool isMountPoint(const fs::path& dir) {
  std::error_code ec;
  const std::string target = fs::weakly_canonical(dir, ec).string();
  std::ifstream in("/proc/self/mountinfo");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    if (fields >> id >> parent >> device >> root >> point && unescaped(point) == target) return true;
  }
  return false;
}

SmallDisk::SmallDisk(const fs::path& workDir, const std::string& name, const std::string& size)
    : dir_(workDir / (name + "-" + std::to_string(getpid()))), log_(workDir / (name + "-mount.log")) {
  std::error_code ec;
  // A test process killed at its time limit ran no clean-up of its own.
  for (const auto& entry : fs::directory_iterator(workDir, ec)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(name + "-", 0) != 0) continue;
    const int owner = std::atoi(file.c_str() + name.size() + 1);
    const bool alive = owner > 0 && (::kill(owner, 0) == 0 || errno != ESRCH);
    if (owner <= 0 || alive) continue;
    if (isMountPoint(entry.path())) unmount(entry.path(), log_);
    fs::remove(entry.path(), ec);
  }
  fs::create_directories(dir_, ec);
  if (ec) {
    error_ = "cannot make " + dir_.string() + ": " + ec.message();
    return;
  }
  fs::remove(log_, ec);
  if (runAs("", {"/usr/bin/mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", dir_.string()}, log_.string()) == 0)
    mounted_ = true;
  else error_ = textOf(log_);
}

SmallDisk::~SmallDisk() {
  const std::string failed = release();
  if (!failed.empty()) std::fprintf(stderr, "%s\n", failed.c_str());
}

std::string SmallDisk::release() {
  if (released_) return {};
  released_ = true;
  std::string failed;
  if (mounted_) {
    // Our own holders are the service and whatever it started: each goes once stopped, and the
    // kernel closes a process's files only as it ends, a moment after it was told to.
    std::vector<std::string> ours = holdersOf(dir_, true);
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !ours.empty() && std::chrono::steady_clock::now() < until; ours = holdersOf(dir_, true))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ours.empty()) failed = "the test's own processes still hold the small disk: " + joined(ours);
    const std::string unmounted = unmount(dir_, log_);
    if (!unmounted.empty()) failed += (failed.empty() ? "" : "; ") + unmounted;
    mounted_ = isMountPoint(dir_);
  }
  std::error_code ec;
  if (!mounted_) fs::remove_all(dir_, ec);
  if (ec) failed += (failed.empty() ? "" : "; ") + ("cannot remove " + dir_.string() + ": " + ec.message());
  return failed;
}

}  // namespace servertest
