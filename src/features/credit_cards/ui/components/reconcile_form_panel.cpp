#include "features/credit_cards/ui/components/reconcile_form_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/utils/currency_formatter.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QString colored(const QColor& c, bool bold) {
  return QStringLiteral("color: %1; font-weight: %2;").arg(cssColor(c), bold ? QStringLiteral("700") : QStringLiteral("400"));
}

}  // namespace

ReconcileOverdraftRow::ReconcileOverdraftRow(const QString& label, double amount, bool bold, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("overdraftRow"));
  const ColorScheme& c = appColors();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  QLabel* l = makeLabel(label, TextRole::BodySmall);
  l->setStyleSheet(colored(c.onErrorContainer, bold));
  row->addWidget(l, 1);
  amountColor_ = amount < 0 ? c.error : c.onErrorContainer;
  amount_ = makeLabel(formatCurrency(amount), TextRole::BodySmall);
  amount_->setObjectName(QStringLiteral("overdraftAmount"));
  amount_->setStyleSheet(colored(amountColor_, bold));
  row->addWidget(amount_);
}

QString ReconcileOverdraftRow::amountText() const { return amount_->text(); }
QColor ReconcileOverdraftRow::amountColor() const { return amountColor_; }

ReconcileOverdraftWarning::ReconcileOverdraftWarning(double currentBalance, double paymentAmount, bool acknowledged,
                                                     std::function<void()> onAcknowledge, QWidget* parent)
    : QFrame(parent), projected_(currentBalance - paymentAmount) {
  setObjectName(QStringLiteral("overdraftWarning"));
  const ColorScheme& c = appColors();
  QColor border = c.error;
  border.setAlphaF(0.4);
  setStyleSheet(QStringLiteral("#overdraftWarning { background: %1; border: 1px solid %2; border-radius: 10px; }")
                    .arg(cssColor(c.errorContainer), cssColor(border)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(0);

  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new IconView(MaterialIcon::Warning, 18, c.onErrorContainer));
  QLabel* title = makeWrappedLabel(QStringLiteral("This payment will overdraft your account"), TextRole::BodySmall);
  title->setStyleSheet(colored(c.onErrorContainer, true));
  head->addWidget(title, 1);
  column->addLayout(head);
  column->addSpacing(10);
  column->addWidget(new ReconcileOverdraftRow(QStringLiteral("Current balance"), currentBalance, false));
  column->addSpacing(4);
  column->addWidget(new ReconcileOverdraftRow(QStringLiteral("Payment amount"), -paymentAmount, false));
  auto* divider = new QFrame;
  divider->setFixedHeight(14);
  QColor line = c.onErrorContainer;
  line.setAlphaF(0.3);
  divider->setStyleSheet(QStringLiteral("background: transparent; border: none; border-bottom: 1px solid %1; "
                                        "margin-bottom: 7px;")
                             .arg(cssColor(line)));
  column->addWidget(divider);
  column->addWidget(new ReconcileOverdraftRow(QStringLiteral("Projected balance"), projected_, true));
  column->addSpacing(12);
  if (acknowledged) {
    auto* done = new QHBoxLayout;
    done->setSpacing(6);
    done->addWidget(new IconView(MaterialIcon::CheckCircle, 16, c.onErrorContainer));
    QLabel* text = makeLabel(QStringLiteral("Overdraft acknowledged."), TextRole::BodySmall);
    text->setObjectName(QStringLiteral("overdraftAcknowledged"));
    text->setStyleSheet(colored(c.onErrorContainer, false));
    done->addWidget(text, 1);
    column->addLayout(done);
    return;
  }
  button_ = makeButton(QStringLiteral("I understand -- my account will go to ") + formatCurrency(projected_),
                       ButtonVariant::Filled);
  button_->setObjectName(QStringLiteral("overdraftAcknowledge"));
  // Compact, so the whole sentence fits a narrow form.
  button_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; padding: 4px 12px; font-size: 12px; "
                                        "min-height: 28px; }")
                             .arg(cssColor(c.error), cssColor(c.onError)));
  connect(button_, &QPushButton::clicked, this, [cb = std::move(onAcknowledge)] {
    if (cb) cb();
  });
  column->addWidget(button_, 0, Qt::AlignLeft);
}

}  // namespace cw
