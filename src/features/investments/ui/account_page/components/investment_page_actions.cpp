/*
 * Lays out the account page's four action buttons in a row that wraps when space is short.
 * Check-in, Contribute and Withdraw open their forms from the row's own copy of the account, while
 * Info is passed on to the page through a callback.
 */
#include "features/investments/ui/account_page/components/investment_page_actions.h"

#include <QPointer>
#include <QPushButton>

#include "features/investments/ui/investment_forms.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr auto kSouthEastIcon = static_cast<MaterialIcon>(0xf1e4);

}  // namespace

InvestmentPageActions::InvestmentPageActions(InvestmentAccount account, bool infoActive, std::function<void()> onInfo,
                                             QWidget* parent)
    : QWidget(parent), account_(std::move(account)), onInfo_(std::move(onInfo)) {
  setObjectName(QStringLiteral("investmentPageActions"));
  auto* flow = new FlowLayout(this, 8, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  QPointer<InvestmentPageActions> self(this);
  // Captures by reference, which is fine because it is called only inside this constructor. The
  // click handler outlives it and therefore holds its own copies of `self` and the action.
  auto add = [&](const QString& name, const QString& label, ButtonVariant variant, MaterialIcon icon,
                 std::function<void()> action) {
    QPushButton* b = makeButton(label, variant);
    b->setObjectName(name);
    const ColorScheme& c = appColors();
    // The icon colour has to match the button's fill: onPrimary on Filled, onSecondaryContainer on
    // Tonal, and primary on the rest.
    b->setIcon(materialIcon(icon, variant == ButtonVariant::Filled  ? c.onPrimary
                                  : variant == ButtonVariant::Tonal ? c.onSecondaryContainer
                                                                    : c.primary));
    b->setIconSize({18, 18});
    connect(b, &QPushButton::clicked, this, [self, action = std::move(action)] {
      if (self) action();
    });
    flow->addWidget(b);
    return b;
  };
  add(QStringLiteral("invCheckin"), QStringLiteral("Check-in"), ButtonVariant::Filled, MaterialIcon::EditCalendar,
      [this] { openInvestmentCheckin(this, account_.id); });
  add(QStringLiteral("invContribute"), QStringLiteral("Contribute"), ButtonVariant::Outlined, MaterialIcon::Add,
      [this] { openInvestmentContribution(this, account_); });
  add(QStringLiteral("invWithdraw"), QStringLiteral("Withdraw"), ButtonVariant::Outlined, kSouthEastIcon,
      [this] { openInvestmentWithdrawal(this, account_); });
  // The filled-in Tonal look marks the info panel as open. The state is fixed at construction, so
  // showing a change takes a new row.
  QPushButton* info = add(QStringLiteral("invInfo"), QStringLiteral("Info"),
                          infoActive ? ButtonVariant::Tonal : ButtonVariant::Outlined, MaterialIcon::InfoOutline, [this] {
                            if (onInfo_) onInfo_();
                          });
  // Keeps the same state readable from the button itself, apart from its styling.
  info->setProperty("active", infoActive);
}

}  // namespace cw
