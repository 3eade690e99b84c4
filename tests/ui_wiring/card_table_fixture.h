#pragma once

// The wired app on Thursday 26 February 2026, 11:00 in New York, with cards
// set up by name: their charges and payments written as the forms write
// them, each card's standing and what it owes by plain SQL.
#include <QDateTime>
#include <QHash>

#include "balance_screens_fixture.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/schedule/schedule_dates.h"
#include "wiring_fixture.h"

namespace cw::test {

inline qint64 nyAt(int y, int m, int d, int h = 9) {
  return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch();
}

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
