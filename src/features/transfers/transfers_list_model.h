#pragma once

#include <QAbstractListModel>
#include <vector>

#include "core/database/change_notifier.h"
#include "features/transfers/transfer_logic.h"

namespace cw {

class AppDatabase;

// Every visible transfer, newest first, as month headers each followed by
// that month's transfers. Follows the transfers stream; a stream error
// counts as an empty list.
class TransfersListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role {
    IsHeaderRole = Qt::UserRole + 1,
    MonthTotalRole,   // header: the month's total
    SubtitleRole,     // transfer: its date
    AmountTextRole,   // header: the total, transfer: the amount, as currency
    ToGoalRole,       // transfer: the destination is a savings-goal account
    TransferIdRole,
  };

  explicit TransfersListModel(AppDatabase& db, QObject* parent = nullptr);

  bool isLoaded() const { return loaded_; }
  bool isEmpty() const { return rows_.empty(); }
  const std::vector<TransferMonthGroup>& groups() const { return groups_; }
  // The transfer shown on that row, or null for a header.
  const TransferWithAccounts* transferAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Replaces the shown list (the stream's deliveries come through here).
  void setTransfers(const std::vector<TransferWithAccounts>& transfers);

 Q_SIGNALS:
  void stateChanged();

 private:
  struct Row {
    int group = 0;
    int item = -1;  // -1: the group's header
  };
  std::vector<TransferMonthGroup> groups_;
  std::vector<Row> rows_;
  bool loaded_ = false;
  Subscription subscription_;
};

}  // namespace cw
