/*
 * Carries the user from an add option to the form it leads to. The loan and investment flows read
 * their list through the shell's services, settle on one entry with chooseOne and then open a form
 * for it, while the paycheck flow gets its presets from the caller and ends in a named route. The
 * pickers hand back a plain value, either an index into the list that chooseOne keeps or a preset
 * id. Because that answer can arrive long after the tap, the callbacks hold the context widget in
 * a QPointer and test it before they go on.
 */
#include "features/shell/ui/fab_quick_add.h"

#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/error_logger.h"
#include "shared/navigation/ui/linked_pages.h"
#include "features/shell/ui/investment_picker_sheet.h"
#include "features/shell/ui/app_shell.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Reads through the shell's services; an empty list when they are not wired
// or the read fails (logged), so the flow shows its "none" notice.
template <typename T>
std::vector<T> readList(const std::function<std::vector<T>(AppDatabase&)>& read, const char* what) {
  AppSession* session = AppSession::current();
  if (!session || !read) return {};
  try {
    return read(session->database());
  } catch (const std::exception& e) {
    // `what` names the read in the log. Callers get the same empty list for a failed read as for a
    // table without rows, and an exception not derived from std::exception still passes through.
    AppErrorLogger::log(QString::fromLatin1(what), e);
    return {};
  }
}

// One of several: the list itself when it holds exactly one entry, else the
// user's choice through `picker` (nothing when dismissed).
template <typename T>
void chooseOne(QWidget* context, std::vector<T> items, const std::function<QWidget*(const std::vector<T>&, bool)>& picker,
               std::function<void(const T&)> then) {
  // With one entry `then` runs before chooseOne returns. An empty list would fall through to a
  // picker without rows, so callers handle that case first.
  if (items.size() == 1) {
    then(items.front());
    return;
  }
  // The builder and the result handler both use the list after this function has returned, so they
  // share ownership of it. The index that comes back therefore refers to the same entries the rows
  // were made from.
  auto shared = std::make_shared<std::vector<T>>(std::move(items));
  QPointer<QWidget> ctx(context);
  openAdaptiveSheet(
      context, [shared, picker](bool asDialog) { return picker(*shared, asDialog); },
      [ctx, shared, then = std::move(then)](const QVariant& result) {
        // The validity test has to come before toInt, which gives 0 for an invalid variant: a
        // dismissed picker would otherwise choose the first entry.
        if (!ctx || !result.isValid()) return;
        const int i = result.toInt();
        // The sign is tested before the cast, since -1 as size_t would be a huge number. With
        // three entries 0 to 2 are accepted and 3 is ignored.
        if (i >= 0 && size_t(i) < shared->size()) then((*shared)[size_t(i)]);
      });
}

void pickInvestmentAccount(QWidget* context, std::function<void(const InvestmentAccountWithSnapshot&)> then) {
  std::vector<InvestmentAccountWithSnapshot> accounts =
      readList(shellServices().investmentAccounts, "fab_investment_accounts");
  if (accounts.empty()) {
    showSnackbar(context, QStringLiteral("No investment accounts. Add one from the Investments page."));
    return;
  }
  // The element type is spelled out because the compiler cannot deduce it from a lambda passed as
  // a std::function.
  chooseOne<InvestmentAccountWithSnapshot>(
      context, std::move(accounts),
      [](const std::vector<InvestmentAccountWithSnapshot>& list, bool asDialog) -> QWidget* {
        return new InvestmentPickerSheet(list, asDialog);
      },
      std::move(then));
}

// The contribution and withdrawal forms take the account's id and name only.
void openInvestmentForm(QWidget* context, const char* screen) {
  QPointer<QWidget> ctx(context);
  // `screen` is kept as a bare pointer until an account is chosen, so it must outlive the picker.
  // The callers below pass string literals, which last for the whole run.
  pickInvestmentAccount(context, [ctx, screen](const InvestmentAccountWithSnapshot& a) {
    // An account without an id or a name ends the flow here, with neither a form nor a notice.
    if (!ctx || a.account.id.isEmpty() || a.account.name.isEmpty()) return;
    const QString name = QString::fromLatin1(screen);
    const QVariantMap values{{QStringLiteral("accountId"), a.account.id},
                             {QStringLiteral("accountName"), a.account.name}};
    // No type and no goal: a withdrawal logged here shows no tax card.
    openFormAdaptive(
        ctx,
        [name, values](bool asDialog) {
          // The captured map is const inside this lambda, so the frame flag goes into a copy.
          QVariantMap v = values;
          v.insert(QStringLiteral("asDialog"), asDialog);
          return ScreenRegistry::buildScreen(name, v);
        },
        {}, {name, values});
  });
}

// The result is typed as a plain QWidget, but PresetPickerSheet casts it back to ClickableRow, so
// whatever is returned here has to remain one.
QWidget* presetRow(const PaycheckPreset& p) {
  const ColorScheme& c = appColors();
  QWidget* icon = makeIconTile(p.isSelfEmployed ? MaterialIcon::BusinessCenter : MaterialIcon::Badge, 40, 10,
                               c.primaryContainer, c.onPrimaryContainer);
  return makePickerRow(icon, p.name, p.employer.value_or(QString()), false);
}

}  // namespace

void pushNamedRoute(const QString& routeName, const QVariant& arguments) {
  if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(routeName, arguments);
}

void openRoutedForm(QWidget* context, const QString& routeName, const QVariant& arguments) {
  if (!context) return;
  AppNavigator* nav = AppNavigator::root();
  if (nav && windowWidthOf(context) < kFormDialogBreakpoint) {
    nav->pushNamed(routeName, arguments);
    return;
  }
  // Without a root navigator a narrow window gets the form's own page frame.
  // A page route's form is told which frame it is built for.
  openFormAdaptive(
      context,
      [routeName, arguments](bool asDialog) {
        RouteArgs args = ScreenRegistry::readArguments({routeName, arguments});
        const QString key = QStringLiteral("asDialog");
        // Arguments without an asDialog entry belong to a form that does not ask for its frame, so
        // the page the route generates is used as it is.
        if (!args.has(key)) return ScreenRegistry::onGenerateRoute({routeName, arguments}).page;
        // Replaces the value that came with the route, because only this builder knows which frame
        // was picked.
        args.values.insert(key, asDialog);
        return ScreenRegistry::buildScreen(args.screen, args.values);
      },
      {}, {routeName, arguments});
}

ModalOverlay* openBottomSheet(QWidget* context, QWidget* content) {
  return ModalOverlay::open(context, content, OverlayOptions::bottomSheet());
}

PresetPickerSheet::PresetPickerSheet(const std::vector<PaycheckPreset>& presets, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("presetPicker"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 12);
  column->setSpacing(0);
  addSheetHeader(column, QStringLiteral("Select Paycheck Preset"), false);
  for (const PaycheckPreset& p : presets) {
    auto* row = static_cast<ClickableRow*>(presetRow(p));
    row->setObjectName(QStringLiteral("presetRow"));
    // Each row keeps its own copy of the id, so `presets` need only live until the constructor
    // ends.
    connect(row, &ClickableRow::clicked, this, [this, id = p.id] {
      if (ModalOverlay* o = ModalOverlay::enclosing(this)) o->finish(id);
    });
    column->addWidget(row);
  }
}

LoanPickerSheet::LoanPickerSheet(const std::vector<Loan>& loans, bool asDialog, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("loanPicker"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  addSheetHeader(column, QStringLiteral("Select Loan to Pay"), asDialog);
  const ColorScheme& c = appColors();
  for (size_t i = 0; i < loans.size(); ++i) {
    const Loan& loan = loans[i];
    ClickableRow* row =
        makePickerRow(makeIconTile(MaterialIcon::AccountBalance, 40, 10, c.errorContainer, c.onErrorContainer),
                      loan.name, formatCurrency(loan.currentBalance) + QStringLiteral(" remaining"), false);
    row->setObjectName(QStringLiteral("loanRow"));
    if (loan.minPayment) {
      QLabel* min = makeLabel(QStringLiteral("Min: ") + formatCurrency(*loan.minPayment), TextRole::BodySmall, true);
      min->setObjectName(QStringLiteral("loanMin"));
      // The cast needs the row's layout to be a box layout; the minimum is appended after the
      // parts makePickerRow put there.
      static_cast<QBoxLayout*>(row->layout())->addWidget(min);
    }
    connect(row, &ClickableRow::clicked, this, [this, i] {
      // The position refers to `loans` as passed in, and chooseOne looks it up in its own list.
      // Skipping or sorting rows here would make a tap select a different loan.
      if (FormRoute* route = FormRoute::of(this)) route->close(int(i));
    });
    column->addWidget(row);
  }
  column->addSpacing(12);
}

void openPaycheckFromPreset(QWidget* context, const std::vector<PaycheckPreset>& presets) {
  if (presets.empty()) return;
  QPointer<QWidget> ctx(context);
  // Used by both the direct path and the sheet's answer, so the context check sits here once for
  // the two of them.
  auto logWith = [ctx](const QString& id) {
    if (ctx) pushNamedRoute(QStringLiteral("/income/presets/log"), id);
  };
  if (presets.size() == 1) {
    logWith(presets.front().id);
    return;
  }
  ModalOverlay* overlay = openBottomSheet(context, new PresetPickerSheet(presets));
  QObject::connect(overlay, &ModalOverlay::finished, overlay, [logWith](const QVariant& result) {
    if (const std::optional<QString> id = pickedId(result)) logWith(*id);
  });
}

void openLoanPaymentFromFab(QWidget* context) {
  std::vector<Loan> loans;
  // Moving out of the temporary list works because it lives until the loop ends. Balances of 0,
  // 250 and -10 leave just the 250 loan, and chooseOne then opens its form without showing a
  // picker.
  for (Loan& l : readList(shellServices().loans, "fab_loans"))
    if (l.currentBalance > 0) loans.push_back(std::move(l));
  if (loans.empty()) {
    showSnackbar(context, QStringLiteral("No active loans. Add one from the Loans page."));
    return;
  }
  QPointer<QWidget> ctx(context);
  chooseOne<Loan>(
      context, std::move(loans),
      [](const std::vector<Loan>& list, bool asDialog) -> QWidget* { return new LoanPickerSheet(list, asDialog); },
      [ctx](const Loan& loan) {
        if (!ctx) return;
        // Unlike the route, the form gets the loan's rate and due day.
        QVariantMap values{{QStringLiteral("loanId"), loan.id}, {QStringLiteral("currentBalance"), loan.currentBalance}};
        // Optional values are added only when the loan has them, so the form meets a missing key
        // and not a made-up zero.
        if (loan.minPayment) values.insert(QStringLiteral("minPayment"), *loan.minPayment);
        if (loan.apr) values.insert(QStringLiteral("apr"), *loan.apr);
        if (loan.paymentDueDay) values.insert(QStringLiteral("paymentDueDay"), *loan.paymentDueDay);
        openFormAdaptive(ctx, [values](bool asDialog) {
          QVariantMap v = values;
          v.insert(QStringLiteral("asDialog"), asDialog);
          return ScreenRegistry::buildScreen(QStringLiteral("LogLoanPaymentScreen"), v);
        });
      });
}

void openInvestmentCheckinFromFab(QWidget* context) {
  QPointer<QWidget> ctx(context);
  // Only the id is passed on, so an account with an empty name can still be checked in, unlike in
  // openInvestmentForm.
  pickInvestmentAccount(context, [ctx](const InvestmentAccountWithSnapshot& a) {
    if (ctx) openInvestmentCheckin(ctx, a.account.id);
  });
}

void openInvestmentWithdrawalFromFab(QWidget* context) { openInvestmentForm(context, "LogInvestmentWithdrawalScreen"); }

void openInvestmentContributionFromFab(QWidget* context) {
  openInvestmentForm(context, "LogInvestmentContributionScreen");
}

}  // namespace cw
