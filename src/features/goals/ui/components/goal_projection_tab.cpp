/*
 * Fills a column once from the provider's figures: a growth card while money remains to be saved,
 * otherwise a sentence on monthly interest, and the projection panel below either of them. Nothing
 * is connected here, so new figures need a new tab.
 */
#include "features/goals/ui/components/goal_projection_tab.h"

#include <QLabel>
#include <QVBoxLayout>

#include "features/goals/goal_page_provider.h"
#include "features/goals/goal_projection_logic.h"
#include "features/goals/ui/components/compound_interest_card.h"
#include "features/goals/ui/components/hysa_projection_panel.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

GoalProjectionTab::GoalProjectionTab(const GoalPageProvider& provider, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("goalProjectionTab"));
  // A goal without an APY counts as 0, so the texts and both child widgets get a plain number.
  const double apy = provider.apy().value_or(0.0);
  const double current = provider.current();
  const double target = provider.target();
  const double pace = provider.pacePerMonth();

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // Exactly one of card_ and reached_ is set. The other stays null, which the accessors report as
  // no card or an empty text.
  if (provider.remaining() > 0) {
    card_ = new CompoundInterestCard(current, target, apy, pace);
    col->addWidget(card_);
  } else {
    // The APY is shown with two decimals, so 4.5 reads "4.50%".
    reached_ = makeWrappedLabel(QStringLiteral("Goal reached. At %1% APY it earns about %2 a month.")
                                    .arg(apy, 0, 'f', 2)
                                    .arg(formatCurrency(current * monthlyRateOf(apy))),
                                TextRole::BodyMedium, true);
    reached_->setObjectName(QStringLiteral("goalReachedText"));
    col->addWidget(reached_);
  }
  col->addSpacing(16);
  panel_ = new HysaProjectionPanel(current, target, apy, pace, provider.monthlyInterest(), provider.snapshots());
  col->addWidget(panel_);
  col->addStretch(1);
}

QString GoalProjectionTab::reachedText() const { return reached_ ? reached_->text() : QString(); }

}  // namespace cw
