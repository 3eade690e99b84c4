/*
 * Builds the right-hand detail of one spending category from the provider's current selection.
 * Each change signal runs rebuild(), which throws the old content away and lays out new sections
 * from the provider's data, so nothing shown is ever patched in place. Headings and text lines are
 * single painted widgets that measure and draw with the same fonts and rectangles, which is why
 * their size hints and paint code must change together. Button clicks leave through openAll() or
 * runCategoryAction(), carrying a copy of the row they were built for.
 */
#include "features/analytics/ui/category_spending/components/category_detail.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/clock.h"
#include "features/analytics/category_spending_provider.h"
#include "features/analytics/ui/category_spending/category_transactions_screen.h"
#include "features/analytics/ui/components/analytics_charts.h"
#include "features/analytics/ui/components/category_actions.h"
#include "features/analytics/ui/components/category_row.h"
#include "features/analytics/ui/components/ratio_bar.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/painted_part.h"

namespace cw {

namespace {

// Plain text format keeps a name holding characters such as < or & from being read as rich text.
QLabel* plainLabel(const QString& text, TextRole role, bool muted = false) {
  QLabel* l = makeLabel(text, role, muted);
  l->setTextFormat(Qt::PlainText);
  return l;
}

QLabel* detailHeadingLabel(const QString& text) {
  QLabel* l = plainLabel(text, TextRole::LabelSmall, true);
  setOwnStyleSheet(l, QStringLiteral("font-size: 11px; font-weight: 700; letter-spacing: 0.8px;"));
  return l;
}

// The horizontal gap a line's layout put between its two labels.
int lineSpacing(const QWidget* w) {
  // A style may answer with a negative metric when its spacing depends on the pair of controls.
  // The label-to-label spacing is asked for then, and a negative answer to that too becomes 0.
  int s = w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w);
  if (s < 0) s = w->style()->layoutSpacing(QSizePolicy::Label, QSizePolicy::Label, Qt::Horizontal, nullptr, w);
  return std::max(0, s);
}

// Title in capitals filling the width, the trailing text at the right.
// Painted, laid out as its two labels were.
class DetailHeading : public QWidget {
 public:
  // The title is put in capitals here, so title() returns the capitals and not the text passed in.
  // The trailing text keeps its case.
  DetailHeading(const QString& title, const QString& trailing)
      : title_(title.toUpper()), trailing_(trailing), font_(textFont(TextRole::LabelSmall)) {
    // As the labels' sheet set it.
    font_.setPixelSize(11);
    font_.setWeight(QFont::Bold);
    font_.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    // Painted text is not a label that assistive tools can read, so both texts go into the
    // accessible name.
    setAccessibleName(trailing_.isEmpty() ? title_ : title_ + QStringLiteral(", ") + trailing_);
  }
  QString title() const { return title_; }
  QString trailing() const { return trailing_; }
  QSize sizeHint() const override {
    // Polishing first lets the style settle the widget's font before the texts are measured with
    // it.
    ensurePolished();
    const QSize t = plainLabelSize(title_, resolved());
    const QSize tr = trailing_.isEmpty() ? QSize(0, 0) : plainLabelSize(trailing_, resolved());
    // The gap counts only when there is trailing text. A title 80 wide, a gap of 6 and a trailing
    // text 40 wide ask for 126; the title alone asks for 80.
    return {t.width() + (trailing_.isEmpty() ? 0 : lineSpacing(this) + tr.width()), std::max(t.height(), tr.height())};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFont f = resolved();
    p.setFont(f);
    p.setPen(appColors().onSurfaceVariant);
    QRect box = rect();
    if (!trailing_.isEmpty()) {
      const int w = plainLabelSize(trailing_, f).width();
      // QRect::right() is the last pixel inside, hence the + 1. In a box 200 wide starting at 0,
      // right() is 199, so a text 40 wide starts at 160 and ends on the last pixel.
      p.drawText(QRect(box.right() + 1 - w, box.top(), w, box.height()), Qt::AlignLeft | Qt::AlignVCenter, trailing_);
      // The title gets what is left of the trailing text and the gap: with the same numbers and a
      // gap of 6, right() becomes 153, which leaves 154 pixels.
      box.setRight(box.right() - w - lineSpacing(this));
    }
    p.save();
    // Without the clip a title too long for its share would be drawn on under the trailing text,
    // since drawText does not cut at the rectangle's edge by itself when the text is wider.
    p.setClipRect(box);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, title_);
    p.restore();
  }

 private:
  // What font_ sets explicitly wins and the rest comes from the widget's font. Measuring and
  // painting both go through here, so they agree.
  QFont resolved() const { return font_.resolve(font()); }
  QString title_, trailing_;
  QFont font_;
};

QWidget* detailHeading(const QString& title, const QString& trailing = QString()) {
  return new DetailHeading(title, trailing);
}

// A rounded section in the low surface colour, an optional heading on top.
CardFrame* box(QWidget* content, const QString& title = QString(), const QString& trailing = QString()) {
  // The card takes over the content through its layout. The trailing text belongs to the heading,
  // so it is shown only together with a title.
  auto* card = new CardFrame;
  card->setRadius(16);
  card->setFill(appColors().surfaceContainerLow);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(14, 12, 14, 12);
  col->setSpacing(8);
  if (!title.isEmpty()) col->addWidget(detailHeading(title, trailing));
  col->addWidget(content);
  return card;
}

// Label over a bold value in a bordered box.
QWidget* fact(const QString& label, const QString& value) {
  // The value is built apart from the label because it needs its own font: the title role made
  // bold, set directly and not through a style sheet.
  auto* card = new CardFrame;
  card->setRadius(12);
  card->setBorder(appColors().outlineVariant, 1);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(10, 8, 10, 8);
  col->setSpacing(2);
  col->addWidget(plainLabel(label, TextRole::LabelSmall, true));
  auto* v = new FitLabel(value);
  QFont f = textFont(TextRole::TitleSmall);
  f.setWeight(QFont::Bold);
  v->setFont(f);
  v->setObjectName(QStringLiteral("factValue"));
  col->addWidget(v);
  return card;
}

// A painted line of the detail: a name (cut to fit) over an optional
// second line at the left, a figure at the right, and optionally a rule
// below. Laid out as the labels and rule it replaces were: a merchant line
// was three widgets, a recent transaction five.
class DetailLine : public QWidget {
 public:
  // Fields left out of a braced list keep their defaults, so {label} alone means the widget's own
  // font, its own weight and the normal ink.
  struct Text {
    QString text;
    std::optional<TextRole> role;  // none: the widget's own font
    std::optional<QFont::Weight> weight;
    bool muted = false;
  };
  DetailLine(Text name, std::optional<Text> sub, Text value, QMargins margins, bool rule)
      : name_(std::move(name)), sub_(std::move(sub)), value_(std::move(value)), margins_(margins), rule_(rule) {
    // Reads the members, not the parameters, because the parameters have been moved from by now.
    setAccessibleName(name_.text + (sub_ ? QStringLiteral(", ") + sub_->text : QString()) + QStringLiteral(", ") +
                      value_.text);
  }

  QString nameText() const { return name_.text; }
  QString valueText() const { return value_.text; }

  // The width leaves the name out, as the name can be cut. For the height, a name of 20 over a
  // second line of 16 gives 20 + 1 + 16 = 37; margins of 4 and 4 make 45, and the rule with its
  // gap adds 7, so 52.
  QSize sizeHint() const override {
    ensurePolished();
    const Sizes z = sizes();
    return {z.value.width() + lineSpacing(this) + margins_.left() + margins_.right(),
            z.content + margins_.top() + margins_.bottom() + (rule_ ? kRuleGap + 1 : 0)};
  }
  // Keeps 24 pixels for the name beside the value, so that a long name cannot force the panel
  // wider but some of it still has room.
  QSize minimumSizeHint() const override {
    const QSize hint = sizeHint();
    return {hint.width() + 24, hint.height()};
  }

 protected:
  // Elides the name exactly as painting does and compares the result with the full text, so the
  // tooltip appears only when something was cut. Returning true ends the event here; otherwise
  // QWidget would go on to handle its own tooltip.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      // A cut name can be read whole on hover.
      if (shown(nameRect()) != name_.text) QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), name_.text, this);
      else QToolTip::hideText();
      return true;
    }
    return QWidget::event(e);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const Sizes z = sizes();
    const QRect box = contentBox();
    const QColor ink = palette().color(QPalette::WindowText);
    auto draw = [&](const Text& t, const QRect& r, const QString& text) {
      p.setFont(fontOf(t));
      p.setPen(t.muted ? appColors().onSurfaceVariant : ink);
      p.drawText(r, int(Qt::AlignLeft | Qt::AlignVCenter), text);
    };
    // The value is drawn at its full measured width against the right edge, and centred over the
    // whole height even when there are two lines at the left.
    draw(value_, QRect(box.right() + 1 - z.value.width(), box.top(), z.value.width(), box.height()), value_.text);
    const QRect left = nameRect();
    if (sub_) {
      // The two lines share what the column is given beyond their heights.
      const int extra = std::max(0, box.height() - (z.name.height() + kSubGap + z.sub.height()));
      const QRect top(left.left(), box.top(), left.width(), z.name.height() + extra / 2);
      draw(name_, top, shown(top));
      draw(*sub_, QRect(left.left(), top.bottom() + 1 + kSubGap, left.width(), box.bottom() - top.bottom() - kSubGap),
           sub_->text);
    } else {
      draw(name_, left, shown(left));
    }
    // The rule spans the whole widget on its last pixel row, ignoring the margins.
    if (rule_) p.fillRect(QRect(0, height() - 1, width(), 1), appColors().outlineVariant);
  }

 private:
  static constexpr int kSubGap = 1;   // the spacing of the two lines' column
  static constexpr int kRuleGap = 6;  // the section's spacing above its rule
  struct Sizes {
    QSize name, sub, value;
    int content = 0;
  };
  // A role's font is completed from the widget's font, and the weight is applied last so that it
  // overrides the role's own.
  QFont fontOf(const Text& t) const {
    QFont f = t.role ? textFont(*t.role).resolve(font()) : font();
    if (t.weight) f.setWeight(*t.weight);
    return f;
  }
  Sizes sizes() const {
    Sizes z;
    z.name = plainLabelSize(name_.text, fontOf(name_));
    if (sub_) z.sub = plainLabelSize(sub_->text, fontOf(*sub_));
    z.value = plainLabelSize(value_.text, fontOf(value_));
    // The taller side decides: the name with its optional second line, or the value.
    z.content = std::max(z.name.height() + (sub_ ? kSubGap + z.sub.height() : 0), z.value.height());
    return z;
  }
  QRect contentBox() const {
    QRect r = rect().marginsRemoved(margins_);
    // Takes off the same gap and rule that sizeHint() added. At the hinted height of 52 with
    // margins of 4, 45 - 7 leaves the 37 that the text needs.
    if (rule_) r.setBottom(r.bottom() - kRuleGap - 1);
    return r;
  }
  QRect nameRect() const {
    const QRect box = contentBox();
    const int valueWidth = sizes().value.width();
    // In a widget narrower than its value the name's width stops at 0 instead of turning negative.
    return QRect(box.left(), box.top(), std::max(0, box.width() - valueWidth - lineSpacing(this)), box.height());
  }
  // Shared by painting and the tooltip check, so both see the same cut text for a given width.
  QString shown(const QRect& r) const {
    return QFontMetrics(fontOf(name_)).elidedText(name_.text, Qt::ElideRight, r.width());
  }

  Text name_;
  std::optional<Text> sub_;
  Text value_;
  QMargins margins_;
  bool rule_;
};

// Label filling the width, the value at the right.
QWidget* categoryDetailLine(const QString& label, const QString& value) {
  // The label has no role and so follows the widget's font, while the value is fixed to the body
  // role in semi-bold.
  return new DetailLine({label}, std::nullopt, {value, TextRole::BodyMedium, QFont::DemiBold}, QMargins(0, 2, 0, 2),
                        false);
}

// The caption of the fact box already says "Last used", so that prefix is taken off the label. A
// text without the prefix is returned whole.
QString lastUsedShort(const std::optional<QDateTime>& date, const QDateTime& now) {
  if (!date) return QStringLiteral("never");
  QString text = lastUsedLabel(date, now);
  const QString prefix = QStringLiteral("last used ");
  if (text.startsWith(prefix)) text.remove(0, prefix.size());
  return text;
}

}  // namespace

// Both limits are strict: 90 of 100 is still green, 95 and exactly 100 are amber, and 101 takes
// the error colour. A budget of 0 counts as a ratio of 0, which avoids the division and gives
// green.
QColor budgetProgressColor(double spent, double budget) {
  const double r = budget != 0 ? spent / budget : 0;
  if (r > 1) return appColors().error;
  if (r > 0.9) return QColor(0xE2, 0xA0, 0x3F);
  return QColor(0x2E, 0x9D, 0x47);
}

QString budgetProgressText(double spent, double budget) {
  const QString head = formatCurrency(spent) + QStringLiteral(" of ") + formatCurrency(budget) + QStringLiteral(" · ");
  // Spending 120 of 100 gives a ratio of 1.2 and "$20.00 over". Exactly 100 of 100 is not over and
  // falls through to "$0.00 left".
  if (budget != 0 && spent / budget > 1) return head + formatCurrency(spent - budget) + QStringLiteral(" over");
  return head + formatCurrency(budget - spent) + QStringLiteral(" left");
}

// An empty optional equals none of the strings, so a category without a group ends at the last
// line, as does a group name not listed here.
QString budgetGroupLabel(const std::optional<QString>& group) {
  if (group == QStringLiteral("needs")) return QStringLiteral("Need · counts toward 50%");
  if (group == QStringLiteral("discretionary")) return QStringLiteral("Want · counts toward 30%");
  if (group == QStringLiteral("savings")) return QStringLiteral("Savings · counts toward 20%");
  return QStringLiteral("No 50/30/20 group");
}

// The provider is held by reference and must outlive the panel's use of it. The first rebuild() is
// called directly because the signal reports only later changes.
CategoryDetailPanel::CategoryDetailPanel(CategorySpendingProvider& provider, QWidget* parent)
    : QWidget(parent), provider_(provider), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  connect(&provider_, &CategorySpendingProvider::changed, this, &CategoryDetailPanel::rebuild);
  rebuild();
}

// A handler set through setOpenAll() replaces the page entirely.
void CategoryDetailPanel::openAll(const CategorySpend& row) {
  if (openAll_) {
    openAll_(row);
    return;
  }
  // Copied so that the page factory does not depend on the provider's period when it runs. The new
  // screen keeps the period that was shown at the click.
  const AnalyticsPeriod period = provider_.period();
  openFormAsPage(this, [row, period](bool) -> QWidget* { return new CategoryTransactionsScreen(row, period); });
}

// Starts from an empty content widget each time. Sections appear only when their data is there, so
// their order in the column is the order of the code below.
void CategoryDetailPanel::rebuild() {
  const DeferFirstPolish deferPolish;  // the sections' labels are polished once, when placed
  const StyleSheetBatch sheets;
  if (content_) {
    content_->hide();
    // Detaching takes the old content out of the layout at once, while deleteLater() leaves the
    // object alive until control is back in the event loop. A click on one of its own buttons may
    // lead here, and deleting that button during its signal would crash.
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = new QWidget;
  auto* col = new QVBoxLayout(content_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  layout_->addWidget(content_);

  const auto selected = provider_.selected();
  // Without a selection only the hint is built, and none of the row-dependent code below runs.
  if (!selected) {
    QLabel* none = makeWrappedLabel(QStringLiteral("Pick a category to see its details."), TextRole::BodyMedium, true);
    none->setObjectName(QStringLiteral("pickHint"));
    col->addWidget(none);
    col->addStretch(1);
    return;
  }
  // A copy, because the click handlers below capture the row and run long after this function's
  // locals are gone.
  const CategorySpend row = *selected;
  const ColorScheme& c = appColors();
  // Read once, so that all the relative texts of one rebuild refer to the same moment.
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  const QColor color = categoryColor(row);
  const double total = provider_.groups().spentTotal();
  const std::vector<double> trend = provider_.trendFor(row);
  const bool current = provider_.currentMonthIncluded(now);
  const double average = trendAverage(trend, current);
  // max_element() returns end() for an empty trend, which must not be dereferenced, so no months
  // means 0.
  const double highest = trend.empty() ? 0 : *std::max_element(trend.begin(), trend.end());
  const auto lastUsed = provider_.lastUsed(row);
  const AnalyticsPeriod& period = provider_.period();
  // Spending can be set against a monthly budget only over a single month. Any other budget period
  // or kind of view leaves this empty, and the budget section is left out.
  const std::optional<double> monthlyBudget =
      row.budgetPeriod == QStringLiteral("monthly") && period.kind() == PeriodKind::month ? row.budgetAmount
                                                                                          : std::nullopt;

  // Header.
  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  auto* groupLine = new QHBoxLayout;
  groupLine->setSpacing(6);
  groupLine->addWidget(categoryDot(color));
  QLabel* group = detailHeadingLabel(budgetGroupLabel(row.budgetGroup).toUpper());
  group->setObjectName(QStringLiteral("groupLabel"));
  groupLine->addWidget(group, 1);
  left->addLayout(groupLine);
  QLabel* name = plainLabel(row.name, TextRole::TitleLarge);
  name->setObjectName(QStringLiteral("categoryName"));
  name->setWordWrap(true);
  setOwnStyleSheet(name, QStringLiteral("font-weight: bold;"));
  left->addWidget(name);
  auto* chips = new QWidget;
  chips->setObjectName(QStringLiteral("headerChips"));
  auto* flow = new FlowLayout(chips, 6, 4);
  if (row.userHidden) flow->addWidget(new MiniChip(QStringLiteral("Hidden from pickers"), MiniTone::mute));
  // The change chip needs spending in at least one of the two periods; with none in either there
  // is nothing to compare.
  if (row.thisTotal > 0 || row.priorTotal > 0)
    flow->addWidget(new DeltaChip(row, QStringLiteral("vs ") + period.priorChipLabel()));
  // This chip shows the budget whatever its period is, unlike the budget section further down.
  if (row.budgetAmount && *row.budgetAmount > 0)
    flow->addWidget(new MiniChip(QStringLiteral("Budget ") + formatCurrencyCompact(*row.budgetAmount), MiniTone::mute));
  left->addWidget(chips);
  header->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  QLabel* amount = makeLabel(formatCurrency(row.thisTotal), TextRole::HeadlineSmall);
  amount->setObjectName(QStringLiteral("spentAmount"));
  setOwnStyleSheet(amount, QStringLiteral("font-weight: 800;"));
  amount->setAlignment(Qt::AlignRight);
  right->addWidget(amount);
  // The share needs both figures above zero, which also keeps the division from 0. Spending 30 of
  // a total of 120 passes 0.25 on as the share; otherwise the period's name takes its place.
  QLabel* share = makeLabel(row.thisTotal > 0 && total > 0
                                ? QString::number(wholePercent(row.thisTotal / total)) + QStringLiteral("% of spending")
                                : period.shortLabel(now),
                            TextRole::BodySmall, true);
  share->setObjectName(QStringLiteral("shareText"));
  share->setAlignment(Qt::AlignRight);
  right->addWidget(share);
  right->addStretch(1);
  header->addLayout(right);
  col->addLayout(header);

  // Trend.
  QStringList labels;
  for (const QDateTime& m : provider_.trendMonths()) labels << formatMonthShort(m);
  auto* bars = new MonthBars({trend, labels, color, 150, current, false});
  bars->setObjectName(QStringLiteral("trendBars"));
  bars->setFixedHeight(150);
  // The month count comes from the provider, so the heading follows the number of months charted.
  // An average that is not above zero gives an empty trailing text, and the heading shows the
  // title alone.
  CardFrame* trendBox = box(bars, QStringLiteral("Last %1 months").arg(provider_.trendMonths().size()),
                            average > 0 ? QStringLiteral("avg ") + formatCurrencyCompact(average) : QString());
  trendBox->setObjectName(QStringLiteral("trendBox"));
  col->addWidget(trendBox);

  // Facts.
  auto* facts = new QHBoxLayout;
  facts->setSpacing(8);
  // Equal stretch factors let the three boxes share the width evenly.
  facts->addWidget(fact(QStringLiteral("Avg / month"), formatCurrencyCompact(average)), 1);
  facts->addWidget(fact(QStringLiteral("Highest month"), formatCurrencyCompact(highest)), 1);
  QWidget* used = fact(QStringLiteral("Last used"), lastUsedShort(lastUsed, now));
  used->setObjectName(QStringLiteral("lastUsedFact"));
  facts->addWidget(used, 1);
  col->addLayout(facts);

  // Budget.
  if (monthlyBudget && *monthlyBudget > 0) {
    auto* progress = new QWidget;
    auto* pcol = new QVBoxLayout(progress);
    pcol->setContentsMargins(0, 0, 0, 0);
    pcol->setSpacing(6);
    // The ratio is handed over uncapped: 120 spent of 100 gives 1.2, and the percentage in the
    // heading is worked out from the same ratio.
    auto* bar = new RatioBar(row.thisTotal / *monthlyBudget, budgetProgressColor(row.thisTotal, *monthlyBudget),
                             c.surfaceContainerHighest, 8);
    bar->setObjectName(QStringLiteral("budgetBar"));
    pcol->addWidget(bar);
    QLabel* text = makeLabel(budgetProgressText(row.thisTotal, *monthlyBudget), TextRole::BodySmall, true);
    text->setObjectName(QStringLiteral("budgetText"));
    pcol->addWidget(text);
    CardFrame* budgetBox = box(progress, QStringLiteral("Budget · monthly"),
                               QString::number(wholePercent(row.thisTotal / *monthlyBudget)) + QStringLiteral("%"));
    budgetBox->setObjectName(QStringLiteral("budgetBox"));
    col->addWidget(budgetBox);
  }

  // The detail can be absent, in which case both the merchants and the recent section are skipped
  // until a later change brings a rebuild.
  const auto& detail = provider_.detail();
  if (detail && !detail->topMerchants.empty()) {
    auto* list = new QWidget;
    auto* lcol = new QVBoxLayout(list);
    lcol->setContentsMargins(0, 0, 0, 0);
    lcol->setSpacing(2);
    for (const auto& m : detail->topMerchants) lcol->addWidget(categoryDetailLine(m.merchant, formatCurrency(m.total)));
    CardFrame* merchants = box(list, QStringLiteral("Top merchants"));
    merchants->setObjectName(QStringLiteral("merchantsBox"));
    col->addWidget(merchants);
  }

  if (detail && !detail->recent.empty()) {
    auto* recent = new QWidget;
    recent->setObjectName(QStringLiteral("recentSection"));
    auto* rcol = new QVBoxLayout(recent);
    rcol->setContentsMargins(0, 0, 0, 0);
    rcol->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->addWidget(detailHeading(QStringLiteral("Recent")), 1);
    // Shows the count of all transactions, not of the few listed below.
    QPushButton* viewAll = makeButton(QStringLiteral("View all %1 \u203a").arg(detail->transactionCount), ButtonVariant::Text);
    viewAll->setObjectName(QStringLiteral("viewAllCompact"));
    // Captures the row by value, so the link opens the category it was drawn for even if the
    // selection has moved on.
    connect(viewAll, &QPushButton::clicked, this, [this, row] { openAll(row); });
    head->addWidget(viewAll);
    rcol->addLayout(head);
    for (const auto& tx : detail->recent) {
      QString sub = formatDayMonth(QDateTime::fromMSecsSinceEpoch(tx.dateMs));
      // The source is optional and may also be empty; checking both avoids a trailing separator
      // after the date.
      if (tx.src && !tx.src->isEmpty()) sub += QStringLiteral(" · ") + *tx.src;
      auto* item = new DetailLine({tx.merchant, TextRole::BodyMedium, QFont::DemiBold},
                                  DetailLine::Text{sub, TextRole::BodySmall, std::nullopt, true},
                                  {outgoingAmount(tx.amount), TextRole::BodyMedium, QFont::Bold}, QMargins(0, 4, 0, 4),
                                  true);
      item->setObjectName(QStringLiteral("recentTransaction"));
      rcol->addWidget(item);
    }
    // The large button appears only when the list is incomplete: 5 listed of 13 gives "View all 13
    // transactions", 5 of 5 gives none. The cast keeps the comparison between signed numbers.
    if (static_cast<int>(detail->recent.size()) < detail->transactionCount) {
      QPushButton* all = makeButton(QStringLiteral("View all %1 transactions").arg(detail->transactionCount),
                                    ButtonVariant::Outlined);
      all->setObjectName(QStringLiteral("viewAllButton"));
      connect(all, &QPushButton::clicked, this, [this, row] { openAll(row); });
      rcol->addWidget(all);
    }
    col->addWidget(recent);
  }

  // Written as a negation so that zero, negative and NaN totals all get the note.
  if (!(row.thisTotal > 0)) {
    QString note;
    if (!lastUsed) {
      note = QStringLiteral("No spending this period, and this category has never been used.");
    } else {
      QString usedText = lastUsedLabel(lastUsed, now);
      // The label now opens a sentence, so its first "last" is capitalised. A label without that
      // word is used unchanged.
      const int at = usedText.indexOf(QStringLiteral("last"));
      if (at >= 0) usedText.replace(at, 4, QStringLiteral("Last"));
      note = QStringLiteral("No spending this period. ") + usedText + QStringLiteral(".");
    }
    QLabel* text = makeWrappedLabel(note, TextRole::BodyMedium, true);
    text->setObjectName(QStringLiteral("noSpendingNote"));
    col->addWidget(box(text));
  }

  // A row without an id gets no buttons at all.
  if (row.id) {
    auto* buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("categoryButtons"));
    auto* bflow = new FlowLayout(buttons, 8, 8);
    // System categories cannot be edited from here, but the button after this one still lets them
    // be hidden or shown.
    if (!row.isSystem) {
      QPushButton* edit = makeButton(QStringLiteral("Edit"), ButtonVariant::Filled);
      edit->setObjectName(QStringLiteral("editCategory"));
      edit->setIcon(materialIcon(MaterialIcon::Edit, c.onPrimary));
      connect(edit, &QPushButton::clicked, this,
              [this, row] { runCategoryAction(this, provider_, row, CategoryRowAction::edit); });
      bflow->addWidget(edit);
    }
    const bool hidden = row.userHidden;
    QPushButton* toggle =
        makeButton(hidden ? QStringLiteral("Show in pickers") : QStringLiteral("Hide from pickers"), ButtonVariant::Outlined);
    toggle->setObjectName(QStringLiteral("toggleCategory"));
    toggle->setIcon(materialIcon(hidden ? MaterialIcon::Visibility : MaterialIcon::VisibilityOff, c.primary));
    // The handler keeps the hidden state the button was labelled with, so a click does what its
    // text says.
    connect(toggle, &QPushButton::clicked, this, [this, row, hidden] {
      runCategoryAction(this, provider_, row, hidden ? CategoryRowAction::show : CategoryRowAction::hide);
    });
    bflow->addWidget(toggle);
    col->addWidget(buttons);
  }
  // Takes up the spare height below, so the sections stay together at the top.
  col->addStretch(1);
}

}  // namespace cw
