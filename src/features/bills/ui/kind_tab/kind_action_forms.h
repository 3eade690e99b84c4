#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "core/database/tables/recurring_bills_table.h"
#include "core/database/tables/subscriptions_table.h"

class QWidget;

namespace cw::schedule {

// The forms and dialogs of other features that the kind actions open, in
// one table. Entries start as the feature's own opener where it exists, and
// otherwise open the placeholder page of the missing screen; the owning
// feature replaces its entries when it registers, and tests put doubles in.
struct KindActionForms {
  // Bills. The month is the billing month as epoch milliseconds.
  std::function<void(QWidget*, const RecurringBill&, qint64 monthStart)> markBillPaid;
  std::function<void(QWidget*, const RecurringBill&, qint64 monthStart)> billHistory;
  // Asks, archives on confirmation, then calls back (true when archived).
  std::function<void(QWidget*, const RecurringBill&, std::function<void(bool)>)> confirmArchiveBill;
  std::function<void(QWidget*, const RecurringBill&)> launchBillUrl;
  // The row as looked up: absent when the bill vanished meanwhile.
  std::function<void(QWidget*, const std::optional<RecurringBill>&)> openBillForm;

  // Subscriptions: an expense from the bank account or a charge on the card
  // that pays the occurrence dated `date`; the editor for the id.
  std::function<void(QWidget*, const SubscriptionRow&, const QDateTime& date)> logSubscriptionExpense;
  std::function<void(QWidget*, const SubscriptionRow&, const QString& cardId, const QDateTime& date)>
      logSubscriptionCharge;
  std::function<void(QWidget*, const QString& subscriptionId)> editSubscription;

  // Scheduled transfers: logging one occurrence's move, linked to the
  // schedule on save; the editor (absent row: the transfer vanished).
  std::function<void(QWidget*, const RecurringBill& schedule, const QDateTime& date)> logTransfer;
  std::function<void(QWidget*, const std::optional<RecurringBill>&)> openTransferForm;

  // Paychecks, by preset id.
  std::function<void(QWidget*, const QString& presetId)> logPaycheck;
  std::function<void(QWidget*, const QString& presetId)> editPreset;

  // The account page of a history entry, at its month, the record selected.
  std::function<void(QWidget*, const QString& accountId, bool isCard, const QDate& month,
                     const std::optional<QString>& recordId)>
      openAccount;

  // The shared confirmation (confirm in the error colour, "Cancel").
  std::function<void(QWidget*, const QString& title, const QString& message, const QString& confirmLabel,
                     std::function<void(bool)>)>
      confirm;
  // Makes sure the notification service runs after a transfer resumes.
  std::function<void()> ensureNotifications;
};

// The program's table, filled with the defaults on first use.
KindActionForms& kindActionForms();
// The defaults alone (tests restore them).
KindActionForms defaultKindActionForms();

}  // namespace cw::schedule
