#include "features/credit_cards/ui/components/billing_state_banner.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "features/credit_cards/ui/components/card_view_style.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/day_ordinal.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

BillingStateBanner::BillingStateBanner(const CreditCardWithStats& card, double amount, bool isPastDue, QWidget* parent)
    : QFrame(parent) {
  const QColor error = appColors().error;
  setObjectName(QStringLiteral("BillingStateBanner"));
  setStyleSheet(QStringLiteral("#BillingStateBanner { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(cssColor(withAlpha(error, isPastDue ? 38 : 18)), cssColor(withAlpha(error, 140))));
  const QString money = formatCurrency(amount);
  QString title;
  QString text;
  if (isPastDue) {
    title = QStringLiteral("Payment Overdue");
    text = card.apr ? QString(QStringLiteral("Interest is accruing daily on ") + money)
                    : QString(QStringLiteral("Statement balance of ") + money + QStringLiteral(" is past due"));
  } else {
    title = QStringLiteral("Statement Balance Due");
    text = card.dueDay ? QString(QStringLiteral("Pay ") + money + QStringLiteral(" by the ") +
                                 ordinalDay(int(*card.dueDay)) + QStringLiteral(" to avoid interest"))
                       : QString(QStringLiteral("Pay ") + money + QStringLiteral(" in full to avoid interest"));
  }
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(14, 10, 14, 10);
  h->setSpacing(10);
  h->addWidget(new IconView(isPastDue ? MaterialIcon::Warning : kGlyphReceiptLong, 22, error), 0, Qt::AlignTop);
  auto* v = new QVBoxLayout;
  v->setSpacing(2);
  title_ = inkLabel(makeLabel(title, TextRole::TitleSmall), error, true);
  text_ = inkLabel(makeWrappedLabel(text, TextRole::BodySmall), error);
  v->addWidget(title_);
  v->addWidget(text_);
  h->addLayout(v, 1);
}

}  // namespace cw
