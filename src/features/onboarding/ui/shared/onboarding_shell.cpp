/*
 * Frames a setup step's page in two layouts, a wide one with a side panel and a narrow one with an
 * app bar and dots, and moves one body widget between them. OnboardingShell builds both frames up
 * front and arrange() picks one by window width. The panel and the dot bar load their progress
 * once, in their constructors, so a change in the database shows up only in newly built ones. Taps
 * on finished steps or earlier dots, and the back buttons, all end in calls on the root navigator.
 */
#include "features/onboarding/ui/shared/onboarding_shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/error_logger.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "shared/widgets/app_lock_badge.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Gives -1 for an unknown key, so callers must check before using the result as an index.
int indexOfStep(const QString& key) {
  const auto& steps = onboardingSteps();
  for (size_t i = 0; i < steps.size(); ++i)
    if (steps[i].key == key) return static_cast<int>(i);
  return -1;
}

// Opens a step's page just above the navigator's first page.
void openStepFromPanel(const QString& stepKey) {
  const auto route = onboardingRouteOf(stepKey);
  auto* nav = AppNavigator::root();
  if (!route || !nav) return;
  // The predicate matches no entry, so popping does not stop at any step's page on the way down.
  // The route and navigator are checked first, so a step without a route leaves the open pages
  // alone.
  nav->popUntil([](const AppNavigator::Entry&) { return false; });
  nav->pushNamed(*route);
}

QWidget* appHeader() {
  auto* header = new QWidget;
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(16, 16, 16, 12);
  auto* icon = new QLabel;
  icon->setPixmap(appIcon().pixmap(28, 28));
  row->addWidget(icon);
  auto* name = makeLabel(QStringLiteral("Coinwren"), TextRole::TitleMedium);
  name->setStyleSheet(QStringLiteral("font-weight: 700;"));
  row->addWidget(name, 1);
  return header;
}

}  // namespace

QWidget* onboardingAppBar(const QString& title, const QString& backName, std::function<void()> onBack) {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 8, 16, 8);
  auto* back = makeIconButton(MaterialIcon::ArrowBack, QStringLiteral("Back"));
  back->setObjectName(backName);
  // With bar as the context object, the connection ends when the bar is destroyed, and onBack is
  // not called after that.
  QObject::connect(back, &QToolButton::clicked, bar, std::move(onBack));
  row->addWidget(back);
  row->addWidget(makeLabel(title, TextRole::TitleLarge), 1);
  return bar;
}

QWidget* centredScrollColumn(QWidget* content, int maxWidth) {
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(24, 24, 24, 24);
  row->addStretch(1);
  content->setMaximumWidth(maxWidth);
  // The stretch of 100 against 1 on each side gives the content nearly all the width until
  // maxWidth caps it; then the side stretches share the rest and centre it. With maxWidth 660 and
  // a holder 1000 wide, the margins leave 952, the content takes 660 and about 146 stays free on
  // each side.
  row->addWidget(content, 100);
  row->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(holder);
  return scroll;
}

// Side panel ---------------------------------------------------------------------

OnboardingProgressPanel::OnboardingProgressPanel(const QString& currentStep, std::optional<bool> securityShown,
                                                 StepTap onStepTap, QWidget* parent)
    : QWidget(parent), current_(currentStep), security_(securityShown), onStepTap_(std::move(onStepTap)) {
  setObjectName(QStringLiteral("onboardingProgressPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(appHeader());
  column->addWidget(makeDivider());
  auto* list = new QWidget;
  rows_ = new QVBoxLayout(list);
  rows_->setContentsMargins(8, 8, 8, 8);
  rows_->setSpacing(2);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(list);
  column->addWidget(scroll, 1);
  load();
}

// Runs once, from the constructor, after rows_ exists. It appends rows and a final stretch without
// clearing old ones, so a second call would list the steps twice.
void OnboardingProgressPanel::load() {
  try {
    state_ = loadProgressPanelState(sessionDatabaseOrNull(), current_, security_);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Loading the setup progress failed"), e);
    // When reading the database fails, the panel is still built, from the state computed without a
    // database.
    state_ = loadProgressPanelState(nullptr, current_, security_);
  }
  const auto& steps = onboardingSteps();
  const ColorScheme& c = appColors();
  for (size_t i = 0; i < steps.size(); ++i) {
    const auto& step = steps[i];
    if (state_.hidden.contains(step.key)) continue;
    // done runs parallel to onboardingSteps(), hidden steps included, so i must keep counting over
    // the rows skipped above.
    const bool done = state_.done[i];
    // Done wins over current: a current step that is already done gets the check mark and normal
    // weight, not the filled circle and bold label.
    const bool current = step.key == current_ && !done;
    auto* row = new CardFrame;
    row->setObjectName(QStringLiteral("progressRow_") + step.key);
    row->setFill(Qt::transparent);
    row->setRadius(8);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 8, 10, 8);
    line->setSpacing(10);
    const MaterialIcon glyph = done ? MaterialIcon::CheckCircle
                               : current ? MaterialIcon::FilledCircle
                                         : MaterialIcon::RadioButtonUnchecked;
    line->addWidget(new IconView(glyph, 20, done || current ? c.primary : c.outline));
    auto* label = new ElidedLabel(step.label);
    setTextRole(label, TextRole::BodyMedium);
    if (current) label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    if (!done && !current) label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
    line->addWidget(label, 1);
    // Reads state_ through isTappable(), so the state has to be loaded before the rows are built.
    if (isTappable(step.key)) {
      line->addWidget(new IconView(MaterialIcon::ChevronRight, 16, c.outline));
      // The key is copied into the handler, which outlives this loop. The tap goes through
      // tapStep(), which checks isTappable() again.
      const QString key = step.key;
      row->setOnTap([this, key] { tapStep(key); });
    }
    rows_->addWidget(row);
  }
  // Takes up the spare height so that a short list stays at the top.
  rows_->addStretch(1);
}

QStringList OnboardingProgressPanel::visibleSteps() const {
  QStringList out;
  for (const auto& s : onboardingSteps())
    if (!state_.hidden.contains(s.key)) out.append(s.key);
  return out;
}

// An unknown key counts as not done; the check on i also keeps -1 from being cast to a huge index.
bool OnboardingProgressPanel::isDone(const QString& stepKey) const {
  const int i = indexOfStep(stepKey);
  return i >= 0 && state_.done[static_cast<size_t>(i)];
}

// Without a tap handler no row is tappable. The current step is excluded even when it is done, as
// its page is the one being shown.
bool OnboardingProgressPanel::isTappable(const QString& stepKey) const {
  return onStepTap_ && isDone(stepKey) && stepKey != current_ && !state_.hidden.contains(stepKey);
}

void OnboardingProgressPanel::tapStep(const QString& stepKey) {
  if (isTappable(stepKey)) onStepTap_(stepKey);
}

// Top bar ----------------------------------------------------------------------------

OnboardingTopProgressBar::OnboardingTopProgressBar(const QString& currentStep, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("onboardingTopProgressBar"));
  try {
    state_ = loadTopBarState(sessionDatabaseOrNull(), currentStep);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Loading the setup progress failed"), e);
    state_ = loadTopBarState(nullptr, currentStep);
  }
  setMinimumHeight(52);
}

// currentIndex counts from 0: index 2 of 7 steps reads "Step 3 of 7".
QString OnboardingTopProgressBar::counterText() const {
  return QStringLiteral("Step %1 of %2").arg(state_.currentIndex + 1).arg(state_.steps.size());
}

QPointF OnboardingTopProgressBar::dotCentre(int index) const {
  const int n = static_cast<int>(state_.steps.size());
  const qreal step = n > 1 ? qMin<qreal>(36.0, (width() - 32.0) / (n - 1)) : 0;
  const qreal start = (width() - step * (n - 1)) / 2.0;
  return {start + step * index, 12.0};
}

void OnboardingTopProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ColorScheme& c = appColors();
  const int n = static_cast<int>(state_.steps.size());
  const int cur = state_.currentIndex;
  for (int i = 0; i + 1 < n; ++i) {
    p.setPen(QPen(i < cur ? c.primary : c.outlineVariant, 2));
    p.drawLine(dotCentre(i), dotCentre(i + 1));
  }
  for (int i = 0; i < n; ++i) {
    const QPointF centre = dotCentre(i);
    if (i <= cur) {
      const qreal r = i == cur ? 7 : 5;
      p.setPen(Qt::NoPen);
      p.setBrush(c.primary);
      p.drawEllipse(centre, r, r);
    } else {
      p.setPen(QPen(c.outlineVariant, 1.5));
      p.setBrush(c.surface);
      p.drawEllipse(centre, 5, 5);
    }
  }
  p.setPen(c.onSurfaceVariant);
  p.setFont(textFont(TextRole::LabelMedium));
  // The text area starts at y = 26, below the largest dot, which ends at 19, and stops at 48,
  // within the minimum height of 52.
  p.drawText(QRect(0, 26, width(), 22), Qt::AlignCenter, counterText());
}

void OnboardingTopProgressBar::mouseReleaseEvent(QMouseEvent* e) {
  for (int i = 0; i < state_.currentIndex; ++i) {
    // The hit radius of 10 is wider than the drawn dot of radius 5. Should two areas overlap, the
    // earlier step wins because the loop returns at the first match.
    if (QLineF(dotCentre(i), e->position()).length() <= 10) return tapDot(i);
  }
}

void OnboardingTopProgressBar::tapDot(int index) {
  if (index < 0 || index >= state_.currentIndex) return;
  // A copy, so the steps below do not depend on this bar's state_ while pages are popped, the
  // bar's own page possibly among them.
  const QString route = state_.steps[static_cast<size_t>(index)].route;
  auto* nav = AppNavigator::root();
  if (route.isEmpty() || !nav) return;
  nav->popUntil([&route](const AppNavigator::Entry& e) { return e.settings.name == route; });
  // Popping down to an open page of this route is enough. If there was none, the top entry has
  // another name or the stack is empty, and the page is pushed anew.
  if (nav->entries().empty() || nav->entries().back().settings.name != route) nav->pushNamed(route);
}

// Frame ------------------------------------------------------------------------------

OnboardingShell::OnboardingShell(const QString& stepKey, const QString& title, QWidget* body, QWidget* parent)
    : QWidget(parent), stepKey_(stepKey), body_(body) {
  setObjectName(QStringLiteral("onboardingShell"));
  setAutoFillBackground(true);
  const bool hasPrevious = previousOnboardingStep(stepKey).has_value();
  stack_ = new QStackedLayout(this);

  // Wide: side panel, divider, content.
  desktop_ = new QWidget;
  auto* wideRow = new QHBoxLayout(desktop_);
  wideRow->setContentsMargins(0, 0, 0, 0);
  wideRow->setSpacing(0);
  auto* panel = new OnboardingProgressPanel(stepKey, std::nullopt, openStepFromPanel);
  panel->setFixedWidth(240);
  wideRow->addWidget(panel);
  wideRow->addWidget(makeDivider(Qt::Vertical));
  auto* wideContent = new QWidget;
  auto* wideColumn = new QVBoxLayout(wideContent);
  wideColumn->setContentsMargins(0, 0, 0, 0);
  wideColumn->setSpacing(12);
  if (hasPrevious) {
    auto* back = makeButton(QStringLiteral("Back"), ButtonVariant::Text);
    back->setObjectName(QStringLiteral("onboardingBack"));
    back->setIcon(materialIcon(MaterialIcon::ArrowBack, appColors().primary));
    connect(back, &QPushButton::clicked, this, &OnboardingShell::goBack);
    wideColumn->addWidget(back, 0, Qt::AlignLeft);
  }
  auto* wideTitle = makeLabel(title, TextRole::HeadlineSmall);
  wideTitle->setStyleSheet(QStringLiteral("font-weight: 700;"));
  wideTitle->setWordWrap(true);
  wideColumn->addWidget(wideTitle);
  desktopSlot_ = new QVBoxLayout;
  wideColumn->addLayout(desktopSlot_);
  wideColumn->addStretch(1);
  wideRow->addWidget(centredScrollColumn(wideContent, 660), 1);

  // Narrow: app bar, then the top bar and the body.
  mobile_ = new QWidget;
  auto* narrowColumn = new QVBoxLayout(mobile_);
  narrowColumn->setContentsMargins(0, 0, 0, 0);
  narrowColumn->setSpacing(0);
  hasPrevious_ = hasPrevious;
  // The lambda reads hasPrevious_ when clicked. A first step has no earlier page to be replaced
  // by, so it simply pops.
  QWidget* appBar = onboardingAppBar(title, QStringLiteral("onboardingAppBarBack"),
                                     [this] { hasPrevious_ ? goBack() : onboardingPop(); });
  // The name must match the one passed to onboardingAppBar() above, because showEvent() uses this
  // pointer without a null check.
  appBarBack_ = appBar->findChild<QToolButton*>(QStringLiteral("onboardingAppBarBack"));
  narrowColumn->addWidget(appBar);
  auto* narrowContent = new QWidget;
  auto* narrowBody = new QVBoxLayout(narrowContent);
  narrowBody->setContentsMargins(0, 0, 0, 0);
  narrowBody->setSpacing(12);
  narrowBody->addWidget(new OnboardingTopProgressBar(stepKey));
  mobileSlot_ = new QVBoxLayout;
  narrowBody->addLayout(mobileSlot_);
  narrowBody->addStretch(1);
  auto* narrowScroll = centredScrollColumn(narrowContent, 660);
  narrowColumn->addWidget(narrowScroll, 1);

  stack_->addWidget(desktop_);
  stack_->addWidget(mobile_);
  // Places the body for the first time, so both slots and both stack pages must exist by now. The
  // window width may still change; the show and resize events call arrange() again.
  arrange();
}

// Popping comes first, which returns to the page the user came from. If this is the only page, the
// previous step replaces it; with neither, nothing happens.
void OnboardingShell::goBack() {
  if (onboardingCanPop()) return onboardingPop();
  if (const auto previous = previousOnboardingStep(stepKey_)) onboardingReplace(previous->route);
}

void OnboardingShell::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  arrange();
}

void OnboardingShell::showEvent(QShowEvent* e) {
  // Whether there is a page to pop depends on the navigator at that moment, so it is asked at each
  // show and not once in the constructor.
  QWidget::showEvent(e);
  // Without a previous step, back only where there is a page to go back to.
  appBarBack_->setVisible(hasPrevious_ || onboardingCanPop());
  arrange();
}

void OnboardingShell::arrange() {
  // Measures the whole window, not this widget: 820 is wide, 819 is narrow.
  const bool wide = window()->width() >= kWideBreakpoint;
  // Skips the move while the layout stays the same, as in most steps of a drag resize. arranged_
  // is needed because wide_ starts as false: without it a first narrow run would return here and
  // the body would never be placed.
  if (arranged_ && wide == wide_) return;
  arranged_ = true;
  wide_ = wide;
  (wide ? desktopSlot_ : mobileSlot_)->addWidget(body_);
  // By now addWidget() has moved the body out of its former slot, so the page brought to the front
  // already holds it.
  stack_->setCurrentWidget(wide ? desktop_ : mobile_);
}

}  // namespace cw
