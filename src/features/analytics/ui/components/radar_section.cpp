/*
 * Shows how spending was shared out in two date ranges: a filled radar shape with an outline over
 * it, a legend, and a sentence about the largest shift. The section holds one optional result and
 * hands it to both the chart box and the callout, so the two agree; an absent result means
 * loading, and one without axes means nothing was spent. The result comes from a database watch on
 * the four bounds, or from the caller through setGiven, which ends that watch. Child widgets are
 * made first, because the later steps use them without a null check. The info sheet stands apart
 * from this flow.
 */
#include "features/analytics/ui/components/radar_section.h"
#include "features/analytics/ui/components/kept_picture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/analytics/analytics_period.h"
#include "features/analytics/ui/components/analytics_icons.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

// Painter --------------------------------------------------------------------

void ComparisonRadarPainter::paint(QPainter& p, const QSizeF& size) const {
  // The current shape decides how many arms there are. Without it there is no geometry for the
  // outline, so a prior shape on its own draws nothing.
  const int n = current ? int(current->size()) : 0;
  if (n == 0) return;
  SpendingRadarPainter{current, currentColor, gridColor, labelStyle}.paint(p, size);
  if (!prior || prior->empty()) return;
  // Over the labels, on the same geometry as the filled shape.
  QPolygonF outline;
  for (int i = 0; i < n; ++i) {
    // The two shapes are matched by position, not by label. A shorter prior is filled up with 0:
    // with 5 current axes and 3 prior ones, arms 3 and 4 of the outline take 0. Extra prior axes
    // are ignored.
    const double v = size_t(i) < prior->size() ? (*prior)[size_t(i)].value : 0;
    outline << SpendingRadarPainter::vertex(size, i, n, v);
  }
  // The pen, brush and antialiasing set below are undone by restore, so the caller's painter comes
  // back as it was.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(priorColor, 1.5);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  // Without a fill the current shape stays visible inside the outline.
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(outline);
  p.restore();
}

bool ComparisonRadarPainter::shouldRepaint(const ComparisonRadarPainter& old) const {
  // The axes are compared as shared pointers, not by content. Figures changed in place inside the
  // same vector would go unnoticed, so new figures need a new vector, as RadarChartBox::setData
  // makes.
  return current != old.current || prior != old.prior || currentColor != old.currentColor ||
         priorColor != old.priorColor;
}

// Callout text ---------------------------------------------------------------

QString radarCalloutText(const std::optional<RadarComparisonData>& data) {
  // Loading has to be told apart first, since the test for empty axes reads through the optional.
  if (!data) return QStringLiteral("Loading spending data...");
  if (data->axes.empty()) return QStringLiteral("No spending recorded yet. Add expenses to see your spending shape.");
  const RadarComparisonAxis* best = nullptr;
  double bestShift = 0;
  for (const RadarComparisonAxis& a : data->axes) {
    const double shift = std::abs(a.current - a.prior);
    // The strict comparison keeps the first axis when two shifts are equal, and leaves best null
    // when nothing moved at all.
    if (shift > bestShift) {
      bestShift = shift;
      best = &a;
    }
  }
  // Values are fractions of 1, so the limit is three points: 0.30 against 0.28 counts as steady,
  // while 0.30 against 0.25 goes on and is reported as 5.
  if (!best || bestShift < 0.03)
    return QStringLiteral("Your spending shape looks pretty similar to last month -- nice and steady.");
  const QString n = QString::number(qint64(std::round(bestShift * 100)));  // halves away from zero
  // The shift is at least 0.03 here, so the two values differ and the other branch really is a
  // fall.
  if (best->current > best->prior)
    return QStringLiteral("Your ") + best->label + QStringLiteral(" spending is up this month (about ") + n +
           QStringLiteral("% more than last month). Take a look to see if that was a one-time expense or "
                          "something that will repeat.");
  return QStringLiteral("Your ") + best->label + QStringLiteral(" spending is down this month (about ") + n +
         QStringLiteral("% less than last month). Nice work -- that is the biggest shift in your spending shape.");
}

RadarSectionArgs RadarSectionArgs::forPeriod(const AnalyticsPeriod& period, const QDateTime& now) {
  // The braces fill the struct by position. Four of the values are plain qint64, so a changed
  // order here or in the struct would still compile and would query the wrong ranges.
  return {period.shortLabel(now), period.priorLabel(), period.fromMs(), period.toMs(), period.priorFromMs(),
          period.fromMs()};
}

// Chart box ------------------------------------------------------------------

class RadarChartBox : public QWidget {
 public:
  explicit RadarChartBox(QWidget* parent = nullptr) : QWidget(parent) {
    setObjectName(QStringLiteral("radarChart"));
    setFixedHeight(240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The stack shows one page at a time. The canvas is added first, so it is the current page
    // until setData chooses another.
    stack_ = new QStackedLayout(this);
    canvas_ = new QWidget;
    // Read as a chart: each axis's share now and before.
    setAccessibleRole(canvas_, QAccessible::Chart);
    canvas_->setAccessibleName(QStringLiteral("Spending shape"));
    stack_->addWidget(canvas_);
    // The canvas is a plain QWidget without a paintEvent of its own; this filter is what draws the
    // chart on it.
    canvas_->installEventFilter(this);
  }

  void setData(const std::optional<RadarComparisonData>& value) {
    if (!value) {
      showSpinner();
      return;
    }
    if (value->axes.empty()) {
      showEmpty();
      return;
    }
    // Both vectors are filled in one loop, which gives them the same length and order.
    // ComparisonRadarPainter relies on that when it pairs the arms by index.
    auto current = std::make_shared<std::vector<RadarAxisData>>();
    auto prior = std::make_shared<std::vector<RadarAxisData>>();
    QStringList said;
    const auto percent = [](double share) -> QString {
      return QString::number(std::lround(share * 100)) + QLatin1Char('%');
    };
    for (const RadarComparisonAxis& a : value->axes) {
      current->push_back({a.label, a.current});
      prior->push_back({a.label, a.prior});
      // A screen reader gets the figures as text, for example "Gas 30% now, 25% before", with the
      // axes parted by semicolons.
      said << a.label + QStringLiteral(" ") + percent(a.current) + QStringLiteral(" now, ") + percent(a.prior) +
                  QStringLiteral(" before");
    }
    canvas_->setAccessibleDescription(said.join(QStringLiteral("; ")));
    const ColorScheme& c = appColors();
    RadarLabelStyle style{textFont(TextRole::LabelSmall), c.onSurface, -1};
    ComparisonRadarPainter next{current, prior, c.primary, c.outline, c.outlineVariant, style};
    // The first figures find no painter to compare with. After that, a new painter drops the kept
    // picture before asking for a repaint, because the canvas is painted through that picture.
    if (!painter_ || next.shouldRepaint(*painter_)) {
      painter_ = next;
      picture_.drop();
      canvas_->update();
    }
    stack_->setCurrentWidget(canvas_);
  }

  bool showsSpinner() const { return spinnerBox_ && stack_->currentWidget() == spinnerBox_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Until the first figures arrive there is no painter, and the paint event takes its normal
    // path. Once there is one, returning true ends the event here, so the canvas does not handle
    // it as well.
    if (watched == canvas_ && e->type() == QEvent::Paint && painter_) {
      picture_.paint(canvas_, [this](QPainter& p) { painter_->paint(p, canvas_->size()); });
      return true;
    }
    // Other canvas events are shown to the kept picture, which may drop itself on them, and then
    // go on as usual.
    if (watched == canvas_) picture_.dropOn(e);
    return QWidget::eventFilter(watched, e);
  }

 private:
  // The spinner and the empty text are made when first shown: a box opened
  // on its figures never shows them.
  void showSpinner() {
    // Made once and then reused; the null test also keeps a second page from being added to the
    // stack on each later load.
    if (!spinnerBox_) {
      spinnerBox_ = new QWidget;
      auto* centre = new QVBoxLayout(spinnerBox_);
      auto* spinner = new BusySpinner(24, appColors().primary);
      spinner->setObjectName(QStringLiteral("radarSpinner"));
      centre->addWidget(spinner, 0, Qt::AlignCenter);
      stack_->addWidget(spinnerBox_);
    }
    stack_->setCurrentWidget(spinnerBox_);
  }
  void showEmpty() {
    if (!empty_) {
      empty_ = makeLabel(QStringLiteral("No spending data for this period."), TextRole::BodySmall, true);
      empty_->setObjectName(QStringLiteral("radarEmpty"));
      empty_->setAlignment(Qt::AlignCenter);
      stack_->addWidget(empty_);
    }
    stack_->setCurrentWidget(empty_);
  }

  QStackedLayout* stack_ = nullptr;
  QWidget* spinnerBox_ = nullptr;
  QLabel* empty_ = nullptr;
  QWidget* canvas_ = nullptr;
  // Empty until the first result with axes. It stays set while the spinner or the empty text is in
  // front, so the next figures are compared with the last ones drawn.
  std::optional<ComparisonRadarPainter> painter_;
  KeptPicture picture_;
};

namespace {

// sizeHint and paintEvent both add up these three distances, so a change in how one uses them must
// be made in the other too.
constexpr int kLegendDot = 10;
constexpr int kLegendGap = 6;       // dot to label
constexpr int kLegendBetween = 16;  // first label to second dot

// A 10-pixel circle with a 1.5 border, filled or hollow, at `topLeft`.
void paintLegendDot(QPainter& p, const QPointF& topLeft, const QColor& color, bool filled) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.5));
  p.setBrush(filled ? QBrush(color) : QBrush(Qt::transparent));
  // Half of the 1.5 pen falls outside the ellipse. An inset of 0.75 and a size of 8.5 put the
  // outer edge at 0 and 10, which fills the 10-pixel square without being cut.
  p.drawEllipse(QRectF(topLeft + QPointF(0.75, 0.75), QSizeF(8.5, 8.5)));
  p.restore();
}

QSize legendTextSize(const QFont& font, const QString& text) {
  // The box is just a generous bound, and no word wrap is asked for. Measuring and painting both
  // use this function, so the second dot lands where the size hint left room for it.
  return QFontMetrics(font).boundingRect(0, 0, 2000, 2000, int(Qt::AlignLeft) | int(Qt::TextExpandTabs), text).size();
}

}  // namespace

RadarLegend::RadarLegend(QString current, QString prior, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("radarLegend"));
  setLabels(std::move(current), std::move(prior));
}

void RadarLegend::setLabels(QString current, QString prior) {
  // Unchanged labels cost no layout or repaint. Two empty labels given at construction also stop
  // here, as the members start empty.
  if (current == current_ && prior == prior_) return;
  current_ = std::move(current);
  prior_ = std::move(prior);
  setAccessibleName(current_ + QStringLiteral(", ") + prior_);
  // The size hint depends on the text, so the layout must be told; a repaint alone would keep the
  // old width and could cut off a longer label.
  updateGeometry();
  update();
}

// The small label role's font in the sheet's family, as the labels had it.
QFont RadarLegend::labelFont() const { return textFont(TextRole::LabelSmall).resolve(font()); }

QSize RadarLegend::sizeHint() const {
  // A style sheet's font is applied when the widget is polished. Measuring before that could use
  // another font than the one painted.
  ensurePolished();
  const QFont f = labelFont();
  const QSize a = legendTextSize(f, current_), b = legendTextSize(f, prior_);
  // With labels 60 and 70 wide the width is 2 * 16 + 60 + 16 + 70 = 178. The height is that of the
  // tallest part, so the dot fits even beside smaller text.
  return {2 * (kLegendDot + kLegendGap) + a.width() + kLegendBetween + b.width(),
          std::max({kLegendDot, a.height(), b.height()})};
}

void RadarLegend::paintEvent(QPaintEvent*) {
  const ColorScheme& c = appColors();
  QPainter p(this);
  const QFont f = labelFont();
  const int h = height();
  const int dotY = (h - kLegendDot) / 2;
  p.setFont(f);
  const QColor ink = palette().color(QPalette::WindowText);
  // x runs from left to right. With a first label 60 wide, the dots start at 0 and 92 and the
  // texts at 16 and 108; a second label of 70 then ends at 178, the width sizeHint gives.
  int x = 0;
  paintLegendDot(p, QPointF(x, dotY), c.primary, true);
  x += kLegendDot + kLegendGap;
  const int a = legendTextSize(f, current_).width();
  p.setPen(ink);
  p.drawText(QRect(x, 0, a, h), Qt::AlignLeft | Qt::AlignVCenter, current_);
  x += a + kLegendBetween;
  paintLegendDot(p, QPointF(x, dotY), c.outline, false);
  x += kLegendDot + kLegendGap;
  p.setPen(ink);
  p.drawText(QRect(x, 0, legendTextSize(f, prior_).width(), h), Qt::AlignLeft | Qt::AlignVCenter, prior_);
}

// Callout ---------------------------------------------------------------------

RadarCalloutWidget::RadarCalloutWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("radarCallout"));
  // A QWidget subclass does not paint its style sheet background without this attribute. The
  // selector below also depends on the object name set above.
  setAttribute(Qt::WA_StyledBackground);
  const ColorScheme& c = appColors();
  setOwnStyleSheet(this, QStringLiteral("#radarCallout { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(cssColor(c.surfaceContainerLow), cssColor(c.outlineVariant)));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(10);
  auto* bulb = new QLabel;
  bulb->setPixmap(materialPixmap(kIconLightbulb, 20, c.primary, devicePixelRatioF()));
  bulb->setFixedSize(20, 20);
  row->addWidget(bulb, 0, Qt::AlignTop);
  // The text starts as the loading sentence, so the callout reads correctly before setData is
  // first called.
  text_ = makeWrappedLabel(radarCalloutText(std::nullopt), TextRole::BodySmall, true);
  text_->setObjectName(QStringLiteral("radarCalloutText"));
  row->addWidget(text_, 1);
}

void RadarCalloutWidget::setData(const std::optional<RadarComparisonData>& value) {
  text_->setText(radarCalloutText(value));
}

QString RadarCalloutWidget::text() const { return text_->text(); }

// Section ----------------------------------------------------------------------

AnalyticsRadarSection::AnalyticsRadarSection(RadarSectionArgs args, QWidget* parent)
    : QWidget(parent), args_(std::move(args)) {
  // The watch may answer inside subscribe, and its callback uses the chart and the callout, so
  // they must exist by then. The last call shows that answer, or the loading state if none has
  // come.
  build();
  subscribe();
  showData();
}

AnalyticsRadarSection::AnalyticsRadarSection(RadarSectionArgs args, std::optional<RadarComparisonData> given,
                                             QWidget* parent)
    : QWidget(parent), args_(std::move(args)), data_(std::move(given)) {
  // No watch is started here. The given figures stay until setGiven, or setArgs with other bounds,
  // replaces them.
  build();
  showData();
}

void AnalyticsRadarSection::build() {
  setObjectName(QStringLiteral("analyticsRadarSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  chart_ = new RadarChartBox;
  column->addWidget(chart_);

  legend_ = new RadarLegend(args_.currentLabel, args_.priorLabel);
  column->addWidget(legend_, 0, Qt::AlignLeft);

  callout_ = new RadarCalloutWidget;
  column->addWidget(callout_);
}

void AnalyticsRadarSection::setLabels() { legend_->setLabels(args_.currentLabel, args_.priorLabel); }

void AnalyticsRadarSection::setGiven(RadarSectionArgs args, std::optional<RadarComparisonData> given) {
  // The watch ends before the new figures are stored, so a late answer cannot overwrite them.
  subscription_.cancel();
  args_ = std::move(args);
  setLabels();
  data_ = std::move(given);
  showData();
}

void AnalyticsRadarSection::setArgs(RadarSectionArgs args) {
  // This must be worked out before args_ is overwritten; afterwards there would be nothing left to
  // compare with.
  const bool resubscribe = !args.sameBounds(args_);
  args_ = std::move(args);
  setLabels();
  // Same bounds leave the data and its source alone, so figures handed in through setGiven also
  // survive a change of labels.
  if (!resubscribe) return;
  // The old ranges' values must never arrive after the change.
  subscription_.cancel();
  // Clearing comes before subscribing. An answer delivered inside subscribe would otherwise be
  // wiped out and the chart would go on loading.
  data_.reset();
  showData();
  subscribe();
}

void AnalyticsRadarSection::subscribe() {
  AppSession* session = AppSession::current();
  // Without a session the section stays in its loading state; it tries again when setArgs brings
  // other bounds.
  if (!session) return;
  QPointer<AnalyticsRadarSection> self(this);
  // The query takes the prior range before the current one, the reverse of the order in
  // RadarSectionArgs. All four are qint64, so a mix-up would compile.
  subscription_ = analyticsDao(session->database())
                      .watchRadarComparison(
                          args_.priorFromMs, args_.priorToMs, args_.currentFromMs, args_.currentToMs,
                          [self](const RadarComparisonData& data) {
                            // The guarded pointer turns null when the section is destroyed, so an
                            // answer that comes later is dropped.
                            if (!self) return;
                            self->data_ = data;
                            self->showData();
                          },
                          [](const std::exception& error) {
                            // The chart keeps loading; the failure goes to the log only.
                            AppErrorLogger::log(QStringLiteral("Spending shape comparison"), error);
                          });
}

void AnalyticsRadarSection::showData() {
  chart_->setData(data_);
  callout_->setData(data_);
}

// Info sheet -------------------------------------------------------------------

namespace {

// The row is returned without a parent; it gets one when the caller's layout is installed on a
// widget and takes it in. The text column has the stretch, so long bodies wrap beside a fixed
// icon.
QWidget* radarInfoRow(MaterialIcon icon, const QColor& iconColor, const QString& heading, const QString& body) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(12);
  auto* glyph = new QLabel;
  glyph->setPixmap(materialPixmap(icon, 22, iconColor, row->devicePixelRatioF()));
  glyph->setFixedSize(22, 22);
  h->addWidget(glyph, 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(makeBoldLabel(heading, TextRole::TitleSmall));
  text->addWidget(makeWrappedLabel(body, TextRole::BodySmall, true));
  h->addLayout(text, 1);
  return row;
}

}  // namespace

ModalOverlay* RadarInfoSheet::show(QWidget* context) {
  const ColorScheme& c = appColors();
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("radarInfoSheet"));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(24, 8, 24, 24);
  column->setSpacing(16);
  column->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);
  column->addWidget(makeBoldLabel(QStringLiteral("How to read this chart"), TextRole::TitleLarge));
  column->addWidget(
      radarInfoRow(kIconRadar, c.primary, QStringLiteral("Each point is a spending category"),
                   QStringLiteral("The chart has one arm for each of your top spending categories -- things "
                                  "like Groceries, Gas, or Dining Out. The further out a point is, the more "
                                  "you spent there.")));
  column->addWidget(radarInfoRow(kIconFilledCircle, c.primary, QStringLiteral("Filled shape = this month"),
                                 QStringLiteral("The solid blue shape shows what you have spent so far this month. A "
                                                "bigger shape means more total spending.")));
  column->addWidget(
      radarInfoRow(kIconHollowCircle, c.outline, QStringLiteral("Outline = last month"),
                   QStringLiteral("The grey outline shows last month for comparison. If this month's shape "
                                  "is bigger in one direction, you spent more there than last month.")));
  column->addWidget(
      radarInfoRow(kIconOpposingArrows, c.secondary, QStringLiteral("Shape shifts tell a story"),
                   QStringLiteral("If the shape grows in one corner and shrinks in another, your spending "
                                  "moved around. No alarm colors are used -- this chart is just for "
                                  "awareness, not judgment.")));
  QPushButton* done = makeButton(QStringLiteral("Got it"), ButtonVariant::Filled);
  done->setObjectName(QStringLiteral("radarInfoDone"));
  done->setMinimumHeight(44);
  column->addWidget(done);
  ModalOverlay* overlay = ModalOverlay::open(context, sheet, OverlayOptions::bottomSheet());
  // The overlay is the context object of the connection, so the connection ends with it and the
  // captured pointer is not used after its destruction.
  QObject::connect(done, &QPushButton::clicked, overlay, [overlay] { overlay->finish(); });
  return overlay;
}

}  // namespace cw
