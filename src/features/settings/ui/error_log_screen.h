#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/error_log_table.h"

class QStackedLayout;
class QVBoxLayout;

namespace cw {

class ErrorLogDao;
class ModalOverlay;

// The developer view of the error log: the newest 200 entries, live; one in
// full in a sheet; the 90-day purge; and the recent entries mailed to support.
class ErrorLogScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSnackMs = 4000;
  // The detail sheet's share of the window height: at first, and its bounds.
  static constexpr double kSheetInitial = 0.6;
  static constexpr double kSheetMin = 0.3;
  static constexpr double kSheetMax = 0.9;

  explicit ErrorLogScreen(QWidget* parent = nullptr);

  const std::vector<ErrorLogData>& entries() const { return rows_; }
  bool loaded() const { return loaded_; }
  ModalOverlay* showDetail(const ErrorLogData& row);
  void clearAll();
  void emailSupport();

 private:
  void apply(std::vector<ErrorLogData> rows);

  ErrorLogDao& dao_;
  QStackedLayout* stack_;
  QWidget* empty_;
  QWidget* listPage_;
  QVBoxLayout* list_;
  std::vector<ErrorLogData> rows_;
  bool loaded_ = false;
  Subscription watch_;
};

void registerErrorLogScreen();

}  // namespace cw
