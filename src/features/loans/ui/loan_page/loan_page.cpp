#include "features/loans/ui/loan_page/loan_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/loans/ui/components/loan_interest_calculator.h"
#include "features/loans/ui/loan_page/components/loan_page_header.h"
#include "features/loans/ui/loan_page/components/loan_page_panels.h"
#include "features/loans/ui/loan_page/components/loan_payoff_tab.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/screen_pop.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

QString loanTabValue(LoanTab t) {
  switch (t) {
    case LoanTab::payoff: return QStringLiteral("payoff");
    case LoanTab::interest: return QStringLiteral("interest");
    case LoanTab::payments: break;
  }
  return QStringLiteral("payments");
}

}  // namespace

LoanPage::LoanPage(LoanPageKind kind, QString loanId, std::optional<QString> selectedPaymentId, QWidget* parent)
    : DetailPageShell(QStringLiteral("LoanPage"), false, parent),
      kind_(kind),
      loanId_(std::move(loanId)),
      provider_(new LoanPageProvider(AppSession::current()->database(), loanId_, kind_, this)),
      selectedId_(std::move(selectedPaymentId)) {
  connect(provider_, &LoanPageProvider::changed, this, &LoanPage::refresh);
  rebuildBody();
}

LoanPage::~LoanPage() { provider_->dispose(); }

std::optional<QString> LoanPage::selected() const { return provider_->matchPayment(selectedId_); }

bool LoanPage::recordLoaded() const { return provider_->loaded(); }
bool LoanPage::recordPresent() const { return provider_->present(); }

void LoanPage::refresh() {
  setTitleText(provider_->title());
  if (payoff_ && provider_->loan()) {
    payoff_->setLoan(*provider_->loan());
    payoff_->setPayments(provider_->payments());
  }
  const Body wanted = wantedBody();
  if (wanted == Body::missing && wasShown_) {
    wasShown_ = false;
    QPointer<LoanPage> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self) self->onArchived();
    });
  }
  if (wanted == Body::wide || wanted == Body::narrow) wasShown_ = true;
  // The payments may arrive after the loan: a preselection then matches late,
  // and a removed payment falls back to "Select a payment".
  if (wanted != body_ || (body_ == Body::wide && selected() != builtSelection_)) rebuildBody();
}

void LoanPage::onArchived() {
  // The first page of its navigator stays, showing that the loan is gone.
  if (!canPopScreen(this)) return;
  for (ModalOverlay* overlay : ModalOverlay::openOverlays(window())) overlay->finish();
  closeScreen(this);
}

void LoanPage::setTab(LoanTab tab) {
  if (tab == tab_) return;
  tab_ = tab;
  rebuildBody();
}

void LoanPage::select(const QString& paymentId) {
  if (infoOpen_) selectedId_ = paymentId;
  else if (selected() == paymentId || selectedId_ == paymentId) selectedId_.reset();
  else selectedId_ = paymentId;
  infoOpen_ = false;
  rebuildBody();
}

void LoanPage::clearSelection() {
  selectedId_.reset();
  rebuildBody();
}

void LoanPage::rebuildBody() {
  // Own sheets are set once the body is in place, not at every level it is
  // assembled in.
  StyleSheetBatch sheets;
  beginBody();
  payoff_ = nullptr;
  builtSelection_ = selected();
  QWidget* content = nullptr;
  switch (body_) {
    case Body::loading: content = busyBarBody(QStringLiteral("loanPageLoading")); break;
    case Body::missing:
      content = missingBody(QStringLiteral("This loan is no longer available."), QStringLiteral("loanMissing"));
      break;
    case Body::narrow: content = buildNarrow(); break;
    case Body::wide: content = buildWide(); break;
  }
  setBodyContent(content);
}

QWidget* LoanPage::buildTabs() {
  if (kind_ == LoanPageKind::given) {
    QLabel* heading = makeBoldLabel(QStringLiteral("Payments received"), TextRole::TitleSmall);
    heading->setObjectName(QStringLiteral("loanPaymentsHeading"));
    return heading;
  }
  auto* tabs = new SegmentedButton({{QStringLiteral("payments"), QStringLiteral("Payments"), std::nullopt},
                                    {QStringLiteral("payoff"), QStringLiteral("Payoff"), std::nullopt},
                                    {QStringLiteral("interest"), QStringLiteral("Interest"), std::nullopt}});
  tabs->setObjectName(QStringLiteral("loanTabs"));
  tabs->setFixedWidth(kTabsWidth);
  tabs->setSelected(loanTabValue(tab_));
  QPointer<LoanPage> self(this);
  connect(tabs, &SegmentedButton::chosen, this, [self](const QString& v) {
    if (!self) return;
    self->setTab(v == QLatin1String("payoff")     ? LoanTab::payoff
                 : v == QLatin1String("interest") ? LoanTab::interest
                                                  : LoanTab::payments);
  });
  return tabs;
}

QWidget* LoanPage::tabBody(bool wide) {
  QPointer<LoanPage> self(this);
  if (tab_ == LoanTab::payoff && provider_->loan()) {
    auto* tab = new LoanPayoffTab(*provider_->loan(), provider_->payments(), [self] {
      if (self) openPlanLoanPaymentFor(self, self->provider_);
    });
    payoff_ = tab;
    return tab;
  }
  if (tab_ == LoanTab::interest && provider_->loan()) {
    const Loan& l = *provider_->loan();
    if (l.apr && l.currentBalance > 0) {
      auto* calc = new LoanInterestCalculator(l, provider_->payments());
      auto* body = new QWidget;
      auto* v = new QVBoxLayout(body);
      v->setContentsMargins(16, 12, 16, 24);
      v->addWidget(calc);
      v->addStretch(1);
      return makeScrollArea(body);
    }
    QLabel* note = makeLabel(l.currentBalance > 0 ? QStringLiteral("Add the APR (Info, then Edit) to see how interest builds up.")
                                                  : QStringLiteral("This loan is paid off."),
                             TextRole::BodyMedium, true);
    note->setObjectName(QStringLiteral("loanInterestNote"));
    note->setAlignment(Qt::AlignCenter);
    return centredBody(note);
  }
  if (wide)
    return new LoanPaymentsLedger(provider_, selected(), [self](const QString& id) {
      if (self) self->select(id);
    }, false);
  return nullptr;
}

QWidget* LoanPage::sidePanel() {
  QPointer<LoanPage> self(this);
  QWidget* panel = nullptr;
  if (infoOpen_) {
    panel = new LoanInfoPanel(provider_, [self] {
      if (self) self->closeInfo();
    });
  } else if (tab_ == LoanTab::payments) {
    if (const std::optional<QString> id = selected()) {
      panel = new LoanPaymentPanel(provider_, *id, [self] {
        if (self) self->clearSelection();
      });
    } else {
      auto* empty = new QWidget;
      empty->setObjectName(QStringLiteral("loanEmptyPanel"));
      auto* v = new QVBoxLayout(empty);
      v->addStretch(1);
      v->addWidget(new IconView(MaterialIcon::Receipt, 40, appColors().outline), 0, Qt::AlignHCenter);
      QLabel* l = makeLabel(QStringLiteral("Select a payment"), TextRole::BodyMedium, true);
      l->setAlignment(Qt::AlignCenter);
      v->addWidget(l);
      v->addStretch(1);
      panel = empty;
    }
  }
  if (panel) panel->setFixedWidth(kSidePanelWidth);
  return panel;
}

QWidget* LoanPage::buildWide() {
  QPointer<LoanPage> self(this);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("loanPageWide"));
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
  hv->addWidget(new LoanPageHeader(provider_, true));
  hv->addWidget(new LoanPageActions(provider_, infoOpen_, [self] {
    if (self) self->toggleInfo();
  }));
  auto* tabsRow = new QHBoxLayout;
  tabsRow->setContentsMargins(16, 0, 16, 8);
  tabsRow->addWidget(buildTabs());
  tabsRow->addStretch(1);
  v->addLayout(tabsRow);
  v->addWidget(makeDivider());
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  v->addLayout(row, 1);
  row->addWidget(tabBody(true), 1);
  if (QWidget* side = sidePanel()) {
    row->addWidget(makeDivider(Qt::Vertical));
    row->addWidget(side);
  }
  return page;
}

QWidget* LoanPage::buildNarrow() {
  QPointer<LoanPage> self(this);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("loanPageNarrow"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // In place before it is filled: a built subtree moved in is restyled.
  setBodyContent(page);
  if (kind_ == LoanPageKind::owe) {
    auto* tabsRow = new QHBoxLayout;
    tabsRow->setContentsMargins(16, 8, 16, 8);
    tabsRow->addStretch(1);
    tabsRow->addWidget(buildTabs());
    tabsRow->addStretch(1);
    v->addLayout(tabsRow);
  }
  if (tab_ != LoanTab::payments && kind_ == LoanPageKind::owe) {
    v->addWidget(tabBody(false), 1);
    return page;
  }
  auto* list = new QWidget;
  auto* lv = new QVBoxLayout(list);
  lv->setContentsMargins(16, 8, 16, 24);
  lv->setSpacing(12);
  v->addWidget(makeScrollArea(list), 1);
  lv->addWidget(new LoanPageHeader(provider_, false));
  lv->addWidget(new LoanPageActions(provider_, false, [self] {
    if (self) self->openInfoSheet();
  }));
  lv->addWidget(new LoanPaymentsLedger(provider_, std::nullopt, [self](const QString& id) {
    if (self) self->openPaymentSheet(id);
  }, true));
  lv->addStretch(1);
  return page;
}

QWidget* LoanPage::untilGone(QWidget* panel) {
  // Once the loan is gone the sheet shows nothing.
  QPointer<QWidget> shown(panel);
  QPointer<LoanPageProvider> p(provider_);
  connect(provider_, &LoanPageProvider::changed, panel, [shown, p] {
    if (shown && p && p->loaded() && !p->present()) shown->hide();
  });
  return panel;
}

ModalOverlay* LoanPage::openInfoSheet() {
  return openDetailSheet(QStringLiteral("loanInfoSheet"), [this](std::function<void()> close, std::function<void()>) {
    return untilGone(new LoanInfoPanel(provider_, close));
  });
}

ModalOverlay* LoanPage::openPaymentSheet(const QString& paymentId) {
  return openDetailSheet(QStringLiteral("loanPaymentSheet"),
                         [this, paymentId](std::function<void()> close, std::function<void()>) {
                           return untilGone(new LoanPaymentPanel(provider_, paymentId, close));
                         });
}

// The workspace's sidebar marks this loan.
void LoanPage::firstShown() {
  if (AccountsShellScope* scope = AccountsShellScope::maybeOf(this)) scope->openAccountId()->set(loanId_);
}

void registerLoanPageScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("LoanPage"), [](const RouteArgs& args) -> QWidget* {
    if (!AppSession::isUnlocked()) return nullptr;
    const LoanPageKind kind = args.value(QStringLiteral("kind")).toString() == QLatin1String("given")
                                  ? LoanPageKind::given
                                  : LoanPageKind::owe;
    std::optional<QString> selected;
    const QString s = args.value(QStringLiteral("selectedPaymentId")).toString();
    if (!s.isEmpty()) selected = s;
    return new LoanPage(kind, args.value(QStringLiteral("id")).toString(), selected);
  });
}

}  // namespace cw
