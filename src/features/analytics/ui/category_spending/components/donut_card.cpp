/*
 * Builds the card that shows a period's spending by category as a donut with a legend under or
 * beside it. The constructor reads the provider once and keeps no link to it, so later figures or
 * a later selection do not reach a card by themselves. Donut, legend and centre text are made from
 * the same rows and the same total, and categoryKey ties a tapped slice back to its row. A tap on
 * the ring and a tap on a legend entry end in the same onSelect callback.
 */
#include "features/analytics/ui/category_spending/components/donut_card.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <QLabel>
#include <QVBoxLayout>

#include "features/analytics/category_spending_provider.h"
#include "features/analytics/ui/components/analytics_icons.h"
#include "features/analytics/ui/components/category_row.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The order of the rows is kept, as the donut lays its slices out clockwise in the order given.
// The key must stay the categoryKey that the selection and the tap handler compare with.
std::vector<DonutSlice> categorySlices(const std::vector<CategorySpend>& spent) {
  std::vector<DonutSlice> slices;
  slices.reserve(spent.size());
  for (const auto& r : spent) slices.push_back({categoryKey(r), r.thisTotal, categoryColor(r), r.name});
  return slices;
}

namespace {

constexpr int kLegendEntryWidth = 168;

// One legend entry: dot, name, share; the selected one on the lowest
// surface. Painted whole, laid out as its dot and two labels were (four
// styled widgets an entry).
class LegendEntry : public CardFrame {
 public:
  // The share is a fraction of the total passed in, and 0 when that total is not positive, which
  // avoids a division by zero.
  LegendEntry(const CategorySpend& row, double total, bool selected, std::function<void()> onTap)
      : name_(row.name),
        share_(QString::number(wholePercent(total > 0 ? row.thisTotal / total : 0)) + QStringLiteral("%")),
        dot_(colorDotIcon(categoryColor(row), kDot).pixmap(kDot, kDot)),
        nameFont_(textFont(TextRole::BodySmall)),
        shareFont_(textFont(TextRole::BodySmall)) {
    setObjectName(QStringLiteral("legend_") + categoryKey(row));
    setRadius(8);
    setFill(selected ? appColors().surfaceContainerLowest : QColor(Qt::transparent));
    setProperty("selected", selected);
    setOnTap(std::move(onTap));
    setFixedWidth(kLegendEntryWidth);
    // Set before the share is measured below: the painted text is demi-bold, and shareSize_ has to
    // hold the width of that weight.
    shareFont_.setWeight(QFont::DemiBold);
    const int flags = Qt::AlignLeft | Qt::TextExpandTabs;
    // The large box keeps the text from being wrapped. Just the height is used, because the name
    // is cut to the room left when it is painted.
    const QSize name = QFontMetrics(nameFont_).boundingRect(0, 0, 2000, 2000, flags, name_).size();
    shareSize_ = QFontMetrics(shareFont_).boundingRect(0, 0, 2000, 2000, flags, share_).size();
    // The tallest of dot, name and share sets the height, plus 3 pixels above and below: texts 16
    // high give 22.
    height_ = std::max({kDot, name.height(), shareSize_.height()}) + kMargins.top() + kMargins.bottom();
    // Holds the whole name, even when the painted one is cut.
    setAccessibleName(name_ + QStringLiteral(", ") + share_);
  }

  QString name() const { return name_; }
  QString share() const { return share_; }
  QSize sizeHint() const override { return {kLegendEntryWidth, height_}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      // A cut name can be read whole on hover.
      const QString shown = shownName();
      if (shown != name_) QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), name_, this);
      else QToolTip::hideText();
      // Handled here in both cases, so the base class gets no tooltip event.
      return true;
    }
    return CardFrame::event(e);
  }
  void paintEvent(QPaintEvent* e) override {
    // The frame goes first, as its fill would otherwise cover the texts.
    CardFrame::paintEvent(e);
    QPainter p(this);
    const QRect box = rect().marginsRemoved(kMargins);
    // As the line placed them: the dot centred at the left, the share as
    // wide as its text at the right, the name between them.
    p.drawPixmap(box.left(), box.top() + (box.height() - kDot) / 2, dot_);
    // QRect::right() is the last pixel inside the box, hence the + 1 to reach its edge.
    const QRect share(box.right() + 1 - shareSize_.width(), box.top(), shareSize_.width(), box.height());
    p.setFont(shareFont_);
    p.setPen(appColors().onSurfaceVariant);
    p.drawText(share, Qt::AlignLeft | Qt::AlignVCenter, share_);
    p.setFont(nameFont_);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(nameRect(), Qt::AlignLeft | Qt::AlignVCenter, shownName());
  }

 private:
  static constexpr int kDot = 10;
  static constexpr int kSpacing = 7;
  static constexpr QMargins kMargins{6, 3, 6, 3};
  // The room between dot and share. In an entry 168 wide with a share 30 wide, the box spans 6 to
  // 162, the name starts at 6 + 10 + 7 = 23 and gets 162 - 30 - 7 - 23 = 102 pixels.
  QRect nameRect() const {
    const QRect box = rect().marginsRemoved(kMargins);
    const int left = box.left() + kDot + kSpacing;
    return QRect(left, box.top(), box.right() + 1 - shareSize_.width() - kSpacing - left, box.height());
  }
  // Used by both the painting and the tooltip test, so the tooltip appears exactly when the
  // painted name is cut.
  QString shownName() const {
    return QFontMetrics(nameFont_).elidedText(name_, Qt::ElideRight, nameRect().width());
  }

  QString name_, share_;
  QPixmap dot_;
  QFont nameFont_, shareFont_;
  QSize shareSize_;
  int height_ = 0;
};

}  // namespace

CategoryDonutCard::CategoryDonutCard(const CategorySpendingProvider& provider,
                                     std::function<void(const CategorySpend&)> onSelect, bool compact, QWidget* parent)
    : CardFrame(parent), compact_(compact) {
  setObjectName(QStringLiteral("categoryDonutCard"));
  setRadius(20);
  setFill(appColors().surfaceContainerLow);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);

  const CategoryGroups groups = provider.groups();
  const std::vector<CategorySpend>& spent = groups.spent;
  const double total = groups.spentTotal();
  const std::optional<CategorySpend> picked = provider.selected();
  // A selected category without spending has no slice to mark; the card then shows the total as if
  // nothing were selected.
  const bool counts = picked && picked->thisTotal > 0;

  QLabel* hint = spent.empty() ? nullptr : makeLabel(QStringLiteral("tap a slice"), TextRole::LabelSmall, true);
  column->addWidget(new TileLabel(kIconDonut,
                                  QStringLiteral("Where it went · ") + provider.period().shortLabel(clockNow()),
                                  std::nullopt, hint));
  if (spent.empty()) {
    QLabel* none = makeLabel(QStringLiteral("No spending recorded for this period."), TextRole::BodyMedium, true);
    none->setObjectName(QStringLiteral("donutEmpty"));
    none->setAlignment(Qt::AlignCenter);
    none->setContentsMargins(0, 24, 0, 24);
    column->addWidget(none);
    // donut_ stays null on this path, so callers of donut() must expect null for a period without
    // spending.
    return;
  }

  DonutChart::Options o;
  o.slices = categorySlices(spent);
  o.size = compact ? 200 : 210;
  if (counts) {
    o.selectedKey = categoryKey(*picked);
    o.centerLabel = picked->name;
    o.centerValue = formatCurrency(picked->thisTotal);
    o.centerSub = QString::number(wholePercent(total > 0 ? picked->thisTotal / total : 0)) +
                  QStringLiteral("% of spending");
  } else {
    o.centerLabel = QStringLiteral("Spent");
    o.centerValue = formatCurrency(total);
    o.centerSub = pluralCount(qint64(spent.size()), QStringLiteral("category"), QStringLiteral("categories"));
  }
  // Captures copies, as the handler outlives the constructor's locals. The key comes from a slice
  // made of these same rows, and the first row that matches is passed on.
  o.onTap = [spent, onSelect](const QString& key) {
    for (const auto& r : spent)
      if (categoryKey(r) == key) {
        if (onSelect) onSelect(r);
        return;
      }
  };
  donut_ = new DonutChart(std::move(o));
  donut_->setObjectName(QStringLiteral("categoryDonut"));

  auto* legend = new QWidget;
  legend->setObjectName(QStringLiteral("donutLegend"));
  auto* flow = new FlowLayout(legend, 4, 2);
  flow->setContentsMargins(0, 0, 0, 0);
  // counts is tested before picked is dereferenced, because picked may be empty. Each handler
  // keeps its own copy of the row.
  for (const auto& r : spent)
    flow->addWidget(new LegendEntry(r, total, counts && categoryKey(r) == categoryKey(*picked), [onSelect, r] {
      if (onSelect) onSelect(r);
    }));

  if (compact) {
    column->addWidget(donut_, 0, Qt::AlignHCenter);
    column->addWidget(legend);
  } else {
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    row->addWidget(donut_, 0, Qt::AlignVCenter);
    // The legend takes the width left by the donut, whose size is fixed.
    row->addWidget(legend, 1, Qt::AlignVCenter);
    column->addLayout(row);
  }
  // Takes up spare height, so the content stays at the top of a card stretched by its neighbours.
  column->addStretch(1);
}

}  // namespace cw
