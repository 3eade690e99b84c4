/*
 * Draws everything the demo mode lays over the app: an amber banner, a tour card at the bottom, a
 * practice task card at the top and a pulsing ring around the control a step names. DemoState is
 * the shared source: its changed signal makes DemoChrome refresh each part from the current step
 * and then place them all. Clicks go the other way, through the navigators or the session service.
 * Placement also runs on layer resizes, when dialogs come or go and when the ring moves, so it has
 * to tolerate being entered again from its own effects.
 */
#include "features/demo/ui/demo_chrome.h"

#include "shared/widgets/modal_overlay.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "shared/navigation/ui/app_navigator.h"
#include "features/demo/demo_content.h"
#include "features/demo/demo_session_service.h"
#include "shared/services/demo_state.h"
#include "features/demo/ui/demo_icons.h"
#include "features/demo/ui/demo_navigators.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Both values are alpha first, then red, green and blue. They are fixed rather than read from
// appColors(), so the banner does not follow the theme.
const QColor kDemoAmber = QColor::fromRgba(0xFFF59E0Bu);
const QColor kDemoAmberInk = QColor::fromRgba(0xFF1C1000u);

// The owner only supplies the pixel ratio for a sharp pixmap; the label gets its parent from the
// layout it is added to.
QLabel* demoIconLabel(MaterialIcon glyph, int px, const QColor& color, QWidget* owner) {
  auto* label = new QLabel;
  label->setPixmap(materialPixmap(glyph, px, color, owner->devicePixelRatioF()));
  label->setFixedSize(px, px);
  return label;
}

// Returned without a parent: the caller must add it to a layout, which then owns it.
QPushButton* bannerButton(const QString& text, bool underline) {
  auto* button = new QPushButton(text);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedHeight(28);
  button->setMinimumWidth(0);
  QFont font = button->font();
  font.setBold(true);
  font.setUnderline(underline);
  button->setFont(font);
  button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 0 10px; min-height: 0; }"
                                       "QPushButton:hover { background: rgba(0,0,0,0.08); border-radius: 4px; }")
                            .arg(kDemoAmberInk.name()));
  return button;
}

// An elevated rounded surface holding `body`.
CardFrame* elevatedCard(const QColor& fill) {
  // The shadow paints outside the card's own rectangle, so the holder's layout margins must leave
  // room for it.
  auto* card = new CardFrame;
  card->setRadius(16);
  card->setFill(fill);
  auto* shadow = new QGraphicsDropShadowEffect(card);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 4);
  shadow->setColor(QColor(0, 0, 0, 70));
  card->setGraphicsEffect(shadow);
  return card;
}

// The host must have a QVBoxLayout, as the cast is unchecked. A null content just leaves the host
// empty.
void rebuildInto(QWidget* host, QWidget* content) {
  auto* layout = static_cast<QVBoxLayout*>(host->layout());
  clearLayoutLater(layout);
  // Appended last, which heightAt() relies on to find the newest card.
  if (content) layout->addWidget(content);
}

QToolButton* smallIconButton(MaterialIcon glyph, const QString& tip, const QString& name) {
  QToolButton* button = makeIconButton(glyph, tip, true);
  button->setIconSize(QSize(18, 18));
  button->setObjectName(name);
  return button;
}

}  // namespace

// --- Banner -------------------------------------------------------------------

DemoBanner::DemoBanner(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("demoBanner"));
  setFixedHeight(36);
  // A plain QWidget paints no background by itself; this makes it fill with the palette's Window
  // colour set below.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kDemoAmber);
  pal.setColor(QPalette::WindowText, kDemoAmberInk);
  setPalette(pal);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 8, 0);
  row->setSpacing(8);
  row->addWidget(demoIconLabel(MaterialIcon::Science, 16, kDemoAmberInk, this));
  auto* label = new QLabel(QStringLiteral("DEMO MODE"));
  QFont font = label->font();
  font.setBold(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(kDemoAmberInk.name()));
  // The stretch gives the label all spare width and so pushes the buttons to the right edge.
  row->addWidget(label, 1);
  QPushButton* practice = bannerButton(QStringLiteral("Practice"), false);
  practice->setObjectName(QStringLiteral("demoBannerPractice"));
  connect(practice, &QPushButton::clicked, this, [] {
    if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(QStringLiteral("/demo/tasks"));
  });
  // Must be set before the refresh() below, which uses it.
  practice_ = practice;
  row->addWidget(practice);
  QPushButton* exit = bannerButton(QStringLiteral("Exit"), true);
  exit->setObjectName(QStringLiteral("demoBannerExit"));
  // teardown() resets the demo state, shows "/pin-entry" or "/onboarding/welcome" depending on who
  // started the demo, and drops the demo session after the next frame when that service is
  // configured.
  connect(exit, &QPushButton::clicked, this, [] { DemoSessionService::instance().teardown(); });
  row->addWidget(exit);
  refresh();
}

// Practice is hidden during the tour, so the banner offers no way into a task until the tour is
// over.
void DemoBanner::refresh() {
  const DemoState& state = DemoState::instance();
  setVisible(state.isDemoMode());
  practice_->setVisible(!state.tourActive());
}

// --- Ring ---------------------------------------------------------------------

DemoPulsingRing::DemoPulsingRing(Qt::Alignment at, QWidget* parent) : QWidget(parent), at_(at) {
  setObjectName(QStringLiteral("demoPulsingRing"));
  // Clicks pass through to the control being circled.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  // The largest scale below is 0.7 + 0.8 = 1.5, and the 3 px pen adds 1.5 px on each side. A
  // diameter of 40 gives a 64 px box for a drawn width of 63, so the ring is not clipped at its
  // widest.
  const int box = qCeil(kDiameter * 1.5) + 4;
  setFixedSize(box, box);
  ctrl_.setDuration(900);
  ctrl_.setStartValue(0.0);
  ctrl_.setEndValue(1.0);
  // Minus one loops until the animation is stopped or destroyed.
  ctrl_.setLoopCount(-1);
  connect(&ctrl_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // The circle grows early and fades late. At t = 0 the scale is 0.7 and the opacity 0.85; at
    // 0.5 they are 1.4 and about 0.74; at 1 they are 1.5 and 0, so the jump back to the start is
    // not seen as a shrinking ring.
    const qreal t = v.toReal();
    scale_ = 0.7 + 0.8 * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
    opacity_ = 0.85 * (1.0 - QEasingCurve(QEasingCurve::InCubic).valueForProgress(t));
    update();
  });
  ctrl_.start();
}

// Gives the unscaled circle's square for an alignment inside the area, in the area's coordinates.
QRect DemoPulsingRing::circleRect(Qt::Alignment at, const QRect& area) {
  // Alignments not listed below, such as the plain centre or top left, keep a zero inset and sit
  // against the area itself. QMargins takes left, top, right, bottom.
  QMargins inset;
  const Qt::Alignment h = at & Qt::AlignHorizontal_Mask;
  const Qt::Alignment v = at & Qt::AlignVertical_Mask;
  if (v == Qt::AlignBottom && h == Qt::AlignRight) inset = QMargins(0, 0, 44, 44);
  else if (v == Qt::AlignTop && h == Qt::AlignRight) inset = QMargins(0, 72, 44, 0);
  else if (v == Qt::AlignBottom && h == Qt::AlignLeft) inset = QMargins(44, 0, 0, 44);
  else if (v == Qt::AlignBottom && h == Qt::AlignHCenter) inset = QMargins(0, 0, 0, 44);
  else if (v == Qt::AlignVCenter && h == Qt::AlignLeft) inset = QMargins(44, 0, 0, 0);
  // In a 400 by 800 area at the origin, bottom right leaves an inner 356 by 756, so the circle
  // ends 44 px short of both edges.
  const QRect inner = area.marginsRemoved(inset);
  // Left is the fallback for a horizontal flag that is neither right nor centre, as top is for the
  // vertical one. QRect::right() and bottom() are one less than the true edge, hence the + 1.
  int x = inner.left();
  if (h == Qt::AlignRight) x = inner.right() + 1 - kDiameter;
  else if (h == Qt::AlignHCenter) x = inner.left() + (inner.width() - kDiameter) / 2;
  int y = inner.top();
  if (v == Qt::AlignBottom) y = inner.bottom() + 1 - kDiameter;
  else if (v == Qt::AlignVCenter) y = inner.top() + (inner.height() - kDiameter) / 2;
  return QRect(x, y, kDiameter, kDiameter);
}

// The widget is larger than the circle, to hold it at full scale, so centres are matched instead
// of corners.
void DemoPulsingRing::place(const QRect& area) {
  QRect r = rect();
  r.moveCenter(circleRect(at_, area).center());
  move(r.topLeft());
}

// The centre is in the parent's coordinates, as move() expects.
void DemoPulsingRing::placeAt(const QPoint& center) {
  QRect r = rect();
  r.moveCenter(center);
  move(r.topLeft());
}

void DemoPulsingRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor ink = appColors().primary;
  ink.setAlphaF(opacity_);
  p.setPen(QPen(ink, 3));
  p.setBrush(Qt::NoBrush);
  const qreal d = kDiameter * scale_;
  // QRectF keeps the exact middle: for a 94 px box it is 47, where the integer QRect::center()
  // gives 46.
  const QPointF c = QRectF(rect()).center();
  p.drawEllipse(c, d / 2, d / 2);
}

// --- Overlay ------------------------------------------------------------------

DemoHighlightOverlay::DemoHighlightOverlay(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("demoHighlightOverlay"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  follow_ = new QTimer(this);
  // Scrolling or a layout change can shift the named control without telling the overlay, so its
  // position is looked up again four times a second.
  follow_->setInterval(250);
  connect(follow_, &QTimer::timeout, this, [this] { placeRing(); });
  // Needs follow_ to exist, since it starts or stops that timer.
  refresh();
}

// Tries the names in order and answers with the first usable widget plus a centre in that widget's
// own coordinates; nothing when no name matches.
std::optional<DemoHighlightOverlay::RingTarget> DemoHighlightOverlay::findRingTarget() const {
  if (ringOn_.isEmpty() || !window()) return std::nullopt;
  // findChildren() also reaches into child dialogs that are windows of their own; the window
  // comparison leaves those out.
  auto shown = [this](QWidget* w) { return w->isVisible() && w->window() == window() && !w->visibleRegion().isEmpty(); };
  // Wide and narrow layouts may name the control differently; one scrolled
  // out of sight is passed over, as the ring would circle nothing.
  for (const QString& name : ringOn_.split(QLatin1Char('|'))) {
    // "tabs:2" splits into the bar name "tabs" and the zero-based tab 2. A name without a colon is
    // a plain control.
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon < 0) {
      for (QWidget* w : window()->findChildren<QWidget*>(name))
        if (shown(w)) return RingTarget{w, w->rect().center()};
      continue;
    }
    // A tab to open first: passed over once it is the current one.
    bool ok = false;
    const int tab = name.mid(colon + 1).toInt(&ok);
    // Text after the colon that is not a number skips this name, and the next one is tried.
    if (!ok) continue;
    for (QTabBar* bar : window()->findChildren<QTabBar*>(name.left(colon))) {
      // With "tabs:1|saveButton" the ring first circles tab 1; once that tab is open it is passed
      // over here and the ring goes to saveButton.
      if (!shown(bar) || tab >= bar->count() || bar->currentIndex() == tab) continue;
      const QRect r = bar->tabRect(tab);
      // A tab bar can be on screen while this tab is scrolled or clipped away, so the tab's own
      // centre is checked as well.
      if (bar->visibleRegion().contains(r.center())) return RingTarget{bar, r.center()};
    }
  }
  return std::nullopt;
}

QWidget* DemoHighlightOverlay::ringControl() const {
  const std::optional<RingTarget> target = findRingTarget();
  return target ? target->widget : nullptr;
}

std::optional<QPoint> DemoHighlightOverlay::ringControlPoint() const {
  const std::optional<RingTarget> target = findRingTarget();
  if (!target) return std::nullopt;
  // The control is normally no ancestor or child of the overlay, so the point travels through
  // global coordinates.
  return mapFromGlobal(target->widget->mapToGlobal(target->center));
}

// Works out the named control before touching the ring, because placeRing() reads ringOn_.
void DemoHighlightOverlay::refresh() {
  const DemoState& state = DemoState::instance();
  const std::optional<Qt::Alignment> target = state.ringTarget();
  // The running task's step, else the tour's, may name its control.
  ringOn_.clear();
  const auto& steps = demoTourSteps();
  // An active task wins outright: if its id is unknown or its step out of range, the tour's
  // control is not used instead and the ring falls back to the alignment.
  if (target && state.taskActive()) {
    if (const DemoTaskDefinition* task = demoTaskById(state.taskId());
        task && state.taskStep() >= 0 && state.taskStep() < static_cast<int>(task->steps.size()))
      ringOn_ = task->steps[static_cast<size_t>(state.taskStep())].ringOn;
  } else if (target && state.tourActive() && state.tourStep() >= 0 &&
             state.tourStep() < static_cast<int>(steps.size())) {
    ringOn_ = steps[static_cast<size_t>(state.tourStep())].ringOn;
  }
  // A ring with an unchanged alignment is kept, so its pulse runs on from step to step. Otherwise
  // it is replaced, as the alignment is given only at construction.
  if (ring_ && (!target || ring_->alignment() != *target)) {
    ring_->hide();
    // Takes it off the overlay at once, while the object itself lives until control returns to the
    // event loop.
    ring_->setParent(nullptr);
    ring_->deleteLater();
    ring_ = nullptr;
  }
  if (target && !ring_) {
    ring_ = new DemoPulsingRing(*target, this);
    // A child created under an already visible parent stays hidden until shown.
    ring_->show();
  }
  placeRing();
  // Only a ring on a named control needs following; one placed by alignment moves just with the
  // overlay's size.
  if (ring_ && !ringOn_.isEmpty()) follow_->start();
  else follow_->stop();
}

void DemoHighlightOverlay::placeRing() {
  if (!ring_) return;
  const QPoint before = ring_->pos();
  if (const std::optional<QPoint> at = ringControlPoint()) {
    ring_->placeAt(*at);
    ring_->show();
  } else {
    ring_->place(rect());
  }
  // Signalling only real moves ends the loop: DemoChrome answers by placing everything, which may
  // resize the overlay and come back here, where an unchanged position stays silent.
  if (ring_->pos() != before) Q_EMIT ringMoved();
}

void DemoHighlightOverlay::resizeEvent(QResizeEvent*) { placeRing(); }

// --- Tour card ----------------------------------------------------------------

DemoTourCard::DemoTourCard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("demoTourCard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);  // room for the shadow
  refresh();
}

// Builds a fresh card for each refresh instead of updating labels, so the handlers below may
// capture values of this one step.
void DemoTourCard::refresh() {
  const DemoState& state = DemoState::instance();
  const auto& steps = demoTourSteps();
  const int index = state.tourStep();
  // With no valid step the holder is emptied and explicitly hidden; DemoChrome tests isHidden() to
  // decide whether to place it.
  if (!state.tourActive() || index < 0 || index >= static_cast<int>(steps.size())) {
    rebuildInto(this, nullptr);
    hide();
    return;
  }
  const DemoTourStep& step = steps[static_cast<size_t>(index)];
  const bool last = index == static_cast<int>(steps.size()) - 1;
  CardFrame* card = elevatedCard(appColors().surface);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(20, 14, 14, 16);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  // The index is zero-based and the text is not: index 2 of 12 steps reads "3 of 12".
  auto* count = makeLabel(QString::number(index + 1) + QStringLiteral(" of ") + QString::number(steps.size()),
                          TextRole::LabelSmall);
  count->setObjectName(QStringLiteral("demoTourCount"));
  count->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
  header->addWidget(count, 1);
  QToolButton* help = smallIconButton(kHelpOutlineIcon, QStringLiteral("Help"), QStringLiteral("demoTourHelp"));
  // The button is also the connection's context, so the handler goes away with the card.
  connect(help, &QToolButton::clicked, help, [] {
    if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(QStringLiteral("/demo/help"));
  });
  header->addWidget(help);
  QToolButton* close = smallIconButton(MaterialIcon::Close, QStringLiteral("Skip tour"), QStringLiteral("demoTourSkip"));
  connect(close, &QToolButton::clicked, close, [] { DemoTourNavigator::instance().skip(); });
  header->addWidget(close);
  column->addLayout(header);

  auto* title = makeBoldLabel(step.title, TextRole::TitleMedium);
  title->setObjectName(QStringLiteral("demoTourTitle"));
  title->setWordWrap(true);
  column->addWidget(title);
  column->addSpacing(4);
  auto* body = makeWrappedLabel(step.body, TextRole::BodyMedium);
  body->setObjectName(QStringLiteral("demoTourBody"));
  column->addWidget(body);
  if (step.hint) {
    column->addSpacing(8);
    auto* hint = makeWrappedLabel(*step.hint, TextRole::BodySmall);
    hint->setObjectName(QStringLiteral("demoTourHint"));
    QFont font = hint->font();
    font.setItalic(true);
    hint->setFont(font);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().primary.name()));
    column->addWidget(hint);
  }
  column->addSpacing(14);
  auto* buttons = new QHBoxLayout;
  QPushButton* back = makeButton(QStringLiteral("Back"), ButtonVariant::Text);
  back->setObjectName(QStringLiteral("demoTourBack"));
  back->setEnabled(index > 0);
  connect(back, &QPushButton::clicked, back, [] { DemoTourNavigator::instance().back(); });
  buttons->addWidget(back);
  buttons->addStretch(1);
  QPushButton* next = makeButton(last ? QStringLiteral("Finish Tour") : QStringLiteral("Next"), ButtonVariant::Filled);
  next->setObjectName(QStringLiteral("demoTourNext"));
  // Whether this is the last step is captured by value, matching the text chosen for the button.
  connect(next, &QPushButton::clicked, next, [last] {
    if (last) DemoTourNavigator::instance().finish();
    else DemoTourNavigator::instance().advance();
  });
  buttons->addWidget(next);
  column->addLayout(buttons);
  rebuildInto(this, card);
  show();
}

// --- Task card ----------------------------------------------------------------

DemoTaskCard::DemoTaskCard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("demoTaskCard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 8, 12, 12);
  refresh();
}

void DemoTaskCard::refresh() {
  const DemoState& state = DemoState::instance();
  const DemoTaskDefinition* task = state.taskActive() ? demoTaskById(state.taskId()) : nullptr;
  // A negative step counts as the first one; cast directly to size_t it would become a huge
  // number.
  const size_t index = static_cast<size_t>(std::max(0, state.taskStep()));
  // Covers no active task, an unknown id and a step past the end alike.
  if (!task || index >= task->steps.size()) {
    rebuildInto(this, nullptr);
    hide();
    return;
  }
  const DemoTaskStep& step = task->steps[index];
  const QColor primary = appColors().primary;
  CardFrame* card = elevatedCard(appColors().primaryContainer);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 10, 10, 10);
  column->setSpacing(6);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  // The definition stores the glyph as a bare code point, which the cast turns into the icon type.
  header->addWidget(demoIconLabel(static_cast<MaterialIcon>(task->iconGlyph), 16, primary, this));
  auto* title = makeBoldLabel(task->title, TextRole::TitleSmall);
  title->setStyleSheet(QStringLiteral("color: %1;").arg(primary.name()));
  header->addWidget(title);
  auto* count = makeLabel(QStringLiteral("Step ") + QString::number(index + 1) + QStringLiteral(" of ") +
                              QString::number(task->steps.size()),
                          TextRole::LabelSmall);
  count->setObjectName(QStringLiteral("demoTaskStep"));
  count->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
  header->addWidget(count, 1);
  QToolButton* close = smallIconButton(MaterialIcon::Close, QStringLiteral("Leave task"), QStringLiteral("demoTaskClose"));
  connect(close, &QToolButton::clicked, close, [] { DemoTaskNavigator::instance().abandonTask(); });
  header->addWidget(close);
  column->addLayout(header);
  auto* instruction = makeWrappedLabel(step.instruction, TextRole::BodyMedium);
  instruction->setObjectName(QStringLiteral("demoTaskInstruction"));
  column->addWidget(instruction);
  QPushButton* how = makeButton(QStringLiteral("How?"), ButtonVariant::Text);
  how->setObjectName(QStringLiteral("demoTaskHow"));
  how->setIcon(materialIcon(kHelpOutlineIcon, primary));
  // Copied because the handler runs long after this call has returned.
  const QString hint = step.hint;
  connect(how, &QPushButton::clicked, how, [how, hint] {
    AlertSpec spec;
    spec.title = QStringLiteral("How to do this");
    spec.content = makeWrappedLabel(hint, TextRole::BodyMedium);
    spec.actions = {{QStringLiteral("Got it"), ButtonVariant::Text, true, QStringLiteral("demoHintGotIt")}};
    showAlertDialog(how, spec);
  });
  // The alignment keeps the button at its own width; without it the column would stretch it across
  // the card.
  column->addWidget(how, 0, Qt::AlignLeft);
  rebuildInto(this, card);
  show();
}

// --- Placement ----------------------------------------------------------------

namespace {

// Measured from the card just built: the holder's cached sizes still
// describe the one it replaced.
int heightAt(QWidget* holder, int width) {
  QLayout* layout = holder->layout();
  const QMargins m = layout->contentsMargins();
  // The last item is the card rebuildInto() has just appended.
  QWidget* inner = layout->count() ? layout->itemAt(layout->count() - 1)->widget() : nullptr;
  // An empty holder, or content without a layout, has nothing to measure by width, so the holder's
  // own hint is used.
  if (!inner || !inner->layout()) return holder->sizeHint().height();
  const int innerWidth = width - m.left() - m.right();
  // Wrapped labels get taller as they get narrower, so the height is asked for at the real inner
  // width: a 624 px holder with 12 px side margins measures its card at 600.
  const int h = inner->layout()->hasHeightForWidth() ? inner->layout()->totalHeightForWidth(innerWidth)
                                                     : inner->sizeHint().height();
  return h + m.top() + m.bottom();
}

// Tall enough for the longest step at the card's width.
constexpr int kTourCardHeight = 300;
// The task card's widest, and the room it keeps below itself.
constexpr int kTaskCardWidth = 600 + 24;
// Added only to the dialogs' inset; the page itself starts right under the card's holder.
constexpr int kTaskCardGap = 8;

// Keeps the cards and the overlay where they belong over the layer.
class DemoChrome : public QObject {
 public:
  // The parts are built before the filter is installed on the layer, so adding them does not
  // trigger place() while some pointers are still unset.
  DemoChrome(QVBoxLayout* column, QWidget* layer) : QObject(layer), layer_(layer) {
    banner_ = new DemoBanner;
    column->insertWidget(0, banner_);
    overlay_ = new DemoHighlightOverlay(layer);
    tourCard_ = new DemoTourCard(layer);
    taskCard_ = new DemoTaskCard(layer);
    layer->installEventFilter(this);
    // Dialogs open over the whole window; the task card must stay above them.
    if (QWidget* window = layer->window(); window != layer) window->installEventFilter(this);
    connect(&DemoState::instance(), &DemoState::changed, this, [this] { refresh(); });
    // A ring move goes through the full placement, which also restores the stacking order.
    connect(overlay_, &DemoHighlightOverlay::ringMoved, this, [this] { place(); });
    refresh();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Placed at once, so the cards follow a resize without lagging and a newly added child does
    // not stay above them.
    if (watched == layer_ && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) place();
    else if (watched != layer_ && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved))
      QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
    // Only watches; the event continues to its receiver.
    return false;
  }

 private:
  // The cards come before place(), which measures their new content and checks whether they are
  // hidden.
  void refresh() {
    banner_->refresh();
    overlay_->refresh();
    tourCard_->refresh();
    taskCard_->refresh();
    place();
  }

  // While a dialog is open over the window the task card sits on the window
  // itself, above the dialog whose fields its step names.
  QPoint hostTaskCard() {
    QWidget* window = layer_->window();
    const bool dialogs = window != layer_ && !ModalOverlay::openOverlays(window).isEmpty();
    QWidget* host = dialogs ? window : layer_;
    if (taskCard_->parentWidget() != host) {
      // setParent() hides a widget, so its state is saved and put back. isHidden() is used because
      // isVisible() would also be false merely because an ancestor is hidden.
      const bool shown = !taskCard_->isHidden();
      taskCard_->setParent(host);
      taskCard_->setVisible(shown);
    }
    return host == layer_ ? QPoint() : layer_->mapTo(window, QPoint(0, 0));
  }

  void place() {
    // Resizing the overlay can emit ringMoved, and reparenting the task card adds a child to the
    // layer; both lead back here synchronously and are ignored while a pass is running.
    if (placing_) return;
    placing_ = true;
    const QPoint taskOffset = hostTaskCard();
    const QRect area = layer_->rect();
    overlay_->setGeometry(area);
    const int width = std::min(kTaskCardWidth, area.width());
    if (!tourCard_->isHidden()) {
      // The tour card keeps one top edge from step to step (short texts get
      // the room of the long ones), so its close button stays put.
      const int height = std::max(heightAt(tourCard_, width), std::min(kTourCardHeight, area.height()));
      // Anchored to the bottom and centred: in a 1000 by 700 layer a card 624 wide and 300 high
      // starts at x 188, y 400. A step needing more than 300 grows upwards.
      tourCard_->setGeometry(
          QRect(area.left() + (area.width() - width) / 2, area.bottom() + 1 - height, width, height));
    }
    placeTaskCard(area, taskOffset, width);
    // The last one raised ends on top, so among the layer's children the ring lies above both
    // cards. A task card hosted by the window is raised among the window's children instead, above
    // the dialogs.
    tourCard_->raise();
    taskCard_->raise();
    overlay_->raise();
    // The privacy cover stays above everything while it is shown.
    for (QWidget* child : layer_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (child->objectName() == QStringLiteral("privacyOverlay") && child->isVisible()) child->raise();
    }
    placing_ = false;
  }

  // The practice card hides nothing the step asks for: it stands at the
  // top, the page starts below it and no dialog or sheet takes its band.
  void placeTaskCard(const QRect& area, const QPoint& offset, int width) {
    QWidget* window = layer_->window();
    QLayout* pageLayout = layer_->layout();
    // A hidden card must give back the room it took, or the page and dialogs would keep an empty
    // band at the top.
    if (taskCard_->isHidden()) {
      if (pageLayout) pageLayout->setContentsMargins(0, 0, 0, 0);
      if (window != layer_) ModalOverlay::setTopInset(window, 0);
      return;
    }
    const int height = heightAt(taskCard_, width);
    // The page gives way by its layout margin, in layer coordinates, while the dialogs use an
    // inset in window coordinates. For a card 120 high on a layer 40 px down the window, the
    // margin is 120 and the inset 40 + 120 + 8 = 168.
    if (pageLayout) pageLayout->setContentsMargins(0, height, 0, 0);
    taskCard_->setGeometry(
        QRect(area.left() + (area.width() - width) / 2, area.top(), width, height).translated(offset));
    if (window != layer_)
      ModalOverlay::setTopInset(window, layer_->mapTo(window, QPoint(0, 0)).y() + height + kTaskCardGap);
  }

  QWidget* layer_;
  DemoBanner* banner_;
  DemoHighlightOverlay* overlay_;
  DemoTourCard* tourCard_;
  DemoTaskCard* taskCard_;
  bool placing_ = false;
};

}  // namespace

// The layer owns the new object, so nothing is returned to delete. The layer should already be
// inside its final window, because the window to watch for dialogs is read once, in the
// constructor.
void installDemoChrome(QVBoxLayout* column, QWidget* layer) { new DemoChrome(column, layer); }

}  // namespace cw
