/*
 * Offers the period choices of the analytics views as one wrapping row: fixed kinds, step buttons
 * around the period's name, the period it is compared with, and a button for a custom range. The
 * constructor draws everything from the period it was given, and nothing in the bar changes that
 * period later. Segments, steps and the confirmed picker all end in hand(), which passes the new
 * period to the owner's callback. The picker itself is a free function that joins two calendars in
 * a dialog and reports a range or nothing.
 */
#include "features/analytics/ui/components/period_bar.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/clock.h"
#include "features/analytics/ui/components/analytics_icons.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {
namespace {

// These strings must match the segment values listed in the constructor and the ones compared in
// its handler; a value that differs would select nothing or be ignored on a press.
QString kindValue(PeriodKind kind) {
  switch (kind) {
    case PeriodKind::month:
      return QStringLiteral("month");
    case PeriodKind::last90Days:
      return QStringLiteral("last90Days");
    case PeriodKind::year:
      return QStringLiteral("year");
    case PeriodKind::custom:
      break;
  }
  return {};  // a custom range selects no segment
}

// Flow items sit on lines of one height, so texts centre against the switch.
QWidget* onLine(QWidget* item, int height) {
  auto* box = new QWidget;
  box->setFixedHeight(height);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(item, 0, Qt::AlignVCenter | Qt::AlignLeft);
  return box;
}

}  // namespace

// The parameters are moved into the members, so the body has to read period_ and onChanged_;
// period and onChanged are left in a moved-from state.
PeriodBar::PeriodBar(AnalyticsPeriod period, std::function<void(const AnalyticsPeriod&)> onChanged, QWidget* parent)
    : QWidget(parent),
      period_(std::move(period)),
      onChanged_(std::move(onChanged)),
      now_(QDateTime::fromMSecsSinceEpoch(Clock::nowMs())) {
  setObjectName(QStringLiteral("periodBar"));
  auto* flow = new FlowLayout(this, 12, 6);
  flow->setContentsMargins(0, 0, 0, 0);

  auto* kinds = new SegmentedButton({{QStringLiteral("month"), QStringLiteral("Month"), std::nullopt},
                                     {QStringLiteral("last90Days"), QStringLiteral("90 days"), std::nullopt},
                                     {QStringLiteral("year"), QStringLiteral("Year"), std::nullopt}});
  kinds->setObjectName(QStringLiteral("periodKinds"));
  // Selected before the handler is connected, so showing the current kind cannot come back as a
  // choice.
  kinds->setSelected(kindValue(period_.kind()));
  connect(kinds, &SegmentedButton::chosen, this, [this](const QString& value) {
    // Month, 90 days and Year start from now_, not from the shown period: after stepping back to
    // an earlier month, a press on another kind leads to the present again.
    if (value == QLatin1String("month")) hand(AnalyticsPeriod::month(now_));
    else if (value == QLatin1String("last90Days")) hand(AnalyticsPeriod::last90Days(now_));
    else if (value == QLatin1String("year")) hand(AnalyticsPeriod::year(now_.date().year()));
  });
  flow->addWidget(kinds);
  // The height shared by the items of the row: the switch's own height, but at least 36. A switch
  // of 32 gives 36, one of 40 gives 40.
  const int line = std::max(kinds->sizeHint().height(), 36);

  auto* labelRow = new QWidget;
  auto* row = new QHBoxLayout(labelRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  QLabel* label = makeBoldLabel(period_.label(), TextRole::TitleMedium);
  label->setObjectName(QStringLiteral("periodLabel"));
  QFont bold = label->font();
  bold.setWeight(QFont::Bold);
  label->setFont(bold);
  // Only a month or a year can be stepped; 90 days and a custom range show the bare name, with
  // spacing where the buttons would be.
  const bool steps = period_.kind() == PeriodKind::month || period_.kind() == PeriodKind::year;
  if (steps) {
    const bool month = period_.kind() == PeriodKind::month;
    QToolButton* back =
        makeIconButton(MaterialIcon::ChevronLeft, month ? QStringLiteral("Previous month") : QStringLiteral("Previous year"), true);
    back->setObjectName(QStringLiteral("periodPrevious"));
    QToolButton* next =
        makeIconButton(MaterialIcon::ChevronRight, month ? QStringLiteral("Next month") : QStringLiteral("Next year"), true);
    next->setObjectName(QStringLiteral("periodNext"));
    // Going forward is limited by the moment the bar was built; going back has no limit here,
    // which is why the picker must cope with very old periods.
    next->setEnabled(period_.canStepForward(now_));
    connect(back, &QToolButton::clicked, this, [this] { hand(period_.step(-1)); });
    connect(next, &QToolButton::clicked, this, [this] { hand(period_.step(1)); });
    row->addWidget(back);
    row->addWidget(label);
    row->addWidget(next);
  } else {
    row->addSpacing(6);
    row->addWidget(label);
    row->addSpacing(6);
  }
  // The row and the text take the line's height themselves, their parts
  // centred in it as the box of a line centred them.
  labelRow->setFixedHeight(line);
  // Has to run after the row is filled, as it reaches only the items already in it.
  for (int i = 0; i < row->count(); ++i) row->itemAt(i)->setAlignment(Qt::AlignVCenter);
  flow->addWidget(labelRow);

  QLabel* compared = makeLabel(QStringLiteral("compared with ") + period_.priorLabel(), TextRole::BodySmall, true);
  compared->setObjectName(QStringLiteral("periodCompared"));
  compared->setFixedHeight(line);
  flow->addWidget(compared);

  QToolButton* custom = makeIconButton(kIconDateRange, QStringLiteral("Custom range"), true, appColors().onSurfaceVariant);
  custom->setObjectName(QStringLiteral("periodCustom"));
  custom->setIconSize(QSize(18, 18));
  custom->setCheckable(true);
  custom->setChecked(period_.kind() == PeriodKind::custom);
  setButtonVariant(custom, ButtonVariant::Outlined);
  setOwnStyleSheet(custom, QStringLiteral("QToolButton:checked { background: %1; border: 1px solid %2; }")
                            .arg(cssColor(appColors().secondaryContainer), cssColor(appColors().outline)));
  // The check shows the period's kind only; a press opens the picker.
  connect(custom, &QToolButton::clicked, this, [this, custom] {
    // Qt flips a checkable button before it emits clicked, so the check is put back first.
    // Otherwise cancelling the picker would leave the button showing a kind that the period does
    // not have.
    custom->setChecked(period_.kind() == PeriodKind::custom);
    pickCustom();
  });
  flow->addWidget(onLine(custom, line));
}

// The callback may lead the owner to replace this bar, so the call stays the last step and no
// member is used after it. Without a callback the choice is dropped.
void PeriodBar::hand(const AnalyticsPeriod& next) {
  if (onChanged_) onChanged_(next);
}

// Reads the clock again instead of using now_, so a bar left standing past midnight offers the new
// day too. The earliest day is 1 January five years back: on any day of 2025 that is 1 January
// 2020.
ModalOverlay* PeriodBar::pickCustom() {
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(Clock::nowMs());
  const QDate firstSelectable(now.date().year() - 5, 1, 1);
  const QDate today = now.date();
  const QDate initialFirst = period_.start().date();
  // A running period can end in the future, which the calendars do not offer. With a last day of
  // 30 June and today 10 June, the picker starts at 10 June.
  const QDate initialLast = std::min(period_.lastDay().date(), today);
  // The dialog can outlast the bar, so the callback holds a pointer that turns null when the bar
  // is deleted.
  QPointer<PeriodBar> self(this);
  return showDateRangeDialog(this, initialFirst, initialLast, firstSelectable, today,
                             [self](std::optional<std::pair<QDate, QDate>> range) {
                               // No range means the dialog was dismissed, and the period stays as
                               // it is.
                               if (!self || !range) return;
                               self->hand(AnalyticsPeriod::custom(range->first.startOfDay(),
                                                                  range->second.startOfDay()));
                             });
}

// firstSelectable must not be later than lastSelectable, as std::clamp is undefined for reversed
// bounds. The returned overlay reports its end through finished, which is turned into a single
// onPicked call here.
ModalOverlay* showDateRangeDialog(QWidget* context, const QDate& initialFirst, const QDate& initialLast,
                                  const QDate& firstSelectable, const QDate& lastSelectable,
                                  std::function<void(std::optional<std::pair<QDate, QDate>>)> onPicked) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("dateRangePicker"));
  content->setMaximumSize(480, 580);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto calendar = [&](const QString& caption, const QString& name, const QDate& initial) {
    column->addWidget(makeLabel(caption, TextRole::LabelLarge, true));
    auto* c = new QCalendarWidget;
    c->setObjectName(name);
    // The limits are set before the selection, so the selected date is checked against the right
    // ones.
    c->setDateRange(firstSelectable, lastSelectable);
    // Shown clamped: a period stepped back past the first selectable day still opens.
    c->setSelectedDate(std::clamp(initial, firstSelectable, lastSelectable));
    c->setGridVisible(false);
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    c->setMaximumHeight(240);
    column->addWidget(c);
    return c;
  };
  QCalendarWidget* first = calendar(QStringLiteral("First day"), QStringLiteral("rangeFirstDay"), initialFirst);
  // A last day before the first is raised to it: with 20 May as first and 10 May as last, both
  // calendars open at 20 May.
  QCalendarWidget* last = calendar(QStringLiteral("Last day"), QStringLiteral("rangeLastDay"),
                                   std::max(initialLast, initialFirst));
  // The last day never comes before the first.
  last->setMinimumDate(first->selectedDate());
  // Qt moves the selected date up when a new minimum passes it. If the last day is 8 May and the
  // first goes from 3 to 12 May, the last becomes 12 May.
  QObject::connect(first, &QCalendarWidget::selectionChanged, last,
                   [first, last] { last->setMinimumDate(first->selectedDate()); });

  // The calendars belong to the dialog's content and may be deleted before the result is handled,
  // so they are watched instead of held by plain pointers.
  QPointer<QCalendarWidget> readFirst(first);
  QPointer<QCalendarWidget> readLast(last);
  ModalOverlay* overlay = showAlertDialog(
      context, {QStringLiteral("Select range"), content,
                {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("rangeCancel")},
                 {QStringLiteral("OK"), ButtonVariant::Filled, true, QStringLiteral("rangeOk")}}});
  // Tied to context: when that widget is gone, the connection is gone too and onPicked is not
  // called.
  QObject::connect(overlay, &ModalOverlay::finished, context,
                   [readFirst, readLast, cb = std::move(onPicked)](const QVariant& r) {
                     if (!cb) return;
                     // A false or empty result, or calendars already deleted, all count as
                     // dismissed.
                     if (!r.toBool() || !readFirst || !readLast) {
                       cb(std::nullopt);
                       return;
                     }
                     cb(std::make_pair(readFirst->selectedDate(), readLast->selectedDate()));
                   });
  return overlay;
}

}  // namespace cw
