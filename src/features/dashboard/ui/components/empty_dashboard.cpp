/*
 * Builds the welcome column once in the constructor and afterwards only adjusts its width. Equal
 * stretches above and below keep the column centred vertically, while each resize recomputes a
 * fixed width for it. The button leads to the bank accounts section with its add form requested;
 * nothing here watches for the new account, so swapping this widget out is left to its owner.
 */
#include "features/dashboard/ui/components/empty_dashboard.h"

#include <QLabel>
#include <algorithm>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

EmptyDashboard::EmptyDashboard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("emptyDashboard"));
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(32, 32, 32, 32);
  outer->addStretch(1);
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("emptyDashboardColumn"));
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  col->addWidget(new IconView(MaterialIcon::AccountBalance, 72, c.outline), 0, Qt::AlignHCenter);
  col->addSpacing(8);
  QLabel* title = makeBoldLabel(QStringLiteral("Welcome to Coinwren."), TextRole::HeadlineSmall);
  title->setObjectName(QStringLiteral("emptyDashboardTitle"));
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  col->addWidget(title);
  QLabel* text = makeWrappedLabel(QStringLiteral("Your True Available Balance will appear here once you add a bank "
                                                 "account and log your first transaction."),
                                  TextRole::BodyMedium, true);
  text->setAlignment(Qt::AlignCenter);
  col->addWidget(text);
  col->addSpacing(12);
  QPushButton* add = makeButton(QStringLiteral("Add Bank Account"), ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("addBankAccountButton"));
  add->setIcon(materialIcon(MaterialIcon::Add, c.onPrimary));
  connect(add, &QPushButton::clicked, this,
          [this] { openAccountsSection(this, AccountSection::bankAccounts, /*openAdd=*/true); });
  col->addWidget(add, 0, Qt::AlignHCenter);
  outer->addWidget(column, 0, Qt::AlignHCenter);
  outer->addStretch(1);
  column_ = column;
}

// The 64 is the outer layout's left and right margins, 32 each. A screen 400 wide gives a column
// of 336, one 1000 wide stops at 420, and one 220 wide would give 156 but is held at 200. Change
// the margins and this number together.
void EmptyDashboard::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // A fixed width lets the wrapped text take the height it needs.
  column_->setFixedWidth(std::max(200, std::min(420, width() - 64)));
}

}  // namespace cw
