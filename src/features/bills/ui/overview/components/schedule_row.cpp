#include "features/bills/ui/overview/components/schedule_row.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "features/bills/ui/overview/schedule_style.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/painted_parts.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {

namespace {

constexpr int kAvatarSide = 36;
constexpr QMargins kTagMargins(6, 1, 6, 1);

QFont scheduleTagFont(const QFont& base) {
  QFont f = base;
  f.setPixelSize(10);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
  return f;
}

// A tag filled with its colour at 12 % or outlined at half, its text in the
// colour, centred in its padding.
void paintScheduleTag(QPainter& p, const QRect& rect, const QString& text, const QFont& font, const QColor& color,
                      bool filled) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
  if (filled) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(color, 0.12));
  } else {
    p.setPen(QPen(withAlpha(color, 0.5), 1));
    p.setBrush(Qt::NoBrush);
  }
  p.drawRoundedRect(box, 5, 5);
  p.setPen(color);
  p.setFont(font);
  p.drawText(rect.marginsRemoved(kTagMargins), Qt::AlignCenter, text);
  p.restore();
}

}  // namespace

ScheduleTag::ScheduleTag(const QString& text, const QColor& color, bool filled, QWidget* parent)
    : QLabel(text, parent), color_(color), filled_(filled) {
  setObjectName(QStringLiteral("scheduleTag"));
  setFont(scheduleTagFont(font()));
  setInk(this, color);
  setContentsMargins(kTagMargins);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ScheduleTag::paintEvent(QPaintEvent*) {
  // Painted whole: the label's own painting would go through the style sheet.
  QPainter p(this);
  paintScheduleTag(p, rect(), text(), font(), color_, filled_);
}

// ---- the painted row

// The verb and date with the tags after it, wrapping as a flow layout
// wraps its labels: six pixels apart, two between lines.
class RowFlow : public QLayoutItem {
 public:
  static constexpr int kHSpacing = 6;
  static constexpr int kVSpacing = 2;
  struct Piece {
    QString text;
    QFont font;
    QColor ink;
    std::optional<ScheduleRow::Tag> tag;
    QSize size;
    QRect at;  // placed at the last setGeometry
  };
  std::vector<Piece> pieces;

  QSize sizeHint() const override {
    int w = 0, h = 0;
    for (const Piece& p : pieces) {
      w += p.size.width() + (w > 0 ? kHSpacing : 0);
      h = std::max(h, p.size.height());
    }
    return {w, h};
  }
  QSize minimumSize() const override {
    QSize s;
    for (const Piece& p : pieces) s = s.expandedTo(p.size);
    return s;
  }
  QSize maximumSize() const override { return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}; }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool isEmpty() const override { return false; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), nullptr); }
  void setGeometry(const QRect& r) override {
    rect_ = r;
    place(r, &pieces);
  }
  QRect geometry() const override { return rect_; }

 private:
  int place(const QRect& area, std::vector<Piece>* into) const {
    int x = area.x();
    int y = area.y();
    int line = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const QSize s = pieces[i].size;
      if (x > area.x() && x + s.width() > area.right() + 1) {
        x = area.x();
        y += line + kVSpacing;
        line = 0;
      }
      if (into) (*into)[i].at = QRect(QPoint(x, y), s);
      x += s.width() + kHSpacing;
      line = std::max(line, s.height());
    }
    return y + line - area.y();
  }
  QRect rect_;
};

namespace {

MaterialIcon avatarGlyphOf(RowAvatar a) {
  switch (a) {
    case RowAvatar::check: return MaterialIcon::Check;
    case RowAvatar::clock: return MaterialIcon::Schedule;
    case RowAvatar::arrowDown: return MaterialIcon::ArrowDownward;
    case RowAvatar::transferArrows: return MaterialIcon::SwapHoriz;
    case RowAvatar::initial: break;
  }
  return MaterialIcon::Check;
}

}  // namespace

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
  // The fonts the labels had: their own over the application's.
  const QFont base = font();
  auto fontOf = [&base](const QFont& f) { return f.resolve(base); };

  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(12, 10, 14, 10);
  line->setSpacing(0);
  avatar_ = new PaintedPart(QSize(kAvatarSide, kAvatarSide), QSize(kAvatarSide, kAvatarSide), Qt::AlignVCenter, true);
  if (r.avatar == RowAvatar::initial) {
    QFont f = textFont(TextRole::TitleMedium);
    f.setWeight(QFont::Bold);
    avatar_->font = fontOf(f);
    avatar_->text = avatarInitial(item.name);
  }
  avatar_->ink = toneColor(r.avatarTone, item.kind);
  line->addItem(avatar_);
  line->addSpacing(12);

  auto* middle = new QVBoxLayout;
  middle->setSpacing(2);
  line->addLayout(middle, 1);
  // Cut to its width, as the eliding label was: no width of its own.
  const QFont nameFont = fontOf(weightedFont(TextRole::BodyLarge, QFont::Medium));
  const int nameHeight = plainLabelSize(item.name, nameFont).height();
  name_ = new PaintedPart(QSize(0, nameHeight), QSize(0, nameHeight), {});
  name_->text = item.name;
  name_->font = nameFont;
  if (done) name_->ink = c.onSurfaceVariant;
  middle->addItem(name_);
  details_ = new RowFlow;
  const QFont whenFont = fontOf(textFont(TextRole::BodySmall));
  const QString when = r.verb + QLatin1Char(' ') + formatDayMonth(item.date);
  details_->pieces.push_back({when, whenFont, c.onSurfaceVariant, std::nullopt, plainLabelSize(when, whenFont), {}});
  const QFont tagFont = scheduleTagFont(base);
  auto addTag = [&](const Tag& t) {
    details_->pieces.push_back({t.text, tagFont, t.color, t, plainLabelSize(t.text, tagFont, kTagMargins), {}});
  };
  if (showKind) {
    kindTag_ = Tag{kindNoun(item.kind), kindColor(item.kind), true};
    addTag(*kindTag_);
  }
  if (r.tag) {
    statusTag_ = Tag{r.tag->text, toneColor(r.tag->tone, item.kind), r.tag->filled};
    addTag(*statusTag_);
  }
  middle->addItem(details_);
  line->addSpacing(8);

  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  line->addLayout(right);
  const bool paycheck = item.kind == ScheduleKind::paycheck;
  QFont amountFont = textFont(TextRole::BodyLarge);
  amountFont.setWeight(QFont::Bold);
  amountFont.setStrikeOut(item.status == ScheduleStatus::skipped);
  amountFont = fontOf(amountFont);
  const QString amount = (paycheck ? QStringLiteral("+") : QString()) + formatCurrency(item.amount);
  const QSize amountSize = plainLabelSize(amount, amountFont);
  amount_ = new PaintedPart(amountSize, amountSize, Qt::AlignRight);
  amount_->text = amount;
  amount_->font = amountFont;
  amount_->ink = paycheck ? QColor::fromRgba(kPayGreen) : (done ? c.onSurfaceVariant : c.onSurface);
  right->addItem(amount_);
  if (item.note && !item.note->isEmpty()) {
    const QFont noteFont = fontOf(textFont(TextRole::LabelSmall));
    const QSize noteSize = plainLabelSize(*item.note, noteFont);
    note_ = new PaintedPart(noteSize, noteSize, Qt::AlignRight);
    note_->text = *item.note;
    note_->font = noteFont;
    note_->ink = c.onSurfaceVariant;
    right->addItem(note_);
  }
  if (menu) {
    line->addSpacing(4);
    line->addWidget(menu, 0, Qt::AlignVCenter);
  }
  if (onTap) setOnTap(std::move(onTap));

  QStringList spoken{item.name, when};
  if (kindTag_) spoken << kindTag_->text;
  if (statusTag_) spoken << statusTag_->text;
  spoken << amount;
  if (note_) spoken << note_->text;
  setAccessibleName(spoken.join(QStringLiteral(", ")));
}

ScheduleRow::~ScheduleRow() = default;

QString ScheduleRow::name() const { return name_->text; }
QString ScheduleRow::verbAndDate() const { return details_->pieces.front().text; }
QString ScheduleRow::amountText() const { return amount_->text; }
QFont ScheduleRow::amountFont() const { return amount_->font; }
QString ScheduleRow::noteText() const { return note_ ? note_->text : QString(); }

std::optional<MaterialIcon> ScheduleRow::avatarGlyph() const {
  if (presentation_.avatar == RowAvatar::initial) return std::nullopt;
  return avatarGlyphOf(presentation_.avatar);
}

QString ScheduleRow::avatarLetter() const { return avatar_->text; }

void ScheduleRow::paintEvent(QPaintEvent* e) {
  CardFrame::paintEvent(e);
  QPainter p(this);
  const QColor ink = palette().color(QPalette::WindowText);
  auto pen = [&ink](const QColor& c) { return c.isValid() ? c : ink; };

  // The avatar: a tinted circle with the glyph or the letter centred.
  const QRect a = avatar_->geometry();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlpha(avatar_->ink, 0.12));
  p.drawRoundedRect(QRectF(a), kAvatarSide / 2.0, kAvatarSide / 2.0);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (const auto glyph = avatarGlyph()) {
    constexpr int kGlyph = 20;
    p.drawPixmap(a.x() + (a.width() - kGlyph) / 2, a.y() + (a.height() - kGlyph) / 2,
                 materialPixmap(*glyph, kGlyph, avatar_->ink, devicePixelRatioF()));
  } else {
    const QSize s = plainLabelSize(avatar_->text, avatar_->font);
    const QRect box(a.x() + (a.width() - s.width()) / 2, a.y() + (a.height() - s.height()) / 2, s.width(), s.height());
    p.setFont(avatar_->font);
    p.setPen(avatar_->ink);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, avatar_->text);
  }

  // The name, cut to its width; a cut name can be read whole on hover.
  const QRect n = name_->geometry();
  p.setFont(name_->font);
  p.setPen(pen(name_->ink));
  const QString shown = QFontMetrics(name_->font).elidedText(name_->text, Qt::ElideRight, n.width());
  p.drawText(n, Qt::AlignLeft | Qt::AlignVCenter, shown);
  if (shown != name_->text && toolTip().isEmpty()) setToolTip(name_->text);
  else if (shown == name_->text && toolTip() == name_->text) setToolTip(QString());

  for (const RowFlow::Piece& piece : details_->pieces) {
    if (piece.tag) {
      paintScheduleTag(p, piece.at, piece.text, piece.font, piece.tag->color, piece.tag->filled);
      continue;
    }
    p.setFont(piece.font);
    p.setPen(pen(piece.ink));
    p.drawText(piece.at, Qt::AlignLeft | Qt::AlignVCenter, piece.text);
  }
  for (const PaintedPart* t : {amount_, note_}) {
    if (!t) continue;
    p.setFont(t->font);
    p.setPen(pen(t->ink));
    p.drawText(t->geometry(), Qt::AlignLeft | Qt::AlignVCenter, t->text);
  }
}

bool ScheduleRow::showsSame(const ScheduleItem& item, const RowPresentation& presentation, bool showKind,
                            bool tappable) const {
  return !hasMenu_ && showKind == showKind_ && tappable == isTappable() && presentation == presentation_ &&
         item == item_;
}

}  // namespace cw::schedule
