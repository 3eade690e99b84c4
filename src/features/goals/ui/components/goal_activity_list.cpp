#include "features/goals/ui/components/goal_activity_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "features/goals/ui/components/goal_list_labels.h"
#include "shared/utils/currency_formatter.h"
#include "shared/utils/date_formatter.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/tx_leading_icon.h"
#include "shared/widgets/tx_ledger_list.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr QRgb kMoneyIn = 0xFF4CAF50;
constexpr QRgb kMoneyOut = 0xFFF44336;
constexpr int kDateWidth = 110;
constexpr int kAmountWidth = 108;
constexpr int kPad = 14;
constexpr int kGap = 8;

// Left edges and widths of the columns for a row of that width: date, item
// (flex 3), account (flex 3), goal (flex 2), amount.
struct Columns {
  QRect date, item, account, goal, amount;
};
Columns columnsFor(const QRect& r) {
  const int flexSpace = std::max(0, r.width() - 2 * kPad - kDateWidth - kAmountWidth - 4 * kGap);
  const int unit = flexSpace / 8;
  int x = r.left() + kPad;
  Columns c;
  c.date = QRect(x, r.top(), kDateWidth, r.height());
  x += kDateWidth + kGap;
  c.item = QRect(x, r.top(), unit * 3, r.height());
  x += unit * 3 + kGap;
  c.account = QRect(x, r.top(), unit * 3, r.height());
  x += unit * 3 + kGap;
  c.goal = QRect(x, r.top(), flexSpace - unit * 6, r.height());
  c.amount = QRect(r.right() - kPad - kAmountWidth + 1, r.top(), kAmountWidth, r.height());
  return c;
}

std::optional<MaterialIcon> ownIcon(GoalActivityKind kind) {
  if (kind == GoalActivityKind::entry) return MaterialIcon::Savings;
  if (kind == GoalActivityKind::scheduled) return MaterialIcon::Repeat;
  return std::nullopt;
}

class GoalActivityDelegate : public QStyledItemDelegate {
 public:
  GoalActivityDelegate(const GoalActivityListModel* model, QObject* parent)
      : QStyledItemDelegate(parent), model_(model) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {400, GoalActivityList::kRowHeight};
  }
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const GoalActivityItem& it = model_->item(index.row());
    const ColorScheme& cs = appColors();
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, index.row() % 2 == 0 ? cs.surfaceContainerLowest : cs.surface);
    const Columns c = columnsFor(r);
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
      spec.isIncome = it.amount >= 0;
      spec.isInterest = it.kind == GoalActivityKind::interest;
      spec.isInternalTransfer =
          it.kind == GoalActivityKind::transferIn || it.kind == GoalActivityKind::transferOut;
      paintTxLeadingIcon(*p, QPointF(x + 1, r.top() + (r.height() - kTxLeadingIconSize) / 2.0),
                         chooseTxLeadingIcon(spec));
    }
    x += 18 + 10;
    const QString chip = goalActivityChipText(it);
    QFont chipFont = body;
    chipFont.setPixelSize(10);
    chipFont.setBold(true);
    const int chipWidth = chip.isEmpty() ? 0 : std::min(QFontMetrics(chipFont).horizontalAdvance(chip) + 12, 120);
    const int titleSpace = std::max(0, c.item.right() - x - (chipWidth ? chipWidth + 6 : 0));
    p->setFont(body);
    p->setPen(cs.onSurface);
    const QFontMetrics bm(body);
    const QString title = bm.elidedText(it.title, Qt::ElideRight, titleSpace);
    p->drawText(QRect(x, r.top(), titleSpace, r.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (chipWidth) {
      const int cx = x + bm.horizontalAdvance(title) + 6;
      const QRectF box(cx, r.top() + (r.height() - 18) / 2.0, chipWidth, 18);
      QColor ink = cs.onSurfaceVariant;
      QColor fill = ink;
      fill.setAlphaF(0.10);
      QColor border = ink;
      border.setAlphaF(0.35);
      p->setRenderHint(QPainter::Antialiasing);
      p->setPen(QPen(border, 1));
      p->setBrush(fill);
      p->drawRoundedRect(box, 6, 6);
      p->setFont(chipFont);
      p->setPen(ink);
      p->drawText(box.adjusted(6, 0, -6, 0), Qt::AlignCenter,
                  QFontMetrics(chipFont).elidedText(chip, Qt::ElideRight, chipWidth - 12));
    }

    p->setFont(small);
    p->setPen(cs.onSurfaceVariant);
    const QFontMetrics sm(small);
    const QString account = it.accountName.value_or(QStringLiteral("--"));
    p->drawText(c.account, Qt::AlignLeft | Qt::AlignVCenter, sm.elidedText(account, Qt::ElideRight, c.account.width()));
    const QString goal = it.goalName && !it.goalName->isEmpty() ? *it.goalName : QStringLiteral("--");
    p->drawText(c.goal, Qt::AlignLeft | Qt::AlignVCenter, sm.elidedText(goal, Qt::ElideRight, c.goal.width()));

    QFont amountFont = body;
    amountFont.setWeight(QFont::DemiBold);
    p->setFont(amountFont);
    p->setPen(QColor::fromRgba(it.amount >= 0 ? kMoneyIn : kMoneyOut));
    p->drawText(c.amount, Qt::AlignRight | Qt::AlignVCenter, goalActivityAmountText(it.amount));
    p->restore();
  }

 private:
  const GoalActivityListModel* model_;
};

QWidget* makeHeader() {
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("goalActivityHeader"));
  strip->setAttribute(Qt::WA_StyledBackground, true);
  strip->setStyleSheet(
      QStringLiteral("#goalActivityHeader { background: %1; }").arg(cssColor(appColors().surfaceContainerLow)));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(kPad, 8, kPad, 8);
  row->setSpacing(kGap);
  auto title = [](const char* t, Qt::Alignment a = Qt::AlignLeft) {
    QLabel* l = goalLabel(QString::fromLatin1(t), TextRole::LabelSmall, appColors().onSurfaceVariant, 700);
    l->setAlignment(a | Qt::AlignVCenter);
    return l;
  };
  QLabel* date = title("DATE");
  date->setFixedWidth(kDateWidth);
  row->addWidget(date);
  const std::pair<const char*, int> flexed[] = {{"ITEM", 3}, {"ACCOUNT", 3}, {"GOAL", 2}};
  for (const auto& [t, flex] : flexed) {
    QLabel* l = title(t);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(l, flex);
  }
  QLabel* amount = title("AMOUNT", Qt::AlignRight);
  amount->setFixedWidth(kAmountWidth);
  row->addWidget(amount);
  return strip;
}

}  // namespace

void GoalActivityListModel::setItems(std::vector<GoalActivityItem> items) {
  beginResetModel();
  items_ = std::move(items);
  endResetModel();
}

int GoalActivityListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(items_.size());
}

QVariant GoalActivityListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const GoalActivityItem& it = items_[size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
      return it.title;
    case AmountTextRole:
      return goalActivityAmountText(it.amount);
    case GoalRole:
      return it.goalName && !it.goalName->isEmpty() ? *it.goalName : QStringLiteral("--");
    case AccountRole:
      return it.accountName.value_or(QStringLiteral("--"));
    case ChipRole:
      return goalActivityChipText(it);
    default:
      return {};
  }
}

QString goalActivityAmountText(double amount) {
  return amount >= 0 ? QStringLiteral("+") + formatCurrency(amount) : QStringLiteral("-") + formatCurrency(-amount);
}

QString goalActivityChipText(const GoalActivityItem& item) {
  if (!item.taggedGoalId) return {};
  return QStringLiteral("For ") + item.taggedGoalName.value_or(QStringLiteral("another goal"));
}

GoalActivityList::GoalActivityList(std::vector<GoalActivityItem> items,
                                   std::function<void(const GoalActivityItem&)> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("goalActivityList"));
  model_ = new GoalActivityListModel(this);
  model_->setItems(std::move(items));
  auto* delegate = new GoalActivityDelegate(model_, this);
  view_ = makeLedgerListView(model_, delegate, QStringLiteral("goalActivityRows"));
  view_->setUniformItemSizes(true);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setFixedHeight(model_->rowCount() * kRowHeight);
  if (onTap_) view_->viewport()->setCursor(Qt::PointingHandCursor);
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) { tapRow(index.row()); });
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(makeHeader());
  col->addWidget(view_);
}

void GoalActivityList::tapRow(int row) {
  if (!onTap_ || row < 0 || row >= model_->rowCount()) return;
  onTap_(model_->item(row));
}

}  // namespace cw
