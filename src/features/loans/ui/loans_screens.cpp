/*
 * Connects the loan forms to the rest of the application by registering factories that turn
 * loosely typed route values into the arguments each form takes. It also holds the services handed
 * over at start-up, which the payment form reads after saving, so registration has to come before
 * a form is used. Absent optional values stay unset, so the forms can tell "not given" from zero.
 */
#include "features/loans/ui/loans_screens.h"

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/loans/ui/add_edit_loan_given_screen.h"
#include "features/loans/ui/add_edit_loan_screen.h"
#include "features/loans/ui/components/loan_link_card.h"
#include "features/loans/ui/log_loan_payment_screen.h"

namespace cw {

// One instance for the whole process, made on first use. Until registration fills it the callback
// is empty, so callers test it before calling.
LoanScreenServices& loanScreenServices() {
  static LoanScreenServices services;
  return services;
}

void registerLoanScreens(LoanScreenServices services) {
  loanScreenServices() = std::move(services);
  registerLoanOpeners();
  ScreenRegistry::registerScreen(QStringLiteral("LogLoanPaymentScreen"), [](const RouteArgs& args) -> QWidget* {
    LogLoanPaymentArgs a;
    a.loanId = args.value(QStringLiteral("loanId")).toString();
    a.currentBalance = args.value(QStringLiteral("currentBalance")).toDouble();
    // A missing key and a null value both leave the minimum unset, so the form opens with an empty
    // amount and not with 0.
    if (args.has(QStringLiteral("minPayment")) && !args.value(QStringLiteral("minPayment")).isNull())
      a.minPayment = args.value(QStringLiteral("minPayment")).toDouble();
    // The add menu also passes the loan's rate and due day.
    if (args.has(QStringLiteral("apr"))) a.apr = args.value(QStringLiteral("apr")).toDouble();
    if (args.has(QStringLiteral("paymentDueDay"))) a.paymentDueDay = args.value(QStringLiteral("paymentDueDay")).toLongLong();
    a.asDialog = args.value(QStringLiteral("asDialog")).toBool();
    return new LogLoanPaymentScreen(std::move(a));
  });
  // The stored-mode editors, for openers outside this feature.
  ScreenRegistry::registerScreen(QStringLiteral("AddEditLoanScreen"), [](const RouteArgs& args) -> QWidget* {
    AddEditLoanOptions o;
    const QString id = args.value(QStringLiteral("loanId")).toString();
    // An absent id reads as an empty string, which means a new loan; passing it on would ask for a
    // loan with no id.
    if (!id.isEmpty()) o.loanId = id;
    o.asDialog = args.value(QStringLiteral("asDialog")).toBool();
    return new AddEditLoanScreen(std::move(o));
  });
  ScreenRegistry::registerScreen(QStringLiteral("AddEditLoanGivenScreen"), [](const RouteArgs& args) -> QWidget* {
    const QString id = args.value(QStringLiteral("loanGivenId")).toString();
    return new AddEditLoanGivenScreen(id.isEmpty() ? std::nullopt : std::optional<QString>(id),
                                      args.value(QStringLiteral("asDialog")).toBool());
  });
  // The expense editor names the payment by id.
  ScreenRegistry::registerScreen(QStringLiteral("LoanLinkCard"), [](const RouteArgs& args) -> QWidget* {
    // Null tells the opener that there is no card to show. A locked session, a failed read and an
    // unknown payment all end that way, and only the failed read is logged.
    if (!AppSession::isUnlocked()) return nullptr;
    std::optional<LoanPayment> payment;
    try {
      payment = loansDao(AppSession::current()->database()).getPaymentById(args.value(QStringLiteral("paymentId")).toString());
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading loan payment"), e);
    }
    if (!payment) return nullptr;
    return new LoanLinkCard(std::move(payment), std::nullopt, args.value(QStringLiteral("loanName")).toString());
  });
}

}  // namespace cw
