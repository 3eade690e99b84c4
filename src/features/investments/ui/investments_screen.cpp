#include "features/investments/ui/investments_screen.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include "shared/widgets/defer_first_polish.h"
#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/clock.h"
#include "core/database/daos/app_config_dao.h"
#include "core/run_logging_errors.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/investments/ui/add_edit_investment_account_screen.h"
#include "features/investments/ui/components/empty_accounts.h"
#include "features/investments/ui/components/investments_intro_screen.h"
#include "features/investments/ui/components/investments_list_screen.h"
#include "features/investments/ui/components/portfolio_summary_header.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

const QString kIntroKey = QStringLiteral("has_seen_investments_intro");

}  // namespace

bool openAddInvestmentAccount(QWidget* context) {
  AppSession* session = AppSession::current();
  if (!session) return false;
  const bool written = runReportingErrors(context, QStringLiteral("Error saving setting"), [session] {
    appConfigDao(session->database()).setValue(kIntroKey, QStringLiteral("1"));
  });
  if (!written) return false;
  openFormAdaptive(context, [](bool asDialog) -> QWidget* {
    InvestmentAccountFormArgs a;
    a.asDialog = asDialog;
    return new AddEditInvestmentAccountScreen(a);
  });
  return true;
}

InvestmentsScreen::InvestmentsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("InvestmentsScreen"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // A failed read keeps the screen empty rather than guessing the flag.
  if (AppSession* session = AppSession::current()) {
    std::optional<QString> stored;
    if (runLoggingErrors(QStringLiteral("Investments intro flag"),
                         [&] { stored = appConfigDao(session->database()).getValue(kIntroKey); })) {
      introSeen_ = stored.has_value();
      introChecked_ = true;
    }
  }
}

DesktopAccountsShell* InvestmentsScreen::shell() const { return qobject_cast<DesktopAccountsShell*>(current_); }

void InvestmentsScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  arrange();
}

void InvestmentsScreen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  arrange();
}

void InvestmentsScreen::arrange(bool force) {
  if (!introChecked_) return;
  const bool wide = width() >= kShellWidth && !AccountsShellScope::isActive(this);
  if (wide_ == wide && !force) return;
  const bool changed = wide_ != wide;
  wide_ = wide;
  if (wide) {
    sub_.cancel();
    discardWidget(current_);
    current_ = new DesktopAccountsShell(AccountSection::investments, true, this);
    layout()->addWidget(current_);
    return;
  }
  if (changed || !sub_.active()) {
    accounts_.clear();
    AppSession* session = AppSession::current();
    if (session) {
      // Nothing is built until the accounts arrive: the introduction built
      // for an empty list would be replaced by the list a turn later.
      discardWidget(current_);
      const auto logged = logStreamError("Investments", "accounts");
      sub_ = investmentsDao(session->database())
                 .watchAccountsWithSnapshot(
                     [this](const std::vector<InvestmentAccountWithSnapshot>& list) {
                       accounts_ = list;
                       showNarrow();
                     },
                     [this, logged](const std::exception& e) {
                       logged(e);
                       showNarrow();
                     });
      return;
    }
  }
  showNarrow();
}

void InvestmentsScreen::showNarrow() {
  if (wide_.value_or(true)) return;
  // Own sheets are set once the body is in place, not at every level it is
  // assembled in.
  StyleSheetBatch sheets;
  discardWidget(current_);
  if (!accounts_.empty() || introSeen_) {
    // Made in this screen, which is in the window already: styled once.
    current_ = new InvestmentsListScreen(accounts_, [this] { openAdd(); }, this);
  } else {
    QPointer<InvestmentsScreen> self(this);
    current_ = new InvestmentsIntroScreen(
        [self] {
          if (self) closeScreen(self);
        },
        [this] { openAdd(); }, this);
  }
  layout()->addWidget(current_);
}

void InvestmentsScreen::openAdd() {
  // The form opens over this screen; the list under it no longer shows the introduction.
  if (!openAddInvestmentAccount(this)) return;
  introSeen_ = true;
  if (!wide_.value_or(true)) showNarrow();
}

InvestmentsInlineBody::InvestmentsInlineBody(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("InvestmentsInlineBody"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  brokers_ = loadInvestmentBrokers();
  // The body waits for its accounts: an empty state built first would be
  // cleared and the list built in its place a turn later (also where the
  // stored list style, loaded below, asks for a rebuild at once).
  waiting_ = AppSession::current() != nullptr;
  AccountListStylePref& pref = AccountListStylePref::instance();
  connect(&pref, &AccountListStylePref::investmentStyleChanged, this, &InvestmentsInlineBody::rebuild);
  pref.load();
  if (AppSession* session = AppSession::current()) {
    sub_ = investmentsDao(session->database())
               .watchAccountsWithSnapshot(
                   [this](const std::vector<InvestmentAccountWithSnapshot>& list) {
                     accounts_ = list;
                     waiting_ = false;
                     rebuild();
                   },
                   [this, log = logStreamError("Investments", "accounts")](const std::exception& e) {
                     log(e);
                     if (!waiting_) return;
                     waiting_ = false;
                     rebuild();
                   });
  }
  if (!waiting_) rebuild();
}

void InvestmentsInlineBody::rebuild() {
  if (waiting_) return;
  // Own sheets are set once the body is in place, not at every level it is
  // assembled in.
  StyleSheetBatch sheets;
  clearLayoutLater(column_);
  const AccountListStyle style = AccountListStylePref::instance().investmentStyle();
  const bool any = !accounts_.empty();
  auto* top = new QWidget;
  auto* tv = new QVBoxLayout(top);
  tv->setContentsMargins(16, 12, 16, 8);
  tv->setSpacing(6);
  auto* header = new AccountListHeader(QStringLiteral("Investments"), investmentAccountCountText(int(accounts_.size())),
                                       style, [](AccountListStyle s) { AccountListStylePref::instance().setInvestmentStyle(s); });
  header->setObjectName(QStringLiteral("investmentsHeader"));
  tv->addWidget(header);
  if (any) tv->addWidget(new ListStyleSavedNote(style));
  column_->addWidget(top);
  column_->addWidget(makeDivider());
  const auto add = [this] { openAddInvestmentAccount(this); };
  if (!any) {
    column_->addWidget(new EmptyAccounts(add), 1);
    return;
  }
  // The summary's and the add row's labels are made apart and styled once,
  // when placed.
  const DeferFirstPolish deferPolish;
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(16, 12, 16, 88);
  v->setSpacing(12);
  // In place before it is filled: a built subtree moved in is restyled.
  column_->addWidget(makeScrollArea(body), 1);
  v->addWidget(new InvestmentSummaryStrip(InvestmentListSummary::of(accounts_, QDateTime::fromMSecsSinceEpoch(nowMs()))));
  QWidget* addRow = makeInvestmentAddRow(add);
  if (style == AccountListStyle::tiles)
    v->addWidget(new InvestmentTileGrid(accounts_, brokers_, addRow));
  else
    v->addWidget(new InvestmentTableList(accounts_, addRow, style == AccountListStyle::grouped));
  v->addStretch(1);
}

void registerInvestmentsHubScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("InvestmentsScreen"),
                            [](const RouteArgs&) -> QWidget* { return new InvestmentsScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("InvestmentsInlineBody"),
                            [](const RouteArgs&) -> QWidget* { return new InvestmentsInlineBody; });
  registerInvestmentOpeners();
}

void registerInvestmentOpeners() {
  ScreenRegistry::registerOpener(QStringLiteral("AddInvestmentAccount"),
                                 [](QWidget* context, const QVariantMap&) { openAddInvestmentAccount(context); });
}

}  // namespace cw
