/*
 * Sets up what a reward screen needs to run in a test: an encrypted database in a temporary
 * directory, a session on it, a fixed time and a scripted suggester. A test usually adds cards and
 * rates first, then calls shownWindow() and pushScreen(), and reads the result through the lookup
 * helpers at the end. SetUp() hands the suggester in `model` to the screens, so replies a test
 * queues there are what the screens receive. The window and navigator exist only once
 * shownWindow() has run.
 */
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QPromise>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <stdexcept>
#include <variant>

#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "app/app_router.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/credit_cards/reward_auto_link.h"
#include "features/credit_cards/ui/manage_reward_rates_screen.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "support/new_york_time.h"

namespace cw::test {

// A model stand-in that answers from a script: a reply text (handed back as
// the suggestion, unfiltered) or an error.
class ScriptedSuggester : public CategorySuggester {
 public:
  // A type of its own, so that the variant can tell an error message from a reply text.
  struct Failure {
    std::string message;
  };
  bool available = true;
  // Used up from the front, one per answer. Once empty, further requests are answered with "none".
  std::deque<std::variant<QString, Failure>> replies;
  // Recorded on each request, held or not, so a test can check what was asked before anything is
  // answered.
  std::vector<QString> descriptions;
  std::vector<size_t> categoryCounts;
  // While set, replies wait until release() instead of coming at once.
  bool hold = false;
  std::vector<std::shared_ptr<QPromise<std::optional<QString>>>> held;

  // Answers the waiting requests in the order they were made. The list is moved out first, so a
  // request that arrives while these are being answered joins a new list instead of changing the
  // one being walked. `hold` stays as it is.
  void release() {
    auto waiting = std::move(held);
    held.clear();
    for (auto& p : waiting) answer(*p);
  }

  QFuture<bool> isAvailable() override {
    QPromise<bool> p;
    p.start();
    p.addResult(available);
    p.finish();
    return p.future();
  }
  QFuture<std::optional<QString>> suggestCategoryId(const std::vector<Category>& categories,
                                                    const QString& description) override {
    descriptions.push_back(description);
    categoryCounts.push_back(categories.size());
    // Shared, because a held promise has to outlive this call; a QPromise destroyed before it
    // finishes cancels its future.
    auto p = std::make_shared<QPromise<std::optional<QString>>>();
    p->start();
    QFuture<std::optional<QString>> f = p->future();
    if (hold) held.push_back(p);
    else answer(*p);
    return f;
  }

 private:
  // Takes the reply when answering, not when asked: for held requests the script is read at
  // release(). The text is trimmed, so " none " gives no suggestion, while "None" is passed on as
  // one.
  void answer(QPromise<std::optional<QString>>& p) {
    auto reply = replies.empty() ? std::variant<QString, Failure>(QStringLiteral("none")) : replies.front();
    if (!replies.empty()) replies.pop_front();
    if (const auto* f = std::get_if<Failure>(&reply)) {
      p.setException(std::make_exception_ptr(std::runtime_error(f->message)));
    } else {
      const QString text = std::get<QString>(reply).trimmed();
      p.addResult(text == u"none" ? std::optional<QString>() : std::optional<QString>(text));
    }
    // Needed after an exception as well as after a result, or whoever watches the future would
    // never see it finish.
    p.finish();
  }
};

// An unlocked session on a fresh database, a pinned clock and a window with
// a root navigator.
class RewardsUiTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{QDateTime(QDate(2025, 3, 12), QTime(10, 0)).toMSecsSinceEpoch()};
  std::unique_ptr<QWidget> window;
  // A child of `window` and deleted with it, so it is valid only between shownWindow() and
  // TearDown().
  AppNavigator* nav = nullptr;
  std::shared_ptr<ScriptedSuggester> model = std::make_shared<ScriptedSuggester>();

  // The database and the session each get their own copy of the same fresh key.
  void SetUp() override {
    ensureTheme();
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("r.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
    registerRewardRateScreens({.suggester = model});
  }
  // The order matters: overlays are finished while their window exists, the widgets go before the
  // session whose database they query, and the events pumped between let deferred work run while
  // that session is still there. Resetting the services drops their hold on this test's suggester.
  void TearDown() override {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
    AppSession::clear();
    rewardRateScreenServices() = {};
  }

  AppDatabase& db() { return AppSession::current()->database(); }
  CreditCardsDao& cards() { return creditCardsDao(db()); }
  // Calling it again replaces the window, and `nav` then points to the new navigator.
  QWidget* shownWindow(int w, int h = 800) {
    window = makeWindow(w, h);
    nav = new AppNavigator(window.get());
    nav->resize(w, h);
    nav->show();
    return window.get();
  }
  template <class Screen>
  Screen* pushScreen(Screen* s) {
    nav->push(s);
    pumpEvents(3);
    return s;
  }
  QString addCard(const QString& name, const std::optional<QString>& color = std::nullopt) {
    NewCreditCard c;
    c.name = name;
    c.cardColor = color;
    return cards().insertCard(c);
  }
  QString addCategory(const QString& name) { return categoriesDao(db()).insertCategory(name); }
  // With neither category nor site this stores a card's base rate, the one the comparison labels
  // "Everything Else". The braces follow the record's field order, which differs from the
  // parameters here, so a new field has to be matched by position.
  QString addRate(const QString& cardId, double value, const std::optional<QString>& categoryId = {},
                  const std::optional<QString>& site = {}, const QString& unit = QStringLiteral("percent"),
                  const std::optional<QString>& notes = {}, const QString& type = QStringLiteral("category")) {
    return cards().insertRewardRate({cardId, type, value, categoryId, site, std::nullopt, notes, unit});
  }
  std::optional<QString> rewardsNote(const QString& cardId) {
    return db().selectOne<CreditCard>("WHERE id = ?", {cardId})->rewardsNote;
  }
  // The row must exist, as front() is taken unchecked.
  QueryRow rateRow(const QString& id) {
    return db().customSelect(QStringLiteral("SELECT * FROM cc_reward_rates WHERE id = ?"), {id}).front();
  }
  qint64 count(const QString& sql) { return db().customSelect(sql, {}).front().at(0).toInteger(); }
  // Makes inserts and updates on the table abort from now on, while reads and deletes still work.
  // The table name is put into the text because SQL cannot bind identifiers. A second call for the
  // same table fails, as its trigger names are taken.
  void failWritesOf(const QString& table) {
    for (const char* op : {"INSERT", "UPDATE"})
      db().customStatement(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, "
                                          "'disk I/O error'); END")
                               .arg(table, QLatin1String(op)),
                           {}, {});
  }
  QString snack() const {
    Snackbar* s = window ? Snackbar::current(window.get()) : nullptr;
    return s ? s->text() : QString();
  }
  // Sends real key events, so edit signals that setText() would not raise are raised. Existing
  // text is not cleared.
  static void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }
};

// Gives the first match with no hidden ancestor below its window, or null. Hidden pages may hold
// widgets of the same name, which a plain findChild() could return.
template <typename T = QWidget>
T* visibleChild(const QObject* parent, const char* name) {
  for (T* w : parent->findChildren<T*>(QString::fromLatin1(name)))
    if (w->isVisibleTo(w->window())) return w;
  return nullptr;
}

// Compares the whole text, including any "&" that marks a shortcut.
inline QPushButton* buttonWithText(const QObject* parent, const QString& text) {
  for (QPushButton* b : parent->findChildren<QPushButton*>())
    if (b->text() == text && b->isVisibleTo(b->window())) return b;
  return nullptr;
}

template <typename T>
QList<T*> visibleChildren(const QObject* parent) {
  QList<T*> out;
  for (T* w : parent->findChildren<T*>())
    if (w->isVisibleTo(w->window())) out.append(w);
  return out;
}

}  // namespace cw::test

namespace cw {
using test::pumpEvents;
}
