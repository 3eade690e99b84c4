/*
 * Fills the two service structs with lambdas that capture nothing and reach the data through
 * whichever database the caller passes, so no connection is kept here. Wiring runs no query: each
 * read happens when its source is called. The support address is the exception, a plain value
 * fixed at wiring time.
 */
#include "app/data_wiring.h"

#include "core/database/app_database_daos.h"
#include "core/notifications/notification_service.h"
#include "core/update/service_endpoints.h"
#include "features/shell/ui/app_shell.h"

namespace cw {

namespace {

// A key with no stored value compares unequal to "1", so AI counts as off until the setting holds
// exactly that text.
bool aiEnabled(AppDatabase& db) { return appConfigDao(db).getValue(QStringLiteral("ai_enabled")) == QStringLiteral("1"); }

}  // namespace

void wireNotificationSources(NotificationSources& sources) {
  sources.subscriptions = [](AppDatabase& db) { return subscriptionsDao(db).getAll(); };
  sources.skippedDates = [](AppDatabase& db, const QString& id, qint64 fromMs, qint64 toMs) {
    return scheduleSkipsDao(db).getSkippedDates(id, fromMs, toMs);
  };
  sources.insertNotification = [](AppDatabase& db, const QString& type, const QString& title, const QString& body) {
    notificationsDao(db).insertNotification(type, title, body);
  };
  sources.unread = [](AppDatabase& db) { return notificationsDao(db).unread(); };
  sources.dismiss = [](AppDatabase& db, const QString& id) { notificationsDao(db).dismiss(id); };
}

void wireShellServices(ShellServices& services) {
  services.supportAddress = ServiceEndpoints::fromBuild().supportAddress;
  services.reconciliationStatus = [](AppDatabase& db, qint64 fromMs, qint64 toMs) {
    return dashboardDao(db).monthMarkStatus(fromMs, toMs);
  };
  services.visibleBankAccountCount = [](AppDatabase& db) {
    const auto rows = db.customSelect(QStringLiteral("SELECT COUNT(*) AS cnt FROM bank_accounts WHERE is_hidden = 0"));
    return rows.empty() ? 0 : static_cast<int>(rows.front().integer(QStringLiteral("cnt")));
  };
  services.paycheckPresets = [](AppDatabase& db) { return paycheckPresetsDao(db).getPresets(); };
  services.loans = [](AppDatabase& db) {
    std::vector<Loan> out;
    // Only the loan is moved out of each entry; its payments are not passed on.
    for (LoanWithPayments& l : loansDao(db).loansWithPayments()) out.push_back(std::move(l.loan));
    return out;
  };
  services.investmentAccounts = [](AppDatabase& db) { return investmentsDao(db).accountsWithSnapshot(); };
  services.visionReady = [](AppDatabase& db) {
    // With AI off the provider is not read at all; a provider never stored counts as "none", hence
    // not ready.
    return aiEnabled(db) &&
           appConfigDao(db).getValue(QStringLiteral("vision_provider")).value_or(QStringLiteral("none")) !=
               QStringLiteral("none");
  };
  services.statementImportReady = [](AppDatabase& db) {
    if (!aiEnabled(db)) return false;
    bool ok = false;
    const int tier = appConfigDao(db).getValue(QStringLiteral("ai_statement_tier")).value_or(QStringLiteral("1")).toInt(&ok);
    // A missing tier reads as "1" and text that is no number falls back to 1, so both give false,
    // while "2" gives true.
    return (ok ? tier : 1) > 1;
  };
}

}  // namespace cw
