/*
 * Builds the modal questions asked while an expense is saved or a portal is opened: a possible
 * duplicate, a matching subscription, and leaving for a portal address. Each function stacks its
 * labels in a column box, puts that box and its buttons in an alert spec, and returns without the
 * answer, which reaches the caller through a callback. Buttons carry a value, and that value is
 * translated into the callback's argument when the overlay finishes. The portal question can also
 * store the user's trust in the database before it answers.
 */
#include "shared/widgets/transaction_dialog_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The box has no parent yet, so it must go into an alert spec. Its layout belongs to it and is
// handed out through `out` for the caller to fill.
QWidget* dialogColumn(QVBoxLayout** out) {
  auto* box = new QWidget;
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(8);
  *out = c;
  return box;
}

// Selectable by mouse so the user can copy the address and check it before going on.
QLabel* addressBox(const QString& url) {
  QLabel* l = makeWrappedLabel(url, TextRole::BodySmall);
  l->setObjectName(QStringLiteral("portalAddress"));
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  l->setStyleSheet(QStringLiteral("font-size: 12pt; background: %1; border-radius: 6px; padding: 8px 10px;")
                       .arg(cssColor(appColors().surfaceContainerHighest)));
  return l;
}

}  // namespace

// `answer` gets true for "it is a duplicate, skip it" and false for "save anyway", so true means
// that nothing should be saved.
void showDupeConfirmDialog(QWidget* context, const Expense& d, std::function<void(bool)> answer) {
  QVBoxLayout* c = nullptr;
  QWidget* box = dialogColumn(&c);
  c->addWidget(makeWrappedLabel(QStringLiteral("An expense that looks similar already exists:"), TextRole::BodyMedium));
  QLabel* line = makeWrappedLabel(
      d.merchant + QStringLiteral("  ") + formatCurrency(d.amount) + QStringLiteral("  ") + formatDate(d.date),
      TextRole::BodyMedium);
  line->setStyleSheet(QStringLiteral("font-weight: 600;"));
  line->setObjectName(QStringLiteral("duplicateLine"));
  c->addWidget(line);
  c->addWidget(makeWrappedLabel(QStringLiteral("Is this a duplicate?"), TextRole::BodyMedium));
  AlertSpec spec{QStringLiteral("Possible Duplicate"), box,
                 {{QStringLiteral("Yes, skip"), ButtonVariant::Text, true, QStringLiteral("duplicateSkip")},
                  {QStringLiteral("No, save anyway"), ButtonVariant::Filled, false, QStringLiteral("duplicateSave")}}};
  showYesNoDialog(context, spec, std::move(answer));
}

// `chosen` gets the id of the subscription to link, or nullopt when the user links none. One match
// is offered as a Link button, several as clickable rows.
void showSubscriptionLinkDialog(QWidget* context, const std::vector<SubscriptionRow>& matches, bool isCardCharge,
                                std::function<void(std::optional<QString>)> chosen) {
  // The second noun differs from the first so the sentence doesn't repeat itself: "This charge
  // looks like a X payment" for a card, "This expense looks like a X charge" otherwise.
  const QString noun = isCardCharge ? QStringLiteral("charge") : QStringLiteral("expense");
  QVBoxLayout* c = nullptr;
  QWidget* box = dialogColumn(&c);
  // Skip carries an invalid QVariant, which the finished handler below turns into nullopt.
  std::vector<AlertAction> actions{{QStringLiteral("Skip"), ButtonVariant::Text, QVariant(), QStringLiteral("subscriptionSkip")}};
  // Rows are kept with their ids because a click has to finish the overlay, which doesn't exist
  // until the box is complete.
  std::vector<std::pair<ClickableRow*, QString>> rows;
  if (matches.size() == 1) {
    c->addWidget(makeWrappedLabel(QStringLiteral("This ") + noun + QStringLiteral(" looks like a ") + matches.front().name +
                                      QStringLiteral(" ") +
                                      (isCardCharge ? QStringLiteral("payment") : QStringLiteral("charge")) +
                                      QStringLiteral(". Link it?"),
                                  TextRole::BodyMedium));
    actions.push_back({QStringLiteral("Link"), ButtonVariant::Filled, matches.front().id, QStringLiteral("subscriptionLink")});
  } else {
    c->addWidget(makeWrappedLabel(QStringLiteral("This ") + noun + QStringLiteral(" matches multiple subscriptions:"),
                                  TextRole::BodyMedium));
    for (const SubscriptionRow& s : matches) {
      auto* row = new ClickableRow;
      row->setObjectName(QStringLiteral("subscriptionOption"));
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(8, 10, 8, 10);
      h->addWidget(makeLabel(s.name, TextRole::BodyLarge), 1);
      c->addWidget(row);
      rows.emplace_back(row, s.id);
    }
  }
  ModalOverlay* overlay = showAlertDialog(context, {QStringLiteral("Link to Subscription?"), box, actions});
  // `id = id` copies the string into the lambda, which outlives the local `rows`.
  for (auto& [row, id] : rows)
    QObject::connect(row, &ClickableRow::clicked, overlay, [overlay, id = id] { overlay->finish(id); });
  // With `context` as receiver the connection ends with that widget, so `chosen` isn't called
  // after it is gone.
  QObject::connect(overlay, &ModalOverlay::finished, context, [cb = std::move(chosen)](const QVariant& r) {
    // An empty id counts as no choice, like an invalid value.
    cb(r.isValid() && !r.toString().isEmpty() ? std::optional<QString>(r.toString()) : std::nullopt);
  });
}

// The first field of the result says whether to go ahead; the other two report newly given trust,
// for a bank or for a card, and stay nullopt when nothing changed.
void handlePortalExpand(QWidget* context, const PortalExpandRequest& request,
                        std::function<void(PortalExpandResult)> done) {
  // Nothing to ask, so `done` runs at once, before this function returns. Past this point
  // `portalUrl` holds a value, which the dereferences below rely on.
  if (request.isExpanded || !request.portalUrl) return done({true, std::nullopt, std::nullopt});
  QPointer<QWidget> ctx(context);
  QVBoxLayout* c = nullptr;
  QWidget* box = dialogColumn(&c);
  if (request.trusted) {
    c->addWidget(makeWrappedLabel(QStringLiteral("You are about to visit a trusted portal:"), TextRole::BodyMedium));
    c->addWidget(addressBox(*request.portalUrl));
    AlertSpec spec{QStringLiteral("Open ") + request.portalName + QStringLiteral(" Portal?"), box,
                   {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("portalCancel")},
                    {QStringLiteral("Continue"), ButtonVariant::Filled, true, QStringLiteral("portalContinue")}}};
    // Trust was given earlier, so neither trust field is set, whatever the answer.
    showYesNoDialog(context, spec, [done](bool go) { done({go, std::nullopt, std::nullopt}); });
    return;
  }
  auto* titleRow = new QWidget;
  auto* h = new QHBoxLayout(titleRow);
  h->setContentsMargins(0, 0, 0, 0);
  QLabel* warn = makeLabel(QString(), TextRole::TitleMedium);
  warn->setPixmap(materialPixmap(MaterialIcon::Warning, 22, appColors().error));
  h->addWidget(warn);
  QLabel* title = makeWrappedLabel(QStringLiteral("Careful -- Your Data May Be at Risk"), TextRole::TitleMedium);
  title->setObjectName(QStringLiteral("portalWarningTitle"));
  h->addWidget(title, 1);
  c->addWidget(titleRow);
  c->addWidget(makeWrappedLabel(QStringLiteral("Visiting a site inside Coinwren may expose financial data you enter. "
                                               "Here is the URL you are about to visit:"),
                                TextRole::BodyMedium));
  c->addWidget(addressBox(*request.portalUrl));
  QLabel* hint = makeWrappedLabel(
      QStringLiteral("If you trust this site, tap \"Trust & Open\" to mark it permanently trusted."), TextRole::BodySmall);
  hint->setStyleSheet(QStringLiteral("font-size: 12pt;"));
  c->addWidget(hint);
  // Three outcomes need string values instead of a bool. The title is empty because the row with
  // the warning icon, inside the box, takes its place.
  AlertSpec spec{QString(), box,
                 {{QStringLiteral("Cancel"), ButtonVariant::Text, QStringLiteral("cancel"), QStringLiteral("portalCancel")},
                  {QStringLiteral("Continue"), ButtonVariant::Text, QStringLiteral("continue"), QStringLiteral("portalContinue")},
                  {QStringLiteral("Trust & Open"), ButtonVariant::Filled, QStringLiteral("trust"), QStringLiteral("portalTrust")}}};
  ModalOverlay* overlay = showAlertDialog(context, spec);
  // `request` is captured by value: the reference may be dead by the time the user answers.
  QObject::connect(overlay, &ModalOverlay::finished, context, [ctx, request, done](const QVariant& r) {
    const QString choice = r.toString();
    // An overlay finished without a value gives an empty string and counts as Cancel, as does a
    // context that has gone.
    if (!ctx || choice.isEmpty() || choice == QLatin1String("cancel")) return done({false, std::nullopt, std::nullopt});
    if (choice == QLatin1String("continue")) return done({true, std::nullopt, std::nullopt});
    // Trust is stored before `done` hears of it. Without an institution id there is no row to
    // update, yet the result still reports the choice.
    if (request.institutionId) {
      AppSession* session = AppSession::current();
      try {
        // Thrown into the handler just below, so a missing session ends the same way as a failed
        // write: logged, and the portal stays closed.
        if (!session) throw std::runtime_error("no open database");
        institutionsDao(session->database()).setPortalTrusted(*request.institutionId);
      } catch (const std::exception& e) {
        // The attempt ends: the arrangement stays as it was.
        AppErrorLogger::log(QStringLiteral("Error trusting portal"), e);
        return done({false, std::nullopt, std::nullopt});
      }
    }
    PortalExpandResult result{true, std::nullopt, std::nullopt};
    // One flag is set, by the kind of account; a bank gives {true, true, nullopt} if the bank
    // field comes first, and the other flag stays empty.
    if (request.isBank)
      result.trustedBank = true;
    else
      result.trustedCc = true;
    done(result);
  });
}

}  // namespace cw
