/*
 * Builds the demo's entry, task list and help screens and registers them under their names. An
 * entry screen starts a demo session once it has been painted, then rebuilds the route stack for
 * the sandbox, the tour or the task list according to its kind. Task tiles and help entries both
 * start a task by popping to the dashboard and calling DemoTaskNavigator. Help also works outside
 * demo mode, where it first asks and then moves to the practice route.
 */
#include "features/demo/ui/demo_screens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "features/demo/demo_content.h"
#include "shared/services/demo_state.h"
#include "features/demo/ui/demo_icons.h"
#include "features/demo/ui/demo_navigators.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Widest a list column may get, in pixels; the help search row adds its own margins to it.
constexpr int kDemoListWidth = 640;

// A row holding `holder` centred, as wide as it may be up to its maximum.
QWidget* centredRow(QWidget* holder) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addStretch(1);
  // The 1:100:1 stretch gives the holder nearly all the width until it reaches its maximum, after
  // which the sides share the rest. A 640 holder in a 1000 wide row has 180 on each side; in a 510
  // wide row it gets about 500.
  h->addWidget(holder, 100);
  h->addStretch(1);
  return row;
}

QLabel* demoOutlineLabel(const QString& text) {
  QLabel* label = makeWrappedLabel(text, TextRole::BodyMedium);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
  return label;
}

// A page: the app bar over a centred scrolling column at most 640 wide.
QVBoxLayout* makeListPage(QWidget* page, const QString& title, const QList<QWidget*>& actions, QWidget** bodyOut) {
  // Callers add their content to the returned column; bodyOut may be null when the body widget is
  // not needed.
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(makeScreenAppBar(page, title, true, actions));
  auto* body = new QWidget;
  outer->addWidget(body, 1);
  if (bodyOut) *bodyOut = body;
  QVBoxLayout* scroll = addScrollColumn(body, QMargins(16, 12, 16, 24));
  auto* holder = new QWidget;
  holder->setMaximumWidth(kDemoListWidth);
  scroll->addWidget(centredRow(holder));
  // Takes up the spare height, so a short list stays at the top instead of spreading over the
  // page.
  scroll->addStretch(1);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // Expanding lets the holder grow to its maximum width even when its contents ask for less.
  holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return column;
}

QWidget* taskTile(const DemoTaskDefinition& task) {
  auto* card = new CardFrame;
  card->setObjectName(QStringLiteral("demoTaskTile_") + task.id);
  card->setRadius(12);
  card->setFill(appColors().surfaceContainerLow);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(14, 12, 12, 12);
  row->setSpacing(14);
  QColor tint = QColor::fromRgba(task.argb);
  QColor fill = tint;
  // The tile's background is the task's own colour at 12 percent opacity, with the glyph on it in
  // the full colour.
  fill.setAlphaF(0.12);
  row->addWidget(makeIconTile(static_cast<MaterialIcon>(task.iconGlyph), 44, 22, fill, tint));
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(makeBoldLabel(task.title, TextRole::TitleSmall));
  text->addWidget(makeWrappedLabel(task.description, TextRole::BodySmall, true));
  row->addLayout(text, 1);
  auto* chevron = new QLabel;
  // A task finished in this demo is ticked; it can still be practised again.
  const bool done = DemoState::instance().taskDone(task.id);
  chevron->setObjectName(done ? QStringLiteral("demoTaskDone") : QStringLiteral("demoTaskOpen"));
  chevron->setPixmap(done ? materialPixmap(MaterialIcon::CheckCircle, 22, QColor::fromRgba(0xFF16A34Au), card->devicePixelRatioF())
                          : materialPixmap(MaterialIcon::ChevronRight, 22, appColors().onSurfaceVariant, card->devicePixelRatioF()));
  if (done) chevron->setToolTip(QStringLiteral("Done"));
  row->addWidget(chevron);
  // The tap keeps a pointer to the definition, not a copy, and DemoTaskNavigator stores the same
  // address, so the task must outlive both the tile and the run.
  const DemoTaskDefinition* def = &task;
  card->setOnTap([def] {
    // Pops come before the start, so that they are not taken for the new task's completing pop.
    // The handler needs nothing of the tile afterwards, whose own screen may be among those
    // popped.
    popToDashboard();
    DemoTaskNavigator::instance().startTask(*def);
  });
  return card;
}

// One help entry: a header that folds its numbered steps and "Try it".
class HelpEntryTile : public CardFrame {
 public:
  explicit HelpEntryTile(const HelpEntry& entry) : entry_(entry) {
    setObjectName(QStringLiteral("helpEntryTile"));
    setRadius(12);
    setFill(appColors().surfaceContainerLow);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QPushButton;
    header->setObjectName(QStringLiteral("helpEntryHeader"));
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 12, 12, 12);
    auto* title = makeBoldLabel(entry.title, TextRole::BodyLarge);
    title->setWordWrap(true);
    // The labels lie on top of the button and would otherwise receive the mouse themselves; being
    // transparent, they let a click anywhere on the header fold the entry.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerRow->addWidget(title, 1);
    chevron_ = new QLabel;
    chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerRow->addWidget(chevron_);
    // A QPushButton takes its size hint from its own text and icon, and this one has neither, so
    // the height is given here.
    header->setMinimumHeight(48);
    column->addWidget(header);
    details_ = new QWidget;
    details_->setObjectName(QStringLiteral("helpEntryDetails"));
    auto* detail = new QVBoxLayout(details_);
    detail->setContentsMargins(16, 0, 16, 14);
    detail->setSpacing(6);
    detail->addWidget(makeDivider());
    for (int i = 0; i < entry.steps.size(); ++i) {
      auto* line = new QHBoxLayout;
      // Steps count from 1 on screen: index 0 shows "1.".
      auto* number = makeBoldLabel(QString::number(i + 1) + QLatin1Char('.'), TextRole::BodyMedium);
      number->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().primary.name()));
      // A fixed width makes the step texts start at the same place, whether the number is "9." or
      // "10.".
      number->setFixedWidth(22);
      number->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      number->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
      line->addWidget(number);
      line->addWidget(makeWrappedLabel(entry.steps[i], TextRole::BodyMedium), 1);
      detail->addLayout(line);
    }
    // An entry whose taskId finds no task simply has no "Try it" button.
    if (const DemoTaskDefinition* task = demoTaskById(entry.taskId)) {
      QPushButton* tryIt = makeButton(QStringLiteral("Try it"), ButtonVariant::Filled);
      tryIt->setObjectName(QStringLiteral("helpTryIt"));
      tryIt->setIcon(materialIcon(MaterialIcon::PlayArrow, Qt::white));
      tryIt->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }").arg(QColor::fromRgba(task->argb).name()));
      // The task pointer is kept until the click, so it must point at a lasting definition, not at
      // something owned by this tile.
      connect(tryIt, &QPushButton::clicked, this, [this, task] { launchTaskFromHelp(this, *task); });
      detail->addSpacing(4);
      detail->addWidget(tryIt, 0, Qt::AlignLeft);
    }
    column->addWidget(details_);
    connect(header, &QPushButton::clicked, this, [this] { setExpanded(!expanded_); });
    // Starts folded, and also gives the chevron its first pixmap; chevron_ and details_ must both
    // exist by now.
    setExpanded(false);
  }

  void setExpanded(bool on) {
    // Flag, visibility and chevron change together here, so the header's click handler can simply
    // pass the negated flag.
    expanded_ = on;
    details_->setVisible(on);
    chevron_->setPixmap(materialPixmap(on ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, 22,
                                       appColors().onSurfaceVariant, devicePixelRatioF()));
  }

 private:
  HelpEntry entry_;
  QLabel* chevron_ = nullptr;
  QWidget* details_ = nullptr;
  bool expanded_ = false;
};

}  // namespace

// --- Entries ------------------------------------------------------------------

DemoEntryScreen::DemoEntryScreen(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setObjectName(QStringLiteral("demoEntryScreen"));
  auto* column = new QVBoxLayout(this);
  column->addStretch(1);
  auto* busy = new QProgressBar;
  // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
  busy->setRange(0, 0);
  busy->setTextVisible(false);
  busy->setFixedWidth(160);
  column->addWidget(busy, 0, Qt::AlignHCenter);
  column->addSpacing(20);
  auto* text = makeLabel(kind == Kind::practice ? QStringLiteral("Setting up practice environment...")
                                                : QStringLiteral("Setting up demo..."),
                         TextRole::BodyLarge);
  text->setObjectName(QStringLiteral("demoEntryText"));
  column->addWidget(text, 0, Qt::AlignHCenter);
  column->addStretch(1);
  // Waits for a paint so that the progress text is visible before the session starts to load.
  runAfterPaint(this, [this] { launch(); });
}

void DemoEntryScreen::launch() {
  // Only the sandbox counts as coming from the welcome quiz; tour and practice both launch as
  // settings, which also decides how a failure is handled below.
  const CallerContext caller = kind_ == Kind::sandbox ? CallerContext::welcomeQuiz : CallerContext::settings;
  // The callback may run after this screen has been destroyed; the QPointer is null by then, where
  // a plain this would dangle.
  QPointer<DemoEntryScreen> self(this);
  DemoSessionService::instance().launch(caller, [self, caller](std::optional<QString> error) {
    // A result that arrives after the screen was destroyed or hidden is dropped, with neither a
    // message nor a change of route.
    if (!self || self->isHidden()) return;
    if (!error) {
      self->succeed();
      return;
    }
    AppNavigator* nav = AppNavigator::root();
    // Without a root navigator, a settings launch falls through to the message and close used for
    // the sandbox.
    if (caller == CallerContext::settings && nav) {
      // The real session was closed before the demo: the PIN opens it again.
      nav->pushNamedAndRemoveAll(QStringLiteral("/pin-entry"));
      showSnackbar(nav, *error);
      return;
    }
    // Shown on the window and not on this screen, which the next line closes.
    showSnackbar(self->window(), *error);
    closeScreen(self);
  });
}

void DemoEntryScreen::succeed() {
  AppNavigator* nav = AppNavigator::root();
  if (!nav) return;
  // The sandbox swaps only the entry screen for the dashboard and leaves the routes below it
  // alone; the other two kinds clear the whole stack.
  if (kind_ == Kind::sandbox) {
    nav->replaceNamed(QStringLiteral("/dashboard"));
    return;
  }
  // A new stack on the demo session: nothing of the real shell stays below.
  nav->pushNamedAndRemoveAll(QStringLiteral("/dashboard"));
  if (kind_ == Kind::tour) {
    // The flag comes first so step 1's screen opens in its tour layout, with
    // step 1's ring.
    DemoState::instance().setTourActive(true);
    nav->pushNamed(demoTourSteps().front().route);
    // Called after the push: startTour() then finds step 1's route on top, skips its own
    // replacement and only resets the prefill and sets the ring.
    DemoTourNavigator::instance().startTour();
  } else {
    // Practice puts the task list above the dashboard, the same stack that abandoning a task
    // returns to.
    nav->pushNamed(QStringLiteral("/demo/tasks"));
  }
}

// --- Task list ----------------------------------------------------------------

DemoTaskSelectionScreen::DemoTaskSelectionScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("demoTaskSelectionScreen"));
  QPushButton* help = makeButton(QStringLiteral("Help Index"), ButtonVariant::Text);
  help->setObjectName(QStringLiteral("demoHelpIndexAction"));
  help->setIcon(materialIcon(kMenuBookIcon, appColors().primary));
  connect(help, &QPushButton::clicked, this, [] {
    if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(QStringLiteral("/demo/help"));
  });
  QVBoxLayout* column = makeListPage(this, QStringLiteral("Practice Tasks"), {help}, nullptr);
  column->addWidget(demoOutlineLabel(QStringLiteral(
      "Pick a task to practice. You cannot break anything -- all changes happen in the demo environment.")));
  // Bound by reference because taskTile keeps the address of each task; a copy made by the loop
  // would be gone by the time of the tap.
  for (const DemoTaskDefinition& task : demoTaskDefinitions()) column->addWidget(taskTile(task));
}

// --- Help index ---------------------------------------------------------------

HelpIndexScreen::HelpIndexScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("helpIndexScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(makeScreenAppBar(this, QStringLiteral("Help Index"), true));
  auto* searchRow = new QWidget;
  auto* searchLayout = new QHBoxLayout(searchRow);
  searchLayout->setContentsMargins(16, 4, 16, 8);
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("helpSearch"));
  nameField(search_, QStringLiteral("Search help"));
  search_->setPlaceholderText(QStringLiteral("Search help..."));
  search_->addAction(materialIcon(MaterialIcon::Search, appColors().onSurfaceVariant), QLineEdit::LeadingPosition);
  QAction* clear = search_->addAction(materialIcon(MaterialIcon::Close, appColors().onSurfaceVariant),
                                      QLineEdit::TrailingPosition);
  // Clearing the field emits textChanged, so the handler below hides this action and rebuilds the
  // list without further calls.
  connect(clear, &QAction::triggered, search_, &QLineEdit::clear);
  searchLayout->addWidget(search_);
  auto* holder = new QWidget;
  holder->setMaximumWidth(kDemoListWidth);
  holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The extra 32 are the row's side margins, 16 + 16, which leaves the field itself at most 640
  // wide, in line with the list below.
  searchRow->setMaximumWidth(kDemoListWidth + 32);
  outer->addWidget(centredRow(searchRow));
  auto* body = new QWidget;
  outer->addWidget(body, 1);
  QVBoxLayout* scroll = addScrollColumn(body, QMargins(16, 4, 16, 24));
  scroll->addWidget(centredRow(holder));
  scroll->addStretch(1);
  // Must be set before the first rebuild(), which fills this layout.
  list_ = new QVBoxLayout(holder);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(6);
  // Runs on every edit, so the results follow the typing, and the clear button shows only while
  // there is text.
  connect(search_, &QLineEdit::textChanged, this, [this, clear] {
    clear->setVisible(!search_->text().isEmpty());
    rebuild();
  });
  // No textChanged has been emitted yet for the empty field, so the first state of button and list
  // is set by hand.
  clear->setVisible(false);
  rebuild();
}

void HelpIndexScreen::rebuild() {
  // The old rows go first; otherwise each edit would add its results below the previous ones.
  // Since the tiles are created anew, an entry the user had opened is folded again after an edit.
  clearLayoutLater(list_);
  const QString query = search_->text();
  const std::vector<HelpGroup> groups = filterHelpGroups(query);
  // With no matching group the message, quoting the query as typed, takes the place of the whole
  // list.
  if (groups.empty()) {
    QLabel* none = demoOutlineLabel(QStringLiteral("No results for \"") + query + QLatin1Char('"'));
    none->setObjectName(QStringLiteral("helpNoResults"));
    none->setAlignment(Qt::AlignHCenter);
    list_->addSpacing(40);
    list_->addWidget(none);
    return;
  }
  for (const HelpGroup& group : groups) {
    QLabel* caption = makeLabel(group.title.toUpper(), TextRole::LabelSmall);
    caption->setObjectName(QStringLiteral("helpGroupTitle"));
    QFont font = caption->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    caption->setFont(font);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
    list_->addWidget(caption);
    // The groups end with this method, so a tile must not refer back to its entry; it keeps a copy
    // and its labels hold their own text.
    for (const HelpEntry& entry : group.entries) list_->addWidget(new HelpEntryTile(entry));
    list_->addSpacing(8);
  }
}

void launchTaskFromHelp(QWidget* context, const DemoTaskDefinition& task) {
  // In demo mode the task starts at once. Otherwise the user is asked first, and agreeing leads to
  // "/demo/practice" without passing the task along.
  if (DemoState::instance().isDemoMode()) {
    // The help screen that holds the context widget may be popped here, so context is not used
    // after this point.
    popToDashboard();
    DemoTaskNavigator::instance().startTask(task);
    return;
  }
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  auto* icon = new QLabel;
  icon->setPixmap(materialPixmap(kSportsEsportsIcon, 36, appColors().primary, content->devicePixelRatioF()));
  column->addWidget(icon, 0, Qt::AlignHCenter);
  column->addWidget(makeWrappedLabel(
      QStringLiteral("This will load a demo environment with sample data. Your real account is never touched."),
      TextRole::BodyMedium));
  AlertSpec spec;
  spec.title = QStringLiteral("Start practice mode?");
  spec.content = content;
  // The values false and true are the two answers the callback tells apart.
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("helpPracticeCancel")},
                  {QStringLiteral("Start"), ButtonVariant::Filled, true, QStringLiteral("helpPracticeStart")}};
  showYesNoDialog(context, spec, [](bool start) {
    if (!start) return;
    // The navigator is looked up when the answer arrives and not when the dialog opens, so no
    // pointer has to stay valid in between.
    if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(QStringLiteral("/demo/practice"));
  });
}

void registerDemoScreens() {
  // Without the observer, tasks would not advance or complete and pushed tour steps would get no
  // ring. Repeated calls install it once.
  installDemoNavigatorObserver();
  // The names are lookup keys and have to match those used by the routes. Each factory ignores the
  // route arguments and returns a new screen without a parent, so whoever asks for it must take
  // ownership.
  ScreenRegistry::registerScreen(QStringLiteral("DemoSandboxEntry"),
                            [](const RouteArgs&) { return new DemoEntryScreen(DemoEntryScreen::Kind::sandbox); });
  ScreenRegistry::registerScreen(QStringLiteral("DemoTourEntry"),
                            [](const RouteArgs&) { return new DemoEntryScreen(DemoEntryScreen::Kind::tour); });
  ScreenRegistry::registerScreen(QStringLiteral("GuidedPracticeEntry"),
                            [](const RouteArgs&) { return new DemoEntryScreen(DemoEntryScreen::Kind::practice); });
  ScreenRegistry::registerScreen(QStringLiteral("DemoTaskSelectionScreen"),
                            [](const RouteArgs&) { return new DemoTaskSelectionScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("HelpIndexScreen"), [](const RouteArgs&) { return new HelpIndexScreen; });
}

}  // namespace cw
