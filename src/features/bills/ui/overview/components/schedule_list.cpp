#include "features/bills/ui/overview/components/schedule_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/schedule/bills_overview_logic.h"
#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "shared/utils/currency_formatter.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {

namespace {

QLabel* makeSumLabel(const QString& name, const QString& text, const QColor& color) {
  QLabel* l = makeToneLabel(text, TextRole::LabelLarge, color, true);
  l->setObjectName(name);
  return l;
}

}  // namespace

ScheduleGroupHeader::ScheduleGroupHeader(ScheduleGroup group, const QList<ScheduleItem>& items, QWidget* parent)
    : QWidget(parent), group_(group) {
  setObjectName(QStringLiteral("scheduleGroupHeader"));
  const ColorScheme& c = appColors();
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 14, 0, 8);
  line->setSpacing(0);
  auto* title = new QLabel(groupTitle(group).toUpper());
  title->setObjectName(QStringLiteral("groupTitle"));
  QFont tf = textFont(TextRole::LabelSmall);
  tf.setWeight(QFont::Bold);
  tf.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  title->setFont(tf);
  setInk(title, groupColor(group));
  line->addWidget(title, 0, Qt::AlignBaseline);
  line->addSpacing(8);
  count_ = new QLabel(itemCountText(int(items.size())));
  count_->setObjectName(QStringLiteral("groupCount"));
  count_->setFont(textFont(TextRole::LabelSmall));
  setInk(count_, c.onSurfaceVariant);
  line->addWidget(count_, 0, Qt::AlignBaseline);
  line->addStretch(1);
  line->addSpacing(8);

  const GroupSums s = groupSums(items);
  if (s.out > 0) sums_ << makeSumLabel(QStringLiteral("groupOut"), QStringLiteral("-") + formatCurrency(s.out), c.onSurface);
  if (s.out > 0 && s.in > 0)
    sums_ << makeSumLabel(QStringLiteral("groupSeparator"), QStringLiteral("  ·  "), c.onSurfaceVariant);
  if (s.in > 0)
    sums_ << makeSumLabel(QStringLiteral("groupIn"), QStringLiteral("+") + formatCurrency(s.in), QColor::fromRgba(kPayGreen));
  if (s.out == 0 && s.in == 0 && s.moved > 0)
    sums_ << makeSumLabel(QStringLiteral("groupMoved"), formatCurrency(s.moved), QColor::fromRgba(kBlueGrey));
  for (QLabel* l : sums_) line->addWidget(l, 0, Qt::AlignBaseline);
}

QString ScheduleGroupHeader::countText() const { return count_->text(); }

QStringList ScheduleGroupHeader::sumTexts() const {
  QStringList out;
  for (const QLabel* l : sums_) out << l->text();
  return out;
}

QLabel* ScheduleGroupHeader::sumLabel(const char* name) const {
  for (QLabel* l : sums_)
    if (l->objectName() == QLatin1String(name)) return l;
  return nullptr;
}

ScheduleList::ScheduleList(const QList<ScheduleItem>& items, const QDateTime& now, Options options, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("scheduleList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const auto groups = groupItems(items);
  bool any = false;
  for (const auto& [group, members] : groups) {
    if (members.isEmpty() || (group == ScheduleGroup::done && !options.showDone)) continue;
    any = true;
    column->addWidget(new ScheduleGroupHeader(group, members));
    for (const ScheduleItem& item : members) {
      std::function<void()> tap = options.tapFor ? options.tapFor(item) : std::function<void()>();
      QWidget* menu = options.menuFor ? options.menuFor(item) : nullptr;
      column->addWidget(new ScheduleRow(item, now, std::move(tap), menu, options.showKind));
      column->addSpacing(8);
    }
  }
  if (!any) {
    empty_ = makeWrappedLabel(items.isEmpty() ? options.emptyText : QString::fromLatin1(kAllDoneText),
                              TextRole::BodyMedium, true);
    empty_->setObjectName(QStringLiteral("scheduleEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    column->addSpacing(32);
    column->addWidget(empty_);
    column->addSpacing(32);
  }
}

QList<ScheduleGroupHeader*> ScheduleList::headers() const {
  return findChildren<ScheduleGroupHeader*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<ScheduleRow*> ScheduleList::rows() const {
  return findChildren<ScheduleRow*>(QString(), Qt::FindDirectChildrenOnly);
}

QString ScheduleList::emptyMessage() const { return empty_ ? empty_->text() : QString(); }

}  // namespace cw::schedule
