#pragma once

// Named accessors for the data-access objects built on an AppDatabase: the
// cached ones return the database's single object, the others build a new
// object on each call.

#include "core/database/app_database.h"
#include "core/database/daos/bank_account_fees_dao.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/institutions_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/daos/overdue_auto_pending_mixin.h"
#include "core/database/daos/schedule_skips_dao.h"
#include "core/database/daos/transfers_dao.h"

namespace cw {

inline BankAccountsDao& bankAccountsDao(AppDatabase& db) { return db.dao<BankAccountsDao>(); }
inline BankAccountFeesDao bankAccountFeesDao(AppDatabase& db) { return BankAccountFeesDao(db); }
inline InstitutionsDao& institutionsDao(AppDatabase& db) { return db.dao<InstitutionsDao>(); }
inline InvestmentsDao& investmentsDao(AppDatabase& db) { return db.dao<InvestmentsDao>(); }
inline LoansDao& loansDao(AppDatabase& db) { return db.dao<LoansDao>(); }
inline TransfersDao& transfersDao(AppDatabase& db) { return db.dao<TransfersDao>(); }
inline ScheduleSkipsDao& scheduleSkipsDao(AppDatabase& db) { return db.dao<ScheduleSkipsDao>(); }
// The overdue-row runs share the one object, so they never overlap.
inline OverdueAutoPending& overdueAutoPending(AppDatabase& db) { return db.dao<OverdueAutoPending>(); }

}  // namespace cw
