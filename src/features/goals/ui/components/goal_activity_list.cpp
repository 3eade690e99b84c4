/*
 * Lays out and paints the activity rows of savings goals, and stacks such lists into the sectioned
 * ledger of one goal. GoalActivityLedger turns ledger lines into GoalActivityRow values and hands
 * them section by section to GoalActivityList, which keeps them in a GoalActivityListModel and
 * shows them through a delegate. The delegate reads rows straight from the model by row number,
 * not through data(). Painted cells and the header strip are sized separately from the same
 * constants and flex shares, so the two must change together. Clicks travel back through tapRow to
 * the caller's callback.
 */
#include "features/goals/ui/components/goal_activity_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "features/accounts/ui/account_page/components/card_ledger_parts.h"
#include "features/goals/ui/components/goal_list_labels.h"
#include "shared/widgets/color_mix.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/tx_leading_icon.h"
#include "shared/widgets/tx_ledger_list.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

constexpr QRgb kMoneyIn = 0xFF4CAF50;
constexpr QRgb kMoneyOut = 0xFFF44336;
// These sizes place both the painted cells (columnsFor) and the titles above them (makeHeader); a
// literal in either place would let the columns drift apart.
constexpr int kActivityDateWidth = 110;
constexpr int kActivityAmountWidth = 108;
constexpr int kBalanceWidth = 136;
constexpr int kPad = 14;
constexpr int kActivityGap = 8;
const QColor kGold(0xFFB7791F);

// Left edges and widths of the columns for a row of that width: date, item
// (flex 3), account or from / to (flex 3), goal (flex 2, when shown),
// amount, balance (when shown).
struct Columns {
  // goal and balance stay null rectangles when their column is hidden, so paint tests the same
  // flags before drawing into them.
  QRect date, item, account, goal, amount, balance;
};
// Flexible columns run from the left, amount and balance from the right edge. Example: width 800
// with balance and no goal gives fixed 362, three gaps of 8 and flexSpace 386; unit is 64, so item
// gets 192 and account 194. Account then ends 8 px before amount, which starts at 534.
Columns columnsFor(const QRect& r, const GoalActivityColumns& cols) {
  // The gap before the balance is counted here, which is why `gaps` below depends on the goal
  // column alone.
  const int fixed = kActivityDateWidth + kActivityAmountWidth + (cols.showBalance ? kBalanceWidth + kActivityGap : 0);
  const int gaps = cols.showGoal ? 4 : 3;
  // Clamped so that a row narrower than its fixed columns gives the flexible ones zero width
  // instead of a negative one.
  const int flexSpace = std::max(0, r.width() - 2 * kPad - fixed - gaps * kActivityGap);
  const int unit = flexSpace / (cols.showGoal ? 8 : 6);
  int x = r.left() + kPad;
  Columns c;
  c.date = QRect(x, r.top(), kActivityDateWidth, r.height());
  x += kActivityDateWidth + kActivityGap;
  c.item = QRect(x, r.top(), unit * 3, r.height());
  x += unit * 3 + kActivityGap;
  // The last flexible column takes what is left instead of a multiple of unit, so the pixels lost
  // in the integer division do not open a gap before the amount.
  c.account = QRect(x, r.top(), cols.showGoal ? unit * 3 : flexSpace - unit * 3, r.height());
  x += c.account.width() + kActivityGap;
  if (cols.showGoal) c.goal = QRect(x, r.top(), flexSpace - unit * 6, r.height());
  // QRect::right() is left + width - 1; the added 1 turns it into the exclusive edge that the
  // subtractions below count from.
  int right = r.right() - kPad + 1;
  if (cols.showBalance) {
    c.balance = QRect(right - kBalanceWidth, r.top(), kBalanceWidth, r.height());
    right -= kBalanceWidth + kActivityGap;
  }
  c.amount = QRect(right - kActivityAmountWidth, r.top(), kActivityAmountWidth, r.height());
  return c;
}

// Nothing is returned for the remaining kinds; paint then picks a transaction icon from the sign,
// category colour and kind.
std::optional<MaterialIcon> ownIcon(GoalActivityKind kind) {
  if (kind == GoalActivityKind::entry) return MaterialIcon::Savings;
  if (kind == GoalActivityKind::scheduled) return MaterialIcon::Repeat;
  return std::nullopt;
}

// A missing text and an empty one both become "--", so the cell is never blank.
QString fromToText(const GoalActivityItem& it, const GoalActivityColumns& cols) {
  const std::optional<QString>& s = cols.showGoal ? it.accountName : it.subtitle;
  return s && !s->isEmpty() ? *s : QStringLiteral("--");
}

// Selection wins over the section tint, and the tint over the stripe: a tinted row shows its
// stripe flag nowhere.
QColor rowBackground(const GoalActivityListModel& model, int row) {
  const ColorScheme& cs = appColors();
  const GoalActivityRow& r = model.row(row);
  if (model.isSelected(row)) return colorOver(cs.primaryContainer, 0.45, cs.surface);
  if (r.tint) return cardLedgerRowColor(*r.tint);
  return r.striped ? cs.surfaceContainerLowest : cs.surface;
}

// Takes only the row number from an index and looks it up in model_, so it must be installed on a
// view of that same model, without a proxy that reorders or filters rows.
class GoalActivityDelegate : public QStyledItemDelegate {
 public:
  GoalActivityDelegate(const GoalActivityListModel* model, QObject* parent)
      : QStyledItemDelegate(parent), model_(model) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    // These heights must match the sum made in the GoalActivityList constructor, which fixes the
    // view's height from them.
    return {400, model_->row(index.row()).isMilestone() ? GoalActivityList::kMilestoneHeight
                                                        : GoalActivityList::kRowHeight};
  }
  // Without an editor the rows stay read-only, whatever edit triggers the view has.
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const GoalActivityRow& row = model_->row(index.row());
    const ColorScheme& cs = appColors();
    const QRect r = option.rect;
    p->save();
    // A milestone line spans the whole row and ignores columns, tint and selection. It leaves
    // early, so it needs its own restore() to balance the save() above.
    if (row.isMilestone()) {
      p->fillRect(r, colorOver(kGold, 0.10, cs.surface));
      QFont f = textFont(TextRole::LabelSmall);
      f.setBold(true);
      p->setFont(f);
      p->setPen(kGold);
      p->drawText(r.adjusted(kPad, 0, -kPad, 0), Qt::AlignLeft | Qt::AlignVCenter, goalMilestoneText(row));
      p->restore();
      return;
    }
    const GoalActivityItem& it = row.item;
    const GoalActivityColumns& cols = model_->columns();
    p->fillRect(r, rowBackground(*model_, index.row()));
    const Columns c = columnsFor(r, cols);
    const QFont small = textFont(TextRole::BodySmall);
    const QFont body = textFont(TextRole::BodyMedium);
    p->setFont(small);
    p->setPen(cs.onSurfaceVariant);
    p->drawText(c.date, Qt::AlignLeft | Qt::AlignVCenter, formatDate(it.date));

    // Item: icon, title, earmark chip.
    int x = c.item.left();
    const int iconTop = r.top() + (r.height() - 18) / 2;
    if (const auto glyph = ownIcon(it.kind)) {
      paintGlyph(*p, QRectF(x, iconTop, 18, 18), *glyph, cs.primary);
    } else {
      TxLeadingIconSpec spec;
      if (it.transaction) spec.categoryColor = it.transaction->categoryColor;
      // Zero counts as money in, as it does for the amount's colour and its "+" sign below.
      spec.isIncome = it.amount >= 0;
      spec.isInterest = it.kind == GoalActivityKind::interest;
      spec.isInternalTransfer =
          it.kind == GoalActivityKind::transferIn || it.kind == GoalActivityKind::transferOut;
      paintTxLeadingIcon(*p, QPointF(x + 1, r.top() + (r.height() - kTxLeadingIconSize) / 2.0),
                         chooseTxLeadingIcon(spec));
    }
    // The same step follows either icon, so titles start at one x in every activity row.
    x += 18 + 10;
    const QString chip = goalActivityChipText(it, cols.pageGoalId);
    // The first test matters: two empty optionals compare equal, so without it a row with no
    // earmark would count as highlighted in a view that has no page goal.
    const bool highlighted = cols.pageGoalId && it.taggedGoalId == cols.pageGoalId;
    QFont chipFont = body;
    chipFont.setPixelSize(10);
    chipFont.setBold(true);
    // The 12 is 6 px of padding on either side. At the cap of 120 the text keeps 108 px and is
    // elided beyond that.
    const int chipWidth = chip.isEmpty() ? 0 : std::min(QFontMetrics(chipFont).horizontalAdvance(chip) + 12, 120);
    // The chip and its 6 px gap are reserved first, so a long title is shortened before the chip
    // loses any room.
    const int titleSpace = std::max(0, c.item.right() - x - (chipWidth ? chipWidth + 6 : 0));
    p->setFont(body);
    p->setPen(cs.onSurface);
    const QFontMetrics bm(body);
    const QString title = bm.elidedText(it.title, Qt::ElideRight, titleSpace);
    p->drawText(QRect(x, r.top(), titleSpace, r.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (chipWidth) {
      // Measured from the elided title, so the chip follows the visible text instead of sitting at
      // the column's end.
      const int cx = x + bm.horizontalAdvance(title) + 6;
      const QRectF box(cx, r.top() + (r.height() - 18) / 2.0, chipWidth, 18);
      const QColor ink = highlighted ? cs.primary : cs.onSurfaceVariant;
      p->setRenderHint(QPainter::Antialiasing);
      p->setPen(QPen(withAlpha(ink, 0.35), 1));
      p->setBrush(withAlpha(ink, 0.10));
      p->drawRoundedRect(box, 6, 6);
      p->setFont(chipFont);
      p->setPen(ink);
      p->drawText(box.adjusted(6, 0, -6, 0), Qt::AlignCenter,
                  QFontMetrics(chipFont).elidedText(chip, Qt::ElideRight, chipWidth - 12));
    }

    p->setFont(small);
    p->setPen(cs.onSurfaceVariant);
    const QFontMetrics sm(small);
    p->drawText(c.account, Qt::AlignLeft | Qt::AlignVCenter,
                sm.elidedText(fromToText(it, cols), Qt::ElideRight, c.account.width()));
    if (cols.showGoal) {
      const QString goal = it.goalName && !it.goalName->isEmpty() ? *it.goalName : QStringLiteral("--");
      p->drawText(c.goal, Qt::AlignLeft | Qt::AlignVCenter, sm.elidedText(goal, Qt::ElideRight, c.goal.width()));
    }

    QFont amountFont = body;
    amountFont.setWeight(QFont::DemiBold);
    p->setFont(amountFont);
    p->setPen(QColor::fromRgba(it.amount >= 0 ? kMoneyIn : kMoneyOut));
    p->drawText(c.amount, Qt::AlignRight | Qt::AlignVCenter, goalActivityAmountText(it.amount));
    if (cols.showBalance && row.balance) {
      p->setFont(body);
      p->setPen(cs.onSurface);
      p->drawText(c.balance, Qt::AlignRight | Qt::AlignVCenter, formatCurrency(*row.balance));
    }
    p->restore();
  }

 private:
  const GoalActivityListModel* model_;
};

// Builds the titles with a layout whose margins, spacing, fixed widths and stretch factors (3, 3
// and 2, or 3 and 3) mirror columnsFor.
QWidget* makeHeader(const GoalActivityColumns& cols) {
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("goalActivityHeader"));
  strip->setAttribute(Qt::WA_StyledBackground, true);
  // The object name in the selector keeps this background off the labels inside the strip.
  setOwnStyleSheet(strip, 
      QStringLiteral("#goalActivityHeader { background: %1; }").arg(cssColor(appColors().surfaceContainerLow)));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(kPad, 8, kPad, 8);
  row->setSpacing(kActivityGap);
  auto title = [](const QString& t, Qt::Alignment a = Qt::AlignLeft) {
    QLabel* l = goalLabel(t, TextRole::LabelSmall, appColors().onSurfaceVariant, 700);
    l->setAlignment(a | Qt::AlignVCenter);
    return l;
  };
  QLabel* date = title(QStringLiteral("DATE"));
  date->setFixedWidth(kActivityDateWidth);
  row->addWidget(date);
  std::vector<std::pair<QString, int>> flexed{{QStringLiteral("ITEM"), 3}};
  if (cols.showGoal) {
    flexed.emplace_back(QStringLiteral("ACCOUNT"), 3);
    flexed.emplace_back(QStringLiteral("GOAL"), 2);
  } else {
    flexed.emplace_back(QStringLiteral("FROM / TO"), 3);
  }
  for (const auto& [t, flex] : flexed) {
    QLabel* l = title(t);
    // Ignored drops the label's own text width from the layout, so the stretch factor alone
    // decides the width, as in the painted rows.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(l, flex);
  }
  QLabel* amount = title(QStringLiteral("AMOUNT"), Qt::AlignRight);
  amount->setFixedWidth(kActivityAmountWidth);
  row->addWidget(amount);
  if (cols.showBalance) {
    QLabel* balance = title(cols.balanceTitle, Qt::AlignRight);
    balance->setObjectName(QStringLiteral("goalBalanceTitle"));
    balance->setFixedWidth(kBalanceWidth);
    row->addWidget(balance);
  }
  return strip;
}

}  // namespace

// Rows made here have no balance, milestone or tint.
void GoalActivityListModel::setItems(std::vector<GoalActivityItem> items) {
  std::vector<GoalActivityRow> rows(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    rows[i].item = std::move(items[i]);
    rows[i].striped = i % 2 == 0;
  }
  setRows(std::move(rows));
}

// Replaces everything through a model reset, so attached views drop their indexes and read again.
// setColumns and setSelectedId send no signal of their own; call them before this for a view to
// pick them up.
void GoalActivityListModel::setRows(std::vector<GoalActivityRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// A milestone row carries an item too, so it is ruled out first; otherwise it could light up along
// with the activity row of the same id. The row must be in range.
bool GoalActivityListModel::isSelected(int row) const {
  const GoalActivityRow& r = rows_[size_t(row)];
  return !r.isMilestone() && selectedId_ && r.item.id == *selectedId_;
}

int GoalActivityListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is itself a row, and rows have no children.
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant GoalActivityListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const GoalActivityRow& row = rows_[size_t(index.row())];
  const GoalActivityItem& it = row.item;
  switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
      return row.isMilestone() ? goalMilestoneText(row) : it.title;
    case AmountTextRole:
      return goalActivityAmountText(it.amount);
    case GoalRole:
      return it.goalName && !it.goalName->isEmpty() ? *it.goalName : QStringLiteral("--");
    case AccountRole:
      return it.accountName.value_or(QStringLiteral("--"));
    case FromToRole:
      return it.subtitle && !it.subtitle->isEmpty() ? *it.subtitle : QStringLiteral("--");
    case ChipRole:
      return goalActivityChipText(it, columns_.pageGoalId);
    case BalanceTextRole:
      return row.balance ? formatCurrency(*row.balance) : QString();
    case StripedRole:
      return row.striped;
    case SelectedRole:
      return isSelected(index.row());
    case MilestoneTextRole:
      return row.isMilestone() ? goalMilestoneText(row) : QString();
    default:
      return {};
  }
}

// The sign is written here and the amount negated before formatting, so -12.5 becomes "-" followed
// by the text for 12.5 and not a double minus.
QString goalActivityAmountText(double amount) {
  return amount >= 0 ? QStringLiteral("+") + formatCurrency(amount) : QStringLiteral("-") + formatCurrency(-amount);
}

// Ids are compared before the name is looked at, so the page's own goal reads "This goal" even
// when its name is absent.
QString goalActivityChipText(const GoalActivityItem& item, const std::optional<QString>& pageGoalId) {
  if (!item.taggedGoalId) return {};
  if (pageGoalId && *item.taggedGoalId == *pageGoalId) return QStringLiteral("This goal");
  return QStringLiteral("For ") + item.taggedGoalName.value_or(QStringLiteral("another goal"));
}

QString goalMilestoneText(const GoalActivityRow& row) {
  if (!row.milestone) return {};
  // Rounded because the product can fall just short: 0.29 * 100 is slightly below 29 in a double,
  // and plain truncation would print 28%.
  return QStringLiteral("★ ") + QString::number(int(std::lround(*row.milestone * 100))) +
         QStringLiteral("% reached · ") + formatDayMonth(QDateTime::fromMSecsSinceEpoch(row.item.date)) +
         QStringLiteral(" · ") + formatCurrency(row.milestoneAmount.value_or(0.0));
}

// The lambda runs at once, while `items` is still alive, and moves the items out of it. The
// default columns give a header and the goal column, without balance or selection.
GoalActivityList::GoalActivityList(std::vector<GoalActivityItem> items,
                                   std::function<void(const GoalActivityItem&)> onTap, QWidget* parent)
    : GoalActivityList(
          [&items] {
            std::vector<GoalActivityRow> rows(items.size());
            for (size_t i = 0; i < items.size(); ++i) {
              rows[i].item = std::move(items[i]);
              rows[i].striped = i % 2 == 0;
            }
            return rows;
          }(),
          GoalActivityColumns{}, std::nullopt, std::move(onTap), parent) {}

GoalActivityList::GoalActivityList(std::vector<GoalActivityRow> rows, GoalActivityColumns columns,
                                   std::optional<QString> selectedId,
                                   std::function<void(const GoalActivityItem&)> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("goalActivityList"));
  model_ = new GoalActivityListModel(this);
  const bool header = columns.header;
  model_->setColumns(columns);
  model_->setSelectedId(std::move(selectedId));
  model_->setRows(std::move(rows));
  auto* delegate = new GoalActivityDelegate(model_, this);
  view_ = makeLedgerListView(model_, delegate, QStringLiteral("goalActivityRows"), QStringLiteral("Activity"));
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The view gets exactly the height of its rows, since its own scroll bar is off: three activity
  // rows and one milestone make 3 * 40 + 28 = 148. The sum is taken once, so later changes to the
  // model's rows do not resize the view.
  int height = 0;
  for (int i = 0; i < model_->rowCount(); ++i)
    height += model_->row(i).isMilestone() ? kMilestoneHeight : kRowHeight;
  view_->setFixedHeight(height);
  if (onTap_) view_->viewport()->setCursor(Qt::PointingHandCursor);
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) { tapRow(index.row()); });
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  if (header) col->addWidget(makeHeader(columns));
  col->addWidget(view_);
}

// Does nothing without a callback, for a row out of range or for a milestone. The callback
// receives a reference into the model's rows, which lasts until those rows are replaced.
void GoalActivityList::tapRow(int row) {
  if (!onTap_ || row < 0 || row >= model_->rowCount() || model_->row(row).isMilestone()) return;
  onTap_(model_->item(row));
}

GoalActivityLedger::GoalActivityLedger(const GoalLedger& ledger, const QString& goalId,
                                       std::optional<QString> selectedId,
                                       std::function<void(const GoalActivityItem&)> onTap, const QString& emptyText,
                                       const QString& balanceTitle, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("goalActivityLedger"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // An empty ledger shows just the centred text: no column strip, and sections_ stays empty.
  if (ledger.upcoming.empty() && ledger.history.empty()) {
    QLabel* empty = makeWrappedLabel(emptyText, TextRole::BodyMedium, true);
    empty->setObjectName(QStringLiteral("goalLedgerEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    col->addSpacing(32);
    col->addWidget(empty);
    col->addSpacing(32);
    return;
  }
  // header is false because the strip is added once below, above the first section, instead of in
  // each list.
  GoalActivityColumns columns{.showGoal = false, .showBalance = true, .balanceTitle = balanceTitle,
                              .pageGoalId = goalId, .header = false};
  col->addWidget(makeHeader(columns));
  // Shared by all sections through the reference capture, so they must be converted in display
  // order for the stripes to alternate down the page.
  int counter = 0;
  auto toRow = [&counter](const GoalLedgerLine& line, std::optional<CardLedgerTint> tint) {
    // Filled by position: balance, milestone and milestoneAmount have the same type, so reordering
    // those fields in GoalActivityRow would still compile and mix them up.
    GoalActivityRow r{line.item, line.balance, line.milestone, line.milestoneAmount, tint, false};
    // Milestones do not advance the count: activity, milestone, activity gives striped, plain,
    // plain, and the next activity is striped again.
    if (!line.isMilestone()) r.striped = counter++ % 2 == 0;
    return r;
  };
  auto section = [&](const QString& title, bool counted, std::optional<CardLedgerTint> tint,
                     std::vector<GoalActivityRow> rows) {
    // The count is read here, before `rows` is moved into the list below.
    auto* header = new CardLedgerSectionHeader(counted ? title + QString::number(rows.size()) : title, tint);
    header->setObjectName(QStringLiteral("goalLedgerSection"));
    col->addWidget(header);
    auto* list = new GoalActivityList(std::move(rows), columns, selectedId, onTap);
    sections_.push_back(list);
    col->addWidget(list);
  };
  if (!ledger.upcoming.empty()) {
    std::vector<GoalActivityRow> rows;
    for (const GoalLedgerLine& l : ledger.upcoming) rows.push_back(toRow(l, CardLedgerTint::billed));
    section(QStringLiteral("SCHEDULED · "), true, CardLedgerTint::billed, std::move(rows));
  }
  std::vector<const GoalLedgerLine*> pending, posted;
  // Both groups keep the ledger's order, and a milestone goes to posted even if its item is
  // pending. The pointers refer into `ledger`, which outlives this constructor call; the rows copy
  // what they need.
  for (const GoalLedgerLine& l : ledger.history) (!l.isMilestone() && l.item.isPending ? pending : posted).push_back(&l);
  if (!pending.empty()) {
    std::vector<GoalActivityRow> rows;
    for (const GoalLedgerLine* l : pending) rows.push_back(toRow(*l, CardLedgerTint::pending));
    section(QStringLiteral("PENDING · "), true, CardLedgerTint::pending, std::move(rows));
  }
  if (!posted.empty()) {
    std::vector<GoalActivityRow> rows;
    for (const GoalLedgerLine* l : posted) rows.push_back(toRow(*l, std::nullopt));
    section(QStringLiteral("POSTED"), false, std::nullopt, std::move(rows));
  }
}

}  // namespace cw
