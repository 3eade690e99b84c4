/*
 * Shows the accounts as a scrolling column of cards between a portfolio header and an add row, or
 * an empty state when there are none. The constructor builds everything from the list it is given
 * and keeps no copy, so a changed list needs a new screen. Brokers are read from the database
 * during construction and matched to the accounts by institution.
 */
#include "features/investments/ui/components/investments_list_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/institutions_dao.h"
#include "core/run_logging_errors.h"
#include "features/investments/ui/components/investment_account_card.h"
#include "features/investments/ui/components/empty_accounts.h"
#include "features/investments/ui/components/portfolio_summary_header.h"
#include "shared/widgets/floating_add_button.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"

namespace cw {

BrokerMap loadInvestmentBrokers() {
  BrokerMap map;
  AppSession* session = AppSession::current();
  // Without a session there is no database to ask, and the empty map simply leaves the cards
  // without a broker.
  if (!session) return map;
  runLoggingErrors(QStringLiteral("Load brokers"),
                   [&] { map = brokerMapOf(institutionsDao(session->database()).getAllBrokers()); });
  return map;
}

InvestmentsListScreen::InvestmentsListScreen(std::vector<InvestmentAccountWithSnapshot> accounts,
                                             std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("InvestmentsListScreen"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(makeScreenAppBar(this, QStringLiteral("Investments"), true));
  // One handler serves the empty state, the add row and the floating button, and tolerates an
  // empty onAdd.
  const auto add = [onAdd] {
    if (onAdd) onAdd();
  };
  // Returning here also spares the broker query, and the floating button is not made.
  if (accounts.empty()) {
    col->addWidget(new EmptyAccounts(add), 1);
    return;
  }
  // Read once for the whole list, not once per card.
  const BrokerMap brokers = loadInvestmentBrokers();
  auto* list = new QWidget;
  list->setMaximumWidth(kMaxWidth);
  auto* v = new QVBoxLayout(list);
  v->setContentsMargins(16, 12, 16, 88);
  v->setSpacing(12);
  auto* center = new QWidget;
  auto* h = new QHBoxLayout(center);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(list);
  // In place before it is filled: a built subtree moved in is restyled.
  col->addWidget(makeScrollArea(center), 1);
  v->addWidget(new PortfolioSummaryHeader(accounts));
  for (const InvestmentAccountWithSnapshot& a : accounts) {
    // Stays empty when the account names no institution or one that the map lacks; the card is
    // made either way.
    std::optional<FinancialInstitution> broker;
    if (a.account.institution) {
      const auto it = brokers.find(*a.account.institution);
      if (it != brokers.end()) broker = it->second;
    }
    v->addWidget(new InvestmentAccountCard(a, broker));
  }
  v->addWidget(makeInvestmentAddRow(add));
  v->addStretch(1);
  // A child of the screen that is not added to its column, so it takes no room from the list.
  auto* fab = new FloatingAddButton(this, QStringLiteral("Add account"));
  fab->setObjectName(QStringLiteral("investmentsFab"));
  connect(fab, &QPushButton::clicked, this, add);
}

}  // namespace cw
