/*
 * Explains credit card interest and estimates it from a balance, an APR and a number of months.
 * The constructor builds one column of content, then places it under a dialog header or under an
 * app bar. Edits in the three fields run calculate, which passes their raw text to
 * estimateInterest and either fills the result card or hides it. The stored interest and total
 * change together with the card, so the accessors agree with what is shown.
 */
#include "features/credit_cards/ui/cc_education_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/credit_cards/card_form_logic.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kEducationTitle = QStringLiteral("Credit Card Interest");

// The content goes into the card's layout, so the card becomes its parent and deletes it.
CardFrame* flatCard(QWidget* content) {
  auto* card = new CardFrame;
  card->setRadius(12);
  card->setFill(appColors().surfaceContainerLow);
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(16, 14, 16, 14);
  v->addWidget(content);
  return card;
}

// The hints only suggest a keyboard to the input method; they do not reject typed characters.
// Whatever text gets in is judged later by estimateInterest.
QLineEdit* numberField(const char* name, Qt::InputMethodHints hints) {
  auto* e = new QLineEdit;
  e->setObjectName(QLatin1String(name));
  e->setInputMethodHints(hints);
  return e;
}

}  // namespace

CcEducationScreen::CcEducationScreen(std::optional<double> initialApr, bool asDialog, QWidget* parent)
    : QWidget(parent), asDialog_(asDialog) {
  setObjectName(QStringLiteral("CcEducationScreen"));
  // Built without a parent, because the end of the constructor decides what it is placed in: the
  // scroll area itself or a centring widget.
  column_ = new QWidget;
  auto* v = new QVBoxLayout(column_);
  v->setContentsMargins(20, 16, 20, 20);
  v->setSpacing(14);
  v->addWidget(flatCard(makeWrappedLabel(
      QStringLiteral("Carrying a balance on a credit card means you pay interest on what you owe. Even a small unpaid "
                     "balance can grow quickly at a high APR."),
      TextRole::BodyMedium)));
  v->addWidget(makeBoldLabel(QStringLiteral("Interest Calculator"), TextRole::TitleMedium));

  balance_ = numberField("balance", Qt::ImhFormattedNumbersOnly);
  setLineEditPrefix(balance_, QStringLiteral("$"));
  apr_ = numberField("apr", Qt::ImhFormattedNumbersOnly);
  setLineEditSuffix(apr_, QStringLiteral("%"));
  months_ = numberField("months", Qt::ImhDigitsOnly);
  // The APR comes in as a fraction, so 0.24 is shown as 24 percent. Both texts are set before
  // textChanged is connected: calculate uses result_, which is still null at this point.
  if (initialApr) apr_->setText(aprPercentText(*initialApr));
  months_->setText(QStringLiteral("12"));
  auto* fields = new QHBoxLayout;
  fields->setSpacing(10);
  for (auto [edit, label] : {std::pair{balance_, QStringLiteral("Balance")}, std::pair{apr_, QStringLiteral("APR")},
                             std::pair{months_, QStringLiteral("Months")}}) {
    fields->addWidget(new DecoratedField(edit, label), 1);
    // textChanged also fires for text set by code, so the estimate follows setText as well as
    // typing.
    connect(edit, &QLineEdit::textChanged, this, &CcEducationScreen::calculate);
  }
  v->addLayout(fields);

  auto* resultBox = new QWidget;
  auto* rows = new QVBoxLayout(resultBox);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(6);
  auto* interestRow = new QHBoxLayout;
  interestRow->addWidget(makeLabel(QStringLiteral("Estimated interest:"), TextRole::BodyMedium), 1);
  interestText_ = makeBoldLabel(QString(), TextRole::TitleSmall);
  interestText_->setObjectName(QStringLiteral("interestAmount"));
  interestRow->addWidget(interestText_);
  auto* totalRow = new QHBoxLayout;
  totalRow->addWidget(makeLabel(QStringLiteral("Total you'd pay:"), TextRole::BodyMedium), 1);
  totalText_ = makeBoldLabel(QString(), TextRole::TitleSmall);
  totalText_->setObjectName(QStringLiteral("totalAmount"));
  totalRow->addWidget(totalText_);
  rows->addLayout(interestRow);
  rows->addLayout(totalRow);
  result_ = flatCard(resultBox);
  result_->setObjectName(QStringLiteral("interestResult"));
  // Stays hidden until a field changes and the three texts give an estimate. The balance starts
  // empty.
  result_->hide();
  v->addWidget(result_);

  v->addWidget(makeBoldLabel(QStringLiteral("How APR Works"), TextRole::TitleMedium));
  v->addWidget(makeWrappedLabel(
      QStringLiteral("APR (Annual Percentage Rate) is the yearly interest rate charged on your balance. It is divided "
                     "into a monthly rate (APR \u00f7 12) and applied to whatever you still owe each month. Paying "
                     "your full statement balance every month means you pay zero interest."),
      TextRole::BodyMedium));
  v->addWidget(makeBoldLabel(QStringLiteral("The Minimum Payment Trap"), TextRole::TitleMedium));
  QLabel* trap = makeWrappedLabel(minimumPaymentTrapText(), TextRole::BodyMedium);
  trap->setObjectName(QStringLiteral("minimumPaymentTrap"));
  v->addWidget(flatCard(trap));
  QPushButton* gotIt = makeButton(QStringLiteral("Got it"), ButtonVariant::Filled);
  gotIt->setObjectName(QStringLiteral("gotIt"));
  gotIt->setMinimumHeight(44);
  connect(gotIt, &QPushButton::clicked, this, [this] { closeScreen(this); });
  v->addWidget(gotIt);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  // The header or app bar is placed outside the scroll area, so it stays in view while the column
  // scrolls.
  if (asDialog_) {
    root->addWidget(new FormDialogHeader(kEducationTitle));
    root->addWidget(makeScrollArea(column_), 1);
  } else {
    root->addWidget(makeScreenAppBar(this, kEducationTitle, true));
    auto* centred = new QWidget;
    auto* h = new QHBoxLayout(centred);
    h->setContentsMargins(0, 0, 0, 0);
    // The layout centres a widget whose maximum width is smaller than the space it gets, so on a
    // wide page the column stays in the middle.
    column_->setMaximumWidth(kFormDialogMaxWidth);
    h->addWidget(column_);
    root->addWidget(makeScrollArea(centred), 1);
  }
}

// The column does not include the bar above it, so a fixed height is added: a column of 500 gives
// 564 as a dialog and 572 as a page.
QSize CcEducationScreen::sizeHint() const {
  return {kFormDialogMaxWidth, column_->sizeHint().height() + (asDialog_ ? 64 : 72)};
}

// Runs on each text change, also while a number is half typed. Without an estimate, the stored
// values are cleared along with hiding the card, so interest() and total() do not return figures
// from an earlier input.
void CcEducationScreen::calculate() {
  const std::optional<InterestEstimate> e = estimateInterest(balance_->text(), apr_->text(), months_->text());
  if (!e) {
    interest_.reset();
    total_.reset();
    result_->hide();
    return;
  }
  interest_ = e->interest;
  total_ = e->total;
  const ColorScheme& c = appColors();
  // Zero interest, as with an APR of 0, keeps the neutral colours; the error colours appear only
  // when carrying the balance costs something. Fill and text colour are chosen from the same flag
  // to stay readable together.
  const bool costs = e->interest > 0;
  result_->setFill(costs ? c.errorContainer : c.surfaceContainerLow);
  interestText_->setText(formatCurrency(e->interest));
  interestText_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(costs ? c.onErrorContainer : c.onSurface)));
  totalText_->setText(formatCurrency(e->total));
  result_->show();
}

}  // namespace cw
