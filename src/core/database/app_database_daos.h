/*
 * Inline functions turn an AppDatabase into the access object for one area of data, so callers
 * need not spell out a template argument or a constructor. The return type shows which path a
 * function takes: a reference is what db.dao<T>() hands back, while a value is constructed from
 * the database on the spot. The functions keep no state of their own. Including this header pulls
 * in the header of every access object named here, so a source file that needs just one can
 * include that header together with app_database.h instead.
 */
#pragma once

// Named accessors for the data-access objects built on an AppDatabase: the
// cached ones return the database's single object, the others build a new
// object on each call.

#include "core/database/app_database.h"
#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/bank_account_fees_dao.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/categories_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/dashboard_account_tx_mixin.h"
#include "core/database/daos/dashboard_dao.h"
#include "core/database/daos/dashboard_snapshot_report_mixin.h"
#include "core/database/daos/error_log_dao.h"
#include "core/database/daos/expenses_dao.h"
#include "core/database/daos/income_dao.h"
#include "core/database/daos/institutions_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/daos/merchant_category_dao.h"
#include "core/database/daos/notifications_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/database/daos/overdue_auto_pending_mixin.h"
#include "core/database/daos/paycheck_presets_dao.h"
#include "core/database/daos/quest_dao.h"
#include "core/database/daos/recurring_bills_dao.h"
#include "core/database/daos/savings_dao.h"
#include "core/database/daos/savings_goal_categories_dao.h"
#include "core/database/daos/schedule_skips_dao.h"
#include "core/database/daos/subscriptions_dao.h"
#include "core/database/daos/sync_state_dao.h"
#include "core/database/daos/tags_dao.h"
#include "core/database/daos/transfers_dao.h"

namespace cw {

// Callers should bind the result to a reference: plain auto drops the reference and asks for a
// copy, which would be a separate object from the one other callers share. The functions are
// inline because they are defined in a header, and several source files may include it without
// breaking the one-definition rule.
inline BalanceDao& balanceDao(AppDatabase& db) { return db.dao<BalanceDao>(); }
inline BankAccountsDao& bankAccountsDao(AppDatabase& db) { return db.dao<BankAccountsDao>(); }
// Returned by value, so a caller making several calls on the same object should keep it in a local
// variable. A temporary ends with the full expression, and a reference or pointer to it kept
// beyond that would dangle.
inline BankAccountFeesDao bankAccountFeesDao(AppDatabase& db) { return BankAccountFeesDao(db); }
inline CreditCardsDao& creditCardsDao(AppDatabase& db) { return db.dao<CreditCardsDao>(); }
inline InstitutionsDao& institutionsDao(AppDatabase& db) { return db.dao<InstitutionsDao>(); }
inline InvestmentsDao& investmentsDao(AppDatabase& db) { return db.dao<InvestmentsDao>(); }
inline LoansDao& loansDao(AppDatabase& db) { return db.dao<LoansDao>(); }
inline RecurringBillsDao& recurringBillsDao(AppDatabase& db) { return db.dao<RecurringBillsDao>(); }
inline SavingsDao& savingsDao(AppDatabase& db) { return db.dao<SavingsDao>(); }
inline SubscriptionsDao subscriptionsDao(AppDatabase& db) { return SubscriptionsDao(db); }
inline SavingsGoalCategoriesDao savingsGoalCategoriesDao(AppDatabase& db) { return SavingsGoalCategoriesDao(db); }
inline ExpensesDao& expensesDao(AppDatabase& db) { return db.dao<ExpensesDao>(); }
inline IncomeDao& incomeDao(AppDatabase& db) { return db.dao<IncomeDao>(); }
inline CategoriesDao& categoriesDao(AppDatabase& db) { return db.dao<CategoriesDao>(); }
inline TagsDao& tagsDao(AppDatabase& db) { return db.dao<TagsDao>(); }
inline MerchantCategoryMapDao& merchantCategoryMapDao(AppDatabase& db) { return db.dao<MerchantCategoryMapDao>(); }
inline PaycheckPresetsDao& paycheckPresetsDao(AppDatabase& db) { return db.dao<PaycheckPresetsDao>(); }
inline TransfersDao& transfersDao(AppDatabase& db) { return db.dao<TransfersDao>(); }
inline ScheduleSkipsDao& scheduleSkipsDao(AppDatabase& db) { return db.dao<ScheduleSkipsDao>(); }
// The overdue-row runs share the one object, so they never overlap.
inline OverdueAutoPending& overdueAutoPending(AppDatabase& db) { return db.dao<OverdueAutoPending>(); }
inline AppConfigDao& appConfigDao(AppDatabase& db) { return db.dao<AppConfigDao>(); }
inline QuestDao& questDao(AppDatabase& db) { return db.dao<QuestDao>(); }
inline OnboardingDao& onboardingDao(AppDatabase& db) { return db.dao<OnboardingDao>(); }
// By value too: two calls give two objects, so a data member changed on one is not changed on the
// other.
inline NotificationsDao notificationsDao(AppDatabase& db) { return NotificationsDao(db); }
inline SyncStateDao& syncStateDao(AppDatabase& db) { return db.dao<SyncStateDao>(); }
inline ErrorLogDao& errorLogDao(AppDatabase& db) { return db.dao<ErrorLogDao>(); }
inline DashboardDao& dashboardDao(AppDatabase& db) { return db.dao<DashboardDao>(); }
inline AnalyticsDao& analyticsDao(AppDatabase& db) { return db.dao<AnalyticsDao>(); }
// Requested under its own type, so callers reach it directly and not through the DashboardDao
// above.
inline DashboardAccountTxMixin& dashboardAccountTx(AppDatabase& db) { return db.dao<DashboardAccountTxMixin>(); }
inline DashboardSnapshotReportMixin& dashboardSnapshotReport(AppDatabase& db) { return db.dao<DashboardSnapshotReportMixin>(); }

}  // namespace cw
