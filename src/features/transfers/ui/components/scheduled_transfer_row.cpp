/*
 * Builds the form row that links a transfer to an open schedule, and the list it opens for
 * choosing one. A tap ranks the schedules against the form's accounts and shows them in a
 * TransferSchedulePickerList inside an overlay. The list finishes the overlay with the index of
 * the tapped line, and the row turns that index back into a schedule for onPicked_. Picking and
 * unlinking are only reported through the callbacks; the row does not update its own selection
 * here.
 */
#include "features/transfers/ui/components/scheduled_transfer_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/transfers/transfer_logic.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The picker is a dialog this wide from this window width, else a sheet.
constexpr int kPickerBreakpoint = 600;
constexpr int kTransferPickerWidth = 420;

}  // namespace

// The look is settled once, from selected_: with a selection the row shows a coloured icon, the
// schedule's name and due day, and an unlink button; without one it shows a chevron. The body
// reads the members, not the parameters of similar name, because those have been moved from.
ScheduledTransferRow::ScheduledTransferRow(std::vector<OpenTransferSchedule> schedules,
                                           std::optional<OpenTransferSchedule> selected,
                                           std::optional<QString> fromAccountId, std::optional<QString> toAccountId,
                                           OnPicked onPicked, std::function<void()> onClear, QWidget* parent)
    : QWidget(parent),
      schedules_(std::move(schedules)),
      selected_(std::move(selected)),
      from_(std::move(fromAccountId)),
      to_(std::move(toAccountId)),
      onPicked_(std::move(onPicked)),
      onClear_(std::move(onClear)) {
  setObjectName(QStringLiteral("scheduledTransferRow"));
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* tap = new ClickableRow;
  tap->setObjectName(QStringLiteral("scheduledTransferTap"));
  tap->setCursor(Qt::PointingHandCursor);
  outer->addWidget(tap);
  auto* row = new QHBoxLayout(tap);
  row->setContentsMargins(4, 6, 0, 6);
  row->setSpacing(12);
  row->addWidget(new IconView(MaterialIcon::Repeat, 22, selected_ ? c.primary : c.onSurfaceVariant));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(makeLabel(QStringLiteral("Mark as scheduled transfer"), TextRole::BodyLarge));
  if (selected_) {
    auto* sub = new ElidedLabel(selected_->schedule.name + QStringLiteral(" - due ") +
                                formatDayMonth(selected_->occurrence));
    sub->setObjectName(QStringLiteral("scheduledTransferSelected"));
    setTextRole(sub, TextRole::BodySmall);
    sub->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.primary)));
    texts->addWidget(sub);
  }
  row->addLayout(texts, 1);
  if (selected_) {
    QToolButton* unlink = makeIconButton(MaterialIcon::Close, QStringLiteral("Unlink"), true);
    unlink->setObjectName(QStringLiteral("scheduledTransferUnlink"));
    unlink->setAccessibleName(QStringLiteral("Unlink"));
    // An empty onClear is allowed; the button then does nothing.
    connect(unlink, &QToolButton::clicked, this, [this] {
      if (onClear_) onClear_();
    });
    row->addWidget(unlink);
  } else {
    row->addWidget(new IconView(MaterialIcon::ChevronRight, 22, c.onSurfaceVariant));
  }
  connect(tap, &ClickableRow::clicked, this, [this] { showPicker(); });
}

ModalOverlay* ScheduledTransferRow::showPicker() {
  // The result is an index into this ranked copy, not into schedules_. If ranking moves the third
  // schedule to the front, picking it returns 0, which would name another entry in schedules_. The
  // shared pointer keeps the copy alive for the callback after this method has returned.
  auto entries = std::make_shared<std::vector<OpenTransferSchedule>>(rankTransferSchedules(schedules_, from_, to_));
  std::optional<QString> selectedId;
  if (selected_) selectedId = selected_->schedule.id;
  auto* list = new TransferSchedulePickerList(*entries, selectedId);
  // The callback runs later, when the row may already have been deleted; QPointer then reads as
  // null and the pick is dropped.
  QPointer<ScheduledTransferRow> self(this);
  return openPickerAdaptive(
      this, list,
      [self, entries](const QVariant& result) {
        // An invalid result carries no choice. It has to be refused before toInt, which would turn
        // it into 0, the first entry.
        if (!self || !result.isValid()) return;
        const int i = result.toInt();
        // The range check guards the vector access, and an empty onPicked_ is skipped.
        if (i >= 0 && i < static_cast<int>(entries->size()) && self->onPicked_) self->onPicked_((*entries)[i]);
      },
      kPickerBreakpoint, kTransferPickerWidth, kTransferPickerWidth);
}

// The entries are read only during construction; the lines keep their texts and an index, so the
// vector need not outlive this call for the list's sake. The order given is the order shown, which
// makes the index meaningful to showPicker.
TransferSchedulePickerList::TransferSchedulePickerList(const std::vector<OpenTransferSchedule>& entries,
                                                       const std::optional<QString>& selectedId, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("transferSchedulePicker"));
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 12, 0, 12);
  column->setSpacing(0);
  auto* head = new QHBoxLayout;
  head->setContentsMargins(20, 4, 20, 8);
  head->setSpacing(10);
  head->addWidget(new IconView(MaterialIcon::Repeat, 22, c.primary));
  QLabel* title = makeLabel(QStringLiteral("Mark as Scheduled Transfer"), TextRole::TitleMedium);
  title->setStyleSheet(QStringLiteral("font-weight: 700;"));
  head->addWidget(title, 1);
  column->addLayout(head);
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const OpenTransferSchedule& e = entries[i];
    auto* line = new ClickableRow;
    line->setObjectName(QStringLiteral("transferScheduleOption"));
    line->setProperty("scheduleId", e.schedule.id);
    line->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(20, 6, 20, 6);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new ElidedLabel(e.schedule.name);
    setTextRole(name, TextRole::BodyMedium);
    texts->addWidget(name);
    texts->addWidget(makeLabel(formatCurrency(e.schedule.expectedAmount) + QStringLiteral(" - due ") +
                                   formatDayMonth(e.occurrence),
                               TextRole::BodySmall, true));
    row->addLayout(texts, 1);
    // Without a selected id no line is marked.
    const bool selected = selectedId && *selectedId == e.schedule.id;
    row->addWidget(new IconView(selected ? MaterialIcon::CheckCircle : MaterialIcon::RadioButtonUnchecked, 22,
                                selected ? c.primary : c.outline));
    // Captures i by value, since the loop variable is gone by the time of a click. The overlay is
    // looked up at the click because the list is created before it is placed in one; outside an
    // overlay a click does nothing.
    connect(line, &ClickableRow::clicked, this, [this, i] {
      if (auto* overlay = ModalOverlay::enclosing(this)) overlay->finish(i);
    });
    column->addWidget(line);
  }
}

}  // namespace cw
