// Renders the investment account, check-in, contribution and withdrawal
// forms to PNG files under the build folder (test-output/gallery): as a
// dialog in a wide window and as a page in a narrow one, and the withdrawal
// tax card in its setup and with its figures.
#include "features/investments/ui/add_edit_investment_account_screen.h"
#include "features/investments/ui/components/withdrawal_tax_card.h"
#include "features/investments/ui/investment_checkin_screen.h"
#include "features/investments/ui/log_investment_contribution_screen.h"
#include "features/investments/ui/log_investment_withdrawal_screen.h"
#include <QVBoxLayout>

#include "investment_forms_fixture.h"

using namespace cw;
using namespace cw::test;

TEST_F(InvestmentFormsTest, InvestmentFormsGallery) {
  addBank("chk", "Everyday Checking With A Long Name", QString("checking"), 1, QString("First Bank"));
  addInvestmentAccount("k", "Work 401k", QString("401k"), true, QString("Fidelity Investments"));
  addCheckin("k", 18250, kJune10 - 30 * kDayMs);
  addGoal("House", QString("k"), "investment");
  addGoal("Retire early", QString("k"), "investment");
  const FormBuilder forms[] = {
      [](bool asDialog) { return new AddEditInvestmentAccountScreen({.asDialog = asDialog}); },
      [](bool asDialog) { return new InvestmentCheckinScreen("k", std::nullopt, asDialog); },
      [](bool asDialog) {
        return new LogInvestmentContributionScreen({"k", "Work 401k", std::nullopt, std::nullopt, asDialog});
      },
      [](bool asDialog) {
        return new LogInvestmentWithdrawalScreen(
            {"k", "Work 401k", QString("401k"), std::nullopt, std::nullopt, asDialog});
      },
  };
  const char* names[] = {"account", "checkin", "contribution", "withdrawal"};
  for (int i = 0; i < 4; ++i)
    for (int width : {1000, 420}) {
      QWidget* w = showWindow(width, 900);
      openFormAdaptive(w, forms[i]);
      pumpEvents();
      if (i == 3) setLine(w, "entryAmount", "10000");
      if (i == 0) setLine(w, "accountName", "Fidelity Brokerage");
      saveGalleryShot(w, QStringLiteral("investments_%1_%2_%3")
                             .arg(i + 1, 2, 10, QLatin1Char('0'))
                             .arg(QLatin1String(names[i]), width >= 700 ? "dialog" : "page"));
    }

  // The card alone: the setup, then the figures once a birthday and rate are stored.
  for (bool stored : {false, true}) {
    if (stored) {
      appConfigDao(db()).setUserBirthDate(QDateTime(QDate(1984, 3, 2), QTime(0, 0)));
      appConfigDao(db()).setUserTaxRatePct(24);
    }
    for (int width : {360, 640}) {
      QWidget* w = showWindow(width, 700);
      auto* column = new QVBoxLayout(w);
      column->addWidget(new WithdrawalTaxCard(QString("hsa"), 2500, {}));
      column->addStretch();
      pumpEvents();
      saveGalleryShot(w, QStringLiteral("investments_09_tax_card_%1_%2").arg(stored ? "figures" : "setup").arg(width));
    }
  }
}
