#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/expenses/ui/components/mixed_tx_detail.h"
#include "shared/widgets/tx_row_data.h"

class QPushButton;
class QVBoxLayout;

namespace cw {

// What a row key of the all-accounts list names.
enum class TxRowKeyKind { expense, incomePeriod, moneyReceived, other };
struct TxRowKey {
  TxRowKeyKind kind = TxRowKeyKind::other;
  QString recordId;  // the key less its prefix; empty for another kind
};
TxRowKey parseTxRowKey(const QString& key);

// The side panel of the all-accounts list for one row: amount, date, type,
// links, and edit and archive for expenses, paychecks and money received;
// a row of another kind only opens its own details. It posts, confirms and
// deletes nothing. Reads run after construction; a failed archive is said
// in a snack bar and keeps the panel open.
class TxDetailPanel : public TxDetailView {
  Q_OBJECT
 public:
  TxDetailPanel(TxRowData row, std::function<void()> onClose, AccountPageBuilder accountPageBuilder,
                QWidget* parent = nullptr);

  const TxRowData& row() const { return row_; }
  const TxRowKey& key() const { return key_; }
  void archive();
  void assignGoal();
  void openLinkedAccount();

 protected:
  QWidget* buildLinks() override;
  QWidget* buildActions() override;

 private:
  void loadExpenseLinks(const Expense& e);

  TxRowData row_;
  AccountPageBuilder accountPageBuilder_;
  TxRowKey key_;
};

}  // namespace cw
