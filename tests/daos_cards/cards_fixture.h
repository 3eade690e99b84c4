#pragma once

#include "daos_accounts/dao_fixture.h"

namespace cw::test {

// A database with card helpers; the clock starts at 1 June 2024, noon.
class CardsTest : public DaoTest {
 protected:
  CreditCardsDao& cards = creditCardsDao(db);

  QString card(const QString& name, const std::optional<QString>& institutionId = std::nullopt) {
    NewCreditCard c;
    c.name = name;
    c.institutionId = institutionId;
    return cards.insertCard(c);
  }
  QString charge(const QString& cardId, double amount, qint64 date, const QString& status = QStringLiteral("billed"),
                 const QString& merchant = QStringLiteral("Shop")) {
    NewCcCharge c;
    c.cardId = cardId;
    c.amount = amount;
    c.chargeDate = date;
    c.merchant = merchant;
    c.status = status;
    return cards.insertCharge(c);
  }
  // A card payment as the statement import records it: the payment, then
  // its placing over the card's open charges dated up to it.
  QString statementPayment(const QString& cardId, double amount, qint64 date) {
    NewCcPayment p;
    p.cardId = cardId;
    p.amount = amount;
    p.paymentDate = date;
    const QString id = cards.insertPayment(p);
    cards.linkPaymentToCharges(id, cardId, amount, date);
    return id;
  }
  QString category(const QString& id, const QString& name) {
    db.insert(CategoriesCompanion::insert(id, name, clock.now()));
    return id;
  }
  std::optional<CcCharge> row(const QString& chargeId) { return db.selectOne<CcCharge>("WHERE id = ?", {chargeId}); }
  void set(const QString& table, const QString& column, const SqlValue& value, const QString& id) {
    db.customStatement("UPDATE " + table + " SET " + column + " = ? WHERE id = ?", {value, id});
  }
};

}  // namespace cw::test
