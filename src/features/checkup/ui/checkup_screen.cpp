/*
 * Draws one checkup run and writes the user's progress on it. Control goes round one loop: a
 * button, marker or row calls a method here, CheckupProvider works out the next state against the
 * database, and that state replaces run_ before rebuild() makes the whole content anew from it.
 * Since no widget is updated in place, run_ and split_ are the state that must be right before
 * drawing. Provider calls go through a guard, and a failed one leaves the run and the view as they
 * were. A step that completes the run swaps the screen for a separate completion page.
 */
#include "features/checkup/ui/checkup_screen.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVariantAnimation>
#include <cmath>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/run_logging_errors.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/share_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The width at which the layout changes: 599 gives one column, 600 gives the side pane. rebuild()
// and resizeEvent() must test it in the same way, or a resize would rebuild again and again.
constexpr int kSplitWidth = 600;

// Callers read what the callable wrote only when this returns true; init() instead looks at
// whether its optional got filled. The short label ends up in the logged context, so "jump"
// becomes "Checkup (jump)".
template <class F>
bool checkupGuarded(const char* what, F&& f) {
  return runLoggingErrors(QStringLiteral("Checkup (%1)").arg(QLatin1String(what)), std::forward<F>(f));
}

QColor successColor() { return QColor(kSuccessGreen); }

// Skipped counts as finished just like complete: either one disables the step's action and hides
// Mark Done and Skip.
bool finished(CheckupStepState s) { return s == CheckupStepState::complete || s == CheckupStepState::skipped; }

// One numbered circle of the step bar; its fill eases to each new look.
class StepMarker : public QAbstractButton {
 public:
  StepMarker(int index, QWidget* parent = nullptr) : QAbstractButton(parent), index_(index) {
    setFixedSize(36, 36);
    setCursor(Qt::PointingHandCursor);
    anim_.setDuration(200);
    // Each tick of the animation stores the in-between colour in fill_, so fill_ is what is on
    // screen now and not the colour being headed for.
    QObject::connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      fill_ = v.value<QColor>();
      update();
    });
  }

  void setLook(bool current, CheckupStepState state) {
    state_ = state;
    // Drawn as its number alone: read as the step and how it stands.
    setAccessibleName(QStringLiteral("Step %1").arg(index_ + 1) +
                      (current ? QStringLiteral(", current")
                               : state == CheckupStepState::complete ? QStringLiteral(", done") : QString()));
    // Being current wins over being complete: a finished step the user has jumped back to gets the
    // primary fill, while paintEvent() still draws its check mark from state_. A skipped step that
    // is not current looks as grey as a pending one and differs by its glyph.
    const QColor target = current                               ? appColors().primary
                          : state == CheckupStepState::complete ? successColor()
                                                                : appColors().surfaceContainerHighest;
    ink_ = current || state == CheckupStepState::complete ? QColor(Qt::white) : appColors().onSurfaceVariant;
    // A default QColor is invalid, which marks a marker that has had no look yet. It takes its
    // first colour at once, as there is nothing to ease from.
    if (!fill_.isValid()) {
      fill_ = target;
    } else if (target != fill_) {
      anim_.stop();
      // Starting from the colour now shown, even halfway through an earlier change, avoids a jump.
      anim_.setStartValue(fill_);
      anim_.setEndValue(target);
      anim_.start();
    }
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawEllipse(rect());
    p.setPen(ink_);
    if (state_ == CheckupStepState::complete) {
      // An inset of 9 on each side of the 36 wide circle leaves an 18 by 18 square for the glyph.
      paintGlyph(p, QRectF(rect()).adjusted(9, 9, -9, -9), MaterialIcon::Check, ink_);
    } else if (state_ == CheckupStepState::skipped) {
      paintGlyph(p, QRectF(rect()).adjusted(9, 9, -9, -9), MaterialIcon::Remove, ink_);
    } else {
      QFont f = textFont(TextRole::LabelLarge);
      f.setBold(true);
      p.setFont(f);
      p.drawText(rect(), Qt::AlignCenter, QString::number(index_ + 1));
    }
  }

 private:
  int index_;
  CheckupStepState state_ = CheckupStepState::pending;
  QColor fill_;
  QColor ink_;
  QVariantAnimation anim_;
};

// Takes progress as a fraction: the bar gets it unchanged, the label multiplies by 100 and rounds
// to the nearest whole number, so 0.667 reads 67%.
QWidget* makeProgressHeader(double progress) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("checkupProgress"));
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(12);
  row->addWidget(new ShareBar(progress, appColors().primary, 8, appColors().surfaceContainerHighest), 1);
  auto* pct = makeLabel(QString::number(std::lround(progress * 100.0)) + u'%', TextRole::LabelLarge);
  pct->setObjectName(QStringLiteral("checkupPercent"));
  pct->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(cssColor(appColors().primary)));
  row->addWidget(pct);
  return w;
}

QWidget* stateIcon(CheckupStepState state, bool current) {
  if (current && state != CheckupStepState::complete && state != CheckupStepState::skipped)
    state = CheckupStepState::inProgress;
  switch (state) {
    case CheckupStepState::inProgress: return new IconView(MaterialIcon::PlayArrow, 22, appColors().primary);
    case CheckupStepState::complete: return new IconView(MaterialIcon::CheckCircle, 22, successColor());
    case CheckupStepState::skipped: return new IconView(MaterialIcon::SkipNext, 22, appColors().outline);
    // Pending leaves the switch for the hollow circle below. With no default label, the compiler
    // can warn when a new state is added but not handled here.
    case CheckupStepState::pending: break;
  }
  return new IconView(MaterialIcon::RadioButtonUnchecked, 22, appColors().outlineVariant);
}

}  // namespace

// The layout has to exist before init(), because rebuild() adds its content to root_. The styled
// background attribute lets a style sheet background paint on this QWidget subclass.
CheckupScreen::CheckupScreen(AppDatabase& db, std::optional<CheckupState> initialState, QWidget* parent)
    : QWidget(parent), db_(db) {
  setObjectName(QStringLiteral("CheckupScreen"));
  setAttribute(Qt::WA_StyledBackground);
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  init(std::move(initialState));
}

// Tries three sources in order: the state handed in, the stored run, a new run. A load that finds
// nothing or fails leaves the optional empty, which is what triggers the start. It ends in
// rebuild() and not in show(), so a run that is already complete when the screen opens is drawn
// here and does not bring up the completion page.
void CheckupScreen::init(std::optional<CheckupState> initial) {
  std::optional<CheckupState> run = std::move(initial);
  if (!run) checkupGuarded("load", [&] { run = CheckupProvider::loadState(db_); });
  if (!run) checkupGuarded("start", [&] { run = CheckupProvider::startCheckup(db_); });
  run_ = std::move(run);
  rebuild();
}

// The common end of markDone() and skip(). run_ is set first because both rebuild() and
// showCompletion() read it, and showCompletion() comes last because it may take this screen out of
// its host. It shares its name with QWidget::show(), which a plain call on a CheckupScreen
// therefore does not find.
void CheckupScreen::show(const CheckupState& run) {
  run_ = run;
  rebuild();
  if (run.isComplete()) showCompletion();
}

void CheckupScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The first build happens in the constructor, before a parent layout has given the final width,
  // so this also corrects that first guess. Only crossing the limit costs a rebuild: 650 to 700
  // does nothing, 650 to 580 does. Without a run there is just the spinner, which looks the same
  // at both widths.
  if (run_ && (width() >= kSplitWidth) != split_) rebuild();
}

// Throws away the old content and builds it again from run_. Scroll positions and keyboard focus
// inside the content go with it, so call it for a changed run or layout and not for small visual
// updates.
void CheckupScreen::rebuild() {
  if (content_) {
    // Out of the tree at once (a slot of one of its buttons may be running).
    content_->hide();
    // Losing its parent also takes the old widget out of root_, so the new content does not share
    // the space with it.
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = new QWidget;
  auto* col = new QVBoxLayout(content_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  root_->addWidget(content_);

  if (!run_) {  // nothing readable and nothing could be started
    auto* busy = new BusySpinner(32, appColors().primary);
    col->addStretch(1);
    col->addWidget(busy, 0, Qt::AlignCenter);
    col->addStretch(1);
    return;
  }
  const CheckupState& run = *run_;
  // The loops below pair steps[i] with run.stepOrder[i], so both must have the same order and
  // stepOrder must be at least as long.
  const std::vector<CheckupStep> steps = CheckupProvider::orderedSteps(run);
  const int current = run.currentIndex();

  auto* menu = makeIconButton(MaterialIcon::MoreVert, QStringLiteral("More"), false, appColors().onSurface);
  menu->setObjectName(QStringLiteral("checkupMenu"));
  // QToolButton::setMenu() does not take ownership, so the button is made the menu's parent and
  // the two are destroyed together.
  auto* popup = new QMenu(menu);
  QAction* abandonAction = popup->addAction(QStringLiteral("Abandon Checkup"));
  abandonAction->setObjectName(QStringLiteral("abandonCheckup"));
  connect(abandonAction, &QAction::triggered, this, [this] { abandon(); });
  menu->setMenu(popup);
  menu->setPopupMode(QToolButton::InstantPopup);
  QWidget* bar = makeScreenAppBar(this, QStringLiteral("Financial Checkup  %1/%2").arg(run.doneCount()).arg(
                                            run.totalCount()),
                                  true, {menu});
  col->addWidget(bar);

  // The step markers, 56 high under the title.
  auto* markers = new QWidget;
  auto* markerRow = new QHBoxLayout(markers);
  // 10 above and 10 below a marker of 36 add up to the 56 fixed for the scroll area; change these
  // numbers together.
  markerRow->setContentsMargins(16, 10, 16, 10);
  markerRow->setSpacing(6);
  for (int i = 0; i < int(steps.size()); ++i) {
    auto* m = new StepMarker(i);
    m->setObjectName(QStringLiteral("stepMarker%1").arg(i));
    m->setLook(i == current, run.stateOf(run.stepOrder[i]));
    // Captures the position in the order and not a step id, since jumpTo() works on positions. A
    // finished step can be clicked as well.
    connect(m, &QAbstractButton::clicked, this, [this, i] { jumpTo(i); });
    markerRow->addWidget(m);
  }
  markerRow->addStretch(1);
  auto* markerScroll = new QScrollArea;
  markerScroll->setWidget(markers);
  // Lets the strip widen with the window, where the trailing stretch keeps the markers to the
  // left. When they no longer fit, the strip scrolls sideways.
  markerScroll->setWidgetResizable(true);
  markerScroll->setFrameShape(QFrame::NoFrame);
  markerScroll->setFixedHeight(56);
  markerScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  markerScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  col->addWidget(markerScroll);

  col->addWidget(makeProgressHeader(run.progress()));

  // An empty order is a finished run with nothing to show on a card.
  const bool hasCurrent = current >= 0 && current < int(steps.size());
  // Records the layout actually drawn, which resizeEvent() compares with the new width.
  split_ = width() >= kSplitWidth;
  // Side pane and card scroll separately here. At the limit of 600, the fixed 280 leaves about 320
  // for the card with its margins.
  if (split_) {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("checkupSidePane"));
    side->setFixedWidth(280);
    auto* sideCol = new QVBoxLayout(side);
    sideCol->setContentsMargins(0, 8, 0, 8);
    sideCol->setSpacing(0);
    auto* heading = makeLabel(QStringLiteral("Steps"), TextRole::TitleSmall);
    heading->setContentsMargins(16, 4, 16, 8);
    sideCol->addWidget(heading);
    auto* list = new QWidget;
    auto* listCol = new QVBoxLayout(list);
    listCol->setContentsMargins(0, 0, 0, 0);
    listCol->setSpacing(0);
    for (int i = 0; i < int(steps.size()); ++i)
      listCol->addWidget(buildStepRow(steps[i], i, i == current, run.stateOf(run.stepOrder[i])));
    listCol->addStretch(1);
    sideCol->addWidget(makeScrollArea(list), 1);
    row->addWidget(side);
    row->addWidget(makeDivider(Qt::Vertical));
    auto* main = new QWidget;
    auto* mainCol = new QVBoxLayout(main);
    mainCol->setContentsMargins(24, 16, 24, 24);
    // The guard keeps steps[current] in range: with no steps, an index of 0 fails 0 < 0 and the
    // pane stays empty.
    if (hasCurrent) mainCol->addWidget(buildStepBody(steps[current], run.stateOf(run.stepOrder[current])));
    mainCol->addStretch(1);
    row->addWidget(makeScrollArea(main), 1);
    col->addWidget(body, 1);
  } else {
    // One column: the card sits above the list and both move in the same scroll area.
    auto* list = new QWidget;
    auto* listCol = new QVBoxLayout(list);
    listCol->setContentsMargins(0, 8, 0, 16);
    listCol->setSpacing(0);
    if (hasCurrent) {
      auto* pad = new QWidget;
      auto* padCol = new QVBoxLayout(pad);
      padCol->setContentsMargins(16, 8, 16, 16);
      padCol->addWidget(buildStepBody(steps[current], run.stateOf(run.stepOrder[current])));
      listCol->addWidget(pad);
      listCol->addWidget(makeDivider());
    }
    for (int i = 0; i < int(steps.size()); ++i)
      listCol->addWidget(buildStepRow(steps[i], i, i == current, run.stateOf(run.stepOrder[i])));
    listCol->addStretch(1);
    col->addWidget(makeScrollArea(list), 1);
  }
}

QWidget* CheckupScreen::buildStepBody(const CheckupStep& step, CheckupStepState state) {
  auto* card = new CardFrame;
  card->setObjectName(QStringLiteral("checkupStepBody"));
  card->setRadius(16);
  card->setFill(appColors().surfaceContainerLow);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(20, 20, 20, 20);
  col->setSpacing(8);
  auto* title = makeWrappedLabel(step.title, TextRole::TitleLarge);
  title->setObjectName(QStringLiteral("stepTitle"));
  QFont tf = title->font();
  tf.setBold(true);
  title->setFont(tf);
  col->addWidget(title);
  col->addWidget(makeWrappedLabel(step.description, TextRole::BodyMedium, true));
  col->addSpacing(8);

  auto* action = makeButton(step.actionLabel, ButtonVariant::Filled);
  action->setObjectName(QStringLiteral("stepAction"));
  action->setIcon(materialIcon(MaterialIcon::ArrowForward, appColors().onPrimary));
  action->setEnabled(!finished(state));
  // The step is captured by value because the reference points into a vector local to rebuild(),
  // which is gone by the time of a click.
  connect(action, &QPushButton::clicked, this, [this, step] { navigateToAction(step); });
  col->addWidget(action, 0, Qt::AlignLeft);

  if (finished(state)) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("stepFinishedLine"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(6);
    const bool done = state == CheckupStepState::complete;
    row->addWidget(done ? new IconView(MaterialIcon::CheckCircle, 20, successColor())
                        : new IconView(MaterialIcon::SkipNext, 20, appColors().outline));
    row->addWidget(makeLabel(done ? QStringLiteral("Completed") : QStringLiteral("Skipped"), TextRole::BodyMedium));
    row->addStretch(1);
    col->addWidget(line);
  } else {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* mark = makeButton(QStringLiteral("Mark Done"), ButtonVariant::Outlined);
    mark->setObjectName(QStringLiteral("markDone"));
    auto* skipButton = makeButton(QStringLiteral("Skip"), ButtonVariant::Text);
    skipButton->setObjectName(QStringLiteral("skipStep"));
    // The id is copied into the lambda, and markDone() receives a reference to that copy. It stays
    // valid through the rebuild the click causes, because the old button is deleted later and not
    // during its own slot.
    connect(mark, &QPushButton::clicked, this, [this, id = step.id] { markDone(id); });
    connect(skipButton, &QPushButton::clicked, this, [this, id = step.id] { skip(id); });
    row->addWidget(mark, 1);
    row->addWidget(skipButton, 1);
    col->addLayout(row);
  }
  return card;
}

QWidget* CheckupScreen::buildStepRow(const CheckupStep& step, int index, bool current, CheckupStepState state) {
  auto* row = new CardFrame;
  row->setObjectName(QStringLiteral("stepRow%1").arg(index));
  row->setRadius(0);
  QColor highlight = appColors().primaryContainer;
  highlight.setAlphaF(0.4);
  row->setFill(current ? highlight : QColor(Qt::transparent));
  row->setOnTap([this, index] { jumpTo(index); });
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 12, 16, 12);
  line->setSpacing(12);
  // The icon shows the stored state alone; that the row is current is told by its fill, the bold
  // title and "now".
  line->addWidget(stateIcon(state, false));
  // The side pane is narrow: a long title takes a second line, never an ellipsis.
  QLabel* title = makeWrappedLabel(QString::number(index + 1) + QStringLiteral(". ") + step.title, TextRole::BodyLarge);
  if (current) {
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
  }
  line->addWidget(title, 1);
  if (current) {
    auto* now = makeLabel(QStringLiteral("now"), TextRole::LabelMedium);
    now->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
    line->addWidget(now);
  }
  return row;
}

// The provider returns a new state and run_ is replaced only after success, so a failed write
// leaves the step open and the buttons ready for another try.
void CheckupScreen::markDone(const QString& stepId) {
  if (!run_) return;
  CheckupState next;
  if (checkupGuarded("mark done", [&] { next = CheckupProvider::markStepDone(db_, *run_, stepId); })) show(next);
}

// Follows the same path as markDone(), so skipping the last open step can also end the run and
// lead to the completion page.
void CheckupScreen::skip(const QString& stepId) {
  if (!run_) return;
  CheckupState next;
  if (checkupGuarded("skip", [&] { next = CheckupProvider::skipStep(db_, *run_, stepId); })) show(next);
}

// Does not go through show(): moving around in a run that is already complete redraws it without
// opening the completion page. The index is passed on without a range check here.
void CheckupScreen::jumpTo(int index) {
  if (!run_) return;
  CheckupState next;
  if (!checkupGuarded("jump", [&] { next = CheckupProvider::jumpToStep(db_, *run_, index); })) return;
  run_ = next;
  rebuild();
}

// Opens the step's route and does nothing when there is no root navigator. Coming back changes
// nothing either; the step stays open until Mark Done or Skip.
void CheckupScreen::navigateToAction(const CheckupStep& step) {
  // The run stays as it is: marking is the user's own step.
  if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(step.route);
}

void CheckupScreen::abandon() {
  // The answer arrives in a callback, by which time the screen may have been destroyed. QPointer
  // then turns null and the callback stops before touching db_.
  QPointer<CheckupScreen> self(this);
  showConfirmDialog(this, QStringLiteral("Abandon Checkup?"),
                    QStringLiteral("Progress will be lost. You can start a new checkup anytime."),
                    QStringLiteral("Abandon"), [self](bool confirmed) {
                      if (!confirmed || !self) return;
                      // The run is dropped from the database before the screen closes; if that
                      // fails, the screen stays open with the run still shown.
                      if (!checkupGuarded("abandon", [&] { CheckupProvider::abandonCheckup(self->db_); })) return;
                      closeScreen(self);
                    });
}

// Needs run_ to be set. After removePage() nothing here touches a member any more, and it should
// stay that way.
void CheckupScreen::showCompletion() {
  QWidget* done = makeCheckupCompletePage(*run_);
  if (PageHost* host = PageHost::of(this)) {
    // A replacement: back from the completion page does not return here.
    host->pushPage(done);
    host->removePage(this);
  } else {
    // The page was created without a parent, so with no host to take it, it has to be deleted
    // here. The screen then stays, showing the finished run.
    done->deleteLater();
  }
}

// Reads the counts into the label text during the call, so the run need not outlive it. The caller
// gets a page without a parent and must place or delete it.
QWidget* makeCheckupCompletePage(const CheckupState& run) {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("CheckupCompletePage"));
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(24, 24, 24, 24);
  col->setSpacing(12);
  col->addStretch(1);
  col->addWidget(new IconView(MaterialIcon::CheckCircle, 72, successColor()), 0, Qt::AlignCenter);
  auto* heading = makeLabel(QStringLiteral("Checkup Complete!"), TextRole::HeadlineSmall);
  heading->setAlignment(Qt::AlignCenter);
  col->addWidget(heading, 0, Qt::AlignCenter);
  auto* summary = makeLabel(QStringLiteral("%1 done, %2 skipped.").arg(run.completedCount()).arg(run.skippedCount()),
                            TextRole::BodyLarge);
  summary->setObjectName(QStringLiteral("checkupSummary"));
  col->addWidget(summary, 0, Qt::AlignCenter);
  col->addWidget(makeLabel(QStringLiteral("Next checkup: in 7 days"), TextRole::BodySmall, true), 0, Qt::AlignCenter);
  col->addSpacing(8);
  auto* back = makeButton(QStringLiteral("Back to Dashboard"), ButtonVariant::Filled);
  back->setObjectName(QStringLiteral("backToDashboard"));
  QObject::connect(back, &QPushButton::clicked, body, [] {
    if (AppNavigator* nav = AppNavigator::root()) nav->pushNamedAndRemoveAll(QStringLiteral("/dashboard"));
  });
  col->addWidget(back, 0, Qt::AlignCenter);
  // One part of stretch above and two below put the block higher than the middle: of 300 spare
  // pixels, 100 go above and 200 below.
  col->addStretch(2);
  // The outer widget has no margins, so the app bar spans the full width while the body keeps its
  // 24.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("CheckupComplete"));
  page->setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(page, QStringLiteral("Checkup Complete"), true));
  column->addWidget(body, 1);
  return page;
}

void registerCheckupScreen() {
  // The session is looked up when the route is opened and not at registration, so one must exist
  // by then. No state is passed in, which makes init() load or start the run.
  ScreenRegistry::registerScreen(QStringLiteral("CheckupScreen"), [](const RouteArgs&) -> QWidget* {
    return new CheckupScreen(AppSession::current()->database());
  });
}

}  // namespace cw
