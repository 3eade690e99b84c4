/*
 * Lets the user pick an auto-pay mode and, for the fixed one, type an amount. A press on a segment
 * is only passed on as a signal; mode_, the selection and the amount box change when the owner
 * answers with setMode. Validation reads that stored mode and the text in the line edit, then
 * shows or hides the error line.
 */
#include "shared/widgets/card_auto_pay.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shared/widgets/alert_dialog.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

CardAutoPay::CardAutoPay(const QString& mode, QLineEdit* amountField, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(2);
  heading->addWidget(makeLabel(tr("Auto-Pay"), TextRole::TitleSmall));
  QToolButton* info = makeIconButton(MaterialIcon::InfoOutline, tr("About Auto-Pay"), true);
  info->setObjectName(QStringLiteral("autoPayInfo"));
  connect(info, &QToolButton::clicked, this, &CardAutoPay::showHelp);
  heading->addWidget(info);
  heading->addStretch(1);
  column->addLayout(heading);

  // The first string of each segment is the mode value, the second its label. "fixed" is also
  // compared literally in setMode and validateFixedAutoPay, so the three must stay the same.
  modes_ = new SegmentedButton({{QStringLiteral("none"), tr("None"), std::nullopt},
                                {QStringLiteral("minimum"), tr("Min"), std::nullopt},
                                {QStringLiteral("full"), tr("Full"), std::nullopt},
                                {QStringLiteral("fixed"), tr("Fixed"), std::nullopt}});
  connect(modes_, &SegmentedButton::chosen, this, &CardAutoPay::modeChosen);
  column->addWidget(modes_);

  amountBox_ = new QWidget;
  auto* amountColumn = new QVBoxLayout(amountBox_);
  amountColumn->setContentsMargins(0, 4, 0, 0);
  amountColumn->setSpacing(4);
  amountColumn->addWidget(makeLabel(tr("Fixed auto-pay amount"), TextRole::LabelMedium, true));
  // Adding a supplied field to the layout makes it a child of the amount box, so it is destroyed
  // with this widget, and the name, input hints, prefix and formatter below are applied to it too.
  amount_ = amountField ? amountField : new QLineEdit;
  amount_->setObjectName(QStringLiteral("fixedAutoPayAmount"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditPrefix(amount_, QStringLiteral("$"));
  attachInputFormatters(amount_, {useFormatter(ThousandsInputFormatter(false))});
  amountColumn->addWidget(amount_);
  error_ = makeLabel(QString(), TextRole::BodySmall);
  error_->setProperty("errorText", true);
  error_->setVisible(false);
  amountColumn->addWidget(error_);
  column->addWidget(amountBox_);
  // Comes last because setMode touches the segments, the amount box and the error line, which must
  // all exist by then.
  setMode(mode);
}

void CardAutoPay::setMode(const QString& mode) {
  mode_ = mode;
  modes_->setSelected(mode);
  amountBox_->setVisible(mode == QLatin1String("fixed"));
  // Leaving "fixed" hides the error line but keeps the typed amount, so it is there again if the
  // user switches back.
  if (mode != QLatin1String("fixed")) error_->setVisible(false);
}

// isVisible would be false until the whole form is on screen; isHidden tells only whether the box
// itself was hidden.
bool CardAutoPay::amountShown() const { return !amountBox_->isHidden(); }

// The text matters only for "fixed": "minimum" with "abc" passes, while "fixed" fails with "abc",
// "0" or an empty text, since an amount must parse and be above zero.
std::optional<QString> CardAutoPay::validateFixedAutoPay(const QString& mode, const QString& text) {
  if (mode != QLatin1String("fixed")) return std::nullopt;
  const std::optional<double> amount = tryParseAmount(text);
  if (!amount || *amount <= 0) return QStringLiteral("Enter a valid fixed amount");
  return std::nullopt;
}

std::optional<QString> CardAutoPay::validate() {
  const std::optional<QString> error = validateFixedAutoPay(mode_, amount_->text());
  error_->setText(error.value_or(QString()));
  error_->setVisible(error.has_value());
  // Set on passing as well as failing, so a corrected amount loses its error style on the next
  // run.
  amount_->setProperty("error", error.has_value());
  repolish(amount_);
  return error;
}

void CardAutoPay::showHelp() {
  // The adjacent literals join into one source string, and translations are looked up by the whole
  // of it, so editing any sentence changes the key for all of the text.
  QLabel* text = makeLabel(
      tr("This records what auto-pay you have set up at your bank - Coinwren does not connect to your bank or make "
         "payments on your behalf.\n\n"
         "None - you make payments manually.\n"
         "Min - your bank auto-pays the minimum due each month.\n"
         "Full - your bank auto-pays the full statement balance.\n"
         "Fixed - your bank auto-pays a set dollar amount.\n\n"
         "The app uses this along with your reminder days setting to notify you before your due date so you can "
         "verify the payment went through or make a manual payment if needed."),
      TextRole::BodyMedium, true);
  text->setWordWrap(true);
  AlertSpec spec;
  spec.title = tr("About Auto-Pay");
  spec.content = text;
  spec.actions = {{tr("Got it"), ButtonVariant::Text, true, QStringLiteral("autoPayGotIt")}};
  showAlertDialog(this, spec);
}

}  // namespace cw
