/*
 * Shows one account's full history check, from the idle button through progress to the result
 * lines. Loading the status, starting a run and ending one change the fields and then call
 * rebuild(), which makes the column's widgets anew from those fields. Progress reports only update
 * the existing bar and text. The run's callbacks reach the card through a guarded pointer, since
 * the card may be destroyed before the run ends.
 */
#include "features/accounts/ui/account_page/components/full_history_check_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/full_history_check_run.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/accounts/account_page_logic.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/layout_show.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr QRgb kWarningOrange = 0xFFB26A00;
// The font's fact_check glyph (not among the named icons yet).
constexpr auto kFactCheckIcon = static_cast<MaterialIcon>(0xf0c5);

QLabel* lineLabel(const HistoryLine& line) {
  QLabel* l = makeWrappedLabel(QString(), TextRole::BodySmall);
  l->setTextFormat(Qt::RichText);
  // The label reads rich text, so each part is escaped on its own: an ampersand or angle bracket
  // in the data shows as typed, and only the bold pair added here acts as markup.
  QString html = line.text.toHtmlEscaped();
  if (!line.bold.isEmpty()) html += QStringLiteral("<b>") + line.bold.toHtmlEscaped() + QStringLiteral("</b>");
  html += line.tail.toHtmlEscaped();
  l->setText(html);
  if (line.success) l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(QColor(kSuccessGreen))));
  l->setObjectName(QStringLiteral("historyResultLine"));
  return l;
}

}  // namespace

FullHistoryCheckCard::FullHistoryCheckCard(QString accountId, QWidget* parent)
    : QFrame(parent), accountId_(std::move(accountId)) {
  setObjectName(QStringLiteral("fullHistoryCheckCard"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 4, 0, 4);
  column_->setSpacing(8);
  loadStatus();
  // loadStatus() returns before its own rebuild while the session is locked; this call makes sure
  // that the card has content then too.
  rebuild();
}

// A failed read is logged and not passed on, and the card is still rebuilt from what the fields
// hold by then.
void FullHistoryCheckCard::loadStatus() {
  if (!AppSession::isUnlocked()) return;
  try {
    DashboardSnapshotReportMixin& report = dashboardSnapshotReport(AppSession::current()->database());
    lastCheck_ = report.lastFullHistoryCheck(accountId_);
    // Without an earlier check the flag is false and the second query is skipped. Example: last
    // check on day 100, now day 140, so the question is whether entries from before day 110
    // changed since day 100.
    olderChanged_ = lastCheck_ && report.olderEntriesChangedSince(accountId_, nowMs() - kOlderThanMs, *lastCheck_);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Full history check (status)"), e);
  }
  rebuild();
}

void FullHistoryCheckCard::startCheck() {
  // One run at a time; the session must be unlocked because its database is used below.
  if (running_ || !AppSession::isUnlocked()) return;
  running_ = true;
  cancelRequested_ = false;
  done_ = 0;
  total_ = 0;
  // Dropped before the rebuild, so that the lines of an earlier run don't stand beside the new
  // progress bar.
  result_.reset();
  rebuild();
  QPointer<FullHistoryCheckCard> self(this);
  runFullHistoryCheckStepped(
      AppSession::current()->database(), accountId_, [self] { return !self || self->cancelRequested_; },
      [self](int done, int total) {
        if (!self) return;
        self->done_ = done;
        self->total_ = total;
        self->updateProgress();
      },
      [self](std::optional<FullHistoryResult> result) {
        if (!self) return;
        self->running_ = false;
        self->result_ = std::move(result);
        // A run without a result leaves the status as it was; after a completed one the newly
        // stored check time is read back.
        if (self->result_) self->loadStatus();
        self->rebuild();
        // Emitted last, so that a slot finds isRunning() false and the widgets already rebuilt.
        Q_EMIT self->runEnded();
      },
      [self](const std::exception& e) {
        // Logged before the guard, so that a failure is recorded even when the card no longer
        // exists.
        AppErrorLogger::log(QStringLiteral("Full history check"), e);
        if (!self) return;
        self->running_ = false;
        self->rebuild();
        showSnackbar(self, QStringLiteral("Error running the full history check: ") + errorMessage(e));
        Q_EMIT self->runEnded();
      });
}

// Only raises a flag that the run reads through its cancel callback. running_ stays true until the
// run reports its end, so no second run can start in between.
void FullHistoryCheckCard::requestCancel() {
  if (!running_) return;
  cancelRequested_ = true;
  if (cancel_) cancel_->setEnabled(false);
}

void FullHistoryCheckCard::updateProgress() {
  // Both pointers are null unless a run is being shown.
  if (!progress_ || !progressText_) return;
  if (total_ <= 0) {
    progress_->setRange(0, 0);  // indeterminate
  } else {
    progress_->setRange(0, total_);
    // QProgressBar ignores a value above its maximum, so 105 of 100 is set as 100; the text below
    // still gives the raw count.
    progress_->setValue(std::min(done_, total_));
  }
  progressText_->setText(QStringLiteral("Checked ") + formatCount(done_) + QStringLiteral(" of ") +
                         formatCount(total_) + QStringLiteral(" transactions"));
}

void FullHistoryCheckCard::rebuild() {
  clearLayoutLater(column_);
  // The old widgets are on their way out. With the pointers cleared, updateProgress() and
  // requestCancel() can't touch them.
  progress_ = nullptr;
  progressText_ = nullptr;
  cancel_ = nullptr;

  QLabel* status = makeWrappedLabel(fullHistoryStatusText(lastCheck_), TextRole::BodySmall, true);
  status->setObjectName(QStringLiteral("historyStatus"));
  column_->addWidget(status);
  if (olderChanged_) {
    QLabel* warn = makeWrappedLabel(
        QStringLiteral("Entries older than 30 days changed since then. Run it again to re-validate them."),
        TextRole::BodySmall);
    warn->setObjectName(QStringLiteral("historyWarning"));
    warn->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(QColor(kWarningOrange))));
    column_->addWidget(warn);
  }

  if (running_) {
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("historyProgress"));
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    column_->addWidget(progress_);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    progressText_ = makeLabel(QString(), TextRole::BodySmall, true);
    progressText_->setObjectName(QStringLiteral("historyProgressText"));
    row->addWidget(progressText_, 1);
    cancel_ = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
    cancel_->setObjectName(QStringLiteral("historyCancel"));
    // A rebuild in the middle of a run must not re-enable Cancel once it has been pressed.
    cancel_->setEnabled(!cancelRequested_);
    connect(cancel_, &QPushButton::clicked, this, &FullHistoryCheckCard::requestCancel);
    row->addWidget(cancel_);
    column_->addLayout(row);
    // Fills the new bar and text from the stored counts, so a rebuild during a run doesn't lose
    // the progress shown.
    updateProgress();
  } else {
    QPushButton* run =
        makeButton(lastCheck_ ? QStringLiteral("Run full check again") : QStringLiteral("Check full history"),
                   ButtonVariant::Tonal);
    run->setObjectName(QStringLiteral("historyRun"));
    run->setIcon(materialIcon(kFactCheckIcon, appColors().onSecondaryContainer));
    connect(run, &QPushButton::clicked, this, &FullHistoryCheckCard::startCheck);
    auto* row = new QHBoxLayout;
    row->addWidget(run);
    row->addStretch(1);
    column_->addLayout(row);
  }

  if (result_)
    for (const HistoryLine& line : fullHistoryResultLines(*result_)) column_->addWidget(lineLabel(line));
  showLaidOutWidgets(column_);
}

}  // namespace cw
