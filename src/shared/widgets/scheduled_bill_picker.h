#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/recurring_bills_table.h"
#include "core/database/tables/subscriptions_table.h"

class QVBoxLayout;

namespace cw {

class AppDatabase;
class ModalOverlay;

struct ScheduledPickerResult {
  std::optional<QString> billId;
  std::optional<QString> billName;
  std::optional<double> billAmount;
  std::optional<QString> billCategoryId;
  std::optional<QString> billNotes;
  std::optional<QString> subscriptionId;
  std::optional<QString> subscriptionName;
  std::optional<double> subscriptionAmount;
  std::optional<QString> subscriptionCategoryId;
};

// Subscriptions not paid in the month (by name), keeping `keepId` even when paid.
std::vector<SubscriptionRow> unpaidSubscriptions(AppDatabase& db, qint64 month,
                                                 const std::optional<QString>& keepId = std::nullopt);

// Whether the month has an unpaid bill or subscription to link.
bool hasScheduledPaymentOptions(qint64 month);

// The list of the month's unpaid bills and subscriptions; reports taps (a
// tap on the selected one reports nothing).
class ScheduledBillPicker : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    qint64 month = 0;
    std::optional<QString> selectedBillId;
    std::function<void(std::optional<RecurringBill>)> onBillChanged;
    std::optional<QString> selectedSubscriptionId;
    std::function<void(std::optional<SubscriptionRow>)> onSubscriptionChanged;
    std::optional<QString> cardId;
  };
  explicit ScheduledBillPicker(Config config, QWidget* parent = nullptr);
  void setSelection(std::optional<QString> billId, std::optional<QString> subscriptionId);
  bool isLoading() const { return !loaded_; }

 private:
  void load();
  void draw();

  Config config_;
  QVBoxLayout* column_;
  bool loaded_ = false;
  std::vector<RecurringBill> bills_;
  std::vector<SubscriptionRow> subscriptions_;
};

// Window width from which the sheet is a 420-wide dialog.
inline constexpr int kScheduledPickerBreakpoint = 600;
inline constexpr int kScheduledPickerDialogWidth = 420;

// onDone gets the result of "Done", or nothing for "Cancel" or a dismissal.
ModalOverlay* showScheduledBillPickerAdaptive(QWidget* context, qint64 month,
                                              const std::optional<QString>& selectedBillId,
                                              const std::optional<QString>& selectedSubscriptionId,
                                              std::function<void(std::optional<ScheduledPickerResult>)> onDone,
                                              const std::optional<QString>& cardId = std::nullopt);

}  // namespace cw
