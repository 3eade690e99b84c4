/*
 * Runs two lookups around a card charge: one offers to link a saved charge to a matching
 * subscription, the other finds the website of the card's institution. Both reach the database
 * through the current AppSession and report by callback, after checking that whoever asked is
 * still there.
 */
#include "features/credit_cards/ui/components/cc_charge_load_handler.h"

#include <QPointer>
#include <QWidget>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/transactions/transaction_dialog_loads.h"
#include "shared/finance/transaction_save_handler.h"
#include "shared/widgets/transaction_dialog_helpers.h"
#include "shared/widgets/error_snackbar.h"

namespace cw {

void checkCcChargeSubscriptionMatch(const QString& chargeId, QWidget* context, qint64 chargeDateMs, double amount,
                                    std::function<void()> done) {
  AppSession* session = AppSession::current();
  QPointer<QWidget> ctx(context);
  // Every way out of the check passes through here; ctx turns null if the widget is deleted while
  // the dialog is open, and done is then dropped.
  auto finish = [ctx, done] {
    if (ctx && done) done();
  };
  if (!session || !ctx) return finish();
  const std::vector<SubscriptionRow> matches = findSubscriptionMatches(session->database(), chargeDateMs, amount);
  if (matches.empty()) return finish();
  showSubscriptionLinkDialog(ctx, matches, true, [ctx, chargeId, finish](std::optional<QString> id) {
    // The session is fetched again because it may have ended while the dialog was open.
    if (id && ctx && AppSession::current())
      runReportingErrors(ctx, QStringLiteral("Error logging charge"), [&] {
        subscriptionsDao(AppSession::current()->database()).linkCcCharge(chargeId, *id);
      });
    finish();
  });
}

void loadCcPortalUrl(const std::optional<QString>& cardId, const std::vector<CreditCard>& cards,
                     const StillShown& stillShown,
                     const std::function<void(std::optional<QString>, std::optional<QString>)>& onData) {
  // Stays none when no card has the id; the lookup below still runs.
  std::optional<QString> institutionId;
  if (cardId)
    for (const CreditCard& c : cards)
      if (c.id == *cardId) institutionId = c.institutionId;
  PortalInfo portal;
  if (AppSession* session = AppSession::current()) {
    try {
      portal = fetchPortalInfo(session->database(), institutionId);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading card website"), e);
      // After a failed lookup onData is not called, whereas without a session it gets the
      // untouched PortalInfo.
      return;
    }
  }
  // An empty stillShown counts as still shown.
  if (stillShown && !stillShown()) return;
  onData(portal.portalUrl, portal.institutionName);
}

}  // namespace cw
