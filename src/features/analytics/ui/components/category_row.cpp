/*
 * Builds one spending row for a category and supplies the texts, colours and ratios it shows. The
 * options are stored first, and their painted flag picks one of two builders that share the card
 * set-up and the popup menu. In the painted form, layout items without widgets are filled from the
 * text helpers, measured, placed by a layout the card owns, and drawn where that layout put them.
 * A text therefore has to be filled in before it is measured, and placed before it is drawn. The
 * content is fixed once the row is built, so new data needs a new row.
 */
#include "features/analytics/ui/components/category_row.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <memory>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "features/analytics/category_spending_logic.h"
#include "features/analytics/ui/components/analytics_charts.h"
#include "features/analytics/ui/components/own_layout.h"
#include "features/analytics/ui/components/ratio_bar.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/painted_part.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

QString categoryRowActionName(CategoryRowAction action) {
  switch (action) {
    case CategoryRowAction::edit: return QStringLiteral("CategoryRowAction.edit");
    case CategoryRowAction::hide: return QStringLiteral("CategoryRowAction.hide");
    case CategoryRowAction::show: return QStringLiteral("CategoryRowAction.show");
  }
  // Reached only by a value outside the enum; without a default case the compiler can warn when a
  // new action is not handled.
  return {};
}

QColor categoryColor(const CategorySpend& row) {
  return storedColorOr(row.color, appColors().outline);
}

// The sign goes in front of whatever formatCurrency gives, so the amount is passed as a magnitude.
// For a fall textFor swaps the operands: 20 before and 15 now gives 5 after the minus.
QString outgoingAmount(double amount) { return QStringLiteral("\u2212") + formatCurrency(amount); }

// The label has no parent, so the caller has to put it in a layout or give it one.
QLabel* categoryDot(const QColor& color) {
  auto* dot = new QLabel;
  dot->setPixmap(colorDotIcon(color, 10).pixmap(10, 10));
  dot->setFixedSize(10, 10);
  return dot;
}

// A ratio of 0.125 gives 13 and one of 0.004 gives 0, so a category with a little spending can
// read "0%"; the dash is kept for no spending at all.
int wholePercent(double ratio) { return static_cast<int>(std::round(ratio * 100)); }

// The suffix follows amounts only, "No change" and "New" ignore it. With 30 now, 18 before and a
// suffix, the text is a plus, the formatted 12, a blank and the suffix.
QString DeltaChip::textFor(const CategorySpend& row, const QString& suffix) {
  const QString tail = suffix.isEmpty() ? QString() : QStringLiteral(" ") + suffix;
  switch (deltaTone(row)) {
    case DeltaTone::up: return QStringLiteral("+") + formatCurrency(row.thisTotal - row.priorTotal) + tail;
    case DeltaTone::down: return outgoingAmount(row.priorTotal - row.thisTotal) + tail;
    case DeltaTone::flat: return QStringLiteral("No change");
    case DeltaTone::isNew: return QStringLiteral("New");
  }
  return {};
}

// Spending more is the warning tone and spending less the good one; flat and new categories share
// the muted tone through the default case.
MiniTone DeltaChip::toneFor(const CategorySpend& row) {
  switch (deltaTone(row)) {
    case DeltaTone::up: return MiniTone::warn;
    case DeltaTone::down: return MiniTone::ok;
    default: return MiniTone::mute;
  }
}

// Both helpers are static, so they can run here before the base chip is constructed.
DeltaChip::DeltaChip(const CategorySpend& row, const QString& suffix, QWidget* parent)
    : MiniChip(textFor(row, suffix), toneFor(row), parent) {}

// A painted part of the card in the card's box layout: it asks for the
// size, minimum and maximum its widget asked for.
class CategoryRowPart : public QLayoutItem {
 public:
  // fixed: the part was a widget of a set size, which no layout shrinks.
  CategoryRowPart(QSize hint, QSize minimum, QSize maximum, Qt::Orientations expanding = {}, bool fixed = false)
      : hint_(hint), minimum_(minimum), maximum_(maximum), expanding_(expanding), fixed_(fixed) {}
  QSize sizeHint() const override { return hint_; }
  QSize minimumSize() const override { return minimum_; }
  QSize maximumSize() const override { return maximum_; }
  Qt::Orientations expandingDirections() const override { return expanding_; }
  // A box layout leaves out items that say they are empty, so this answer keeps the part's place
  // and the spacing around it.
  bool isEmpty() const override { return false; }
  void setGeometry(const QRect& r) override {
    // As a widget item places its widget: bounded by the maximum, centred,
    // then a widget of a set size keeps it.
    const QSize s = r.size().boundedTo(maximum_);
    // A share bar 5 px high in a slot 20 px high is moved down by (20 - 5) / 2 = 7. A fixed 70 x
    // 24 sparkline in a slot 50 px wide starts at the slot's left edge and is then widened back to
    // 70, running past the right edge.
    rect_ = QRect(QPoint(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2),
                  fixed_ ? s.expandedTo(minimum_) : s);
  }
  QRect geometry() const override { return rect_; }

 private:
  QSize hint_, minimum_, maximum_;
  Qt::Orientations expanding_;
  bool fixed_;
  // Null until the layout first places the part; painting and the tooltip's hit test read it
  // through geometry().
  QRect rect_;
};

// The row's card: the texts, the share bar and the sparkline are painted;
// the status chip and the options button stay widgets in its layout.
class CategoryRowCard : public CardFrame {
 public:
  // One painted text. A null item means the row does not show it, and the paint loop skips it;
  // that is how the last-used text stays out when there is none.
  struct Text {
    QString text;
    QFont font;
    QColor ink;  // none: the label's text colour
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool elided = false;
    // Deleted by the layout it is added to, not by this struct.
    CategoryRowPart* item = nullptr;
    // Laid out at its first paint and kept for the next ones.
    mutable std::optional<PaintedText> laidOut;
  };
  // Indexes into parts; kPartCount has to stay last because it sizes the array.
  enum Part { kName, kLastUsed, kAmount, kShare, kPartCount };

  // The layout is made without a widget and never installed on the card. Qt therefore neither
  // resizes it nor asks it for sizes, and the size hints, resizeEvent() and event() below do that
  // work.
  CategoryRowCard() : layout_(std::make_unique<QHBoxLayout>()) {}

  Text parts[kPartCount];
  double barRatio = 0;
  QColor barFill, barTrack;
  CategoryRowPart* bar = nullptr;
  // Set together with sparkItem, as chip is with chipItem: the options say what to draw and the
  // item says where.
  std::optional<Sparkline::Options> spark;
  CategoryRowPart* sparkItem = nullptr;
  // The status chip, drawn as its label was.
  std::optional<OverviewChip> chip;
  // Extra inset of the chip's text from the left, on top of the chip's padding.
  int chipIndent = 0;
  CategoryRowPart* chipItem = nullptr;
  // Hides QWidget::layout(), which is not virtual: a call through a QWidget or CardFrame pointer
  // does not reach this layout.
  QHBoxLayout* layout() const { return layout_.get(); }

  // A label's part: the size a plain label of the text asks for; a label
  // grows both ways, an elided one ignores its width.
  CategoryRowPart* textPart(Part part) {
    // Measures what parts[part] holds now, so the text, font, alignment and elided flag must be
    // set before the call. The caller adds the returned item to a layout, which then owns it.
    Text& t = parts[part];
    const QFontMetrics fm(t.font);
    // Centring is taken out of the flags because only the size is wanted. Without a word-wrap flag
    // the text breaks only at its own line breaks.
    const int flags = int(t.alignment & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
    const QSize size = fm.boundingRect(0, 0, 2000, 2000, flags, t.text).size();
    // The elided name asks for no width, so a long one cannot widen the row. The other texts have
    // their full size as minimum as well as hint and are not squeezed.
    const QSize hint = t.elided ? QSize(0, size.height()) : size;
    t.item = new CategoryRowPart(hint, hint, QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    return t.item;
  }

  QSize sizeHint() const override { return layout_->sizeHint(); }
  QSize minimumSizeHint() const override { return layout_->minimumSize(); }

  QRect sparkRect() const { return sparkItem ? sparkItem->geometry() : QRect(); }
  // Cuts the name to the width it was last given. It needs the name's item, which the tooltip code
  // checks before calling.
  QString shownName() const {
    const Text& t = parts[kName];
    return QFontMetrics(t.font).elidedText(t.text, Qt::ElideRight, t.item->geometry().width());
  }

 protected:
  // The layout gets the whole card; the space for stripe and padding is in the layout's own
  // margins.
  void resizeEvent(QResizeEvent* e) override {
    CardFrame::resizeEvent(e);
    layout_->setGeometry(rect());
  }
  bool event(QEvent* e) override {
    // The button's hint changes with its polish.
    followOwnLayout(this, *layout_, e);
    // The painted parts are no widgets and can't carry tooltips, so the card works out which one
    // is under the pointer. The sparkline is tried first, then the name, which has a tip only
    // while it is cut.
    if (e->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(e);
      QString tip;
      if (spark && sparkRect().contains(help->pos()))
        tip = QStringLiteral("Last %1 months").arg(spark->values.size());
      else if (parts[kName].item && parts[kName].item->geometry().contains(help->pos()) &&
               shownName() != parts[kName].text)
        tip = parts[kName].text;  // a cut name can be read whole on hover
      // Moving from a part with a tip to one without has to take down the tip still showing.
      if (tip.isEmpty()) QToolTip::hideText();
      else QToolTip::showText(help->globalPos(), tip, this);
      // The event ends here, so the base class does not put up a tooltip of its own.
      return true;
    }
    return CardFrame::event(e);
  }
  // The frame goes first, because its fill would cover anything drawn before it.
  void paintEvent(QPaintEvent* e) override {
    CardFrame::paintEvent(e);
    QPainter p(this);
    if (bar) RatioBar::paint(p, bar->geometry(), barRatio, barFill, barTrack);
    if (spark && sparkItem) {
      // The clip and the shifted origin hold for the sparkline alone; without the restore, the
      // chip and the texts would be drawn displaced and cut off.
      p.save();
      const QRect r = sparkItem->geometry();
      p.setClipRect(r);  // as the line's own widget cut its round ends
      p.translate(r.topLeft());
      Sparkline::paint(p, *spark, r.size());
      p.restore();
    }
    if (chip && chipItem) {
      const QRect box = chipItem->geometry();
      p.save();
      QPainterPath shape;
      shape.addRoundedRect(QRectF(box), chip->radius, chip->radius);
      // Set between save and restore so that smoothing applies to the rounded shape only.
      p.setRenderHint(QPainter::Antialiasing);
      p.fillPath(shape, chip->fill);
      p.restore();
      p.setFont(chip->font);
      p.setPen(chip->ink);
      // The text area is the chip less its padding, with only the left edge moved in by
      // chipIndent.
      p.drawText(box.marginsRemoved(chip->padding).adjusted(chipIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                 chip->text);
    }
    // Read from the palette at each paint and passed along beside the text's own ink, which is an
    // invalid colour for the name and the amount.
    const QColor ink = palette().color(QPalette::WindowText);
    for (const Text& t : parts) {
      if (!t.item) continue;
      // Text, font and ink are taken at the first paint. Changing them later has no effect unless
      // laidOut is reset too.
      if (!t.laidOut) t.laidOut.emplace(t.text, t.font, t.ink);
      t.laidOut->paint(p, t.item->geometry(), ink, int(t.alignment), t.elided);
    }
  }

 private:
  // Deletes the layout and its items along with the card. The options button is the card's child,
  // and its layout item does not own it.
  std::unique_ptr<QHBoxLayout> layout_;
};

// The parameter is moved from here, so the builders read options_ only.
CategoryRow::CategoryRow(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  if (options_.painted)
    buildPainted();
  else
    buildWidgets();
}

// The row's card under the row's bottom gap: its fill, the border of the
// selection, the colour stripe and the tap.
void CategoryRow::placeCard(CardFrame* card) {
  // Installs the row's own layout, so it runs once per row, before either builder fills the card.
  // The 6 px gap lies in the row but outside the card, which keeps it out of the fill and the
  // border.
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 6);
  outer->setSpacing(0);
  card->setObjectName(QStringLiteral("categoryRowCard"));
  card->setRadius(12);
  card->setFill(c.surfaceContainerLowest);
  if (options_.selected)
    card->setBorder(c.primary, 2);
  else
    card->setBorder(c.outlineVariant, 1);
  card->setLeftStripe(categoryColor(options_.row), 6);
  card->setOnTap(options_.onTap);
  outer->addWidget(card);
}

// Makes the same row as buildWidgets() with one card and at most one child widget, the options
// button. A change in look has to be made in both.
void CategoryRow::buildPainted() {
  const ColorScheme& c = appColors();
  const CategorySpend& r = options_.row;
  const QColor color = categoryColor(r);
  const bool hasSpending = r.thisTotal > 0;

  auto* card = new CategoryRowCard;
  placeCard(card);

  QHBoxLayout* line = card->layout();
  // The left margin is the 6 px stripe set in placeCard() plus 12 px of padding.
  line->setContentsMargins(6 + 12, 10, 4, 10);
  line->setSpacing(10);

  // The fonts the labels had from the sheet: their role's, the name's and
  // the amount's in their weights.
  QFont nameFont = textFont(TextRole::BodyLarge);
  nameFont.setWeight(QFont::DemiBold);
  QFont amountFont = textFont(TextRole::BodyLarge);
  amountFont.setWeight(QFont::Bold);
  const QFont small = textFont(TextRole::LabelSmall);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  auto& parts = card->parts;
  // Each assignment replaces the whole entry and so clears its item; these must stay ahead of the
  // textPart() calls, which set it.
  parts[CategoryRowCard::kName] = {r.name, nameFont, QColor(), Qt::AlignLeft | Qt::AlignVCenter, true};
  parts[CategoryRowCard::kAmount] = {amountText(), amountFont, QColor(), right};
  parts[CategoryRowCard::kShare] = {shareText(), small, c.onSurfaceVariant, right};

  auto* middle = new QVBoxLayout;
  middle->setSpacing(6);
  middle->addItem(card->textPart(CategoryRowCard::kName));
  card->barRatio = std::clamp(shareBarRatio(), 0.0, 1.0);
  card->barFill = color;
  card->barTrack = c.surfaceContainerHighest;
  // The height is held at 5 by hint, minimum and maximum, while the width starts at 0 and takes
  // whatever the column gets.
  card->bar = new CategoryRowPart(QSize(0, 5), QSize(0, 5), QSize(QWIDGETSIZE_MAX, 5), Qt::Horizontal, true);
  middle->addItem(card->bar);
  // Stretch 1 hands the spare width to the name and the bar; the parts after them keep the width
  // they ask for.
  line->addLayout(middle, 1);

  // The sparkline needs spending in this period as well as a trend. A category with a trend but a
  // total of 0 falls through to its last-used text, if it has one.
  if (options_.trend && hasSpending) {
    card->spark = Sparkline::Options{*options_.trend, color, 70, 24, false};
    card->sparkItem = new CategoryRowPart(QSize(70, 24), QSize(70, 24), QSize(70, 24), {}, true);
    line->addItem(card->sparkItem);
  } else if (options_.lastUsedText) {
    parts[CategoryRowCard::kLastUsed] = {*options_.lastUsedText, small, c.onSurfaceVariant};
    line->addItem(card->textPart(CategoryRowCard::kLastUsed));
  }

  auto* amounts = new QVBoxLayout;
  amounts->setSpacing(2);
  amounts->addItem(card->textPart(CategoryRowCard::kAmount));
  amounts->addItem(card->textPart(CategoryRowCard::kShare));
  line->addLayout(amounts);

  // The same test decides whether statusChipText() is empty. A hidden category gets the muted
  // "Hidden" chip even when its spending changed.
  if (r.userHidden || r.thisTotal > 0 || r.priorTotal > 0) {
    card->chip = miniChip(statusChipText(), r.userHidden ? MiniTone::mute : DeltaChip::toneFor(r));
    // The chip's label counted its sheet's padding as a frame: it asked for
    // an "x" more and set its text in by half of it.
    const int x = QFontMetrics(card->chip->font).horizontalAdvance(u'x');
    const QSize size = PaintedText(card->chip->text, card->chip->font).labelSize(card->chip->padding) + QSize(x, 0);
    // If the "x" is 7 px wide, the chip is 7 px wider and its text starts 3 px further in.
    card->chipIndent = x / 2;
    card->chipItem = new CategoryRowPart(size, size, size, {}, true);
    line->addItem(card->chipItem);
  }

  // A row without an id has no options, so menuButton_ stays null and a small space stands in for
  // the button.
  if (r.id) {
    menuButton_ = makeIconButton(MaterialIcon::MoreVert, QStringLiteral("Category options"), true);
    menuButton_->setObjectName(QStringLiteral("categoryOptions"));
    // Each row's button says whose options it opens.
    menuButton_->setAccessibleName(r.name + QStringLiteral(" options"));
    // A layout that is not installed on a widget gives its widgets no parent, so the button is
    // made the card's child by hand.
    menuButton_->setParent(card);
    connect(menuButton_, &QToolButton::clicked, this, &CategoryRow::openMenu);
    line->addItem(new QWidgetItem(menuButton_));
  } else {
    line->addSpacing(8);
  }
  // The card's parts are in: what its row's layout knew of it is stale.
  card->updateGeometry();
  // Painted texts are invisible to a screen reader, so the card's own name carries them: category,
  // amount, share and, if there is one, the chip's text.
  QString name = r.name + QStringLiteral(", ") + parts[CategoryRowCard::kAmount].text + QStringLiteral(", ") +
                 parts[CategoryRowCard::kShare].text;
  if (card->chip) name += QStringLiteral(", ") + card->chip->text;
  card->setAccessibleName(name);
}

// The row made of real labels and bars. Its object names let the parts be found as children, which
// the painted form does not offer; there the row's text methods give the same values.
void CategoryRow::buildWidgets() {
  const ColorScheme& c = appColors();
  const CategorySpend& r = options_.row;
  const QColor color = categoryColor(r);
  const bool hasSpending = r.thisTotal > 0;
  const double share = options_.total > 0 ? r.thisTotal / options_.total : 0;

  auto* card = new CardFrame;
  placeCard(card);

  // Installed on the card, so widgets added to it or to its nested layouts become the card's
  // children.
  auto* line = new QHBoxLayout(card);
  line->setContentsMargins(6 + 12, 10, 4, 10);
  line->setSpacing(10);

  auto* middle = new QVBoxLayout;
  middle->setSpacing(6);
  auto* name = new ElidedLabel(r.name);
  name->setObjectName(QStringLiteral("categoryName"));
  // A category name is free text; as plain text, any markup in it is shown as typed and not
  // interpreted.
  name->setTextFormat(Qt::PlainText);
  QFont nameFont = textFont(TextRole::BodyLarge);
  nameFont.setWeight(QFont::DemiBold);
  name->setFont(nameFont);
  middle->addWidget(name);
  auto* bar = new RatioBar(hasSpending ? std::clamp(share, 0.02, 1.0) : 0.0, color, c.surfaceContainerHighest, 5);
  bar->setObjectName(QStringLiteral("shareBar"));
  middle->addWidget(bar);
  line->addLayout(middle, 1);

  if (options_.trend && hasSpending) {
    auto* spark = new Sparkline({*options_.trend, color, 70, 24, false});
    spark->setObjectName(QStringLiteral("trendSparkline"));
    spark->setFixedSize(70, 24);
    spark->setToolTip(QStringLiteral("Last %1 months").arg(options_.trend->size()));
    line->addWidget(spark);
  } else if (options_.lastUsedText) {
    QLabel* used = makeLabel(*options_.lastUsedText, TextRole::LabelSmall, true);
    used->setObjectName(QStringLiteral("lastUsed"));
    line->addWidget(used);
  }

  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  auto* amount = makeLabel(formatCurrency(r.thisTotal), TextRole::BodyLarge);
  amount->setObjectName(QStringLiteral("amount"));
  QFont amountFont = amount->font();
  amountFont.setWeight(QFont::Bold);
  amount->setFont(amountFont);
  // A font set by a style sheet wins over setFont(), so the weight is given in the sheet as well.
  setOwnStyleSheet(amount, QStringLiteral("font-weight: bold;"));
  amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  right->addWidget(amount);
  QLabel* pct = makeLabel(hasSpending ? QString::number(wholePercent(share)) + QStringLiteral("%") : QStringLiteral("-"),
                          TextRole::LabelSmall, true);
  pct->setObjectName(QStringLiteral("share"));
  pct->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  right->addWidget(pct);
  line->addLayout(right);

  // Being hidden is checked before any change in spending, in the order statusChipText() uses.
  if (r.userHidden) {
    auto* chip = new MiniChip(QStringLiteral("Hidden"), MiniTone::mute);
    chip->setObjectName(QStringLiteral("statusChip"));
    line->addWidget(chip);
  } else if (r.thisTotal > 0 || r.priorTotal > 0) {
    auto* chip = new DeltaChip(r);
    chip->setObjectName(QStringLiteral("statusChip"));
    line->addWidget(chip);
  }

  if (r.id) {
    menuButton_ = makeIconButton(MaterialIcon::MoreVert, QStringLiteral("Category options"), true);
    menuButton_->setObjectName(QStringLiteral("categoryOptions"));
    // Each row's button says whose options it opens.
    menuButton_->setAccessibleName(r.name + QStringLiteral(" options"));
    connect(menuButton_, &QToolButton::clicked, this, &CategoryRow::openMenu);
    line->addWidget(menuButton_);
  } else {
    line->addSpacing(8);
  }
}

CategoryRow::~CategoryRow() = default;

// Spending 34 of 200 gives "17%". With no spending it is "-", and a total of 0 gives 0 percent
// instead of a division by zero.
QString CategoryRow::shareText() const {
  const CategorySpend& r = options_.row;
  return r.thisTotal > 0 ? QString::number(wholePercent(options_.total > 0 ? r.thisTotal / options_.total : 0)) +
                               QStringLiteral("%")
                         : QStringLiteral("-");
}
QString CategoryRow::amountText() const { return formatCurrency(options_.row.thisTotal); }
double CategoryRow::shareBarRatio() const {
  const CategorySpend& r = options_.row;
  // Any spending fills at least 2% of the bar so that it can be seen: 1 of 250 is 0.004 and is
  // drawn as 0.02, while shareText() says "0%". No spending leaves the bar empty.
  return r.thisTotal > 0 ? std::clamp(options_.total > 0 ? r.thisTotal / options_.total : 0.0, 0.02, 1.0) : 0.0;
}
QString CategoryRow::statusChipText() const {
  const CategorySpend& r = options_.row;
  if (r.userHidden) return QStringLiteral("Hidden");
  return r.thisTotal > 0 || r.priorTotal > 0 ? DeltaChip::textFor(r) : QString();
}
QString CategoryRow::lastUsedText() const {
  // Empty when the sparkline takes its place, by the same test the builders use. The trend only
  // has to be set; its values are not looked at.
  return options_.trend && options_.row.thisTotal > 0 ? QString() : options_.lastUsedText.value_or(QString());
}
QString CategoryRow::sparklineToolTip() const {
  return options_.trend && options_.row.thisTotal > 0 ? QStringLiteral("Last %1 months").arg(options_.trend->size())
                                                      : QString();
}

std::vector<CategoryRowAction> CategoryRow::menuActions() const {
  // The same test on the id decides whether the builders make a button, so a row without one never
  // opens an empty menu.
  if (!options_.row.id) return {};
  std::vector<CategoryRowAction> out;
  // A system category can't be edited but can still be hidden or shown, so its menu has one entry.
  if (!options_.row.isSystem) out.push_back(CategoryRowAction::edit);
  out.push_back(options_.row.userHidden ? CategoryRowAction::show : CategoryRowAction::hide);
  return out;
}

// Runs from the button's click, so menuButton_ is set here.
void CategoryRow::openMenu() {
  auto* menu = new QMenu(this);
  // popup() returns at once and the menu outlives this call. It deletes itself on closing, or goes
  // with the row, its parent, if that comes first.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (CategoryRowAction a : menuActions()) {
    // Each action needs a case that sets this, since the connect() below uses it.
    QAction* item = nullptr;
    switch (a) {
      case CategoryRowAction::edit:
        item = menu->addAction(materialIcon(MaterialIcon::Edit, appColors().onSurfaceVariant), "Edit");
        break;
      case CategoryRowAction::hide:
        item = menu->addAction(materialIcon(MaterialIcon::VisibilityOff, appColors().onSurfaceVariant),
                               "Hide from pickers");
        break;
      case CategoryRowAction::show:
        item = menu->addAction(materialIcon(MaterialIcon::Visibility, appColors().onSurfaceVariant),
                               "Show in pickers");
        break;
    }
    // The action is captured by value because the loop variable is gone when an entry is chosen.
    // With the row as context, the connection ends when the row is destroyed.
    connect(item, &QAction::triggered, this, [this, a] {
      if (options_.onAction) options_.onAction(a);
    });
  }
  // The menu's top left corner goes to the button's bottom left one, in screen coordinates.
  menu->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
}

}  // namespace cw
