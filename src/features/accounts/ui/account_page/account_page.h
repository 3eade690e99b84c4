#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "features/accounts/account_page_provider.h"
#include "features/accounts/ui/account_page/components/card_activity_view.h"
#include "shared/widgets/segmented_button.h"

class QLabel;
class QVBoxLayout;

namespace cw {

class AccountInfoPanel;
class CardActivityView;
class ModalOverlay;

enum class AccountPageSection { activity, upcoming };

// The registry name of the bank ledger's embedded form (header, switch and
// upcoming slots); a placeholder stands in until it is registered.
inline constexpr char kEmbeddedLedgerScreen[] = "EmbeddedAllTransactionsScreen";

struct AccountPageArgs {
  AccountPageKind kind = AccountPageKind::bank;
  QString accountId;
  std::optional<int> year;   // handed on to the wide ledgers
  std::optional<int> month;  // 1..12
  std::optional<QString> selectedId;
};

// The body of one section: the upcoming items, or the recent activity list.
QWidget* makeAccountPageSectionBody(AccountPageProvider* provider, AccountPageSection section);

// The page of one bank account or card: header, actions, the Activity /
// Upcoming switch and the details, laid out wide (ledger beside a 370-pixel
// info panel) from a window width of 900, else narrow (a short activity list
// and the details in a sheet). Bound to its kind and account for life.
class AccountPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideBreakpoint = 900;
  static constexpr int kInfoPanelWidth = 370;
  static constexpr int kNarrowMaxWidth = 860;
  static constexpr int kSwitchWidth = 240;

  enum class Body { loading, missing, narrow, wide };

  explicit AccountPage(AccountPageArgs args, QWidget* parent = nullptr);
  ~AccountPage() override;

  AccountPageProvider* provider() const { return provider_; }
  const AccountPageArgs& args() const { return args_; }
  AccountPageSection section() const { return section_; }
  bool infoOpen() const { return infoOpen_; }
  Body body() const { return body_; }
  QString title() const;
  // Times the body was built (closing a closed panel builds nothing).
  int bodyBuilds() const { return builds_; }
  CardActivityView* cardActivity() const { return cardView_; }
  SegmentedButton* sectionSwitch() const { return switch_; }

  void setSection(AccountPageSection section);
  void toggleInfo();
  void closeInfo();
  // The narrow layout's details: a bottom sheet 80 % of the window high.
  ModalOverlay* openInfoSheet();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  Body wantedBody() const;
  void refresh();
  void rebuildBody();
  QWidget* buildNarrow();
  QWidget* buildWide();
  SegmentedButton* makeSwitch();
  QWidget* makeUpcomingView(QWidget* infoPanel);

  AccountPageArgs args_;
  AccountPageProvider* provider_;
  AccountPageSection section_ = AccountPageSection::activity;
  bool infoOpen_ = false;
  Body body_ = Body::loading;
  int builds_ = 0;
  bool announced_ = false;

  QLabel* title_ = nullptr;
  QVBoxLayout* bodyHost_ = nullptr;
  QPointer<QWidget> content_;
  QPointer<CardActivityView> cardView_;
  QPointer<SegmentedButton> switch_;
  std::optional<CardActivityState> pendingCarried_;
};

}  // namespace cw
