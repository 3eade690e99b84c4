/*
 * Builds the widgets of a year in review: a strip of year chips, a section header, a teaching note
 * and the cards for the year's figures, top categories, savings and loan payments. The header, the
 * glance card and the category row hold no child labels: each text is a YearReviewText whose room
 * reserves the space, and paintEvent draws the text into the geometry that room was given. The
 * header has no layout and places its title's room itself. The remaining cards are put together
 * from child widgets. Figures come in through the constructors and stay as they are; only the
 * picker has a setter, for the chosen year.
 */
#include "features/analytics/ui/components/year_review_cards.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "features/analytics/review_figures.h"
#include "features/analytics/ui/components/ratio_bar.h"
#include "features/analytics/ui/components/review_page.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/tinted_label.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

YearReviewText::YearReviewText(QString text, QFont font, QColor ink, int flags, bool elided, int leastWidth)
    : text_(std::move(text), std::move(font), std::move(ink)), flags_(flags), elided_(elided) {
  // An elided label asks for no width of its own and for at least 24 pixels.
  QSize hint = text_.labelSize();
  // Counts only for a text that is not elided: with a leastWidth of 36, a text 20 wide asks for 36
  // and one 50 wide keeps its 50.
  hint.setWidth(std::max(hint.width(), leastWidth));
  // Nothing here deletes the room. It must go to exactly one owner, either a layout, which deletes
  // its items, or a holder such as the section header's ownTitleRoom_.
  room_ = elided ? new PaintedPartItem(QSize(0, hint.height()), QSize(24, hint.height())) : new PaintedPartItem(hint);
}

// Reads the room's present geometry, so an elided text has a meaningful answer only once the room
// has been placed. A text that is not elided comes back whole, however narrow its room.
QString YearReviewText::shownText() const {
  return elided_ ? text_.elidedTo(room_->geometry().width()) : text_.value;
}

void YearReviewText::paint(QPainter& p, const QColor& ink) const {
  text_.paint(p, room_->geometry(), ink, flags_, elided_);
}

namespace {

// The dynamic property lets the colour be read back from the label; rgb() reports it as opaque,
// whatever the alpha of the tint.
QLabel* tone(QLabel* label, const QColor& color) {
  tintLabel(label, color);
  label->setProperty("toneRgb", color.rgb());
  return label;
}

}  // namespace

// Chips run from the oldest year to the current one, so a currentYear of 2025 gives 2021 to 2025.
// A click only reports its year through onChosen; the handler does not move the highlight, which
// is up to a call of setSelectedYear.
YearReviewYearPicker::YearReviewYearPicker(int selectedYear, int currentYear, std::function<void(int)> onChosen,
                                           QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("yearPicker"));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // Put together in place, each widget under the parent it keeps, and the
  // scroll's own sheet set last: a subtree moved under a sheet, or given
  // one, has each of its widgets restyled.
  auto* scroll = new QScrollArea(this);
  outer->addWidget(scroll);
  scroll->setFrameShape(QFrame::NoFrame);
  // Hidden by policy, the bars still exist and keep a range and a value, which ensureWidgetVisible
  // and the rangeChanged handler below depend on.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  auto* row = new QWidget;
  row->setAttribute(Qt::WA_TranslucentBackground);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  for (int y = currentYear - 4; y <= currentYear; ++y) {
    auto* chip = new ChipButton(QString::number(y), row);
    chip->setObjectName(QStringLiteral("year_%1").arg(y));
    // Both captures are copies, since the handler outlives the constructor's arguments and the
    // loop variable. An empty onChosen makes a click do nothing here.
    connect(chip, &QPushButton::clicked, this, [onChosen, y] {
      if (onChosen) onChosen(y);
    });
    chips_.emplace_back(y, chip);
    h->addWidget(chip);
  }
  // Set once its chips are laid in it, so the chosen one is found in place.
  scroll->setWidget(row);
  // A viewport fills itself from the palette by default, which would hide what lies behind the
  // chips.
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  // Has to be set before the handler and the setSelectedYear call below, as both go through
  // scroll_.
  scroll_ = scroll;
  // A narrow bar keeps the chosen year in view whenever it is laid out anew.
  connect(scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
    if (selected_) scroll_->ensureWidgetVisible(selected_, 0, 0);
  });
  setSelectedYear(selectedYear);
}

bool YearReviewYearPicker::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  // Fitted to the chips once placed: asked for their size before, they
  // would be styled apart, then once more where they stay.
  if (e->type() == QEvent::Polish) {
    // The maximum width stops the strip from stretching past its chips, while a narrow parent can
    // still squeeze it and leave the row to scroll. The height is fixed because nothing scrolls
    // vertically.
    const QSize chips = scroll_->widget()->sizeHint();
    scroll_->setMaximumWidth(chips.width() + 2);
    scroll_->setFixedHeight(chips.height() + 2);
  }
  return handled;
}

// Does not call onChosen, so it can be used from within that callback without a loop. The chips'
// years are distinct, so at most one is highlighted: with 2021 to 2025 and year 2023, the third.
void YearReviewYearPicker::setSelectedYear(int year) {
  for (auto& [y, chip] : chips_) {
    chip->setHighlighted(y == year);
    if (y == year) selected_ = chip;
  }
  if (selected_) scroll_->ensureWidgetVisible(selected_, 0, 0);
}

namespace {

constexpr int kHeaderTop = 8;  // the header's top margin
constexpr int kHeaderGap = 2;  // between the title and the subtitle
// Shared by the calls that measure the subtitle and the one that draws it, so the lines break
// where they did when the height was taken.
constexpr int kWrapFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

}  // namespace

YearReviewSectionHeader::YearReviewSectionHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent), subtitle_(subtitle), subtitleFont_(textFont(TextRole::BodySmall)) {
  setObjectName(QStringLiteral("sectionHeader"));
  QFont titleFont = textFont(TextRole::TitleMedium);
  titleFont.setWeight(QFont::Bold);
  title_ = std::make_unique<YearReviewText>(title, titleFont);
  // Not in a layout: placed by the paint.
  ownTitleRoom_.reset(title_->room());
  // The height depends on the width, because a narrower header wraps its subtitle onto more lines.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAccessibleRole(this, QAccessible::Heading);
  // The texts are painted, so there are no child labels for a screen reader to find; the name has
  // to carry both.
  setAccessibleName(title + QStringLiteral(", ") + subtitle);
}

YearReviewSectionHeader::~YearReviewSectionHeader() = default;

QString YearReviewSectionHeader::title() const { return title_->text(); }

// Where a wrapped label of the subtitle `width` wide draws it: its height
// is the one that label asked for.
QRect YearReviewSectionHeader::subtitleRect(int width) const {
  // An unused slot is an invalid QSize of -1 by -1; the height test below keeps it from passing
  // for an answer.
  const auto kept = std::find_if(heights_.begin(), heights_.end(), [&](const QSize& h) { return h.width() == width; });
  int height = 0;
  if (kept != heights_.end() && kept->height() > 0) {
    height = kept->height();
  } else {
    // Only the height is of use: the flags centre the text in the 2000 high box, so the
    // rectangle's top is not zero.
    height = QFontMetrics(subtitleFont_).boundingRect(QRect(0, 0, width, 2000), kWrapFlags, subtitle_).height();
    // The four slots are used in turn, so a fifth width replaces the oldest: after slot 3 comes (3
    // + 1) % 4 = 0. Text and font are fixed at construction, so no kept height goes stale.
    heights_[nextHeight_] = QSize(width, height);
    nextHeight_ = (nextHeight_ + 1) % heights_.size();
  }
  return {0, kHeaderTop + title_->room()->sizeHint().height() + kHeaderGap, width, height};
}

namespace {

// The size a wrapped label asks for before it is given a width: it tries
// a wide box, then narrower ones while the text stays on few lines.
QSize wrappedLabelHint(const QFontMetrics& fm, const QString& text) {
  // With an average character of 6 pixels the first box is 480 wide. A single line of 200 passes
  // the 240 test unchanged, but exceeds 120 and is wrapped again at that width; a single line of
  // 100 stays as it is.
  const int w = qMin(fm.averageCharWidth() * 80, QWIDGETSIZE_MAX);
  QRect br = fm.boundingRect(0, 0, w, 2000, kWrapFlags, text);
  if (br.height() < 4 * fm.lineSpacing() && br.width() > w / 2) br = fm.boundingRect(0, 0, w / 2, 2000, kWrapFlags, text);
  if (br.height() < 2 * fm.lineSpacing() && br.width() > w / 4) br = fm.boundingRect(0, 0, w / 4, 2000, kWrapFlags, text);
  return br.size();
}

}  // namespace

QSize YearReviewSectionHeader::sizeHint() const {
  // An invalid size means not worked out yet. The answer can be kept for good because neither the
  // texts nor their fonts change later.
  if (hint_.isValid()) return hint_;
  const QSize sub = wrappedLabelHint(QFontMetrics(subtitleFont_), subtitle_);
  const QSize title = title_->room()->sizeHint();
  hint_ = QSize(qMax(title.width(), sub.width()), kHeaderTop + title.height() + kHeaderGap + sub.height());
  return hint_;
}

QSize YearReviewSectionHeader::minimumSizeHint() const {
  if (minimumHint_.isValid()) return minimumHint_;
  // A wrapped label's least: its longest word wide, one line high.
  const QFontMetrics fm(subtitleFont_);
  // A box of zero width forces a break at every chance, so the widest line left is the longest
  // word.
  const int word = fm.boundingRect(0, 0, 0, 2000, kWrapFlags, subtitle_).width();
  const int line = std::min(fm.boundingRect(0, 0, QWIDGETSIZE_MAX, 2000, kWrapFlags, subtitle_).height(),
                            wrappedLabelHint(fm, subtitle_).height());
  const QSize title = title_->room()->minimumSize();
  minimumHint_ = QSize(qMax(title.width(), word), kHeaderTop + title.height() + kHeaderGap + line);
  return minimumHint_;
}

// QRect::bottom() is top + height - 1, hence the 1. A title 20 high and a subtitle 16 high put the
// subtitle at 8 + 20 + 2 = 30 and its bottom at 45, so the header needs 46.
int YearReviewSectionHeader::heightForWidth(int width) const { return subtitleRect(width).bottom() + 1; }

void YearReviewSectionHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // No layout sets this geometry, so it is renewed at each paint for the present width.
  // subtitleRect adds up the same top margin and title height, which keeps the subtitle below the
  // title.
  title_->room()->setGeometry(QRect(0, kHeaderTop, width(), title_->room()->sizeHint().height()));
  title_->paint(p, palette().color(QPalette::WindowText));
  p.setFont(subtitleFont_);
  p.setPen(appColors().onSurfaceVariant);
  p.drawText(subtitleRect(width()), kWrapFlags, subtitle_);
}

YearReviewEducationCard::YearReviewEducationCard(MaterialIcon icon, const QString& text, QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("educationCard"));
  const ColorScheme& c = appColors();
  setRadius(12);
  QColor tint = c.primaryContainer;
  // Changes a copy, so the scheme's own colour keeps its alpha.
  tint.setAlpha(110);
  setFill(tint);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(10);
  row->addWidget(new IconView(icon, 18, c.primary), 0, Qt::AlignTop);
  // The stretch gives the text all the width the icon leaves; the icon is aligned to the top so
  // that it stays by the first line when the text wraps.
  row->addWidget(makeWrappedLabel(text, TextRole::BodySmall), 1);
}

YearReviewGlanceCard::YearReviewGlanceCard(const MonthlySummary& s, double previousIncome, int year,
                                           QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("glanceCard"));
  dressFigureCard(this);
  const ColorScheme& c = appColors();
  const double net = s.income - s.spending;
  const double rate = glanceSavingsRate(s.income, s.spending);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 14, 16, 14);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(14);
  QFont valueFont = textFont(TextRole::TitleMedium);
  valueFont.setWeight(QFont::Bold);
  // Label, bold value and an optional sub-line, at the top of its cell.
  const auto add = [&](int row, int column, const QString& name, const QString& label, const QString& value,
                       const std::optional<QString>& subLine, const QColor& subColor,
                       const std::optional<QColor>& valueColor) {
    // Without a valueColor the value gets an invalid QColor, and so is painted in the ink that
    // paintEvent passes.
    Stat stat{name, std::make_unique<YearReviewText>(label, textFont(TextRole::LabelSmall), c.onSurfaceVariant),
              std::make_unique<YearReviewText>(value, valueFont, valueColor.value_or(QColor())), nullptr,
              valueColor};
    auto* cell = new QVBoxLayout;
    cell->setSpacing(2);
    cell->addItem(stat.label->room());
    cell->addItem(stat.value->room());
    if (subLine) {
      stat.subLine = std::make_unique<YearReviewText>(*subLine, textFont(TextRole::LabelSmall), subColor);
      cell->addItem(stat.subLine->room());
    }
    grid->addLayout(cell, row, column, Qt::AlignTop);
    // The rooms now belong to the cell's layout and the texts to stats_. The texts live on the
    // heap, so growing the vector does not move them.
    stats_.push_back(std::move(stat));
  };
  const std::optional<QString> change = incomeChangeText(s.income, previousIncome, year);
  // An unchanged income counts as risen: 5000 after 5000 is green, 4999 after 5000 takes the error
  // colour. It shows only when there is a change text.
  const bool rose = s.income >= previousIncome;
  add(0, 0, QStringLiteral("totalIncome"), QStringLiteral("Total Income"), formatCurrency(s.income), change,
      rose ? QColor(kSuccessGreen) : c.error, std::nullopt);
  add(0, 1, QStringLiteral("totalSpent"), QStringLiteral("Total Spent"), formatCurrency(s.spending), std::nullopt,
      c.onSurface, std::nullopt);
  // The label carries the sign and the amount is absolute: an income of 3000 and a spending of
  // 3400 read "Net Deficit" with 400. A net of exactly zero reads "Net Saved".
  add(1, 0, QStringLiteral("net"), net >= 0 ? QStringLiteral("Net Saved") : QStringLiteral("Net Deficit"),
      formatCurrency(std::abs(net)), std::nullopt, c.onSurface, net >= 0 ? QColor(kSuccessGreen) : c.error);
  // A rate of 0.20 is green, 0.16 amber, and 0.09 keeps the plain text colour. Without an income
  // the colour stays plain, whatever the rate.
  std::optional<QColor> rateColor;
  if (s.income > 0 && rate >= 0.20)
    rateColor = QColor(kSuccessGreen);
  else if (s.income > 0 && rate >= 0.10)
    rateColor = QColor(kWarningAmber);
  add(1, 1, QStringLiteral("savingsRate"), QStringLiteral("Savings Rate"), glanceSavingsRateText(s.income, s.spending),
      std::nullopt, c.onSurface, rateColor);
  // Equal stretch on both columns shares the spare width evenly between them.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  // The figures are painted and cannot be read as labels, so the card's accessible name lists them
  // in the order they were added, parted by semicolons.
  QStringList said;
  for (const Stat& t : stats_)
    said << t.label->text() + QStringLiteral(" ") + t.value->text() +
                (t.subLine ? QStringLiteral(", ") + t.subLine->text() : QString());
  setAccessibleName(said.join(QStringLiteral("; ")));
}

YearReviewGlanceCard::~YearReviewGlanceCard() = default;

// The pointer stays good for the card's lifetime, since stats_ is filled only in the constructor.
const YearReviewGlanceCard::Stat* YearReviewGlanceCard::stat(const QString& name) const {
  for (const Stat& t : stats_)
    if (t.name == name) return &t;
  return nullptr;
}

void YearReviewGlanceCard::paintEvent(QPaintEvent* e) {
  // The frame goes first, or it would cover the figures; the painter below is opened after it, as
  // a widget takes one active painter at a time.
  CardFrame::paintEvent(e);
  QPainter p(this);
  const QColor ink = palette().color(QPalette::WindowText);
  for (const Stat& t : stats_)
    for (const YearReviewText* item : {t.label.get(), t.value.get(), t.subLine.get()})
      if (item) item->paint(p, ink);
}

YearReviewCategoryRow::YearReviewCategoryRow(int rank, const CategoryBreakdown& b, double yearSpending,
                                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("topCategoryRow"));
  const ColorScheme& c = appColors();
  // The bar is clamped but the label is not: a share of 1.2 would fill the bar whole and read
  // 120%. The label rounds halves up, so 0.125 reads 13%.
  const double share = categoryShare(b.total, yearSpending);
  ratio_ = std::clamp(share, 0.0, 1.0);
  // fromRgba keeps the alpha of the parsed value, which the QColor constructor taking a QRgb would
  // ignore.
  fill_ = QColor::fromRgba(parseCategoryColor(b.catColor, c.primary.rgba()));
  track_ = c.surfaceContainerHighest;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  QFont rankFont = textFont(TextRole::LabelSmall);
  rankFont.setWeight(QFont::Bold);
  // The space after the number also parts the rank from the name in the accessible name below,
  // which joins the two directly.
  rank_ = std::make_unique<YearReviewText>(QStringLiteral("#%1 ").arg(rank), rankFont, c.onSurfaceVariant);
  line->addItem(rank_->room());
  name_ = std::make_unique<YearReviewText>(b.catName, textFont(TextRole::BodyMedium), QColor(),
                                           Qt::AlignLeft | Qt::AlignVCenter, true);
  line->addItem(name_->room());
  // Index 1 is the name's room. It takes the spare width, and as it may shrink to 24 pixels, a
  // long name is cut before the amount or the share.
  line->setStretch(1, 1);
  QFont amountFont = textFont(TextRole::BodyMedium);
  amountFont.setWeight(QFont::DemiBold);
  amount_ = std::make_unique<YearReviewText>(formatCurrency(b.total), amountFont);
  line->addItem(amount_->room());
  // The share's label kept a width of its own, its text at the right.
  share_ = std::make_unique<YearReviewText>(QString::number(std::lround(share * 100)) + QLatin1Char('%'),
                                            textFont(TextRole::LabelSmall), c.onSurfaceVariant,
                                            Qt::AlignRight | Qt::AlignVCenter, false, 36);
  line->addItem(share_->room());
  column->addLayout(line);
  // Only reserves a strip 6 high, owned by the column; paintEvent draws the bar in it.
  bar_ = new PaintedSpace(0, 6, QSizePolicy::Expanding, QSizePolicy::Fixed);
  column->addItem(bar_);
  setAccessibleName(rankText() + name() + QStringLiteral(", ") + amountText() + QStringLiteral(", ") + shareText());
}

QString YearReviewCategoryRow::rankText() const { return rank_->text(); }
QString YearReviewCategoryRow::name() const { return name_->text(); }
QString YearReviewCategoryRow::shownName() const { return name_->shownText(); }
QString YearReviewCategoryRow::amountText() const { return amount_->text(); }
QString YearReviewCategoryRow::shareText() const { return share_->text(); }

void YearReviewCategoryRow::resizeEvent(QResizeEvent* e) {
  // Qt passes a resize to the widget's layout before the widget's own handler, so the name's room
  // already has its new width when shownName() measures it.
  QWidget::resizeEvent(e);
  // A cut name can be read whole on hover, as its label's could.
  setToolTip(shownName() != name() ? name() : QString());
}

void YearReviewCategoryRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // For the name and the amount, which have no ink of their own; the rank and the share bring
  // theirs.
  const QColor ink = palette().color(QPalette::WindowText);
  for (const YearReviewText* t : {rank_.get(), name_.get(), amount_.get(), share_.get()}) t->paint(p, ink);
  RatioBar::paint(p, bar_->geometry(), ratio_, fill_, track_);
}

YearReviewTopCategoriesCard::YearReviewTopCategoriesCard(const std::vector<CategoryBreakdown>& categories,
                                                         double yearSpending, QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("topCategoriesCard"));
  dressFigureCard(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(12);
  // Ranks follow the order of the list, starting at 1. Nothing is sorted here, so the caller has
  // to pass the categories in rank order; an empty list leaves a card without rows.
  int rank = 0;
  for (const CategoryBreakdown& b : categories) column->addWidget(new YearReviewCategoryRow(++rank, b, yearSpending, this));
}

YearReviewSavingsCard::YearReviewSavingsCard(double saved, double income, QWidget* parent) : CardFrame(parent) {
  setObjectName(QStringLiteral("savingsCard"));
  dressFigureCard(this);
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(8);
  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  QLabel* amount = makeBoldLabel(formatCurrency(saved), TextRole::HeadlineSmall);
  amount->setObjectName(QStringLiteral("savedAmount"));
  // Green is kept for a real saving; zero or a negative amount stays in the plain text colour.
  tone(amount, saved > 0 ? QColor(kSuccessGreen) : c.onSurface);
  first->addWidget(amount);
  // Bottom alignment sets the small text at the foot of the large amount, and the stretch keeps
  // the amount at the left.
  first->addWidget(makeLabel(QStringLiteral("saved this year"), TextRole::BodyMedium, true), 1, Qt::AlignBottom);
  column->addLayout(first);
  // Without an income there is nothing to take a share of, so the bar and the percentage are left
  // out. The message below is added either way.
  if (income > 0) {
    const double rate = savedShareOfIncome(saved, income);
    column->addWidget(new RatioBar(rate, QColor(kSuccessGreen), c.surfaceContainerHighest, 8));
    // One decimal is shown: a rate of 0.1234 reads "12.3% of income".
    QLabel* share = makeLabel(QString::number(rate * 100, 'f', 1) + QStringLiteral("% of income"), TextRole::LabelSmall,
                              true);
    share->setObjectName(QStringLiteral("savedShare"));
    column->addWidget(share);
  }
  QLabel* message = makeWrappedLabel(savingsMessage(saved, income), TextRole::BodySmall);
  message->setObjectName(QStringLiteral("savingsMessage"));
  column->addWidget(message);
}

// No count is turned away here, so a caller that wants no card for zero payments has to leave it
// out.
YearReviewDebtCard::YearReviewDebtCard(int paymentCount, QWidget* parent) : CardFrame(parent) {
  setObjectName(QStringLiteral("debtCard"));
  dressFigureCard(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(12);
  row->addWidget(new IconView(MaterialIcon::CheckCircle, 28, QColor(kSuccessGreen)), 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  QLabel* title = makeBoldLabel(loanPaymentsTitle(paymentCount), TextRole::TitleSmall);
  title->setObjectName(QStringLiteral("debtTitle"));
  text->addWidget(title);
  text->addWidget(makeWrappedLabel(QStringLiteral("Every payment reduces the principal and saves you future interest."),
                                   TextRole::BodySmall, true));
  // The stretch hands the text the width beside the icon, which the wrapped sentence needs to
  // break sensibly.
  row->addLayout(text, 1);
}

}  // namespace cw
