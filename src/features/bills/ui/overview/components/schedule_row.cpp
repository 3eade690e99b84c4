/*
 * Turns one schedule item into a painted card. The constructor makes the decisions: it fills
 * texts_ with strings, fonts and colours, then puts an empty placeholder part into the layout for
 * each piece to be shown, mostly sized from its text, so the texts have to be set first. Painting
 * reads back the parts' places and draws the matching text there. A piece the item lacks has no
 * part or an unset optional, and painting checks for that. The avatar's letter has a text but no
 * part, as it shares the avatar's circle.
 */
#include "features/bills/ui/overview/components/schedule_row.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "shared/widgets/material_icons.h"

#include "features/bills/ui/overview/schedule_style.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {

namespace {

constexpr int kAvatarSide = 36;
constexpr int kAvatarGlyph = 20;
// Used twice and must agree: added to a tag's text size when its part is made, and taken off again
// in paintTag. A text 30 px wide gets a part 42 px wide and is drawn in the middle 30.
const QMargins kTagMargins(6, 1, 6, 1);

// An empty result makes paintEvent draw the letter instead. The switch has no default, so a
// compiler can warn when a new avatar value is not handled.
std::optional<MaterialIcon> glyphOf(RowAvatar avatar) {
  switch (avatar) {
    case RowAvatar::check: return MaterialIcon::Check;
    case RowAvatar::clock: return MaterialIcon::Schedule;
    case RowAvatar::arrowDown: return MaterialIcon::ArrowDownward;
    case RowAvatar::transferArrows: return MaterialIcon::SwapHoriz;
    case RowAvatar::initial: break;
  }
  return std::nullopt;
}

QFont tagFont() {
  QFont f = textFont(TextRole::BodyMedium);
  f.setPixelSize(10);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
  return f;
}

}  // namespace

// The presentation is worked out once from the given time and kept, so the row does not follow the
// clock; showsSame tells whether a later state needs a new row.
ScheduleRow::ScheduleRow(const ScheduleItem& item, const QDateTime& now, std::function<void()> onTap, QWidget* menu,
                         bool showKind, QWidget* parent)
    : PaintedLayoutWidget(parent), item_(item), presentation_(presentRow(item, now)), showKind_(showKind), hasMenu_(menu != nullptr) {
  setObjectName(QStringLiteral("scheduleRow"));
  const ColorScheme& c = appColors();
  const RowPresentation& r = presentation_;
  const bool done = item.isDone();
  setRadius(10);
  if (item.status == ScheduleStatus::overdue) {
    setFill(withAlpha(c.errorContainer.isValid() ? c.errorContainer : c.error, 0.35));
    setBorder(withAlpha(c.error, 0.4), 1);
  } else if (done) {
    setFill(c.surfaceContainerLowest);
    setBorder(withAlpha(c.outlineVariant, 0.5), 1);
  } else {
    setFill(item.kind == ScheduleKind::paycheck ? withAlpha(QColor::fromRgba(kPayGreen), 0.06) : c.surfaceContainerLow);
    setBorder(c.outlineVariant, 1);
  }
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

  // The fonts and colours the labels had from their roles and the sheet.
  avatarInk_ = toneColor(r.avatarTone, item.kind);
  glyph_ = glyphOf(r.avatar);
  QFont letterFont = textFont(TextRole::TitleMedium);
  letterFont.setWeight(QFont::Bold);
  texts_[kLetter] = {avatarInitial(item.name), letterFont, avatarInk_};
  texts_[kName] = {item.name, weightedFont(TextRole::BodyLarge, QFont::Medium),
                   done ? c.onSurfaceVariant : QColor()};
  texts_[kWhen] = {r.verb + QLatin1Char(' ') + formatDayMonth(item.date), textFont(TextRole::BodySmall),
                   c.onSurfaceVariant};
  if (showKind) {
    kindTag_ = ScheduleTagLook{kindNoun(item.kind), kindColor(item.kind), true};
    texts_[kKindTag] = {kindTag_->label, tagFont(), kindTag_->tone};
  }
  if (r.tag) {
    statusTag_ = ScheduleTagLook{r.tag->text, toneColor(r.tag->tone, item.kind), r.tag->filled};
    texts_[kStatusTag] = {statusTag_->label, tagFont(), statusTag_->tone};
  }
  const bool paycheck = item.kind == ScheduleKind::paycheck;
  QFont amountFont = textFont(TextRole::BodyLarge);
  amountFont.setWeight(QFont::Bold);
  amountFont.setStrikeOut(item.status == ScheduleStatus::skipped);
  // A paycheck keeps its green even when done; the dimmed colour is for other finished items.
  texts_[kAmount] = {(paycheck ? QStringLiteral("+") : QString()) + formatCurrency(item.amount), amountFont,
                     paycheck ? QColor::fromRgba(kPayGreen) : (done ? c.onSurfaceVariant : c.onSurface)};
  // A missing note and an empty one count the same: no part is made, and noteLabel() gives null.
  const bool hasNote = item.note && !item.note->isEmpty();
  if (hasNote) texts_[kNote] = {*item.note, textFont(TextRole::LabelSmall), c.onSurfaceVariant};

  // Laid out as the labels were: avatar, name over the wrapping details,
  // the amount over the note, the menu.
  layout_ = std::make_unique<QHBoxLayout>();
  layout_->setContentsMargins(12, 10, 14, 10);
  layout_->setSpacing(0);
  addPart(kAvatar, layout_.get(), QSize(kAvatarSide, kAvatarSide), Qt::AlignVCenter);
  layout_->addSpacing(12);
  auto* middle = new QVBoxLayout;
  middle->setSpacing(2);
  layout_->addLayout(middle, 1);
  // The name's label asked for no width: it elides.
  addPart(kName, middle, QSize(0, texts_[kName].labelSize().height()));
  auto* flow = new FlowLayout(nullptr, 6, 2);
  flow->setContentsMargins(0, 0, 0, 0);
  addPart(kWhen, flow, texts_[kWhen].labelSize());
  if (kindTag_) addPart(kKindTag, flow, texts_[kKindTag].labelSize(kTagMargins));
  if (statusTag_) addPart(kStatusTag, flow, texts_[kStatusTag].labelSize(kTagMargins));
  middle->addLayout(flow);
  layout_->addSpacing(8);
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  layout_->addLayout(right);
  addPart(kAmount, right, texts_[kAmount].labelSize(), Qt::AlignRight);
  if (hasNote) addPart(kNote, right, texts_[kNote].labelSize(), Qt::AlignRight);
  if (menu) {
    layout_->addSpacing(4);
    // layout_ is made without a parent widget, so the menu is made a child by hand. The
    // QWidgetItem only places it; the row owns it.
    menu->setParent(this);
    auto* menuItem = new QWidgetItem(menu);
    menuItem->setAlignment(Qt::AlignVCenter);
    layout_->addItem(menuItem);
  }
  QStringList spoken;
  // An empty name is left out so the spoken text does not begin with a comma.
  if (!item.name.isEmpty()) spoken << item.name;
  spoken << texts_[kWhen].value;
  if (kindTag_) spoken << kindTag_->label;
  if (statusTag_) spoken << statusTag_->label;
  spoken << texts_[kAmount].value;
  if (hasNote) spoken << texts_[kNote].value;
  setAccessibleName(spoken.join(QStringLiteral(", ")));
  if (onTap) setOnTap(std::move(onTap));
}

ScheduleRow::~ScheduleRow() = default;

// The layout owns the new item and parts_ only borrows it, so the pointer is good for as long as
// layout_ keeps the item. Parts that are not added stay null.
PaintedPartItem* ScheduleRow::addPart(Part part, QLayout* into, QSize hint, Qt::Alignment alignment) {
  parts_[part] = new PaintedPartItem(hint, alignment);
  into->addItem(parts_[part]);
  return parts_[part];
}

// A narrow row can need more height, because the date and tags wrap onto further lines.
int ScheduleRow::heightForWidth(int width) const { return layout_->heightForWidth(width); }

void ScheduleRow::resizeEvent(QResizeEvent* e) {
  PaintedLayoutWidget::resizeEvent(e);
  // A cut name can be read whole on hover.
  const bool cut = QFontMetrics(texts_[kName].face).horizontalAdvance(item_.name) > parts_[kName]->geometry().width();
  // Set on each resize, so the tip goes away once the name fits again.
  setToolTip(cut ? item_.name : QString());
}

void ScheduleRow::paintTag(QPainter& p, Part part, const ScheduleTagLook& tag) const {
  const QRect r = parts_[part]->geometry();
  // Half a pixel in on each side keeps the 1 px outline inside the part: edges at 10 and 50 become
  // 10.5 and 49.5, and the pen then covers 10 to 50.
  const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
  if (tag.filled) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(tag.tone, 0.12));
  } else {
    p.setPen(QPen(withAlpha(tag.tone, 0.5), 1));
    p.setBrush(Qt::NoBrush);
  }
  p.drawRoundedRect(box, 5, 5);
  texts_[part].paint(p, r.marginsRemoved(kTagMargins), tag.tone, Qt::AlignCenter);
}

void ScheduleRow::paintEvent(QPaintEvent* e) {
  CardFrame::paintEvent(e);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette().color(QPalette::WindowText);
  const QRect avatar = parts_[kAvatar]->geometry();
  p.setPen(Qt::NoPen);
  p.setBrush(withAlpha(avatarInk_, 0.12));
  p.drawEllipse(QRectF(avatar));
  if (glyph_) {
    // Centres the glyph: (36 - 20) / 2 puts it 8 px in from the avatar's left and top.
    const QPoint at = avatar.topLeft() + QPoint((kAvatarSide - kAvatarGlyph) / 2, (kAvatarSide - kAvatarGlyph) / 2);
    p.drawPixmap(at, materialPixmap(*glyph_, kAvatarGlyph, avatarInk_, devicePixelRatioF()));
  } else {
    texts_[kLetter].paint(p, texts_[kLetter].centredIn(avatar), ink);
  }
  texts_[kName].paint(p, parts_[kName]->geometry(), ink, Qt::AlignLeft | Qt::AlignVCenter, true);
  texts_[kWhen].paint(p, parts_[kWhen]->geometry(), ink);
  if (kindTag_) paintTag(p, kKindTag, *kindTag_);
  if (statusTag_) paintTag(p, kStatusTag, *statusTag_);
  texts_[kAmount].paint(p, parts_[kAmount]->geometry(), ink);
  if (parts_[kNote]) texts_[kNote].paint(p, parts_[kNote]->geometry(), ink);
}

// The presentation is compared as well as the item because it also depends on the time: an
// unchanged item can read differently on a later day.
bool ScheduleRow::showsSame(const ScheduleItem& item, const RowPresentation& presentation, bool showKind,
                            bool tappable) const {
  return !hasMenu_ && showKind == showKind_ && tappable == isTappable() && presentation == presentation_ &&
         item == item_;
}

}  // namespace cw::schedule
