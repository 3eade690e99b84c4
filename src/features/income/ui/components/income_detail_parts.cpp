/*
 * Builds the header, the label and value rows and the outlined buttons of an income detail page,
 * with the amount formatted as currency on the way in.
 */
#include "features/income/ui/components/income_detail_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/utils/currency_formatter.h"
#include "shared/widgets/detail_rows.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The title's column has the stretch, so it takes the spare width and a long title wraps beside
// the amount, which stays level with its first line. The host has no parent yet: the caller must
// place it in a layout or delete it.
QWidget* makeIncomeDetailHeader(const QString& title, const QString& kind, double amount) {
  auto* host = new QWidget;
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  QLabel* t = makeWrappedLabel(title, TextRole::HeadlineSmall);
  t->setObjectName(QStringLiteral("incomeDetailTitle"));
  t->setStyleSheet(QStringLiteral("font-weight: 700;"));
  left->addWidget(t);
  QLabel* k = makeLabel(kind, TextRole::BodyMedium, true);
  k->setObjectName(QStringLiteral("incomeDetailKind"));
  left->addWidget(k);
  row->addLayout(left, 1);
  QLabel* a = makeLabel(formatCurrency(amount), TextRole::HeadlineSmall);
  a->setObjectName(QStringLiteral("incomeDetailAmount"));
  a->setStyleSheet(QStringLiteral("font-weight: 700;"));
  row->addWidget(a, 0, Qt::AlignTop);
  return host;
}

QWidget* makeIncomeDetailRow(const QString& label, const QString& value) { return makeDetailRow(label, value, 110, 8); }

QPushButton* makeIncomeDetailButton(const QString& text, MaterialIcon icon, bool danger) {
  const ColorScheme& c = appColors();
  QPushButton* b = makeButton(text, ButtonVariant::Outlined);
  b->setIcon(materialIcon(icon, danger ? c.error : c.primary));
  // One arg() call fills both %1 markers, so text and border share the colour.
  if (danger) b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; }").arg(c.error.name()));
  return b;
}

}  // namespace cw
