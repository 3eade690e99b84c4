/*
 * Shows the savings activity of one provider as tiles, a ledger and a collapsible section of
 * earlier entries. Each provider change, each crossing of the narrow width and each toggle of that
 * section leads to rebuild(), which clears the column and fills it again. What must outlast a
 * rebuild is therefore kept in members: the provider, the narrow flag and the expanded flag. Rows
 * and buttons lead out to the goal page or the transfer form.
 */
#include "features/goals/ui/goal_nav.h"
#include "features/goals/ui/components/goals_all_activity.h"

#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "shared/utils/provider_support.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/goals/ui/components/goal_activity_list.h"
#include "features/goals/ui/components/goal_list_labels.h"
#include "features/goals/ui/components/goals_list_views.h"
#include "features/transfers/ui/log_transfer_screen.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/sideways_scroll.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The sign is written apart from the amount, so the formatter only gets the absolute value: -25
// becomes "-" and the formatted 25. Zero counts as positive and gets "+".
QString goalSignedMoney(double v) {
  return (v >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + formatCurrency(std::abs(v));
}

}  // namespace

// Without a current session provider_ stays null and rebuild() leaves the spinner in place. The
// signal is connected before the first rebuild, so a later change redraws the view.
GoalsAllActivity::GoalsAllActivity(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("goalsAllActivity"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(16);
  if (AppSession* s = AppSession::current()) {
    provider_ = std::make_unique<SavingsActivityProvider>(s->database());
    connect(provider_.get(), &SavingsActivityProvider::changed, this, &GoalsAllActivity::rebuild);
  }
  rebuild();
}

// The provider is disposed while it still exists; the unique_ptr frees it only after this body has
// run.
GoalsAllActivity::~GoalsAllActivity() {
  if (provider_) provider_->dispose();
}

// Measures the top-level window, not this widget. Before the widget has a parent, window() is the
// widget itself, so the answer can change once it is placed.
bool GoalsAllActivity::narrowNow() const { return window()->width() < kNarrowWidth; }

// Rebuilds only when the width crosses kNarrowWidth: going from 710 to 690 does, going on to 650
// does not.
void GoalsAllActivity::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (narrowNow() != narrow_) rebuild();
}

// The constructor may have measured the width before the widget was in its window, so the layout
// is checked again when it is shown.
void GoalsAllActivity::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (narrowNow() != narrow_) rebuild();
}

// Relies on narrow_, so rebuild() must set that flag before it places a card. A narrow window gets
// the card in a sideways scroller at kTableWidth.
QWidget* GoalsAllActivity::placeCard(QWidget* card) {
  if (!narrow_) return card;
  return makeSidewaysScroll(card, kTableWidth);
}

// Both ledgers share one object name and differ by the "cwEarlier" property. A list that never had
// it set reads as false, so it is the main one. Null while loading or when there are no items.
GoalActivityList* GoalsAllActivity::ledger() const {
  for (GoalActivityList* l : findChildren<GoalActivityList*>(QStringLiteral("goalActivityList")))
    if (l->property("cwEarlier").toBool() == false) return l;
  return nullptr;
}

// Null while the section is collapsed too, because the list is then not built at all.
GoalActivityList* GoalsAllActivity::earlierLedger() const {
  for (GoalActivityList* l : findChildren<GoalActivityList*>(QStringLiteral("goalActivityList")))
    if (l->property("cwEarlier").toBool()) return l;
  return nullptr;
}

void GoalsAllActivity::setEarlierExpanded(bool on) {
  earlierExpanded_ = on;
  rebuild();
}

void GoalsAllActivity::rebuild() {
  clearLayoutLater(column_);
  // Stored here so that placeCard() and the resize and show checks all compare with the layout now
  // being built.
  narrow_ = narrowNow();
  // No provider and a provider still loading look the same; the changed signal brings the next
  // attempt.
  if (!provider_ || !provider_->loaded()) {
    column_->addWidget(new BusySpinner(28, appColors().primary), 0, Qt::AlignCenter);
    return;
  }
  const SavingsTotals totals = provider_->yearTotals();
  const QString year = QString::number(clockNow().date().year());
  const std::optional<double> rate = provider_->monthRate();
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("goalsActivityTiles"));
  auto* flow = new FlowLayout(strip, 12, 12);
  flow->setContentsMargins(0, 0, 0, 0);
  flow->addWidget(new GoalStatTile(year + QStringLiteral(" saved"), QStringLiteral("+") + formatCurrency(totals.saved)));
  flow->addWidget(
      new GoalStatTile(year + QStringLiteral(" withdrawn"), QStringLiteral("-") + formatCurrency(totals.withdrawn)));
  // The net is saved minus withdrawn, which takes withdrawn as a positive amount: 500 saved and
  // 200 withdrawn give +300.
  flow->addWidget(new GoalStatTile(QStringLiteral("Net"), goalSignedMoney(totals.saved - totals.withdrawn)));
  // The rate is a fraction, so 0.125 reads "12.5%". When there is none the tile shows "--" rather
  // than a misleading zero.
  flow->addWidget(new GoalStatTile(QStringLiteral("Savings rate (this month)"),
                                   rate ? QString::number(*rate * 100, 'f', 1) + QStringLiteral("%")
                                        : QStringLiteral("--")));
  QPushButton* add = makeButton(QStringLiteral("Add money"), ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("goalsAddMoney"));
  add->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimary));
  connect(add, &QPushButton::clicked, this, &GoalsAllActivity::addMoney);
  flow->addWidget(add);
  column_->addWidget(strip);

  const std::vector<GoalActivityItem> items = provider_->items();
  QWidget* body = nullptr;
  if (!items.empty()) {
    // The list holds the callback, so it keeps a QPointer: a row activated after this view is gone
    // does nothing.
    QPointer<GoalsAllActivity> self(this);
    body = new GoalActivityList(items, [self](const GoalActivityItem& it) {
      if (self) self->open(it);
    });
  } else {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(16, 28, 16, 28);
    QLabel* none = goalLabel(QStringLiteral("No savings activity yet."), TextRole::BodyMedium,
                             appColors().onSurfaceVariant);
    none->setObjectName(QStringLiteral("goalsActivityEmpty"));
    none->setAlignment(Qt::AlignCenter);
    v->addWidget(none);
    body = box;
  }
  column_->addWidget(placeCard(new AccountListCard(body)));

  // The section is left out entirely when there are no earlier entries. Its heading shows their
  // count even while collapsed.
  const std::vector<GoalActivityItem> earlier = provider_->earlierEntries();
  if (!earlier.empty()) {
    auto* card = new QWidget;
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* toggle = new QToolButton;
    toggle->setObjectName(QStringLiteral("earlierEntriesToggle"));
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    toggle->setText(QStringLiteral("Earlier entries · ") + QString::number(earlier.size()));
    toggle->setIcon(materialIcon(earlierExpanded_ ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore,
                                 appColors().onSurfaceVariant));
    setTextRole(toggle, TextRole::TitleSmall);
    toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 12px 14px 2px 14px; }"));
    // The handler ends in rebuild(), which replaces this button along with its arrow icon, so
    // nothing here needs updating in place.
    connect(toggle, &QToolButton::clicked, this, [this] { setEarlierExpanded(!earlierExpanded_); });
    v->addWidget(toggle, 0, Qt::AlignLeft);
    QLabel* sub = goalLabel(
        QStringLiteral("Logged before goals followed their accounts. Kept for reference; they do not count."),
        TextRole::BodySmall, appColors().onSurfaceVariant);
    sub->setObjectName(QStringLiteral("earlierEntriesNote"));
    sub->setWordWrap(true);
    sub->setContentsMargins(14, 0, 14, 10);
    v->addWidget(sub);
    if (earlierExpanded_) {
      // These rows get an empty callback, unlike those of the main ledger.
      auto* list = new GoalActivityList(earlier, {});
      // Needed by ledger() and earlierLedger() to tell the two lists apart.
      list->setProperty("cwEarlier", true);
      v->addWidget(list);
    }
    column_->addWidget(placeCard(new AccountListCard(card)));
  }
}

void GoalsAllActivity::open(const GoalActivityItem& item) {
  // goalId is optional and is dereferenced below, so a row without a goal has to stop here.
  if (!item.goalId) return;
  openGoalWorkspacePage(this, *item.goalId, false, item.id);
}

void GoalsAllActivity::addMoney() {
  // The form is made by a factory because openFormAdaptive decides whether it is a dialog, and the
  // screen needs to know that when it is constructed.
  openFormAdaptive(
      this,
      [](bool asDialog) -> QWidget* {
        LogTransferArgs args;
        args.asDialog = asDialog;
        args.hideReminder = false;
        args.pendingFromDate = true;
        return new LogTransferScreen(args);
      },
      {}, RouteSettings{QStringLiteral("/transfers/log"), {}});
}

}  // namespace cw
