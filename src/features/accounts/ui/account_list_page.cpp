/*
 * Builds the page once in its constructor: the panel is wrapped in a titled frame with an empty
 * title and put in a layout without margins, and the frame's callback closes this screen.
 */
#include "features/accounts/ui/account_list_page.h"

#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "features/accounts/ui/components/credit_cards_panel.h"
#include "shared/widgets/screen_app_bar.h"

namespace cw {

AccountListPage::AccountListPage(AccountSection section, QWidget* parent)
    : QWidget(parent), section_(section), panel_(new CreditCardsPanel) {
  setObjectName(QStringLiteral("AccountListPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(makeTitledPage(QString(), panel_, [this] { closeScreen(this); }));
}

}  // namespace cw
