/*
 * Runs one growth calculation from the four figures it is given and words the result as up to
 * three lines of text. All the work happens in the constructor; nothing updates the labels later,
 * so new figures need a new card. The text getters read the labels back instead of keeping their
 * own copies.
 */
#include "features/goals/ui/components/compound_interest_card.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/schedule/schedule_dates.h"
#include "features/goals/goal_projection_logic.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {
// The weight is applied on top of the role's font, so the role still sets the size while the
// caller picks the emphasis.
QLabel* coloredLabel(const QString& text, TextRole role, const QColor& color, int weight = QFont::Normal) {
  auto* l = makeWrappedLabel(text, role);
  QFont f = textFont(role);
  f.setWeight(QFont::Weight(weight));
  l->setFont(f);
  setOwnStyleSheet(l, QStringLiteral("color: %1;").arg(cssColor(color)));
  return l;
}
}  // namespace

CompoundInterestCard::CompoundInterestCard(double currentAmount, double targetAmount, double apyPercent,
                                           double monthlyContribution, QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("compoundInterestCard"));
  const ColorScheme& c = appColors();
  setRadius(10);
  setFill(withAlpha(c.tertiaryContainer, 0.35));
  setBorder(withAlpha(c.tertiary, 0.35), 1);

  // The rate comes first here, unlike in the constructor's own parameters. All four are doubles,
  // so the compiler would not notice a swapped pair.
  const CompoundGrowthResult r = calculateCompoundGrowth(apyPercent, currentAmount, monthlyContribution, targetAmount);
  // Counts calendar months from now, so r.months of 3 in January lands in April. The date is shown
  // just when r.reached is true.
  const qint64 finish = calendarMonthsAhead(QDateTime::fromMSecsSinceEpoch(nowMs()), r.months).toMSecsSinceEpoch();

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(14, 12, 14, 12);
  col->setSpacing(0);

  auto* head = new QHBoxLayout;
  head->setSpacing(6);
  head->addWidget(new IconView(MaterialIcon::TrendingUp, 15, c.tertiary));
  head->addWidget(coloredLabel(QStringLiteral("With %1% APY compound interest").arg(apyPercent, 0, 'f', 1),
                               TextRole::LabelSmall, c.tertiary, QFont::DemiBold),
                  1);
  col->addLayout(head);

  col->addSpacing(6);
  estimate_ = coloredLabel(
      r.reached ? QStringLiteral("Est. goal in %1 -- by %2").arg(monthCountText(r.months), formatDate(finish))
                : QStringLiteral("At this pace the goal is not reached within 50 years."),
      TextRole::BodySmall, c.onTertiaryContainer);
  estimate_->setObjectName(QStringLiteral("compoundEstimate"));
  col->addWidget(estimate_);

  col->addSpacing(4);
  // Shown whether or not the goal is reached, as it depends on the result's current monthly
  // interest and not on a finish date.
  interest_ = coloredLabel(
      QStringLiteral("~%1/mo in interest at current balance").arg(formatCurrency(r.currentMonthlyInterest)),
      TextRole::BodySmall, withAlpha(c.onTertiaryContainer, 0.75));
  interest_->setObjectName(QStringLiteral("compoundInterest"));
  col->addWidget(interest_);

  // A missing, zero or negative saving adds no line and leaves saves_ null, which savesText()
  // turns into an empty string.
  if (r.monthsSaved && *r.monthsSaved > 0) {
    col->addSpacing(4);
    saves_ = coloredLabel(QStringLiteral("Interest saves you ~%1 vs no APY").arg(monthCountText(*r.monthsSaved)),
                          TextRole::BodySmall, c.tertiary, QFont::Medium);
    saves_->setObjectName(QStringLiteral("compoundSaves"));
    col->addWidget(saves_);
  }
}

QString CompoundInterestCard::estimateText() const { return estimate_->text(); }
QString CompoundInterestCard::interestText() const { return interest_->text(); }
QString CompoundInterestCard::savesText() const { return saves_ ? saves_->text() : QString(); }

}  // namespace cw
