/*
 * Turns the goals of a GoalsListProvider into widgets: painted tiles, table rows under a shared
 * header, and a folding group of completed goals. The free functions near the top derive colours,
 * texts and percents from a goal, and the tiles and rows are built from their results. The views
 * read the provider's lists in their constructors and connect to none of its signals, so a changed
 * list needs newly built views. A tap on a tile or row opens that goal's page. The menu on each
 * calls the provider when an entry is chosen, so the provider has to live as long as these
 * widgets.
 */
#include "features/goals/ui/goal_nav.h"
#include "features/goals/ui/components/goals_list_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "shared/navigation/ui/app_navigator.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/goals/ui/add_edit_goal_screen.h"
#include "features/goals/ui/components/goal_list_labels.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/painted_part.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

// Width of the menu button that ends a table row, and the space the header strip leaves after its
// last title.
constexpr int kMenuColumn = 40;

// One table column, read by both the header strip and the goal rows, so a title and the cells
// under it get the same flex and alignment.
struct Column {
  const char* title;
  int flex;
  bool right;
};
// The order is fixed by GoalTableRow: it puts the name in column 0 and its list of six texts in
// columns 1 to 6. A column added or moved here needs the same change there. The flexes add up to
// 18, so GOAL gets 4/18 of the width left after margins, gaps and menu.
constexpr Column kColumns[] = {
    {"GOAL", 4, false},          {"CATEGORY", 2, false}, {"ACCOUNT", 3, false},     {"SAVED / TARGET", 4, true},
    {"%", 1, true},              {"NEEDED / MO", 2, true}, {"TARGET DATE", 2, true},
};

// A cell that takes its share of the row by flex alone.
void addCell(QHBoxLayout* row, QWidget* cell, int flex) {
  // Ignored keeps the cell's own text width out of the layout. With a normal policy a long goal
  // name would widen its cell in one row only, and the columns would no longer match from row to
  // row.
  cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(cell, flex);
}

// A goal without a category and a goal whose category is not among the provider's both read "--".
QString goalCategoryName(const GoalsListProvider& provider, const FinanceGoal& goal) {
  if (!goal.category) return QStringLiteral("--");
  const auto it = provider.categories().find(*goal.category);
  return it == provider.categories().end() ? QStringLiteral("--") : it->second.name;
}

}  // namespace

// The default colour covers a goal without a category and a category missing from the map; it is
// also passed to the parser along with the category's own colour text.
QColor goalColorIn(const std::map<QString, SavingsGoalCategory>& categories, const FinanceGoal& goal) {
  if (!goal.category) return QColor::fromRgba(kDefaultGoalColor);
  const auto it = categories.find(*goal.category);
  if (it == categories.end()) return QColor::fromRgba(kDefaultGoalColor);
  return QColor::fromRgba(parseCategoryColor(it->second.colorHex, kDefaultGoalColor));
}

QColor goalColor(const GoalsListProvider& provider, const FinanceGoal& goal) {
  return goalColorIn(provider.categories(), goal);
}

// Only the behind case asks for the monthly amount, and a missing amount counts as 0. The noDate
// case leaves the switch for the last return, which therefore also answers for a value outside the
// enum.
QString goalPaceLabel(const GoalsListProvider& provider, const GoalWithProgress& goal) {
  switch (provider.paceOf(goal)) {
    case GoalPace::reached:
      return QStringLiteral("Reached");
    case GoalPace::onTrack:
      return QStringLiteral("On track");
    case GoalPace::behind:
      return QStringLiteral("Needs ") + formatCurrency(provider.neededOf(goal).value_or(0)) + QStringLiteral("/mo");
    case GoalPace::noDate:
      break;
  }
  return QStringLiteral("No date");
}

// Tells apart a goal with no account and one whose account has no name; the latter reads "Goal
// account".
QString goalAccountText(const GoalWithProgress& goal) {
  if (!goal.hasAccount) return QStringLiteral("No account yet");
  return goal.accountName.value_or(QStringLiteral("Goal account"));
}

// Whole percent from 0 to 100. The negated test turns away a NaN target as well as zero and
// negative ones, so the division is never by zero. 50 of 200 gives 25, 250 of 200 is clamped to
// 100, and 199.5 of 200 rounds up to 100.
int goalPercent(double current, double target) {
  if (!(target > 0)) return 0;
  return int(std::lround(std::clamp(current / target, 0.0, 1.0) * 100));
}

// ---------------------------------------------------------------------------

namespace {

// Where the tile's frame and texts sit, as the frame's sheet (a 1-pixel
// border) and its column's margins placed them.
constexpr int kStatBorder = 1;
// Left, top, right, bottom, counted from inside the border; sizeHint adds them and paintEvent
// takes them off again.
constexpr QMargins kStatMargins(12, 8, 12, 8);
constexpr int kStatSpacing = 2;

}  // namespace

GoalStatTile::GoalStatTile(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent), label_(label), value_(value) {
  setObjectName(QStringLiteral("goalStatTile"));
  setMinimumWidth(140);
  // The texts are painted and not held by child labels, so this name is what a screen reader gets,
  // as "label: value".
  setAccessibleName(label_ + QStringLiteral(": ") + value_);
  // Fonts and text sizes are worked out once here; sizeHint and paintEvent both use them, so the
  // space asked for fits what is drawn.
  labelFont_ = textFont(TextRole::LabelSmall).resolve(font());
  valueFont_ = textFont(TextRole::TitleSmall).resolve(font());
  // The weight has to be set before valueSize_ is measured below, since bold text is wider.
  valueFont_.setWeight(QFont::Bold);
  labelSize_ = plainLabelSize(label_, labelFont_);
  valueSize_ = plainLabelSize(value_, valueFont_);
}

// Width is the wider text plus 24 of margins and 2 of border, but at least 140: texts up to 60
// wide give 86 and so 140, a text 150 wide gives 176. Heights of 16 and 20 give 16 + 2 + 20 + 16 +
// 2 = 56.
QSize GoalStatTile::sizeHint() const {
  const int w = std::max(labelSize_.width(), valueSize_.width()) + kStatMargins.left() + kStatMargins.right();
  const int h = labelSize_.height() + kStatSpacing + valueSize_.height() + kStatMargins.top() + kStatMargins.bottom();
  return QSize(std::max(140, w + 2 * kStatBorder), h + 2 * kStatBorder);
}

// The border is not stroked: a rounded shape in the outline colour is filled first, then a second
// one, smaller by 1 pixel on each side, covers its middle. The inner radius is 9 against 10 so
// that the border keeps its width round the corners.
void GoalStatTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ColorScheme& c = appColors();
  p.setPen(Qt::NoPen);
  p.setBrush(c.outlineVariant);
  p.drawRoundedRect(QRectF(rect()), 10, 10);
  p.setBrush(c.surfaceContainerLowest);
  p.drawRoundedRect(QRectF(rect()).adjusted(kStatBorder, kStatBorder, -kStatBorder, -kStatBorder), 9, 9);
  p.setRenderHint(QPainter::Antialiasing, false);
  // The column's spare height went below the value, as the labels kept their hints.
  const QRect inner = rect().marginsRemoved(QMargins(kStatBorder, kStatBorder, kStatBorder, kStatBorder) + kStatMargins);
  const QRect labelRect(inner.x(), inner.y(), inner.width(), labelSize_.height());
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. A label at y 9 and 16
  // high ends at row 24, so the value starts at 27, leaving 2 rows free.
  const QRect valueRect(inner.x(), labelRect.bottom() + 1 + kStatSpacing, inner.width(), valueSize_.height());
  p.setFont(labelFont_);
  p.setPen(c.onSurfaceVariant);
  p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, label_);
  p.setFont(valueFont_);
  p.setPen(c.onSurface);
  p.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter, value_);
}

// ---------------------------------------------------------------------------

namespace {

// The ring with the whole percent in its middle, in a 48-pixel square.
void paintGoalRing(QPainter& p, const QRect& square, double fraction, const QColor& color, const QString& text) {
  // Pen, brush, font and render hint all change below; the caller goes on painting with the same
  // painter.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The 5-pixel pen is centred on its path, so half of it is taken off each side. In a 48-pixel
  // square the circle is 43 across and the stroke ends at the square's edge.
  const QRectF r = QRectF(square).adjusted(2.5, 2.5, -2.5, -2.5);
  QColor track = color;
  track.setAlphaF(0.16);
  p.setPen(QPen(track, 5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(r);
  // Skipped at zero, because the round caps would leave a dot at the top even for an arc of no
  // length.
  if (fraction > 0) {
    p.setPen(QPen(color, 5, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock. So 90 * 16
    // starts at the top and the negative span runs clockwise: a fraction of 0.25 gives -1440, a
    // quarter turn.
    p.drawArc(r, 90 * 16, -int(std::lround(fraction * 360 * 16)));
  }
  QFont f = textFont(TextRole::LabelSmall);
  f.setWeight(QFont::ExtraBold);
  p.setFont(f);
  p.setPen(appColors().onSurface);
  p.drawText(square, Qt::AlignCenter, text);
  p.restore();
}

// A wrapped line of a tile where a word-wrapped label was: it asks for what
// the label asked for (its hint tries the width of 80 average characters,
// then a half and a quarter of it, as the label's did) and takes its height
// for the width it is given.
class WrappedTextItem : public QLayoutItem {
 public:
  WrappedTextItem(QString text, QFont font) : text_(std::move(text)), metrics_(font) {
    // A negative width asks sizeFor to pick the width itself; widths of 0 and up are measured as
    // given.
    hint_ = sizeFor(-1);
    // A label's smallest: its longest word wide, one line (at most its hint) high.
    minimum_ = QSize(sizeFor(0).width(), std::min(hint_.height(), sizeFor(QWIDGETSIZE_MAX).height()));
  }
  // Held at or above the minimum, which is measured separately.
  QSize sizeHint() const override { return hint_.expandedTo(minimum_); }
  QSize minimumSize() const override { return minimum_; }
  QSize maximumSize() const override { return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}; }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool isEmpty() const override { return false; }
  bool hasHeightForWidth() const override { return true; }
  // Makes the enclosing layouts ask again for each width, so a narrower tile gets a taller text.
  int heightForWidth(int w) const override { return sizeFor(w).height(); }
  // Only stores the rectangle; the tile's paintEvent reads it back through geometry() and draws
  // the text there.
  void setGeometry(const QRect& r) override { rect_ = r; }
  QRect geometry() const override { return rect_; }

  // Shared by measuring and painting. If the two used different wrap or tab flags, lines could
  // break elsewhere than measured and be clipped.
  static constexpr int kFlags = Qt::AlignLeft | Qt::TextExpandTabs | Qt::TextWordWrap;

 private:
  QSize sizeFor(int w) const {
    const bool tryWidth = w < 0;
    if (tryWidth) w = metrics_.averageCharWidth() * 80;
    QRect br = metrics_.boundingRect(0, 0, w, 2000, kFlags, text_);
    if (tryWidth && br.height() < 4 * metrics_.lineSpacing() && br.width() > w / 2)
      br = metrics_.boundingRect(0, 0, w / 2, 2000, kFlags, text_);
    if (tryWidth && br.height() < 2 * metrics_.lineSpacing() && br.width() > w / 4)
      br = metrics_.boundingRect(0, 0, w / 4, 2000, kFlags, text_);
    return br.size();
  }

  QString text_;
  QFontMetrics metrics_;
  QSize hint_;
  QSize minimum_;
  QRect rect_;
};

}  // namespace

// ---------------------------------------------------------------------------

GoalRowMenu::GoalRowMenu(GoalsListProvider& provider, FinanceGoal goal, QWidget* parent)
    : QToolButton(parent), provider_(provider), goal_(std::move(goal)) {
  setObjectName(QStringLiteral("goalRowMenu"));
  setToolTip(QStringLiteral("Goal actions"));
  setIcon(materialIcon(MaterialIcon::MoreVert, appColors().onSurfaceVariant));
  setIconSize(QSize(18, 18));
  setAutoRaise(true);
  // The button opens its menu on press, so the menu must be set before the base class handles that
  // press; see the two event handlers.
  setPopupMode(QToolButton::InstantPopup);
  setOwnStyleSheet(this, QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
  setCursor(Qt::PointingHandCursor);
}

// Builds the menu on first use and returns the same one from then on, so a long list creates no
// menus until one is needed. The button owns it. Whether it offers "Reopen" or "Mark complete" is
// settled at that first call, from the goal stored at construction.
QMenu* GoalRowMenu::popupMenu() {
  if (menu_) return menu_;
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("goalRowMenuPopup"));
  const bool completed = goal_.isCompleted == 1;
  const std::pair<const char*, const char*> items[] = {
      {"open", "Open"},
      {"edit", "Edit"},
      completed ? std::pair{"reopen", "Reopen"} : std::pair{"complete", "Mark complete"},
      {"archive", "Archive"},
  };
  for (const auto& [value, label] : items) {
    QAction* a = menu_->addAction(QString::fromLatin1(label));
    // The action carries the key that choose() compares; the label is only for display and can
    // change without touching the logic.
    a->setData(QString::fromLatin1(value));
    const QString v = QString::fromLatin1(value);
    connect(a, &QAction::triggered, this, [this, v] { choose(v); });
  }
  setMenu(menu_);
  return menu_;
}

// The menu has to exist before the base handler runs, since that handler is what pops it up;
// otherwise the first press would find none.
void GoalRowMenu::mousePressEvent(QMouseEvent* e) {
  popupMenu();
  QToolButton::mousePressEvent(e);
}

// The same order for the keyboard. Whichever key arrives first builds the menu, even one that does
// not open it.
void GoalRowMenu::keyPressEvent(QKeyEvent* e) {
  popupMenu();
  QToolButton::keyPressEvent(e);
}

// Builds the menu if it was not opened yet, as does labels().
QStringList GoalRowMenu::values() {
  QStringList out;
  for (QAction* a : popupMenu()->actions()) out << a->data().toString();
  return out;
}

QStringList GoalRowMenu::labels() {
  QStringList out;
  for (QAction* a : popupMenu()->actions()) out << a->text();
  return out;
}

// Carries out the entry with this key; an unknown key does nothing. The three provider changes run
// inside runReportingErrors, each with its own error text.
void GoalRowMenu::choose(const QString& value) {
  // A local copy, so the form's factory below captures the id by value and does not reach back
  // into this button.
  const QString id = goal_.id;
  if (value == QLatin1String("open")) {
    openGoalWorkspacePage(this, id);
  } else if (value == QLatin1String("edit")) {
    openFormAdaptive(this, [id](bool asDialog) -> QWidget* { return new AddEditGoalScreen(id, asDialog); });
  } else if (value == QLatin1String("complete")) {
    runReportingErrors(this, QStringLiteral("Error completing goal"), [&] { provider_.complete(id); });
  } else if (value == QLatin1String("reopen")) {
    runReportingErrors(this, QStringLiteral("Error reopening goal"), [&] { provider_.reopen(id); });
  } else if (value == QLatin1String("archive")) {
    runReportingErrors(this, QStringLiteral("Error archiving goal"), [&] { provider_.archive(id); });
  }
}

// ---------------------------------------------------------------------------

GoalListTile::GoalListTile(GoalsListProvider& provider, const GoalWithProgress& goal, QWidget* parent)
    : TapArea({}, parent),
      goalId_(goal.goal.id),
      fraction_(std::clamp(goal.pct(), 0.0, 1.0)),
      ringColor_(goalColor(provider, goal.goal)) {
  setObjectName(QStringLiteral("goalTile"));
  setFixedWidth(kGoalTileWidth);
  // The guard turns null when the tile is destroyed, so a tap delivered after that does nothing.
  QPointer<GoalListTile> self(this);
  const QString id = goal.goal.id;
  setOnTap([self, id] {
    if (self) openGoalWorkspacePage(self, id);
  });
  const ColorScheme& c = appColors();
  // The fonts the labels' roles and own sheets gave them.
  const auto fontOf = [this](TextRole role, std::optional<int> weight = std::nullopt) {
    QFont f = textFont(role).resolve(font());
    if (weight) f.setWeight(QFont::Weight(*weight));
    return f;
  };
  QString pace = goalPaceLabel(provider, goal);
  // With a target date the month follows the pace, as in "On track · " and the month; without one
  // the pace stands alone.
  if (goal.goal.targetDate) pace += QStringLiteral(" · ") + formatMonthYear(*goal.goal.targetDate);
  const bool behind = provider.paceOf(goal) == GoalPace::behind;
  // The invalid colour is a marker: paintEvent replaces it with the palette's text colour at that
  // moment. The last value, true for the amounts and the pace, makes a text wrap; the name and the
  // account stay on one line.
  texts_[kName] = {goal.goal.name, fontOf(TextRole::BodyMedium, 600), QColor()};  // the text colour
  texts_[kAccount] = {goalAccountText(goal), fontOf(TextRole::BodySmall), c.onSurfaceVariant};
  texts_[kAmounts] = {formatCurrency(goal.currentAmount) + QStringLiteral(" of ") +
                          formatCurrency(goal.goal.targetAmount),
                      fontOf(TextRole::BodySmall, 600), c.onSurface, true};
  texts_[kPace] = {pace, fontOf(TextRole::BodySmall),
                   behind ? QColor::fromRgba(kGoalBehindColor) : c.onSurfaceVariant, true};
  // Focus comes by Tab and not by click, so the focus ring does not appear on a mouse tap.
  setFocusPolicy(Qt::TabFocus);

  // The card's layout with its 1-pixel outline folded into the margins.
  layout_ = std::make_unique<QHBoxLayout>();
  // The layout is held by the tile but not installed on it. Qt therefore does not run it: sizeHint
  // and minimumSizeHint query it, and resizeEvent hands it the tile's rectangle.
  layout_->setContentsMargins(15, 13, 7, 13);
  layout_->setSpacing(12);
  layout_->setAlignment(Qt::AlignTop);
  // The layout owns this item, as it does the text items below; ring_ and the item pointers in
  // texts_ only refer to them and are valid as long as layout_ is.
  ring_ = new PaintedPartItem(QSize(48, 48), Qt::AlignLeft | Qt::AlignTop);
  layout_->addItem(ring_);
  auto* col = new QVBoxLayout;
  col->setSpacing(0);
  layout_->addLayout(col, 1);
  // Makes the layout item for one text and keeps a pointer to it, so that paintEvent finds the
  // place the layout gave it. The calls below set the order from top to bottom.
  const auto addText = [&](Part part) {
    Text& t = texts_[part];
    if (t.wraps) {
      t.item = new WrappedTextItem(t.text, t.font);
    } else {
      t.line = PaintedText(t.text, t.font, t.ink);
      const QSize size = t.line.labelSize();
      // The name is cut to its room and asks for no width.
      t.item = new PaintedPartItem(part == kName ? QSize(0, size.height()) : size);
    }
    col->addItem(t.item);
  };
  addText(kName);
  addText(kAccount);
  col->addSpacing(6);
  addText(kAmounts);
  col->addSpacing(2);
  addText(kPace);
  // The tile is passed as parent because a layout that is not installed adopts no widgets; the
  // item below still positions the button.
  menu_ = new GoalRowMenu(provider, goal.goal, this);
  auto* menuItem = new QWidgetItem(menu_);
  menuItem->setAlignment(Qt::AlignTop);
  layout_->addItem(menuItem);
}

// Defined here, where the layout's type is complete, as the smart pointer needs it to delete
// layout_.
GoalListTile::~GoalListTile() = default;

// One sentence for assistive tools, since the tile has no labels to read: name, percent, account,
// amounts and pace, in that order and separated by commas.
QString GoalListTile::spokenName() const {
  return QStringList{texts_[kName].text, ringText(), texts_[kAccount].text, texts_[kAmounts].text, texts_[kPace].text}
      .join(QStringLiteral(", "));
}

void GoalListTile::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
    // Accepted and not passed on, so the base class does not handle the same key a second time.
    e->accept();
    tap();
    return;
  }
  TapArea::keyPressEvent(e);
}

// fraction_ was clamped in the constructor, so this stays within 0% and 100%; 0.254 reads "25%".
QString GoalListTile::ringText() const { return QString::number(std::lround(fraction_ * 100)) + QStringLiteral("%"); }

QRect GoalListTile::ringRect() const { return ring_->geometry(); }

// The number indexes texts_ directly, so it must be one of the Part values.
QRect GoalListTile::textRect(int part) const { return texts_[part].item->geometry(); }

QSize GoalListTile::sizeHint() const {
  // As the card's layouts asked: the hint's width, and the height for it.
  QSize s = layout_->sizeHint();
  // The wrapped amounts and pace make the height depend on the width, so it is asked for again at
  // the width just found.
  if (layout_->hasHeightForWidth()) s.setHeight(layout_->heightForWidth(s.width()));
  return s;
}

QSize GoalListTile::minimumSizeHint() const { return layout_->minimumSize(); }

void GoalListTile::resizeEvent(QResizeEvent* e) {
  TapArea::resizeEvent(e);
  // This is where the ring, texts and menu get their places; paintEvent only reads them.
  layout_->setGeometry(rect());
}

void GoalListTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The tiles of a list are alike in size: their card is drawn once and copied.
  const qreal dpr = devicePixelRatioF();
  // Holds what the cached card depends on: size, pixel ratio and two colours, so a change of theme
  // leads to a new entry. If the card's drawing comes to depend on anything more, that belongs in
  // the key too, or tiles will show an outdated card.
  const QString key = QStringLiteral("cw.goalTileCard:%1x%2@%3:%4:%5")
                          .arg(width())
                          .arg(height())
                          .arg(dpr)
                          .arg(appColors().surface.rgba64(), 0, 16)
                          .arg(appColors().outlineVariant.rgba64(), 0, 16);
  QPixmap card;
  if (!QPixmapCache::find(key, &card)) {
    // Sized in device pixels, then given the ratio so that drawing goes on in the widget's units:
    // 300 by 120 at a ratio of 2 makes a pixmap of 600 by 240.
    card = QPixmap(size() * dpr);
    card.setDevicePixelRatio(dpr);
    card.fill(Qt::transparent);
    QPainter into(&card);
    paintAccountListCardShape(into, rect());
    // Ended before the insert, because a pixmap still being painted cannot be shared with the
    // cache.
    into.end();
    QPixmapCache::insert(key, card);
  }
  p.drawPixmap(0, 0, card);
  paintGoalRing(p, ring_->geometry(), fraction_, ringColor_, ringText());
  for (const Text& t : texts_) {
    const QRect r = t.item->geometry();
    p.save();
    // Keeps each text inside its own rectangle; the restore at the end of the loop lifts the clip
    // for the next one.
    p.setClipRect(r, Qt::IntersectClip);
    p.setFont(t.font);
    p.setPen(t.ink.isValid() ? t.ink : palette().color(QPalette::WindowText));
    if (t.wraps) {
      p.drawText(r, WrappedTextItem::kFlags | Qt::AlignVCenter, t.text);
    } else {
      // The name is cut with "…" as its label cut it, and readable whole on hover.
      const bool elide = &t == &texts_[kName];
      t.line.paint(p, r, palette().color(QPalette::WindowText), Qt::AlignLeft | Qt::AlignVCenter, elide);
      // Checked after painting, once the line has been fitted to its room. The tooltip is set only
      // where there is none and removed only if it is the name itself, so a tooltip set elsewhere
      // stays.
      if (elide && t.line.shown() != t.text && toolTip().isEmpty()) setToolTip(t.text);
      else if (elide && t.line.shown() == t.text && toolTip() == t.text) setToolTip(QString());
    }
    p.restore();
  }
  if (hasFocus()) {
    // Reached by Tab: a ring inside the card's edge, moving nothing.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(appColors().primary, 2));
    p.setBrush(Qt::NoBrush);
    // A 2-pixel pen on a path inset by 1 covers just the outer 2 pixels of the tile.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
  }
}

GoalsTilesView::GoalsTilesView(GoalsListProvider& provider, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("goalsTilesView"));
  auto* flow = new FlowLayout(this, 12, 12);
  flow->setContentsMargins(0, 0, 0, 0);
  const DeferFirstPolish deferPolish;  // the tiles' labels are polished once, when placed
  for (const GoalWithProgress& g : provider.active()) flow->addWidget(new GoalListTile(provider, g, this));
}

// Looks the tiles up among the children, so there is no separate list to keep in step.
std::vector<GoalListTile*> GoalsTilesView::tiles() const {
  const QList<GoalListTile*> all = findChildren<GoalListTile*>();
  return {all.begin(), all.end()};
}

// ---------------------------------------------------------------------------

QWidget* makeGoalsTableHeader() {
  // Returned without a parent; the caller's layout takes it over. The active table and the
  // completed group each build their own.
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("goalsTableHeader"));
  strip->setAttribute(Qt::WA_StyledBackground, true);
  setOwnStyleSheet(strip, 
      QStringLiteral("#goalsTableHeader { background: %1; }").arg(cssColor(appColors().surfaceContainerLow)));
  auto* row = new QHBoxLayout(strip);
  // The left margin and the spacing repeat those of GoalTableRow and must change together with
  // them.
  row->setContentsMargins(14, 8, 0, 8);
  row->setSpacing(8);
  for (const Column& c : kColumns) {
    QLabel* l = goalLabel(QString::fromLatin1(c.title), TextRole::LabelSmall, appColors().onSurfaceVariant, 700);
    if (c.right) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addCell(row, l, c.flex);
  }
  row->addSpacing(kMenuColumn);
  return strip;
}

// The saved amount comes separately because a completed goal is passed without progress. Without
// progress the account and the monthly need both read "--".
GoalTableRow::GoalTableRow(GoalsListProvider& provider, const FinanceGoal& goal, double current,
                           const std::optional<GoalWithProgress>& progress, bool striped, QWidget* parent)
    : TapArea({}, parent), goalId_(goal.id), striped_(striped) {
  setObjectName(QStringLiteral("goalTableRow"));
  QPointer<GoalTableRow> self(this);
  const QString id = goal.id;
  setOnTap([self, id] {
    if (self) openGoalWorkspacePage(self, id);
  });
  // A QWidget subclass draws its style sheet background only with this attribute.
  setAttribute(Qt::WA_StyledBackground, true);
  setOwnStyleSheet(this, QStringLiteral("#goalTableRow { background: %1; }")
                    .arg(cssColor(striped ? appColors().surfaceContainerLowest : appColors().surface)));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 6, 0, 6);
  row->setSpacing(8);

  auto* nameCell = new QWidget;
  auto* nameRow = new QHBoxLayout(nameCell);
  nameRow->setContentsMargins(0, 0, 0, 0);
  nameRow->setSpacing(10);
  auto* square = new QWidget;
  square->setFixedSize(10, 10);
  square->setAttribute(Qt::WA_StyledBackground, true);
  setOwnStyleSheet(square, QStringLiteral("background: %1; border-radius: 2px;").arg(cssColor(goalColor(provider, goal))));
  nameRow->addWidget(square);
  auto* name = new ElidedLabel(goal.name);
  name->setObjectName(QStringLiteral("goalRowName"));
  setTextRole(name, TextRole::BodyMedium);
  QFont f = name->font();
  const bool struck = goal.isCompleted == 1;
  setOwnStyleSheet(name, struck ? QStringLiteral("font-weight: 600; text-decoration: line-through;")
                             : QStringLiteral("font-weight: 600;"));
  // Records the strike-through for nameStruck(), which would otherwise have to read the style
  // sheet.
  name->setProperty("cwStruck", struck);
  nameRow->addWidget(name, 1);
  // The name goes in first; nameStruck() relies on it being at the front.
  cells_.push_back(name);
  addCell(row, nameCell, kColumns[0].flex);

  const double target = goal.targetAmount;
  std::optional<double> needed;
  if (progress) needed = provider.neededOf(*progress);
  // In the order of kColumns from its second entry on. The need can be missing even with progress,
  // as neededOf may return nothing.
  const QString texts[] = {
      goalCategoryName(provider, goal),
      progress ? goalAccountText(*progress) : QStringLiteral("--"),
      formatCurrency(current) + QStringLiteral(" / ") + formatCurrency(target),
      QString::number(goalPercent(current, target)) + QStringLiteral("%"),
      needed ? formatCurrency(*needed) : QStringLiteral("--"),
      goal.targetDate ? formatDate(*goal.targetDate) : QStringLiteral("--"),
  };
  // Text i belongs to column i + 1, as column 0 is the name: i = 2 is the saved and target
  // amounts, under "SAVED / TARGET" with flex 4, aligned right.
  for (int i = 0; i < 6; ++i) {
    const Column& c = kColumns[i + 1];
    auto* l = new ElidedLabel(texts[i]);
    setTextRole(l, i == 2 ? TextRole::BodySmall : TextRole::BodyMedium);
    if (i == 2) setOwnStyleSheet(l, QStringLiteral("font-weight: 600;"));
    if (c.right) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cells_.push_back(l);
    addCell(row, l, c.flex);
  }
  auto* menu = new GoalRowMenu(provider, goal);
  menu->setFixedWidth(kMenuColumn);
  row->addWidget(menu);
}

QStringList GoalTableRow::cells() const {
  QStringList out;
  for (QLabel* l : cells_) out << l->text();
  return out;
}

bool GoalTableRow::nameStruck() const { return cells_.front()->property("cwStruck").toBool(); }

// Without a list the provider's active goals are shown. A list that is given but empty is still
// used, and leaves only the header.
GoalsTableView::GoalsTableView(GoalsListProvider& provider, std::optional<std::vector<GoalWithProgress>> goals,
                               QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("goalsTableView"));
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(makeGoalsTableHeader());
  const std::vector<GoalWithProgress>& list = goals ? *goals : provider.active();
  // The even indexes are striped, so the first row is, and the completed group below follows the
  // same pattern.
  for (size_t i = 0; i < list.size(); ++i)
    col->addWidget(new GoalTableRow(provider, list[i].goal, list[i].currentAmount, list[i], i % 2 == 0));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new AccountListCard(body));
}

std::vector<GoalTableRow*> GoalsTableView::rows() const {
  const QList<GoalTableRow*> all = findChildren<GoalTableRow*>();
  return {all.begin(), all.end()};
}

// ---------------------------------------------------------------------------

CompletedGoalsGroup::CompletedGoalsGroup(GoalsListProvider& provider, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("completedGoalsGroup"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // With nothing completed the group hides itself and stops here, leaving no toggle and no body;
  // setExpanded() and title() check for that.
  if (provider.completed().empty()) {
    hide();
    return;
  }
  auto* card = new QWidget;
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  toggle_ = new QToolButton;
  toggle_->setObjectName(QStringLiteral("completedGoalsToggle"));
  toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toggle_->setAutoRaise(true);
  toggle_->setCursor(Qt::PointingHandCursor);
  toggle_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  toggle_->setText(QStringLiteral("Completed · ") + QString::number(provider.completed().size()));
  setTextRole(toggle_, TextRole::TitleSmall);
  setOwnStyleSheet(toggle_, QStringLiteral("QToolButton { border: none; padding: 12px 14px; text-align: left; }"));
  col->addWidget(toggle_);
  body_ = new QWidget;
  auto* rows = new QVBoxLayout(body_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addWidget(makeGoalsTableHeader());
  const std::vector<FinanceGoal>& done = provider.completed();
  // Completed goals come as plain goals, so no progress is passed and the saved amount is the
  // goal's own.
  for (size_t i = 0; i < done.size(); ++i)
    rows->addWidget(new GoalTableRow(provider, done[i], done[i].currentAmount, std::nullopt, i % 2 == 0));
  col->addWidget(body_);
  outer->addSpacing(16);
  outer->addWidget(new AccountListCard(card));
  // The signal is sent for clicks only, after the new state is in place. A caller that restores
  // the state through setExpanded() gets no signal back.
  connect(toggle_, &QToolButton::clicked, this, [this] {
    setExpanded(!expanded_);
    Q_EMIT expandedChanged(expanded_);
  });
  // Starts folded; the call also gives the toggle its first icon.
  setExpanded(false);
}

// The state is stored even when the group has no body to show or hide.
void CompletedGoalsGroup::setExpanded(bool on) {
  expanded_ = on;
  if (!body_) return;
  body_->setVisible(on);
  toggle_->setIcon(materialIcon(on ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, appColors().onSurfaceVariant));
}

QString CompletedGoalsGroup::title() const { return toggle_ ? toggle_->text() : QString(); }

// Folding only hides the body, so the rows are found in either state; a group without completed
// goals returns none.
std::vector<GoalTableRow*> CompletedGoalsGroup::rows() const {
  const QList<GoalTableRow*> all = findChildren<GoalTableRow*>();
  return {all.begin(), all.end()};
}

}  // namespace cw
