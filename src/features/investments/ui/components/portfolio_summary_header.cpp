/*
 * Adds up the accounts it is given and lays out the total, the account count and, if money was
 * invested, the gain or loss. The sums are made once in the constructor and not kept, so changed
 * accounts need a new header. The named labels are the handles by which other code can find the
 * figures.
 */
#include "features/investments/ui/components/portfolio_summary_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/database/daos/investment_figures.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

QString investmentAccountCountText(int count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" account") : QStringLiteral(" accounts"));
}

PortfolioSummaryHeader::PortfolioSummaryHeader(const std::vector<InvestmentAccountWithSnapshot>& accounts,
                                               QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("PortfolioSummaryHeader"));
  const ColorScheme& c = appColors();
  setRadius(12);
  setFill(c.surface);
  setBorder(c.outlineVariant, 1);
  double value = 0;
  double invested = 0;
  // An account with no estimated value adds 0 to the total and is still part of the count.
  for (const InvestmentAccountWithSnapshot& a : accounts) {
    value += estimatedInvestmentValue(a).value_or(0.0);
    invested += investedBase(a);
  }
  const double diff = value - invested;
  // The guard avoids a division by zero. With 1200 in value and 1000 invested, diff is 200 and pct
  // 20, shown as "+20.0%". With nothing invested the 0 is not shown, because the block on the
  // right is skipped.
  const double pct = invested > 0 ? diff / invested * 100 : 0;

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  left->addWidget(makeLabel(QStringLiteral("Total Portfolio"), TextRole::LabelMedium, true));
  QLabel* total = makeBoldLabel(formatCurrency(value), TextRole::HeadlineSmall);
  total->setObjectName(QStringLiteral("portfolioValue"));
  left->addWidget(total);
  QLabel* count = makeLabel(investmentAccountCountText(int(accounts.size())), TextRole::BodySmall, true);
  count->setObjectName(QStringLiteral("portfolioCount"));
  left->addWidget(count);
  row->addLayout(left, 1);
  if (invested > 0) {
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->setAlignment(Qt::AlignRight);
    auto* caption = makeLabel(QStringLiteral("All-time return"), TextRole::LabelSmall, true);
    caption->setAlignment(Qt::AlignRight);
    right->addWidget(caption);
    // Only the plus is added by hand, since a negative number brings its own minus. A difference
    // of exactly 0 counts as a gain, in sign and in colour.
    const QString sign = diff >= 0 ? QStringLiteral("+") : QString();
    const QString ink = cssColor(diff >= 0 ? QColor::fromRgba(kGain) : c.error);
    QLabel* amount = makeBoldLabel(sign + formatCurrency(diff), TextRole::TitleMedium);
    amount->setObjectName(QStringLiteral("portfolioReturn"));
    QLabel* percent = makeLabel(sign + QString::number(pct, 'f', 1) + QStringLiteral("%"), TextRole::BodySmall);
    percent->setObjectName(QStringLiteral("portfolioReturnPct"));
    for (QLabel* l : {amount, percent}) {
      l->setAlignment(Qt::AlignRight);
      setOwnStyleSheet(l, QStringLiteral("color: %1;").arg(ink));
      right->addWidget(l);
    }
    row->addLayout(right);
  }
}

}  // namespace cw
