#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/cc_models.h"

class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace cw {

class AllChargesTab;
class ModalOverlay;
class OptionalTextNotifier;
class PerCardTab;

// One coming due date of the alerts sheet.
class SheetDueRow : public QWidget {
  Q_OBJECT
 public:
  explicit SheetDueRow(const CcDueReminder& reminder, QWidget* parent = nullptr);
  QString text() const { return text_; }

 private:
  QString text_;
};

// A monthly subscription not seen yet this month, with "Dismiss".
class SheetMissingSubRow : public QWidget {
  Q_OBJECT
 public:
  SheetMissingSubRow(const MissingSubscription& sub, std::function<void()> onDismiss, QWidget* parent = nullptr);
  QString text() const { return text_; }
  QToolButton* dismissButton() const { return dismiss_; }

 private:
  QString text_;
  QToolButton* dismiss_ = nullptr;
};

// "CC Alerts": due dates, then the missing subscriptions.
class CcAlertsSheet : public QWidget {
  Q_OBJECT
 public:
  CcAlertsSheet(const std::vector<CcDueReminder>& reminders, const std::vector<MissingSubscription>& missing,
                std::function<void(const MissingSubscription&)> onDismiss, QWidget* parent = nullptr);
};

// Every card's charges in tabs: "All Cards" (unless the window is narrow and
// cards exist), then one tab per card. Inside the accounts workspace it
// follows the shell's focused card and reports the current tab's card.
class CcChargesScreen : public QWidget {
  Q_OBJECT
 public:
  explicit CcChargesScreen(std::optional<QString> initialCardId = std::nullopt, QWidget* parent = nullptr);
  ~CcChargesScreen() override;

  QTabBar* tabBar() const { return tabBar_; }
  QStackedWidget* pages() const { return pages_; }
  int allTab() const { return allTab_ ? 1 : 0; }
  AllChargesTab* allChargesTab() const { return allChargesTab_; }
  // The card tab of that id, when it has one.
  PerCardTab* cardTab(const QString& cardId) const;
  const std::vector<CreditCardWithStats>& shownCards() const { return shownCards_; }
  bool isNarrow() const { return narrow_; }

  QToolButton* alertsButton() const { return alertsButton_; }
  int alertCount() const { return static_cast<int>(reminders_.size() + missing_.size()); }
  const std::vector<MissingSubscription>& missingSubscriptions() const { return missing_; }
  const std::vector<CcDueReminder>& dueReminders() const { return reminders_; }
  QWidget* alertBanner() const { return banner_; }
  bool bannerShown() const;

  ModalOverlay* showAlertsSheet();
  ModalOverlay* showTabBreakdown();
  // Tests and the stream feed these.
  void setCards(const std::vector<CreditCardWithStats>& cards);
  void setAlerts(std::vector<CcDueReminder> reminders, std::vector<MissingSubscription> missing);
  void setActiveTotal(double total);

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuildTabs(const std::vector<CreditCardWithStats>& cards);
  void onTabChanged();
  void loadAlerts();
  void checkWidth();
  void updateBanner();
  void updateAlertsButton();
  OptionalTextNotifier* notifier();

  std::optional<QString> initialCardId_;
  bool initialApplied_ = false;
  bool narrow_ = false;
  // The cards' first read has built the tabs.
  bool tabsBuilt_ = false;
  bool allTab_ = true;
  double activeTotal_ = 0;
  std::vector<CreditCardWithStats> shownCards_;
  std::vector<CcDueReminder> reminders_;
  std::vector<MissingSubscription> missing_;
  QPointer<OptionalTextNotifier> notifier_;
  bool notifierLooked_ = false;
  Subscription cardsWatch_;
  Subscription totalWatch_;

  QTabBar* tabBar_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  AllChargesTab* allChargesTab_ = nullptr;
  QHash<QString, QPointer<PerCardTab>> cardTabs_;
  QToolButton* alertsButton_ = nullptr;
  QLabel* alertsBadge_ = nullptr;
  QWidget* banner_ = nullptr;
};

void registerCcChargesScreen();

}  // namespace cw
