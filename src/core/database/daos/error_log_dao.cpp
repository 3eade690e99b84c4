#include "core/database/daos/error_log_dao.h"

#include "core/database/app_database.h"

namespace cw {

void ErrorLogDao::insertError(const ErrorLogCompanion& entry) { db_.insert(entry); }

}  // namespace cw
