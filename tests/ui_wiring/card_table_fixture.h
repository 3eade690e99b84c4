#pragma once

// The wired app on Thursday 26 February 2026, 11:00 in New York, with cards
// set up by name: their charges and payments written as the forms write
// them, each card's standing and what it owes by plain SQL.
#include <QDateTime>
#include <QHash>
#include <QLabel>
#include <cstdio>
#include <vector>

#include "balance_screens_fixture.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/schedule/schedule_dates.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/bills/bills_overview_provider.h"
#include "features/bills/ui/account_upcoming/account_upcoming.h"
#include "home_after_unlock.h"
#include "shared/widgets/segmented_button.h"
#include "wiring_fixture.h"

namespace cw::test {

inline qint64 nyAt(int y, int m, int d, int h = 9) {
  return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch();
}

// A closing table: what each screen says beside the figure worked out by
// hand, each row checked as it is added, printed for the record.
struct ClosingTable {
  struct Line {
    QString screen, says, byHand;
  };
  std::vector<Line> lines;
  void row(const QString& screen, const QString& says, const QString& byHand) {
    EXPECT_EQ(says, byHand) << screen.toStdString();
    lines.push_back({screen, says, byHand});
  }
  void print() const {
    std::printf("\n| screen | says | by hand |\n|---|---|---|\n");
    for (const Line& l : lines)
      std::printf("| %s | %s | %s |\n", qPrintable(l.screen), qPrintable(l.says), qPrintable(l.byHand));
  }
};

class CardTableWiredTest : public WiredAppTest {
 protected:
  ScopedClockOverride clock{nyAt(2026, 2, 26, 11)};
  QHash<QString, QString> ids;  // card name -> id

  QString addCard(const QString& name, int dueDay, std::optional<int> statementDay = {},
                  std::optional<double> apr = {}) {
    NewCreditCard c;
    c.name = name;
    c.dueDay = dueDay;
    if (statementDay) c.statementDay = qint64(*statementDay);
    c.apr = apr;
    const QString id = creditCardsDao(db()).insertCard(c);
    ids.insert(name, id);
    return id;
  }
  QString charge(const QString& card, const QString& merchant, double amount, qint64 date,
                 const char* status = "billed", std::optional<QString> credit = {}) {
    return addCardCharge(db(), ids.value(card), merchant, amount, date, status, std::move(credit));
  }
  // A payment recorded as a statement's, placed on the card's open charges.
  QString pay(const QString& card, double amount, qint64 at) {
    NewCcPayment p;
    p.cardId = ids.value(card);
    p.amount = amount;
    p.paymentDate = at;
    p.bankPaymentStatus = QStringLiteral("confirmed");
    const QString id = creditCardsDao(db()).insertPayment(p);
    creditCardsDao(db()).linkPaymentToCharges(id, ids.value(card), amount, at);
    return id;
  }

  // Home after a new unlock, as the lock screen leaves it.
  DashboardScreen* home() {
    if (nav)
      for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav.reset();
    pumpEvents();
    if (AppSession::isUnlocked()) EXPECT_TRUE(waitFor(provider().keeper().closeSession()));
    showNavigator(QStringLiteral("/pin-entry"), 1280, 900);
    return homeAfterUnlock(*nav);
  }
  // Home's CC alerts once their card is shown, sorted.
  QStringList dueReminders() {
    EXPECT_TRUE(waitFor([&] { return nav->findChild<QWidget*>(QStringLiteral("ccAlertsCard")) != nullptr; }));
    return shownDueReminders();
  }
  // The due reminders Home shows now, sorted.
  QStringList shownDueReminders() {
    QStringList out;
    for (QLabel* l : nav->findChildren<QLabel*>(QStringLiteral("dueReminderText")))
      if (l->isVisible()) out << l->text();
    out.sort();
    return out;
  }

  AccountPage* openCardPage(const QString& name) {
    auto* page = qobject_cast<AccountPage*>(ScreenRegistry::buildScreen(
        QStringLiteral("AccountPage"), {{QStringLiteral("kind"), QStringLiteral("card")}, {QStringLiteral("accountId"), ids.value(name)}}));
    EXPECT_TRUE(page);
    if (!page) return nullptr;
    nav->push(page);
    EXPECT_TRUE(waitFor([&] { return page->provider()->loaded() && !balanceMath(page).isEmpty(); }));
    return page;
  }
  // The page's sum under its headline, as its terms are painted.
  static QString balanceMath(AccountPage* page) {
    QStringList out;
    QWidget* math = nullptr;
    for (QWidget* w : page->findChildren<QWidget*>())
      if (w->metaObject()->className() == QByteArray("cw::AccountBalanceMath")) math = w;
    if (!math) return {};
    for (QLabel* l : math->findChildren<QLabel*>())
      if (!l->text().isEmpty()) out << l->text();
    return out.join(u' ');
  }
  // The Upcoming tab of the card's page: "<date> <amount> <status>" per row.
  QStringList upcomingRows(AccountPage* page) {
    Q_EMIT page->sectionSwitch()->chosen(QStringLiteral("upcoming"));
    AccountUpcomingSection* section = nullptr;
    EXPECT_TRUE(waitFor([&] {
      section = page->findChild<AccountUpcomingSection*>();
      return section && !section->isLoading() && section->thisMonth().bills() && section->nextMonth().bills();
    }));
    pumpEvents(3);
    QStringList out;
    if (!section) return out;
    if (page->findChild<QLabel*>(QStringLiteral("upcomingEmpty"))) out << QStringLiteral("Nothing scheduled for this account");
    for (AccountUpcomingRowWidget* row : section->rows()) {
      QStringList texts;
      for (const char* name : {"upcomingWhen", "upcomingAmount", "upcomingStatusLabel"})
        if (auto* l = row->findChild<QLabel*>(QLatin1String(name))) texts << l->text();
      out << texts.join(u' ');
    }
    return out;
  }

  // The standing of the card today, as every screen should show it.
  schedule::CardStanding standingOf(const QString& name) {
    for (const schedule::CardDueInput& in : readCardDueInputs(db()))
      if (in.name == name) return schedule::cardStanding(in, localDate(nowMs()));
    ADD_FAILURE() << "no card " << name.toStdString();
    return {};
  }
  // The same by plain SQL: each card's charges less its live payments.
  double owedBySql(const QString& name) {
    const QString card = ids.value(name);
    const auto total = [&](const char* sql) {
      const QueryRows rows = db().customSelect(QString::fromLatin1(sql), {card});
      return rows.empty() || rows.front().at(0).isNull() ? 0.0 : rows.front().at(0).toReal();
    };
    return total("SELECT SUM(amount) FROM cc_charges WHERE card_id = ?1 AND is_hidden = 0 "
                 "AND COALESCE(charge_type, '') <> 'payment_credit'") -
           total("SELECT SUM(amount) FROM cc_payments WHERE card_id = ?1 AND is_hidden = 0 "
                 "AND bank_payment_status <> 'reverted'") -
           total("SELECT SUM(payment_amount) FROM cc_payment_batches WHERE card_id = ?1 AND is_hidden = 0");
  }
};

}  // namespace cw::test
