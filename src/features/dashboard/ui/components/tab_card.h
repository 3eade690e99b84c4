#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/dashboard_dao.h"

class QVBoxLayout;

namespace cw {

class ModalOverlay;

// The card screens have a sheet of the same name; this one is the home's.
namespace dashboard {

// The available balance as a signed formula: the first snapshot, income,
// what went out, and the total. Asks once when opened; a failed request
// leaves the spinner, an answer after closing is dropped.
class TabBreakdownSheet : public QWidget {
  Q_OBJECT
 public:
  using Request = std::function<std::vector<TabBreakdownEntry>()>;

  explicit TabBreakdownSheet(DashboardDao& dao, QWidget* parent = nullptr);
  explicit TabBreakdownSheet(Request request, QWidget* parent = nullptr);

  // As a bottom sheet over the window of `context`.
  static ModalOverlay* open(QWidget* context, DashboardDao& dao);

  bool isLoading() const { return !entries_.has_value(); }
  const std::optional<std::vector<TabBreakdownEntry>>& entries() const { return entries_; }

 private:
  void load();
  void showEntries();

  Request request_;
  std::optional<std::vector<TabBreakdownEntry>> entries_;
  QVBoxLayout* body_ = nullptr;
};

}  // namespace dashboard
}  // namespace cw
