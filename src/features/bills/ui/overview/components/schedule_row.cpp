#include "features/bills/ui/overview/components/schedule_row.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "features/bills/ui/overview/schedule_style.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {

namespace {

constexpr int kAvatarSide = 36;

// A wrapping line that asks for the height its width needs, so a wrapped
// tag is never cut off by a row that took one line's height.
class WrapLine : public QWidget {
 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    const int h = layout()->heightForWidth(width());
    if (h > 0 && h != minimumHeight()) setMinimumHeight(h);
  }
};

QWidget* makeScheduleAvatar(const ScheduleItem& item, const RowPresentation& r) {
  const QColor ink = toneColor(r.avatarTone, item.kind);
  const QColor fill = withAlpha(ink, 0.12);
  if (r.avatar != RowAvatar::initial) {
    MaterialIcon glyph = MaterialIcon::Check;
    switch (r.avatar) {
      case RowAvatar::check: glyph = MaterialIcon::Check; break;
      case RowAvatar::clock: glyph = MaterialIcon::Schedule; break;
      case RowAvatar::arrowDown: glyph = MaterialIcon::ArrowDownward; break;
      case RowAvatar::transferArrows: glyph = MaterialIcon::SwapHoriz; break;
      case RowAvatar::initial: break;
    }
    QWidget* tile = makeIconTile(glyph, kAvatarSide, kAvatarSide / 2, fill, ink, 20);
    tile->setObjectName(QStringLiteral("scheduleAvatar"));
    return tile;
  }
  auto* tile = new CardFrame;
  tile->setObjectName(QStringLiteral("scheduleAvatar"));
  tile->setFixedSize(kAvatarSide, kAvatarSide);
  tile->setRadius(kAvatarSide / 2.0);
  tile->setFill(fill);
  auto* box = new QHBoxLayout(tile);
  box->setContentsMargins(0, 0, 0, 0);
  auto* letter = new QLabel(avatarInitial(item.name));
  letter->setObjectName(QStringLiteral("avatarLetter"));
  QFont f = textFont(TextRole::TitleMedium);
  f.setWeight(QFont::Bold);
  letter->setFont(f);
  setInk(letter, ink);
  box->addWidget(letter, 0, Qt::AlignCenter);
  return tile;
}

}  // namespace

ScheduleTag::ScheduleTag(const QString& text, const QColor& color, bool filled, QWidget* parent)
    : QLabel(text, parent), color_(color), filled_(filled) {
  setObjectName(QStringLiteral("scheduleTag"));
  QFont f = font();
  f.setPixelSize(10);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
  setFont(f);
  setInk(this, color);
  setContentsMargins(6, 1, 6, 1);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ScheduleTag::paintEvent(QPaintEvent*) {
  // Painted whole: the label's own painting would go through the style sheet.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (filled_) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(color_, 0.12));
  } else {
    p.setPen(QPen(withAlpha(color_, 0.5), 1));
    p.setBrush(Qt::NoBrush);
  }
  p.drawRoundedRect(box, 5, 5);
  p.setPen(color_);
  p.setFont(font());
  p.drawText(contentsRect(), Qt::AlignCenter, text());
}

ScheduleRow::ScheduleRow(const ScheduleItem& item, const QDateTime& now, std::function<void()> onTap, QWidget* menu,
                         bool showKind, QWidget* parent)
    : CardFrame(parent), item_(item), presentation_(presentRow(item, now)), showKind_(showKind), hasMenu_(menu != nullptr) {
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

  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(12, 10, 14, 10);
  line->setSpacing(0);
  avatar_ = makeScheduleAvatar(item, r);
  line->addWidget(avatar_, 0, Qt::AlignVCenter);
  line->addSpacing(12);

  // Each column joins the row before its parts: a part moved in later is
  // styled again.
  auto* middle = new QVBoxLayout;
  middle->setSpacing(2);
  line->addLayout(middle, 1);
  auto* name = new ElidedLabel(item.name);
  name->setObjectName(QStringLiteral("scheduleName"));
  name->setFont(weightedFont(TextRole::BodyLarge, QFont::Medium));
  if (done) setMutedText(name);
  middle->addWidget(name);
  auto* details = new WrapLine;
  auto* flow = new FlowLayout(details, 6, 2);
  flow->setContentsMargins(0, 0, 0, 0);
  when_ = makeLabel(r.verb + QLatin1Char(' ') + formatDayMonth(item.date), TextRole::BodySmall, true);
  when_->setObjectName(QStringLiteral("scheduleWhen"));
  flow->addWidget(when_);
  if (showKind) {
    kindTag_ = new ScheduleTag(kindNoun(item.kind), kindColor(item.kind), true);
    kindTag_->setObjectName(QStringLiteral("kindTag"));
    flow->addWidget(kindTag_);
  }
  if (r.tag) {
    statusTag_ = new ScheduleTag(r.tag->text, toneColor(r.tag->tone, item.kind), r.tag->filled);
    statusTag_->setObjectName(QStringLiteral("statusTag"));
    flow->addWidget(statusTag_);
  }
  middle->addWidget(details);
  line->addSpacing(8);

  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  line->addLayout(right);
  const bool paycheck = item.kind == ScheduleKind::paycheck;
  amount_ = new QLabel((paycheck ? QStringLiteral("+") : QString()) + formatCurrency(item.amount));
  amount_->setObjectName(QStringLiteral("scheduleAmount"));
  QFont amountFont = textFont(TextRole::BodyLarge);
  amountFont.setWeight(QFont::Bold);
  amountFont.setStrikeOut(item.status == ScheduleStatus::skipped);
  amount_->setFont(amountFont);
  const QColor amountColor = paycheck ? QColor::fromRgba(kPayGreen) : (done ? c.onSurfaceVariant : c.onSurface);
  setInk(amount_, amountColor);
  right->addWidget(amount_, 0, Qt::AlignRight);
  if (item.note && !item.note->isEmpty()) {
    note_ = makeLabel(*item.note, TextRole::LabelSmall, true);
    note_->setObjectName(QStringLiteral("scheduleNote"));
    right->addWidget(note_, 0, Qt::AlignRight);
  }
  if (menu) {
    line->addSpacing(4);
    line->addWidget(menu, 0, Qt::AlignVCenter);
  }
  if (onTap) setOnTap(std::move(onTap));
}

QString ScheduleRow::verbAndDate() const { return when_->text(); }

bool ScheduleRow::showsSame(const ScheduleItem& item, const RowPresentation& presentation, bool showKind,
                            bool tappable) const {
  return !hasMenu_ && showKind == showKind_ && tappable == isTappable() && presentation == presentation_ &&
         item == item_;
}

}  // namespace cw::schedule
