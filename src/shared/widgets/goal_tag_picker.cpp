/*
 * Offers the goals of one account in a drop-down and reports the user's choice to its owner. A
 * change of account starts a new watch on the database, and each result or failure of that watch
 * rebuilds the whole field from goals_ and selected_. The picker hides itself whenever there is
 * nothing to choose from.
 */
#include "shared/widgets/goal_tag_picker.h"

#include <QComboBox>
#include <QPointer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

GoalTagPicker::GoalTagPicker(std::optional<QString> accountId, bool incoming, std::optional<QString> selectedGoalId,
                             OnChanged onChanged, QWidget* parent)
    : QWidget(parent),
      accountId_(std::move(accountId)),
      incoming_(incoming),
      selected_(std::move(selectedGoalId)),
      onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("GoalTagPicker"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  watch();
}

void GoalTagPicker::setAccountId(std::optional<QString> accountId) {
  if (accountId == accountId_) return;
  accountId_ = std::move(accountId);
  watch();
}

void GoalTagPicker::setSelectedGoalId(std::optional<QString> goalId) {
  if (goalId == selected_) return;
  selected_ = std::move(goalId);
  rebuild();
}

// Replaces the old subscription and empties the goals first, so goals of the previous account are
// never offered for the new one. The callbacks hold a QPointer because they may run after the
// picker is gone. The closing rebuild hides the field until goals arrive.
void GoalTagPicker::watch() {
  watch_ = Subscription();
  goals_.clear();
  if (accountId_ && AppSession::isUnlocked()) {
    QPointer<GoalTagPicker> self(this);
    watch_ = savingsDao(AppSession::current()->database())
                 .watchGoalsForAccount(
                     *accountId_,
                     [self](std::vector<FinanceGoal> goals) {
                       if (!self) return;
                       self->goals_ = std::move(goals);
                       self->rebuild();
                     },
                     [self](const std::exception& e) {
                       AppErrorLogger::log(QStringLiteral("Error loading goals"), e);
                       if (!self) return;
                       self->goals_.clear();
                       self->rebuild();
                     });
  }
  rebuild();
}

void GoalTagPicker::rebuild() {
  clearLayoutLater(layout());
  field_ = nullptr;
  hint_.clear();
  const bool shown = accountId_ && !goals_.empty();
  setVisible(shown);
  if (!shown) return;
  auto* combo = new QComboBox;
  combo->setObjectName(QStringLiteral("goalTagField"));
  // The invalid QVariant marks the shared entry; the handler below turns it back into an empty
  // optional.
  combo->addItem(QStringLiteral("Shared (account rules)"), QVariant());
  // Index 0 is the shared entry, so the second of two goals gets index 2.
  int current = 0;
  for (const FinanceGoal& g : goals_) {
    combo->addItem(g.name, g.id);
    if (selected_ && g.id == *selected_) current = combo->count() - 1;
  }
  combo->setCurrentIndex(current);
  // activated fires only on a user's choice, not on setCurrentIndex. selected_ is set before the
  // callback, so an owner that passes the same choice back to setSelectedGoalId returns early and
  // does not rebuild the combo inside its own signal.
  connect(combo, &QComboBox::activated, this, [this, combo](int index) {
    const QVariant v = combo->itemData(index);
    std::optional<QString> chosen;
    if (v.isValid()) chosen = v.toString();
    selected_ = chosen;
    if (onChanged_) onChanged_(chosen);
  });
  DecoratedField* box =
      selectFieldDecoration(combo, incoming_ ? QStringLiteral("Counted toward") : QStringLiteral("Taken from"));
  if (goals_.size() >= 2) {
    hint_ = QStringLiteral("Shared money follows the account's goal order");
    box->setHelperText(hint_);
  }
  layout()->addWidget(box);
  field_ = combo;
}

}  // namespace cw
