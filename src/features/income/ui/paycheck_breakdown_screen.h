#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/income_dao.h"

class QVBoxLayout;

namespace cw {

class ModalOverlay;

// "Where Did My Paycheck Go?": what falls due from now until the next
// expected pay date and what remains of `amount`. Modal; a press outside
// does not close it. onClosed runs once it has closed.
ModalOverlay* showPaycheckBreakdownDialog(QWidget* context, qint64 nextExpectedDate, double amount,
                                          std::function<void()> onClosed = {});

class PaycheckBreakdownDialog : public QWidget {
  Q_OBJECT
 public:
  PaycheckBreakdownDialog(qint64 nextExpectedDate, double amount, QWidget* parent = nullptr);
  // Reads the commitments from `now` to the window end (once, when shown).
  void load(qint64 now);
  // What the body shows: the list, or a failure line.
  void showItems(const std::vector<BreakdownItem>& items);
  void showFailure(const QString& message);
  bool isLoading() const { return loading_; }
  qint64 nextExpectedDate() const { return nextExpectedDate_; }

 private:
  qint64 nextExpectedDate_;
  double amount_;
  bool loading_ = true;
  QVBoxLayout* content_ = nullptr;
};

}  // namespace cw
