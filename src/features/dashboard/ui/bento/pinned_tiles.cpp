/*
 * Draws the home screen's pinned tiles from the provider's data: the available balance, the bills
 * to pay now, and what comes in the next two weeks. A provider notification queues one rebuild for
 * the next event-loop turn; rebuild() then compares shownInputs(), a text key of what the tile
 * shows, with the key of the last build and calls build() only when they differ. Each build()
 * hands its empty card to place() first and fills it afterwards, so the parts are created under a
 * card that already has its parent. Smaller parts such as PayRow, TabChips and SnapshotPill use
 * layout items only to get rectangles and paint their text themselves. The key and the build share
 * one timestamp, so whatever build() reads must also be in the key.
 */
#include "features/dashboard/ui/bento/pinned_tiles.h"

#include <QDateTime>
#include <QTimer>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/clock.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "features/dashboard/ui/components/tab_card.h"
#include "features/dashboard/ui/dashboard_icons.h"
#include "shared/widgets/tinted_label.h"
#include "features/shell/ui/app_shell.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Index handed to goToShellTab() by the Pay now and Coming up cards, so it has to follow the
// shell's tab order.
constexpr int kPinnedScheduleTab = 2;
const QColor kDarkAmber(0xB4, 0x53, 0x09);
const QColor kDriftAmber(0xD9, 0x77, 0x06);
const QColor kPaleAmber(0xFF, 0xF8, 0xEB);
const QColor kOkFill(0xDC, 0xFC, 0xE7);
const QColor kOkInk(0x16, 0x65, 0x34);
const QColor kWarnFill(0xFF, 0xF3, 0xCD);
const QColor kWarnInk(0x7A, 0x4D, 0x00);

QString pinnedColorCss(const QColor& c) { return QStringLiteral("color: %1;").arg(cssColor(c)); }

// A `px` of 0 keeps the role's own size; a positive one replaces it. The weight is set in both
// cases.
QFont pinnedFont(TextRole role, QFont::Weight weight, int px = 0) {
  QFont f = textFont(role);
  if (px > 0) f.setPixelSize(px);
  f.setWeight(weight);
  return f;
}

// A big money figure that shrinks to fit its width.
FitLabel* bigAmount(const QString& text, int px, const QColor& color, const char* name, QWidget* parent) {
  auto* label = new FitLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setFont(pinnedFont(TextRole::HeadlineSmall, QFont::ExtraBold, px));
  label->setStyleSheet(pinnedColorCss(color));
  return label;
}

// An external text (bill, card or merchant name): never read as markup.
ElidedLabel* pinnedPlainName(const QString& text, TextRole role) {
  auto* label = new ElidedLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setFont(textFont(role));
  return label;
}

// Each part below joins its (placed) parent before its children are made:
// a subtree moved under a new parent has every sheet in it styled again.

// The size a label of `text` asked for with a sheet's `padding`: it counts
// the padding as a frame, asks for an "x" more and sets its text in by half
// of it (`indent`).
QSize paddedLabelSize(const PaintedText& text, const QMargins& padding, int* indent) {
  // With an "x" 7 pixels wide the indent is 3 (the half is rounded down) and the label becomes 7
  // pixels wider than text and padding alone.
  const int x = QFontMetrics(text.face).horizontalAdvance(u'x');
  if (indent) *indent = x / 2;
  return text.labelSize(padding) + QSize(x, 0);
}

// A padded label's rounded ground and text, as its sheet drew them.
void paintPaddedLabel(QPainter& p, const QRect& r, const PaintedText& text, const QColor& fill, int radius,
                      const QMargins& padding, int indent) {
  // Antialiasing is on only for the rounded corners and is switched off again before the text, so
  // the painter goes on to the next part without it.
  QPainterPath ground;
  ground.addRoundedRect(QRectF(r), radius, radius);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillPath(ground, fill);
  p.setRenderHint(QPainter::Antialiasing, false);
  text.paint(p, r.marginsRemoved(padding).adjusted(indent, 0, 0, 0), text.ink);
}

// Left, top, right, bottom. The same margins must go to paddedLabelSize() and paintPaddedLabel(),
// or the text no longer sits right in the space reserved for it.
const QMargins kChipPadding(8, 3, 8, 3);
constexpr int kChipRadius = 8;

// A tag's ground and ink by its tone.
std::pair<QColor, QColor> tagColors(pinned::TagTone tone) {
  // There is no default case: neutral, and a tone added without a case of its own, end at the grey
  // pair after the switch.
  switch (tone) {
    case pinned::TagTone::late:
      return {QColor(0xB7, 0x1C, 0x1C), Qt::white};
    case pinned::TagTone::today:
      return {kDriftAmber, Qt::white};
    case pinned::TagTone::soon:
      return {kWarnFill, kWarnInk};
    case pinned::TagTone::neutral:
      break;
  }
  return {QColor(0xEE, 0xEE, 0xEE), QColor(0x61, 0x61, 0x61)};
}

// A tag's padding, as its sheet gave its label.
const QMargins kTagPadding(6, 1, 6, 1);
constexpr int kTagRadius = 6;

// One row of the coming-up tile: the name, its day (the sub-text) and the
// amount. Side by side the day keeps its whole width and ends where every
// row's day ends, before one amount column, so a long name is cut (whole on
// hover) and never the day; where the tile is too narrow for that, the day
// and the amount go on a line of their own under the name.
class ComingUpLine : public QWidget {
 public:
  ComingUpLine(const QString& label, const QString& sub, const QString& amount, std::optional<QColor> color,
               const char* name) {
    setObjectName(QLatin1String(name));
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(2);
    main_ = pinnedPlainName(label, TextRole::BodyMedium);
    main_->setObjectName(QStringLiteral("lineLabel"));
    sub_ = pinnedPlainName(sub, TextRole::BodySmall);
    sub_->setObjectName(QStringLiteral("lineSub"));
    // A given colour tints all three texts (the payday row); without one only the day is muted and
    // the name and amount keep the normal ink.
    if (color) {
      main_->setStyleSheet(pinnedColorCss(*color));
      sub_->setStyleSheet(pinnedColorCss(*color));
    } else {
      setMutedText(sub_);
    }
    money_ = makeBoldLabel(amount, TextRole::BodyMedium);
    money_->setObjectName(QStringLiteral("lineAmount"));
    money_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (color) tintLabel(money_, *color);
    // Called directly because stacked_ already starts as false, so setStacked(false) would return
    // without putting anything in the grid. The labels must exist by now, since place() moves them
    // and measures the day.
    place(false);
  }
  // Widths in the labels' own (styled) fonts.
  int subWidth() const { return textWidth(sub_); }
  int amountWidth() const { return textWidth(money_); }
  int labelWidth() const { return textWidth(main_); }
  int spacing() const { return grid_->horizontalSpacing(); }
  // The amount column every row shares, so days and amounts line up.
  void setAmountColumn(int amount) { money_->setFixedWidth(amount); }
  // Does nothing when the form stays the same, so an ordinary resize does not take the grid apart.
  void setStacked(bool stacked) {
    if (stacked != stacked_) place(stacked);
  }
  bool stacked() const { return stacked_; }

 private:
  // Polishing first applies the style sheet to the label; otherwise the width would be measured in
  // a font that is not the one drawn. The extra pixel keeps a text that fits exactly from being
  // cut.
  static int textWidth(QLabel* l) {
    l->ensurePolished();
    return QFontMetrics(l->font()).horizontalAdvance(l->text()) + 1;
  }
  // Moves the same three labels between the two forms. removeWidget() only takes them out of the
  // grid and does not delete them, and on the first call there is nothing to take out.
  void place(bool stacked) {
    stacked_ = stacked;
    for (QWidget* w : {static_cast<QWidget*>(main_), static_cast<QWidget*>(sub_), static_cast<QWidget*>(money_)})
      grid_->removeWidget(w);
    if (stacked) {
      // The side-by-side form fixes the day's width, which sets both its minimum and maximum. Both
      // are released here, or the day would stay that wide on its own line.
      sub_->setMinimumWidth(0);
      sub_->setMaximumWidth(QWIDGETSIZE_MAX);
      sub_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      sub_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      // The name spans both columns of the first row, with the day and the amount sharing the
      // second. Side by side, the amount sits in a third column instead.
      grid_->addWidget(main_, 0, 0, 1, 2);
      grid_->addWidget(sub_, 1, 0);
      grid_->addWidget(money_, 1, 1);
    } else {
      // A layout gives an ignored-hint label less than its minimum.
      sub_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
      sub_->setFixedWidth(subWidth());
      sub_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid_->addWidget(main_, 0, 0);
      grid_->addWidget(sub_, 0, 1);
      grid_->addWidget(money_, 0, 2);
    }
    // The first column takes the spare width in both forms: it holds the name side by side, and
    // the day (under the spanning name) when stacked.
    grid_->setColumnStretch(0, 1);
  }

  QGridLayout* grid_ = nullptr;
  ElidedLabel* main_ = nullptr;
  ElidedLabel* sub_ = nullptr;
  QLabel* money_ = nullptr;
  bool stacked_ = false;
};

// The coming-up rows (with the "+N more" line between them and the payday):
// one layout for all of them, chosen from the width they get.
class ComingUpLines : public QWidget {
 public:
  ComingUpLines() {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
  }
  // The widest amount so far becomes the column of every row, earlier ones included: after a
  // 50-pixel amount, one of 70 widens both rows to 70.
  void addLine(ComingUpLine* line) {
    lines_.push_back(line);
    column_->addWidget(line);
    amountColumn_ = std::max(amountColumn_, line->amountWidth());
    for (ComingUpLine* l : lines_) l->setAmountColumn(amountColumn_);
  }
  // For a widget that is not a row, such as the "+N more" line. It is left out of lines_, so it
  // affects neither the amount column nor the choice of form.
  void addOther(QWidget* w) { column_->addWidget(w); }
  bool empty() const { return column_->count() == 0; }
  // As narrow as the two-line form allows, so the width decides the form.
  QSize minimumSizeHint() const override {
    int w = 0;
    // 24 pixels are kept for the day beside the amount: with a spacing of 8 and an amount column
    // of 70 the minimum is 102. The layout's own minimum would count the day's fixed width and
    // could stop the widget from getting narrow enough to stack.
    for (ComingUpLine* l : lines_) w = std::max(w, 24 + l->spacing() + amountColumn_);
    return {w, QWidget::minimumSizeHint().height()};
  }

 protected:
  // The widths come from the texts and not from the labels' present geometry, so the result is the
  // same whichever form the rows are in and does not flip back and forth.
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // Side by side while every name keeps room for a readable start (or
    // all of itself); otherwise every row takes two lines.
    const int minName = QFontMetrics(textFont(TextRole::BodyMedium)).averageCharWidth() * 9;
    bool stacked = false;
    for (ComingUpLine* l : lines_) {
      // Two gaps separate the three columns. At a width of 300, with a day of 90, an amount column
      // of 70 and gaps of 8, the name has 124 left; at 220 it has 44. With a minName of 63 a long
      // name then stacks, while a name only 40 wide still fits whole.
      const int room = width() - l->subWidth() - amountColumn_ - 2 * l->spacing();
      if (room < std::min(l->labelWidth(), minName)) stacked = true;
    }
    // One row that lacks room stacks them all, so the two forms are not mixed in one tile.
    for (ComingUpLine* l : lines_) l->setStacked(stacked);
  }

 private:
  QVBoxLayout* column_ = nullptr;
  std::vector<ComingUpLine*> lines_;
  int amountColumn_ = 0;
};

// Returned without a parent; the layout the caller adds it to gives it one. It wraps, so a long
// message does not widen the tile.
QLabel* mutedLine(const QString& text, const char* name) {
  QLabel* label = makeLabel(text, TextRole::BodySmall, true);
  label->setObjectName(QLatin1String(name));
  label->setWordWrap(true);
  return label;
}

}  // namespace

// ProviderTile -------------------------------------------------------------

ProviderTile::ProviderTile(HomeBentoProvider& provider, QWidget* parent)
    : QWidget(parent), provider_(provider), providerAlive_(provider.lifetime()) {
  // The layout holds one card at a time. No rebuild() here: build() and shownInputs() belong to
  // the derived tile, which is not constructed yet, so each tile calls rebuild() from its own
  // constructor.
  slot_ = new QVBoxLayout(this);
  slot_->setContentsMargins(0, 0, 0, 0);
  // The view-model notifies once per query event; one rebuild per turn.
  listener_ = provider_.addListener([this] {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    // With the tile as context object, the queued call is dropped if the tile is destroyed first.
    QTimer::singleShot(0, this, [this] {
      // Cleared before the rebuild, so a notification that arrives during it queues another turn
      // and is not lost.
      rebuildPending_ = false;
      rebuild();
    });
  });
}

ProviderTile::~ProviderTile() {
  // The provider may be gone before the tile. provider_ is a plain reference, so the weak pointer
  // has to be asked before it is touched.
  if (!providerAlive_.expired()) provider_.removeListener(listener_);
}

// Skips the build when the key matches the last one. An empty key never counts as a match, so a
// tile that returns one is built on every call, and the first call builds because there is no card
// yet.
void ProviderTile::rebuild() {
  const qint64 now = nowMs();
  QString inputs = shownInputs(now);
  if (card_ && !inputs.isEmpty() && inputs == builtFor_) return;
  builtFor_ = std::move(inputs);
  BentoCard* built = build(now);
  // A build() that has already called place() returns the current card, and placing it again would
  // unparent and delete the very card just built. Only a card not placed yet goes through here.
  if (built != card_) place(built);
  card_->show();
}

// Puts `card` in the slot in place of the old one, and must run once for each new card. Losing its
// parent also takes the old card out of the layout; deleteLater() puts off its destruction, so a
// handler of that card still running can finish.
BentoCard* ProviderTile::place(BentoCard* card) {
  if (card_) {
    card_->hide();
    card_->setParent(nullptr);
    card_->deleteLater();
  }
  card_ = card;
  // Hidden while it fills: a part added to a shown card is shown on its own
  // turn, one by one; rebuild() shows the whole card once.
  card_->hide();
  slot_->addWidget(card_);
  return card_;
}

namespace {

// The inputs of the pinned tiles as text: exact numbers, and the day of
// `now`, which every relative date on them is counted from.
QString shownNumber(double value) { return QString::number(value, 'g', 17); }

// The local calendar day without the time: two calls on the same day give the same text, and the
// first after midnight gives another, which makes the tile build again.
QString shownDay(qint64 nowMs) { return QDateTime::fromMSecsSinceEpoch(nowMs).date().toString(Qt::ISODate); }

QString shownLines(const std::vector<HomeBillLine>& lines) {
  QString out;
  // Field and record separators keep neighbouring values from running together into the same text.
  // The three flags are packed as bits 1, 2 and 4, so a card line that also affects the tab gives
  // 5.
  for (const HomeBillLine& l : lines)
    out += l.label + u'\x1f' + shownNumber(l.amount) + u'\x1f' + QString::number(l.dueMs) + u'\x1f' +
           QString::number(l.daysUntil) + u'\x1f' + QString::number(int(l.isCard) | int(l.isTransfer) << 1 |
                                                                    int(l.affectsTab) << 2) +
           u'\x1e';
  return out;
}

QString shownPrediction(const std::optional<IncomePrediction>& p) {
  // A dash marks a missing prediction, so it differs from one whose amount is 0.
  if (!p) return QStringLiteral("-");
  return shownNumber(p->amount) + u'\x1f' + QString::number(p->nextDateMs) + u'\x1f' + p->source;
}

}  // namespace

// BillBar ------------------------------------------------------------------

BillBar::BillBar(pinned::BarWeights weights, QWidget* parent) : QWidget(parent), weights_(weights) {
  setObjectName(QStringLiteral("billBar"));
  setFixedHeight(8);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BillBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  QPainterPath clip;
  clip.addRoundedRect(r, 4, 4);
  p.setClipPath(clip);
  const int sum = weights_.red + weights_.green;
  // Weights of 2 red and 1 green on a 300-pixel bar give 200 red and 100 green; the width is a
  // qreal, so the division keeps its fraction. When both weights are 0 the whole bar is red and
  // nothing is divided by zero.
  const qreal redWidth = sum > 0 ? r.width() * weights_.red / sum : r.width();
  p.fillRect(QRectF(r.left(), r.top(), redWidth, r.height()), appColors().error);
  p.fillRect(QRectF(r.left() + redWidth, r.top(), r.width() - redWidth, r.height()), QColor(kSuccessGreen));
}

// PayRow -------------------------------------------------------------------

PayRow::PayRow(const HomeBillLine& line, QWidget* parent)
    : QWidget(parent),
      name_(line.label, textFont(TextRole::BodyMedium)),
      amount_(formatCurrency(line.amount), pinnedFont(TextRole::BodyMedium, QFont::Bold)) {
  setObjectName(QStringLiteral("payRow"));
  // Laid out as the labels were: the name with the row's whole width over
  // the tags' line, which the amount ends.
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(3);
  // Asks for height but no width, so a long name cannot widen the row; it is cut to the width the
  // row gets.
  namePart_ = new PaintedPartItem(QSize(0, name_.labelSize().height()));
  v->addItem(namePart_);
  auto* line_ = new QHBoxLayout;
  line_->setSpacing(4);
  v->addLayout(line_);
  const QFont tagFont = textFont(TextRole::LabelSmall);
  for (const pinned::PayTag& t : pinned::payTags(line)) {
    const auto [fill, ink] = tagColors(t.tone);
    PaddedText tag{PaintedText(t.text, tagFont, ink), fill};
    // Every tag uses the same font, so each call writes the same tagIndent_ and one value serves
    // them all. The layout owns the item once added; the tag keeps a plain pointer to read its
    // rectangle when painting.
    tag.part = new PaintedPartItem(paddedLabelSize(tag.text, kTagPadding, &tagIndent_));
    line_->addItem(tag.part);
    tags_.push_back(std::move(tag));
  }
  line_->addStretch(1);
  amountPart_ = new PaintedPartItem(amount_.labelSize());
  line_->addItem(amountPart_);
  // The texts are painted and not held in labels, so a screen reader gets them from this name: the
  // bill, its tags, then the amount.
  QStringList spoken{name_.value};
  spoken << tags();
  spoken << amount_.value;
  setAccessibleName(spoken.join(QStringLiteral(", ")));
}

QStringList PayRow::tags() const {
  QStringList out;
  for (const PaddedText& t : tags_) out << t.text.value;
  return out;
}

// Depends on the rectangle the layout gave the name, so it is meaningful only after the row has
// been laid out.
QString PayRow::shownLabel() const {
  return QFontMetrics(name_.face).elidedText(name_.value, Qt::ElideRight, namePart_->geometry().width());
}

// Qt passes a resize to the widget's layout before the widget itself, so namePart_ already has its
// new width when shownLabel() reads it.
void PayRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // A cut name can be read whole on hover.
  setToolTip(shownLabel() != name_.value ? name_.value : QString());
}

void PayRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Read at each paint, so the name and amount follow a palette change; the tags carry their own
  // fixed ink.
  const QColor ink = palette().color(QPalette::WindowText);
  name_.paint(p, namePart_->geometry(), ink, Qt::AlignLeft | Qt::AlignVCenter, true);
  for (const PaddedText& t : tags_)
    paintPaddedLabel(p, t.part->geometry(), t.text, t.fill, kTagRadius, kTagPadding, tagIndent_);
  amount_.paint(p, amountPart_->geometry(), ink);
}

// SnapshotPill -------------------------------------------------------------

SnapshotPill::SnapshotPill(MaterialIcon icon, const QString& text, const QColor& fill, const QColor& ink,
                           std::function<void()> onTap, QWidget* parent)
    : CardFrame(parent), icon_(icon), text_(text, textFont(TextRole::LabelMedium), ink) {
  setObjectName(QStringLiteral("snapshotPill"));
  setRadius(12);
  setFill(fill);
  setOnTap(std::move(onTap));
  // The frame's padding round the icon (a fixed square centred in the line)
  // and the text, 6 pixels apart.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 3, 8, 3);
  row->setSpacing(6);
  iconPart_ = new PaintedPartItem(QSize(14, 14), Qt::AlignCenter);
  row->addItem(iconPart_);
  textPart_ = new PaintedPartItem(text_.labelSize());
  row->addItem(textPart_);
  setAccessibleName(text);
}

void SnapshotPill::paintEvent(QPaintEvent* e) {
  // The frame paints first; its ground would otherwise cover the icon and text.
  CardFrame::paintEvent(e);
  QPainter p(this);
  const QRect icon = iconPart_->geometry();
  // The device pixel ratio is passed so that the icon is drawn sharp on high-density screens.
  p.drawPixmap(icon.topLeft(), materialPixmap(icon_, icon.width(), text_.ink, devicePixelRatioF()));
  text_.paint(p, textPart_->geometry(), text_.ink);
}

// TabChips -----------------------------------------------------------------

TabChips::TabChips(const std::vector<Chip>& chips, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tabChips"));
  // Laid out as the chips' labels were: side by side, 8 pixels apart.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  QStringList spoken;
  for (const Chip& c : chips) {
    QColor fill = c.color;
    // The chip's own colour at 28 of 255, about 11 percent, makes a pale ground under text in the
    // full colour.
    fill.setAlpha(28);
    PaddedText part{PaintedText(c.text, textFont(TextRole::LabelMedium), c.color), fill};
    // All chips share one font, so indent_ gets the same value each time and paintEvent() can use
    // it for every chip.
    part.part = new PaintedPartItem(paddedLabelSize(part.text, kChipPadding, &indent_));
    row->addItem(part.part);
    chips_.push_back(std::move(part));
    spoken << c.text;
  }
  row->addStretch(1);
  setAccessibleName(spoken.join(QStringLiteral(", ")));
}

QStringList TabChips::texts() const {
  QStringList out;
  for (const PaddedText& c : chips_) out << c.text.value;
  return out;
}

void TabChips::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (const PaddedText& c : chips_) paintPaddedLabel(p, c.part->geometry(), c.text, c.fill, kChipRadius, kChipPadding, indent_);
}

// BentoTabTile -------------------------------------------------------------

BentoTabTile::BentoTabTile(HomeBentoProvider& provider, DashboardDao& dashboardDao, SnapshotInputs snapshot,
                           QWidget* parent)
    : ProviderTile(provider, parent), dashboardDao_(dashboardDao), snapshot_(snapshot) {
  setObjectName(QStringLiteral("bentoTabTile"));
  rebuild();
}

// Rebuilds at once and not on the next turn, unlike a provider notification. Equal inputs return
// early.
void BentoTabTile::setSnapshotInputs(SnapshotInputs snapshot) {
  if (snapshot == snapshot_) return;
  snapshot_ = snapshot;
  rebuild();
}

// Has to cover everything build() shows, or a change leaves the old card standing. The days to
// payday are stored beside the prediction because they also depend on `nowMs`, and both bill lists
// are needed because the bar and the free amount count them together.
QString BentoTabTile::shownInputs(qint64 nowMs) const {
  const HomeBentoProvider& p = provider();
  const HomeBills bills = p.bills(nowMs);
  const std::optional<double> free = p.freeBeforePayday(nowMs);
  return QStringLiteral("tab\x1d") + shownDay(nowMs) + u'\x1d' + shownNumber(p.tab()) + u'\x1d' +
         (free ? shownNumber(*free) : QStringLiteral("-")) + u'\x1d' + QString::number(int(snapshot_.hasAnyDrift)) +
         QString::number(int(snapshot_.isSnapshotStale)) + u'\x1d' + shownNumber(snapshot_.activeCcChargesTotal) +
         u'\x1d' + shownPrediction(p.prediction()) + u'\x1d' +
         (p.prediction() ? QString::number(pinned::daysToPayday(nowMs, p.prediction()->nextDateMs)) : QString()) +
         u'\x1d' + shownLines(bills.dueNow) + u'\x1d' + shownLines(bills.comingLater);
}

void BentoTabTile::openBreakdown() { dashboard::TabBreakdownSheet::open(this, dashboardDao_); }

void BentoTabTile::openSnapshot() {
  // The callback is told whether the form opens as a dialog and passes that on to the screen it
  // creates.
  openFormAdaptive(this, [](bool asDialog) -> QWidget* {
    AddBankSnapshotOptions options;
    options.asDialog = asDialog;
    return new AddBankSnapshotScreen(options);
  });
}

BentoCard* BentoTabTile::build(qint64 nowMs) {
  const HomeBentoProvider& p = provider();
  const ColorScheme& c = appColors();
  const QColor ink = c.onPrimaryContainer;
  QColor faded = ink;
  faded.setAlphaF(0.75);
  const double tab = p.tab();
  const std::optional<double> free = p.freeBeforePayday(nowMs);

  QVBoxLayout* v = nullptr;
  // BentoCard hands back its content layout through `v`, which is null until this line. A tap on
  // the card opens the breakdown.
  BentoCard* card = place(new BentoCard(&v, 10, [this] { openBreakdown(); }, c.primaryContainer));
  QWidget* content = card;
  v->addWidget(new TileLabel(MaterialIcon::AccountBalanceWallet, QStringLiteral("True available balance"), faded,
                             nullptr, content));
  v->addWidget(bigAmount(formatCurrency(tab), 40, snapshot_.hasAnyDrift ? kDriftAmber : ink, "tabAmount", content));

  // pinned::SnapshotPill is the state to show, while the unqualified SnapshotPill below is the
  // widget that draws it. Only the matching state gets no tap action; the others open the snapshot
  // form.
  const pinned::SnapshotPill pill = pinned::snapshotPill(snapshot_.hasAnyDrift, snapshot_.isSnapshotStale);
  // As wide as its text, at the line's start.
  if (pill == pinned::SnapshotPill::matches)
    v->addWidget(new SnapshotPill(kIconVerified, pinned::snapshotPillText(pill), kOkFill, kOkInk, {}), 0, Qt::AlignLeft);
  else
    v->addWidget(new SnapshotPill(MaterialIcon::Warning, pinned::snapshotPillText(pill), kWarnFill, kWarnInk,
                                  [this] { openSnapshot(); }),
                 0, Qt::AlignLeft);

  // The tab already has the card charges taken off, so they are added back for the bank figure: a
  // tab of 800 with charges of 200 shows Bank 1,000 and CC charges -200.
  if (snapshot_.activeCcChargesTotal > 0)
    v->addWidget(new TabChips({{QStringLiteral("Bank ") + formatCurrency(tab + snapshot_.activeCcChargesTotal), ink},
                               {QStringLiteral("CC charges -") + formatCurrency(snapshot_.activeCcChargesTotal), c.error}}));

  // The block reads the prediction's date with no check of its own, so this condition must hold
  // only when there is a prediction.
  if (free && pinned::showsFreeLine(tab, p.prediction())) {
    const HomeBills split = p.bills(nowMs);
    // Bills due now and later ones are joined because both can fall before payday;
    // billsBeforePayday() then picks from the whole list.
    std::vector<HomeBillLine> all = split.dueNow;
    all.insert(all.end(), split.comingLater.begin(), split.comingLater.end());
    const qint64 payday = p.prediction()->nextDateMs;
    v->addWidget(new BillBar(pinned::barWeights(tab, billsBeforePayday(all, payday))));
    // Added to the card's layout while still empty, so each label gets its parent as it is added.
    // The spacing is 0 because the texts bring their own spaces.
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    v->addLayout(line);
    // The sheets tintLabel (and makeBoldLabel) would give, set under the content.
    QLabel* lead =
        styleUnder(makeLabel(QStringLiteral("Free after bills before payday: "), TextRole::BodySmall), content,
                   pinnedColorCss(ink));
    line->addWidget(lead);
    // Exactly zero still counts as covered and is green; only a negative amount takes the error
    // colour.
    QLabel* amount = styleUnder(makeLabel(formatCurrency(*free), TextRole::BodySmall), content,
                                QStringLiteral("font-weight: bold;") +
                                    pinnedColorCss(*free >= 0 ? QColor(kSuccessGreen) : c.error));
    amount->setObjectName(QStringLiteral("freeAmount"));
    line->addWidget(amount);
    // Without a daily figure the line simply ends after the amount.
    if (const auto perDay = pinned::freePerDay(*free, pinned::daysToPayday(nowMs, payday))) {
      QLabel* daily = styleUnder(
          makeLabel(QStringLiteral(" \u00B7 about ") + formatCurrency(*perDay) + QStringLiteral("/day"),
                    TextRole::BodySmall),
          content, pinnedColorCss(ink));
      daily->setObjectName(QStringLiteral("freePerDay"));
      line->addWidget(daily);
    }
    line->addStretch(1);
  }
  // Takes the spare height, so the link stays at the bottom when the tile is taller than its
  // content.
  v->addStretch(1);
  v->addWidget(new TileLink(QStringLiteral("Open breakdown"), {}, std::nullopt, content));
  return card;
}

// PayNowTile ---------------------------------------------------------------

PayNowTile::PayNowTile(HomeBentoProvider& provider, QWidget* parent) : ProviderTile(provider, parent) {
  setObjectName(QStringLiteral("payNowTile"));
  rebuild();
}

// Only the bills due now are in the key, so a change to later bills alone does not rebuild this
// tile.
QString PayNowTile::shownInputs(qint64 nowMs) const {
  return QStringLiteral("pay\x1d") + shownDay(nowMs) + u'\x1d' + shownLines(provider().bills(nowMs).dueNow);
}

BentoCard* PayNowTile::build(qint64 nowMs) {
  const std::vector<HomeBillLine> due = provider().bills(nowMs).dueNow;
  QVBoxLayout* v = nullptr;
  BentoCard* card = place(new BentoCard(&v, 8, [this] { goToShellTab(this, kPinnedScheduleTab); }, kPaleAmber,
                                        QColor(kWarningAmber)));
  QWidget* content = card;
  v->addWidget(new TileLabel(kIconPriorityHigh, QStringLiteral("Pay now"), kDarkAmber, nullptr, content));
  // Worked out from the whole due list and not just the rows below, so bills hidden behind the
  // "more" line are passed in too.
  v->addWidget(bigAmount(formatCurrency(billsOnlyTotal(due)), 28, kDarkAmber, "payNowAmount", content));
  if (due.empty()) {
    v->addWidget(mutedLine(QStringLiteral("\u2713 Nothing due in the next 3 days"), "payNowEmpty"));
  } else {
    // With a limit of 3 and five bills due, three rows are shown and the last line speaks of 2
    // more.
    const int shown = std::min<int>(pinned::kPayRows, int(due.size()));
    for (int i = 0; i < shown; ++i) v->addWidget(new PayRow(due[i]));
    if (int(due.size()) > shown) v->addWidget(mutedLine(pinned::moreText(int(due.size()) - shown), "payNowMore"));
  }
  v->addStretch(1);
  v->addWidget(new TileLink(QStringLiteral("Open bills"), {}, kDarkAmber, content));
  return card;
}

// ComingUpTile -------------------------------------------------------------

ComingUpTile::ComingUpTile(HomeBentoProvider& provider, QWidget* parent) : ProviderTile(provider, parent) {
  setObjectName(QStringLiteral("comingUpTile"));
  rebuild();
}

// The bills due now count here only as empty or not, because build() uses them just to choose
// between the two empty messages.
QString ComingUpTile::shownInputs(qint64 nowMs) const {
  const std::optional<IncomePrediction>& prediction = provider().prediction();
  return QStringLiteral("coming\x1d") + shownDay(nowMs) + u'\x1d' + shownPrediction(prediction) + u'\x1d' +
         QString::number(int(pinned::paydaySoon(prediction, nowMs))) + u'\x1d' +
         shownLines(provider().bills(nowMs).comingLater) + u'\x1d' +
         QString::number(int(provider().bills(nowMs).dueNow.empty()));
}

BentoCard* ComingUpTile::build(qint64 nowMs) {
  const HomeBills bills = provider().bills(nowMs);
  // A reference into `bills`, which therefore has to stay a local of this function until the rows
  // are made.
  const std::vector<HomeBillLine>& later = bills.comingLater;
  const std::optional<IncomePrediction>& prediction = provider().prediction();
  // Also guards the prediction: the payday row below dereferences it on the strength of this flag
  // alone.
  const bool payday = pinned::paydaySoon(prediction, nowMs);
  QVBoxLayout* v = nullptr;
  BentoCard* card = place(new BentoCard(&v, 8, [this] { goToShellTab(this, kPinnedScheduleTab); }));
  QWidget* content = card;
  v->addWidget(
      new TileLabel(MaterialIcon::CalendarToday, QStringLiteral("Coming up \u00B7 14 days"), std::nullopt, nullptr, content));
  // What is due in the next days is listed under Pay now, still inside these two weeks.
  if (later.empty() && !payday)
    v->addWidget(bills.dueNow.empty()
                     ? mutedLine(QStringLiteral("Nothing scheduled in the next two weeks"), "comingUpEmpty")
                     : mutedLine(QStringLiteral("Nothing more after what Pay now lists"), "comingUpEmpty"));
  auto* lines = new ComingUpLines;
  // The rows keep the order of the list; the count of those left out follows them and the payday
  // row comes last, whatever its date.
  const int shown = std::min<int>(pinned::kComingRows, int(later.size()));
  for (int i = 0; i < shown; ++i)
    lines->addLine(new ComingUpLine(later[i].label, pinned::comingUpSubText(later[i]), formatCurrency(later[i].amount),
                                    std::nullopt, "comingUpRow"));
  if (int(later.size()) > shown) lines->addOther(mutedLine(pinned::moreText(int(later.size()) - shown), "comingUpMore"));
  if (payday)
    lines->addLine(new ComingUpLine(QStringLiteral("Payday"), pinned::paydaySubText(prediction->nextDateMs),
                                    QStringLiteral("+") + formatCurrency(prediction->amount), QColor(kSuccessGreen),
                                    "paydayRow"));
  // Nothing owns the container until it is added to the layout, so an empty one has to be deleted
  // here.
  if (lines->empty()) delete lines;
  else v->addWidget(lines);
  v->addStretch(1);
  v->addWidget(new TileLink(QStringLiteral("Open timeline"), {}, std::nullopt, content));
  return card;
}

}  // namespace cw
