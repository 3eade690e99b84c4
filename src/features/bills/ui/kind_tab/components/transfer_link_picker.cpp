/*
 * Shows the dialogs that tie a logged transfer to a schedule, one starting from each side. Both
 * entry points query the candidates at once, put off the dialog to the next event loop turn
 * through whenStillShown, and draw it with pick. The picked index leads back into the captured
 * candidate list, and linkAndFinish stores the pair. The outcome travels through PickerDone: a
 * null pointer for a stored link, a cancel or a view that has gone, an exception for a failed
 * store.
 */
#include "features/bills/ui/kind_tab/components/transfer_link_picker.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <vector>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {
namespace {

constexpr int kLinkPickerWidth = 420;
// Caps the whole dialog. The scroll area's minimum height stops at 140 less, so 340, which leaves
// room for the heading and the buttons.
constexpr int kPickerHeight = 480;

struct PickRow {
  MaterialIcon icon;
  QString title;
  QString subtitle;
};

// The shared picker: title, subtitle, the candidates (or the empty text) and
// Cancel. onPicked gets the chosen index, or nothing on cancel or a tap
// outside.
void pick(QWidget* context, const QString& title, const QString& subtitle, const QString& emptyText,
          const std::vector<PickRow>& rows, std::function<void(std::optional<int>)> onPicked) {
  const ColorScheme& c = appColors();
  auto* content = new QWidget;
  // The style sheet below selects by this name, so the background and the rounded corners stay off
  // the child widgets. Rename both together.
  content->setObjectName(QStringLiteral("transferLinkPicker"));
  content->setAttribute(Qt::WA_StyledBackground);
  content->setStyleSheet(QStringLiteral("#transferLinkPicker { background: %1; border-radius: 28px; }")
                             .arg(cssColor(c.surfaceContainerLow)));
  content->setMaximumHeight(kPickerHeight);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(24, 20, 24, 12);
  column->setSpacing(0);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("pickerTitle"));
  heading->setFont(weightedFont(TextRole::TitleMedium, QFont::DemiBold));
  column->addWidget(heading);
  column->addSpacing(2);
  auto* sub = makeWrappedLabel(subtitle, TextRole::BodySmall, true);
  sub->setObjectName(QStringLiteral("pickerSubtitle"));
  column->addWidget(sub);
  column->addSpacing(8);
  // Without rows there is nothing to pick, so this dialog can only end without an index.
  if (rows.empty()) {
    auto* empty = makeWrappedLabel(emptyText, TextRole::BodyMedium, true);
    empty->setObjectName(QStringLiteral("pickerEmpty"));
    empty->setContentsMargins(0, 20, 0, 20);
    column->addWidget(empty);
  } else {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the viewport's width, which the rows need because the horizontal scroll bar
    // is off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("pickerList"));
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    for (int i = 0; i < int(rows.size()); ++i) {
      ClickableRow* row = makePickerRow(new IconView(rows[i].icon, 22, c.onSurfaceVariant), rows[i].title,
                                        rows[i].subtitle, false);
      row->setObjectName(QStringLiteral("pickerRow"));
      // The row's position in `rows` is the result, so callers must keep their own list in the
      // same order. The overlay is looked up at the click because it does not exist yet while the
      // rows are made.
      QObject::connect(row, &ClickableRow::clicked, row, [row, i] {
        if (ModalOverlay* o = ModalOverlay::enclosing(row)) o->finish(i);
      });
      listColumn->addWidget(row);
    }
    // Takes the spare height, so a few rows stay together at the top.
    listColumn->addStretch();
    scroll->setWidget(list);
    // As tall as the rows, up to the dialog's height.
    scroll->setMinimumHeight(std::min(list->sizeHint().height(), kPickerHeight - 140));
    column->addWidget(scroll, 1);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  cancel->setObjectName(QStringLiteral("pickerCancel"));
  // Finishing without an index reaches onPicked as nullopt.
  QObject::connect(cancel, &QPushButton::clicked, content, [content] {
    if (ModalOverlay* o = ModalOverlay::enclosing(content)) o->finish();
  });
  buttons->addWidget(cancel);
  column->addSpacing(8);
  column->addLayout(buttons);

  OverlayOptions options;
  // 420 wide where the window allows; narrower windows get their width.
  options.minWidth = kLinkPickerWidth;
  // Equal to the minimum, so long titles do not widen the dialog.
  options.maxWidth = kLinkPickerWidth;
  ModalOverlay* overlay = ModalOverlay::open(context, content, options);
  // Validity is tested rather than the number: index 0 is a valid result and must not pass for a
  // cancel.
  QObject::connect(overlay, &ModalOverlay::finished, overlay, [onPicked = std::move(onPicked)](const QVariant& r) {
    onPicked(r.isValid() ? std::optional<int>(r.toInt()) : std::nullopt);
  });
}

// Stores the link and reports once. The success call sits outside the try block, so an exception
// thrown by `done` itself is not taken for a failed link and reported a second time.
void linkAndFinish(const QString& transferId, const QString& scheduleId, const PickerDone& done) {
  try {
    transfersDao(AppSession::current()->database()).linkToSchedule(transferId, scheduleId);
  } catch (...) {
    if (done) done(std::current_exception());
    return;
  }
  if (done) done(nullptr);
}

// Runs `show` on the next turn when the calling view still exists, else
// completes without showing anything.
void whenStillShown(QWidget* context, std::function<void()> show, PickerDone done) {
  // The view may be destroyed before the timer fires; the guarded pointer then reads null where a
  // raw one would dangle.
  QPointer<QWidget> self(context);
  // The timer gets no context object on purpose of the branch below: with the view as context, Qt
  // would drop the call when the view dies and `done` would never run.
  QTimer::singleShot(0, [self, show = std::move(show), done = std::move(done)] {
    if (!self) {
      if (done) done(nullptr);
      return;
    }
    show();
  });
}

}  // namespace

// Wraps the picker for callers that only want to know when it is over: the error is dealt with
// here and `done` takes no argument.
std::function<void(QWidget*, const BankTransfer&, std::function<void()>)> scheduleForTransferPickerService() {
  return [](QWidget* context, const BankTransfer& transfer, std::function<void()> done) {
    QPointer<QWidget> self(context);
    showScheduleForTransferPicker(context, transfer, [self, done](std::exception_ptr error) {
      if (error) {
        // An exception_ptr can't be read directly, so it is thrown again to get at the message.
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          // Logged before the view is checked, so the failure is recorded even when no snack bar
          // can be shown.
          AppErrorLogger::log(QStringLiteral("Error linking transfer"), e);
          if (self) showSnackbar(self, QStringLiteral("Error linking transfer: ") + errorMessage(e));
        }
      }
      // Runs after a link, a cancel and a reported failure alike.
      if (done) done();
    });
  };
}

QString linkCandidateSubtitle(const BankTransfer& transfer, double expectedAmount) {
  QString text = formatDayMonth(QDateTime::fromMSecsSinceEpoch(transfer.transferDate));
  const double diff = transfer.amount - expectedAmount;
  // Rounded to cents first, so 99.995 against 100 is no difference.
  if (std::abs(std::round(diff * 100.0)) >= 1.0)
    text += QStringLiteral(" - ") + (diff > 0 ? QStringLiteral("+") : QStringLiteral("-")) +
            formatCurrency(std::abs(diff)) + QStringLiteral(" vs scheduled");
  return text;
}

void showTransferLinkPicker(QWidget* context, const RecurringBill& schedule, const QDateTime& occurrence,
                            PickerDone done) {
  // Read once and captured by value, so the index picked later refers to the same list the rows
  // were made from.
  const std::vector<BankTransfer> candidates =
      transfersDao(AppSession::current()->database()).getLinkCandidates(schedule, occurrence);
  QPointer<QWidget> self(context);
  whenStillShown(
      context,
      [self, schedule, occurrence, candidates, done] {
        std::vector<PickRow> rows;
        // One row for each candidate in the same order, with nothing skipped, which keeps the
        // picked index valid for `candidates`.
        for (const BankTransfer& t : candidates)
          rows.push_back({MaterialIcon::SwapHoriz, formatCurrency(t.amount),
                          linkCandidateSubtitle(t, schedule.expectedAmount)});
        pick(self, QStringLiteral("Link a logged transfer"),
             schedule.name + QStringLiteral(" - due ") + formatDayMonth(occurrence),
             QStringLiteral("No logged transfers between these accounts within a week of this date. Log one with "
                            "Mark moved instead."),
             rows, [candidates, scheduleId = schedule.id, done](std::optional<int> chosen) {
               // A cancel completes without an error, so the caller can't tell it from a stored
               // link.
               if (!chosen) {
                 if (done) done(nullptr);
                 return;
               }
               linkAndFinish(candidates[size_t(*chosen)].id, scheduleId, done);
             });
      },
      done);
}

// The mirror of showTransferLinkPicker: the transfer is fixed and the schedule is chosen. Its
// source and target accounts, in that order, select the schedules.
void showScheduleForTransferPicker(QWidget* context, const BankTransfer& transfer, PickerDone done) {
  const std::vector<RecurringBill> schedules = transfersDao(AppSession::current()->database())
                                                   .getSchedulesBetween(transfer.fromAccountId, transfer.toAccountId);
  QPointer<QWidget> self(context);
  whenStillShown(
      context,
      [self, transfer, schedules, done] {
        std::vector<PickRow> rows;
        for (const RecurringBill& s : schedules)
          rows.push_back({MaterialIcon::Repeat, s.name, formatCurrency(s.expectedAmount)});
        pick(self, QStringLiteral("Link to scheduled transfer"),
             QStringLiteral("It will count as the scheduled date nearest ") +
                 formatDayMonth(QDateTime::fromMSecsSinceEpoch(transfer.transferDate)) + QStringLiteral("."),
             QStringLiteral("No scheduled transfers between these two accounts."), rows,
             [schedules, transferId = transfer.id, done](std::optional<int> chosen) {
               if (!chosen) {
                 if (done) done(nullptr);
                 return;
               }
               // Only the two ids are handed over. The scheduled date named in the subtitle is not
               // worked out here.
               linkAndFinish(transferId, schedules[size_t(*chosen)].id, done);
             });
      },
      done);
}

}  // namespace cw::schedule
