/*
 * Builds two hints about scheduled items: a row of small painted cards, one for each kind shown,
 * and a larger box that explains a single kind. Their fixed texts come from two switches over the
 * kind, and colours, icons and card labels from the schedule style helpers. Each card measures the
 * width its texts need uncut; the row takes the widest card and derives from it when to use one
 * line or two columns. A click on the close button is only passed to the given callback, so hiding
 * the hint is up to the caller.
 */
#include "features/bills/ui/overview/components/tab_explainer.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPainter>
#include <memory>
#include <optional>

#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/painted_layout_widget.h"
#include "shared/widgets/painted_part.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {

namespace {

// Both pointers refer to string literals, so the struct can be copied freely and nothing has to be
// released.
struct CardText {
  const char* tag;  // null: none
  const char* line;
};

// A card payment has no text of its own and falls through to the empty one. Without a default
// label, a compiler with switch warnings on can point out a newly added kind that is not handled
// here.
CardText cardText(ScheduleKind kind) {
  switch (kind) {
    case ScheduleKind::paycheck: return {"MONEY IN", "Salary, side gig"};
    case ScheduleKind::bill: return {nullptr, "Rent, utilities, HOA"};
    case ScheduleKind::subscription: return {nullptr, "Apple, Google, Netflix"};
    case ScheduleKind::transfer: return {"OPTIONAL", "Between your own accounts"};
    case ScheduleKind::cardPayment: break;
  }
  return {nullptr, ""};
}

struct ExplainerText {
  const char* title;
  const char* text;
  std::vector<const char*> examples;
};

// A card payment gives empty strings and no examples, so the explainer built from it has no chips.
ExplainerText explainerText(ScheduleKind kind) {
  switch (kind) {
    case ScheduleKind::paycheck:
      return {"Paychecks",
              "Money coming in on a schedule. Log one paycheck from a preset and its next pay dates fill in "
              "automatically.",
              {"Bi-weekly", "Semi-monthly", "Monthly", "Side gig"}};
    case ScheduleKind::bill:
      return {"Bills",
              "Fixed monthly payments for where you live and keep the lights on. Due on the same day each month.",
              {"Rent / mortgage", "Power", "Water", "Internet", "HOA", "Insurance"}};
    case ScheduleKind::subscription:
      return {"Subscriptions",
              "Apps and services that renew on their own, monthly or yearly. Easy to forget, easy to cancel.",
              {"Apple", "Google", "Netflix", "Spotify", "Adobe", "Gym"}};
    case ScheduleKind::transfer:
      return {"Scheduled transfers (optional)",
              "Money you move between your own accounts on a schedule. It stays yours, so it is never counted in "
              "totals.",
              {"Checking -> Savings", "Car fund", "Emergency fund"}};
    case ScheduleKind::cardPayment: break;
  }
  return {"", "", {}};
}

// The button is the context of its own connection, so the callback is released with it. An empty
// callback is skipped, as calling an empty std::function throws.
QToolButton* makeDismiss(std::function<void()> onDismiss) {
  QToolButton* b = makeIconButton(MaterialIcon::Close, QStringLiteral("Dismiss"), true);
  b->setObjectName(QStringLiteral("dismissExplainer"));
  b->setIconSize(QSize(18, 18));
  QObject::connect(b, &QToolButton::clicked, b, [cb = std::move(onDismiss)] {
    if (cb) cb();
  });
  return b;
}

// One kind's card, painted whole and laid out as its icon, labels and tag
// were: the icon and title with the tag, the examples below.
class TypeCard : public PaintedLayoutWidget<CardFrame> {
 public:
  // All measuring happens here, once; painting later only reads the geometry the layout gave each
  // item. The parts are plain layout items, not child widgets.
  explicit TypeCard(ScheduleKind kind) : color_(kindColor(kind)), glyph_(kindIcon(kind)) {
    setObjectName(QStringLiteral("typeCard"));
    const ColorScheme& c = appColors();
    setRadius(10);
    setFill(c.surfaceContainerLowest);
    setBorder(c.outlineVariant, 1);
    setTopStripe(color_, 3);
    QFont titleFont = textFont(TextRole::LabelLarge);
    titleFont.setWeight(QFont::DemiBold);
    title_ = {kindLabel(kind), titleFont};
    const CardText t = cardText(kind);
    // Only paychecks and transfers have a tag. For the others tag_ stays empty and tagItem_ null,
    // so each use of the item must be behind a check of tag_.
    if (t.tag) {
      QFont tagFont = textFont(TextRole::BodyMedium);
      tagFont.setPixelSize(10);
      tagFont.setWeight(QFont::Bold);
      tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
      tag_ = PaintedText(QString::fromLatin1(t.tag), tagFont, color_);
    }
    line_ = {QString::fromLatin1(t.line), textFont(TextRole::BodySmall), c.onSurfaceVariant};
    // The texts are painted, so there are no labels for a screen reader to find. The name joins
    // them instead: a transfer reads as its label, "OPTIONAL", "Between your own accounts".
    setAccessibleName(title_.value + (tag_ ? QStringLiteral(", ") + tag_->value : QString()) + QStringLiteral(", ") +
                      line_.value);

    // The extra 3 is the thickness of the top stripe, so the content starts 11 px below it.
    const QMargins margins(12, 11 + 3, 12, 10);
    layout_ = std::make_unique<QVBoxLayout>();
    layout_->setContentsMargins(margins);
    layout_->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(kLineSpacing);
    iconItem_ = new PaintedPartItem(QSize(kIconSize, kIconSize), Qt::AlignVCenter);
    line->addItem(iconItem_);
    // The title's and the examples' labels asked for no width: they elide.
    titleItem_ = new PaintedPartItem(QSize(0, title_.labelSize().height()));
    line->addItem(titleItem_);
    // Index 1 is the title: it gets the width that the icon and the tag leave, which keeps the tag
    // at the right end.
    line->setStretch(1, 1);
    // Width of the first row with nothing elided. With a title of 60 px it is 16 + 6 + 60 = 82,
    // and a tag of 50 px makes it 82 + 6 + 50 = 138.
    int first = kIconSize + kLineSpacing + QFontMetrics(titleFont).horizontalAdvance(title_.value);
    if (tag_) {
      const QSize tagSize = tag_->labelSize(kTagMargins);
      tagItem_ = new PaintedPartItem(tagSize, Qt::AlignVCenter);
      line->addItem(tagItem_);
      first += kLineSpacing + tagSize.width();
    }
    layout_->addLayout(line);
    lineItem_ = new PaintedPartItem(QSize(0, line_.labelSize().height()));
    layout_->addItem(lineItem_);
    const int second = QFontMetrics(line_.face).horizontalAdvance(line_.value);
    constexpr int kBorders = 2;
    // The wider row decides. With rows of 138 and 120 px the card needs 24 for margins, 2 for
    // borders and 138, so 164.
    wholeWidth_ = margins.left() + margins.right() + kBorders + std::max(first, second);
  }
  // What its texts need to show whole.
  int wholeWidth() const { return wholeWidth_; }

 protected:
  // The frame goes first, since its fill would cover the icon and texts.
  void paintEvent(QPaintEvent* e) override {
    CardFrame::paintEvent(e);
    QPainter p(this);
    const QColor ink = palette().color(QPalette::WindowText);
    p.drawPixmap(iconItem_->geometry().topLeft(), materialPixmap(glyph_, kIconSize, color_, devicePixelRatioF()));
    title_.paint(p, titleItem_->geometry(), ink, Qt::AlignLeft | Qt::AlignVCenter, true);
    if (tag_) {
      const QRect r = tagItem_->geometry();
      // Saved and restored so that the outline's pen and antialiasing don't carry over to the
      // texts.
      p.save();
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(withAlpha(color_, 0.5), 1));
      p.setBrush(Qt::NoBrush);
      // A 1 px pen is centred on its path. Moving the path in by half a pixel puts the line on
      // whole pixels and inside the tag's rectangle.
      p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
      p.restore();
      tag_->paint(p, r.marginsRemoved(kTagMargins), ink, Qt::AlignCenter);
    }
    line_.paint(p, lineItem_->geometry(), ink, Qt::AlignLeft | Qt::AlignVCenter, true);
  }

 private:
  static constexpr int kLineSpacing = 6;
  static constexpr int kIconSize = 16;
  // Added when the tag is measured and removed when it is painted; both must use the same value or
  // the text no longer fits its outline.
  static inline const QMargins kTagMargins{6, 1, 6, 1};
  QColor color_;
  MaterialIcon glyph_;
  PaintedText title_;
  std::optional<PaintedText> tag_;
  PaintedText line_;
  // The layout owns these items; the pointers are kept to read their geometry while painting.
  PaintedPartItem* iconItem_ = nullptr;
  PaintedPartItem* titleItem_ = nullptr;
  PaintedPartItem* tagItem_ = nullptr;
  PaintedPartItem* lineItem_ = nullptr;
  int wholeWidth_ = 0;
};

}  // namespace

// The accent's thickness is added to the margin on its side, so a left margin of 12 becomes 16
// beside the 4 px bar. The box has no parent yet; the caller has to place it.
CardFrame* makeAccentBox(const QColor& accent, int radius, bool vertical, const QMargins& margins) {
  const ColorScheme& c = appColors();
  auto* box = new CardFrame;
  box->setRadius(radius);
  box->setFill(c.surfaceContainerLowest);
  box->setBorder(c.outlineVariant, 1);
  QMargins m = margins;
  if (vertical) {
    box->setLeftStripe(accent, 4);
    m.setLeft(m.left() + 4);
  } else {
    box->setTopStripe(accent, 3);
    m.setTop(m.top() + 3);
  }
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(m);
  return box;
}

ScheduleTypeCards::ScheduleTypeCards(bool hasTransfers, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("scheduleTypeCards"));
  std::vector<QWidget*> cards;
  int widest = 0;
  for (ScheduleKind kind : kAllKinds) {
    if (kind == ScheduleKind::transfer && !hasTransfers) continue;
    // Filled in step with the cards, so both follow the order of kAllKinds.
    kinds_ << kind;
    auto* card = new TypeCard(kind);
    cards.push_back(card);
    widest = std::max(widest, card->wholeWidth());
  }
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(4);
  // One line only while every card keeps its title and tag whole.
  constexpr int kCardGap = 8;
  const int count = static_cast<int>(cards.size());
  // Four cards of 180 px need 4 * 180 + 3 * 8 = 744, so one line starts there. At 140 px they need
  // 584 and the minimum of 640 holds. The count is taken before the vector is moved away below.
  oneLineWidth_ = std::max(kOneLineWidth, count * widest + (count - 1) * kCardGap);
  cards_ = new StatTileRow(std::move(cards), oneLineWidth_, nullptr, kCardGap);
  // Two of the widest cards and one gap: 2 * 180 + 8 = 368 for cards of 180 px.
  cards_->setTwoColumnsFrom(2 * widest + kCardGap);
  line->addWidget(cards_, 1);
  dismiss_ = makeDismiss(std::move(onDismiss));
  line->addWidget(dismiss_, 0, Qt::AlignTop);
}

// Finds the cards by the object name TypeCard gives itself, so the two names must change together.
// They must also stay direct children of the row.
QList<CardFrame*> ScheduleTypeCards::cards() const {
  return cards_->findChildren<CardFrame*>(QStringLiteral("typeCard"), Qt::FindDirectChildrenOnly);
}

ScheduleTabExplainer::ScheduleTabExplainer(ScheduleKind kind, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("scheduleTabExplainer"));
  const ColorScheme& c = appColors();
  const QColor color = kindColor(kind);
  const ExplainerText t = explainerText(kind);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  CardFrame* box = makeAccentBox(color, 12, true, QMargins(12, 12, 8, 12));
  outer->addWidget(box);
  auto* line = new QHBoxLayout;
  line->setSpacing(12);
  // The cast holds because makeAccentBox gives its box a QVBoxLayout; another layout type there
  // would break this line.
  static_cast<QVBoxLayout*>(box->layout())->addLayout(line);
  line->addWidget(makeIconTile(kindIcon(kind), 36, 10, withAlpha(color, 0.12), color, 20), 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  text->setSpacing(4);
  auto* title = new QLabel(QString::fromLatin1(t.title));
  title->setObjectName(QStringLiteral("explainerTitle"));
  QFont tf = textFont(TextRole::TitleSmall);
  tf.setWeight(QFont::DemiBold);
  title->setFont(tf);
  text->addWidget(title);
  QLabel* body = makeWrappedLabel(QString::fromLatin1(t.text), TextRole::BodySmall, true);
  body->setObjectName(QStringLiteral("explainerText"));
  text->addWidget(body);
  auto* chips = new QWidget;
  // One sheet for all the chips: a sheet of its own per chip is parsed and
  // matched chip by chip.
  chips->setStyleSheet(
      QStringLiteral("QLabel#explainerChip { color: %1; background: %2; border-radius: 6px; padding: 2px 7px; }")
          .arg(cssColor(c.onSurfaceVariant), cssColor(c.surfaceContainerHigh)));
  auto* flow = new FlowLayout(chips, 5, 4);
  flow->setContentsMargins(0, 2, 0, 0);
  for (const char* example : t.examples) {
    auto* chip = new QLabel(QString::fromLatin1(example));
    // The sheet above selects by this name; a chip without it would get no colour, background or
    // padding.
    chip->setObjectName(QStringLiteral("explainerChip"));
    chip->setFont(textFont(TextRole::LabelSmall));
    flow->addWidget(chip);
  }
  text->addWidget(chips);
  // The text takes all spare width, which keeps the close button at the right edge.
  line->addLayout(text, 1);
  dismiss_ = makeDismiss(std::move(onDismiss));
  line->addWidget(dismiss_, 0, Qt::AlignTop);
}

}  // namespace cw::schedule
