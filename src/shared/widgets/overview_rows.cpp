/*
 * Builds the parts of an account overview: headed groups, account cards, status chips, a "view
 * all" button and an empty-state card. An account card paints its texts and chips itself instead
 * of holding a label for each, while layout items reserve the room and paintEvent draws into their
 * geometry. Its add button is at first a spacer with a picture over it; addMenu() swaps in the
 * real widget when pointer, press or Tab reaches it. Pictures of chips and buttons are shared
 * through a cache, and measured buttons through a static table.
 */
#include "shared/widgets/overview_rows.h"

#include <QHBoxLayout>
#include <QCoreApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QToolTip>
#include <QPainterPath>
#include <QSpacerItem>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/drawn_texts.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {
namespace {

class Dot : public QWidget {
 public:
  // The fixed size makes the widget a square of d pixels, so the ellipse drawn into its rect is a
  // circle and no layout can stretch it.
  Dot(QColor color, int d) : color_(std::move(color)) { setFixedSize(d, d); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawEllipse(rect());
  }

 private:
  QColor color_;
};

QFont headingFont() {
  QFont f = textFont(TextRole::LabelMedium);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  return f;
}

// The rule has no selector, so it applies to the label it is set on and replaces nothing in the
// application sheet.
void setTextColor(QLabel* label, const QColor& color) {
  setOwnStyleSheet(label, QStringLiteral("color: %1;").arg(cssColor(color)));
}

QFont miniChipFont() {
  QFont f = textFont(TextRole::LabelSmall);
  f.setPixelSize(11);
  f.setWeight(QFont::Bold);
  return f;
}

// The tones' colours, as the application sheet gives a MiniChip.
QColor miniToneInk(MiniTone tone) {
  switch (tone) {
    case MiniTone::ok: return QColor(0x16, 0x65, 0x34);
    case MiniTone::warn: return QColor(0x7A, 0x4D, 0x00);
    case MiniTone::mute: return appColors().onSurfaceVariant;
  }
  // Reached only by a value outside the three tones. With no default case above, a compiler can
  // warn when a new tone is added but not handled.
  return appColors().onSurfaceVariant;
}

// Painted chips take their fill from here, MiniChip labels from the application sheet. A colour
// changed in one place has to be changed in the other, or the two forms of a chip drift apart.
QColor miniToneFill(MiniTone tone) {
  switch (tone) {
    case MiniTone::ok: return QColor(0xDC, 0xFC, 0xE7);
    case MiniTone::warn: return QColor(0xFF, 0xF3, 0xCD);
    case MiniTone::mute: return appColors().surfaceContainerHighest;
  }
  return appColors().surfaceContainerHighest;
}

// What a row's add button asks of its layout, learnt from one made button.
struct AddMenuLook {
  QSize hint;
  QSizePolicy policy;
};

// Makes a throwaway button the first time a name is seen, polishes it so that style and font count
// in its size hint, and keeps only the measurements. An empty name identifies no look, so it is
// measured anew on each call and overwrites its own entry. The result refers into the hash: use it
// before the next call, since an insert may move the entries.
const AddMenuLook& addMenuLook(const QString& name, const std::function<QWidget*()>& make) {
  static QHash<QString, AddMenuLook> looks;
  auto it = looks.find(name);
  if (it == looks.end() || name.isEmpty()) {
    std::unique_ptr<QWidget> made(make());
    made->ensurePolished();
    it = looks.insert(name, {made->sizeHint(), made->sizePolicy()});
  }
  return *it;
}

}  // namespace

MiniChip::MiniChip(const QString& text, MiniTone tone, QWidget* parent) : QLabel(text, parent), tone_(tone) {
  setFont(miniChipFont());
  // The look comes from the app's sheet by tone: a sheet of its own would be
  // parsed and polished again each time a row holding it moves.
  setProperty("miniTone", tone == MiniTone::ok ? QStringLiteral("ok")
                          : tone == MiniTone::warn ? QStringLiteral("warn")
                                                   : QStringLiteral("mute"));
  // Fixed both ways, so a layout leaves the chip at its size hint instead of stretching its
  // coloured box.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor MiniChip::foreground() const { return miniToneInk(tone_); }

QColor MiniChip::background() const { return miniToneFill(tone_); }

// Radius and padding keep the defaults of OverviewChip; only text, font and the two colours are
// given here.
OverviewChip miniChip(const QString& text, MiniTone tone) {
  return {text, miniChipFont(), miniToneInk(tone), miniToneFill(tone)};
}

// The children become children of the group as they are added, in the order given. Without a
// trailing text no label is made and trailingLabel() returns null, so callers must check it.
OverviewGroup::OverviewGroup(const QString& name, std::vector<QWidget*> children, const QString& trailing,
                             std::optional<QColor> trailingColor, std::optional<QColor> dotColor, QWidget* parent)
    : QWidget(parent) {
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(0);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(0);
  if (dotColor) {
    heading->addWidget(new Dot(*dotColor, 9));
    heading->addSpacing(7);
  }
  name_ = new ElidedLabel(name.toUpper());
  name_->setFont(headingFont());
  setTextColor(name_, c.onSurfaceVariant);
  // The stretch gives the name whatever width is left, so a long name is the part that gives way
  // while the trailing text keeps its own width.
  heading->addWidget(name_, 1);
  if (!trailing.isEmpty()) {
    trailing_ = new QLabel(trailing);
    trailing_->setFont(headingFont());
    setTextColor(trailing_, trailingColor.value_or(c.onSurfaceVariant));
    heading->addWidget(trailing_);
  }
  column->addLayout(heading);
  column->addSpacing(6);
  for (QWidget* child : children) column->addWidget(child);
}

QString OverviewGroup::headingText() const { return name_->text(); }

// The chips of a row in lines as a flow layout of chip labels placed them:
// each at its label's size, 6 pixels apart, lines 4 pixels apart.
class OverviewChipLine : public QLayoutItem {
 public:
  // Sizes and indents are worked out once, as texts and fonts do not change afterwards; chips_,
  // sizes_, indents_ and boxes_ share one index. With an "x" 6 pixels wide, a 40 by 14 text with
  // the default padding takes 40 + 12 + 6 = 58 by 14 + 4 = 18 pixels and is set in by 3. The class
  // stands outside the unnamed namespace because the header declares it for a member pointer.
  explicit OverviewChipLine(std::vector<OverviewChip> chips) : chips_(std::move(chips)) {
    for (const OverviewChip& c : chips_) {
      // A label with a sheet's padding counts it as a frame, and then asks
      // for an "x" more and sets its text in by half of it.
      const int x = QFontMetrics(c.font).horizontalAdvance(u'x');
      const QSize text = plainLabelSize(c.text, c.font);
      sizes_.push_back(text.grownBy(c.padding) + QSize(x, 0));
      indents_.push_back(x / 2);
    }
    boxes_.resize(chips_.size());
  }
  const std::vector<OverviewChip>& chips() const { return chips_; }

  // The width of all chips on one line: chips 50 and 60 wide ask for 50 + 6 + 60 = 116.
  QSize sizeHint() const override {
    int width = 0, height = 0;
    for (const QSize& s : sizes_) {
      width += s.width() + (width > 0 ? kGap : 0);
      height = std::max(height, s.height());
    }
    return {width, height};
  }
  // The widest chip alone sets the least width, because the others can wrap below it.
  QSize minimumSize() const override {
    QSize size;
    for (const QSize& s : sizes_) size = size.expandedTo(s);
    return size;
  }
  QSize maximumSize() const override { return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}; }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool isEmpty() const override { return false; }
  bool hasHeightForWidth() const override { return true; }
  // A trial run of place with no boxes to fill, so asking for a height leaves the painted
  // positions alone.
  int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), nullptr); }
  // Fills boxes_, which paint reads; until the layout has called this the boxes are empty.
  void setGeometry(const QRect& r) override {
    rect_ = r;
    place(r, &boxes_);
  }
  QRect geometry() const override { return rect_; }

  void paint(QPainter& p) const {
    // Rows show the same few chips: each is drawn once and copied.
    const qreal dpr = p.device()->devicePixelRatio();
    const bool reading = paintsForReading(p);
    for (size_t i = 0; i < chips_.size(); ++i) {
      const OverviewChip& c = chips_[i];
      const QRect& box = boxes_[i];
      // Read for its texts: the chip's text is drawn as it is.
      if (reading) {
        p.setFont(c.font);
        p.setPen(c.ink);
        p.drawText(box.marginsRemoved(c.padding).adjusted(indents_[i], 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, c.text);
        continue;
      }
      const QString key = QStringLiteral("cw.chip:%1:%2:%3:%4:%5:%6x%7@%8")
                              .arg(c.text, c.font.key(), QString::number(c.ink.rgba64(), 16),
                                   QString::number(c.fill.rgba64(), 16))
                              .arg(c.radius)
                              .arg(box.width())
                              .arg(box.height())
                              .arg(dpr);
      const int indent = indents_[i];
      p.drawPixmap(box.topLeft(), cachedPicture(key, box.size(), dpr, [&](QPainter& into) {
        // Drawn from the picture's own origin rather than the chip's position, so one picture
        // serves wherever a chip of that key stands.
        const QRect local(QPoint(0, 0), box.size());
        QPainterPath shape;
        shape.addRoundedRect(QRectF(local), c.radius, c.radius);
        into.setRenderHint(QPainter::Antialiasing, true);
        into.fillPath(shape, c.fill);
        into.setRenderHint(QPainter::Antialiasing, false);
        into.setFont(c.font);
        into.setPen(c.ink);
        into.drawText(local.marginsRemoved(c.padding).adjusted(indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, c.text);
      }));
    }
  }

 private:
  static constexpr int kGap = 6;
  static constexpr int kLineGap = 4;
  // Lays the chips left to right and returns the height used; boxes are stored only when `into` is
  // given. For chips 50, 60 and 40 wide and 18 high in a width of 120, the second ends at 116 and
  // fits, the third would end at 162 and starts a new line at y = 22, and the result is 40.
  int place(const QRect& area, std::vector<QRect>* into) const {
    int x = area.x(), y = area.y(), line = 0;
    for (size_t i = 0; i < sizes_.size(); ++i) {
      const QSize& s = sizes_[i];
      // QRect::right() is one less than x plus width, hence the + 1. The first test keeps a chip
      // wider than the whole area on its line, where it overruns instead of leaving an empty line
      // above.
      if (x > area.x() && x + s.width() > area.right() + 1) {
        x = area.x();
        y += line + kLineGap;
        line = 0;
      }
      if (into) (*into)[i] = QRect(QPoint(x, y), s);
      x += s.width() + kGap;
      line = std::max(line, s.height());
    }
    return y + line - area.y();
  }

  std::vector<OverviewChip> chips_;
  std::vector<QSize> sizes_;
  std::vector<int> indents_;
  std::vector<QRect> boxes_;
  QRect rect_;
};

namespace {

QFont bodyLarge(QFont::Weight weight) {
  QFont f = textFont(TextRole::BodyLarge);
  f.setWeight(weight);
  return f;
}

}  // namespace

// Strings and colours are copied out of the spec, so it need not outlive the call. Optional lines
// are made only for non-empty data, and their null pointers are what paintEvent and the getters
// check. An invalid amountColor_ stands for "none given", and amountColor() then answers with the
// palette's text colour.
OverviewAccountRow::OverviewAccountRow(const OverviewAccountRowData& spec, QWidget* parent)
    : CardFrame(parent),
      name_(spec.name, bodyLarge(QFont::DemiBold)),
      amount_(spec.amount, bodyLarge(QFont::Bold), spec.amountColor.value_or(QColor())),
      amountColor_(spec.amountColor.value_or(QColor())) {
  const ColorScheme& c = appColors();
  setRadius(14);
  setFill(c.surfaceContainerLowest);
  setBorder(c.outlineVariant, 1);
  setLeftStripe(spec.color, 6);
  setOnTap(spec.onTap);
  setOuterMargins(QMargins(0, 0, 0, spec.bottomGap));

  // The card's padding with the gap under it.
  auto* row = row_ = new QHBoxLayout(this);
  // The left margin is the 6 pixel stripe plus 14 of padding. The bottom one includes the gap
  // because the outer margin lies inside the widget: with the default gap of 8 it is 20, of which
  // 12 fall within the card.
  row->setContentsMargins(6 + 14, 12, 8, 12 + spec.bottomGap);
  row->setSpacing(10);
  auto* middle = new QVBoxLayout;
  middle->setSpacing(3);
  // Laid out as the labels were; the name is cut with "…" to its room as an
  // elided label is: it asks for no width and for at least 24 pixels.
  const int nameHeight = name_.labelSize().height();
  nameItem_ = new PaintedPartItem(QSize(0, nameHeight), QSize(24, nameHeight));
  middle->addItem(nameItem_);
  if (!spec.subtitle.isEmpty()) {
    subtitle_.emplace(spec.subtitle, textFont(TextRole::BodySmall), c.onSurfaceVariant);
    subtitleItem_ = new PaintedPartItem(subtitle_->labelSize());
    middle->addItem(subtitleItem_);
  }
  if (!spec.chips.empty()) {
    chipLine_ = new OverviewChipLine(spec.chips);
    middle->addSpacing(2);
    middle->addItem(chipLine_);
  }
  // The bar becomes a child of this row once `middle` joins the row's layout below.
  if (spec.utilizationBar) middle->addWidget(spec.utilizationBar);
  row->addLayout(middle, 1);

  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  // Equal stretches above and below keep amount and caption centred against the taller middle
  // column.
  right->addStretch(1);
  amountItem_ = new PaintedPartItem(amount_.labelSize());
  right->addItem(amountItem_);
  if (!spec.amountCaption.isEmpty()) {
    caption_.emplace(spec.amountCaption, textFont(TextRole::LabelSmall), c.onSurfaceVariant);
    captionItem_ = new PaintedPartItem(caption_->labelSize());
    right->addItem(captionItem_);
  }
  right->addStretch(1);
  row->addLayout(right);
  if (spec.makeAddMenu) {
    makeAddMenu_ = spec.makeAddMenu;
    addMenuLook_ = spec.addMenuLook;
    const AddMenuLook& look = addMenuLook(addMenuLook_, makeAddMenu_);
    // The spacer takes the button's size hint and policies, so the other parts should not shift
    // when the real button replaces it.
    addSpace_ = new PaintedSpace(look.hint.width(), look.hint.height(), look.policy.horizontalPolicy(),
                                 look.policy.verticalPolicy());
    row->addSpacerItem(addSpace_);
    // The pointer reaching the button makes it.
    setMouseTracking(true);
  }
  chevron_ = new PaintedSpace(kChevron, kChevron);
  row->addSpacerItem(chevron_);

  // Painted texts are no widgets a screen reader could find, so the row speaks for them. Name
  // "Savings", subtitle "Bank", amount "$120" and caption "available" give "Savings, Bank, $120
  // available"; the chips go into the description.
  QString said = spec.name;
  if (!spec.subtitle.isEmpty()) said += QStringLiteral(", ") + spec.subtitle;
  said += QStringLiteral(", ") + spec.amount;
  if (!spec.amountCaption.isEmpty()) said += QLatin1Char(' ') + spec.amountCaption;
  setAccessibleName(said);
  if (!spec.chips.empty()) setAccessibleDescription(chipTexts().join(QStringLiteral(", ")));
}

OverviewAccountRow::~OverviewAccountRow() = default;

QString OverviewAccountRow::name() const { return name_.value; }

// Depends on the width the layout last gave the name, so it is meaningful only after the row has
// been laid out.
QString OverviewAccountRow::shownName() const { return name_.elidedTo(nameItem_->geometry().width()); }

QString OverviewAccountRow::subtitle() const { return subtitle_ ? subtitle_->value : QString(); }

QStringList OverviewAccountRow::chipTexts() const {
  QStringList out;
  if (chipLine_)
    for (const OverviewChip& c : chipLine_->chips()) out << c.text;
  return out;
}

QString OverviewAccountRow::amountText() const { return amount_.value; }

QString OverviewAccountRow::amountCaption() const { return caption_ ? caption_->value : QString(); }

QColor OverviewAccountRow::amountColor() const {
  return amountColor_.isValid() ? amountColor_ : palette().color(QPalette::WindowText);
}

// Makes the button at most once and returns the same one afterwards, or null when the spec gave no
// factory. Pointer, press and focus handlers all come through here.
QWidget* OverviewAccountRow::addMenu() {
  if (addMenu_ || !makeAddMenu_) return addMenu_;
  // In the layout where its room was, so it sits where it was painted.
  const int at = row_->indexOf(addSpace_);
  // takeAt hands the item over to the caller, hence the delete. The null pointer then tells
  // paintEvent and the mouse handlers that there is no painted button any more.
  row_->takeAt(at);
  delete addSpace_;
  addSpace_ = nullptr;
  addMenu_ = makeAddMenu_();
  addMenu_->setParent(this);
  // Every row has one: it says whose it is ("Add to Main Checking").
  if (addMenu_->accessibleName().isEmpty())
    addMenu_->setAccessibleName((addMenu_->toolTip().isEmpty() ? QStringLiteral("Add") : addMenu_->toolTip()) +
                                QStringLiteral(" to ") + name_.value);
  row_->insertWidget(at, addMenu_);
  // Laying out now rather than on the next event gives the button its geometry before
  // mousePressEvent maps a position into it. It must also be shown explicitly, since a child added
  // to a visible parent starts hidden.
  row_->activate();
  addMenu_->show();
  QWidget::setTabOrder(this, addMenu_);
  update();
  return addMenu_;
}

// Centres the button in the spacer's room, bounded by its maximum size: with a room 32 by 60 and a
// maximum of 32 by 32, it sits 14 pixels below the room's top. Empty when the row has no add
// button.
QRect OverviewAccountRow::addMenuArea() const {
  if (addMenu_) return addMenu_->geometry();
  if (!addSpace_) return {};
  // As a widget item places a widget in its room.
  const QRect room = addSpace_->geometry();
  const QSize most = addSpace_->maximumSize();
  const QSize size = room.size().boundedTo(most);
  return {QPoint(room.x() + (room.width() - size.width()) / 2, room.y() + (room.height() - size.height()) / 2), size};
}

QPixmap OverviewAccountRow::addMenuPicture(const QSize& size) const {
  const qreal dpr = devicePixelRatioF();
  const QString key = QStringLiteral("cw.addMenu:%1:%2x%3@%4").arg(addMenuLook_).arg(size.width()).arg(size.height()).arg(dpr);
  const auto draw = [&](QPainter& into) {
    std::unique_ptr<QWidget> made(makeAddMenu_());
    made->ensurePolished();
    made->resize(size);
    // DrawChildren alone leaves out the window background, so the card's fill shows through around
    // the button.
    made->render(&into, QPoint(), QRegion(), QWidget::DrawChildren);
  };
  // Without a look's name no other row's picture stands for this one.
  if (addMenuLook_.isEmpty()) QPixmapCache::remove(key);
  return cachedPicture(key, size, dpr, draw);
}

// A press can arrive with no pointer move before it, so the button may still be only a picture.
// The card's own press handling is skipped in that case.
void OverviewAccountRow::mousePressEvent(QMouseEvent* e) {
  if (!addMenu_ && addSpace_ && addMenuArea().contains(e->position().toPoint())) {
    // Made on the press and handed it, as if it had been there.
    QWidget* button = addMenu();
    QMouseEvent press(e->type(), button->mapFrom(this, e->position()), e->scenePosition(), e->globalPosition(),
                      e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
    QCoreApplication::sendEvent(button, &press);
    e->accept();
    return;
  }
  CardFrame::mousePressEvent(e);
}

void OverviewAccountRow::mouseMoveEvent(QMouseEvent* e) {
  if (!addMenu_ && addSpace_ && addMenuArea().contains(e->position().toPoint())) addMenu();
  CardFrame::mouseMoveEvent(e);
}

void OverviewAccountRow::focusInEvent(QFocusEvent* e) {
  CardFrame::focusInEvent(e);
  if (!makeAddMenu_ || addMenu_) return;
  // The button follows the row in the tab order; reached backwards, the
  // button is where focus lands first.
  const bool back = e->reason() == Qt::BacktabFocusReason;
  // Focus from a click or from code leaves the button painted. On a forward Tab the row keeps the
  // focus and the new button is the next stop.
  if (e->reason() != Qt::TabFocusReason && !back) return;
  QWidget* button = addMenu();
  if (back && button->focusPolicy() & Qt::TabFocus) button->setFocus(Qt::BacktabFocusReason);
}

// A tool tip set on the row itself goes first and is left to the base class. Otherwise the event
// is consumed here, and a pointer off the name, or over a name that fits, hides any tip still
// open.
bool OverviewAccountRow::event(QEvent* e) {
  // A cut name can be read whole with the pointer over it.
  if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QRect at = nameItem_->geometry();
    if (at.contains(help->pos()) && shownName() != name_.value)
      QToolTip::showText(help->globalPos(), name_.value, this, at);
    else
      QToolTip::hideText();
    return true;
  }
  return CardFrame::event(e);
}

// The card paints first, as its fill would otherwise cover the texts. The utilization bar and a
// made add button are child widgets and paint themselves afterwards, on top.
void OverviewAccountRow::paintEvent(QPaintEvent* e) {
  CardFrame::paintEvent(e);
  QPainter p(this);
  const QColor ink = palette().color(QPalette::WindowText);
  constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter;
  constexpr int kRight = Qt::AlignRight | Qt::AlignVCenter;
  name_.paint(p, nameItem_->geometry(), ink, kLeft, true);
  if (subtitle_) subtitle_->paint(p, subtitleItem_->geometry(), ink, kLeft);
  if (chipLine_) chipLine_->paint(p);
  amount_.paint(p, amountItem_->geometry(), ink, kRight);
  if (caption_) caption_->paint(p, captionItem_->geometry(), ink, kRight);
  if (!addMenu_ && addSpace_) {
    const QRect at = addMenuArea();
    p.drawPixmap(at.topLeft(), addMenuPicture(at.size()));
  }
  const QRect r = chevron_->geometry();
  // Centred in the spacer's height: in a room 60 high the 22 pixel chevron starts 19 down.
  p.drawPixmap(r.x(), r.y() + (r.height() - kChevron) / 2,
               materialPixmap(MaterialIcon::ChevronRight, kChevron, appColors().onSurfaceVariant, devicePixelRatioF()));
}

// The button takes the full width. An empty onTap leaves it enabled, and a click then does
// nothing.
OverviewViewAll::OverviewViewAll(const QString& label, std::function<void()> onTap, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 8);
  QPushButton* button = makeButton(label + QStringLiteral(" \u203A"), ButtonVariant::Outlined);
  setOwnStyleSheet(button, QStringLiteral("border-radius: 12px;"));
  connect(button, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
  row->addWidget(button, 1);
}

// The card is an outline only, its fill being transparent. The message wraps within the width left
// beside the action button, and a click without a callback is ignored.
OverviewEmptyRow::OverviewEmptyRow(const QString& message, const QString& actionLabel, std::function<void()> onTap,
                                   QWidget* parent)
    : QWidget(parent) {
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 8);
  auto* card = new CardFrame;
  card->setRadius(14);
  card->setFill(Qt::transparent);
  card->setBorder(c.outlineVariant, 1);
  outer->addWidget(card);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 14, 14);
  row->setSpacing(12);
  QLabel* text = makeLabel(message, TextRole::BodyMedium, true);
  text->setWordWrap(true);
  row->addWidget(text, 1);
  QPushButton* action = makeButton(actionLabel, ButtonVariant::Tonal);
  connect(action, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
  row->addWidget(action);
}

}  // namespace cw
