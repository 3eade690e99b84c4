/*
 * Describes the loan behind a transaction in a tinted, read-only card: an icon, a title, an
 * optional detail line, a note about the category and a lock. The constructor decides between loan
 * payment and repayment by whether `payment` is set, and loanLinkDetail makes the same choice for
 * the detail text, so the two agree. Nothing is kept after construction, so another row needs a
 * new card.
 */
#include "features/loans/ui/components/loan_link_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/loans/loans_logic.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// A payment wins if both are given, and with neither the result is empty.
QString loanLinkDetail(const std::optional<LoanPayment>& payment, const std::optional<LoanGivenPayment>& givenPayment,
                       const QString& name) {
  if (payment) {
    const LoanPaymentSplit split = LoanPaymentSplit::of(*payment);
    QStringList parts;
    // Each part appears only if it is known, and joining puts separators just between those
    // present: with no balance after, 400 and 100 give "$400.00 principal · $100.00 interest".
    if (split.principal) parts << formatCurrency(*split.principal) + QStringLiteral(" principal");
    if (split.interest) parts << formatCurrency(*split.interest) + QStringLiteral(" interest");
    if (split.balanceAfter) parts << formatCurrency(*split.balanceAfter) + QStringLiteral(" left after");
    return parts.join(QStringLiteral(" · "));
  }
  if (givenPayment)
    return QStringLiteral("Lowers what ") + name + QStringLiteral(" owes you by ") + formatCurrency(givenPayment->amount);
  return QString();
}

LoanLinkCard::LoanLinkCard(std::optional<LoanPayment> payment, std::optional<LoanGivenPayment> givenPayment,
                           QString name, QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("loanLinkCard"));
  const ColorScheme& c = appColors();
  QColor tint = c.surfaceContainerHighest;
  tint.setAlphaF(0.5f);
  setRadius(12);
  setFill(tint);
  const bool isPayment = payment.has_value();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(12);
  row->addWidget(new IconView(isPayment ? MaterialIcon::Payments : MaterialIcon::Handshake, 22, c.primary), 0,
                 Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  // The borrower's name is left out of the repayment title; it appears in the detail line.
  QLabel* title = makeWrappedLabel(isPayment ? QStringLiteral("Loan payment: ") + name : QStringLiteral("Loan repayment"),
                                   TextRole::TitleSmall);
  title->setObjectName(QStringLiteral("loanLinkTitle"));
  texts->addWidget(title);
  const QString detail = loanLinkDetail(payment, givenPayment, name);
  // A payment whose split has no known part yields an empty detail, and then no label is made,
  // which avoids a blank gap.
  if (!detail.isEmpty()) {
    QLabel* d = makeWrappedLabel(detail, TextRole::BodySmall);
    d->setObjectName(QStringLiteral("loanLinkDetail"));
    texts->addWidget(d);
  }
  QLabel* note = makeWrappedLabel(QStringLiteral("Category stays ") +
                                      (isPayment ? QStringLiteral("Loan Payments") : QStringLiteral("Loan Repayments")) +
                                      QStringLiteral(". A new amount updates the loan."),
                                  TextRole::LabelSmall, true);
  note->setObjectName(QStringLiteral("loanLinkNote"));
  texts->addWidget(note);
  row->addLayout(texts, 1);
  row->addWidget(new IconView(MaterialIcon::Lock, 18, c.onSurfaceVariant), 0, Qt::AlignTop);
}

}  // namespace cw
