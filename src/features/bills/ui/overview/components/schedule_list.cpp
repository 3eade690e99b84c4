/*
 * Fills a column with group headers and item rows, keeping widgets from the last build that would
 * look the same. setItems places parts up to a budget of rows and queues the rest in pending_, in
 * display order. paintEvent watches how far down the list has been seen and, near the end, posts a
 * timer whose turn builds the next batch from the front of the queue. The headers measure and
 * paint their own title, count and sums.
 */
#include "features/bills/ui/overview/components/schedule_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

#include "core/schedule/bills_overview_logic.h"
#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {

namespace {

// A part shown before its list is in its window would be styled twice.
void reveal(QWidget* w, bool listShown) {
  // A new child needs no call in an unshown list, as Qt shows it along with its parent. One that
  // was hidden by an explicit hide(), such as a waiting or queued row, stays hidden then and has
  // to be shown here.
  if (w->isHidden() && (listShown || w->testAttribute(Qt::WA_WState_ExplicitShowHide))) w->show();
}

}  // namespace

ScheduleGroupHeader::ScheduleGroupHeader(ScheduleGroup group, const QList<ScheduleItem>& items, QWidget* parent)
    : PaintedLayoutWidget(parent), group_(group), itemCount_(int(items.size())), totals_(groupSums(items)) {
  setObjectName(QStringLiteral("scheduleGroupHeader"));
  const ColorScheme& c = appColors();
  QFont tf = textFont(TextRole::LabelSmall);
  tf.setWeight(QFont::Bold);
  tf.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  title_ = {groupTitle(group).toUpper(), tf, groupColor(group)};
  count_ = {itemCountText(int(items.size())), textFont(TextRole::LabelSmall), c.onSurfaceVariant};
  const QFont sumFont = weightedFont(TextRole::LabelLarge, QFont::Bold);
  auto addSum = [&](const char* name, const QString& text, const QColor& color) {
    sums_.push_back({QString::fromLatin1(name), PaintedText(text, sumFont, color)});
  };
  const GroupSums& s = totals_;
  // Moved money appears only when nothing went out or came in. With 120 out and 2,000 in there are
  // three texts, the separator being the middle one; with all sums at zero there are none.
  if (s.out > 0) addSum("groupOut", outgoingAmountText(s.out), c.onSurface);
  if (s.out > 0 && s.in > 0) addSum("groupSeparator", QStringLiteral("  ·  "), c.onSurfaceVariant);
  if (s.in > 0) addSum("groupIn", QStringLiteral("+") + formatCurrency(s.in), QColor::fromRgba(kPayGreen));
  if (s.out == 0 && s.in == 0 && s.moved > 0)
    addSum("groupMoved", formatCurrency(s.moved), QColor::fromRgba(kBlueGrey));
  setAccessibleRole(this, QAccessible::Heading);
  setAccessibleName(title_.value + QStringLiteral(", ") + count_.value +
                    (sums_.empty() ? QString() : QStringLiteral(", ") + sumTexts().join(QString()).simplified()));

  // Laid out as the labels were; each sat on the line's middle at its height.
  layout_ = std::make_unique<QHBoxLayout>();
  layout_->setContentsMargins(0, 14, 0, 8);
  layout_->setSpacing(0);
  titleItem_ = new PaintedPartItem(title_.labelSize(), Qt::AlignVCenter);
  layout_->addItem(titleItem_);
  layout_->addSpacing(8);
  countItem_ = new PaintedPartItem(count_.labelSize(), Qt::AlignVCenter);
  layout_->addItem(countItem_);
  layout_->addStretch(1);
  // The stretch pushes the sums to the right edge and can shrink to nothing; this gap then still
  // parts them from the count.
  layout_->addSpacing(8);
  for (Sum& sum : sums_) {
    sum.item = new PaintedPartItem(sum.text.labelSize(), Qt::AlignVCenter);
    layout_->addItem(sum.item);
  }
}

ScheduleGroupHeader::~ScheduleGroupHeader() = default;

void ScheduleGroupHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor ink = palette().color(QPalette::WindowText);
  title_.paint(p, titleItem_->geometry(), ink);
  count_.paint(p, countItem_->geometry(), ink);
  for (const Sum& sum : sums_) sum.text.paint(p, sum.item->geometry(), ink);
}

// The items themselves are not compared: other items with the same count and sums leave the header
// as it is.
bool ScheduleGroupHeader::showsSame(ScheduleGroup group, const QList<ScheduleItem>& items) const {
  return group == group_ && int(items.size()) == itemCount_ && groupSums(items) == totals_;
}

QStringList ScheduleGroupHeader::sumTexts() const {
  QStringList out;
  for (const Sum& sum : sums_) out << sum.text.value;
  return out;
}

QColor ScheduleGroupHeader::sumColor(const char* name) const {
  for (const Sum& sum : sums_)
    if (sum.name == QLatin1String(name)) return sum.text.ink;
  return {};
}

ScheduleList::ScheduleList(const QList<ScheduleItem>& items, const QDateTime& now, Options options, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("scheduleList"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  setItems(items, now, options);
}

ScheduleRow* ScheduleList::newRow(const ScheduleItem& item, const Options& options) const {
  std::function<void()> tap = options.tapFor ? options.tapFor(item) : std::function<void()>();
  QWidget* menu = options.menuFor ? options.menuFor(item) : nullptr;
  return new ScheduleRow(item, now_, std::move(tap), menu, options.showKind, const_cast<ScheduleList*>(this));
}

// Works in three steps: the old widgets go into pools and the column is emptied, each new part
// takes a match from the pools or is built or queued, and what the pools still hold is discarded.
// Deleting a layout item leaves its widget alive, which is what makes the reuse possible.
void ScheduleList::setItems(const QList<ScheduleItem>& items, const QDateTime& now, const Options& options) {
  // Each part shown in a shown list would lay out the whole window again:
  // the list is out of sight while it changes, then laid out once.
  const bool shown = isVisible();
  if (shown) hide();
  // Kept because queued rows are built in a later turn, from these and not from the arguments.
  now_ = now;
  options_ = options;
  // What the last build showed (or kept waiting) may be taken again.
  const int builtBefore = int(rows_.size());
  const bool wasPending = !pending_.isEmpty();
  QList<ScheduleGroupHeader*> oldHeaders = std::exchange(headers_, {});
  QList<ScheduleRow*> oldRows = std::exchange(rows_, {});
  oldRows += std::exchange(waiting_, {});
  for (const Pending& p : std::exchange(pending_, {})) {
    if (p.header) oldHeaders << p.header;
    if (p.row) oldRows << p.row;
  }
  while (QLayoutItem* item = column_->takeAt(0)) delete item;
  auto findHeader = [&](ScheduleGroup group, const QList<ScheduleItem>& members) -> ScheduleGroupHeader* {
    for (qsizetype i = 0; i < oldHeaders.size(); ++i)
      if (oldHeaders[i]->showsSame(group, members)) return oldHeaders.takeAt(i);
    return nullptr;
  };
  auto findRow = [&](const ScheduleItem& item) -> ScheduleRow* {
    // A menu is a widget made for its row and showsSame is told nothing of it, so rows are built
    // anew when there are menus.
    if (options.menuFor) return nullptr;
    const bool tappable = options.tapFor && bool(options.tapFor(item));
    const RowPresentation presentation = presentRow(item, now);
    for (qsizetype i = 0; i < oldRows.size(); ++i)
      if (oldRows[i]->showsSame(item, presentation, options.showKind, tappable)) return oldRows.takeAt(i);
    return nullptr;
  };
  // A shown, complete list is brought up to date whole; a new one (or one
  // still filling) places its first screen and leaves the rest for later.
  const int budget = painted_ && !wasPending ? std::numeric_limits<int>::max() : std::max(kFirstRows, builtBefore);
  int placed = 0;
  // Rows count against the budget, headers do not. With a budget of 12 and groups of 5 and 10,
  // both headers and 5 + 7 rows are placed and 3 rows are queued. Once one part is queued all
  // later ones are too, so the queue continues where the column ends.
  auto placeNow = [&] { return placed < budget && pending_.isEmpty(); };

  const auto groups = groupItems(items);
  for (const auto& [group, members] : groups) {
    if (members.isEmpty()) continue;
    if (group == ScheduleGroup::done && !options.showDone) {
      // Built only when there are rows to keep; shown again as they were.
      for (const ScheduleItem& item : members)
        for (qsizetype i = 0; i < oldRows.size(); ++i)
          if (oldRows[i]->item() == item) {
            // Matched by item alone; findRow checks the look when the group is shown again. Taking
            // the row out of the pool saves it from being discarded below.
            waiting_ << oldRows.takeAt(i);
            break;
          }
      continue;
    }
    if (placeNow()) {
      ScheduleGroupHeader* header = findHeader(group, members);
      if (!header) header = new ScheduleGroupHeader(group, members, this);
      headers_ << header;
      column_->addWidget(header);
    } else {
      pending_.append({group, members, std::nullopt, findHeader(group, members), nullptr});
    }
    for (const ScheduleItem& item : members) {
      if (placeNow()) {
        ScheduleRow* row = findRow(item);
        if (!row) row = newRow(item, options);
        rows_ << row;
        column_->addWidget(row);
        column_->addSpacing(8);
        ++placed;
      } else {
        pending_.append({group, {}, item, nullptr, findRow(item)});
      }
    }
  }
  // These are still children of the list but no longer in its layout, so they would stay visible
  // at their old places.
  for (ScheduleRow* row : std::as_const(waiting_)) row->hide();
  for (const Pending& p : std::as_const(pending_)) {
    if (p.header) p.header->hide();
    if (p.row) p.row->hide();
  }
  // Parts not taken go after this turn: one of them may be what was tapped.
  for (QWidget* w : std::as_const(oldHeaders)) discardWidget(w);
  for (QWidget* w : std::as_const(oldRows)) discardWidget(w);
  for (QWidget* w : std::as_const(headers_)) reveal(w, shown);
  for (QWidget* w : std::as_const(rows_)) reveal(w, shown);

  if (empty_) discardWidget(std::exchange(empty_, nullptr));
  // The budget is at least kFirstRows, so the first listed group's header is placed at once and no
  // headers means no group. If there are items even so, all of them are in the hidden done group.
  if (headers_.isEmpty()) {
    empty_ = makeWrappedLabel(items.isEmpty() ? options.emptyText : QString::fromLatin1(kAllDoneText),
                              TextRole::BodyMedium, true);
    empty_->setObjectName(QStringLiteral("scheduleEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    column_->addSpacing(32);
    column_->addWidget(empty_);
    column_->addSpacing(32);
  }
  if (shown) show();
}

void ScheduleList::buildPending(int maxRows) {
  if (pending_.isEmpty()) return;
  const bool shown = isVisible();
  if (shown) hide();
  const qsizetype firstHeader = headers_.size();
  const qsizetype firstRow = rows_.size();
  int built = 0;
  // Headers are free here too: a header and 30 rows with a limit of 24 leave 6 rows. The loop
  // stops at the limit, so a header is not built ahead of its first row.
  while (!pending_.isEmpty() && built < maxRows) {
    Pending p = pending_.takeFirst();
    if (!p.item) {
      ScheduleGroupHeader* header = p.header ? p.header : new ScheduleGroupHeader(p.group, p.members, this);
      headers_ << header;
      column_->addWidget(header);
      continue;
    }
    ScheduleRow* row = p.row ? p.row : newRow(*p.item, options_);
    rows_ << row;
    column_->addWidget(row);
    column_->addSpacing(8);
    ++built;
  }
  for (qsizetype i = firstHeader; i < headers_.size(); ++i) reveal(headers_[i], shown);
  for (qsizetype i = firstRow; i < rows_.size(); ++i) reveal(rows_[i], shown);
  if (shown) show();
}

void ScheduleList::buildPendingRows() { buildPending(std::numeric_limits<int>::max()); }

void ScheduleList::postPending() {
  if (pending_.isEmpty() || pendingPosted_) return;
  pendingPosted_ = true;
  // Building hides and shows the list, which must not happen inside its own paint event, so it
  // waits for the event loop. With the list as context, the call is dropped if the list is
  // destroyed first.
  QTimer::singleShot(0, this, [this] {
    // Cleared before building, so that the repaint that follows can post the next batch.
    pendingPosted_ = false;
    buildPending(kRowsPerTurn);
  });
}

void ScheduleList::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  painted_ = true;
  // A month's list is mostly below the fold: its rest waits to be scrolled to
  // (a line below all seen before comes near the end), unless the end shows.
  const int seen = e->rect().bottom();
  // The first frame never counts as scrolling. In a list 2000 high, a first frame down to 900
  // posts nothing, and neither does scrolling to 1500; reaching 1650 does, being past 1600.
  // Repainting lines already seen posts only if it touches the last line.
  const bool further = seen > seenBottom_ && seenBottom_ >= 0;
  seenBottom_ = std::max(seenBottom_, seen);
  if (seen >= height() - 1 || (further && seen >= height() - kLookahead)) postPending();
}

QString ScheduleList::emptyMessage() const { return empty_ ? empty_->text() : QString(); }

}  // namespace cw::schedule
