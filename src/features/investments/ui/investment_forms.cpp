#include "features/investments/ui/investment_forms.h"

#include "app/app_router.h"
#include "features/investments/ui/add_edit_investment_account_screen.h"
#include "features/investments/ui/investment_checkin_screen.h"
#include "features/investments/ui/log_investment_contribution_screen.h"
#include "features/investments/ui/log_investment_withdrawal_screen.h"

namespace cw {

namespace {

std::optional<QString> optionalText(const RouteArgs& args, const QString& key) {
  const QVariant v = args.value(key);
  if (!v.isValid() || v.isNull() || v.toString().isEmpty()) return std::nullopt;
  return v.toString();
}

}  // namespace

void registerInvestmentScreens(InvestmentScreenServices services) {
  investmentScreenServices() = std::move(services);
  AppRouter::registerScreen(QStringLiteral("InvestmentCheckinScreen"), [](const RouteArgs& args) -> QWidget* {
    const QString id = args.has(QStringLiteral("id")) ? args.value(QStringLiteral("id")).toString()
                                                      : args.value(QStringLiteral("accountId")).toString();
    return new InvestmentCheckinScreen(id, optionalText(args, QStringLiteral("existingSnapshotId")),
                                       args.value(QStringLiteral("asDialog")).toBool());
  });
  AppRouter::registerScreen(QStringLiteral("LogInvestmentContributionScreen"), [](const RouteArgs& args) -> QWidget* {
    InvestmentContributionArgs a;
    a.accountId = args.value(QStringLiteral("accountId")).toString();
    a.accountName = args.value(QStringLiteral("accountName")).toString();
    a.goalId = optionalText(args, QStringLiteral("goalId"));
    a.asDialog = args.value(QStringLiteral("asDialog")).toBool();
    return new LogInvestmentContributionScreen(std::move(a));
  });
  AppRouter::registerScreen(QStringLiteral("LogInvestmentWithdrawalScreen"), [](const RouteArgs& args) -> QWidget* {
    InvestmentWithdrawalArgs a;
    a.accountId = args.value(QStringLiteral("accountId")).toString();
    a.accountName = args.value(QStringLiteral("accountName")).toString();
    a.accountType = optionalText(args, QStringLiteral("accountType"));
    a.goalId = optionalText(args, QStringLiteral("goalId"));
    a.asDialog = args.value(QStringLiteral("asDialog")).toBool();
    return new LogInvestmentWithdrawalScreen(std::move(a));
  });
  AppRouter::registerScreen(QStringLiteral("AddEditInvestmentAccountScreen"), [](const RouteArgs& args) -> QWidget* {
    InvestmentAccountFormArgs a;
    a.accountId = optionalText(args, QStringLiteral("accountId"));
    a.asDialog = args.value(QStringLiteral("asDialog")).toBool();
    return new AddEditInvestmentAccountScreen(std::move(a));
  });
}

}  // namespace cw
