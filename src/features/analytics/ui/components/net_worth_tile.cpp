#include "features/analytics/ui/components/net_worth_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "features/analytics/insight_figures.h"
#include "features/analytics/ui/components/analytics_charts.h"
#include "features/analytics/ui/components/analytics_colors.h"
#include "features/analytics/ui/components/insight_tiles.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kHidden = QStringLiteral("***");

}  // namespace

NetWorthTile::NetWorthTile(std::optional<NetWorthData> netWorth, std::vector<std::optional<NetWorthPoint>> series,
                           std::function<void()> onOpen, QWidget* parent)
    : BentoCard(new QWidget, {}, std::nullopt, std::nullopt, parent),
      netWorth_(std::move(netWorth)),
      series_(std::move(series)),
      onOpen_(std::move(onOpen)) {
  setObjectName(QStringLiteral("netWorthTile"));
  host_ = new QVBoxLayout(layout()->itemAt(0)->widget());
  host_->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

void NetWorthTile::setFigures(std::optional<NetWorthData> netWorth, std::vector<std::optional<NetWorthPoint>> series) {
  if (netWorth == netWorth_ && series == series_) return;
  netWorth_ = std::move(netWorth);
  series_ = std::move(series);
  rebuild();
}

void NetWorthTile::setRevealed(bool on) {
  if (on == revealed_) return;
  revealed_ = on;
  rebuild();
}

void NetWorthTile::rebuild() {
  discardWidget(body_);
  body_ = buildBody();
  host_->addWidget(body_);
}

QWidget* NetWorthTile::buildBody() {
  const ColorScheme& c = appColors();
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  QToolButton* eye = makeIconButton(revealed_ ? MaterialIcon::VisibilityOff : MaterialIcon::Visibility,
                                    revealed_ ? QStringLiteral("Hide amounts") : QStringLiteral("Reveal amounts"), true);
  eye->setObjectName(QStringLiteral("revealButton"));
  QPointer<NetWorthTile> self(this);
  connect(eye, &QToolButton::clicked, this, [self] {
    if (self) self->setRevealed(!self->revealed_);
  });
  col->addWidget(new TileLabel(MaterialIcon::AccountBalance, QStringLiteral("Net worth"), std::nullopt, eye));

  const auto open = onOpen_;
  auto addLink = [&] {
    col->addSpacing(6);
    auto* link = new TileLink(QStringLiteral("Open net worth"), [open] {
      if (open) open();
    });
    link->setObjectName(QStringLiteral("openNetWorth"));
    col->addWidget(link);
  };

  if (!netWorth_) {
    auto* wait = new QWidget;
    wait->setObjectName(QStringLiteral("netWorthWaiting"));
    auto* w = new QHBoxLayout(wait);
    w->setContentsMargins(0, 24, 0, 24);
    w->addWidget(new BusySpinner(20, c.primary));
    w->addStretch(1);
    col->addWidget(wait);
    addLink();
    col->addStretch(1);
    return body;
  }
  const NetWorthData& n = *netWorth_;
  const std::vector<double> points = netWorthValues(series_);
  const std::optional<double> change = netWorthChange(points);

  col->addSpacing(6);
  QLabel* big = insightBig(revealed_ ? formatCurrency(n.netWorth) : kHidden);
  big->setObjectName(QStringLiteral("netWorthFigure"));
  if (!revealed_) {
    QFont f = big->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    big->setFont(f);
  }
  col->addWidget(big);

  if (revealed_ && change) {
    const bool up = *change >= 0;
    auto* chip = new MiniChip((up ? QStringLiteral("+") : QStringLiteral("\u2212")) + formatCurrency(std::abs(*change)) +
                                  QStringLiteral(" in ") + pluralCount(qint64(points.size()), QStringLiteral("month")),
                              up ? MiniTone::ok : MiniTone::warn);
    chip->setObjectName(QStringLiteral("netWorthChip"));
    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(0, 4, 0, 0);
    chipRow->addWidget(chip);
    chipRow->addStretch(1);
    col->addLayout(chipRow);
  }
  if (points.size() >= 2) {
    col->addSpacing(10);
    Sparkline::Options o;
    o.values = points;
    o.color = QColor::fromRgba(kAnalyticsGreen);
    o.width = std::numeric_limits<double>::infinity();
    o.height = 54;
    o.filled = true;
    auto* line = new Sparkline(std::move(o));
    line->setObjectName(QStringLiteral("netWorthSparkline"));
    col->addWidget(line);
  }
  col->addSpacing(8);
  auto part = [&](const QString& label, const QString& value, const QColor& color, const QString& name) {
    col->addWidget(insightLine(label, value, color, name));
    col->addSpacing(4);
  };
  auto shown = [&](double v) -> QString { return revealed_ ? formatCurrency(v) : kHidden; };
  part(QStringLiteral("Cash"), shown(n.bankTotal), QColor(), QStringLiteral("netWorthCash"));
  part(QStringLiteral("Savings"), shown(n.savingsTotal), QColor(), QStringLiteral("netWorthSavings"));
  part(QStringLiteral("Investments"), shown(n.investmentTotal), QColor(), QStringLiteral("netWorthInvestments"));
  part(QStringLiteral("Loans"), revealed_ ? QStringLiteral("\u2212") + formatCurrency(n.loanTotal) : kHidden,
       revealed_ ? c.error : QColor(), QStringLiteral("netWorthLoans"));
  addLink();
  col->addStretch(1);
  // The hidden figures read "Amount hidden", not their stars.
  for (QLabel* label : body->findChildren<QLabel*>()) readMasksAsHidden(label);
  return body;
}

}  // namespace cw
