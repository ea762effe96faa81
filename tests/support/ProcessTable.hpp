#pragma once
// The system's processes as /proc lists them, for the tests and probes that end what they
// started and wait until it has gone: each process's parent, group, state and name.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

struct ProcessEntry {
  pid_t pid = 0, parent = 0, group = 0;
  char state = 0;  // 'Z' for one that has ended and waits to be reaped
  std::string name;
};

// One process's line of /proc/<pid>/stat; false when it has gone.
inline bool readProcess(pid_t pid, ProcessEntry& out) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  // pid (name) state ppid pgrp ...; the name may hold blanks and brackets
  const std::size_t open = line.find('('), close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  out.pid = pid;
  out.name = line.substr(open + 1, close - open - 1);
  int parent = 0, group = 0;
  if (std::sscanf(line.c_str() + close + 1, " %c %d %d", &out.state, &parent, &group) != 3) return false;
  out.parent = parent;
  out.group = group;
  return true;
}

inline std::vector<ProcessEntry> processTable() {
  std::vector<ProcessEntry> table;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const pid_t pid = std::atoi(entry.path().filename().c_str());
    ProcessEntry p;
    if (pid > 0 && readProcess(pid, p)) table.push_back(p);
  }
  return table;
}

}  // namespace testsupport
