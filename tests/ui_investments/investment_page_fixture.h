#pragma once

#include <QListView>
#include <QVBoxLayout>

#include "features/investments/investment_page_provider.h"
#include "features/investments/ui/account_page/components/investment_activity_ledger.h"
#include "investment_forms_fixture.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/tx_ledger_row.h"

namespace cw::test {

// Noon of a local calendar day.
inline qint64 at(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)).toMSecsSinceEpoch(); }

// An investment account "k" (401(k) tracked, at Vanguard) and a bank account
// "Everyday" ("chk"), with helpers that add contributions and withdrawals.
class InvestmentPagePartsTest : public InvestmentFormsTest {
 protected:
  std::unique_ptr<InvestmentPageProvider> provider;
  std::vector<QString> selected;

  void SetUp() override {
    InvestmentFormsTest::SetUp();
    addInvestmentAccount("k", "Brokerage", QString("brokerage"), true, QString("Vanguard"));
    addBank("chk", "Everyday");
  }
  void TearDown() override {
    closeWindow();
    if (provider) provider->dispose();
    provider.reset();
    InvestmentFormsTest::TearDown();
  }
  InvestmentPageProvider& load() {
    if (provider) provider->dispose();
    provider = std::make_unique<InvestmentPageProvider>(db(), "k");
    pumpEvents();
    return *provider;
  }
  QString contribute(double amount, qint64 date, std::optional<QString> bank, std::optional<QString> notes = {},
                     bool pending = false, const QString& merchant = "Acme Payroll") {
    NewExpenseOptions o;
    o.investmentAccountId = QString("k");
    o.notes = std::move(notes);
    if (pending) o.bankStatus = QString("pending");
    return expensesDao(db()).insertExpense(amount, bank, QString("investments"), date, merchant, o);
  }
  QString withdraw(double amount, qint64 date, std::optional<QString> bank, std::optional<QString> notes = {},
                   bool pending = false) {
    return incomeDao(db()).logInvestmentWithdrawal(amount, bank, "k", notes, date,
                                                   pending ? QString("pending") : QString("posted"));
  }
  InvestmentActivityLedger* showLedger(bool compact, std::optional<QString> highlighted = std::nullopt,
                                       int width = 1000) {
    InvestmentPageProvider& p = load();
    QWidget* w = showWindow(width);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    auto* ledger = new InvestmentActivityLedger(p, p.ledger(), std::move(highlighted),
                                                [this](const QString& id) { selected.push_back(id); }, compact);
    column->addWidget(ledger);
    if (compact) column->addStretch(1);
    pumpEvents();
    return ledger;
  }
  // "H:" heading, "B:" band, "L:"/"  L:" line (nested indented): title | source | amount.
  static QStringList describe(const std::vector<InvLedgerItem>& items) {
    QStringList out;
    for (const InvLedgerItem& i : items) {
      switch (i.kind) {
        case InvLedgerItem::Kind::Heading: out << "H:" + i.label; break;
        case InvLedgerItem::Kind::Band: out << "B:" + formatCurrency(i.checkin->amount); break;
        case InvLedgerItem::Kind::EndSpace: out << "end"; break;
        case InvLedgerItem::Kind::Line:
          out << QString(i.nested ? "  L:" : "L:") + i.row.title + " | " + i.row.categoryLabel.value_or("") + " | " +
                     txAmountText(i.row.amount);
          break;
      }
    }
    return out;
  }
  std::vector<InvLedgerItem> items() {
    InvestmentPageProvider& p = load();
    return investmentLedgerItems(p.ledger(), p, false);
  }
};

}  // namespace cw::test
