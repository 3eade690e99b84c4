/*
 * Connects the investment forms to the two ways they are opened: by screen name with loosely typed
 * route arguments, or by a direct call with typed records. Both ways fill the same argument
 * structs, so a new form field usually has to be set in both. By name the caller supplies
 * asDialog; in the direct openers openFormAdaptive decides it and passes it to the builder.
 */
#include "features/investments/ui/investment_forms.h"

#include "shared/navigation/ui/app_navigator.h"
#include "shared/widgets/form_dialog_helper.h"
#include "features/investments/ui/add_edit_investment_account_screen.h"
#include "features/investments/ui/investment_checkin_screen.h"
#include "features/investments/ui/log_investment_contribution_screen.h"
#include "features/investments/ui/log_investment_withdrawal_screen.h"

namespace cw {

namespace {

// Missing, null and empty values all become nullopt: a goalId of "" means no goal, while "g1"
// comes back as "g1". Forms therefore never get an empty id through this helper.
std::optional<QString> optionalText(const RouteArgs& args, const QString& key) {
  const QVariant v = args.value(key);
  if (!v.isValid() || v.isNull() || v.toString().isEmpty()) return std::nullopt;
  return v.toString();
}

}  // namespace

void registerInvestmentScreens(InvestmentScreenServices services) {
  investmentScreenServices() = std::move(services);
  ScreenRegistry::registerScreen(QStringLiteral("InvestmentCheckinScreen"), [](const RouteArgs& args) -> QWidget* {
    // "id" wins whenever it is present, even if empty; "accountId" is read only when "id" is
    // absent.
    const QString id = args.has(QStringLiteral("id")) ? args.value(QStringLiteral("id")).toString()
                                                      : args.value(QStringLiteral("accountId")).toString();
    return new InvestmentCheckinScreen(id, optionalText(args, QStringLiteral("existingSnapshotId")),
                                       args.value(QStringLiteral("asDialog")).toBool());
  });
  // By name only the account, goal and dialog flag are passed; an existing expense to edit goes
  // through openInvestmentContribution.
  ScreenRegistry::registerScreen(QStringLiteral("LogInvestmentContributionScreen"), [](const RouteArgs& args) -> QWidget* {
    InvestmentContributionArgs a;
    a.accountId = args.value(QStringLiteral("accountId")).toString();
    a.accountName = args.value(QStringLiteral("accountName")).toString();
    a.goalId = optionalText(args, QStringLiteral("goalId"));
    a.asDialog = args.value(QStringLiteral("asDialog")).toBool();
    return new LogInvestmentContributionScreen(std::move(a));
  });
  ScreenRegistry::registerScreen(QStringLiteral("LogInvestmentWithdrawalScreen"), [](const RouteArgs& args) -> QWidget* {
    InvestmentWithdrawalArgs a;
    a.accountId = args.value(QStringLiteral("accountId")).toString();
    a.accountName = args.value(QStringLiteral("accountName")).toString();
    a.accountType = optionalText(args, QStringLiteral("accountType"));
    a.goalId = optionalText(args, QStringLiteral("goalId"));
    a.asDialog = args.value(QStringLiteral("asDialog")).toBool();
    return new LogInvestmentWithdrawalScreen(std::move(a));
  });
  ScreenRegistry::registerScreen(QStringLiteral("AddEditInvestmentAccountScreen"), [](const RouteArgs& args) -> QWidget* {
    InvestmentAccountFormArgs a;
    // Left unset when the route names no account, which is how the add form is requested.
    a.accountId = optionalText(args, QStringLiteral("accountId"));
    a.asDialog = args.value(QStringLiteral("asDialog")).toBool();
    return new AddEditInvestmentAccountScreen(std::move(a));
  });
}

void openInvestmentContribution(QWidget* context, const InvestmentAccount& account,
                                const std::optional<Expense>& existing, const std::optional<QString>& goalId) {
  // Filled by position, so the order must match the struct's fields. The final false is a
  // placeholder for asDialog, replaced in the builder.
  InvestmentContributionArgs a{account.id, account.name, existing, goalId, false};
  openFormAdaptive(context, [a](bool asDialog) {
    // The captured struct is const inside the lambda, so each call works on a copy and can move
    // that into the form.
    InvestmentContributionArgs args = a;
    args.asDialog = asDialog;
    return new LogInvestmentContributionScreen(std::move(args));
  });
}

void openInvestmentWithdrawal(QWidget* context, const InvestmentAccount& account,
                              const std::optional<MoneyReceivedData>& existing, const std::optional<QString>& goalId) {
  // Same pattern as the contribution, with the account type as an extra third value.
  InvestmentWithdrawalArgs a{account.id, account.name, account.accountType, existing, goalId, false};
  openFormAdaptive(context, [a](bool asDialog) {
    InvestmentWithdrawalArgs args = a;
    args.asDialog = asDialog;
    return new LogInvestmentWithdrawalScreen(std::move(args));
  });
}

void openInvestmentAccountEdit(QWidget* context, const QString& accountId) {
  // The id is captured by value, so the builder does not depend on the caller's string. Unlike the
  // named route, an empty id is not turned into nullopt here.
  openFormAdaptive(context, [accountId](bool asDialog) {
    InvestmentAccountFormArgs a;
    a.accountId = accountId;
    a.asDialog = asDialog;
    return new AddEditInvestmentAccountScreen(std::move(a));
  });
}

}  // namespace cw
