/*
 * Turns a route name and a loosely typed argument into a screen. A static table gives each route
 * its screen, the shape of its argument, the keys to read and some fixed values; findRow picks the
 * row, argsFor checks the argument against it and fills RouteArgs, and onGenerateRoute has
 * ScreenRegistry build the page from them. An argument the row does not accept throws
 * RouteArgumentError before a page is built. The lookups in both directions read the same table,
 * and install() hands the registry an adapter over these functions.
 */
#include "app/app_router.h"

#include <QPointer>

#include "shared/widgets/form_guard.h"
#include "shared/widgets/screen_app_bar.h"

namespace cw {

namespace {

enum class Arg {
  // An argument is ignored rather than refused; a row with withRequest still passes it on unread.
  None,
  Id,          // a single text, required
  OptionalId,  // a single text or nothing
  TextOrNone,  // the argument when it is a text, else nothing; never fails
  OpenAdd,     // "openAdd" true only for a map whose "openAdd" is the boolean true
  Map,         // a map, required
  OptionalMap, // a map or nothing
  LenientMap,  // read as a map when it is one; anything else gives the defaults
};

enum class Kind { Text, Number, Bool, Record };

// An absent optional key with no valid fallback is left out of the values, so the screen has to
// cope with its absence. A required key has no use for a fallback, since its absence throws first.
struct KeySpec {
  QString key;
  Kind kind;
  bool required = false;
  QVariant fallback;  // the default of an absent optional key
  QString recordType;
};

// The fixed values go in first and the argument's values after them, so a key of the same name in
// both would take the argument's value. withRequest also hands the page the route name and the raw
// argument.
struct RouteTableRow {
  QString name;
  QString screen;
  Arg arg = Arg::None;
  std::vector<KeySpec> keys;
  bool withRequest = false;
  QVariantMap fixed;
  // A form: typed input is asked about before the page goes.
  bool form = false;
};

KeySpec textKey(const char* key, bool required = false) { return {QLatin1String(key), Kind::Text, required, {}, {}}; }
KeySpec numberKey(const char* key, bool required = false) {
  return {QLatin1String(key), Kind::Number, required, {}, {}};
}
// A flag always has a fallback, so the screen finds it set even when the caller leaves it out:
// fromOnboarding becomes false for /settings/ai but true for /ai/finance-builder-info.
KeySpec flagKey(const char* key, bool fallback) { return {QLatin1String(key), Kind::Bool, false, fallback, {}}; }
KeySpec recordKey(const char* key, const char* type, bool required = false) {
  return {QLatin1String(key), Kind::Record, required, {}, QLatin1String(type)};
}

const QVariantMap kPage{{QStringLiteral("asDialog"), false}};

QVariantMap pageOptions(QVariantMap more = {}) {
  // Inserted last, so it overrides an asDialog in `more`. A `more` with type "broker" comes back
  // with type "broker" and asDialog false.
  more.insert(QStringLiteral("asDialog"), false);
  return more;
}

RouteTableRow row(const char* name, const char* screen, Arg arg = Arg::None, std::vector<KeySpec> keys = {},
                  bool withRequest = false, QVariantMap fixed = {}) {
  return {QLatin1String(name), QLatin1String(screen), arg, std::move(keys), withRequest, std::move(fixed)};
}
RouteTableRow withRequest(const char* name, const char* screen, Arg arg = Arg::None, std::vector<KeySpec> keys = {},
                          QVariantMap fixed = {}) {
  return row(name, screen, arg, std::move(keys), true, std::move(fixed));
}
RouteTableRow pageRow(const char* name, const char* screen, QVariantMap fixed = {}) {
  return row(name, screen, Arg::None, {}, false, pageOptions(std::move(fixed)));
}
RouteTableRow asForm(RouteTableRow r) {
  r.form = true;
  return r;
}

// Built on the first call and unchanged after that, which lets findRow give out pointers into it.
// The order counts where several routes share a screen, because routeFor returns the first.
const std::vector<RouteTableRow>& table() {
  static const std::vector<RouteTableRow> rows = {
      row("/pin-entry", "PinEntryScreen"),
      row("/pin-reset", "PinResetScreen"),
      row("/dashboard", "AppShell"),
      row("/onboarding/welcome", "Step1WelcomeScreen"),
      row("/onboarding/recovery-key", "Step2RecoveryKeyScreen"),
      row("/onboarding/restore", "RestoreFromBackupScreen"),
      row("/onboarding/mobile-handoff", "MobileHandoffScreen"),
      row("/settings/location-debug", "LocationDebugPanel"),
      row("/onboarding/pin-setup", "Step3PinSetupScreen", Arg::None, {}, false,
          {{"isSettings", false}, {"afterReset", false}}),
      row("/onboarding/financial-situation", "Step4FinancialSituationScreen"),
      withRequest("/onboarding/income-type", "Step5IncomeTypeScreen"),
      withRequest("/onboarding/bank-account", "Step6BankAccountScreen"),
      withRequest("/onboarding/credit-cards", "Step7CreditCardsScreen"),
      withRequest("/onboarding/subscriptions", "Step8SubscriptionsScreen"),
      withRequest("/onboarding/savings-goals", "Step9SavingGoalsScreen"),
      withRequest("/onboarding/investment-accounts", "Step8InvestmentAccountsScreen"),
      withRequest("/onboarding/loans", "StepLoansOnboardingScreen"),
      withRequest("/onboarding/categories-setup", "StepCategoriesOnboardingScreen"),
      withRequest("/onboarding/ai-setup", "Step9AiSetupScreen"),
      withRequest("/onboarding/sync-folder", "Step10SyncFolderScreen"),
      row("/settings/accounts", "AccountsSettingsScreen"),
      row("/settings/accounts/recover", "RecoverAccountsScreen"),
      row("/settings/recovery-key-info", "RecoveryKeyInfoScreen"),
      row("/settings/bank-accounts", "BankAccountsScreen", Arg::OpenAdd),
      pageRow("/settings/categories", "CategoriesScreen"),
      row("/settings/recurring-bills", "RecurringBillsScreen"),
      row("/settings/set-pin", "Step3PinSetupScreen", Arg::None, {}, false,
          {{"isSettings", true}, {"afterReset", false}}),
      row("/settings/change-pin", "ChangePinScreen"),
      row("/settings/remove-pin", "RemovePinScreen"),
      row("/settings/biometric-unlock", "BiometricUnlockScreen"),
      row("/settings/auto-lock", "AutoLockScreen"),
      row("/expenses", "ExpensesScreen"),
      asForm(pageRow("/expenses/add", "AddEditExpenseScreen")),
      row("/income", "IncomeScreen"),
      asForm(pageRow("/income/add-period", "AddEditIncomePeriodScreen")),
      asForm(pageRow("/income/add-received", "AddEditMoneyReceivedScreen")),
      row("/income/presets", "PaycheckPresetsScreen"),
      asForm(row("/income/presets/log", "LogPaycheckWithPresetScreen", Arg::Id)),
      row("/settings/income/payees", "MoneyReceivedPayeesScreen"),
      row("/settings/income/types", "MoneyReceivedTypesScreen"),
      asForm(row("/bank-snapshot/add", "AddBankSnapshotScreen", Arg::OptionalMap,
                 {textKey("accountId"), recordKey("driftResult", "ImpliedBalanceResult"), textKey("accountName"),
                  recordKey("institution", "FinancialInstitution")},
                 false, kPage)),
      row("/settings/credit-cards", "CreditCardsScreen", Arg::OpenAdd),
      row("/accounts/credit-cards", "AccountListPage", Arg::None, {}, false, {{"section", "creditCards"}}),
      asForm(pageRow("/settings/credit-cards/add", "AddEditCreditCardScreen")),
      pageRow("/settings/credit-cards/education", "CcEducationScreen"),
      row("/cc-charges", "CcChargesScreen", Arg::TextOrNone),
      asForm(pageRow("/cc-charges/add", "LogCcChargeScreen")),
      row("/disputes", "FinancialDisputesScreen"),
      row("/disputes/document-error", "DocumentBankErrorScreen", Arg::Map,
          {textKey("accountId", true), textKey("accountName", true), recordKey("result", "ImpliedBalanceResult")}),
      row("/disputes/detail", "DisputeDetailScreen", Arg::Id),
      row("/documents", "FinancialDocumentsScreen"),
      asForm(row("/documents/add", "AddDocumentScreen")),
      row("/documents/detail", "DocumentDetailScreen", Arg::Id),
      row("/resources", "ResourcesHubScreen"),
      row("/resources/credit-cards", "CreditCardFinderScreen"),
      row("/resources/credit-monitoring", "CreditMonitoringScreen"),
      row("/resources/education", "FinancialEducationScreen"),
      row("/resources/jobs", "JobResourcesScreen"),
      row("/resources/government-tools", "GovernmentToolsScreen"),
      row("/settings/institutions", "InstitutionsScreen"),
      asForm(row("/settings/institutions/edit", "AddEditInstitutionScreen", Arg::OptionalId, {}, false,
                 pageOptions({{"type", "bank"}}))),
      row("/settings/brokers", "BrokersScreen"),
      asForm(row("/settings/brokers/edit", "AddEditInstitutionScreen", Arg::OptionalId, {}, false,
                 pageOptions({{"type", "broker"}}))),
      row("/transfers", "TransfersScreen"),
      asForm(pageRow("/transfers/log", "LogTransferScreen")),
      row("/investments", "InvestmentsScreen"),
      row("/investments/detail", "InvestmentAccountPage", Arg::Id),
      asForm(row("/investments/checkin", "InvestmentCheckinScreen", Arg::Id, {}, false, kPage)),
      row("/loans", "LoansScreen"),
      row("/loans/detail", "LoanPage", Arg::Id, {}, false, {{"kind", "owe"}}),
      asForm(row("/loans/payment", "LogLoanPaymentScreen", Arg::Map,
                 {textKey("loanId", true), numberKey("currentBalance", true), numberKey("minPayment")}, false, kPage)),
      row("/savings", "SavingsScreen"),
      asForm(pageRow("/savings/log", "LogSavingsEntryScreen")),
      row("/savings/goals", "GoalsScreen", Arg::None, {}, false, {{"title", "Savings Analysis"}}),
      row("/savings/goals/detail", "GoalDetailScreen", Arg::Id),
      pageRow("/accounts/rewards", "RewardsByCategoryScreen"),
      row("/settings/ai", "AiSettingsScreen", Arg::OptionalMap, {flagKey("fromOnboarding", false)}),
      row("/settings/learned-mappings", "LearnedMappingsScreen"),
      row("/settings/data-location", "DataLocationScreen"),
      pageRow("/settings/sync", "SyncStatusScreen"),
      row("/ai/vision-parser", "VisionReviewScreen"),
      row("/ai/assistant", "AiAssistantScreen"),
      row("/ai/process-statement", "ProcessStatementScreen"),
      row("/ai/finance-builder", "FinanceBuilderScreen", Arg::LenientMap,
          {recordKey("result", "ActionPlanResult"), textKey("fileName"), flagKey("fromOnboarding", false),
           textKey("preselectMode"), flagKey("showSwitchToManualLink", false)}),
      withRequest("/ai/finance-builder-info", "FinanceBuilderInfoPage", Arg::OptionalMap,
                  {flagKey("fromOnboarding", true)}),
      withRequest(
          "/ai/finance-builder/consent-level", "AiConsentLevelScreen", Arg::OptionalMap,
          {flagKey("fromOnboarding", true), textKey("skipRoute"), textKey("nextRoute"), textKey("onboardingStepKey")},
          {{"embedded", false}}),
      row("/ai/excel-import", "ExcelImportScreen"),
      row("/ai/excel-import/manual", "ExcelImportManualScreen"),
      row("/settings/export", "ExportDataScreen"),
      row("/settings/error-log", "ErrorLogScreen"),
      row("/settings/tags", "TagsManagementScreen"),
      row("/settings/dashboard-mode", "DashboardModeScreen"),
      pageRow("/analytics/year-in-review", "YearInReviewScreen"),
      row("/checkup", "CheckupScreen"),
      row("/settings/notifications", "NotificationsScreen"),
      row("/subscriptions", "ManageSubscriptionsScreen"),
      asForm(row("/subscriptions/add", "AddEditSubscriptionScreen", Arg::OptionalId, {}, false, kPage)),
      row("/subscriptions/detail", "SubscriptionDetailScreen", Arg::Id),
      row("/subscriptions/analytics", "SubscriptionAnalyticsScreen"),
      row("/subscriptions/analytics/detail", "SubscriptionAnalyticsDetailScreen", Arg::Id),
      row("/subscriptions/suggestions", "SubscriptionSuggestionsScreen"),
      row("/export/monthly-summary", "ExportScreen"),
      row("/settings/backup", "BackupScreen"),
      row("/settings/accountability", "ExportScreen"),
      row("/settings/retirement-calculator", "RetirementCalculatorScreen"),
      row("/settings/quests", "QuestsSettingsScreen"),
      row("/income/safe-zone", "SpendingSafeZoneScreen"),
      row("/settings/security-upgrade", "SecurityUpgradeScreen"),
      row("/demo/tour", "DemoTourEntry"),
      row("/demo/sandbox", "DemoSandboxEntry"),
      row("/demo/tasks", "DemoTaskSelectionScreen"),
      row("/demo/practice", "GuidedPracticeEntry"),
      row("/demo/help", "HelpIndexScreen"),
  };
  return rows;
}

// Compares exactly, case included, row by row. A request without a name ends like an unknown one,
// with nullptr, which callers must test.
const RouteTableRow* findRow(const std::optional<QString>& name) {
  if (!name) return nullptr;
  for (const RouteTableRow& r : table())
    if (r.name == *name) return &r;
  return nullptr;
}

// Looks at the stored type and converts nothing, so the number 42 is no text id even though
// QVariant could turn it into "42".
bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }
bool isMap(const QVariant& v) { return v.typeId() == QMetaType::QVariantMap; }
// Accepts the listed integer and floating types. A bool or a text such as "12.5" is refused,
// although QVariant would convert both.
bool isNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

bool hasKind(const QVariant& v, const KeySpec& spec) {
  switch (spec.kind) {
    case Kind::Text:
      return isText(v);
    case Kind::Number:
      return isNumber(v);
    case Kind::Bool:
      return v.typeId() == QMetaType::Bool;
    case Kind::Record: {
      // A record is known by its registered type name, alone or after a namespace. For
      // ImpliedBalanceResult, "cw::ImpliedBalanceResult" passes, while "OldImpliedBalanceResult"
      // fails because the "::" is part of the ending. A pointer type fails too, as its name ends
      // with an asterisk.
      const QString type = QString::fromLatin1(v.metaType().name());
      return type == spec.recordType || type.endsWith(QStringLiteral("::") + spec.recordType);
    }
  }
  return false;
}

// Never returns, and the lines after a failed check rely on that, since they have no else or
// return of their own. A missing loan id reads: Route /loans/payment: "loanId" is required.
[[noreturn]] void fail(const RouteTableRow& r, const QString& what) {
  throw RouteArgumentError(QStringLiteral("Route ") + r.name + QStringLiteral(": ") + what);
}

// Goes through the row's keys, not the map's, so a key the row does not list is dropped without an
// error. It adds to `out`, which already holds the fixed values.
void readMap(const RouteTableRow& r, const QVariantMap& map, QVariantMap& out, bool lenientKinds) {
  for (const KeySpec& spec : r.keys) {
    const auto it = map.constFind(spec.key);
    // A missing key, an invalid value and an explicit null count the same. For /loans/payment a
    // null currentBalance throws, while a null minPayment just stays out of the values.
    if (it == map.constEnd() || !it->isValid() || it->isNull()) {
      if (spec.required) fail(r, QStringLiteral("\"") + spec.key + QStringLiteral("\" is required"));
      if (spec.fallback.isValid()) out.insert(spec.key, spec.fallback);
      continue;
    }
    if (!hasKind(*it, spec)) {
      if (lenientKinds && spec.fallback.isValid()) {
        out.insert(spec.key, spec.fallback);
        continue;
      }
      fail(r, QStringLiteral("\"") + spec.key + QStringLiteral("\" has the wrong kind"));
    }
    // The variant goes in as it came: a Number may be an int in one call and a double in the next,
    // so the screen has to convert it.
    out.insert(spec.key, *it);
  }
}

// Stands in for readMap when there is no map to read. It does not look at `required`, which works
// because the rows that can get here, those with OptionalMap or LenientMap, have no required keys.
QVariantMap defaultsOf(const RouteTableRow& r) {
  QVariantMap out;
  for (const KeySpec& spec : r.keys)
    if (spec.fallback.isValid()) out.insert(spec.key, spec.fallback);
  return out;
}

RouteArgs argsFor(const RouteTableRow& r, const RouteRequest& request) {
  RouteArgs args;
  args.routeName = r.name;
  args.screen = r.screen;
  args.values = r.fixed;
  const QVariant& a = request.arguments;
  const bool absent = !a.isValid() || a.isNull();
  switch (r.arg) {
    case Arg::None:
      break;
    case Arg::Id:
      // A missing argument fails this test as well, so the id is truly required; an empty text
      // passes.
      if (!isText(a)) fail(r, QStringLiteral("needs a text id"));
      args.values.insert(QStringLiteral("id"), a);
      break;
    case Arg::OptionalId:
      if (!absent) {
        if (!isText(a)) fail(r, QStringLiteral("the id must be a text"));
        args.values.insert(QStringLiteral("id"), a);
      }
      break;
    case Arg::TextOrNone:
      if (isText(a)) args.values.insert(QStringLiteral("id"), a);
      break;
    case Arg::OpenAdd: {
      // The type is tested before the value because toBool() would also take 1 or the text "true".
      // Unlike an id, "openAdd" is always put in, as false when there is no argument or the map
      // lacks the key.
      const bool open = isMap(a) && a.toMap().value(QStringLiteral("openAdd")).typeId() == QMetaType::Bool &&
                        a.toMap().value(QStringLiteral("openAdd")).toBool();
      args.values.insert(QStringLiteral("openAdd"), open);
      break;
    }
    case Arg::Map:
      if (!isMap(a)) fail(r, QStringLiteral("needs a map argument"));
      readMap(r, a.toMap(), args.values, false);
      break;
    case Arg::OptionalMap:
      if (absent) {
        // The defaults are merged into the fixed values, so /settings/ai opened without an
        // argument still gets fromOnboarding false.
        args.values.insert(defaultsOf(r));
      } else {
        if (!isMap(a)) fail(r, QStringLiteral("the argument must be a map"));
        readMap(r, a.toMap(), args.values, false);
      }
      break;
    case Arg::LenientMap:
      // The leniency is for the argument as a whole: a text gives the defaults, but a map whose
      // fromOnboarding is a text still throws.
      if (isMap(a)) readMap(r, a.toMap(), args.values, false);
      else args.values.insert(defaultsOf(r));
      break;
  }
  // The request carries the argument as it was given, including map keys that the row does not
  // list and readMap dropped.
  if (r.withRequest) args.request = RouteSettings{r.name, request.arguments};
  return args;
}

}  // namespace

// Runs the same checks as opening the route but builds no page. It throws for an unknown name,
// where onGenerateRoute answers with a page.
RouteArgs AppRouter::readArguments(const RouteRequest& request) {
  const RouteTableRow* r = findRow(request.name);
  if (!r) throw RouteArgumentError(QStringLiteral("Unknown route"));
  return argsFor(*r, request);
}

PageRoute AppRouter::onGenerateRoute(const RouteRequest& request) {
  const RouteTableRow* r = findRow(request.name);
  // An unknown name still gives a page to show, with an empty request; a known name with a bad
  // argument throws from argsFor instead.
  if (!r) return {makeUnknownRoutePage(request.name.value_or(QStringLiteral("(no name)"))), {}};
  const RouteArgs args = argsFor(*r, request);
  QWidget* page = ScreenRegistry::build(args);
  // The callback may run after the page is gone. A QPointer turns null when its QObject is
  // destroyed, so the test then skips the closing; a raw pointer would dangle.
  if (r->form) watchUnsavedInput(page, [page = QPointer<QWidget>(page)] {
      if (page) closeScreen(page);
    });
  return {page, args.request};
}

QStringList AppRouter::routeNames() {
  QStringList names;
  for (const RouteTableRow& r : table()) names.append(r.name);
  return names;
}

// An unknown route gives a null text and no exception; isForm likewise answers false for one.
QString AppRouter::screenFor(const QString& routeName) {
  const RouteTableRow* r = findRow(routeName);
  return r ? r->screen : QString();
}

bool AppRouter::isForm(const QString& routeName) {
  const RouteTableRow* r = findRow(routeName);
  return r && r->form;
}

// Several routes can share a screen and the first row wins: ExportScreen gives
// /export/monthly-summary, not /settings/accountability, and Step3PinSetupScreen gives
// /onboarding/pin-setup. Moving rows in the table can change the answer. An unknown screen gives
// an empty text.
QString AppRouter::routeFor(const QString& screen) {
  for (const RouteTableRow& r : table())
    if (r.screen == screen) return r.name;
  return {};
}

namespace {

// The table as the screen registry and the navigator see it.
class InstalledRouteTable final : public RouteTable {
 public:
  // These methods only forward to the static functions and the class holds no state, so one shared
  // instance is enough.
  PageRoute generate(const RouteRequest& request) const override { return AppRouter::onGenerateRoute(request); }
  RouteArgs readArguments(const RouteRequest& request) const override { return AppRouter::readArguments(request); }
  QStringList routeNames() const override { return AppRouter::routeNames(); }
  QString screenFor(const QString& routeName) const override { return AppRouter::screenFor(routeName); }
  QString routeFor(const QString& screen) const override { return AppRouter::routeFor(screen); }
  bool isForm(const QString& routeName) const override { return AppRouter::isForm(routeName); }
};

}  // namespace

void AppRouter::install() {
  // Static because the registry is given its address, which must stay valid after this function
  // returns. A second call passes the same address again.
  static const InstalledRouteTable table;
  ScreenRegistry::installRouteTable(&table);
}

}  // namespace cw
