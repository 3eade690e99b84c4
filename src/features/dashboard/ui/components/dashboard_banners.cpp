/*
 * Builds the dashboard's warning cards as Qt widget trees, each put together once in its
 * constructor and not updated afterwards, so new data needs a new widget. Every constructor gets a
 * rounded card from frameIn, which fills the widget. The banners with a button row hand that card
 * to buildBanner; the others lay out their own rows on it. Clicks and taps go out through the
 * std::function arguments, and nothing here hides or removes a banner. The one place that
 * navigates by itself is the free function at the end.
 */
#include "features/dashboard/ui/components/dashboard_banners.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "features/dashboard/dashboard_alerts.h"
#include "features/dashboard/ui/dashboard_icons.h"
#include "shared/widgets/tinted_label.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Installs the owner's one layout, so call it once per widget and before anything else lays the
// owner out. Zero margins let the card cover the owner entirely. Adding the frame to that layout
// also makes it a child of owner, so the returned pointer is borrowed and must not be deleted by
// the caller.
CardFrame* frameIn(QWidget* owner, const QColor& fill, std::function<void()> onTap = {}) {
  auto* outer = new QVBoxLayout(owner);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new CardFrame;
  frame->setRadius(16);
  frame->setFill(fill);
  frame->setOnTap(std::move(onTap));
  outer->addWidget(frame);
  return frame;
}

QLabel* bannerWrapped(const QString& text, TextRole role, const QColor& ink, bool bold = false) {
  QLabel* label = bold ? makeBoldLabel(text, role) : makeLabel(text, role);
  // QLabel guesses the format by default, so a form title or a message containing tags would be
  // shown as markup instead of as typed.
  label->setTextFormat(Qt::PlainText);
  // Without wrapping, the label would ask for the width of its whole text and could force the
  // dashboard wider.
  label->setWordWrap(true);
  return tintLabel(label, ink);
}

// Icon, title and text over a row of buttons at the right, in the order given.
void buildBanner(CardFrame* frame, MaterialIcon icon, const QColor& ink, const QString& title, const QString& text,
                 const std::vector<QPushButton*>& actions) {
  // The frame must not have a layout yet.
  auto* v = new QVBoxLayout(frame);
  v->setContentsMargins(16, 14, 16, 10);
  v->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  // Aligned to the top so that the icon stays level with the title when the text below wraps over
  // several lines.
  top->addWidget(new IconView(icon, 22, ink), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* heading = bannerWrapped(title, TextRole::TitleSmall, ink, true);
  heading->setObjectName(QStringLiteral("bannerTitle"));
  texts->addWidget(heading);
  QLabel* body = bannerWrapped(text, TextRole::BodyMedium, ink);
  body->setObjectName(QStringLiteral("bannerText"));
  texts->addWidget(body);
  top->addLayout(texts, 1);
  v->addLayout(top);
  auto* buttons = new QHBoxLayout;
  // The stretch comes before the buttons and takes the spare width, which pushes them right; the
  // last action ends up at the edge.
  buttons->addStretch(1);
  for (QPushButton* b : actions) buttons->addWidget(b);
  // The buttons arrive without a parent; attaching their row to the frame's layout is what gives
  // them one, and with it an owner.
  v->addLayout(buttons);
}

// The button is both sender and context of the connection, so the stored callback lives exactly as
// long as the button. It runs directly inside the clicked signal, so a callback must not delete
// the button on the spot.
QPushButton* action(const QString& text, ButtonVariant variant, const char* name, std::function<void()> run) {
  QPushButton* b = makeButton(text, variant);
  b->setObjectName(QLatin1String(name));
  QObject::connect(b, &QPushButton::clicked, b, [run = std::move(run)] {
    // Calling an empty std::function throws, so a missing callback makes the click do nothing.
    if (run) run();
  });
  return b;
}

}  // namespace

LocationUnavailableBanner::LocationUnavailableBanner(std::function<void()> onFix, std::function<void()> onDismiss,
                                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("locationUnavailableBanner"));
  const ColorScheme& c = appColors();
  CardFrame* frame = frameIn(this, c.tertiaryContainer);
  QPushButton* dismiss = action(QStringLiteral("Dismiss"), ButtonVariant::Text, "locationDismiss", std::move(onDismiss));
  QPushButton* fix = action(QStringLiteral("Fix"), ButtonVariant::Tonal, "locationFix", std::move(onFix));
  buildBanner(frame, kIconFolderOff, c.onTertiaryContainer, QStringLiteral("Custom data folder unavailable"),
              QStringLiteral("Using app storage for this session. Changes will not sync until the folder is reachable."),
              {dismiss, fix});
}

SecurityNudgeBanner::SecurityNudgeBanner(std::function<void()> onProtect, std::function<void()> onDismiss,
                                         QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("securityNudgeBanner"));
  const ColorScheme& c = appColors();
  CardFrame* frame = frameIn(this, c.errorContainer);
  QPushButton* later = action(QStringLiteral("Not now"), ButtonVariant::Text, "securityNotNow", std::move(onDismiss));
  QPushButton* protect =
      action(QStringLiteral("Protect Now"), ButtonVariant::Filled, "securityProtect", std::move(onProtect));
  // Set on the button itself, so these error colours win over the look the Filled variant gets
  // from a sheet further up.
  protect->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                             .arg(cssColor(c.error), cssColor(c.onError)));
  buildBanner(frame, kIconLockOpen, c.onErrorContainer, QStringLiteral("No PIN set"),
              QStringLiteral("Set a PIN to protect your data. Without one, anyone who can open this computer can open Coinwren."), {later, protect});
}

KeptDraftsBanner::KeptDraftsBanner(const std::vector<KeptDraft>& drafts, std::function<void(size_t)> onOpen,
                                   std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("keptDraftsBanner"));
  const ColorScheme& c = appColors();
  CardFrame* frame = frameIn(this, c.secondaryContainer);
  QStringList titles;
  // Dismissal goes in first and so stands left of the Open buttons.
  std::vector<QPushButton*> buttons{
      action(QStringLiteral("Not now"), ButtonVariant::Text, "keptDraftsNotNow", std::move(onDismiss))};
  // Every draft is named in the text, but one without a route gets no button. The callback
  // receives the position in drafts, not among the buttons: with three drafts where only the
  // second lacks a route, the two Open buttons pass 0 and 2. The receiver must therefore look the
  // index up in a list of the same order.
  for (size_t i = 0; i < drafts.size(); ++i) {
    const QString title = drafts[i].title.isEmpty() ? QStringLiteral("A form") : drafts[i].title;
    titles << title;
    if (drafts[i].route.isEmpty()) continue;
    // onOpen is copied into each button; moving it would leave the later buttons with an empty
    // function.
    QPushButton* open = action(QStringLiteral("Open ") + title, ButtonVariant::Tonal, "keptDraftOpen",
                               [onOpen, i] { if (onOpen) onOpen(i); });
    // All Open buttons share one object name, so this property tells them apart.
    open->setProperty("draftTitle", title);
    buttons.push_back(open);
  }
  buildBanner(frame, MaterialIcon::EditNote, c.onSecondaryContainer, QStringLiteral("Unsaved input kept"),
              titles.size() == 1
                  ? QStringLiteral("When Coinwren last closed, this form held input you had not saved: ") +
                        titles.front() + QStringLiteral(". It gets it back when you open it again.")
                  : QStringLiteral("When Coinwren last closed, these forms held input you had not saved: ") +
                        titles.join(QStringLiteral(", ")) +
                        QStringLiteral(". Each gets it back when you open it again."),
              buttons);
}

NudgeCard::NudgeCard(NudgeInfo nudge, std::function<void(const QString&)> onDismiss, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("nudgeCard"));
  const ColorScheme& c = appColors();
  CardFrame* frame = frameIn(this, c.secondaryContainer);
  auto* h = new QHBoxLayout(frame);
  h->setContentsMargins(16, 10, 8, 10);
  h->setSpacing(12);
  h->addWidget(new IconView(kIconTips, 20, c.onSecondaryContainer), 0, Qt::AlignVCenter);
  QLabel* message = bannerWrapped(nudge.message, TextRole::BodyMedium, c.onSecondaryContainer);
  message->setObjectName(QStringLiteral("nudgeMessage"));
  h->addWidget(message, 1);
  QToolButton* close =
      makeIconButton(MaterialIcon::Close, QStringLiteral("Dismiss for 24 hours"), true, c.onSecondaryContainer);
  close->setObjectName(QStringLiteral("nudgeDismiss"));
  // Copies the id out, since nudge is gone once the constructor returns. The 24 hours are not
  // counted here; that is left to whoever receives the id.
  connect(close, &QToolButton::clicked, this, [id = nudge.id, onDismiss = std::move(onDismiss)] {
    if (onDismiss) onDismiss(id);
  });
  h->addWidget(close, 0, Qt::AlignVCenter);
}

CcSpendingAlertBanner::CcSpendingAlertBanner(std::vector<CreditCardWithStats> cards, std::function<void()> onTap,
                                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ccSpendingAlertBanner"));
  const ColorScheme& c = appColors();
  // The whole card is the tap target, which is why this banner has no buttons.
  CardFrame* frame = frameIn(this, c.errorContainer, std::move(onTap));
  auto* h = new QHBoxLayout(frame);
  h->setContentsMargins(16, 12, 12, 12);
  h->setSpacing(12);
  h->addWidget(new IconView(kIconCreditCardOff, 20, c.onErrorContainer), 0, Qt::AlignVCenter);
  // The cards are used only for this text and are not kept.
  QLabel* text = bannerWrapped(alerts::spendingAlertText(cards), TextRole::BodyMedium, c.onErrorContainer, true);
  text->setObjectName(QStringLiteral("spendingAlertText"));
  h->addWidget(text, 1);
  h->addWidget(new IconView(MaterialIcon::ChevronRight, 20, c.onErrorContainer), 0, Qt::AlignVCenter);
}

CcAlertsCard::CcAlertsCard(std::vector<CcDueReminder> reminders, std::vector<MissingSubscription> missing,
                           std::function<void(const MissingSubscription&)> onDismiss, std::function<void()> onTap,
                           QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ccAlertsCard"));
  const ColorScheme& c = appColors();
  CardFrame* frame = frameIn(this, c.surfaceContainerLow);
  frame->setBorder(c.outlineVariant, 1);
  auto* v = new QVBoxLayout(frame);
  v->setContentsMargins(0, 0, 0, 4);
  v->setSpacing(0);

  // Only the header takes the tap, not the outer frame, so clicking a row or its close button does
  // not also trigger onTap.
  auto* header = new CardFrame;
  header->setObjectName(QStringLiteral("ccAlertsHeader"));
  header->setRadius(16);
  header->setFill(Qt::transparent);
  header->setOnTap(std::move(onTap));
  header->setMinimumHeight(48);
  auto* hh = new QHBoxLayout(header);
  hh->setContentsMargins(16, 12, 12, 12);
  hh->setSpacing(10);
  hh->addWidget(new IconView(MaterialIcon::CreditCard, 20, c.primary));
  // Both kinds count towards the title: 2 reminders and 3 missing subscriptions give 5.
  QLabel* title = makeBoldLabel(alerts::ccAlertsTitle(int(reminders.size() + missing.size())), TextRole::TitleSmall);
  title->setObjectName(QStringLiteral("ccAlertsTitle"));
  hh->addWidget(title, 1);
  hh->addWidget(new IconView(MaterialIcon::ChevronRight, 20, c.onSurfaceVariant));
  v->addWidget(header);
  v->addWidget(makeDivider());

  const auto rowLayout = [](QWidget* row) {
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 8, 8, 8);
    h->setSpacing(10);
    return h;
  };
  // Reminder rows have no close button and no dividers between them.
  for (const CcDueReminder& r : reminders) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("dueReminderRow"));
    QHBoxLayout* h = rowLayout(row);
    h->addWidget(new IconView(MaterialIcon::Notifications, 18, QColor(kWarningAmber)));
    QLabel* text = bannerWrapped(alerts::dueReminderText(r), TextRole::BodyMedium, c.onSurface);
    text->setObjectName(QStringLiteral("dueReminderText"));
    h->addWidget(text, 1);
    v->addWidget(row);
  }
  for (std::size_t i = 0; i < missing.size(); ++i) {
    // A divider goes above each missing subscription unless it is the card's first row. With 1
    // reminder and 2 missing there are two dividers; with no reminders and 2 missing there is one,
    // between them.
    if (i > 0 || !reminders.empty()) {
      QFrame* inset = makeDivider();
      inset->setObjectName(QStringLiteral("missingSubDivider"));
      auto* wrap = new QWidget;
      auto* wl = new QHBoxLayout(wrap);
      // 44 is the row's left margin of 16, its icon of 18 and its spacing of 10, so the line
      // starts where the row's text does. These must change together.
      wl->setContentsMargins(44, 0, 16, 0);
      wl->addWidget(inset);
      v->addWidget(wrap);
    }
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("missingSubRow"));
    QHBoxLayout* h = rowLayout(row);
    h->addWidget(new IconView(kIconWarningAmber, 18, QColor(kWarningAmber)));
    QLabel* text = bannerWrapped(alerts::missingSubscriptionText(missing[i]), TextRole::BodyMedium, c.onSurface);
    text->setObjectName(QStringLiteral("missingSubText"));
    h->addWidget(text, 1);
    QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Dismiss"), true);
    close->setObjectName(QStringLiteral("missingSubDismiss"));
    // Each row keeps its own copy of the entry and the callback, as the vector does not outlive
    // the constructor. The row stays visible after the click until the card is replaced.
    connect(close, &QToolButton::clicked, this, [entry = missing[i], onDismiss] {
      if (onDismiss) onDismiss(entry);
    });
    h->addWidget(close);
    v->addWidget(row);
  }
}

void openCcChargesForAlert(const std::vector<CreditCardWithStats>& overLimit) {
  AppNavigator* nav = AppNavigator::root();
  // With no root navigator there is nowhere to push, and the tap is ignored.
  if (!nav) return;
  // The route is the same either way; only the argument naming the card is left out when there is
  // no single one to show.
  if (const auto id = alerts::spendingAlertCardId(overLimit)) nav->pushNamed(QStringLiteral("/cc-charges"), *id);
  else nav->pushNamed(QStringLiteral("/cc-charges"));
}

}  // namespace cw
