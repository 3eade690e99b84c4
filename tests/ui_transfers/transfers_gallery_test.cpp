// Renders the transfer screens to PNG files under the build folder
// (test-output/gallery) at a narrow and a wide width.
#include "features/credit_cards/ui/components/reconcile_form_panel.h"
#include "features/transfers/ui/transfer_detail_screen.h"
#include "features/transfers/ui/transfers_screen.h"
#include "transfers_fixture.h"

#include <QVBoxLayout>

using namespace cw;
using namespace cw::test;

// The shots share one database, so their order matters: the loop needs the transfers logged here,
// and the empty list comes last because it hides them.
TEST_F(TransfersTest, TransfersGallery) {
  addBank("chk", "Everyday Checking", false, 1, QString("First Community Bank"));
  addBank("sav", "High-Yield Savings With A Very Long Name", false, 2);
  addBank("gol", "Vacation Fund", true, 3);
  addGoal("Beach trip", "gol", 2000);
  addGoal("Ski week", "gol", 1500);
  addSchedule("Monthly savings", "chk", "sav", 250, 5);
  TransfersDao& dao = transfersDao(db());
  dao.logTransfer(250, "chk", "sav", kMar31Noon);
  dao.logTransfer(1234.5, "chk", "gol", kMar31Noon - 3 * kDayMs);
  LogTransferOptions notes;
  notes.notes = QString("Moved for the summer trip");
  const QString withNotes = dao.logTransfer(80, "sav", "gol", kMar31Noon - 12 * kDayMs, notes);
  // Forty days is longer than a calendar month, so this transfer falls in an earlier month than
  // the first one and the list shot shows more than one month group.
  dao.logTransfer(40, "gol", "chk", kMar31Noon - 40 * kDayMs);
  TransferWithAccounts detailEntry;
  // logTransfer returns only the id, while the detail screen takes the transfer joined with its
  // accounts, so the entry is looked up again by that id.
  for (const auto& t : dao.allTransfersWithAccounts())
    if (t.transfer.id == withNotes) detailEntry = t;

  // The two widths lie on either side of the 700 that picks the file suffix, so a narrow shot
  // never overwrites a wide one.
  for (int width : {420, 1000}) {
    const QString suffix = width < 700 ? QStringLiteral("narrow") : QStringLiteral("wide");
    QWidget* w = showWindow(width, 860);
    openLogTransferForm(w, {.initialFromAccountId = QString("chk"), .initialToAccountId = QString("sav")});
    pumpEvents();
    // The form is looked up in the window because openLogTransferForm's result is not used here.
    // If none is found, the typing is skipped and the shot is still saved.
    if (auto* form = w->findChild<LogTransferScreen*>()) {
      typeInto(form->findChild<QLineEdit*>("transferAmount"), "1250");
      form->findChild<QCheckBox*>("transferRepeatMonthly")->click();
    }
    saveGalleryShot(w, QStringLiteral("transfers_01_form_") + suffix);

    w = showWindow(width, 860);
    openLogTransferForm(w, {.lockedToAccountId = QString("gol"), .lockedToAccountName = QString("Vacation Fund")});
    pumpEvents();
    saveGalleryShot(w, QStringLiteral("transfers_02_form_locked_") + suffix);

    w = showWindow(width, 700);
    auto* list = new TransfersScreen(w);
    list->resize(w->size());
    list->show();
    saveGalleryShot(w, QStringLiteral("transfers_03_list_") + suffix);

    w = showWindow(width, 700);
    auto* detail = new TransferDetailScreen(detailEntry, w);
    detail->resize(w->size());
    detail->show();
    saveGalleryShot(w, QStringLiteral("transfers_04_detail_") + suffix);

    w = showWindow(width < 700 ? 360 : 520, 420);
    auto* host = new QWidget(w);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(16, 16, 16, 16);
    // A balance of 100 less 250 leaves -150. The first card still has its acknowledge button, the
    // second shows the acknowledged text instead.
    column->addWidget(new ReconcileOverdraftWarning(100, 250, false, {}));
    column->addWidget(new ReconcileOverdraftWarning(100, 250, true, {}));
    // The stretch takes the spare height, so both cards keep their natural size at the top.
    column->addStretch(1);
    host->resize(w->size());
    host->show();
    saveGalleryShot(w, QStringLiteral("transfers_05_overdraft_") + suffix);
  }
  closeWindow();
  TransfersScreen* empty = nullptr;
  // Without a WHERE clause this hides the whole table, so it must stay after the loop.
  db().customStatement("UPDATE bank_transfers SET is_hidden = 1", {}, {"bank_transfers"});
  QWidget* w = showWindow(420, 600);
  empty = new TransfersScreen(w);
  empty->resize(w->size());
  empty->show();
  saveGalleryShot(w, QStringLiteral("transfers_06_list_empty"));
}
