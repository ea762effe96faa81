#pragma once
// Runs independent jobs on a few worker threads; the first failure is rethrown.
#include <functional>
#include <vector>

namespace musicgen {

int workerCount();
void runParallel(const std::vector<int>& jobs, int threads, const std::function<void(int)>& job);

}  // namespace musicgen
