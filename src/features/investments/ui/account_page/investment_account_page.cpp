/*
 * Builds the body of one investment account's page from the provider's data and the chosen tab,
 * year and entry. Clicks in the child widgets come back through callbacks into setTab, setYear and
 * select, which store the new state and call rebuildBody; provider changes reach it through
 * scheduleRebuild. rebuildBody takes the spinner, the missing notice, the narrow column or the
 * wide arrangement according to body_. As the widgets are replaced each time, state that must
 * outlast a rebuild belongs in a member of the page.
 */
#include "features/investments/ui/account_page/investment_account_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "shared/widgets/empty_tx_panel.h"
#include "features/investments/investment_page_provider.h"
#include "features/investments/ui/account_page/components/investment_activity_ledger.h"
#include "features/investments/ui/account_page/components/investment_entry_detail.h"
#include "features/investments/ui/account_page/components/investment_info_panel.h"
#include "features/investments/ui/account_page/components/investment_page_actions.h"
#include "features/investments/ui/account_page/components/investment_page_header.h"
#include "features/investments/ui/account_page/components/investment_performance_tab.h"
#include "features/investments/ui/components/investment_year_widgets.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

constexpr auto kShowChartIcon = static_cast<MaterialIcon>(0xe6e1);
constexpr auto kCalendarMonthIcon = static_cast<MaterialIcon>(0xebcc);

// The strings must equal the segment values made in tabs(), where setSelected picks the segment by
// them. A value outside the enum reads as activity.
QString investmentTabValue(InvestmentPageTab t) {
  switch (t) {
    case InvestmentPageTab::performance: return QStringLiteral("performance");
    case InvestmentPageTab::monthly: return QStringLiteral("monthly");
    case InvestmentPageTab::activity: break;
  }
  return QStringLiteral("activity");
}

}  // namespace

// provider_ is made from the member accountId_, not from the parameter, which has been moved from
// by then. That relies on accountId_ being declared before provider_, as members are initialised
// in declaration order.
InvestmentAccountPage::InvestmentAccountPage(QString accountId, std::optional<QString> selectedId, QWidget* parent)
    : DetailPageShell(QStringLiteral("InvestmentAccountPage"), true, parent),
      accountId_(std::move(accountId)),
      provider_(new InvestmentPageProvider(accountId_, this)),
      selectedId_(std::move(selectedId)) {
  connect(provider_, &InvestmentPageProvider::changed, this, &InvestmentAccountPage::scheduleRebuild);
  rebuildBody();
}

// Runs while the page is still whole: the provider is a child of the page, and QObject deletes
// children only after this body has finished.
InvestmentAccountPage::~InvestmentAccountPage() { provider_->dispose(); }

bool InvestmentAccountPage::recordLoaded() const { return provider_->loaded(); }
bool InvestmentAccountPage::recordPresent() const { return bool(provider_->account()); }

void InvestmentAccountPage::setTab(InvestmentPageTab tab) {
  // The tab already open is left alone, which spares a rebuild. selectedId_ is kept across tabs,
  // so the entry shows again on return to Activity.
  if (tab == tab_) return;
  tab_ = tab;
  rebuildBody();
}

void InvestmentAccountPage::setYear(std::optional<int> year) {
  year_ = year;
  rebuildBody();
}

void InvestmentAccountPage::select(const QString& entryId) {
  // infoOpen_ is tested before it is cleared below. With entry A selected and the info panel open,
  // a tap on A keeps A selected; the next tap on A finds the panel closed and clears the
  // selection.
  if (infoOpen_) selectedId_ = entryId;
  else if (selectedId_ == entryId) selectedId_.reset();
  else selectedId_ = entryId;
  infoOpen_ = false;
  rebuildBody();
}

void InvestmentAccountPage::clearSelection() {
  selectedId_.reset();
  rebuildBody();
}

void InvestmentAccountPage::rebuildBody() {
  // Own sheets are set once the body is in place, not at every level it is
  // assembled in.
  StyleSheetBatch sheets;
  rebuildPending_ = false;
  const auto& account = provider_->account();
  setTitleText(account ? account->account.name : QString());
  beginBody();
  // Only buildWide sets it again, so sidePanel() is null after a rebuild that makes no side panel.
  side_ = nullptr;
  QWidget* content = nullptr;
  switch (body_) {
    case Body::loading: content = spinnerBody(); break;
    case Body::missing:
      content = missingBody(QStringLiteral("This account is no longer available."), QStringLiteral("investmentMissing"));
      break;
    case Body::narrow: content = buildNarrow(); break;
    case Body::wide: content = buildWide(); break;
  }
  // The narrow and wide builders have already put their widget in place and return the same one,
  // so for them this call repeats; for the spinner and the missing notice it is the first.
  setBodyContent(content);
  // Sent last, with the new content in place. The batch above is still open then, so slots
  // connected directly run inside it.
  Q_EMIT rebuilt();
}

QWidget* InvestmentAccountPage::tabs(bool icons) {
  auto icon = [icons](MaterialIcon g) { return icons ? std::optional<MaterialIcon>(g) : std::optional<MaterialIcon>(); };
  auto* sw = new SegmentedButton({{QStringLiteral("activity"), QStringLiteral("Activity"), icon(MaterialIcon::Receipt)},
                                  {QStringLiteral("performance"), QStringLiteral("Performance"), icon(kShowChartIcon)},
                                  {QStringLiteral("monthly"), QStringLiteral("Monthly"), icon(kCalendarMonthIcon)}});
  sw->setObjectName(QStringLiteral("investmentTabs"));
  sw->setSelected(investmentTabValue(tab_));
  QPointer<InvestmentAccountPage> self(this);
  connect(sw, &SegmentedButton::chosen, this, [self](const QString& v) {
    if (!self) return;
    // Turns the segment value back into a tab, with anything unknown taken as activity. setTab
    // rebuilds the body that holds this button, so the handler must not use the button afterwards.
    self->setTab(v == QLatin1String("performance") ? InvestmentPageTab::performance
                 : v == QLatin1String("monthly")   ? InvestmentPageTab::monthly
                                                   : InvestmentPageTab::activity);
  });
  return sw;
}

QWidget* InvestmentAccountPage::yearChips(QWidget* parent) {
  QPointer<InvestmentAccountPage> self(this);
  return new InvestmentYearTabBar(
      provider_->years(), year_,
      [self](std::optional<int> y) {
        if (self) self->setYear(y);
      },
      parent);
}

QWidget* InvestmentAccountPage::tabBody(bool wide) {
  QPointer<InvestmentAccountPage> self(this);
  switch (tab_) {
    case InvestmentPageTab::performance: return new InvestmentPerformanceTab(*provider_, year_, !wide);
    case InvestmentPageTab::monthly: return new InvestmentMonthlyTab(*provider_, year_, !wide);
    case InvestmentPageTab::activity: break;
  }
  // While the info panel is open the ledger gets no selection, though selectedId_ is kept. The
  // narrow ledger below gets none either: its taps open a sheet and leave selectedId_ alone.
  if (wide)
    return new InvestmentActivityLedger(
        *provider_, provider_->ledger(year_), infoOpen_ ? std::optional<QString>() : selectedId_,
        [self](const QString& id) {
          if (self) self->select(id);
        },
        false);
  return new InvestmentActivityLedger(
      *provider_, provider_->ledger(year_), std::nullopt,
      [self](const QString& id) {
        if (self) self->openEntrySheet(id);
      },
      true);
}

// The side panel and the entry sheet both get their content here and differ in the callbacks they
// pass. An id that no longer matches an entry gives null, which buildSidePanel turns into the
// empty panel.
QWidget* InvestmentAccountPage::detail(const std::optional<QString>& entryId, std::function<void()> onClose,
                                       std::function<void(const QString&)> onSelect) {
  if (!entryId) return nullptr;
  // All years: a part of a paycheck or an entry of another year is found too.
  std::optional<InvLedgerEntry> entry = provider_->ledger(std::nullopt).find(*entryId);
  if (!entry) return nullptr;
  return new InvestmentEntryDetail(*provider_, std::move(*entry), std::move(onSelect), std::move(onClose));
}

// The info panel goes before the tab: it shows on any tab, an entry just on Activity. With entry A
// selected, Monthly open and the info panel closed, the result is null and the tab body gets the
// full width.
QWidget* InvestmentAccountPage::buildSidePanel() {
  QPointer<InvestmentAccountPage> self(this);
  QWidget* panel = nullptr;
  if (infoOpen_) {
    panel = new InvestmentInfoPanel(
        *provider_,
        [self] {
          if (self) self->closeInfo();
        },
        [self] {
          if (self) self->onArchived();
        });
  } else if (tab_ == InvestmentPageTab::activity) {
    panel = detail(
        selectedId_,
        [self] {
          if (self) self->clearSelection();
        },
        [self](const QString& id) {
          if (self) self->select(id);
        });
    if (!panel) panel = new EmptyTxPanel;
  }
  if (panel) panel->setFixedWidth(kSidePanelWidth);
  return panel;
}

QWidget* InvestmentAccountPage::buildWide() {
  QPointer<InvestmentAccountPage> self(this);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("investmentPageWide"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // In place before it is filled: a built subtree moved in is restyled.
  setBodyContent(page);
  auto* headerBlock = new QWidget;
  auto* hv = new QVBoxLayout(headerBlock);
  hv->setContentsMargins(16, 16, 16, 8);
  hv->setSpacing(12);
  v->addWidget(headerBlock);
  hv->addWidget(new InvestmentPageHeader(provider_, true));
  hv->addWidget(new InvestmentPageActions(provider_->account()->account, infoOpen_, [self] {
    if (self) self->toggleInfo();
  }));
  auto* controls = new QHBoxLayout;
  controls->setContentsMargins(16, 0, 16, 8);
  controls->setSpacing(12);
  controls->addWidget(tabs(true), 0, Qt::AlignVCenter);
  controls->addStretch(1);
  controls->addWidget(yearChips(page), 0, Qt::AlignVCenter);
  v->addLayout(controls);
  v->addWidget(makeDivider());
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  v->addLayout(row, 1);
  row->addWidget(tabBody(true), 1);
  if (QWidget* side = buildSidePanel()) {
    row->addWidget(makeDivider(Qt::Vertical));
    row->addWidget(side);
    side_ = side;
  }
  return page;
}

// Like buildWide, this needs the account to be present, as it is dereferenced without a test. The
// actions get false for the info state because the details open in a sheet here; infoOpen_ itself
// is not touched.
QWidget* InvestmentAccountPage::buildNarrow() {
  QPointer<InvestmentAccountPage> self(this);
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("investmentPageNarrow"));
  auto* v = new QVBoxLayout(list);
  v->setContentsMargins(16, 8, 16, 24);
  v->setSpacing(12);
  QWidget* area = makeScrollArea(list);
  // In place before it is filled: a built subtree moved in is restyled.
  setBodyContent(area);
  v->addWidget(new InvestmentPageHeader(provider_, false));
  v->addWidget(new InvestmentPageActions(provider_->account()->account, false, [self] {
    if (self) self->openInfoSheet();
  }));
  v->addWidget(tabs(false), 0, Qt::AlignLeft);
  v->addWidget(yearChips(list));
  v->addWidget(tabBody(false));
  v->addStretch(1);
  return area;
}

ModalOverlay* InvestmentAccountPage::openInfoSheet() {
  return openInfoPanelSheet(QStringLiteral("investmentInfoSheet"),
                            [this](std::function<void()> close, std::function<void()> archived) -> QWidget* {
                              return new InvestmentInfoPanel(*provider_, close, archived);
                            });
}

ModalOverlay* InvestmentAccountPage::openEntrySheet(const QString& entryId) {
  QPointer<InvestmentAccountPage> self(this);
  // The sheet's own entry: opening a part of a paycheck replaces it.
  auto current = std::make_shared<QString>(entryId);
  // The builder and the tap callback share one string. Opened on entry A, a tap on part B writes B
  // into it, and the builder, run again by refill, looks up B. selectedId_ is not involved, so the
  // page's own selection stays as it was.
  return openDetailSheet(
      QStringLiteral("investmentEntrySheet"),
      [self, current](std::function<void()> close, std::function<void()> refill) -> QWidget* {
        if (!self) return nullptr;
        return self->detail(*current, close, [current, refill](const QString& id) {
          *current = id;
          refill();
        });
      },
      true);
}

// The workspace's sidebar marks this account.
void InvestmentAccountPage::firstShown() {
  // Without an accounts shell around the page the scope is null and nothing is marked.
  if (AccountsShellScope* scope = AccountsShellScope::maybeOf(this)) scope->openAccountId()->set(accountId_);
}

void registerInvestmentAccountPage() {
  ScreenRegistry::registerScreen(QStringLiteral("InvestmentAccountPage"), [](const RouteArgs& args) -> QWidget* {
    // No page is made while the session is locked, so whoever opens the route must expect null.
    if (!AppSession::isUnlocked()) return nullptr;
    std::optional<QString> selected;
    const QString s = args.value(QStringLiteral("selectedEntryId")).toString();
    if (!s.isEmpty()) selected = s;
    return new InvestmentAccountPage(args.value(QStringLiteral("id")).toString(), selected);
  });
}

}  // namespace cw
