/*
 * Lists recurring charges detected as possible subscriptions, and in a second tab the ones the
 * user dismissed. rebuildPage() is the one place that swaps pages: it ends the watch of the old
 * page, discards it and builds the page of the current tab. Suggestions are detected during that
 * build, while dismissed ones arrive through a watch that refills the list. Dismissing or
 * restoring writes through a short-lived DAO and, if the write succeeded, rebuilds the current
 * tab.
 */
#include "features/subscriptions/ui/subscription_suggestions_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/error_logger.h"
#include "features/subscriptions/subscription_chart_logic.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Equal stretches above and below keep the widget in the middle however tall the page is.
QWidget* centredSuggestionsBody(QWidget* w) {
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->addStretch(1);
  v->addWidget(w, 0, Qt::AlignCenter);
  v->addStretch(1);
  return box;
}

// Passes no subscriptionId, unlike the edit entry of the detail screen, so the form is opened for
// a new subscription.
void openEmptyAddForm(QWidget* context) {
  openFormAdaptive(context, [](bool asDialog) {
    return ScreenRegistry::buildScreen(QStringLiteral("AddEditSubscriptionScreen"), {{QStringLiteral("asDialog"), asDialog}});
  });
}

// The owner is the widget the add form is opened from, while onDismiss decides what dismissing
// means, so the card itself needs no access to the screen. Both handlers are tied to the card and
// are disconnected when it is destroyed.
QWidget* candidateCard(const SubscriptionCandidate& c, QWidget* owner, std::function<void()> onDismiss) {
  const ColorScheme& cs = appColors();
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("candidateCard"));
  card->setStyleSheet(QStringLiteral("#candidateCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                          .arg(cssColor(cs.surfaceContainerLow), cssColor(cs.outlineVariant)));
  auto* h = new QHBoxLayout(card);
  h->setContentsMargins(12, 10, 12, 10);
  h->setSpacing(12);
  h->addWidget(makeIconTile(MaterialIcon::Autorenew, 36, 18, cs.primaryContainer, cs.primary, 20));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* name = new ElidedLabel(c.merchantDisplay);
  name->setObjectName(QStringLiteral("candidateName"));
  name->setStyleSheet(QStringLiteral("font-weight: 600;"));
  texts->addWidget(name);
  auto* line = makeLabel(formatCurrency(c.detectedAmount) + QStringLiteral(" · ") + suggestionCycleLabel(c.detectedCycle) +
                             QStringLiteral(" · ") + pluralCount(c.occurrences, QStringLiteral("occurrence")),
                         TextRole::BodySmall, true);
  line->setObjectName(QStringLiteral("candidateLine"));
  texts->addWidget(line);
  h->addLayout(texts, 1);
  auto* dismiss = makeButton(QStringLiteral("Dismiss"), ButtonVariant::Text);
  dismiss->setObjectName(QStringLiteral("dismissSuggestion"));
  QObject::connect(dismiss, &QPushButton::clicked, card, std::move(onDismiss));
  h->addWidget(dismiss);
  auto* add = makeButton(QStringLiteral("Add"), ButtonVariant::Tonal);
  add->setObjectName(QStringLiteral("addSuggestion"));
  // The card does not own the owner, so the handler checks a guarded pointer before opening the
  // form.
  QPointer<QWidget> ctx(owner);
  QObject::connect(add, &QPushButton::clicked, card, [ctx] {
    if (ctx) openEmptyAddForm(ctx);
  });
  h->addWidget(add);
  return card;
}

}  // namespace

SubscriptionSuggestionsScreen::SubscriptionSuggestionsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SubscriptionSuggestionsScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Subscription Suggestions"), true));
  tabs_ = new QTabBar;
  tabs_->setObjectName(QStringLiteral("suggestionTabs"));
  tabs_->setExpanding(true);
  tabs_->setDrawBase(false);
  // Tabs come before the connection below, as adding the first one already emits currentChanged.
  // pageHolder_ must exist before rebuildPage() can run, so the first page is built last and by
  // hand.
  tabs_->addTab(QStringLiteral("Suggestions"));
  tabs_->addTab(QStringLiteral("Dismissed"));
  column->addWidget(tabs_);
  pageHolder_ = new QVBoxLayout;
  column->addLayout(pageHolder_, 1);
  connect(tabs_, &QTabBar::currentChanged, this, [this] { rebuildPage(); });
  rebuildPage();
}

// The body of a destructor runs before the members are destroyed, so the watch is cancelled while
// the DAO and the lists are still there.
SubscriptionSuggestionsScreen::~SubscriptionSuggestionsScreen() { dismissedSub_.cancel(); }

void SubscriptionSuggestionsScreen::showTab(int index) { tabs_->setCurrentIndex(index); }

// Rebuilds whichever tab is current. The other one needs no refresh, because its page is made anew
// when it is shown.
void SubscriptionSuggestionsScreen::refresh() {
  ++refresh_;
  rebuildPage();
}

void SubscriptionSuggestionsScreen::rebuildPage() {
  // The order matters. The watch ends first, so that no delivery fills a page on its way out. The
  // list pointer is cleared next, because it points into that page, and it must happen before the
  // build, since dismissedPage() sets it again.
  dismissedSub_.cancel();
  dismissedList_ = nullptr;
  discardWidget(page_);
  page_ = tabs_->currentIndex() == 1 ? dismissedPage() : suggestionsPage();
  pageHolder_->addWidget(page_);
}

// candidates_ tells three cases apart: unset means the session is locked or the detection threw,
// empty means it ran and found nothing, and otherwise there is one card per candidate. Resetting
// it first keeps an earlier result from being shown after a failure.
QWidget* SubscriptionSuggestionsScreen::suggestionsPage() {
  // Detected afresh on every build, without a cache.
  candidates_.reset();
  if (AppSession::isUnlocked()) {
    try {
      candidates_ = SubscriptionsDao(AppSession::current()->database()).detectRecurringPatterns();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error detecting subscriptions"), e);
    }
  }
  if (!candidates_) {
    auto* failed = makeLabel(QStringLiteral("Unable to scan for patterns. Please try again."), TextRole::BodyMedium);
    failed->setObjectName(QStringLiteral("scanFailed"));
    return centredSuggestionsBody(failed);
  }
  if (candidates_->empty()) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("suggestionsEmpty"));
    auto* v = new QVBoxLayout(box);
    auto* icon = new QLabel;
    icon->setPixmap(materialPixmap(MaterialIcon::AutoAwesome, 64, appColors().onSurfaceVariant, devicePixelRatioF()));
    v->addWidget(icon, 0, Qt::AlignCenter);
    v->addWidget(makeLabel(QStringLiteral("No recurring patterns detected in the last 6 months."), TextRole::TitleSmall),
                 0, Qt::AlignCenter);
    v->addWidget(makeLabel(QStringLiteral("Patterns require 2+ charges from the same merchant at a similar amount."),
                           TextRole::BodySmall, true),
                 0, Qt::AlignCenter);
    return centredSuggestionsBody(box);
  }
  auto* list = new QWidget;
  auto* v = new QVBoxLayout(list);
  v->setContentsMargins(16, 16, 16, 16);
  v->setSpacing(8);
  QPointer<SubscriptionSuggestionsScreen> self(this);
  // Each handler holds its own copy of the candidate. dismiss() leads to refresh(), which resets
  // candidates_ while the handler is still running, so a reference into that vector would dangle.
  for (const SubscriptionCandidate& c : *candidates_)
    v->addWidget(candidateCard(c, this, [self, c] {
      if (self) self->dismiss(c);
    }));
  v->addStretch(1);
  return makeScrollArea(list);
}

// Resetting dismissed_ makes the first fillDismissed() call show the spinner and not rows from an
// earlier visit. With a locked session no watch is started and that spinner stays.
QWidget* SubscriptionSuggestionsScreen::dismissedPage() {
  dismissed_.reset();
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* list = new QWidget;
  dismissedList_ = new QVBoxLayout(list);
  dismissedList_->setContentsMargins(16, 8, 16, 16);
  dismissedList_->setSpacing(0);
  outer->addWidget(makeScrollArea(list), 1);
  fillDismissed();
  if (!AppSession::isUnlocked()) return page;
  // The DAO is kept as a member because the watch goes on after this method returns. rebuildPage()
  // has already cancelled the previous watch when the old DAO is replaced here.
  dismissedDao_ = std::make_unique<SubscriptionsDao>(AppSession::current()->database());
  QPointer<SubscriptionSuggestionsScreen> self(this);
  dismissedSub_ = dismissedDao_->watchDismissed(
      [self](const std::vector<DismissedSubscriptionSuggestion>& rows) {
        if (!self) return;
        self->dismissed_ = rows;
        self->fillDismissed();
      },
      logStreamError("SubscriptionSuggestionsScreen", "dismissed"));
  return page;
}

// Runs once for a new page and again for each delivery, so it empties the layout before adding
// anything. Without a list, as on the Suggestions tab, it does nothing.
void SubscriptionSuggestionsScreen::fillDismissed() {
  if (!dismissedList_) return;
  clearLayoutLater(dismissedList_);
  // Unset means no delivery yet and gives the spinner; an empty list is a real answer and gives
  // the message below.
  if (!dismissed_) {
    dismissedList_->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
    return;
  }
  if (dismissed_->empty()) {
    auto* empty = makeLabel(QStringLiteral("No dismissed suggestions."), TextRole::BodyMedium, true);
    empty->setObjectName(QStringLiteral("dismissedEmpty"));
    dismissedList_->addWidget(empty, 0, Qt::AlignCenter);
    return;
  }
  QPointer<SubscriptionSuggestionsScreen> self(this);
  bool first = true;
  for (const DismissedSubscriptionSuggestion& d : *dismissed_) {
    // Dividers go between rows only: the first row gets none, so three rows have two.
    if (!first) dismissedList_->addWidget(makeDivider());
    first = false;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("dismissedRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(4, 8, 4, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new ElidedLabel(d.merchantDisplay);
    title->setObjectName(QStringLiteral("dismissedName"));
    texts->addWidget(title);
    texts->addWidget(makeLabel(formatCurrency(d.detectedAmount) + QStringLiteral(" · ") +
                                   suggestionCycleLabel(d.detectedCycle),
                               TextRole::BodySmall, true));
    h->addLayout(texts, 1);
    auto* restoreButton = makeButton(QStringLiteral("Restore"), ButtonVariant::Text);
    restoreButton->setObjectName(QStringLiteral("restoreSuggestion"));
    // The id is copied, because the next delivery replaces dismissed_ and the row it came from.
    connect(restoreButton, &QPushButton::clicked, this, [self, id = d.id] {
      if (self) self->restore(id);
    });
    h->addWidget(restoreButton);
    dismissedList_->addWidget(row);
  }
  // Takes the spare height, so a short list stays at the top.
  dismissedList_->addStretch(1);
}

// A refresh detects again on the Suggestions tab, so the new list comes from the database and not
// from removing one card.
void SubscriptionSuggestionsScreen::dismiss(const SubscriptionCandidate& candidate) {
  if (!AppSession::isUnlocked()) return;
  // No new detection after a failed write.
  if (runReportingErrors(this, QStringLiteral("Error dismissing suggestion"), [&] {
        SubscriptionsDao(AppSession::current()->database()).dismissSuggestion(candidate);
      }))
    refresh();
}

// The id is that of the dismissed entry, not of a subscription. The refresh rebuilds the Dismissed
// tab with a new watch, and the Suggestions tab detects again when it is next opened.
void SubscriptionSuggestionsScreen::restore(const QString& dismissedId) {
  if (!AppSession::isUnlocked()) return;
  if (runReportingErrors(this, QStringLiteral("Error restoring suggestion"), [&] {
        SubscriptionsDao(AppSession::current()->database()).undismissSuggestion(dismissedId);
      }))
    refresh();
}

}  // namespace cw
