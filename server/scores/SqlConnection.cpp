#include "SqlConnection.hpp"

namespace scores {

std::vector<std::vector<SqlRow>> SqlConnection::write(const std::vector<Step>& steps, std::size_t) {
  beginWrite();
  try {
    std::vector<std::vector<SqlRow>> rows;
    rows.reserve(steps.size());
    for (const auto& [statement, values] : steps) rows.push_back(run(*statement, values));
    commit();
    return rows;
  } catch (...) {
    try {
      rollback();
    } catch (...) {}
    throw;
  }
}

}  // namespace scores
