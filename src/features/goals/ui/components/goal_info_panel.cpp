/*
 * Builds the details panel of a goal from provider state and wires its buttons back to that
 * provider. The constructor gathers sections in display order and hands them to an InfoPanelFrame
 * at the end; auto-transfers appear only when the goal is tied to an account. Rows are filled once
 * and not updated here, while clicks act on the provider through a stored reference, which must
 * therefore outlive the panel. Handlers that may run late hold a QPointer, since a change of the
 * goal can cause the panel itself to be replaced.
 */
#include "features/goals/ui/components/goal_info_panel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <map>

#include "core/clock.h"
#include "features/accounts/ui/account_page/components/info_panel_parts.h"
#include "features/goals/goal_page_provider.h"
#include "features/goals/goals_logic.h"
#include "features/goals/ui/components/goal_header_card.h"
#include "features/goals/ui/components/goals_grouped_view.h"
#include "features/goals/ui/goal_nav.h"
#include "shared/navigation/ui/linked_pages.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Goes through nowMs(), so milestone projections and next transfer dates are counted from the same
// clock.
QDateTime nowTime() { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

qint64 infoNoonOf(const QDate& d) { return QDateTime(d, QTime(12, 0)).toMSecsSinceEpoch(); }

// The fixed size keeps texts aligned whichever glyph is shown. Transfer rows use this helper too,
// so a search for this object name finds more than the milestone icons.
QLabel* icon16(MaterialIcon glyph, const QColor& color) {
  auto* l = new QLabel;
  l->setObjectName(QStringLiteral("goalMilestoneIcon"));
  l->setPixmap(materialIcon(glyph, color).pixmap(16, 16));
  l->setFixedSize(16, 16);
  return l;
}

}  // namespace

QString goalCompletionLabel(const QString& mode) {
  return mode == QLatin1String("lock") ? QStringLiteral("Keeps its share") : QStringLiteral("Releases its share");
}

QString goalMilestoneValue(const GoalPageProvider& provider, double f) {
  // Present progress decides first. A goal that once crossed 50% and fell back to 40% gets a
  // projection here, not the old date.
  if (f <= provider.pct()) {
    // History runs newest first: the last line of a fraction is its oldest crossing.
    std::optional<qint64> date;
    // There is no early exit on purpose of the result: each later match overwrites the date. With
    // crossings of 0.5 in May and, further down, in February, February is kept. The fractions are
    // doubles, hence the small tolerance instead of ==.
    for (const GoalLedgerLine& line : provider.ledger().history)
      if (line.milestone && std::abs(*line.milestone - f) < 1e-9) date = line.item.date;
    return date ? formatDayMonth(QDateTime::fromMSecsSinceEpoch(*date)) : QStringLiteral("Reached");
  }
  // Projects to the milestone's own amount, not to the full target. With a target of 1,000, 400
  // saved and f at 0.75, the aim is 750, so 350 is still to be covered at the current pace.
  const auto finish = projectedFinish(nowTime(), provider.pacePerMonth(), provider.current(), provider.target() * f);
  return finish ? QStringLiteral("~") + formatMonthYear(infoNoonOf(*finish)) : QStringLiteral("--");
}

GoalInfoPanel::GoalInfoPanel(GoalPageProvider& provider, std::function<void()> onClose,
                             std::function<void()> onArchived, QWidget* parent)
    : QWidget(parent), provider_(provider), onClose_(std::move(onClose)), onArchived_(std::move(onArchived)) {
  setObjectName(QStringLiteral("GoalInfoPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  const auto& goal = provider_.goal();
  // Without a goal the panel stays an empty widget; toggleComplete and archive make the same check
  // and do nothing.
  if (!goal) return;
  const ColorScheme& cs = appColors();
  const bool tracked = goalIsSagTracked(*goal);
  // Shared by the handlers below. It turns null when the panel is deleted, which a captured this
  // would not.
  QPointer<GoalInfoPanel> self(this);

  std::vector<QWidget*> settings;
  settings.push_back(new InfoRow(QStringLiteral("Target"), formatCurrency(goal->targetAmount)));
  settings.push_back(new InfoRow(QStringLiteral("Target date"),
                                 goal->targetDate ? formatDate(*goal->targetDate) : QStringLiteral("None")));
  const auto category = provider_.category();
  settings.push_back(new InfoRow(QStringLiteral("Category"), category ? category->name : QStringLiteral("None")));
  settings.push_back(new InfoRow(
      QStringLiteral("Tracking"),
      tracked ? QStringLiteral("Follows ") + provider_.accountName() +
                    (provider_.isInvestment() ? QStringLiteral(" (investment)") : QString())
              : QStringLiteral("No account yet")));
  // Both conditions are needed: the goal must follow an account, and the provider must have that
  // account at hand to read its distribution mode.
  if (tracked)
    if (const auto account = provider_.account()) {
      settings.push_back(
          new InfoRow(QStringLiteral("Distribution"), distributionModeLabel(account->goalDistributionMode)));
      // Priority and completion behaviour are listed only in sequential mode; under another mode
      // the rows are left out.
      if (account->goalDistributionMode == QLatin1String("sequential")) {
        settings.push_back(new InfoRow(QStringLiteral("Priority"), goalPriorityLabel(int(goal->goalPriority))));
        settings.push_back(
            new InfoRow(QStringLiteral("When completed"), goalCompletionLabel(goal->completionClaimMode)));
      }
    }
  // Notes that are absent and notes that are empty are treated alike, so no blank row appears.
  if (goal->notes && !goal->notes->isEmpty()) settings.push_back(new InfoRow(QStringLiteral("Notes"), *goal->notes));
  std::vector<QWidget*> sections{new InfoSection(QStringLiteral("SETTINGS"), settings)};

  std::vector<QWidget*> milestones;
  const double pct = provider_.pct();
  for (const double f : {0.25, 0.5, 0.75, 1.0}) {
    // The same test as in goalMilestoneValue, so a ticked icon goes with a date or "Reached" and
    // an open one with a projection or "--". A target of 2,000 gives rows for 500, 1,000, 1,500
    // and 2,000.
    const bool reached = f <= pct;
    auto* row = new InfoRow(QString::number(int(std::lround(f * 100))) + QStringLiteral("% · ") +
                                formatCurrency(goal->targetAmount * f),
                            goalMilestoneValue(provider_, f),
                            reached ? icon16(MaterialIcon::CheckCircle, cs.primary)
                                    : icon16(MaterialIcon::RadioButtonUnchecked, cs.outlineVariant));
    row->setObjectName(QStringLiteral("goalMilestoneRow"));
    row->setProperty("reached", reached);
    milestones.push_back(row);
  }
  sections.push_back(new InfoSection(QStringLiteral("MILESTONES"), milestones));

  if (tracked) {
    std::vector<QWidget*> transfers;
    // The id and the account name are copied into the click handlers below, which then open the
    // form without asking the provider again.
    const auto accountId = linkedAccountId(*goal);
    const QString accountName = provider_.accountName();
    // The placeholder only fills the list; the add button follows in either case.
    if (provider_.transfers().empty()) {
      QLabel* none = makeLabel(QStringLiteral("None set up."), TextRole::BodySmall, true);
      none->setObjectName(QStringLiteral("goalNoTransfers"));
      transfers.push_back(none);
    }
    // Goes through the provider's transfers in their own order, with no isActive test and no limit
    // of two as in goalHeaderChips.
    for (const RecurringBill& b : provider_.transfers()) {
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("goalTransferRow"));
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 2, 0, 2);
      h->setSpacing(10);
      h->addWidget(icon16(MaterialIcon::Repeat, cs.primary), 0, Qt::AlignTop);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(0);
      texts->addWidget(makeLabel(b.name, TextRole::BodyMedium));
      const QDate next = nextTransferDate(b, nowTime());
      QLabel* sub = makeLabel(formatCurrency(b.expectedAmount) + QStringLiteral(" · next ") +
                                  formatDayMonth(QDateTime(next, QTime(12, 0))),
                              TextRole::BodySmall, true);
      sub->setObjectName(QStringLiteral("goalTransferNext"));
      texts->addWidget(sub);
      h->addLayout(texts, 1);
      QToolButton* edit = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit"), true);
      edit->setObjectName(QStringLiteral("goalTransferEdit"));
      // The transfer is captured by value, because the loop's reference does not last until the
      // click. The form therefore opens with the transfer as it was when the panel was built.
      connect(edit, &QToolButton::clicked, this, [self, b, accountId, accountName] {
        if (self)
          openPlannedTransferForm(self, b, accountId, accountName);
      });
      h->addWidget(edit);
      transfers.push_back(row);
    }
    QPushButton* add = makeButton(QStringLiteral("Add auto-transfer"), ButtonVariant::Text);
    add->setObjectName(QStringLiteral("goalAddTransfer"));
    add->setIcon(materialIcon(MaterialIcon::Add, cs.primary));
    // Opens the same form as the edit button; nullopt in place of a transfer means there is none
    // to edit.
    connect(add, &QPushButton::clicked, this, [self, accountId, accountName] {
      if (self)
        openPlannedTransferForm(self, std::nullopt, accountId, accountName);
    });
    // The wrapper with a trailing stretch keeps the button at its natural width on the left.
    auto* addRow = new QWidget;
    auto* ah = new QHBoxLayout(addRow);
    ah->setContentsMargins(0, 0, 0, 0);
    ah->addWidget(add);
    ah->addStretch(1);
    transfers.push_back(addRow);
    sections.push_back(new InfoSection(QStringLiteral("AUTO-TRANSFERS"), transfers));
  }

  auto* buttons = new QWidget;
  buttons->setObjectName(QStringLiteral("goalInfoButtons"));
  auto* flow = new FlowLayout(buttons, 8, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  // Chooses only the caption and icon. toggleComplete reads the state again at the click instead
  // of relying on this value.
  const bool completed = goal->isCompleted == 1;
  QPushButton* complete = makeButton(completed ? QStringLiteral("Reopen") : QStringLiteral("Mark complete"),
                                     ButtonVariant::Outlined);
  complete->setObjectName(QStringLiteral("goalCompleteToggle"));
  complete->setIcon(materialIcon(completed ? MaterialIcon::Restore : MaterialIcon::CheckCircle, cs.primary));
  connect(complete, &QPushButton::clicked, this, &GoalInfoPanel::toggleComplete);
  flow->addWidget(complete);
  QPushButton* archive = makeButton(QStringLiteral("Archive"), ButtonVariant::Outlined);
  archive->setObjectName(QStringLiteral("goalArchive"));
  archive->setIcon(materialIcon(MaterialIcon::Archive, cs.primary));
  connect(archive, &QPushButton::clicked, this, &GoalInfoPanel::archive);
  flow->addWidget(archive);
  // Added as a bare widget after the titled sections, so the buttons come last and have no
  // heading.
  sections.push_back(buttons);

  const QString goalId = goal->id;
  column->addWidget(new InfoPanelFrame(
      QStringLiteral("Goal details"),
      [self, goalId] {
        if (self) openGoalEdit(self, goalId);
      },
      [self] {
        // Two checks: the panel must still exist, and a callback must have been given, since
        // calling an empty std::function throws.
        if (self && self->onClose_) self->onClose_();
      },
      sections));
}

void GoalInfoPanel::toggleComplete() {
  const auto& goal = provider_.goal();
  if (!goal) return;
  const bool completed = goal->isCompleted == 1;
  // The handler captures the provider, not this, so the call does not go through the panel even if
  // the change leads the page to replace it.
  GoalPageProvider& provider = provider_;
  runReportingErrors(this, QStringLiteral("GoalInfoPanel.complete"),
                     completed ? QStringLiteral("Error reopening goal") : QStringLiteral("Error completing goal"),
                     [&provider, completed] {
                       if (completed) provider.reopen();
                       else provider.markComplete();
                     });
}

void GoalInfoPanel::archive() {
  if (!provider_.goal()) return;
  QPointer<GoalInfoPanel> self(this);
  showConfirmDialog(this, QStringLiteral("Archive this goal?"),
                    QStringLiteral("It leaves your goals list. Its savings entries stay."), QStringLiteral("Archive"),
                    [self](bool confirmed) {
                      // The answer arrives later, so the panel may be gone by then; that case and
                      // a refusal both end here with nothing changed.
                      if (!self || !confirmed) return;
                      // The page may rebuild this panel once the goal is hidden: keep what runs after.
                      std::function<void()> onArchived = self->onArchived_;
                      // Bound to a local for the same reason: from here on, neither the archive
                      // call nor the callback reads a member of the panel.
                      GoalPageProvider& provider = self->provider_;
                      const bool ok = runReportingErrors(self, QStringLiteral("GoalInfoPanel.archive"),
                                                         QStringLiteral("Error archiving goal"),
                                                         [&provider] { provider.archive(); });
                      if (ok && onArchived) onArchived();
                    });
}

}  // namespace cw
