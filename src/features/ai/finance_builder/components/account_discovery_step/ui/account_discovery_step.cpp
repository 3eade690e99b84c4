/*
 * Shows the discovered accounts by type, with one tab and one scroll page per type, and keeps them
 * in step with the provider's session. A provider change goes through onProviderChange, which
 * carries the selected tab and the visited set over to the new type list before rebuild refills
 * the pages; a tab click goes to rebuild directly. types_ is the order they share: tab i, stack
 * page i and types_[i] have to mean the same type. Account cards survive a refill because they are
 * looked up by discovery id.
 */
#include "features/ai/finance_builder/components/account_discovery_step/ui/account_discovery_step.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/error_logger.h"
#include "features/ai/finance_builder/components/account_discovery_card/discovery_card_logic.h"
#include "features/ai/finance_builder/components/account_discovery_card/ui/account_discovery_card.h"
#include "features/ai/finance_builder/components/account_discovery_card/ui/discovery_form_opener.h"
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "features/ai/finance_builder/ui/finance_builder_ui_services.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kPageMaxWidth = 900;
// The font's crossed-out money glyph (money_off), which no other screen draws.
constexpr auto kMoneyOffGlyph = static_cast<MaterialIcon>(0xe25c);

MaterialIcon typeIcon(const QString& type) {
  if (type == QLatin1String("bank")) return MaterialIcon::AccountBalance;
  if (type == QLatin1String("credit_card")) return MaterialIcon::CreditCard;
  if (type == QLatin1String("investment")) return MaterialIcon::TrendingUp;
  if (type == QLatin1String("loan")) return kMoneyOffGlyph;
  // A type outside the four still gets an icon, so its tab is never left without a glyph.
  return MaterialIcon::AccountBalanceWallet;
}

int accountCount(const BuilderSession* session, const QString& type) {
  if (!session) return 0;
  int n = 0;
  // Accounts the app already holds count here, unlike in the page title. With three bank accounts,
  // one of them stored, the tab shows (3) while the title counts 2.
  for (const auto& a : session->discoveredAccounts) n += a.accountType == type ? 1 : 0;
  return n;
}

// Returned without a parent; the layout it is added to takes it over. The click handler keeps its
// own copy of onAdd and is tied to the header, so it goes when a refill discards the header.
QWidget* bankSectionHeader(MaterialIcon glyph, const QString& title, std::function<void()> onAdd) {
  const QColor green = discoveryTypeColor(QStringLiteral("bank"));
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("bankSectionHeader"));
  header->setProperty("sectionTitle", title);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(4, 12, 0, 2);
  row->setSpacing(8);
  row->addWidget(new IconView(glyph, 20, green));
  auto* label = makeBoldLabel(title, TextRole::TitleSmall);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(green)));
  row->addWidget(label, 1);
  auto* add = makeButton(QStringLiteral("Add"), ButtonVariant::Text);
  add->setObjectName(QStringLiteral("sectionAdd"));
  add->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
  QObject::connect(add, &QPushButton::clicked, header, [onAdd] { onAdd(); });
  row->addWidget(add);
  return header;
}

QWidget* bankSectionEmpty(const QString& message, std::function<void()> onAdd) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("bankSectionEmpty"));
  // The selector names the object because a QLabel is a QFrame too: a plain QFrame rule would draw
  // the border around the label inside as well. The name must match the one set above.
  box->setStyleSheet(QStringLiteral("QFrame#bankSectionEmpty { border: 1px solid %1; border-radius: 12px; }")
                         .arg(cssColor(appColors().outlineVariant)));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(14, 8, 8, 8);
  row->setSpacing(10);
  row->addWidget(new IconView(MaterialIcon::AddCircleOutline, 20, appColors().onSurfaceVariant));
  row->addWidget(makeLabel(message, TextRole::BodyMedium, true), 1);
  auto* add = makeButton(QStringLiteral("Add one"), ButtonVariant::Text);
  add->setObjectName(QStringLiteral("sectionAddOne"));
  QObject::connect(add, &QPushButton::clicked, box, [onAdd] { onAdd(); });
  row->addWidget(add);
  return box;
}

}  // namespace

AccountDiscoveryStep::AccountDiscoveryStep(FinanceBuilderProvider* provider, bool fromOnboarding, QWidget* parent)
    : QWidget(parent), provider_(provider), fromOnboarding_(fromOnboarding) {
  setObjectName(QStringLiteral("AccountDiscoveryStep"));
  sidebar_ = new BuilderProgressSidebar(provider_);
  auto* column = addBuilderStepFrame(this, sidebar_);
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("discoveryAppBar"));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 8, 16, 8);
  barRow->setSpacing(8);
  // The close button, like the skip button further down, is built only outside onboarding.
  // Onboarding gets a small gap in its place.
  if (!fromOnboarding_) {
    QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Abandon setup"));
    close->setObjectName(QStringLiteral("abandonSetup"));
    connect(close, &QToolButton::clicked, this, &AccountDiscoveryStep::confirmDiscard);
    barRow->addWidget(close);
  } else {
    barRow->addSpacing(8);
  }
  title_ = makeLabel(QString(), TextRole::TitleLarge);
  title_->setObjectName(QStringLiteral("discoveryTitle"));
  barRow->addWidget(title_, 1);
  column->addWidget(bar);

  modes_ = new QStackedWidget;
  tabsMode_ = new QWidget;
  auto* tabsColumn = new QVBoxLayout(tabsMode_);
  tabsColumn->setContentsMargins(0, 0, 0, 0);
  tabsColumn->setSpacing(0);
  tabBar_ = new QTabBar;
  tabBar_->setObjectName(QStringLiteral("discoveryTabs"));
  tabBar_->setExpanding(false);
  tabBar_->setDrawBase(true);
  tabBar_->setElideMode(Qt::ElideNone);
  connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
    // QTabBar reports -1 when its last tab goes, and such an index must not reach types_. The type
    // is marked visited before rebuild so that the labels drawn there already show it.
    if (index < 0 || index >= static_cast<int>(types_.size())) return;
    visited_.insert(types_[static_cast<size_t>(index)]);
    rebuild();
  });
  tabsColumn->addWidget(tabBar_);
  stack_ = new QStackedWidget;
  tabsColumn->addWidget(stack_, 1);

  auto* bottom = new QWidget;
  bottom->setObjectName(QStringLiteral("discoveryBottom"));
  auto* bottomColumn = new QVBoxLayout(bottom);
  bottomColumn->setContentsMargins(16, 10, 16, 12);
  bottomColumn->setSpacing(4);
  auto* nextRow = new QHBoxLayout;
  indicator_ = makeLabel(QString(), TextRole::LabelLarge, true);
  indicator_->setObjectName(QStringLiteral("tabIndicator"));
  nextRow->addWidget(indicator_);
  nextRow->addStretch(1);
  next_ = makeButton(QStringLiteral("Confirm & Continue"), ButtonVariant::Filled);
  next_->setObjectName(QStringLiteral("confirmContinue"));
  next_->setIcon(materialIcon(MaterialIcon::ArrowForward, appColors().onPrimary));
  // The reversed direction puts the arrow after the text instead of before it.
  next_->setLayoutDirection(Qt::RightToLeft);
  next_->setMinimumSize(180, 44);
  connect(next_, &QPushButton::clicked, this, &AccountDiscoveryStep::onNextPressed);
  nextRow->addWidget(next_);
  bottomColumn->addLayout(nextRow);
  if (!fromOnboarding_) {
    skip_ = makeButton(QStringLiteral("Skip -- do not create any accounts"), ButtonVariant::Text);
    skip_->setObjectName(QStringLiteral("skipDiscovery"));
    connect(skip_, &QPushButton::clicked, this, &AccountDiscoveryStep::skipDiscovery);
    bottomColumn->addWidget(skip_, 0, Qt::AlignRight);
  }
  tabsColumn->addWidget(makeDivider());
  tabsColumn->addWidget(bottom);
  modes_->addWidget(tabsMode_);

  emptyMode_ = new QWidget;
  emptyMode_->setObjectName(QStringLiteral("allAccountsMatched"));
  auto* emptyColumn = new QVBoxLayout(emptyMode_);
  emptyColumn->setContentsMargins(24, 24, 24, 24);
  emptyColumn->setSpacing(12);
  emptyColumn->addStretch(1);
  emptyColumn->addWidget(new IconView(MaterialIcon::CheckCircle, 72, appColors().primary), 0, Qt::AlignHCenter);
  emptyTitle_ = makeBoldLabel(QStringLiteral("All accounts matched"), TextRole::TitleLarge);
  emptyColumn->addWidget(emptyTitle_, 0, Qt::AlignHCenter);
  auto* emptyText = makeWrappedLabel(QStringLiteral("Every account found in your statements already exists in the app."),
                                     TextRole::BodyMedium, true);
  emptyText->setAlignment(Qt::AlignCenter);
  emptyColumn->addWidget(emptyText);
  auto* emptyNext = makeButton(QStringLiteral("Next"), ButtonVariant::Filled);
  emptyNext->setObjectName(QStringLiteral("emptyNext"));
  emptyNext->setIcon(materialIcon(MaterialIcon::ArrowForward, appColors().onPrimary));
  emptyNext->setLayoutDirection(Qt::RightToLeft);
  // With no accounts there are no tabs to step through, so this button skips onNextPressed and
  // goes straight on.
  connect(emptyNext, &QPushButton::clicked, this, &AccountDiscoveryStep::proceed);
  emptyColumn->addWidget(emptyNext, 0, Qt::AlignHCenter);
  emptyColumn->addStretch(2);
  modes_->addWidget(emptyMode_);
  column->addWidget(modes_, 1);

  connect(provider_, &FinanceBuilderProvider::changed, this, &AccountDiscoveryStep::onProviderChange);
  if (BuilderSession* session = provider_->session()) types_ = discovery::discoveryTypes(session->discoveredAccounts);
  // rebuildTabs blocks the tab bar's signals, so the handler that marks a tab visited does not run
  // for the first one. It is marked here by hand, and rebuild is called explicitly below for the
  // same reason.
  if (!types_.empty()) visited_.insert(types_.front());
  // The tabs must exist before rebuild, which reads the current index and writes the label of each
  // tab.
  rebuildTabs(0);
  rebuild();
}

int AccountDiscoveryStep::currentTab() const { return tabBar_->currentIndex(); }

void AccountDiscoveryStep::setCurrentTab(int index) { tabBar_->setCurrentIndex(index); }

// Counts from one: the second of three tabs gives "2/3". Without types the text is empty.
QString AccountDiscoveryStep::tabIndicator() const {
  if (types_.empty()) return {};
  return QString::number(currentTab() + 1) + QLatin1Char('/') + QString::number(types_.size());
}

AccountDiscoveryCard* AccountDiscoveryStep::card(const QString& discoveryId) const {
  // An id without a card, or one whose card has been destroyed, gives null, so callers must check
  // the result.
  return cards_.value(discoveryId).data();
}

bool AccountDiscoveryStep::showsEmptyState() const { return modes_->currentWidget() == emptyMode_; }

void AccountDiscoveryStep::onProviderChange() {
  BuilderSession* session = provider_->session();
  // Once the session is gone the page keeps what it last showed.
  if (!session) return;
  const std::vector<QString> types = discovery::discoveryTypes(session->discoveredAccounts);
  if (types != types_) {
    const int current = currentTab();
    // The selection is remembered by type, not by index, and copied before types_ is replaced.
    // With bank, credit_card and loan and tab 1 open, losing bank moves credit_card to index 0 and
    // the selection follows it; losing credit_card itself falls back to tab 0.
    const std::optional<QString> remembered =
        current >= 0 && current < static_cast<int>(types_.size()) ? std::optional(types_[size_t(current)]) : std::nullopt;
    types_ = types;
    int selected = 0;
    if (remembered) {
      const auto it = std::find(types_.begin(), types_.end(), *remembered);
      if (it != types_.end()) selected = static_cast<int>(it - types_.begin());
    }
    // Types that left are forgotten, so one that disappears and later returns counts as unvisited
    // again.
    QSet<QString> kept;
    for (const QString& t : visited_)
      if (std::find(types_.begin(), types_.end(), t) != types_.end()) kept.insert(t);
    visited_ = kept;
    if (visited_.isEmpty() && !types_.empty()) visited_.insert(types_.front());
    rebuildTabs(selected);
  }
  rebuild();
}

// Makes one blank tab per type and selects the given one, which must be a valid index unless
// types_ is empty. The texts and icons come from refreshTabLabels, so a rebuild has to follow.
void AccountDiscoveryStep::rebuildTabs(int selected) {
  // Removing and adding tabs changes the current index along the way. Unblocked, each change would
  // mark a passing tab as visited and start a rebuild while tabs and types_ disagree.
  const QSignalBlocker block(tabBar_);
  while (tabBar_->count() > 0) tabBar_->removeTab(0);
  for (size_t i = 0; i < types_.size(); ++i) tabBar_->addTab(QString());
  tabBar_->setUsesScrollButtons(types_.size() > 3);
  if (!types_.empty()) tabBar_->setCurrentIndex(selected);
}

void AccountDiscoveryStep::refreshTabLabels() {
  const BuilderSession* session = provider_->session();
  for (int i = 0; i < static_cast<int>(types_.size()); ++i) {
    const QString& t = types_[size_t(i)];
    QColor ink = discoveryTypeColor(t);
    MaterialIcon glyph = typeIcon(t);
    // A visited type trades its own glyph for a check mark and its colour is dimmed to 70 %
    // opacity. This is display only; nothing here stops the user from continuing with unvisited
    // tabs.
    if (visited_.contains(t)) {
      glyph = MaterialIcon::CheckCircle;
      ink.setAlphaF(0.7);
    }
    tabBar_->setTabIcon(i, materialIcon(glyph, ink));
    // Qt reads an ampersand in a tab text as a shortcut mark, so the label is passed through
    // literalAmpersands first.
    tabBar_->setTabText(i, literalAmpersands(discovery::typeTabLabel(t) + QStringLiteral(" (") +
                                             QString::number(accountCount(session, t)) + QLatin1Char(')')));
    tabBar_->setTabData(i, t);
  }
}

// Returns the body that holds the cards, not the scroll area around it. A new page is only
// recorded in pages_; it has no parent until rebuild notices that the stack lacks it and adds it.
QWidget* AccountDiscoveryStep::pageFor(const QString& type) {
  // The body is found again by its object name, so that name must stay equal to the one given
  // below.
  if (QScrollArea* page = pages_.value(type)) return page->widget()->findChild<QWidget*>(QStringLiteral("discoveryPageBody"));
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("discoveryPage"));
  scroll->setProperty("accountType", type);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* holder = new QWidget;
  auto* centre = new QHBoxLayout(holder);
  centre->setContentsMargins(12, 8, 12, 0);
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("discoveryPageBody"));
  // The holder follows the width of the viewport, while the body stops growing at 900 pixels and
  // sits in the middle of the space left over.
  body->setMaximumWidth(kPageMaxWidth);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  centre->addWidget(body, 1);
  scroll->setWidget(holder);
  pages_.insert(type, scroll);
  return body;
}

void AccountDiscoveryStep::placeCard(QVBoxLayout* column, AccountDiscoveryCard* card) {
  QWidget* body = column->parentWidget();
  // A new card has no parent yet, and a card whose account changed type still belongs to the old
  // type's page. Setting a parent hides a widget, which is why show() follows.
  if (card->parentWidget() != body) card->setParent(body);
  column->addWidget(card);
  card->show();
}

// Empties the page and lays it out again from the session. Cards are taken out of the layout but
// stay alive with their unsaved texts, and are put back in session order.
void AccountDiscoveryStep::fillPage(const QString& type) {
  QWidget* body = pageFor(type);
  auto* column = static_cast<QVBoxLayout*>(body->layout());
  while (QLayoutItem* item = column->takeAt(0)) {
    QWidget* w = item->widget();
    delete item;
    // Cards are kept per account; the headers and buttons are made anew.
    if (w && !qobject_cast<AccountDiscoveryCard*>(w)) {
      // Deletion is deferred because the refill may have been started by a click on one of these
      // very buttons, which must outlive its own signal. Until then the old widget is still a
      // child of the body, so it is hidden to keep it from showing beside its replacement.
      w->hide();
      w->deleteLater();
    }
  }
  BuilderSession* session = provider_->session();
  if (!session) return;
  auto cardOf = [this](const DiscoveredAccount& a) {
    // The slot is a reference into cards_, so a card made here is stored at once. The QPointer
    // turns null when its card is destroyed, and the next refill then makes a new one.
    QPointer<AccountDiscoveryCard>& slot = cards_[a.discoveryId];
    if (!slot) slot = new AccountDiscoveryCard(provider_, a.discoveryId);
    else slot->refresh();
    return slot.data();
  };
  if (type == QLatin1String("bank")) {
    QPointer<AccountDiscoveryStep> self(this);
    // Checking comes first, then savings. Both sections are shown even when empty, so each subtype
    // always has its own way to add an account.
    for (const bool savings : {false, true}) {
      const QString subtype = savings ? QStringLiteral("savings") : QStringLiteral("checking");
      auto add = [self, subtype] {
        if (self) self->addManualBankAccount(subtype);
      };
      column->addWidget(bankSectionHeader(savings ? MaterialIcon::Savings : MaterialIcon::AccountBalance,
                                          savings ? QStringLiteral("Savings Accounts") : QStringLiteral("Checking Accounts"),
                                          add));
      int shown = 0;
      for (const auto& a : session->discoveredAccounts) {
        // The test has only two outcomes, so a bank account with an empty or unfamiliar subtype
        // still lands in exactly one section and none is left out.
        if (a.accountType != type || discovery::isSavingsSubtype(a.bankAccountSubtype) != savings) continue;
        placeCard(column, cardOf(a));
        ++shown;
      }
      if (shown == 0)
        column->addWidget(bankSectionEmpty(
            savings ? QStringLiteral("No savings accounts found") : QStringLiteral("No checking accounts found"), add));
    }
  } else {
    for (const auto& a : session->discoveredAccounts)
      if (a.accountType == type) placeCard(column, cardOf(a));
    auto* add = makeButton(discovery::typeAddLabel(type), ButtonVariant::Text);
    add->setObjectName(QStringLiteral("typeAdd"));
    add->setIcon(materialIcon(MaterialIcon::Add, appColors().primary));
    QPointer<AccountDiscoveryStep> self(this);
    connect(add, &QPushButton::clicked, body, [self, type] {
      if (self) self->addManualAccount(type);
    });
    column->addWidget(add, 0, Qt::AlignHCenter);
  }
  column->addSpacing(80);
  // The stretch comes last and takes the spare height, which keeps a short list at the top of the
  // page.
  column->addStretch(1);
}

// Brings the whole page up to date with the session. The order matters: cards of lost accounts go,
// pages are filled, unused pages are removed, the stack is matched to the tabs, and only then is
// the current page chosen.
void AccountDiscoveryStep::rebuild() {
  BuilderSession* session = provider_->session();
  const int total = session ? static_cast<int>(session->discoveredAccounts.size()) : 0;
  // A missing session counts as empty. Accounts already in the app do count, so a list made up
  // only of them still shows the tabs, under a title with (0).
  const bool empty = total == 0;
  // Accounts the app holds already are listed too, but are not new.
  const int fresh = session ? static_cast<int>(std::count_if(session->discoveredAccounts.begin(),
                                                             session->discoveredAccounts.end(),
                                                             [](const DiscoveredAccount& a) { return !a.alreadyExistsInDb; }))
                            : 0;
  title_->setText(empty ? QStringLiteral("New Accounts Found")
                        : QStringLiteral("New Accounts Found (") + QString::number(fresh) + QLatin1Char(')'));
  modes_->setCurrentWidget(empty ? emptyMode_ : tabsMode_);

  // Cards of accounts that left the session go.
  QSet<QString> ids;
  if (session)
    for (const auto& a : session->discoveredAccounts) ids.insert(a.discoveryId);
  dropCardsNotIn(cards_, ids);
  // Filling comes before the removal of unused pages, so a card whose account changed type has
  // moved to its new page by the time the old one goes.
  for (const QString& t : types_) fillPage(t);
  // Pages of types without accounts go, and the stack follows the tab order
  // (re-stacking hides the pages, so only when the order changed).
  for (auto it = pages_.begin(); it != pages_.end();) {
    if (!it.value() || std::find(types_.begin(), types_.end(), it.key()) == types_.end()) {
      if (it.value()) {
        stack_->removeWidget(it.value());
        it.value()->deleteLater();
      }
      it = pages_.erase(it);
    } else {
      ++it;
    }
  }
  // If only a middle type left, the removal above already keeps the rest in order and nothing is
  // re-stacked. A new type makes the counts differ, for instance two pages against three types,
  // and forces it.
  bool inOrder = stack_->count() == static_cast<int>(types_.size());
  for (int i = 0; inOrder && i < stack_->count(); ++i) inOrder = stack_->widget(i) == pages_.value(types_[size_t(i)]);
  if (!inOrder) {
    while (stack_->count() > 0) stack_->removeWidget(stack_->widget(0));
    for (const QString& t : types_) stack_->addWidget(pages_.value(t));
  }
  // This is also what turns the page after a tab click. Without tabs the index is -1 and the stack
  // is left alone.
  if (currentTab() >= 0 && currentTab() < stack_->count()) stack_->setCurrentIndex(currentTab());
  refreshTabLabels();
  indicator_->setText(tabIndicator());
  sidebar_->rebuild();
  updateSidebar();
}

void AccountDiscoveryStep::updateSidebar() {
  // The answer depends on which mode is showing, so rebuild calls this after choosing the mode.
  // The width is taken from the window, since hiding the sidebar must not alter the value that
  // decides it.
  sidebar_->setVisible(!showsEmptyState() && windowWidthOf(this) >= kSidebarBreakpoint);
}

void AccountDiscoveryStep::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  updateSidebar();
}

void AccountDiscoveryStep::onNextPressed() {
  const int current = currentTab();
  // With three tabs the button moves on from index 0 and 1 and proceeds from index 2. An index of
  // -1, meaning no tabs, proceeds too.
  if (current >= 0 && current < static_cast<int>(types_.size()) - 1) {
    setCurrentTab(current + 1);
    return;
  }
  proceed();
}

void AccountDiscoveryStep::proceed() {
  try {
    provider_->confirmDiscoveryAndProceed();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error continuing"), e);
    showSnackbar(this, QStringLiteral("Error continuing: ") + QString::fromUtf8(e.what()));
  }
}

void AccountDiscoveryStep::skipDiscovery() {
  // The accounts are changed by reference, in the session itself, before the provider is told to
  // skip, so none is still marked for creation when that call runs.
  if (BuilderSession* session = provider_->session())
    for (auto& a : session->discoveredAccounts) a.createIt = false;
  try {
    provider_->skipDiscovery();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error skipping accounts"), e);
    showSnackbar(this, QStringLiteral("Error skipping accounts: ") + QString::fromUtf8(e.what()));
  }
}

void AccountDiscoveryStep::confirmDiscard() {
  AlertSpec spec;
  spec.title = QStringLiteral("Abandon setup?");
  spec.content = makeWrappedLabel(QStringLiteral("All progress will be lost and no accounts will be created."),
                                  TextRole::BodyMedium, true);
  spec.actions = {{QStringLiteral("Keep Going"), ButtonVariant::Text, false, QStringLiteral("keepGoing")},
                  {QStringLiteral("Discard"), ButtonVariant::DangerText, true, QStringLiteral("discard")}};
  QPointer<AccountDiscoveryStep> self(this);
  showYesNoDialog(this, spec, [self](bool discard) {
    // The answer arrives later, when the page may have been destroyed or hidden; then nothing is
    // discarded. The pointer is tested again after discardSession, in case that call brings the
    // page down.
    if (!discard || !self || !self->isVisible()) return;
    self->provider_->discardSession();
    // The host takes this screen off later, so it still sits where it was opened.
    if (self) finance_builder_ui::popBuilder(self);
  });
}

// Leaves storedId unset, which asks for configure mode: the form stores nothing and hands its
// values back. Only then does an account join the session, so closing the form without saving adds
// none.
void AccountDiscoveryStep::addManualBankAccount(const QString& subtype) {
  DiscoveryFormRequest request;
  request.database = &provider_->database();
  request.accountType = QStringLiteral("bank");
  request.prefill.bankAccountSubtype = subtype;
  QPointer<AccountDiscoveryStep> self(this);
  openDiscoveryForm(this, request, [self](const discovery::DiscoveryFormValues& v) {
    if (self) self->provider_->addManualDiscovery(discovery::manualDiscovery(QStringLiteral("bank"), v));
  });
}

// Bank is turned away here as well, because its two sections use addManualBankAccount, which also
// passes the subtype. The type is captured by value, as the form may report back long after this
// call has returned.
void AccountDiscoveryStep::addManualAccount(const QString& type) {
  // A type outside the four has no form.
  if (type != QLatin1String("credit_card") && type != QLatin1String("investment") && type != QLatin1String("loan"))
    return;
  DiscoveryFormRequest request;
  request.database = &provider_->database();
  request.accountType = type;
  QPointer<AccountDiscoveryStep> self(this);
  openDiscoveryForm(this, request, [self, type](const discovery::DiscoveryFormValues& v) {
    if (self) self->provider_->addManualDiscovery(discovery::manualDiscovery(type, v));
  });
}

void registerAccountDiscoveryStep() {
  registerBuilderStepScreen(builderStepScreenName(SessionStep::accountDiscovery),
                            [](const BuilderStepContext& c) -> QWidget* {
                              // The constructor uses the provider straight away, so without one,
                              // or without a session to show, no screen is made. Otherwise the
                              // step is returned without a parent and the caller has to place it.
                              if (!c.provider || !c.provider->session()) return nullptr;
                              return new AccountDiscoveryStep(c.provider, c.fromOnboarding);
                            });
}

}  // namespace cw
