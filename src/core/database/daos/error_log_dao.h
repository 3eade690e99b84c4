#pragma once

#include "core/database/tables/error_log_table.h"

namespace cw {

class AppDatabase;

class ErrorLogDao {
 public:
  explicit ErrorLogDao(AppDatabase& db) : db_(db) {}
  void insertError(const ErrorLogCompanion& entry);

 private:
  AppDatabase& db_;
};

}  // namespace cw
