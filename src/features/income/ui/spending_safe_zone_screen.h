#pragma once

#include <QWidget>
#include <optional>

#include "core/database/daos/income_dao.h"

class QVBoxLayout;

namespace cw {

// Of the next paycheck, what is free once bills and the savings target are
// set aside, and how much of it this month's spending has used. Computed on
// opening and on Refresh only.
class SpendingSafeZoneScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SpendingSafeZoneScreen(QWidget* parent = nullptr);

  bool isLoading() const { return loading_; }
  const std::optional<SafeZoneResult>& result() const { return result_; }
  void refresh();

 private:
  void load();
  void render();

  bool loading_ = true;
  std::optional<SafeZoneResult> result_;
  QString error_;
  QVBoxLayout* body_ = nullptr;
};

// "/income/safe-zone".
void registerSpendingSafeZoneScreen();

}  // namespace cw
