#include "features/investments/ui/components/investment_table_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/database/daos/investment_figures.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/investments/investment_list_logic.h"
#include "features/investments/ui/components/investment_style.h"
#include "shared/utils/currency_formatter.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QLabel* caption(const QString& text, int width, Qt::Alignment align = Qt::AlignLeft) {
  QLabel* l = makeLabel(text, TextRole::LabelSmall, true);
  l->setStyleSheet(QStringLiteral("font-weight: 600; letter-spacing: 0.8px;"));
  if (width > 0) l->setFixedWidth(width);
  l->setAlignment(align | Qt::AlignVCenter);
  return l;
}

QWidget* accountRow(const InvestmentAccountWithSnapshot& a, bool wide) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("investmentRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(16, 10, 16, 10);
  h->setSpacing(12);
  const QColor color = investmentTypeColor(a.account.accountType);
  QColor veil = color;
  veil.setAlphaF(0.15);
  h->addWidget(makeIconTile(MaterialIcon::TrendingUp, 36, 10, veil, color, 20));
  auto* name = new ElidedLabel(a.account.name);
  setTextRole(name, TextRole::BodyMedium);
  h->addWidget(name, 1);
  if (wide) h->addWidget(makeLabel(investmentTypeName(a.account.accountType), TextRole::BodySmall, true));
  const std::optional<double> value = estimatedInvestmentValue(a);
  QLabel* bal = makeBoldLabel(value ? formatCurrency(*value) : QStringLiteral("—"), TextRole::BodyMedium);
  bal->setObjectName(QStringLiteral("investmentValue"));
  bal->setFixedWidth(120);
  bal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  h->addWidget(bal);
  return row;
}

}  // namespace

InvestmentTableList::InvestmentTableList(std::vector<InvestmentAccountWithSnapshot> accounts, QWidget* trailing,
                                         bool grouped, QWidget* parent)
    : QWidget(parent), accounts_(std::move(accounts)), grouped_(grouped) {
  setObjectName(QStringLiteral("InvestmentTableList"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto* inner = new QWidget;
  rows_ = new QVBoxLayout(inner);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  v->addWidget(new AccountListCard(inner));
  if (trailing) v->addWidget(trailing);
  rebuild();
}

void InvestmentTableList::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if ((e->size().width() >= kWideWidth) != wide_) rebuild();
}

void InvestmentTableList::rebuild() {
  wide_ = width() >= kWideWidth;
  clearLayoutLater(rows_);
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("investmentHeader"));
  header->setProperty("wide", wide_);
  header->setAttribute(Qt::WA_StyledBackground);
  header->setStyleSheet(QStringLiteral("#investmentHeader { background: %1; }").arg(cssColor(appColors().surfaceContainerLow)));
  auto* hh = new QHBoxLayout(header);
  hh->setContentsMargins(16, 10, 16, 10);
  hh->addWidget(caption(QStringLiteral("ACCOUNT"), 0), 1);
  if (wide_) hh->addWidget(caption(QStringLiteral("TYPE"), 0));
  hh->addWidget(caption(QStringLiteral("VALUE"), 120, Qt::AlignRight));
  rows_->addWidget(header);
  if (!grouped_) {
    for (const auto& a : accounts_) rows_->addWidget(accountRow(a, wide_));
    return;
  }
  for (const InvestmentTypeGroup& g : groupInvestmentsByType(accounts_)) {
    auto* label = new QWidget;
    label->setObjectName(QStringLiteral("investmentGroup"));
    auto* lh = new QHBoxLayout(label);
    lh->setContentsMargins(16, 14, 16, 6);
    QLabel* heading = makeSectionLabel(g.heading);
    heading->setObjectName(QStringLiteral("groupHeading"));
    lh->addWidget(heading);
    lh->addStretch(1);
    QLabel* total = makeSectionLabel(formatCurrency(g.total));
    total->setObjectName(QStringLiteral("groupTotal"));
    lh->addWidget(total);
    rows_->addWidget(label);
    for (const auto& a : g.accounts) rows_->addWidget(accountRow(a, wide_));
  }
}

}  // namespace cw
