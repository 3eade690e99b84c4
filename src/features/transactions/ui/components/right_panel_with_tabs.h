#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/transactions/ui/components/ai_receipt_panel.h"
#include "features/transactions/ui/components/portal_browser_panel.h"
#include "shared/models/option_labels.h"

class QTabBar;
class QVBoxLayout;

namespace cw {

// "Portal" and "AI" under a tab bar. Only the shown page exists: the other
// one is made afresh when its tab is chosen again.
class RightPanelWithTabs : public QWidget {
  Q_OBJECT
 public:
  // Between the switch to the "AI" tab and handing it the captured image.
  static int captureHandOverMs;

  struct Args {
    QString portalUrl;
    QString portalName;
    bool isBank = true;
    std::optional<QString> bankAccountId;
    std::optional<QString> cardId;
    std::function<void(const ParsedRecord&)> onFill;
  };
  explicit RightPanelWithTabs(Args args, QWidget* parent = nullptr);

  QTabBar* tabBar() const { return tabs_; }
  int currentTab() const;
  void showTab(int index);
  void switchToAiTab(const QByteArray& image);
  PortalBrowserPanel* portalPanel() const { return portal_; }
  AiReceiptPanel* aiPanel() const { return ai_; }

 private:
  void showPage(int index);

  Args args_;
  QTabBar* tabs_ = nullptr;
  QVBoxLayout* pageArea_ = nullptr;
  QWidget* page_ = nullptr;
  QPointer<PortalBrowserPanel> portal_;
  QPointer<AiReceiptPanel> ai_;
};

}  // namespace cw
