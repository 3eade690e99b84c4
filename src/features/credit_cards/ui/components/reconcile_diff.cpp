/*
 * Builds the cards that tell how a statement compares with the logged charges, and the warning for
 * a paying account without a recorded balance. The widgets are fixed at construction: they take
 * finished numbers and callbacks, hold no link to the form, and are replaced rather than updated
 * when the numbers change. The difference card picks its text and buttons from the sign of the
 * difference. The warning also opens the balance form and passes its completion on to the owner.
 */
#include "features/credit_cards/ui/components/reconcile_diff.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The weight is written out in both cases, so a label styled again as plain loses its bold.
QString reconcileInkStyle(const QColor& c, bool bold) {
  return QStringLiteral("color: %1; font-weight: %2;").arg(cssColor(c), bold ? QStringLiteral("700") : QStringLiteral("400"));
}

// Only the plus is added here; the minus of a negative amount comes from formatCurrency. Zero
// counts as positive and reads "+$0.00".
QString signedDiffAmount(double amount) {
  return amount >= 0 ? QStringLiteral("+") + formatCurrency(amount) : formatCurrency(amount);
}

// Both labels use the ink made for the error container, so the row is meant to sit on a card with
// that background.
ReconcileDiffRow::ReconcileDiffRow(const QString& label, double amount, bool bold, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ReconcileDiffRow"));
  const QColor ink = appColors().onErrorContainer;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 2, 0, 2);
  QLabel* l = makeLabel(label, TextRole::BodyMedium);
  l->setStyleSheet(reconcileInkStyle(ink, bold));
  row->addWidget(l, 1);
  amount_ = makeLabel(signedDiffAmount(amount), TextRole::BodyMedium);
  amount_->setObjectName(QStringLiteral("diffAmount"));
  amount_->setStyleSheet(reconcileInkStyle(ink, bold));
  row->addWidget(amount_);
}

QString ReconcileDiffRow::amountText() const { return amount_->text(); }

// The difference is taken as given and not checked against the two sums; the caller passes
// statement minus logged. With 120 and 100 the rows read "+$120.00", "+$100.00" and "+$20.00".
ReconcileDiffSection::ReconcileDiffSection(double difference, double loggedSum, double statementAmount,
                                           std::function<void()> onAddAdjustment,
                                           std::function<void()> onIgnoreDifference, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("ReconcileDiffSection"));
  const ColorScheme& c = appColors();
  // The selector names this object, so the background and radius do not spread to the child labels
  // and buttons. It must stay equal to the object name set above.
  setStyleSheet(QStringLiteral("#ReconcileDiffSection { background: %1; border-radius: 12px; }")
                    .arg(cssColor(c.errorContainer)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(6);
  column->addWidget(new ReconcileDiffRow(QStringLiteral("Statement shows:"), statementAmount, false));
  column->addWidget(new ReconcileDiffRow(QStringLiteral("Your logged charges sum:"), loggedSum, false));
  column->addWidget(makeDivider());
  auto* diff = new ReconcileDiffRow(QStringLiteral("Difference:"), difference, true);
  // Replaces the name the row gave itself, so it can be told from the two rows above.
  diff->setObjectName(QStringLiteral("differenceRow"));
  column->addWidget(diff);

  // A statement of 120 against 100 logged gives 20 and counts as missing charges; 87.50 against
  // 100 gives -12.50 and gets the text about paying less.
  const bool missing = difference > 0;
  QLabel* text = makeWrappedLabel(missing ? QStringLiteral("This could be charges you didn't log, or a prior balance "
                                                           "carried forward.")
                                          : QStringLiteral("This pays less than your logged charges: they are paid "
                                                           "oldest first as the preview shows, and the card still owes "
                                                           "the rest."),
                                  TextRole::BodySmall);
  text->setObjectName(QStringLiteral("diffExplanation"));
  text->setStyleSheet(reconcileInkStyle(c.onErrorContainer));
  column->addSpacing(4);
  column->addWidget(text);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  // An adjustment charge is only offered when the statement is higher. Otherwise add_ stays null,
  // so users of addButton() have to check it.
  if (missing) {
    add_ = makeButton(QStringLiteral("Add adjustment charge"), ButtonVariant::Filled);
    add_->setObjectName(QStringLiteral("addAdjustment"));
    // The callback is moved into the connection and lives as long as the button and this card do;
    // an empty one makes the click do nothing.
    connect(add_, &QPushButton::clicked, this, [cb = std::move(onAddAdjustment)] {
      if (cb) cb();
    });
    buttons->addWidget(add_);
  }
  ignore_ = makeButton(QStringLiteral("Ignore difference"), ButtonVariant::Outlined);
  ignore_->setObjectName(QStringLiteral("ignoreDifference"));
  connect(ignore_, &QPushButton::clicked, this, [cb = std::move(onIgnoreDifference)] {
    if (cb) cb();
  });
  buttons->addWidget(ignore_);
  // Takes the spare width, so the buttons keep their own size at the left.
  buttons->addStretch(1);
  column->addLayout(buttons);
}

ReconcileMatchBanner::ReconcileMatchBanner(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("ReconcileMatchBanner"));
  const ColorScheme& c = appColors();
  // As in the difference card, the object name in the selector keeps the style off the icon and
  // the text.
  setStyleSheet(QStringLiteral("#ReconcileMatchBanner { background: %1; border-radius: 12px; }")
                    .arg(cssColor(c.primaryContainer)));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(10);
  row->addWidget(new IconView(MaterialIcon::CheckCircle, 20, c.onPrimaryContainer));
  QLabel* text = makeWrappedLabel(QStringLiteral("Amounts match. Ready to confirm."), TextRole::BodyMedium);
  text->setStyleSheet(reconcileInkStyle(c.onPrimaryContainer, true));
  row->addWidget(text, 1);
}

// Keeps its own copies of the account's id and name, since the button may be pressed long after
// the caller's values are gone.
ReconcileNoSnapshotWarning::ReconcileNoSnapshotWarning(const QString& accountId, const QString& accountName,
                                                       std::function<void()> onRecorded, QWidget* parent)
    : QFrame(parent), accountId_(accountId), accountName_(accountName), onRecorded_(std::move(onRecorded)) {
  setObjectName(QStringLiteral("ReconcileNoSnapshotWarning"));
  const ColorScheme& c = appColors();
  QColor border = c.error;
  border.setAlphaF(0.4);
  setStyleSheet(
      QStringLiteral("#ReconcileNoSnapshotWarning { background: %1; border: 1px solid %2; border-radius: 10px; }")
          .arg(cssColor(c.errorContainer), cssColor(border)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new IconView(MaterialIcon::Block, 18, c.onErrorContainer), 0, Qt::AlignTop);
  // The name is put into rich text, so it is escaped first; otherwise an ampersand or angle
  // bracket in it would be read as markup. Only the fixed parts of the sentence are real tags.
  QLabel* title = makeWrappedLabel(QStringLiteral("No balance recorded for <b>") + accountName.toHtmlEscaped() +
                                       QStringLiteral("</b>"),
                                   TextRole::BodyMedium);
  title->setObjectName(QStringLiteral("noSnapshotTitle"));
  // Set outright so that the bold name does not depend on Qt detecting the format.
  title->setTextFormat(Qt::RichText);
  title->setStyleSheet(reconcileInkStyle(c.onErrorContainer));
  head->addWidget(title, 1);
  column->addLayout(head);
  QLabel* text = makeWrappedLabel(QStringLiteral("You need to record your current balance before confirming a payment. "
                                                 "This ensures the app can verify you have sufficient funds."),
                                  TextRole::BodySmall);
  text->setStyleSheet(reconcileInkStyle(c.onErrorContainer));
  column->addWidget(text);
  QPushButton* record = makeButton(QStringLiteral("Record Balance Now"), ButtonVariant::Filled);
  record->setObjectName(QStringLiteral("recordBalance"));
  record->setIcon(materialIcon(MaterialIcon::AccountBalance, c.onPrimary));
  // With this widget as the connection's context, the connection ends with it, and the lambda
  // cannot run on a destroyed warning.
  connect(record, &QPushButton::clicked, this, [this] { recordBalance(); });
  column->addWidget(record, 0, Qt::AlignLeft);
}

// Preselects the account by handing its id and name to the form. Both lambdas hold copies instead
// of this widget, so they do not need it to outlive the form.
void ReconcileNoSnapshotWarning::recordBalance() {
  AddBankSnapshotOptions options;
  options.accountId = accountId_;
  options.accountName = accountName_;
  // The warning may be rebuilt while the form is open: the callback is kept.
  openFormAdaptive(
      this,
      [options](bool asDialog) {
        // The captured options are const inside the lambda, and asDialog is known only when the
        // form is built, so it is set on a copy.
        AddBankSnapshotOptions o = options;
        o.asDialog = asDialog;
        return new AddBankSnapshotScreen(o);
      },
      [cb = onRecorded_](const QVariant&) {
        if (cb) cb();
      });
}

}  // namespace cw
