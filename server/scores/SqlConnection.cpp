#include "SqlConnection.hpp"

namespace scores {

std::vector<SqlRow> SqlConnection::write(const std::vector<Step>& steps) {
  beginWrite();
  try {
    std::vector<SqlRow> rows;
    for (const auto& [statement, values] : steps) rows = run(*statement, values);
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
