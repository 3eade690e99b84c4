/*
 * Draws the check-in card and writes what the user does with its steps to the database. An action
 * first gets a run from runForAction(); the step is then stored, and load() reads the day and the
 * streak back and has rebuild() make a new card from them. openFull() and doAction() push a page
 * and wait for its destroyed signal before they record or mark, while stepAsideFor() keeps an
 * enclosing overlay hidden. The database work goes through checkInGuarded(), whose false result
 * load() takes as a failed read.
 */
#include "features/dashboard/ui/bento/daily_check_in_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/run_logging_errors.h"
#include "features/checkup/ui/checkup_screen.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Fill and ink of the all-done box are fixed and do not follow appColors(); change them as a pair,
// since the text is drawn on this fill.
const QColor kDoneFill(0xE8, 0xF5, 0xE9);
const QColor kDoneInk(0x1B, 0x5E, 0x20);

// The short word names the step that failed in the log: "load" gives "Daily check-in (load)". It
// is read as Latin-1, so keep it plain.
template <class F>
bool checkInGuarded(const char* what, F&& f) {
  return runLoggingErrors(QStringLiteral("Daily check-in (%1)").arg(QLatin1String(what)), std::forward<F>(f));
}

// A skipped step counts as finished here, so its title is struck out like a completed one.
bool isFinished(CheckupStepState s) { return s == CheckupStepState::complete || s == CheckupStepState::skipped; }

QWidget* checkInStepRow(const CheckupStep& step, CheckupStepState state, bool isNext) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 3, 0, 3);
  line->setSpacing(8);
  const QColor muted = appColors().onSurfaceVariant;
  // The test for the next step comes first, so the play icon wins over whatever state that step
  // has.
  IconView* icon = isNext                                ? new IconView(MaterialIcon::PlayCircleOutline, 18, appColors().primary)
                   : state == CheckupStepState::complete ? new IconView(MaterialIcon::CheckCircle, 18, QColor(kSuccessGreen))
                   : state == CheckupStepState::skipped  ? new IconView(MaterialIcon::RemoveCircleOutline, 18, muted)
                                                         : new IconView(MaterialIcon::RadioButtonUnchecked, 18, muted);
  line->addWidget(icon);
  auto* title = new ElidedLabel(step.title);
  setTextRole(title, TextRole::BodyMedium);
  QFont f = title->font();
  if (isNext) f.setBold(true);
  if (!isNext && isFinished(state)) {
    f.setStrikeOut(true);
    setMutedText(title);
  }
  title->setFont(f);
  line->addWidget(title, 1);
  if (state == CheckupStepState::skipped) line->addWidget(makeLabel(QStringLiteral("skipped"), TextRole::LabelSmall, true));
  return row;
}

}  // namespace

// The ring ----------------------------------------------------------------------

CheckInRing::CheckInRing(int diameter, int stroke, int done, int total, QWidget* parent)
    : QWidget(parent), diameter_(diameter), stroke_(stroke), done_(done), total_(total) {
  setFixedSize(diameter, diameter);
}

// The ring's size does not depend on the counts, so a repaint is enough and the layout need not be
// told.
void CheckInRing::setCounts(int done, int total) {
  done_ = done;
  total_ = total;
  update();
}

void CheckInRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A pen draws centred on its line, so the circle is drawn half a stroke in to keep the ring
  // whole: 28 across with a stroke of 3 leaves a circle of 25.
  const qreal half = stroke_ / 2.0;
  const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
  p.setPen(QPen(appColors().surfaceContainerHighest, stroke_));
  p.drawEllipse(r);
  // No steps gives an empty ring instead of a division by zero, and a count above the total stops
  // at a full one.
  const double fraction = total_ > 0 ? std::clamp(double(done_) / total_, 0.0, 1.0) : 0.0;
  if (fraction > 0) {
    p.setPen(QPen(QColor(kSuccessGreen), stroke_, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock: 90 * 16 starts
    // at the top and the minus sign runs clockwise. With 3 of 8 done the span is 0.375 * 5760 =
    // 2160, or 135 degrees.
    p.drawArc(r, 90 * 16, -int(fraction * 360 * 16));
  }
  QFont f = textFont(diameter_ >= 48 ? TextRole::LabelLarge : TextRole::LabelSmall);
  f.setBold(true);
  // A small ring sizes its text from the diameter, never under 8 pixels: 28 / 3 - 1 = 8. From 48
  // on, the text role's own size is kept.
  if (diameter_ < 48) f.setPixelSize(std::max(8, diameter_ / 3 - 1));
  p.setFont(f);
  p.setPen(appColors().onSurface);
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1/%2").arg(done_).arg(total_));
}

// The tile ----------------------------------------------------------------------

DailyCheckInTile::DailyCheckInTile(AppDatabase& db, QWidget* parent) : QWidget(parent), db_(db) {
  setObjectName(QStringLiteral("DailyCheckInTile"));
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  load();
}

// Both values are read into locals first, so a failure in either read leaves today_, streak_ and
// the card shown as they were, and loaded() is not emitted.
void DailyCheckInTile::load() {
  CheckInToday today;
  int streak = 0;
  if (!checkInGuarded("load", [&] {
        today = CheckupProvider::loadToday(db_);
        streak = CheckupProvider::loadStreak(db_);
      }))
    return;
  today_ = std::move(today);
  streak_ = streak;
  rebuild();
  Q_EMIT loaded();
}

// Starts a run only when today_ holds none. An empty result means the start failed, and callers
// then give up. The new run is not kept in today_ here; the callers' later load() picks it up from
// the database.
std::optional<CheckupState> DailyCheckInTile::runForAction() {
  if (today_.state) return today_.state;
  std::optional<CheckupState> run;
  checkInGuarded("start", [&] { run = CheckupProvider::startCheckup(db_); });
  return run;
}

// Stores one step as done or skipped. load() follows even when the write failed, so the card shows
// what the database holds and not what was asked for.
void DailyCheckInTile::mark(const QString& stepId, bool skip) {
  const std::optional<CheckupState> run = runForAction();
  if (!run) return;
  checkInGuarded("mark", [&] {
    const CheckupState next =
        skip ? CheckupProvider::skipStep(db_, *run, stepId) : CheckupProvider::markStepDone(db_, *run, stepId);
    // Recorded before load() below reads the streak. If storing the step throws, this line is not
    // reached and nothing is recorded.
    if (next.isComplete()) CheckupProvider::recordCompletion(db_);
  });
  load();
}

// Does nothing when the tile sits in the page itself and no overlay encloses it.
void DailyCheckInTile::stepAsideFor(QWidget* page) {
  // A page opened from the popover shows above it, as the popover's own
  // route would; the popover comes back when the page goes.
  QPointer<ModalOverlay> overlay = ModalOverlay::enclosing(this);
  if (!overlay) return;
  overlay->hide();
  // The overlay is the connection's context, so the connection ends with it. One already closing
  // is left hidden and not brought back.
  connect(page, &QObject::destroyed, overlay, [overlay] {
    if (!overlay || overlay->isClosing()) return;
    overlay->show();
    overlay->raise();
  });
}

// Opens the whole checkup on today's run, starting one if needed. Without a navigator nothing is
// started, as that test comes first.
void DailyCheckInTile::openFull() {
  AppNavigator* nav = AppNavigator::root();
  if (!nav) return;
  const std::optional<CheckupState> run = runForAction();
  if (!run) return;
  auto* page = new CheckupScreen(db_, run);
  QPointer<DailyCheckInTile> self(this);
  // Closing the page and replacing it by the completion page both end it.
  connect(page, &QObject::destroyed, this, [self] {
    if (!self) return;
    checkInGuarded("record", [&] {
      // The state is read again from the database, because the run captured before the page opened
      // does not show what was done on it.
      const std::optional<CheckupState> stored = CheckupProvider::loadState(self->db_);
      if (stored && stored->isComplete()) CheckupProvider::recordCompletion(self->db_);
    });
    self->load();
  });
  // Connected after the handler above: slots run in the order they were connected, so the tile has
  // reloaded by the time the popover shows again.
  stepAsideFor(page);
  nav->push(page, RouteSettings{QStringLiteral("/checkup"), {}});
}

// A step whose route is the dashboard opens no page, so it is marked at once. Another step opens
// its page and is marked when that page is destroyed.
void DailyCheckInTile::doAction(const CheckupStep& step) {
  if (step.route == u"/dashboard") {
    mark(step.id, false);
    return;
  }
  AppNavigator* nav = AppNavigator::root();
  if (!nav) return;
  // Comparing the top page before and after tells whether pushNamed() opened one. If the top is
  // unchanged or null, the step stays unmarked and the popover stays up.
  QWidget* before = nav->topPage();
  nav->pushNamed(step.route);
  QWidget* page = nav->topPage();
  if (!page || page == before) return;
  stepAsideFor(page);
  // Marked when the user comes back, whatever was entered there; not at
  // all when the tile is gone by then.
  connect(page, &QObject::destroyed, this, [this, id = step.id] { mark(id, false); });
}

// Makes the whole card anew from today_ and streak_ alone, so load() must have set both before.
// Nothing of the old card is reused.
void DailyCheckInTile::rebuild() {
  if (card_) {
    // Out of the tree at once (a slot of one of its buttons may be running).
    card_->hide();
    // Losing its parent also takes the old card out of root_, so the two cards never share the
    // layout.
    card_->setParent(nullptr);
    card_->deleteLater();
  }
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  col->addWidget(new TileLabel(MaterialIcon::Checklist, QStringLiteral("Daily check-in")));

  const int total = static_cast<int>(today_.steps.size());
  const int done = today_.doneCount();
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(new CheckInRing(56, 7, done, total));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* headline = makeLabel(done == 0 ? QStringLiteral("Not started today")
                                       : QStringLiteral("%1 of %2 done").arg(done).arg(total),
                             TextRole::TitleMedium);
  headline->setObjectName(QStringLiteral("checkInHeadline"));
  QFont hf = headline->font();
  hf.setBold(true);
  headline->setFont(hf);
  texts->addWidget(headline);
  auto* sub = makeLabel(done > 0 ? QStringLiteral("Progress is saved") : QStringLiteral("About 4 minutes"),
                        TextRole::BodySmall, true);
  sub->setObjectName(QStringLiteral("checkInSubline"));
  texts->addWidget(sub);
  head->addLayout(texts, 1);
  if (streak_ > 0) {
    auto* pill = makeLabel(QStringLiteral("🔥 %1-day streak").arg(streak_), TextRole::LabelSmall);
    pill->setObjectName(QStringLiteral("streakPill"));
    // The amber is laid on at 18 percent opacity, so the card's own colour shows through the pill.
    QColor bg(kWarningAmber);
    bg.setAlphaF(0.18);
    pill->setStyleSheet(QStringLiteral("background: %1; color: #8A5300; border-radius: 10px; padding: 3px 8px;")
                            .arg(cssColor(bg)));
    head->addWidget(pill, 0, Qt::AlignTop);
  }
  col->addLayout(head);

  // Three cases follow: an index of 0 or more shows the next step with its buttons, a negative one
  // with steps present shows the all-done box, and a day without steps gets neither.
  const int nextIndex = today_.nextIndex();
  if (nextIndex >= 0) {
    const CheckupStep next = today_.steps[static_cast<size_t>(nextIndex)];
    auto* box = new CardFrame;
    box->setObjectName(QStringLiteral("checkInNextCard"));
    box->setRadius(12);
    box->setFill(appColors().surface);
    box->setBorder(appColors().outlineVariant, 1);
    auto* bc = new QVBoxLayout(box);
    bc->setContentsMargins(12, 10, 12, 12);
    bc->setSpacing(4);
    // The index counts from zero, so index 0 reads as step 1.
    auto* over = makeLabel(QStringLiteral("Next up · step %1").arg(nextIndex + 1).toUpper(), TextRole::LabelSmall);
    over->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(cssColor(appColors().primary)));
    bc->addWidget(over);
    auto* title = makeWrappedLabel(next.title, TextRole::TitleSmall);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    bc->addWidget(title);
    bc->addWidget(makeWrappedLabel(next.description, TextRole::BodySmall, true));
    auto* buttons = new QWidget;
    auto* flow = new FlowLayout(buttons, 6, 6);
    auto* action = makeButton(next.actionLabel, ButtonVariant::Filled);
    action->setObjectName(QStringLiteral("checkInAction"));
    auto* markButton = makeButton(QStringLiteral("Mark done"), ButtonVariant::Outlined);
    markButton->setObjectName(QStringLiteral("checkInMarkDone"));
    auto* skipButton = makeButton(QStringLiteral("Skip"), ButtonVariant::Text);
    skipButton->setObjectName(QStringLiteral("checkInSkip"));
    // The step is captured by value, and so are the ids below: these slots end in load(), which
    // replaces today_, and a reference into its steps would then dangle.
    connect(action, &QPushButton::clicked, this, [this, next] { doAction(next); });
    connect(markButton, &QPushButton::clicked, this, [this, id = next.id] { mark(id, false); });
    connect(skipButton, &QPushButton::clicked, this, [this, id = next.id] { mark(id, true); });
    flow->addWidget(action);
    flow->addWidget(markButton);
    flow->addWidget(skipButton);
    bc->addSpacing(4);
    bc->addWidget(buttons);
    col->addWidget(box);
  } else if (total > 0) {
    auto* box = new CardFrame;
    box->setObjectName(QStringLiteral("checkInAllDone"));
    box->setRadius(12);
    box->setFill(kDoneFill);
    box->setBorder(QColor(kSuccessGreen), 1);
    auto* bc = new QVBoxLayout(box);
    bc->setContentsMargins(12, 10, 12, 12);
    bc->setSpacing(4);
    auto* title = makeLabel(QStringLiteral("✓ All %1 steps done today").arg(total), TextRole::TitleSmall);
    title->setObjectName(QStringLiteral("checkInAllDoneTitle"));
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(cssColor(kDoneInk)));
    bc->addWidget(title);
    // The streak is named only when there is one to name; it may be zero here.
    auto* body = makeWrappedLabel(streak_ < 1 ? QStringLiteral("See you tomorrow.")
                                              : QStringLiteral("Streak is now %1 days. See you tomorrow.").arg(streak_),
                                  TextRole::BodySmall);
    body->setObjectName(QStringLiteral("checkInAllDoneBody"));
    body->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kDoneInk)));
    bc->addWidget(body);
    col->addWidget(box);
  }

  auto* rows = new QWidget;
  auto* rowsCol = new QVBoxLayout(rows);
  rowsCol->setContentsMargins(0, 0, 0, 0);
  rowsCol->setSpacing(0);
  for (int i = 0; i < total; ++i) {
    const CheckupStep& s = today_.steps[static_cast<size_t>(i)];
    // Finished steps stay in the list. With no next step the index is negative and matches no row.
    rowsCol->addWidget(checkInStepRow(s, today_.stateOf(s.id), i == nextIndex));
  }
  col->addWidget(rows);
  col->addWidget(new TileLink(QStringLiteral("Open full checkup")));

  // A replaced card lives on without a parent until the event loop deletes it, so its tap callback
  // checks that the tile is still there.
  QPointer<DailyCheckInTile> self(this);
  card_ = new BentoCard(content, [self] {
    if (self) self->openFull();
  });
  root_->addWidget(card_);
}

}  // namespace cw
