#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "features/accounts/account_page_provider.h"
#include "features/accounts/ui/account_page/components/card_activity_view.h"
#include "shared/widgets/detail_page_shell.h"
#include "shared/widgets/segmented_button.h"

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
class AccountPage : public DetailPageShell {
  Q_OBJECT
 public:
  static constexpr int kInfoPanelWidth = kSidePanelWidth;
  static constexpr int kNarrowMaxWidth = 860;
  static constexpr int kSwitchWidth = 240;

  explicit AccountPage(AccountPageArgs args, QWidget* parent = nullptr);
  ~AccountPage() override;

  AccountPageProvider* provider() const { return provider_; }
  const AccountPageArgs& args() const { return args_; }
  AccountPageSection section() const { return section_; }
  // Times the body was built (closing a closed panel builds nothing).
  int bodyBuilds() const { return builds_; }
  CardActivityView* cardActivity() const { return cardView_; }
  SegmentedButton* sectionSwitch() const { return switch_; }

  void setSection(AccountPageSection section);
  // The narrow layout's details: a bottom sheet 80 % of the window high.
  ModalOverlay* openInfoSheet();

 protected:
  bool recordLoaded() const override;
  bool recordPresent() const override;
  void rebuildBody() override;
  void firstShown() override;
  void bodyMayHaveChanged() override { refresh(); }

 private:
  void refresh();
  QWidget* buildNarrow();
  QWidget* buildWide();
  SegmentedButton* makeSwitch();
  QWidget* makeUpcomingView(QWidget* infoPanel);

  AccountPageArgs args_;
  AccountPageProvider* provider_;
  AccountPageSection section_ = AccountPageSection::activity;
  int builds_ = 0;

  QPointer<CardActivityView> cardView_;
  QPointer<SegmentedButton> switch_;
  std::optional<CardActivityState> pendingCarried_;
};

}  // namespace cw
