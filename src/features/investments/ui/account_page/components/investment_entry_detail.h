#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "features/investments/investment_page_logic.h"

namespace cw {

class InvestmentPageProvider;

// One ledger entry of an investment account with what can be done to it:
// its facts, the bank account that paid or received the money, its
// attachments, Edit and Remove. A payroll entry lists its parts instead,
// each opening as a contribution of its own. Holds no state; the page
// rebuilds it.
class InvestmentEntryDetail : public QWidget {
  Q_OBJECT
 public:
  InvestmentEntryDetail(InvestmentPageProvider& provider, InvLedgerEntry entry,
                        std::function<void(const QString&)> onSelect, std::function<void()> onClose,
                        QWidget* parent = nullptr);
  const InvLedgerEntry& entry() const { return entry_; }
  // Asks first; hides the row, then closes. A failure is logged and shown,
  // and the detail stays.
  void remove();
  void edit();

 private:
  QWidget* body();
  QWidget* buttons(const QString& confirmTitle);
  QWidget* bankLink(const QString& bankAccountId, qint64 dateMs, const QString& prefix);

  InvestmentPageProvider& provider_;
  InvLedgerEntry entry_;
  std::function<void(const QString&)> onSelect_;
  std::function<void()> onClose_;
};

}  // namespace cw
