/*
 * Shows credit card charges in a tab bar over a stack of pages, with an alerts button and a
 * balance banner. Two database watches feed it: the card list goes through setCards to
 * rebuildTabs, the active total through setActiveTotal to the banner. rebuildTabs keeps the rule
 * the rest relies on: tab i and page i belong together, with "All Cards" first when it is shown. A
 * width change queues the same rebuild with the cards already held. The current tab's card is then
 * written to the accounts shell's notifier, when there is one. Alerts are read separately, after
 * construction.
 */
#include "features/credit_cards/ui/cc_charges_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "shared/navigation/ui/app_navigator.h"
#include "features/credit_cards/ui/components/charge_row.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/credit_cards/cc_charges_logic.h"
#include "features/credit_cards/ui/components/all_charges_tab.h"
#include "features/credit_cards/ui/components/card_components.h"
#include "features/credit_cards/ui/components/card_view_style.h"
#include "features/credit_cards/ui/components/per_card_tab.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Local calendar day of the app clock (nowMs), so the due icons follow that clock and not a direct
// read of the system date.
QDate chargesToday() { return QDateTime::fromMSecsSinceEpoch(nowMs()).date(); }

QWidget* chargesIconLabel(MaterialIcon glyph, const QColor& color) { return new IconView(glyph, 20, color); }

}  // namespace

SheetDueRow::SheetDueRow(const CcDueReminder& reminder, QWidget* parent)
    : QWidget(parent), text_(dueReminderText(reminder)) {
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(16, 10, 16, 10);
  h->setSpacing(16);
  h->addWidget(chargesIconLabel(MaterialIcon::Notifications, appColors().primary));
  auto* l = makeLabel(text_, TextRole::BodyMedium);
  l->setWordWrap(true);
  h->addWidget(l, 1);
}

// The row only reports the click and stays as it is. Removing the entry and closing the sheet is
// the work of the callback that showAlertsSheet hands down through CcAlertsSheet.
SheetMissingSubRow::SheetMissingSubRow(const MissingSubscription& sub, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), text_(missingSubscriptionText(sub)) {
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(16, 6, 8, 6);
  h->setSpacing(16);
  h->addWidget(chargesIconLabel(MaterialIcon::Warning, appColors().outline));
  auto* l = makeLabel(text_, TextRole::BodyMedium);
  l->setWordWrap(true);
  h->addWidget(l, 1);
  dismiss_ = makeIconButton(MaterialIcon::Close, QStringLiteral("Dismiss"), true);
  QObject::connect(dismiss_, &QToolButton::clicked, this, [onDismiss] {
    if (onDismiss) onDismiss();
  });
  h->addWidget(dismiss_);
}

// The rows are built once from the lists given and are not updated later. That is enough because
// showAlertsSheet closes the sheet after a dismissal.
CcAlertsSheet::CcAlertsSheet(const std::vector<CcDueReminder>& reminders,
                             const std::vector<MissingSubscription>& missing,
                             std::function<void(const MissingSubscription&)> onDismiss, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("CcAlertsSheet"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 16, 0, 16);
  v->setSpacing(0);
  auto* title = makeBoldLabel(QStringLiteral("CC Alerts"), TextRole::TitleMedium);
  title->setContentsMargins(16, 0, 16, 12);
  v->addWidget(title);
  v->addWidget(makeDivider());
  auto indented = [] {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(56, 0, 0, 0);
    h->addWidget(makeDivider());
    return w;
  };
  // A divider follows each reminder, while a missing subscription gets one before it, from the
  // second on. So the two groups are parted by one line and a list ending in subscriptions has
  // none below it.
  for (const auto& r : reminders) {
    v->addWidget(new SheetDueRow(r));
    v->addWidget(indented());
  }
  for (size_t i = 0; i < missing.size(); ++i) {
    if (i > 0) v->addWidget(indented());
    // Captured as a copy on purpose. The list passed in is the screen's own missing_, and
    // onDismiss erases from it, so a reference to the element would change or dangle during the
    // erase.
    const MissingSubscription sub = missing[i];
    v->addWidget(new SheetMissingSubRow(sub, [onDismiss, sub] {
      if (onDismiss) onDismiss(sub);
    }));
  }
  v->addStretch();
}

CcChargesScreen::CcChargesScreen(std::optional<QString> initialCardId, QWidget* parent)
    : QWidget(parent), initialCardId_(std::move(initialCardId)) {
  setObjectName(QStringLiteral("CcChargesScreen"));
  const auto& c = appColors();
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  alertsButton_ = makeIconButton(MaterialIcon::Notifications, QStringLiteral("CC alerts"));
  alertsButton_->setObjectName(QStringLiteral("ccAlertsButton"));
  // A child of the button, so it is shown and hidden with it.
  alertsBadge_ = new QLabel(alertsButton_);
  alertsBadge_->setObjectName(QStringLiteral("ccAlertsBadge"));
  alertsBadge_->setAlignment(Qt::AlignCenter);
  alertsBadge_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; font-size: 10px;")
                                  .arg(cssColor(c.error), cssColor(c.onError)));
  // 16 by 16 with the 8px radius above draws a circle.
  alertsBadge_->setGeometry(22, 2, 16, 16);
  connect(alertsButton_, &QToolButton::clicked, this, [this] { showAlertsSheet(); });
  alertsButton_->hide();
  v->addWidget(makeScreenAppBar(this, QStringLiteral("Credit Cards"), true, {alertsButton_}));

  tabBar_ = new QTabBar;
  tabBar_->setObjectName(QStringLiteral("ccTabBar"));
  tabBar_->setExpanding(false);
  tabBar_->setUsesScrollButtons(true);
  tabBar_->setDrawBase(true);
  tabBar_->setElideMode(Qt::ElideRight);
  v->addWidget(tabBar_);

  auto* banner = new ClickableRow;
  connect(banner, &ClickableRow::clicked, this, [this] { showTabBreakdown(); });
  banner_ = banner;
  banner_->setObjectName(QStringLiteral("alertLimitBanner"));
  banner_->setCursor(Qt::PointingHandCursor);
  banner_->setStyleSheet(QStringLiteral("#alertLimitBanner { background: %1; }").arg(cssColor(c.errorContainer)));
  auto* bh = new QHBoxLayout(banner_);
  bh->setContentsMargins(16, 10, 12, 10);
  bh->setSpacing(12);
  bh->addWidget(chargesIconLabel(MaterialIcon::Warning, c.onErrorContainer));
  auto* bannerText =
      inkLabel(makeLabel(QStringLiteral("CC balance exceeds your alert limit - consider paying down"), TextRole::BodyMedium),
               c.onErrorContainer);
  bannerText->setWordWrap(true);
  bh->addWidget(bannerText, 1);
  bh->addWidget(chargesIconLabel(MaterialIcon::ChevronRight, c.onErrorContainer));
  banner_->hide();
  v->addWidget(banner_);

  pages_ = new QStackedWidget;
  // A card's tab laid out wide and then left holds no width.
  sizeStackByShownPage(pages_);
  v->addWidget(pages_, 1);
  allChargesTab_ = new AllChargesTab({});
  // Its list waits until the cards tell whether the tab is shown at all.
  allChargesTab_->setActive(false);
  pages_->addWidget(allChargesTab_);
  tabBar_->addTab(QStringLiteral("All Cards"));
  // Connected after the first addTab, which already makes that tab current, so the handler does
  // not run during construction. Passing the index straight on works only while tabs and pages are
  // in the same order.
  connect(tabBar_, &QTabBar::currentChanged, this, [this](int i) {
    if (i >= 0 && i < pages_->count()) pages_->setCurrentIndex(i);
    onTabChanged();
  });

  // Without an unlocked session there is no database to watch. The screen then stays as built, and
  // the setters can still fill it.
  if (!AppSession::isUnlocked()) return;
  CreditCardsDao& dao = creditCardsDao(AppSession::current()->database());
  // The callbacks hold a guarded pointer, so one that arrives after the screen is gone does
  // nothing.
  QPointer<CcChargesScreen> self(this);
  totalWatch_ = dao.watchActiveTotalAll([self](double total) {
    if (self) self->setActiveTotal(total);
  });
  cardsWatch_ = dao.watchCardsWithStats([self](const std::vector<CreditCardWithStats>& cards) {
    if (self) self->setCards(cards);
  });
  // Queued, so the alerts are read once control is back in the event loop and do not hold up
  // construction. With this as context, the call is dropped if the screen is destroyed first.
  QTimer::singleShot(0, this, [this] { loadAlerts(); });
}

// Clears the shell's focused card, as no tab reports it any more. It uses the cached pointer and
// does not call notifier(), which could start a lookup from a half-destroyed widget.
CcChargesScreen::~CcChargesScreen() {
  if (notifier_) notifier_->set(std::nullopt);
}

// Looks the notifier up through the widget's surroundings and caches a hit. A miss is tried again
// on the next call, since the screen may not have been placed in the shell yet. Callers must
// accept null, which is the normal case outside the accounts workspace.
OptionalTextNotifier* CcChargesScreen::notifier() {
  if (!notifier_) notifier_ = AccountsShellScope::focusedCardNotifier(this);
  return notifier_;
}

PerCardTab* CcChargesScreen::cardTab(const QString& cardId) const { return cardTabs_.value(cardId).data(); }

void CcChargesScreen::setCards(const std::vector<CreditCardWithStats>& cards) { rebuildTabs(cards); }

void CcChargesScreen::setActiveTotal(double total) {
  activeTotal_ = total;
  updateBanner();
}

// Depends on both the total and the cards, so setActiveTotal and rebuildTabs each call
// updateBanner after changing their part.
bool CcChargesScreen::bannerShown() const { return alertBannerShown(activeTotal_, shownCards_); }

void CcChargesScreen::updateBanner() { banner_->setVisible(bannerShown()); }

void CcChargesScreen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  notifier();
  checkWidth();
}

void CcChargesScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  checkWidth();
}

// Measures the whole window, not this widget, which may fill only part of it. Called on show as
// well as on resize, because the window may be a different one by the time the screen is shown.
void CcChargesScreen::checkWidth() {
  const bool narrow = window()->width() < kAllCardsMinWidth;
  if (narrow == narrow_) return;
  // Before the cards' first read there are no card tabs to rearrange: the
  // read builds them once for this width.
  if (!tabsBuilt_) {
    narrow_ = narrow;
    return;
  }
  // The tabs change after this frame, not while it is being laid out.
  QPointer<CcChargesScreen> self(this);
  QTimer::singleShot(0, this, [self, narrow] {
    // Tested again when the timer fires: several resizes can queue the same change, and the first
    // of them has then already made it.
    if (!self || self->narrow_ == narrow) return;
    self->narrow_ = narrow;
    self->rebuildTabs(self->shownCards_);
  });
}

// Rebuilds tabs and pages together in a fixed order: choose the target from the old state, empty
// the stack, reuse or create card tabs, refill both sides alike, then store the new state. allTab_
// and shownCards_ must keep their old values until the end.
void CcChargesScreen::rebuildTabs(const std::vector<CreditCardWithStats>& cards) {
  tabsBuilt_ = true;
  const bool allTab = allCardsTabShown(narrow_, static_cast<int>(cards.size()));
  allChargesTab_->setActive(false);
  TabTargetInput in;
  for (const auto& card : cards) in.cardIds.push_back(card.id);
  in.allTab = allTab;
  // When "All Cards" goes away, index 2 becomes 1; when it comes back, 1 becomes 2. An index of -1
  // means no current tab and is left alone.
  in.currentIndex = tabBar_->currentIndex();
  // The card shown stays shown when the "All Cards" tab before it comes or goes.
  if (in.currentIndex >= 0 && allTab != allTab_) in.currentIndex += (allTab ? 1 : 0) - (allTab_ ? 1 : 0);
  if (OptionalTextNotifier* n = notifier()) in.focusedCard = n->value();
  in.initialCard = initialCardId_;
  // The initial card is offered together with whether it was already used, and the answer is
  // stored, so that later rebuilds need not pull the user back to it.
  in.initialApplied = initialApplied_;
  const TabTarget target = chooseTargetTab(in);
  initialApplied_ = target.initialApplied;

  // Card tabs are kept by card id so their search state survives.
  while (pages_->count() > 0) pages_->removeWidget(pages_->widget(0));
  // removeWidget takes a page off the stack without deleting it, so the old card tabs are still
  // alive here and can be reused.
  QHash<QString, QPointer<PerCardTab>> kept;
  for (const auto& card : cards) {
    // take() removes the entry from the old map. What is left in cardTabs_ after this loop are the
    // tabs of cards no longer listed, and the next loop discards those.
    PerCardTab* tab = cardTabs_.take(card.id).data();
    if (tab) tab->setCard(card);
    else tab = new PerCardTab(card);
    kept.insert(card.id, tab);
  }
  for (const auto& gone : std::as_const(cardTabs_))
    if (gone) discardWidget(gone);
  cardTabs_ = kept;

  allChargesTab_->setCards(cards);
  if (allTab) pages_->addWidget(allChargesTab_);
  else allChargesTab_->hide();
  for (const auto& card : cards) pages_->addWidget(cardTabs_.value(card.id));

  {
    // Removing and adding tabs changes the current index several times. Unblocked, each change
    // would switch pages and report a passing card to the shell.
    QSignalBlocker block(tabBar_);
    while (tabBar_->count() > 0) tabBar_->removeTab(0);
    if (allTab) tabBar_->addTab(QStringLiteral("All Cards"));
    const QDate today = chargesToday();
    for (const auto& card : cards) {
      // Qt reads a single ampersand in a tab's text as a shortcut marker, so the name is escaped
      // here. The tooltip below takes the name as it is.
      const int i = tabBar_->addTab(literalAmpersands(card.name));
      if (tabDueIconShown(card, today)) tabBar_->setTabIcon(i, materialIcon(MaterialIcon::AccountBalance, appColors().error));
      tabBar_->setTabToolTip(i, card.name);
    }
    tabBar_->setCurrentIndex(target.index);
  }
  // Set by hand because the tab bar's signal was blocked.
  pages_->setCurrentIndex(target.index);
  allChargesTab_->setActive(allTab);
  allTab_ = allTab;
  // From checkWidth, cards is shownCards_ itself, so shownCards_ must not be altered earlier in
  // this method. Assigning the vector to itself here changes nothing.
  shownCards_ = cards;
  updateBanner();
  QPointer<CcChargesScreen> self(this);
  // Makes up for the blocked signal by reporting the current card once the rebuild is over.
  QTimer::singleShot(0, this, [self] {
    if (self) self->onTabChanged();
  });
}

// Translates the tab index to a card id. With "All Cards" shown the offset is 1, so tab 2 is
// shownCards_[1] and tab 0 gives no id. The notifier is set only when the value differs, which
// avoids needless notifications.
void CcChargesScreen::onTabChanged() {
  OptionalTextNotifier* n = notifier();
  if (!n) return;
  const int i = tabBar_->currentIndex();
  const int offset = allTab();
  const int count = static_cast<int>(shownCards_.size());
  std::optional<QString> id;
  if (i >= offset && i < count + offset) id = shownCards_[static_cast<size_t>(i - offset)].id;
  if (n->value() != id) n->set(id);
}

// Both lists are read into locals first, so a failing read leaves the lists and the badge as they
// were.
void CcChargesScreen::loadAlerts() {
  if (!AppSession::isUnlocked()) return;
  std::vector<CcDueReminder> reminders;
  std::vector<MissingSubscription> missing;
  try {
    CreditCardsDao& dao = creditCardsDao(AppSession::current()->database());
    missing = dao.getMissingSubscriptions();
    reminders = dao.getDueReminders();
  } catch (const std::exception& e) {
    // No alerts rather than half of them.
    AppErrorLogger::log(QStringLiteral("CcChargesScreen.loadAlerts"), e);
    return;
  }
  setAlerts(std::move(reminders), std::move(missing));
}

void CcChargesScreen::setAlerts(std::vector<CcDueReminder> reminders, std::vector<MissingSubscription> missing) {
  reminders_ = std::move(reminders);
  missing_ = std::move(missing);
  updateAlertsButton();
}

void CcChargesScreen::updateAlertsButton() {
  const int count = alertCount();
  alertsButton_->setVisible(count > 0);
  alertsBadge_->setText(QString::number(count));
}

ModalOverlay* CcChargesScreen::showAlertsSheet() {
  // The callback has to know the sheet, but is made before the sheet exists. The shared holder is
  // filled right after construction, and its guarded pointer turns null if the sheet is deleted.
  auto holder = std::make_shared<QPointer<CcAlertsSheet>>();
  auto* sheet = new CcAlertsSheet(reminders_, missing_, [this, holder](const MissingSubscription& sub) {
    // Only the list in memory changes; nothing is written to the database. Entries equal to the
    // dismissed one go with it.
    std::erase(missing_, sub);
    updateAlertsButton();
    if (*holder)
      if (ModalOverlay* o = ModalOverlay::enclosing(*holder)) o->finish();
  });
  *holder = sheet;
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(sheet);
  scroll->setObjectName(QStringLiteral("ccAlertsSheetScroll"));
  OverlayOptions o = OverlayOptions::bottomSheet();
  return ModalOverlay::open(this, scroll, o);
}

ModalOverlay* CcChargesScreen::showTabBreakdown() {
  return ModalOverlay::open(this, new TabBreakdownSheet(shownCards_), OverlayOptions::bottomSheet());
}

void registerCcChargesScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("CcChargesScreen"), [](const RouteArgs& a) -> QWidget* {
    std::optional<QString> id;
    // The id is optional; without it the screen opens with no initial card.
    if (a.has(QStringLiteral("id"))) id = a.value(QStringLiteral("id")).toString();
    return new CcChargesScreen(std::move(id));
  });
  // One charge line for the accounts side's card tiles: "charge" (a
  // CcChargeRow), "card" (a CreditCardWithStats, optional), "showCardName".
  ScreenRegistry::registerScreen(QStringLiteral("ChargeRow"), [](const RouteArgs& a) -> QWidget* {
    const QVariant charge = a.value(QStringLiteral("charge"));
    // The charge is required and its absence is an error, while a card that does not convert just
    // leaves the optional empty.
    if (!charge.canConvert<CcChargeRow>()) throw RouteArgumentError(QStringLiteral("ChargeRow needs a charge"));
    std::optional<CreditCardWithStats> card;
    if (const QVariant c = a.value(QStringLiteral("card")); c.canConvert<CreditCardWithStats>())
      card = c.value<CreditCardWithStats>();
    return new ChargeRow(charge.value<CcChargeRow>(), a.value(QStringLiteral("showCardName")).toBool(), std::move(card));
  });
}

}  // namespace cw
