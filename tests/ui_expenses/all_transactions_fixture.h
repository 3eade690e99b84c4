/*
 * Puts an AllTransactionsScreen on a navigator in a test window and offers short ways to build its
 * arguments, reach the config and read the merchants shown. The search pauses are static and
 * shared by the whole process, so SetUp sets them to 0 and TearDown puts back 300 for later tests.
 * Settings that the screen reads while it is constructed must be written before open() is called.
 */
#pragma once

#include <QComboBox>
#include <QVBoxLayout>

#include "app/app_router.h"
#include "features/expenses/ui/all_transactions_screen.h"
#include "features/expenses/ui/components/tx_body.h"
#include "mixed_fixture.h"

namespace cw::test {

// The ledger screen on a root navigator, in a window of a chosen width; the
// clock stands at noon on 15 June 2024.
class AllTxTest : public MixedTest {
 protected:
  AppNavigator* nav = nullptr;
  void SetUp() override {
    MixedTest::SetUp();
    AllTransactionsScreen::searchDebounceMs = 0;
    AllBody::searchDebounceMs = 0;
    registerAllTransactionsScreens();
  }
  void TearDown() override {
    AllTransactionsScreen::searchDebounceMs = 300;
    AllBody::searchDebounceMs = 300;
    MixedTest::TearDown();
  }
  // Builds a new navigator on every call and overwrites nav, which afterwards means the newest
  // one. The arguments are taken by value, so a test can alter its own copy and open again.
  AllTransactionsScreen* open(AllTransactionsArgs args, int width, int height = 800) {
    makeShownWindow(width, height);
    auto* v = new QVBoxLayout(window.get());
    v->setContentsMargins(0, 0, 0, 0);
    nav = new AppNavigator;
    v->addWidget(nav);
    auto* s = new AllTransactionsScreen(std::move(args));
    nav->push(s);
    flush();
    flush();
    return s;
  }
  static AllTransactionsArgs forAccount(const QString& id, const QString& name) {
    AllTransactionsArgs a;
    a.bankAccountId = id;
    a.accountName = name;
    return a;
  }
  void setConfig(const QString& key, const QString& value) { appConfigDao(db()).setValue(key, value); }
  std::optional<QString> config(const QString& key) {
    return appConfigDao(db()).getValue(key);
  }
  static QStringList merchants(const AllTransactionsScreen* s) {
    QStringList out;
    for (const ExpenseWithCategory& e : s->shownExpenses()) out << e.expense.merchant;
    return out;
  }
};

}  // namespace cw::test
