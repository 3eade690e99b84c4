/*
 * Gives the editor tests a working session and the means to use a form as a user would. SetUp
 * fixes the clock, opens an encrypted database in a temporary folder and makes it the current
 * AppSession; the row helpers reach the database through that session, so they work only between
 * SetUp and TearDown. openBill and openTransfer place a form in a new window and return a pointer
 * that the window owns. The free functions find children by object name, type, press and read
 * errors, and they process events so that a test sees the settled state.
 */
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/bills/ui/add_edit_recurring_bill_screen.h"
#include "features/bills/ui/add_edit_recurring_transfer_screen.h"
#include "shared/widgets/bill_form_parts.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"

namespace cw::test {

inline constexpr qint64 kJune10 = 1718020800000;  // 2024-06-10 12:00 UTC

// An unlocked session on a fresh encrypted database with a fixed clock, and
// the two editors opened in a shown window.
class BillEditorsTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last, after the clock and the window.
  TempDir dir;
  std::unique_ptr<ScopedClockOverride> clock;
  std::unique_ptr<QWidget> window;

  void SetUp() override {
    ensureTheme();
    // Set before the database is opened, so that times read from here on are the fixed one.
    clock = std::make_unique<ScopedClockOverride>(kJune10);
    // The session is given the same random key that the database is opened with.
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("w.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
  }
  // The order matters: overlays are finished while their window exists, then the window goes, then
  // pending events run while there is still a session. Clearing the session first would leave that
  // work without a database.
  void TearDown() override {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
    AppSession::clear();
  }

  AppDatabase& db() { return AppSession::current()->database(); }
  RecurringBillsDao& bills() { return recurringBillsDao(db()); }

  QString addAccount(const QString& id, const QString& name, qint64 sortOrder = 0) {
    auto a = BankAccountsCompanion::insert(id, name, clock->now());
    a.sortOrder = sortOrder;
    db().insert(a);
    return id;
  }
  QString addCard(const QString& id, const QString& name) {
    db().insert(CreditCardsCompanion::insert(id, name, clock->now()));
    return id;
  }
  qint64 billRows() {
    return db().customSelect("SELECT COUNT(*) FROM recurring_bills", {}).front().at(0).toInteger();
  }
  qint64 loggedErrors() {
    return db().customSelect("SELECT COUNT(*) FROM error_log", {}).front().at(0).toInteger();
  }
  std::optional<RecurringBill> row(const QString& id) { return db().selectOne<RecurringBill>("WHERE id = ?", {id}); }
  // Empty for no rows as well as for two or more, so a test that gets a value also knows it is the
  // only bill.
  std::optional<RecurringBill> onlyRow() {
    auto all = db().select<RecurringBill>("", {});
    if (all.size() != 1) return std::nullopt;
    return all.front();
  }
  // Every later insert into and update of recurring_bills fails.
  void failBillWrites() {
    // An SQLite trigger covers one kind of statement, so two are made; %1 is filled in at both
    // places, giving "fail_rb_INSERT BEFORE INSERT". ABORT undoes the statement and passes on the
    // message that the tests look for.
    for (const char* op : {"INSERT", "UPDATE"})
      db().customStatement(QStringLiteral("CREATE TRIGGER fail_rb_%1 BEFORE %1 ON recurring_bills BEGIN SELECT "
                                          "RAISE(ABORT, 'disk I/O error'); END")
                               .arg(QLatin1String(op)),
                           {}, {});
  }

  QWidget* showWindow(int width, int height = 860) {
    // Assigning the new window destroys the previous one, and any form in it.
    window = makeWindow(width, height);
    window->setAutoFillBackground(true);
    return window.get();
  }
  AddEditRecurringBillScreen* openBill(RecurringBillEditorInput input = {}, int width = 900) {
    QWidget* w = showWindow(width);
    // The window's width decides between dialog and page, and the builder is told which one.
    // Returns null below if no form was opened, hence the assertions in the tests.
    openFormAdaptive(w, [input](bool asDialog) { return new AddEditRecurringBillScreen(input, asDialog); });
    pumpEvents();
    return w->findChild<AddEditRecurringBillScreen*>();
  }
  AddEditRecurringTransferScreen* openTransfer(RecurringTransferEditorInput input = {}, int width = 900) {
    QWidget* w = showWindow(width);
    openRecurringTransferForm(w, std::move(input));
    pumpEvents();
    return w->findChild<AddEditRecurringTransferScreen*>();
  }
  // Reliable after pressSubmit, which has already deleted a form that closed.
  bool editorOpen() const {
    return window && (window->findChild<AddEditRecurringBillScreen*>() ||
                      window->findChild<AddEditRecurringTransferScreen*>());
  }
  QString snack() const {
    Snackbar* s = Snackbar::current(window.get());
    return s ? s->text() : QString();
  }
};

// The shown child of that name (a rebuilt part leaves hidden ones behind
// until they are deleted), else any.
template <typename T = QWidget>
T* named(const QObject* parent, const QString& name) {
  const QList<T*> all = parent->findChildren<T*>(name);
  // isHidden only reports widgets that were hidden explicitly, so a child whose parent is not on
  // screen still counts as shown.
  for (T* w : all)
    if (!w->isHidden()) return w;
  return all.isEmpty() ? nullptr : all.front();
}

// Sends real key presses, so length limits and formatting apply as they do for a user; setText
// would bypass part of that.
inline void setLine(const QObject* form, const char* name, const QString& text) {
  auto* edit = named<QLineEdit>(form, QString::fromLatin1(name));
  edit->clear();
  QTest::keyClicks(edit, text);
}

// Presses the submit button; a form that closed is gone afterwards.
inline void pressSubmit(QWidget* form) {
  click(named<QPushButton>(form, "submitButton"));
  pumpEvents();
  // Widgets closed with deleteLater are not removed by ordinary event processing outside a running
  // event loop, so their deletion is forced here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Chooses the drop-down item with that text, as a user would.
inline bool chooseItem(QComboBox* combo, const QString& text) {
  const int i = combo->findText(text);
  if (i < 0) return false;
  combo->setCurrentIndex(i);
  // Changing the index from code does not emit activated, which Qt keeps for choices made by the
  // user, so it is emitted by hand.
  Q_EMIT combo->activated(i);
  pumpEvents();
  return true;
}

inline QStringList itemTexts(const QComboBox* combo) {
  QStringList out;
  for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
  return out;
}

// The error shown under a decorated field holding that widget.
inline QString fieldError(const QObject* form, const char* fieldName) {
  QWidget* w = named<QWidget>(form, QString::fromLatin1(fieldName));
  // Climbs from the widget to the nearest decorated field around it. An unknown name, or a widget
  // outside such a field, gives an empty string, the same as a field with no error text.
  for (QObject* p = w; p; p = p->parent())
    if (auto* d = qobject_cast<DecoratedField*>(p)) return d->errorText();
  return {};
}

}  // namespace cw::test
