/*
 * Gives UI tests an unlocked app session on a throwaway database, plus helpers that fill, submit
 * and inspect forms the way a user would. Rows go in through the add helpers, a form is then
 * opened in a window the fixture owns, and the free functions below find its widgets by object
 * name. Time comes from the overridden clock, so the dates stored by these helpers are the same on
 * each run. The session must exist before a helper touches the database, and the window goes
 * before the session does.
 */
#pragma once

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

#include "../support/local_time.h"
#include "../support/new_york_time.h"
#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"

namespace cw::test {

inline constexpr qint64 kJune10 = 1718020800000;  // 2024-06-10 12:00 UTC, 08:00 in New York

// An unlocked session on a fresh encrypted database with the seeded goal
// categories and a fixed clock; forms open in a shown window.
class GoalFormsTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<ScopedClockOverride> clock;
  std::unique_ptr<QWidget> window;

  void SetUp() override {
    ensureTheme();
    // The clock is replaced before the database is opened, so that rows written during setup
    // already carry the fixed time.
    clock = std::make_unique<ScopedClockOverride>(kJune10);
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("g.db")),
                                            defaultMigration());
    // The session gets the same key bytes that opened the database file.
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
    // The local variable db hides the method of that name here, hence this->db(), which works only
    // once the session is initialized.
    savingsGoalCategoriesDao(this->db()).seedMandatoryCategories();
  }
  void TearDown() override {
    // Widgets go first, while the session they were built on is still current.
    closeWindow();
    AppSession::clear();
  }
  void closeWindow() {
    // Open overlays are finished before their window is destroyed. With no window this does
    // nothing, so it can be called repeatedly.
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
  }

  AppDatabase& db() { return AppSession::current()->database(); }

  QString addBank(const QString& id, const QString& name, std::optional<QString> type = std::nullopt,
                  qint64 sortOrder = 0, std::optional<QString> institution = std::nullopt) {
    auto a = BankAccountsCompanion::insert(id, name, clock->now());
    a.sortOrder = sortOrder;
    a.accountType = type;
    if (institution) {
      // The institution's id derives from the account's: bank "sav" gets "fi_sav". Two banks given
      // the same institution name therefore have separate institution rows.
      const QString fid = QStringLiteral("fi_") + id;
      db().insert(FinancialInstitutionsCompanion::insert(fid, *institution, "#1565C0", "#FFFFFF", clock->now()));
      a.institutionId = fid;
    }
    db().insert(a);
    return id;
  }
  QString addInvestment(const QString& id, const QString& name, std::optional<QString> type) {
    auto a = InvestmentAccountsCompanion::insert(id, name, clock->now());
    a.accountType = type;
    db().insert(a);
    return id;
  }
  QString addGoal(const QString& name, std::optional<QString> account, const QString& kind = QStringLiteral("bank"),
                  std::optional<QString> category = std::nullopt) {
    GoalInput in;
    in.name = name;
    // The target is fixed at 1000, so a test that needs another amount has to set it itself.
    in.targetAmount = 1000;
    in.goalAccountId = std::move(account);
    in.goalAccountKind = kind;
    in.category = std::move(category);
    return savingsDao(db()).insertGoal(in);
  }
  std::optional<FinanceGoal> goal(const QString& id) { return db().selectOne<FinanceGoal>("WHERE id = ?", {id}); }
  std::optional<BankAccount> bank(const QString& id) { return db().selectOne<BankAccount>("WHERE id = ?", {id}); }
  qint64 count(const QString& table) {
    // The table name is pasted into the SQL, so pass a plain literal. COUNT(*) returns one row
    // even for an empty table, which makes front() valid.
    return db().customSelect("SELECT COUNT(*) FROM " + table, {}).front().at(0).toInteger();
  }
  qint64 loggedErrors() { return count("error_log"); }
  // Every later write of that kind to the table fails.
  void failWrites(const QString& table, const QString& op) {
    // SQLite runs the trigger per affected row, so a statement that matches no row still succeeds.
    // The trigger's name joins table and operation, as in fail_savings_entries_UPDATE; allowWrites
    // needs the same pair to drop it.
    db().customStatement(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN SELECT "
                                        "RAISE(ABORT, 'disk I/O error'); END")
                             .arg(table, op),
                         {}, {});
  }
  void allowWrites(const QString& table, const QString& op) {
    db().customStatement(QStringLiteral("DROP TRIGGER fail_%1_%2").arg(table, op), {}, {});
  }

  QWidget* showWindow(int width, int height = 900) {
    // The previous window is destroyed here, so pointers into it are dead after this call. The
    // fixture keeps ownership of the returned one.
    closeWindow();
    window = makeWindow(width, height);
    window->setAutoFillBackground(true);
    return window.get();
  }
  template <class Form>
  Form* open(const FormBuilder& builder, int width = 1000, RouteResultCallback onClosed = {}) {
    QWidget* w = showWindow(width);
    openFormAdaptive(w, builder, std::move(onClosed));
    pumpEvents();
    // Null if the builder made a form of another type.
    return w->findChild<Form*>();
  }
  QString snack() const {
    Snackbar* s = window ? Snackbar::current(window.get()) : nullptr;
    return s ? s->text() : QString();
  }
};

// The shown child of that name (a rebuilt part leaves hidden ones behind
// until they are deleted), else any.
template <typename T = QWidget>
T* named(const QObject* parent, const QString& name) {
  const QList<T*> all = parent->findChildren<T*>(name);
  // isHidden reads the widget's own state, not its ancestors', so a field on a hidden tab page
  // still matches.
  for (T* w : all)
    if (!w->isHidden()) return w;
  return all.isEmpty() ? nullptr : all.front();
}

inline void setLine(const QObject* form, const char* name, const QString& text) {
  auto* edit = named<QLineEdit>(form, QString::fromLatin1(name));
  // A failed assertion leaves this helper only; the calling test runs on.
  ASSERT_TRUE(edit) << name;
  edit->selectAll();
  // Real key presses, unlike setText, go through validators and emit textEdited.
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

inline void pressSubmit(QWidget* form) {
  click(named<QPushButton>(form, "submitButton"));
  pumpEvents();
  // Deletions queued with deleteLater can survive ordinary event processing. Flushing them keeps a
  // closed form out of later lookups, and means the form pointer may be dangling afterwards.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Chooses the drop-down item with that text, as a user would.
inline bool chooseItem(QComboBox* combo, const QString& text) {
  if (!combo) return false;
  const int i = combo->findText(text);
  if (i < 0) return false;
  combo->setCurrentIndex(i);
  // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so it is sent
  // by hand.
  Q_EMIT combo->activated(i);
  pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return true;
}

inline QStringList itemTexts(const QComboBox* combo) {
  QStringList out;
  for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
  return out;
}

inline bool shown(const QObject* parent, const char* name) {
  QWidget* w = named<QWidget>(parent, QString::fromLatin1(name));
  // Visibility is judged relative to the window, so the answer does not depend on the window
  // itself being on screen.
  return w && w->isVisibleTo(w->window());
}

inline QString fieldError(const QObject* form, const char* fieldName) {
  QWidget* w = named<QWidget>(form, QString::fromLatin1(fieldName));
  // The search starts at the widget itself and climbs to the nearest DecoratedField. Without one,
  // or without the named widget, the result is an empty string.
  for (QObject* p = w; p; p = p->parent())
    if (auto* d = qobject_cast<DecoratedField*>(p)) return d->errorText();
  return {};
}

}  // namespace cw::test
