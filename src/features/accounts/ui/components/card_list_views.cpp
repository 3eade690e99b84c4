/*
 * Draws a filtered list of credit cards either as a table of painted rows or as a grid of gradient
 * tiles. Both lists keep their input and rebuild their widgets from it in build(), which lays out
 * a column for a given width and ends it with an add row. A table row is filled by add calls that
 * put spacers in its layout and store the texts, fonts and colours; paintEvent() later draws them
 * at the places the layout gave those spacers. The two views take amounts, late parts and
 * utilization from the same helper functions. A tap on a card opens its account page.
 */
#include "features/accounts/ui/components/card_list_views.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "features/accounts/ui/components/bank_list_views.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr QRgb kCardListPendingOrange = 0xFFEF8A00;
// Shared by the caption's box in the table sheet and the box paintEvent() draws behind a figure,
// so a filtered column's heading and amounts match.
constexpr QRgb kHighlightBox = 0xFFFFF1DE;
constexpr QRgb kUtilGreen = 0xFF4CAF50;
constexpr QRgb kUtilAmber = 0xFFFFA000;
constexpr QRgb kSoonFill = 0xFFFFE9CC;
constexpr QRgb kSoonInk = 0xFFA35600;

// Sums at or below the tolerance count as nothing, so a tiny rounding remainder doesn't turn a
// pending figure orange.
bool above(double v) { return v > kCardAmountTolerance; }

// The error colour covers both a tone that is neither green nor amber and a card without a
// utilization. In the second case the filled length is 0 in the table, so only the track and the
// text are seen there.
QColor utilFillColor(const std::optional<double>& u) {
  if (u && utilizationTone(*u) == UtilizationTone::green) return QColor::fromRgba(kUtilGreen);
  if (u && utilizationTone(*u) == UtilizationTone::amber) return QColor::fromRgba(kUtilAmber);
  return appColors().error;
}

// Must branch exactly as utilFillColor() does, because makeCardUtilBar() stores both results on
// the same bar.
const char* utilToneName(const std::optional<double>& u) {
  if (u && utilizationTone(*u) == UtilizationTone::green) return "green";
  if (u && utilizationTone(*u) == UtilizationTone::amber) return "amber";
  return "error";
}

// An empty selector makes the rules apply to the progress bar the sheet is set on. The three
// values go in through one arg() call, so a percent sign inside one of them is not taken for a
// place marker.
QString utilBarCss(const QString& selector, const QColor& fill) {
  return QStringLiteral("QProgressBar%1 { background: %2; border: none; border-radius: 3px; }"
                        "QProgressBar%1::chunk { background: %3; border-radius: 3px; }")
      .arg(selector, cssColor(appColors().surfaceContainerHighest), cssColor(fill));
}

// The card table's sheet: the header, its captions and the row lines (the
// rows paint their figures).
QString cardTableSheet(const QColor& line) {
  // The rules match by object name, so the header, rows and captions must carry exactly these
  // names. The row line is a top border, which gives the first row its line under the header and
  // leaves none below the last row.
  const ColorScheme& c = appColors();
  QString css = QStringLiteral(
                    "#cardTableHeader { background: %1; } #cardTableRow { border-top: 1px solid %2; }"
                    "QLabel#caption, QLabel#markedCaption { font-weight: 600; letter-spacing: 0.8px; }"
                    "QLabel#markedCaption { background: %3; border-radius: 6px; padding: 2px 6px; }")
                    .arg(cssColor(c.surfaceContainerLow), cssColor(line), cssColor(QColor::fromRgba(kHighlightBox)));
  return css;
}

// A column caption; its weight, spacing and box come from the table's sheet.
QLabel* cardListCaption(const QString& text, int width, bool marked = false) {
  // A width of 0 means the caption takes whatever room its layout gives and reads from the left. A
  // positive width is fixed and right-aligned, to stand over a column of right-aligned figures.
  QLabel* l = makeLabel(text, TextRole::LabelSmall, true);
  l->setObjectName(marked ? QStringLiteral("markedCaption") : QStringLiteral("caption"));
  if (width > 0) l->setFixedWidth(width);
  l->setAlignment((width > 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  return l;
}

// Keep the 36 side, 10 radius and 20 glyph equal to those CardTableRow paints, so that a card's
// icon looks the same in both views.
QWidget* cardIcon(const QColor& color) { return makeIconTile(MaterialIcon::CreditCard, 36, 10, color, Qt::white, 20); }

// The table's bar, painted in its colours: a bar drawn by the sheet's chunk
// rules was matched and drawn through the sheet row by row.
class PaintedUtilBar : public QProgressBar {
 public:
  PaintedUtilBar(QColor track, QColor fill) : track_(track), fill_(fill) {}

 protected:
  // Replaces the base painting completely, so no style chunk or percent text is drawn. The fill is
  // the value's share of the range in whole pixels: 290 in 0..1000 on a bar 90 wide gives 26. A
  // range of zero length is treated as empty, which avoids a division by zero.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(track_);
    p.drawRoundedRect(QRectF(rect()), 3, 3);
    const int span = maximum() - minimum();
    const int w = span > 0 ? int(std::lround(double(value() - minimum()) * width() / span)) : 0;
    if (w <= 0) return;
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(0, 0, w, height()), 3, 3);
  }

 private:
  QColor track_, fill_;
};

// The id is captured by value and the context through a QPointer, since the callback can outlive
// both the card list it was made from and the widget. A tap after the widget is gone does nothing.
std::function<void()> openCardTap(QWidget* context, const QString& id) {
  QPointer<QWidget> ctx(context);
  return [ctx, id] {
    if (ctx) openAccountPage(ctx, id, AccountPageKind::card);
  };
}

// The tile is created without a parent; the caller has to add it to a layout that sits on a
// widget, which then owns it.
TapArea* cardTap(QWidget* context, const QString& objectName, const QString& id) {
  auto* t = new TapArea(openCardTap(context, id));
  t->setObjectName(objectName);
  t->setProperty("cardId", id);
  return t;
}

}  // namespace

CardTableRow::CardTableRow(std::function<void()> onTap, const QColor& tile)
    : TapArea(std::move(onTap)), tile_(tile) {}

// The spacer holds the place only; the layout owns it and the row keeps a plain pointer to read
// its geometry. The add calls must come in the order the parts stand from left to right, and the
// pointers are valid only as long as that layout keeps its items.
void CardTableRow::addTile(QHBoxLayout* h) {
  tileSpace_ = new QSpacerItem(kTile, kTile, QSizePolicy::Fixed, QSizePolicy::Fixed);
  h->addSpacerItem(tileSpace_);
}

void CardTableRow::addChevron(QHBoxLayout* h) {
  chevronSpace_ = new QSpacerItem(kGlyph, kGlyph, QSizePolicy::Fixed, QSizePolicy::Fixed);
  h->addSpacerItem(chevronSpace_);
}

// resolve() fills in from the row's own font whatever the text role leaves unset. The fonts are
// fixed here and used for both measuring and painting, so a later change of the row's font would
// not reach these lines.
void CardTableRow::addTexts(QHBoxLayout* h, const QString& name, const QString& subtitle) {
  name_ = {name, textFont(TextRole::BodyMedium).resolve(font()), appColors().onSurface, nullptr};
  name_.font.setWeight(QFont::DemiBold);  // the table sheet's list-name rule
  subtitle_ = {subtitle, textFont(TextRole::BodySmall).resolve(font()), appColors().onSurfaceVariant, nullptr};
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  for (Line* line : {&name_, &subtitle_}) {
    // As tall as its label's text, and as wide as the row leaves.
    const QRect br = QFontMetrics(line->font).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, line->text);
    // The hint is just 24 wide and the item expands, so a long name never forces the row wider;
    // paintEvent() shortens it to the room it got.
    line->space = new QSpacerItem(24, br.height(), QSizePolicy::Expanding, QSizePolicy::Minimum);
    texts->addSpacerItem(line->space);
  }
  // The stretch of 1 gives the texts all the width left over by the fixed columns, just as the
  // CARD caption gets it in the header.
  h->addLayout(texts, 1);
}

// Each call appends one figure, and its position in amounts_ is the index the accessors use.
// CardTableList::build() also matches that index to a column name for the spoken text, so the
// calls must follow the column order.
void CardTableRow::addAmount(QHBoxLayout* h, double amount, bool highlighted, bool pendingInk, bool bold, int width,
                             const QString& note) {
  Amount a;
  a.text = formatCurrency(amount);
  a.font = textFont(TextRole::BodyMedium).resolve(font());
  a.font.setWeight(bold ? QFont::Bold : QFont::Medium);
  a.ink = pendingInk ? QColor::fromRgba(kCardListPendingOrange) : appColors().onSurface;
  a.note = note;
  a.noteFont = textFont(TextRole::LabelSmall).resolve(font());
  a.boxed = highlighted;
  // As tall as its label asked (the box's padding too); the row gives it its
  // whole height, as it gave the label.
  const int padding = highlighted ? 4 : 0;
  // A figure without a note reserves no room for one, so only rows with a late note ask for the
  // extra height.
  const int noteHeight = note.isEmpty() ? 0 : QFontMetrics(a.noteFont).height();
  a.space = new QSpacerItem(width, QFontMetrics(a.font).height() + padding + noteHeight, QSizePolicy::Fixed,
                            QSizePolicy::Preferred);
  h->addSpacerItem(a.space);
  amounts_.push_back(std::move(a));
}

// The bar's length is clamped while the text is made from the unclamped value: 0.29 is stored as
// 290, and 1.25 as 1000, a full bar. Without a utilization the length is 0 and utilizationText()
// supplies the words.
void CardTableRow::addUtilization(QHBoxLayout* h, const CreditCardWithStats& card, int barWidth, int cellWidth) {
  const std::optional<double> u = cardUtilization(card);
  util_ = Util{};
  util_->fill = utilFillColor(u);
  util_->permille = u ? int(std::lround(std::clamp(*u, 0.0, 1.0) * 1000)) : 0;
  util_->text = utilizationText(u);
  util_->font = textFont(TextRole::LabelSmall).resolve(font());
  util_->barWidth = barWidth;
  util_->space = new QSpacerItem(cellWidth, QFontMetrics(util_->font).height(), QSizePolicy::Fixed, QSizePolicy::Preferred);
  h->addSpacerItem(util_->space);
}

// Kept index for index with amountNotes(), which returns an empty string for a figure without a
// note instead of skipping it.
QStringList CardTableRow::amountTexts() const {
  QStringList out;
  for (const Amount& a : amounts_) out << a.text;
  return out;
}

QStringList CardTableRow::amountNotes() const {
  QStringList out;
  for (const Amount& a : amounts_) out << a.note;
  return out;
}

// Read from the spacer each time, so it is meaningful only after the layout has run. The extra 2
// puts the bar one pixel below the exact middle: in a cell 36 high it starts at (36 - 6 + 2) / 2 =
// 16, not 15. A row without a utilization returns a null rectangle.
QRect CardTableRow::utilBarRect() const {
  if (!util_) return {};
  const QRect r = util_->space->geometry();
  // Where the bar's own widget sat in its cell.
  return {r.x(), r.y() + (r.height() - kBarHeight + 2) / 2, util_->barWidth, kBarHeight};
}

// Positions come from the spacers at paint time, so a resized row needs no bookkeeping of its own.
// The base class paints first because anything it drew later would cover the row's contents. A
// part whose add call was not made is passed over.
void CardTableRow::paintEvent(QPaintEvent* e) {
  TapArea::paintEvent(e);  // the sheet's line above the row
  QPainter p(this);
  const qreal dpr = devicePixelRatioF();
  if (tileSpace_) {
    // Centred in its room as a fixed-size widget would be.
    const QRect r = tileSpace_->geometry();
    const QPoint at(r.x(), r.y() + (r.height() - kTile) / 2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(at, QSizeF(kTile, kTile)), 10, 10);
    p.fillPath(shape, tile_);
    p.restore();
    // Centres the glyph in the tile: (36 - 20) / 2 leaves 8 on each side.
    const int inset = (kTile - kGlyph) / 2;
    p.drawPixmap(at + QPoint(inset, inset), materialPixmap(MaterialIcon::CreditCard, kGlyph, Qt::white, dpr));
  }
  // Gathers the full text of each line that had to be shortened, one per line. It ends empty when
  // both fit, which removes an earlier tooltip after the row has grown; comparing first avoids
  // setting the same tooltip on every repaint.
  QString cut;
  for (const Line* line : {&name_, &subtitle_}) {
    if (!line->space) continue;
    const QRect r = line->space->geometry();
    const QString shown = QFontMetrics(line->font).elidedText(line->text, Qt::ElideRight, r.width());
    if (shown != line->text) cut += (cut.isEmpty() ? QString() : QStringLiteral("\n")) + line->text;
    p.setFont(line->font);
    p.setPen(line->ink);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, shown);
  }
  // A cut text can be read whole on hover.
  if (toolTip() != cut) setToolTip(cut);
  for (const Amount& a : amounts_) {
    QRect r = a.space->geometry();
    if (!a.note.isEmpty()) {
      const int noteHeight = QFontMetrics(a.noteFont).height();
      // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a top of 10, a
      // height of 36 and a note 14 high, the note covers 32 to 45 and the figure keeps 10 to 31.
      const QRect noteRect(r.x(), r.bottom() + 1 - noteHeight, r.width(), noteHeight);
      r.setBottom(noteRect.top() - 1);
      p.setFont(a.noteFont);
      p.setPen(appColors().error);
      p.drawText(noteRect, Qt::AlignRight | Qt::AlignVCenter, a.note);
    }
    // Runs after the note has taken its strip, so the box surrounds the figure alone and the note
    // stays below it.
    if (a.boxed) {
      p.save();
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromRgba(kHighlightBox));
      p.drawRoundedRect(QRectF(r), 6, 6);
      p.restore();
      // Inside the box's padding, as the label set its text.
      r = r.marginsRemoved(QMargins(9, 2, 9, 2));
    }
    p.setFont(a.font);
    p.setPen(a.ink);
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, a.text);
  }
  if (util_) {
    const QRect bar = utilBarRect();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(appColors().surfaceContainerHighest);
    p.drawRoundedRect(QRectF(bar), 3, 3);
    // Thousandths of the bar's width, rounded: 290 on a bar 120 wide gives 34.8, drawn as 35. Zero
    // is skipped so that no sliver of rounded corner appears.
    const int filled = int(std::lround(double(util_->permille) * bar.width() / 1000));
    if (filled > 0) {
      p.setBrush(util_->fill);
      p.drawRoundedRect(QRectF(bar.x(), bar.y(), filled, bar.height()), 3, 3);
    }
    p.restore();
    const QRect cell = util_->space->geometry();
    // Starts kBarGap after the bar and ends at the cell's right edge. For a cell 170 wide at x 0
    // with a bar of 120, the text starts at 128 and has 42 left, so a longer utilization text
    // needs a wider cell.
    const QRect text(bar.right() + 1 + kBarGap, cell.y(), cell.right() - bar.right() - kBarGap, cell.height());
    p.setFont(util_->font);
    p.setPen(appColors().onSurfaceVariant);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, util_->text);
  }
  if (chevronSpace_) {
    const QRect r = chevronSpace_->geometry();
    p.drawPixmap(r.x(), r.y() + (r.height() - kGlyph) / 2,
                 materialPixmap(MaterialIcon::ChevronRight, kGlyph, appColors().onSurfaceVariant, dpr));
  }
}

// The institution's colour is consulted only when the card has none set. The primary colour is
// handed to the parser in both cases.
QColor cardListColor(const CreditCardWithStats& card) {
  const quint32 primary = appColors().primary.rgba();
  return QColor::fromRgba(card.cardColor ? parseCategoryColor(card.cardColor, primary)
                                         : parseCategoryColor(card.institutionPrimaryColor, primary));
}

QWidget* makeCardUtilBar(const CreditCardWithStats& card, int width) { return makeCardUtilBar(card, width, true); }

// With ownSheet the bar carries its own style sheet and can stand anywhere; without it the colours
// go to PaintedUtilBar and no sheet is set. The returned widget has no parent, so the caller must
// place it.
QWidget* makeCardUtilBar(const CreditCardWithStats& card, int width, bool ownSheet) {
  const std::optional<double> u = cardUtilization(card);
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("utilBar"));
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  const QColor fill = utilFillColor(u);
  QProgressBar* bar = ownSheet ? new QProgressBar : new PaintedUtilBar(appColors().surfaceContainerHighest, fill);
  bar->setObjectName(QStringLiteral("utilFill"));
  bar->setRange(0, 1000);
  bar->setValue(u ? int(std::lround(*u * 1000)) : 0);
  bar->setTextVisible(false);
  bar->setFixedSize(width, 6);
  // The colour and tone are kept as properties because a bar styled by a sheet has no other direct
  // way to report them.
  bar->setProperty("fillColor", fill);
  bar->setProperty("tone", QLatin1String(utilToneName(u)));
  if (ownSheet) bar->setStyleSheet(utilBarCss(QString(), fill));
  h->addWidget(bar);
  QLabel* text = makeLabel(utilizationText(u), TextRole::LabelSmall, true);
  text->setObjectName(QStringLiteral("utilText"));
  h->addWidget(text);
  h->addStretch(1);
  return w;
}

// input_ has to be filled before rebuild(), as build() reads it. The call belongs in this
// constructor because a virtual call made while the base is being constructed would not reach this
// class's override.
CardTableList::CardTableList(CardListInput input, QWidget* parent) : WidthLayoutList(parent), input_(std::move(input)) {
  setObjectName(QStringLiteral("CardTableList"));
  rebuild();
}

// The threshold must stay the one layoutKey() uses, since the key tells apart the widths that need
// the utilization column from those that don't.
void CardTableList::build(QVBoxLayout* column, int width) {
  wide_ = width >= kWideWidth;
  column->setContentsMargins(16, 0, 16, 24);
  const ColorScheme& c = appColors();
  const QDateTime now = clockNow();
  auto* inner = new QWidget;
  auto* v = new QVBoxLayout(inner);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // The frame goes in first and the rows into it: a subtree moved under a
  // new parent is restyled widget by widget.
  column->addWidget(new AccountListCard(inner));
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("cardTableHeader"));
  header->setAttribute(Qt::WA_StyledBackground);
  auto* hh = new QHBoxLayout(header);
  hh->setContentsMargins(16, 10, 16, 10);
  hh->setSpacing(0);
  // Narrow, the figure columns give the card's name room: the long caption
  // takes two lines instead.
  const int pendingWidth = wide_ ? 110 : 80;
  const int readyWidth = wide_ ? 160 : 100;
  const int owedWidth = wide_ ? 110 : 92;
  hh->addWidget(cardListCaption(QStringLiteral("CARD"), 0), 1);
  hh->addWidget(cardListCaption(QStringLiteral("PENDING"), pendingWidth, input_.filter == CardListFilter::pending));
  QLabel* readyCaption =
      cardListCaption(QStringLiteral("READY TO BE BILLED"), readyWidth, input_.filter == CardListFilter::readyToBill);
  readyCaption->setWordWrap(!wide_);
  hh->addWidget(readyCaption);
  hh->addWidget(cardListCaption(QStringLiteral("OWED"), owedWidth));
  if (wide_) {
    hh->addSpacing(24);
    QLabel* u = cardListCaption(QStringLiteral("UTILIZATION"), 170);
    // cardListCaption() right-aligns any fixed width, but this caption stands over a bar that
    // begins at the cell's left edge.
    u->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hh->addWidget(u);
  }
  // Matches the end of each row, where 4 of spacing and the chevron's 20 follow the last column.
  // Changing one without the other shifts the captions off their figures.
  hh->addSpacing(24);
  v->addWidget(header);
  // The header stays above this message and the add row still follows, so an empty filter leaves
  // the table recognisable. The row loop then has nothing to do.
  if (input_.cards.empty()) {
    QLabel* none = makeLabel(QStringLiteral("No cards match this filter."), TextRole::BodyMedium, true);
    none->setObjectName(QStringLiteral("noCardsMatch"));
    none->setContentsMargins(24, 24, 24, 24);
    v->addWidget(none);
  }
  QColor line = c.outlineVariant;
  line.setAlphaF(0.5);
  // One sheet for the header and every row: a sheet per row is polished row by row.
  inner->setStyleSheet(cardTableSheet(line));
  // A row's margins, spacings and column widths repeat the header's. The calls below add pending,
  // ready and owed in that order, matching both the captions and kColumns.
  for (const CreditCardWithStats& card : input_.cards) {
    auto* row = new CardTableRow(openCardTap(this, card.id), cardListColor(card));
    row->setObjectName(QStringLiteral("cardTableRow"));
    row->setProperty("cardId", card.id);
    // Placed before it is filled, like the frame: its parts are styled once.
    v->addWidget(row);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 10, 16, 10);
    h->setSpacing(0);
    row->addTile(h);
    h->addSpacing(12);
    row->addTexts(h, card.name, cardTableSubtitle(card, now));
    // The box depends on the chosen filter, the orange ink on the amount itself, so a pending
    // figure can have either, both or neither.
    row->addAmount(h, card.pendingTotal, input_.filter == CardListFilter::pending, above(card.pendingTotal), false,
                   pendingWidth);
    const CardBilledParts billed = cardBilledParts(card, now);
    row->addAmount(h, billed.readyToBill, input_.filter == CardListFilter::readyToBill, false, false, readyWidth,
                   cardLateNote(billed));
    row->addAmount(h, card.pendingBilledTotal, false, false, true, owedWidth);
    if (wide_) {
      h->addSpacing(24);
      // Uses the caption's 170 for the cell, so the bar starts right under its heading.
      row->addUtilization(h, card, 120, 170);
    }
    // Each figure with its column's heading, as the table shows them.
    static const QStringList kColumns{QStringLiteral("pending"), QStringLiteral("ready to be billed"),
                                      QStringLiteral("owed")};
    // The row paints its texts instead of holding labels, so a screen reader has only this name to
    // go by. It must be built after the figures are added, as it reads them back from the row:
    // "pending $20.00, ready to be billed $150.00, $40.00 late, owed $300.00, utilization 29%".
    QString spoken = row->name() + QStringLiteral(", ") + row->subtitle();
    const QStringList amounts = row->amountTexts();
    const QStringList notes = row->amountNotes();
    for (qsizetype i = 0; i < amounts.size(); ++i) {
      // A figure past the named columns is still spoken, only without a heading, so adding a
      // column can't index outside the list.
      spoken += QStringLiteral(", ") + (i < kColumns.size() ? kColumns[i] + QLatin1Char(' ') : QString()) + amounts[i];
      if (!notes.value(i).isEmpty()) spoken += QStringLiteral(", ") + notes[i];
    }
    if (row->hasUtilization()) spoken += QStringLiteral(", utilization ") + row->utilizationShown();
    row->setAccessibleName(spoken);
    h->addSpacing(4);
    row->addChevron(h);
  }
  column->addWidget(makeListAddRow(input_.addLabel, input_.onAdd));
}

CardTileGrid::CardTileGrid(CardListInput input, QWidget* parent) : WidthLayoutList(parent), input_(std::move(input)) {
  setObjectName(QStringLiteral("CardTileGrid"));
  rebuild();
}

// Records the column count and the tiles for relayout(). tiles_ holds plain pointers that it
// doesn't own, so it is emptied before a new set is made. columns_ divides the index below and
// must be at least 1.
void CardTileGrid::build(QVBoxLayout* column, int width) {
  columns_ = tileColumns(width);
  tiles_.clear();
  column->setContentsMargins(16, 4, 16, 24);
  const ColorScheme& c = appColors();
  const QDateTime now = clockNow();
  auto* gridHost = new QWidget;
  QGridLayout* grid = makeTileGridLayout(gridHost);
  int i = 0;
  for (const CreditCardWithStats& card : input_.cards) {
    TapArea* tile = cardTap(this, QStringLiteral("cardTile"), card.id);
    const QColor color = cardListColor(card);
    styleGradientTile(tile, color, 0.11);
    auto* v = new QVBoxLayout(tile);
    v->setContentsMargins(14, 14, 14, 14);
    v->setSpacing(8);
    auto* topLine = new QHBoxLayout;
    topLine->setSpacing(10);
    topLine->addWidget(cardIcon(color));
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    QLabel* name = makeListNameLabel(card.name);
    names->addWidget(name);
    // A card without an issuer still gets the label, with empty text.
    auto* issuer = new ElidedLabel(card.issuer.value_or(QString()));
    setTextRole(issuer, TextRole::BodySmall);
    setMutedText(issuer);
    names->addWidget(issuer);
    topLine->addLayout(names, 1);
    v->addLayout(topLine);
    // The main figure and its caption are chosen together from the filter, so the large number is
    // always named by the line under it.
    const CardFigure fig = cardTileFigure(card, input_.filter, now);
    QLabel* main = makeLabel(formatCurrency(fig.amount), TextRole::HeadlineSmall);
    main->setObjectName(QStringLiteral("tileFigure"));
    main->setStyleSheet(QStringLiteral("font-weight: 800;"));
    v->addWidget(main);
    QLabel* mainCaption = makeLabel(fig.caption, TextRole::LabelSmall, true);
    mainCaption->setObjectName(QStringLiteral("tileFigureCaption"));
    v->addWidget(mainCaption);
    auto* smalls = new QHBoxLayout;
    smalls->setSpacing(18);
    // Adds one small figure over its caption to this tile's row. Without an ink it takes the
    // normal text colour. It captures by reference and is used only within this pass of the loop.
    auto small = [&](double amount, const QString& cap, std::optional<QColor> ink) {
      auto* box = new QVBoxLayout;
      box->setSpacing(0);
      QLabel* a = makeLabel(formatCurrency(amount), TextRole::BodyMedium);
      a->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(cssColor(ink.value_or(c.onSurface))));
      box->addWidget(a);
      box->addWidget(makeLabel(cap, TextRole::LabelSmall, true));
      smalls->addLayout(box);
    };
    small(card.pendingTotal, QStringLiteral("pending"),
          above(card.pendingTotal) ? std::optional(QColor::fromRgba(kCardListPendingOrange)) : std::nullopt);
    const CardBilledParts billed = cardBilledParts(card, now);
    small(billed.readyToBill, QStringLiteral("ready to be billed"), std::nullopt);
    // Asks the same function that writes the table's late note, so a late part shows up in both
    // views or in neither.
    if (!cardLateNote(billed).isEmpty()) small(billed.late, QStringLiteral("late"), c.error);
    smalls->addStretch(1);
    v->addLayout(smalls);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    // The stretch lets the bar's cell take the spare width, which pushes the due chip to the
    // tile's right edge.
    bottom->addWidget(makeCardUtilBar(card, 90), 1);
    const CardDueGroup group = cardDueGroup(card, now);
    const QString dueText = cardDueLabel(card, now);
    QLabel* chip = group == CardDueGroup::soon
                       ? makePill(dueText, QColor::fromRgba(kSoonInk), QColor::fromRgba(kSoonFill), 8, 2, 6)
                       : makePill(dueText, c.onSurfaceVariant, c.surfaceContainerHighest, 8, 2, 6);
    chip->setObjectName(QStringLiteral("dueChip"));
    chip->setProperty("soon", group == CardDueGroup::soon);
    bottom->addWidget(chip);
    v->addLayout(bottom);
    // Fills row by row: with 3 columns the fifth card has i = 4 and lands in row 1, column 1. Top
    // alignment keeps a shorter tile at its own height beside a taller one.
    grid->addWidget(tile, i / columns_, i % columns_, Qt::AlignTop);
    tiles_.push_back(tile);
    ++i;
  }
  column->addWidget(gridHost);
  column->addSpacing(kTileGap);
  QWidget* add = makeListAddRow(input_.addLabel, input_.onAdd);
  // Needs makeListAddRow() to return a widget that already has a layout, as the pointer is used
  // unchecked.
  add->layout()->setContentsMargins(0, 4, 0, 4);
  column->addWidget(add);
}

// Changes the existing tiles' widths without rebuilding them, so it fits only widths that give the
// same column count as the last build(). Rounding down, 313.7 to 313 for example, keeps the tiles
// of a row from adding up to more than the room they share.
void CardTileGrid::relayout(int width) {
  const int w = int(std::floor(tileWidth(width)));
  for (QWidget* t : tiles_) t->setFixedWidth(w);
}

}  // namespace cw
