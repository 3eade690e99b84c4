/*
 * Builds the account drop-down of the goal form and, depending on the chosen account and sharing
 * mode, the fields for untagged money, priority and completion. Everything is decided once in the
 * constructor from the values passed in. A pick goes out through the matching Reports callback and
 * leaves the stored values alone, so a new selection takes effect here when the owner builds a new
 * widget with it. The same lookup by key serves the pick handler, the choice of extra fields and
 * validate().
 */
#include "features/goals/ui/components/goal_account_fields.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "shared/utils/color_parser.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The width follows a minimum of 12 characters instead of the longest item, so a long account name
// cannot stretch the form; the open list shortens it at the right.
QComboBox* makeDropDown(const QString& name) {
  auto* combo = new QComboBox;
  combo->setObjectName(name);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(12);
  combo->view()->setTextElideMode(Qt::ElideRight);
  return combo;
}

QComboBox* optionDropDown(const QString& name, const std::vector<OptionPair>& options, const QString& current) {
  QComboBox* combo = makeDropDown(name);
  for (const auto& [value, label] : options) combo->addItem(label, value);
  // findData() gives -1 for a value that is not among the options, which leaves the field blank
  // instead of showing a wrong choice.
  combo->setCurrentIndex(combo->findData(current));
  return combo;
}

}  // namespace

GoalAccountFields::GoalAccountFields(std::vector<GoalAccountChoice> choices, std::optional<QString> selectedKey,
                                     QString distributionMode, int priority, QString claimMode, Reports reports,
                                     QWidget* parent)
    : QWidget(parent), choices_(std::move(choices)), selectedKey_(std::move(selectedKey)), reports_(std::move(reports)) {
  setObjectName(QStringLiteral("GoalAccountFields"));
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  // Returning here leaves all field pointers null, so callers of accountField() and the other
  // getters must expect null.
  if (choices_.empty()) {
    QLabel* hint = makeWrappedLabel(QStringLiteral("Add a savings account or an investment account first. A goal "
                                                   "follows the balance of the account it saves into."),
                                    TextRole::BodyMedium);
    hint->setObjectName(QStringLiteral("noGoalAccounts"));
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
    column->addWidget(hint);
    return;
  }

  account_ = makeDropDown(QStringLiteral("goalAccount"));
  account_->setIconSize(QSize(16, 16));
  // Flags, font and colour of a single row can be set through the item model, which is what a
  // plain QComboBox uses by default.
  auto* model = qobject_cast<QStandardItemModel*>(account_->model());
  QString group;
  // Stays -1, an empty field, when the selected key is not among the choices.
  int current = -1;
  for (const GoalAccountChoice& choice : choices_) {
    // A heading is added when the group differs from the previous choice's, so choices of one
    // group must stand together or their heading repeats. Groups A, A, B give heading 0, accounts
    // 1 and 2, heading 3, account 4: a row number is therefore not an index into choices_.
    if (choice.group != group) {
      group = choice.group;
      account_->addItem(group.toUpper(), QString(QStringLiteral("group:") + group));
      if (QStandardItem* heading = model ? model->item(account_->count() - 1) : nullptr) {
        // Headings can be neither highlighted nor picked.
        heading->setFlags(heading->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        QFont f = account_->font();
        f.setBold(true);
        f.setPixelSize(11);
        heading->setFont(f);
        heading->setForeground(c.primary);
      }
    }
    QIcon marker;
    if (choice.kind == u"bank")
      marker = colorDotIcon(QColor::fromRgba(parseCategoryColor(choice.color, c.outline.rgba())), 8);
    else
      marker = materialIcon(choice.group.startsWith(QStringLiteral("HSA")) ? MaterialIcon::LocalPharmacy
                                                                          : MaterialIcon::TrendingUp,
                            c.primary);
    account_->addItem(marker, choice.label, choice.key());
    // Taken from the row count after adding, so headings above are included.
    if (selectedKey_ && choice.key() == *selectedKey_) current = account_->count() - 1;
  }
  account_->setCurrentIndex(current);
  // activated fires on a user's pick and not on setCurrentIndex(), so filling the field reports
  // nothing back to the form.
  connect(account_, &QComboBox::activated, this, [this](int index) {
    const QString key = account_->itemData(index).toString();
    if (const GoalAccountChoice* choice = findGoalAccountChoice(choices_, key))
      if (reports_.accountChosen) reports_.accountChosen(*choice);
  });
  accountBox_ = selectFieldDecoration(account_, QStringLiteral("Saving into *"));
  accountBox_->setHelperText(QStringLiteral("Progress follows this account and the money you tag to this goal"));
  column->addWidget(accountBox_);

  // Null when there is no valid choice; the two checks below are handed that null as it is.
  const GoalAccountChoice* selected = findGoalAccountChoice(choices_, selectedKey_);
  if (showsUntaggedMoney(selected)) {
    distribution_ = optionDropDown(QStringLiteral("goalDistribution"), goalDistributionModes(), distributionMode);
    connect(distribution_, &QComboBox::activated, this, [this](int index) {
      const QVariant v = distribution_->itemData(index);
      if (reports_.distributionChosen)
        reports_.distributionChosen(v.isValid() ? v.toString() : QStringLiteral("sequential"));
    });
    DecoratedField* box = selectFieldDecoration(distribution_, QStringLiteral("Untagged money"));
    box->setHelperText(QStringLiteral("How money not tagged to a goal is shared on this account"));
    column->addWidget(box);
  }
  // Priority and completion appear together. The mode tested is the one passed in, so picking
  // another in the field above does not change these until the widget is built again.
  if (showsFillPriority(selected, distributionMode)) {
    auto* priorityBox = new QVBoxLayout;
    priorityBox->setSpacing(8);
    priorityBox->addWidget(makeLabel(QStringLiteral("Fill priority"), TextRole::TitleSmall));
    std::vector<Segment> segments;
    for (const auto& [value, label] : goalPriorities()) segments.push_back({value, label, std::nullopt});
    priority_ = new SegmentedButton(std::move(segments));
    priority_->setObjectName(QStringLiteral("goalPriority"));
    // Segments are keyed by text while the form keeps a number: 2 is selected as "2" and toInt()
    // turns it back when chosen.
    priority_->setSelected(QString::number(priority));
    connect(priority_, &SegmentedButton::chosen, this, [this](const QString& value) {
      if (reports_.priorityChosen) reports_.priorityChosen(value.toInt());
    });
    priorityBox->addWidget(priority_);
    column->addLayout(priorityBox);

    claim_ = optionDropDown(QStringLiteral("goalClaim"), goalClaimModes(), claimMode);
    connect(claim_, &QComboBox::activated, this, [this](int index) {
      const QVariant v = claim_->itemData(index);
      if (reports_.claimChosen) reports_.claimChosen(v.isValid() ? v.toString() : QStringLiteral("lock"));
    });
    column->addWidget(selectFieldDecoration(claim_, QStringLiteral("When completed")));
  }
}

void GoalAccountFields::markWithoutChoices() {
  if (!choices_.empty()) return;
  // Found by object name, so this must match the name set in the constructor; otherwise the error
  // text is empty.
  const auto* hint = findChild<QLabel*>(QStringLiteral("noGoalAccounts"));
  setFieldError(this, hint ? hint->text() : QString());
}

bool GoalAccountFields::validate() {
  // Without choices there is no field to check; the save itself fails.
  if (choices_.empty()) return true;
  // Checks the key given at construction, not the row now shown. Both no selection and a key that
  // is no longer offered fail.
  const bool ok = findGoalAccountChoice(choices_, selectedKey_) != nullptr;
  if (accountBox_) accountBox_->setErrorText(ok ? QString() : QStringLiteral("Pick the account this saves into"));
  return ok;
}

}  // namespace cw
