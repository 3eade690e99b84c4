/*
 * Presents the month groups as one flat list for Qt views. Each delivery of the transfers stream
 * goes through setTransfers, which regroups the transfers and rebuilds rows_, an index that maps
 * each view row to a group and either its header or one of its transfers. data and transferAt read
 * through that index, so rows_ and groups_ have to change together inside a model reset.
 */
#include "features/transfers/transfers_list_model.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"

namespace cw {

TransfersListModel::TransfersListModel(AppDatabase& db, QObject* parent) : QAbstractListModel(parent) {
  subscription_ = transfersDao(db).watchAllTransfersWithAccounts(
      [this](const std::vector<TransferWithAccounts>& list) { setTransfers(list); },
      [this](const std::exception& e) {
        // An error also ends in setTransfers, so loaded_ becomes true and a listener is not left
        // waiting.
        AppErrorLogger::log(QStringLiteral("Error loading transfers"), e);
        setTransfers({});
      });
}

void TransfersListModel::setTransfers(const std::vector<TransferWithAccounts>& transfers) {
  beginResetModel();
  groups_ = groupTransfersByMonth(transfers);
  rows_.clear();
  rows_.reserve(transfers.size() + 2 * groups_.size());
  // Two groups of 2 and 1 transfers give five rows: {0,-1}, {0,0}, {0,1}, {1,-1}, {1,0}.
  for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
    rows_.push_back({g, -1});
    for (int i = 0; i < static_cast<int>(groups_[g].transfers.size()); ++i) rows_.push_back({g, i});
  }
  // Set before the reset ends, so slots run by modelReset or stateChanged already see the list as
  // loaded.
  loaded_ = true;
  endResetModel();
  Q_EMIT stateChanged();
}

// Also null for a row out of range. The pointer goes into groups_, so it must not be kept past the
// next setTransfers.
const TransferWithAccounts* TransfersListModel::transferAt(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || rows_[row].item < 0) return nullptr;
  return &groups_[rows_[row].group].transfers[rows_[row].item];
}

int TransfersListModel::rowCount(const QModelIndex& parent) const {
  // A flat list has no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TransfersListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const Row& r = rows_[index.row()];
  const TransferMonthGroup& g = groups_[r.group];
  // Every header role returns in this switch, so an item of -1 never reaches the indexing below.
  if (r.item < 0) {
    switch (role) {
      case Qt::DisplayRole: return g.label;
      case IsHeaderRole: return true;
      case MonthTotalRole: return g.total;
      case AmountTextRole: return formatCurrency(g.total);
      default: return {};
    }
  }
  const TransferWithAccounts& t = g.transfers[r.item];
  switch (role) {
    case Qt::DisplayRole: return QString(t.fromAccountName + QStringLiteral(" -> ") + t.toAccountName);
    case IsHeaderRole: return false;
    case SubtitleRole: return formatDate(t.transfer.transferDate);
    case AmountTextRole: return formatCurrency(t.transfer.amount);
    case ToGoalRole: return t.toIsGoalAccount;
    case TransferIdRole: return t.transfer.id;
    default: return {};
  }
}

QHash<int, QByteArray> TransfersListModel::roleNames() const {
  // Starts from the base names so that the standard ones, such as "display", remain available to
  // QML.
  QHash<int, QByteArray> names = QAbstractListModel::roleNames();
  names.insert(IsHeaderRole, "isHeader");
  names.insert(MonthTotalRole, "monthTotal");
  names.insert(SubtitleRole, "subtitle");
  names.insert(AmountTextRole, "amountText");
  names.insert(ToGoalRole, "toGoal");
  names.insert(TransferIdRole, "transferId");
  return names;
}

}  // namespace cw
