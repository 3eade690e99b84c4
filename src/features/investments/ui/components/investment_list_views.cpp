#include "features/investments/ui/components/investment_list_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "features/investments/ui/account_page/components/investment_page_header.h"
#include "features/investments/ui/components/investment_account_card.h"
#include "shared/widgets/investment_style.h"
#include "shared/models/option_labels.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

constexpr QRgb kListGainGreen = 0xFF2E9D47;

QLabel* stripLabel(const QString& text) {
  QLabel* l = makeLabel(text, TextRole::LabelSmall, true);
  return l;
}

}  // namespace

BrokerMap brokerMapOf(const std::vector<FinancialInstitution>& brokers) {
  BrokerMap map;
  for (const FinancialInstitution& b : brokers) map[b.name] = b;
  return map;
}

int allocationWeight(double value, double total) {
  if (total <= 0) return 1;
  return int(std::clamp<double>(std::round(value / total * 1000), 1, 1000));
}

QWidget* makeInvestmentAddRow(std::function<void()> onAdd) {
  const ColorScheme& c = appColors();
  auto* bar = new CardFrame;
  bar->setObjectName(QStringLiteral("investmentAddRow"));
  bar->setRadius(12);
  bar->setFill(c.surface);
  bar->setBorder(c.outlineVariant, 1);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 12, 16, 12);
  row->addStretch(1);
  auto* icon = new QLabel;
  icon->setPixmap(materialIcon(MaterialIcon::Add, c.outline).pixmap(18, 18));
  row->addWidget(icon);
  QLabel* text = makeLabel(QStringLiteral("Add investment account here"), TextRole::LabelLarge);
  setOwnStyleSheet(text, QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  row->addWidget(text);
  row->addStretch(1);
  bar->setOnTap(std::move(onAdd));
  return bar;
}

InvestmentAllocationBar::InvestmentAllocationBar(const InvestmentListSummary& summary, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("investmentAllocationBar"));
  QStringList parts;
  for (const auto& [type, value] : summary.allocation) {
    const int w = allocationWeight(value, summary.totalValue);
    weights_.push_back(w);
    segments_.push_back({investmentTypeColor(type), w});
    parts << kInvestmentTypeLabel(type) + QStringLiteral(" ") +
                 QString::number(std::lround(value / summary.totalValue * 100)) + QStringLiteral("%");
  }
  text_ = parts.join(QStringLiteral(" · "));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  col->addSpacing(10);
  QLabel* line = makeLabel(text_, TextRole::LabelSmall, true);
  line->setObjectName(QStringLiteral("allocationText"));
  line->setWordWrap(true);
  col->addWidget(line);
  setMinimumWidth(220);
  setMaximumWidth(360);
}

void InvestmentAllocationBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF bar(0, 0, width(), 10);
  QPainterPath clip;
  clip.addRoundedRect(bar, 5, 5);
  p.setClipPath(clip);
  int sum = 0;
  for (const auto& s : segments_) sum += s.second;
  if (sum <= 0) return;
  double x = 0;
  for (const auto& [color, w] : segments_) {
    const double span = bar.width() * w / sum;
    p.fillRect(QRectF(x, 0, span, 10), color);
    x += span;
  }
}

InvestmentSummaryStrip::InvestmentSummaryStrip(const InvestmentListSummary& summary, QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("InvestmentSummaryStrip"));
  const ColorScheme& c = appColors();
  setRadius(12);
  setFill(colorOver(investmentTypeColor(QStringLiteral("401k")), 0.08, c.surface));
  setBorder(c.outlineVariant, 1);
  auto* flow = new FlowLayout(this, 24, 12);
  flow->setContentsMargins(16, 12, 16, 12);
  const auto group = [&](const QString& name, QWidget* value) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("stripGroup"));
    box->setProperty("stripLabel", name);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(stripLabel(name));
    v->addWidget(value);
    flow->addWidget(box);
  };
  QLabel* total = makeBoldLabel(formatCurrency(summary.totalValue), TextRole::TitleMedium);
  total->setObjectName(QStringLiteral("stripTotal"));
  group(QStringLiteral("Total portfolio"), total);

  const double diff = summary.totalValue - summary.netInvested;
  QString gainText = (diff >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + formatCurrency(std::abs(diff));
  if (const std::optional<double> pct = summary.gainPct()) gainText += QStringLiteral(" (") + signedPct(*pct) + ")";
  QLabel* gain = makeBoldLabel(gainText, TextRole::TitleMedium);
  gain->setObjectName(QStringLiteral("stripGain"));
  setOwnStyleSheet(gain, 
      QStringLiteral("color: %1;").arg(cssColor(diff >= 0 ? QColor::fromRgba(kListGainGreen) : c.error)));
  group(QStringLiteral("All-time gain"), gain);

  if (!summary.allocation.empty() && summary.totalValue > 0)
    group(QStringLiteral("By type"), new InvestmentAllocationBar(summary));

  auto* chip = new InvChip(QString::number(summary.checkinsDue) + QStringLiteral(" this month"),
                           summary.checkinsDue == 0 ? InvChipTone::ok : InvChipTone::warn);
  chip->setObjectName(QStringLiteral("stripCheckinsDue"));
  group(QStringLiteral("Check-ins due"), chip);
}

InvestmentTileGrid::InvestmentTileGrid(const std::vector<InvestmentAccountWithSnapshot>& accounts,
                                       const BrokerMap& brokers, QWidget* addRow, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("InvestmentTileGrid"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  auto* tiles = new QWidget;
  auto* flow = new FlowLayout(tiles, 12, 12);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const InvestmentAccountWithSnapshot& a : accounts) {
    std::optional<FinancialInstitution> broker;
    if (a.account.institution) {
      const auto it = brokers.find(*a.account.institution);
      if (it != brokers.end()) broker = it->second;
    }
    auto* card = new InvestmentAccountCard(a, broker);
    card->setFixedWidth(kCardWidth);
    flow->addWidget(card);
  }
  col->addWidget(tiles);
  if (addRow) col->addWidget(addRow);
}

}  // namespace cw
