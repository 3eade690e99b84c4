/*
 * Decides which actions a schedule item offers and carries out the chosen one, up to a database
 * write or an opened form. actionsFor() builds the menu from the item's kind, status and date;
 * runAction() later takes the action with the source id and looks rows up again through the
 * provider. Writes go to the DAOs, while forms and confirmations go through the table from
 * kindActionForms(). The end is signalled through finishAction(), which for link and archive may
 * happen only after a dialog is answered. runActionReporting() wraps this and reports standard
 * exceptions, whether thrown at once or delivered later.
 */
#include "features/bills/ui/kind_tab/kind_actions.h"

#include <QPointer>
#include <algorithm>
#include <cstdlib>

#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "core/schedule/schedule_dates.h"
#include "features/bills/bills_overview_provider.h"
#include "features/bills/ui/kind_tab/components/detail_sheet.h"
#include "features/bills/ui/kind_tab/components/transfer_link_picker.h"
#include "features/bills/ui/kind_tab/kind_action_forms.h"
#include "shared/widgets/error_snackbar.h"

namespace cw::schedule {
namespace {

// These glyphs are given by number and cast, so the compiler can't check that a value belongs to
// an existing icon.
constexpr auto kActionSendIcon = static_cast<MaterialIcon>(0xe163);
constexpr auto kActionLinkIcon = static_cast<MaterialIcon>(0xe157);
constexpr auto kActionLinkOffIcon = static_cast<MaterialIcon>(0xe16f);
constexpr auto kActionUndoIcon = static_cast<MaterialIcon>(0xe166);
constexpr auto kActionHistoryIcon = static_cast<MaterialIcon>(0xe889);
constexpr auto kActionPauseIcon = static_cast<MaterialIcon>(0xe036);

// Entries are enabled and harmless unless told otherwise, so call sites spell out only the
// exceptions.
ActionEntry actionEntry(ScheduleAction action, const QString& label, MaterialIcon icon, bool enabled = true,
                        bool destructive = false) {
  return {action, label, icon, enabled, destructive};
}

// Bills and subscriptions share the default wording. Card payments would get it too, but
// actionsFor() returns before asking.
QString primaryLabel(ScheduleKind kind) {
  switch (kind) {
    case ScheduleKind::transfer: return QStringLiteral("Mark moved");
    case ScheduleKind::paycheck: return QStringLiteral("Log paycheck");
    default: return QStringLiteral("Mark paid");
  }
}

MaterialIcon primaryIcon(ScheduleKind kind) {
  switch (kind) {
    case ScheduleKind::transfer: return kActionSendIcon;
    case ScheduleKind::paycheck: return MaterialIcon::Payments;
    default: return MaterialIcon::CheckCircleOutline;
  }
}

// The word a schedule_skips row carries for the kind.
QString skipWord(ScheduleKind kind) {
  // Bills never need a word: runAction() sends them to their own DAO call first. The default
  // therefore stands for paychecks.
  switch (kind) {
    case ScheduleKind::subscription: return QStringLiteral("subscription");
    case ScheduleKind::transfer: return QStringLiteral("transfer");
    default: return QStringLiteral("paycheck");
  }
}

// Local midnight on the first of the provider's month, in epoch milliseconds: a provider on March
// 2025 gives 2025-03-01 00:00 local time. Bill dialogs, skips and their undo take the month in
// this form instead of the item's date.
qint64 monthStartOf(const BillsOverviewProvider& vm) {
  return localMidnight(QDate(vm.year(), vm.month(), 1)).toMSecsSinceEpoch();
}

// The callback may be empty, so paths can end here without testing it. A null error covers more
// than success: a declined dialog or a source that wasn't found ends the same way.
void finishAction(const ActionDone& done, std::exception_ptr error = nullptr) {
  if (done) done(error);
}

// Pause and resume are the same write with a different flag. Bills and transfers share a DAO
// because both are stored as recurring bills. A failed write throws out of here to runAction()'s
// caller.
void setActive(BillsOverviewProvider& vm, ScheduleKind kind, const QString& id, bool active) {
  AppDatabase& db = vm.database();
  switch (kind) {
    case ScheduleKind::bill: recurringBillsDao(db).setActive(id, active); break;
    case ScheduleKind::transfer:
      recurringBillsDao(db).setActive(id, active);
      // The write comes first, so a failure skips the notification step. That step runs only for a
      // resume of a transfer the provider knows, and the entry is tested because a replaced table
      // may leave it empty.
      if (active && vm.transfer(id) && kindActionForms().ensureNotifications) kindActionForms().ensureNotifications();
      break;
    case ScheduleKind::subscription: subscriptionsDao(db).setActive(id, active); break;
    case ScheduleKind::paycheck: paycheckPresetsDao(db).setActive(id, active); break;
    case ScheduleKind::cardPayment: break;
  }
}

// Takes over the duty to call done, which is why runAction() returns right after it. Bills bring
// their own confirmation; the other kinds share one dialog with the wording chosen here and write
// only after a yes.
void archive(QWidget* context, BillsOverviewProvider& vm, ScheduleKind kind, const QString& id, ActionDone done) {
  KindActionForms& forms = kindActionForms();
  if (kind == ScheduleKind::bill) {
    const auto bill = vm.bill(id);
    // A bill the provider can't find ends the action without an error and without a dialog.
    if (!bill) return finishAction(done);
    forms.confirmArchiveBill(context, *bill, [done](bool) { finishAction(done); });
    return;
  }
  const bool subscription = kind == ScheduleKind::subscription;
  const QString title = subscription ? QStringLiteral("Remove subscription?") : QStringLiteral("Archive?");
  const QString message = subscription
                              ? QStringLiteral("It will be hidden from your list. Linked charges are not affected.")
                              : QStringLiteral("It won't appear in future months. Past records are kept.");
  const QString confirm = subscription ? QStringLiteral("Remove") : QStringLiteral("Archive");
  // The provider may be gone by the answer (a sheet's own one); the write
  // needs only the database.
  AppDatabase* db = &vm.database();
  // The answer can arrive after this function has returned, so the id and the callback are
  // captured by value, and neither the context nor the provider is touched inside.
  forms.confirm(context, title, message, confirm, [db, kind, id, done](bool ok) {
    if (!ok) return finishAction(done);
    try {
      switch (kind) {
        case ScheduleKind::transfer: recurringBillsDao(*db).archiveBill(id); break;
        case ScheduleKind::subscription: subscriptionsDao(*db).hideSubscription(id); break;
        case ScheduleKind::paycheck: paycheckPresetsDao(*db).archivePreset(id); break;
        // Bills have returned above, and a card payment has nothing to write.
        case ScheduleKind::bill:
        case ScheduleKind::cardPayment: break;
      }
    } catch (...) {
      // By now runAction()'s caller may have left its try block, so the error travels as a
      // pointer. Thrown from here, it would surface in the dialog's code instead of reaching done.
      return finishAction(done, std::current_exception());
    }
    finishAction(done);
  });
}

// Opens the form that records the occurrence. Bills, subscriptions and transfers are looked up
// first, and a missing row makes this a no-op. Bills go by month, subscriptions and transfers by
// the item's date, and a paycheck by its preset id alone, without a date.
void primary(QWidget* context, BillsOverviewProvider& vm, ScheduleKind kind, const QString& id,
             const ScheduleItem& item, qint64 monthStart) {
  KindActionForms& forms = kindActionForms();
  switch (kind) {
    case ScheduleKind::bill:
      if (const auto bill = vm.bill(id)) forms.markBillPaid(context, *bill, monthStart);
      break;
    case ScheduleKind::subscription:
      if (const auto sub = vm.subscription(id)) {
        // An absent and an empty card id both mean the bank account pays, which leads to the
        // expense form. Dereferencing the id below relies on this test.
        if (sub->linkedCardId && !sub->linkedCardId->isEmpty())
          forms.logSubscriptionCharge(context, *sub, *sub->linkedCardId, item.date);
        else
          forms.logSubscriptionExpense(context, *sub, item.date);
      }
      break;
    case ScheduleKind::transfer:
      if (const auto schedule = vm.transfer(id)) forms.logTransfer(context, *schedule, item.date);
      break;
    case ScheduleKind::paycheck: forms.logPaycheck(context, id); break;
    case ScheduleKind::cardPayment: break;
  }
}

// Picks the link to cut by distance from the item's date, before or after it. For an item on the
// 10th with transfers on the 7th and the 12th, the distances are 3 and 2 days, so the one on the
// 12th is unlinked. On a tie the first in the provider's order goes.
void unlinkNearest(BillsOverviewProvider& vm, const QString& id, const ScheduleItem& item) {
  std::vector<BankTransfer> links = vm.linksFor(id);
  // Without links min_element would return end(), which must not be dereferenced below.
  if (links.empty()) return;
  const qint64 at = item.date.toMSecsSinceEpoch();
  const auto nearest = std::min_element(links.begin(), links.end(), [at](const BankTransfer& a, const BankTransfer& b) {
    return std::llabs(a.transferDate - at) < std::llabs(b.transferDate - at);
  });
  transfersDao(vm.database()).unlinkFromSchedule(nearest->id);
}

}  // namespace

// The archive entry is destructive and enabled in either state, so a paused source can be archived
// without resuming it first.
QList<ActionEntry> sourceActions(ScheduleKind kind, bool paused) {
  QList<ActionEntry> out;
  if (paused) out << actionEntry(ScheduleAction::resume, QStringLiteral("Resume"), MaterialIcon::PlayCircleOutline);
  else out << actionEntry(ScheduleAction::pause, QStringLiteral("Pause"), kActionPauseIcon);
  out << actionEntry(ScheduleAction::archive,
                     kind == ScheduleKind::subscription ? QStringLiteral("Remove") : QStringLiteral("Archive"),
                     MaterialIcon::Archive, true, true);
  return out;
}

// The menu keeps a fixed order: what settles the occurrence, then skip or its undo, history, edit,
// a bill's portal, and the source's own actions. The first two groups change with status and date;
// the rest depend on the source.
QList<ActionEntry> actionsFor(const ScheduleItem& item, const BillsOverviewProvider& vm, const QDateTime& now) {
  const std::optional<QString> id = item.scheduleSourceId();
  // A card's payment is made on the card's page, which its row opens.
  if (!id || item.kind == ScheduleKind::cardPayment) return {};
  // Comparing with local midnight keeps an item due today from counting as future. With now at
  // 2025-03-10 15:00, an item dated 2025-03-10 00:00 can be settled, and one dated the 11th can't
  // yet.
  const QDateTime today = localMidnight(now.date());
  const bool future = item.date > today;
  const bool skipped = item.status == ScheduleStatus::skipped;
  const bool open = !item.isDone();
  const ScheduleKind kind = item.kind;
  QList<ActionEntry> out;
  // A future occurrence still shows its main entry, but disabled.
  const ActionEntry primaryEntry = actionEntry(ScheduleAction::primary, primaryLabel(kind), primaryIcon(kind), !future);

  switch (kind) {
    case ScheduleKind::transfer:
      // A paid transfer can only be unlinked. One neither paid nor skipped can be logged or
      // linked, and the link entry, unlike the main one, stays enabled for future dates.
      if (item.status == ScheduleStatus::paid) {
        out << actionEntry(ScheduleAction::unlink, QStringLiteral("Unlink transfer"), kActionLinkOffIcon);
      } else if (!skipped) {
        out << primaryEntry
            << actionEntry(ScheduleAction::link, QStringLiteral("Link a logged transfer"), kActionLinkIcon);
      }
      break;
    case ScheduleKind::subscription:
      if (open && !skipped) out << primaryEntry;
      break;
    case ScheduleKind::bill:
      if (open) out << primaryEntry;
      break;
    case ScheduleKind::paycheck:
      // Stricter than for the other kinds: a paycheck must be expected, and merely not being done
      // isn't enough.
      if (item.status == ScheduleStatus::expected) out << primaryEntry;
      break;
    case ScheduleKind::cardPayment: break;
  }

  // A bill's skip can also sit in the status of the payment the provider holds for it, so the
  // item's own status isn't the only source.
  bool billSkipped = false;
  if (kind == ScheduleKind::bill)
    if (const auto payment = vm.paymentFor(*id)) billSkipped = payment->status == QStringLiteral("skipped");
  if (skipped || billSkipped) {
    out << actionEntry(ScheduleAction::unskip, QStringLiteral("Undo skip"), kActionUndoIcon);
  } else if (open && (kind != ScheduleKind::paycheck || item.status == ScheduleStatus::expected)) {
    // A paycheck passes the same test as for its main entry. The label follows what gets written:
    // a bill is skipped for the month, the others for one date.
    out << actionEntry(
        ScheduleAction::skip,
        kind == ScheduleKind::bill ? QStringLiteral("Skip this month") : QStringLiteral("Skip this date"),
        MaterialIcon::SkipNext);
  }

  out << actionEntry(ScheduleAction::history, QStringLiteral("View history"), kActionHistoryIcon);
  out << actionEntry(ScheduleAction::edit,
                     kind == ScheduleKind::paycheck ? QStringLiteral("Edit preset") : QStringLiteral("Edit"),
                     MaterialIcon::Edit);
  // An address of spaces alone counts as none, since trimming leaves it empty.
  if (kind == ScheduleKind::bill)
    if (const auto bill = vm.bill(*id); bill && bill->managementUrl && !bill->managementUrl->trimmed().isEmpty())
      out << actionEntry(ScheduleAction::portal, QStringLiteral("Open account portal"), MaterialIcon::OpenInBrowser);
  out << sourceActions(kind, false);
  return out;
}

// A failed lookup or a missing item generally falls through to finishAction() at the bottom, so
// done still runs although nothing happened. Link and archive can wait for an answer; they pass
// done on and return early, so that it isn't called twice.
void runAction(QWidget* context, BillsOverviewProvider& vm, ScheduleAction action, ScheduleKind kind,
               const QString& sourceId, const std::optional<ScheduleItem>& item, ActionDone done) {
  const qint64 monthStart = monthStartOf(vm);
  KindActionForms& forms = kindActionForms();
  AppDatabase& db = vm.database();
  switch (action) {
    case ScheduleAction::primary:
      if (item) primary(context, vm, kind, sourceId, *item, monthStart);
      break;
    case ScheduleAction::link:
      if (kind == ScheduleKind::transfer && item)
        if (const auto schedule = vm.transfer(sourceId)) {
          showTransferLinkPicker(context, *schedule, item->date,
                                 [done](std::exception_ptr error) { finishAction(done, error); });
          return;
        }
      break;
    case ScheduleAction::unlink:
      if (kind == ScheduleKind::transfer && item) unlinkNearest(vm, sourceId, *item);
      break;
    case ScheduleAction::skip:
      // A skip belongs to one occurrence, so without an item nothing is written.
      if (!item) break;
      // Bills are keyed by month; the other kinds by the item's date, the kind's word and the
      // source id. Undoing the latter needs only the date and the id.
      if (kind == ScheduleKind::bill) recurringBillsDao(db).skipBillForMonth(sourceId, monthStart);
      else scheduleSkipsDao(db).skip(item->date, skipWord(kind), sourceId);
      break;
    case ScheduleAction::unskip:
      if (!item) break;
      // A bill's undo hides only its skip rows of the month: removing "the"
      // payment of the month could hide a real payment and its expense.
      if (kind == ScheduleKind::bill) recurringBillsDao(db).unskipBillForMonth(sourceId, monthStart);
      else scheduleSkipsDao(db).unskip(item->date, sourceId);
      break;
    case ScheduleAction::history:
      // A bill has its own history dialog. If the provider no longer has the bill, control falls
      // to the shared detail view that the other kinds use.
      if (kind == ScheduleKind::bill)
        if (const auto bill = vm.bill(sourceId)) {
          forms.billHistory(context, *bill, monthStart);
          break;
        }
      showScheduleDetail(context, vm, kind, sourceId);
      break;
    case ScheduleAction::edit:
      // Bills and transfers are looked up, and their forms receive an empty optional if the row is
      // gone. Subscriptions and paychecks are opened by id without a lookup.
      switch (kind) {
        case ScheduleKind::bill: forms.openBillForm(context, vm.bill(sourceId)); break;
        case ScheduleKind::subscription: forms.editSubscription(context, sourceId); break;
        case ScheduleKind::transfer: forms.openTransferForm(context, vm.transfer(sourceId)); break;
        case ScheduleKind::paycheck: forms.editPreset(context, sourceId); break;
        case ScheduleKind::cardPayment: break;
      }
      break;
    case ScheduleAction::portal:
      if (kind == ScheduleKind::bill)
        if (const auto bill = vm.bill(sourceId)) forms.launchBillUrl(context, *bill);
      break;
    case ScheduleAction::pause:
    case ScheduleAction::resume: setActive(vm, kind, sourceId, action == ScheduleAction::resume); break;
    // The callback is moved away here, so this case must return and not reach the call below.
    case ScheduleAction::archive: archive(context, vm, kind, sourceId, std::move(done)); return;
  }
  // Reached when a write has returned or a form has been opened, which says nothing about whether
  // the user completed that form.
  finishAction(done);
}

void runActionReporting(QWidget* context, BillsOverviewProvider& vm, ScheduleAction action, ScheduleKind kind,
                        const QString& sourceId, const std::optional<ScheduleItem>& item,
                        std::function<void()> done) {
  // The widget may be destroyed before a late error arrives. The pointer is then null: the failure
  // is still logged, but no snack bar is shown.
  QPointer<QWidget> self(context);
  const QString what = QStringLiteral("Error running schedule action");
  auto report = [self, what](const std::exception& e) {
    AppErrorLogger::log(what, e);
    if (self) showSnackbar(self, what + QStringLiteral(": ") + errorMessage(e));
  };
  try {
    // This callback gets errors that come after a wait; those thrown at once go to the outer
    // catch. An exception_ptr has to be rethrown to get at the exception, hence the inner try.
    runAction(context, vm, action, kind, sourceId, item, [report, done](std::exception_ptr error) {
      if (error) {
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          report(e);
        }
      }
      // Runs after a delivered failure as well as after a success. When runAction() throws before
      // finishing, control goes to the catch below and this isn't reached.
      if (done) done();
    });
  } catch (const std::exception& e) {
    report(e);
  }
}

}  // namespace cw::schedule
