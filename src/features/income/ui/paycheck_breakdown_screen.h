#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/income_dao.h"

class QVBoxLayout;

namespace cw {

class ModalOverlay;

// "Where Did My Paycheck Go?": what falls due from the paycheck's pay date
// until the next one (the span safe to spend sets it against) and what
// remains of `amount`. Modal; a press outside does not close it. onClosed
// runs once it has closed.
ModalOverlay* showPaycheckBreakdownDialog(QWidget* context, const PaySpan& span, double amount,
                                          std::function<void()> onClosed = {});

class PaycheckBreakdownDialog : public QWidget {
  Q_OBJECT
 public:
  PaycheckBreakdownDialog(const PaySpan& span, double amount, QWidget* parent = nullptr);
  // Reads the span's commitments (once, when shown).
  void load();
  // What the body shows: the list, or a failure line.
  void showItems(const std::vector<BreakdownItem>& items);
  void showFailure(const QString& message);
  bool isLoading() const { return loading_; }
  const PaySpan& span() const { return span_; }

 private:
  PaySpan span_;
  double amount_;
  bool loading_ = true;
  QVBoxLayout* content_ = nullptr;
};

}  // namespace cw
