#pragma once

#include <QWidget>
#include <optional>

#include "core/database/tables/money_received_table.h"

namespace cw {

// One money-received record as it was when opened, with Edit and Archive.
// The account and a transfer's sending account are looked up once.
class MoneyReceivedDetailScreen : public QWidget {
  Q_OBJECT
 public:
  explicit MoneyReceivedDetailScreen(MoneyReceivedData row, QWidget* parent = nullptr);

  const MoneyReceivedData& row() const { return row_; }
  // The value of a detail row ("Account", "Transfer from"…), empty when it
  // does not show.
  QString detailValue(const QString& label) const;

  void edit();
  void confirmArchive();

 private:
  MoneyReceivedData row_;
};

}  // namespace cw
