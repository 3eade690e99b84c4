#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/subscriptions_dao.h"

class QTabBar;
class QVBoxLayout;

namespace cw {

// Merchants charged at a steady rhythm lately that are not tracked yet,
// and the suggestions the user dismissed.
class SubscriptionSuggestionsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SubscriptionSuggestionsScreen(QWidget* parent = nullptr);
  ~SubscriptionSuggestionsScreen() override;
  int refreshCount() const { return refresh_; }
  void showTab(int index);
  // What the shown suggestions tab found; none while it failed.
  const std::optional<std::vector<SubscriptionCandidate>>& candidates() const { return candidates_; }
  const std::optional<std::vector<DismissedSubscriptionSuggestion>>& dismissed() const { return dismissed_; }
  void dismiss(const SubscriptionCandidate& candidate);
  void restore(const QString& dismissedId);

 private:
  void refresh();
  void rebuildPage();
  QWidget* suggestionsPage();
  QWidget* dismissedPage();
  void fillDismissed();

  int refresh_ = 0;
  QTabBar* tabs_;
  QVBoxLayout* pageHolder_;
  QWidget* page_ = nullptr;
  QVBoxLayout* dismissedList_ = nullptr;
  std::optional<std::vector<SubscriptionCandidate>> candidates_;
  std::optional<std::vector<DismissedSubscriptionSuggestion>> dismissed_;
  std::unique_ptr<SubscriptionsDao> dismissedDao_;
  Subscription dismissedSub_;
};

}  // namespace cw
