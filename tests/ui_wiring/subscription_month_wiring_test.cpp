// A subscription's month as the user logs it through the forms the app
// opens: the row Home's start wrote for a month that came due gives way to
// the user's own, a month logged twice counts the charge once the first is
// archived, and archiving the last brings the start's row back. The
// subscriptions' Monthly tab and plain SQL agree.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "balance_screens_fixture.h"
#include "core/utils/currency_formatter.h"
#include "core/database/daos/overdue_auto_pending_mixin.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/expense_detail_screen.h"
#include "features/subscriptions/ui/subscription_analytics_screen.h"

namespace cw::test {
namespace subscription_month_wiring_test {

class SubscriptionMonthWiring : public BalanceScreensWiring {
 protected:
  static constexpr double kStreamly = 9.99;
  QString streamly;

  void SetUp() override {
    BalanceScreensWiring::SetUp();
    onboarding(db());
    SubscriptionInput s;
    s.name = QStringLiteral("Streamly");
    s.amount = kStreamly;
    s.billingDay = 3;
    s.fromAccountId = checking;
    streamly = subscriptionsDao(db()).insertSubscription(s);
  }
  // What December's rows of the subscription count, by hand.
  double december() {
    return sqlTotal(QStringLiteral("SELECT SUM(amount) FROM expenses WHERE subscription_id = ?1 AND is_hidden = 0 AND "
                                   "date >= ?2 AND date < ?3"),
                    {streamly, walkMs(2026, 12, 1), walkMs(2027, 1, 1)});
  }
  // The subscriptions' Monthly total for the year, by hand: every visible
  // charge and expense of a subscription dated in 2026 (the walk's StreamBox
  // on the card among them).
  QString yearByHand() {
    const SqlParams year{walkMs(2026, 1, 1), walkMs(2027, 1, 1)};
    return formatCurrency(
        sqlTotal(QStringLiteral("SELECT SUM(amount) FROM cc_charges WHERE subscription_id IS NOT NULL AND "
                                "is_hidden = 0 AND charge_date >= ?1 AND charge_date < ?2"),
                 year) +
        sqlTotal(QStringLiteral("SELECT SUM(amount) FROM expenses WHERE subscription_id IS NOT NULL AND is_hidden = 0 "
                                "AND date >= ?1 AND date < ?2"),
                 year));
  }
  QString startsRow() {
    const QueryRows rows =
        db().customSelect(QStringLiteral("SELECT id FROM expenses WHERE subscription_id = ?1 AND status = ?2"),
                          {streamly, QString::fromLatin1(kStartsExpenseStatus)});
    return rows.empty() ? QString() : rows.front().text("id");
  }
  bool hidden(const QString& id) {
    return sqlTotal(QStringLiteral("SELECT is_hidden FROM expenses WHERE id = ?1"), {id}) == 1;
  }
  // The subscription's charge of `day` through the expense form the
  // schedule's "Log" opens; the new expense's id.
  QString logCharge(int day) {
    const int before = int(sqlTotal(QStringLiteral("SELECT COUNT(*) FROM expenses")));
    const std::optional<SubscriptionRow> row = subscriptionsDao(db()).getById(streamly);
    EXPECT_TRUE(row.has_value());
    if (!row) return {};
    ScreenRegistry::open(QStringLiteral("ExpenseForm"), nav.get(),
                         {{QStringLiteral("subscription"), QVariant::fromValue(*row)},
                          {QStringLiteral("date"), QDateTime::fromMSecsSinceEpoch(walkMs(2026, 12, day, 9))},
                          {QStringLiteral("initialBankAccountId"), checking}});
    AddEditExpenseScreen* form = nullptr;
    EXPECT_TRUE(waitFor([&] {
      for (AddEditExpenseScreen* f : nav->findChildren<AddEditExpenseScreen*>())
        if (f->isVisible()) form = f;
      return form && form->accountId() == checking;
    }));
    if (!form) return {};
    EXPECT_EQ(form->fields()->amountEdit()->text(), QStringLiteral("9.99"));
    form->submitButton()->click();
    EXPECT_TRUE(waitFor([&] { return int(sqlTotal(QStringLiteral("SELECT COUNT(*) FROM expenses"))) == before + 1; }));
    pumpEvents(3);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    return db()
        .customSelect(QStringLiteral("SELECT id FROM expenses WHERE subscription_id = ?1 AND date >= ?2 AND date < ?3"),
                      {streamly, walkMs(2026, 12, day), walkMs(2026, 12, day + 1)})
        .front()
        .text("id");
  }
  // "Archive Expense" on the expense's page, and "Archive" in its question.
  void archive(const QString& id) {
    nav->push(ScreenRegistry::buildScreen(QStringLiteral("ExpenseDetailScreen"), {{QStringLiteral("id"), id}}));
    ExpenseDetailScreen* page = nullptr;
    ASSERT_TRUE(waitFor([&] { return (page = qobject_cast<ExpenseDetailScreen*>(nav->topPage())) != nullptr; }));
    click(page->archiveButton());
    QPushButton* yes = nullptr;
    ASSERT_TRUE(waitFor([&] {
      for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get()))
        for (QPushButton* b : o->findChildren<QPushButton*>())
          if (b->text() == QStringLiteral("Archive")) yes = b;
      return yes != nullptr;
    }));
    click(yes);
    ASSERT_TRUE(waitFor([&] { return hidden(id); }));
    pumpEvents(3);
  }
  // The subscriptions' Monthly tab: the year's total.
  QString monthlyTotal() {
    nav->pushNamed(QStringLiteral("/subscriptions/analytics"));
    QString total;
    EXPECT_TRUE(waitFor([&] {
      const QList<QLabel*> shown = shownIn<QLabel>(nav->topPage(), QStringLiteral("yearTotal"));
      if (!shown.isEmpty()) total = shown.front()->text();
      return !total.isEmpty();
    }));
    nav->pop();
    pumpEvents();
    return total;
  }
};

TEST_F(SubscriptionMonthWiring, AMonthLoggedTwiceCountsOnceTheFirstIsArchived) {
  // Home's first frame writes the start's row for December, which came due on the 3rd.
  showNavigator(QStringLiteral("/dashboard"), 1280, 800);
  ASSERT_TRUE(waitFor([&] { return !startsRow().isEmpty(); }));
  const QString starts = startsRow();
  EXPECT_DOUBLE_EQ(december(), kStreamly);

  const QString first = logCharge(4);
  EXPECT_TRUE(hidden(starts)) << "the user's own row takes its place";
  const QString second = logCharge(5);
  EXPECT_DOUBLE_EQ(december(), 2 * kStreamly);
  EXPECT_EQ(monthlyTotal(), yearByHand());

  // The first archived: the second still charges December, alone.
  archive(first);
  EXPECT_TRUE(hidden(starts)) << "the second row still stands";
  EXPECT_DOUBLE_EQ(december(), kStreamly);
  EXPECT_EQ(sqlTotal(QStringLiteral("SELECT COUNT(*) FROM subscription_charges WHERE subscription_id = ?1 AND "
                                    "billing_month = ?2 AND is_hidden = 0 AND transaction_link_id = ?3"),
                     {streamly, walkMs(2026, 12, 1), second}),
            1)
      << "the month's mark is the second row's";
  EXPECT_EQ(monthlyTotal(), yearByHand());

  // The last archived: the start's row is back, once, and Home's next start writes none.
  archive(second);
  EXPECT_FALSE(hidden(starts));
  EXPECT_DOUBLE_EQ(december(), kStreamly);
  EXPECT_EQ(monthlyTotal(), yearByHand());
  EXPECT_EQ(OverdueAutoPending(db()).createPendingForOverdueItems(nowMs()), 0);
  EXPECT_DOUBLE_EQ(december(), kStreamly);
}

}  // namespace subscription_month_wiring_test
}  // namespace cw::test
