#pragma once

#include <QCoreApplication>
#include <QEvent>

#include "features/expenses/ui/components/mixed_ledger_body.h"
#include "features/expenses/ui/components/mixed_tx_detail.h"
#include "ledger_fixture.h"
#include "shared/widgets/tx_ledger_list.h"

namespace cw::test {

// One bank account's mixed ledger in June 2024: the rows as the account
// queries return them, and the deferred deletions a rebuild leaves.
class MixedTest : public LedgerTest {
 protected:
  QString checking;
  QString savings;
  void SetUp() override {
    LedgerTest::SetUp();
    MixedLedgerBody::searchDebounceMs = 0;
    checking = addAccount("Everyday Checking", "primary");
    savings = addAccount("Savings");
  }
  void TearDown() override {
    MixedLedgerBody::searchDebounceMs = 300;
    LedgerTest::TearDown();
  }
  // Events, then the deletions they posted.
  static void flush() {
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents();
  }
  static qint64 juneFrom() { return localMs(2024, 6, 1); }
  static qint64 juneTo() { return localMs(2024, 7, 1); }
  // The account's row with that id, as the ledgers receive it.
  AccountTransaction accountTx(const QString& accountId, const QString& id) {
    for (const AccountTransaction& t : dashboardAccountTx(db()).allAccountTransactions(accountId, 500))
      if (t.id == id) return t;
    ADD_FAILURE() << "no row " << id.toStdString();
    return {};
  }
  QString addPending(const QString& merchant, double amount, qint64 date, const QString& account) {
    NewExpenseOptions o;
    o.bankStatus = QStringLiteral("pending");
    return addExpenseRow(merchant, amount, date, account, std::nullopt, o);
  }
  // The texts of every label in the top overlay.
  QStringList overlayTexts() {
    QStringList out;
    if (ModalOverlay* o = topOverlay(window.get()))
      for (const QLabel* l : o->findChildren<QLabel*>()) out << l->text();
    return out;
  }
  void pressInTop(const char* name) {
    ModalOverlay* o = topOverlay(window.get());
    ASSERT_TRUE(o) << name;
    auto* b = o->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(b) << name;
    click(b);
    flush();
  }
  std::optional<QString> text(const QString& sql, const SqlParams& params = {}) {
    const QueryRows rows = db().customSelect(sql, params);
    if (rows.empty() || rows.front().at(0).isNull()) return std::nullopt;
    return rows.front().at(0).toText();
  }
  double real(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toReal();
  }
};

// Taps the ledger row with that id as a click would.
inline bool tapLedgerRow(TxLedgerList* ledger, const QString& id) {
  TxLedgerModel* m = ledger->model();
  for (int i = 0; i < m->rowCount(); ++i) {
    const TxLedgerItem& it = m->item(i);
    if (it.kind == TxLedgerItem::Kind::Row && m->row(it.rowIndex).id == id) {
      ledger->tapItem(i);
      return true;
    }
  }
  return false;
}

}  // namespace cw::test
