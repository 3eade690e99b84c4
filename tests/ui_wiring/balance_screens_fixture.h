#pragma once

#include <functional>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

#include "core/database/daos/dashboard_dao.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "shared/widgets/bento_card.h"
#include "features/dashboard/ui/bento/pinned_tiles.h"
#include "features/expenses/account_ledger_logic.h"
#include "features/expenses/ui/bank_transactions_tab.h"
#include "features/expenses/ui/components/snapshot_check_line.h"
#include "features/expenses/ui/components/transactions_summary_strip.h"
#include "figures/walk_fixture.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/tx_ledger_list.h"
#include "shared/widgets/tx_ledger_row.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {

// "$1,234.50", "-$5.00" or "−$5.00" as a number.
inline double moneyIn(QString text) {
  const bool negative = text.startsWith(u'-') || text.startsWith(QChar(0x2212));
  text.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
  return negative ? -text.toDouble() : text.toDouble();
}

// A card charge as the charge form writes it (a credit with its type).
inline QString addCardCharge(AppDatabase& db, const QString& cardId, const QString& merchant, double amount, qint64 date,
                             const char* status = "billed", std::optional<QString> creditType = std::nullopt) {
  NewCcCharge c;
  c.cardId = cardId;
  c.merchant = merchant;
  c.amount = amount;
  c.chargeDate = date;
  c.status = QString::fromLatin1(status);
  c.cashbackType = std::move(creditType);
  return creditCardsDao(db).insertCharge(c);
}

template <class W = QWidget>
QList<W*> shownIn(const QWidget* root, const QString& name = {}) {
  QList<W*> out;
  for (W* w : root->findChildren<W*>(name))
    if (w->isVisibleTo(root) && w->width() > 0) out << w;
  return out;
}

// The wired app on the walk's clock, with the screens that show a balance
// opened from their routes and read as the person reads them.
class BalanceScreensWiring : public WiredAppTest, public Walk {
 protected:
  ScopedClockOverride clock{Walk::startMs()};

  // A plain SQL figure, for the hand-worked ones; 0 for NULL.
  double sqlTotal(const QString& sql, const SqlParams& args = {}) {
    const QueryRows rows = db().customSelect(sql, args);
    return rows.empty() || rows.front().at(0).isNull() ? 0.0 : rows.front().at(0).toReal();
  }

  // The check-in screen reached from the account's page.
  AddBankSnapshotScreen* openCheckIn(const QString& id) {
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    nav->pushNamed(QStringLiteral("/bank-snapshot/add"), QVariantMap{{QStringLiteral("accountId"), id}});
    AddBankSnapshotScreen* screen = nullptr;
    EXPECT_TRUE(waitFor([&] {
      screen = nav->findChild<AddBankSnapshotScreen*>();
      return screen && screen->hasForm() && screen->selectedAccountId() == id;
    }));
    return screen;
  }
  // A check-in at `balance` through that screen, saved and closed; with
  // `expected`, the figure the screen expects first.
  void checkIn(const QString& id, double balance, std::optional<double> expected = std::nullopt) {
    AddBankSnapshotScreen* screen = openCheckIn(id);
    ASSERT_NE(screen, nullptr);
    if (expected) {
      ASSERT_TRUE(screen->driftInputs());
      EXPECT_NEAR(screen->driftInputs()->expected, *expected, 0.005) << "the check-in expects the figure shown";
    }
    screen->balanceField()->setText(QString::number(balance, 'f', 2));
    screen->debounceTimer()->setInterval(0);
    pumpEvents(3);
    auto* save = screen->findChild<QPushButton*>(QStringLiteral("saveSnapshot"));
    ASSERT_TRUE(save && save->isVisible() && save->isEnabled());
    save->click();
    ASSERT_TRUE(waitFor([&] { return nav->depth() == 1; })) << "saved and closed: " << screen->balanceError().toStdString();
  }

  // The snapshot chip of the account page on top: "✓ Snapshot …" or
  // "Unverified · last snapshot …".
  QString snapshotChip() {
    for (QLabel* l : shownIn<QLabel>(nav->topPage()))
      if (l->text().startsWith(QStringLiteral("Unverified")) || l->text().startsWith(QStringLiteral("\u2713 Snapshot")))
        return l->text();
    return {};
  }
  // The account's ledger as its page opens it, and its snapshot check.
  SnapshotCheckLine* openSnapshotCheck(const QString& id) {
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    nav->push(ScreenRegistry::buildScreen(QStringLiteral("AllTransactionsScreen"), {{QStringLiteral("bankAccountId"), id}}));
    SnapshotCheckLine* check = nullptr;
    EXPECT_TRUE(waitFor([&] {
      check = nav->topPage()->findChild<SnapshotCheckLine*>();
      return check && check->line().kind != CheckLineKind::none;
    }));
    pumpEvents(5);
    return check;
  }

  // Transactions as it opens: each account row's balance by name, and the
  // "Bank TAB" of the strip above them.
  struct TransactionsFigures {
    QMap<QString, double> rows;
    double bankTab = 0, rowsTotal = 0;
  };
  TransactionsFigures openTransactions(int accounts) {
    TransactionsFigures out;
    showNavigator(QStringLiteral("/expenses"), 1280, 800);
    TransactionsSummaryStrip* strip = nullptr;
    EXPECT_TRUE(waitFor([&] {
      out.rows.clear();
      for (BankTxRow* r : shownIn<BankTxRow>(nav.get())) out.rows[r->name()] = moneyIn(r->amountText());
      strip = nav->findChild<TransactionsSummaryStrip*>();
      return out.rows.size() == accounts && strip && strip->values().size() == 4 && moneyIn(strip->values()[0]) != 0;
    })) << QStringList(out.rows.keys()).join(u',').toStdString();
    if (!strip || strip->values().isEmpty()) return out;
    out.bankTab = moneyIn(strip->values()[0]);
    for (double v : out.rows) out.rowsTotal += v;
    return out;
  }
  // The available-balance breakdown's rows, added up as the sheet reads them.
  double breakdownTotal() {
    double total = 0;
    for (const TabBreakdownEntry& e : dashboardDao(db()).getTabBreakdown()) {
      const bool adds =
          e.type == TabEntryType::anchor || e.type == TabEntryType::income || e.type == TabEntryType::transferIn;
      total += adds ? e.amount : -e.amount;
    }
    return total;
  }
  // Home's balance and its two chips.
  std::pair<QString, QStringList> openHome() {
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    EXPECT_TRUE(waitFor([&] { return !shownIn<QLabel>(nav.get(), QStringLiteral("tabAmount")).isEmpty(); }));
    pumpEvents(5);
    QStringList chips;
    for (TabChips* c : shownIn<TabChips>(nav.get(), QStringLiteral("tabChips"))) chips << c->texts();
    const QList<QLabel*> tab = shownIn<QLabel>(nav.get(), QStringLiteral("tabAmount"));
    return {tab.isEmpty() ? QString() : tab.front()->text(), chips};
  }

  // Home's breakdown sheet, opened by a click on the balance tile: its
  // lines (label, signed figure as shown) and the total under them.
  struct BreakdownSheet {
    std::vector<std::pair<QString, double>> lines;
    QString total;
  };
  // `inspect` sees the open sheet before it is closed.
  BreakdownSheet openBreakdownSheet(const QString& shot = {}, const std::function<void(QWidget*)>& inspect = {}) {
    BreakdownSheet out;
    openHome();
    const QList<BentoTabTile*> tiles = shownIn<BentoTabTile>(nav.get());
    EXPECT_FALSE(tiles.isEmpty());
    if (tiles.isEmpty()) return out;
    BentoCard* card = tiles.front()->findChild<BentoCard*>();
    EXPECT_NE(card, nullptr);
    if (!card) return out;
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 12));
    QWidget* sheet = nullptr;
    EXPECT_TRUE(waitFor([&] {
      sheet = nav->findChild<QWidget*>(QStringLiteral("tabBreakdownSheet"));
      return sheet && sheet->findChild<QLabel*>(QStringLiteral("breakdownTotal"));
    }));
    if (!sheet || !sheet->findChild<QLabel*>(QStringLiteral("breakdownTotal"))) return out;
    for (QWidget* row : sheet->findChildren<QWidget*>(QStringLiteral("breakdownRow")))
      out.lines.emplace_back(row->property("detailLabel").toString(), moneyIn(row->property("detailValue").toString()));
    out.total = sheet->findChild<QLabel*>(QStringLiteral("breakdownTotal"))->text();
    if (!shot.isEmpty()) saveGalleryShot(nav.get(), shot);
    if (inspect) inspect(sheet);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    pumpEvents();
    return out;
  }

  // An account page as the Accounts tab pushes it: its headline and the
  // figures of the sum under it, left to right, with their labels.
  struct AccountPageFigures {
    QString headline;
    std::vector<std::pair<QString, double>> terms;
    std::optional<double> result;
  };
  // What the page's sum says is available, after checking that its terms
  // add up: "bank said" vs "from your transactions" = "difference to check",
  // or snapshot + income − spent − pending = available.
  static double availableOf(const AccountPageFigures& page) {
    EXPECT_TRUE(page.result.has_value());
    if (!page.result) return 0;
    const double result = *page.result;
    if (page.terms.size() == 2) {
      EXPECT_NEAR(page.terms[1].second - page.terms[0].second, result, 0.005) << "the difference to check";
      return page.terms[1].second;
    }
    EXPECT_EQ(page.terms.size(), 4u);
    if (page.terms.size() != 4) return result;
    EXPECT_NEAR(page.terms[0].second + page.terms[1].second - page.terms[2].second - page.terms[3].second, result,
                0.005)
        << "the sum adds up";
    return result;
  }
  // The rows of an account's page, as its ledger lists them.
  std::vector<TxRowData> listedRows(const QString& account) {
    openAccountPage(account);
    std::vector<TxRowData> out;
    EXPECT_TRUE(waitFor([&] {
      out.clear();
      for (TxLedgerList* list : shownIn<TxLedgerList>(nav->topPage()))
        for (const TxLedgerItem& item : list->model()->items())
          if (item.kind == TxLedgerItem::Kind::Row) out.push_back(list->model()->row(item.rowIndex));
      return !out.empty();
    }));
    return out;
  }
  AccountPageFigures openAccountPage(const QString& id) {
    AccountPageFigures out;
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    nav->push(ScreenRegistry::buildScreen(QStringLiteral("AccountPage"), {{QStringLiteral("kind"), QStringLiteral("bank")},
                                                                          {QStringLiteral("accountId"), id}}));
    EXPECT_TRUE(waitFor([&] {
      return !shownIn<QLabel>(nav->topPage(), QStringLiteral("headlineAmount")).isEmpty() &&
             !shownIn<QWidget>(nav->topPage(), QStringLiteral("mathResult")).isEmpty();
    }));
    pumpEvents(5);
    const auto label = [](QWidget* term) { return term->findChild<QLabel*>(QStringLiteral("mathLabel"))->text(); };
    const auto value = [](QWidget* term) {
      return moneyIn(term->findChild<QLabel*>(QStringLiteral("mathValue"))->text());
    };
    for (QWidget* term : shownIn<QWidget>(nav->topPage(), QStringLiteral("mathTerm")))
      out.terms.emplace_back(label(term), value(term));
    if (const QList<QWidget*> r = shownIn<QWidget>(nav->topPage(), QStringLiteral("mathResult")); !r.isEmpty())
      out.result = value(r.front());
    if (const QList<QLabel*> h = shownIn<QLabel>(nav->topPage(), QStringLiteral("headlineAmount")); !h.isEmpty())
      out.headline = h.front()->text();
    return out;
  }
};

}  // namespace cw::test
