/*
 * Draws the interview page from model_: rebuild() throws the whole widget tree away and makes a
 * new one for the current screen and tab. The constructor queues load(), which opens the store and
 * draws the restored state; after that, button handlers change the model first and then call
 * changed(), which redraws and schedules a save. Typing is the exception, as it refreshes only the
 * button rows around the field. Drafts and the final profile are started through callbacks. Once
 * leave() has run, the page saves nothing more.
 */
#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/ai/finance_builder/components/ai_setup_step/voice/ui/interview_voice.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "features/ai/ui/components/ai_settings_link.h"
#include "shared/navigation/ui/navigator_lookup.h"
#include "shared/navigation/ui/app_navigator.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kWelcomeRoute = QStringLiteral("/onboarding/welcome");
// InterviewStore::open() writes "0" under the same key with its own literal, so the two spellings
// must stay equal. handleBack() takes only "1" as completed.
const QString kQuizFlag = QStringLiteral("welcome_quiz_completed");

// The chip's status mark and its colour; none for an idle tab.
std::optional<std::pair<MaterialIcon, QColor>> statusMark(InterviewTabStatus s) {
  switch (s) {
    case InterviewTabStatus::processing: return std::pair{MaterialIcon::HourglassTop, appColors().primary};
    case InterviewTabStatus::done: return std::pair{MaterialIcon::CheckCircle, QColor(kSuccessGreen)};
    case InterviewTabStatus::error: return std::pair{MaterialIcon::ErrorOutline, appColors().error};
    case InterviewTabStatus::skipped: return std::pair{MaterialIcon::RemoveCircleOutline, appColors().outline};
    case InterviewTabStatus::idle: break;
  }
  return std::nullopt;
}

// Turns an opacity from 0 to 1 into the 0 to 255 alpha used here in style sheets: 0.45 gives
// 114.75, rounded to 115.
QString rgba(QColor c, double opacity) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(qRound(opacity * 255));
}

// A pill: the active chip a 2-pixel primary border and a semi-bold label,
// the others a 1-pixel border in their status colour at 45%; a locked chip
// is muted (label at 40%, faint border).
QString chipStyle(const QString& name, bool active, bool locked, const QColor& statusColor) {
  const ColorScheme& c = appColors();
  QString border;
  QString ink = cssColor(c.onSurface);
  QString weight = QStringLiteral("400");
  // Tested before active, so a chip that is both locked and active stays muted; the background
  // below follows the same rule.
  if (locked) {
    border = QStringLiteral("1px solid ") + rgba(c.outlineVariant, 0.5);
    ink = rgba(c.onSurface, 0.4);
  } else if (active) {
    border = QStringLiteral("2px solid ") + cssColor(c.primary);
    weight = QStringLiteral("600");
  } else {
    border = QStringLiteral("1px solid ") + rgba(statusColor, 0.45);
  }
  const QString ground = active && !locked ? cssColor(c.primaryContainer) : cssColor(c.surface);
  // The selector matches by object name, so the chip must carry exactly this name or the style
  // does not reach it.
  return QStringLiteral("QPushButton#%1 { border: %2; border-radius: 16px; padding: 6px 12px; color: %3;"
                        " font-weight: %4; background: %5; min-height: 20px; }")
      .arg(name, border, ink, weight, ground);
}

bool askResetConfirmation(QWidget* parent) {
  QMessageBox box(parent);
  box.setWindowTitle(QStringLiteral("Reset this section?"));
  box.setText(QStringLiteral("Reset this section?"));
  box.setInformativeText(QStringLiteral(
      "This clears all AI-generated items and your prompt history for this section. You can start fresh."));
  box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  QPushButton* reset = box.addButton(QStringLiteral("Reset"), QMessageBox::AcceptRole);
  box.exec();
  // Closing the box or pressing Escape does not count as a click on Reset, so both answer false
  // and leave the section alone.
  return box.clickedButton() == reset;
}

}  // namespace

AiSetupStep::AiSetupStep(Options options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      work_(QStringLiteral("the interview's reading of your answers"), [this] { return readingUnderWay(); },
            [this] { stopForLock(); }) {
  setObjectName(QStringLiteral("AiSetupStep"));
  // Without a database callback in the options, the store uses the database of the current
  // session.
  store_ = options_.database ? std::make_unique<InterviewStore>(model_, options_.database)
                             : std::make_unique<InterviewStore>(model_);
  // resetTab() asks through this member, so the question can be replaced, for instance by an
  // answer that needs no dialog.
  confirmReset = [this] { return askResetConfirmation(this); };
  voice_ = new InterviewVoice(this, options_.database, [this] { return model_.building; });
  plugInterviewAi();
  clock_.start();
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  // Installed on the application, so the debug shortcut is seen whichever widget has the focus.
  // The destructor takes it off again.
  qApp->installEventFilter(this);
  rebuild();
  // The stored interview is read on a later turn of the event loop, so the constructor returns
  // before the database is touched. With this page as context, the call is dropped if the page is
  // deleted first.
  QTimer::singleShot(0, this, &AiSetupStep::load);
}

void AiSetupStep::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Taken off the screen for good (popped, replaced): the page is deleted
  // later, and its pending save must not fire before. A minimised window
  // (a spontaneous hide) leaves nothing.
  if (!event->spontaneous() && !left_ && !stillOnItsPage()) leave();
}

// The page is on the stack when an entry's page is this widget or one of its ancestors, and also
// when there is no navigator at all. For a hosted page isHidden() then decides: it reports a hide
// of this widget itself, so a host that is merely covered by another page does not count as
// leaving.
bool AiSetupStep::stillOnItsPage() const {
  const AppNavigator* nav = nearestNavigator(this);
  bool ownPage = false;
  bool onStack = !nav;
  if (nav)
    for (const AppNavigator::Entry& e : nav->entries()) {
      if (e.page == this) ownPage = true;
      if (e.page && (e.page == this || e.page->isAncestorOf(this))) onStack = true;
    }
  // As a page of its own the navigator hides it while another covers it; in
  // a holder (the builder's host page) an explicit hide takes it out.
  return onStack && (ownPage || !isHidden());
}

// After this, readingUnderWay() answers false and stopForLock() returns at once, so a page that
// was left neither reports work nor writes its model again.
void AiSetupStep::leave() {
  left_ = true;
  store_->stop();
}

bool AiSetupStep::readingUnderWay() const {
  if (left_) return false;
  if (model_.building || model_.fetchingRewards) return true;
  return std::any_of(model_.tabs.begin(), model_.tabs.end(),
                     [](const InterviewTab& t) { return t.status == InterviewTabStatus::processing; });
}

void AiSetupStep::stopForLock() {
  if (left_) return;
  // Taken before the loop below clears the processing marks; asked afterwards, it would be false
  // and the failed status might never be stored.
  const bool reading = readingUnderWay();
  for (InterviewTab& t : model_.tabs)
    if (t.status == InterviewTabStatus::processing) {
      // Stored as failed, not as a reading nobody runs: its answers stay in
      // the history and "Generate Preview" reads them again.
      t.status = InterviewTabStatus::error;
    }
  model_.building = false;
  model_.fetchingRewards = false;
  // What the user typed is kept, the last moments before the lock too.
  if (store_->persistEnabled() && (reading || store_->savePending())) store_->saveNow();
  // Comes last because it switches saving off, and saveNow() would then return without writing.
  leave();
}

AiSetupStep::~AiSetupStep() {
  // Taken off first, so application events no longer reach eventFilter() while the page is torn
  // down.
  qApp->removeEventFilter(this);
  store_.reset();  // a pending save is dropped, not written
}

void AiSetupStep::load() {
  // Must be cleared before rebuild(), which shows only the spinner while it is set.
  loading_ = false;
  // When no mode is known the screen is still choose, and rebuild() shows the spinner for that
  // too. The user therefore sees no half-built interview before the route changes.
  const bool noMode = store_->open(options_.preselectMode);
  rebuild();
  if (!noMode) return;
  // Back to the welcome quiz once this frame is drawn; saving stays off.
  QTimer::singleShot(0, this, [this] {
    // Without a navigator nothing happens and the spinner stays.
    if (AppNavigator* nav = nearestNavigator(this)) nav->pushNamedAndRemoveAll(kWelcomeRoute);
  });
}

// Expects the model to be changed already, since both the new widgets and the later save read from
// it.
void AiSetupStep::changed() {
  rebuild();
  store_->scheduleSave();
}

void AiSetupStep::tapChip(int index) {
  // A tap the model refuses leaves everything as it is, including a dictation that is running.
  if (!model_.tapChip(index)) return;
  voice_->stopListening();
  changed();
}

void AiSetupStep::goNext() {
  // Listening stops before the model is asked, so it ends even when the model refuses to move on.
  // tapChip() does it the other way round.
  voice_->stopListening();
  if (!model_.next()) return;
  changed();
}

void AiSetupStep::goPrevious() {
  voice_->stopListening();
  if (!model_.previous()) return;
  changed();
}

void AiSetupStep::skipTab(int index) {
  if (!model_.skip(index)) return;
  changed();
}

void AiSetupStep::resetTab(int index) {
  // The confirmation runs its own event loop, during which this page can be deleted. The guarded
  // pointer is therefore checked before any member is touched again. With no confirmReset set, the
  // answer counts as no.
  QPointer<AiSetupStep> self(this);
  const bool confirmed = confirmReset && confirmReset();
  if (!self || !confirmed) return;
  model_.reset(index);
  changed();
}

void AiSetupStep::removeHistoryEntry(int tab, int entry) {
  if (!model_.removeHistoryEntry(tab, entry)) return;
  changed();
}

void AiSetupStep::setMainText(const QString& text) {
  model_.tab(model_.activeTab).text1 = text;
  // A full rebuild() would replace the field being typed in and lose its focus and cursor, so only
  // the rows whose buttons depend on the text are renewed.
  refreshBars();
  store_->scheduleSave();
}

void AiSetupStep::handleBack() {
  voice_->stopListening();
  AppNavigator* nav = nearestNavigator(this);
  // A page reached from onboarding goes back to the welcome quiz whatever lies beneath it on the
  // stack. The flag is set to "0" first, so the quiz counts as not completed.
  if (options_.preselectMode || options_.fromOnboarding) {
    store_->writeConfigIgnoringFailure(kQuizFlag, QStringLiteral("0"));
    if (nav) nav->pushNamedAndRemoveAll(kWelcomeRoute);
    return;
  }
  // Only with a page beneath this one is there something to return to; at depth 1 a whole new
  // route is opened below.
  if (nav && nav->depth() > 1) {
    nav->pop();
    return;
  }
  // A missing value or an unreadable database gives an empty optional, which is not equal to "1",
  // so both lead to the welcome page.
  const bool quizDone = store_->readConfig(kQuizFlag) == QStringLiteral("1");
  if (nav) nav->pushNamedAndRemoveAll(quizDone ? QStringLiteral("/dashboard") : kWelcomeRoute);
}

void AiSetupStep::debugLog(const QString& label, const QString& rawAnswer) {
  // Answers are captured only while the panel is shown, so those that arrived before it was opened
  // cannot be looked up afterwards.
  if (!showDebugPanel_) return;
  QString body = rawAnswer;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(rawAnswer.toUtf8(), &error);
  // Text that does not parse as JSON is shown exactly as it came, which keeps malformed answers
  // readable in the panel.
  if (error.error == QJsonParseError::NoError && !doc.isNull()) {
    // Qt indents by four; the panel shows two.
    QStringList lines = QString::fromUtf8(doc.toJson(QJsonDocument::Indented)).trimmed().split(QLatin1Char('\n'));
    for (QString& line : lines) {
      qsizetype n = 0;
      while (n < line.size() && line[n] == QLatin1Char(' ')) ++n;
      // Halves the leading spaces only: with n at 8 the line gets 4 spaces followed by
      // line.mid(8). Spaces inside values stay as they are.
      line = QString(n / 2, QLatin1Char(' ')) + line.mid(n);
    }
    body = lines.join(QLatin1Char('\n'));
  }
  // The newest entry goes to the front, so the one dropped from the back when the limit is passed
  // is the oldest.
  debugEntries_.insert(debugEntries_.begin(), DebugEntry{label, body});
  if (debugEntries_.size() > static_cast<size_t>(kDebugEntryLimit)) debugEntries_.pop_back();
  rebuild();
}

bool AiSetupStep::eventFilter(QObject* watched, QEvent* event) {
  // Only the event is read: the watched object may be mid-construction or teardown.
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_D && !key->isAutoRepeat()) {
      // One keystroke passes the filter several times (the window, the focused
      // widget, each parent it propagates to): it counts once, until released.
      if (type == QEvent::KeyRelease) {
        // Cleared whatever modifiers are held, so letting go of Ctrl or Shift before D does not
        // block the next press.
        debugKeyDown_ = false;
      } else if (!debugKeyDown_ && key->modifiers().testFlag(Qt::ControlModifier) &&
                 key->modifiers().testFlag(Qt::ShiftModifier)) {
        debugKeyDown_ = true;
        handleDebugKey();
      }
    }
  }
  return QWidget::eventFilter(watched, event);  // never consumed
}

void AiSetupStep::handleDebugKey() {
  const qint64 now = clock_.elapsed();
  // The first press only leaves its time; a second one closer than kDebugPairMs toggles the panel.
  // The time is then cleared, so a third quick press starts a new pair instead of toggling back. A
  // slower press counts as the first of a new pair.
  if (lastDebugKeyAt_ && now - *lastDebugKeyAt_ < kDebugPairMs) {
    showDebugPanel_ = !showDebugPanel_;
    // Hiding the panel also discards the captured answers, so it opens empty next time.
    if (!showDebugPanel_) debugEntries_.clear();
    lastDebugKeyAt_.reset();
    // Rebuilt on the next turn: the key event still travels to its field.
    QTimer::singleShot(0, this, &AiSetupStep::rebuild);
    return;
  }
  lastDebugKeyAt_ = now;
}

// Safe to call from a handler of a button inside the old page: that page is hidden and taken out
// of the layout at once, but deleted only later, after the signal has returned. State that lives
// only in the widgets, such as the scroll position, is lost, so what must survive belongs in
// model_.
void AiSetupStep::rebuild() {
  if (page_) {
    page_->hide();
    root_->removeWidget(page_);
    page_->deleteLater();
  }
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (loading_ || model_.screen == InterviewScreen::choose) {
    column->addStretch(1);
    column->addWidget(new BusySpinner(40, appColors().primary), 0, Qt::AlignHCenter);
    column->addStretch(1);
  } else if (model_.screen == InterviewScreen::chatbot) {
    column->addWidget(buildChatbot(), 1);
  } else {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("interviewAppBar"));
    auto* barRow = new QHBoxLayout(bar);
    auto* back = makeIconButton(MaterialIcon::ArrowBack, QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("interviewBack"));
    back->setEnabled(!model_.building && !voice_->listening());
    // The button is the context of this connection, so the connection ends with it. voice_
    // outlives the rebuilt pages, and without this its signal would reach a deleted button.
    connect(voice_, &InterviewVoice::changed, back,
            [this, back] { back->setEnabled(!model_.building && !voice_->listening()); });
    connect(back, &QToolButton::clicked, this, &AiSetupStep::handleBack);
    barRow->addWidget(back);
    barRow->addWidget(makeBoldLabel(QStringLiteral("Tell Us About Your Finances"), TextRole::TitleLarge), 1);
    barRow->addWidget(voice_->makeSettingsAction());
    column->addWidget(bar);
    column->addWidget(buildTabStrip());
    column->addWidget(makeDivider());
    column->addWidget(voice_->makeBanner());
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildTabContent());
    column->addWidget(scroll, 1);
    auto* bottom = new QWidget;
    bottomSlot_ = new QVBoxLayout(bottom);
    column->addWidget(bottom);
    if (showDebugPanel_) column->addWidget(buildDebugPanel());
    // Needs both slots of the new page: buildTabContent() has set actionSlot_ and the lines above
    // bottomSlot_, and both layouts are still empty.
    refreshBars();
  }
  page_ = page;
  root_->addWidget(page);
}

// Both rows depend on the typed text: "Generate Preview" appears with the first character that is
// not a space, and the model is asked again whether the tab may advance and which hint to show.
void AiSetupStep::refreshBars() {
  if (actionSlot_) {
    clearLayoutLater(actionSlot_);
    actionSlot_->addWidget(buildActionRow());
  }
  if (bottomSlot_) {
    clearLayoutLater(bottomSlot_);
    bottomSlot_->addWidget(buildBottomBar());
  }
}

QWidget* AiSetupStep::buildTabStrip() {
  // A centred row that scrolls sideways when the window is narrower than it.
  auto* band = new QScrollArea;
  band->setObjectName(QStringLiteral("interviewTabBand"));
  band->setFixedHeight(52);
  band->setFrameShape(QFrame::NoFrame);
  band->setWidgetResizable(true);
  band->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  band->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("interviewTabStrip"));
  band->setWidget(strip);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(12, 4, 12, 4);
  row->setSpacing(6);
  // This stretch and its twin after the loop share the spare width, which keeps the chips centred.
  row->addStretch(1);
  for (int b = 0; b < static_cast<int>(model_.tabs.size()); ++b) {
    const InterviewTab& t = model_.tab(b);
    const bool locked = model_.isChipLocked(b);
    QString text = t.label;
    if (model_.showsRequiredMark(b)) text += QStringLiteral(" *");
    auto* chip = new QPushButton(text);
    const QString name = QStringLiteral("interviewChip%1").arg(b);
    chip->setObjectName(name);
    // A locked chip shows no status mark whatever its status: the default-made optional is empty,
    // and the colour passed on falls back to the outline.
    const auto mark = locked ? decltype(statusMark(t.status)){} : statusMark(t.status);
    if (mark) {
      chip->setIcon(materialIcon(mark->first, mark->second));
      chip->setIconSize(QSize(14, 14));
    }
    chip->setProperty("locked", locked);
    chip->setStyleSheet(chipStyle(name, b == model_.activeTab, locked, mark ? mark->second : appColors().outline));
    if (locked) chip->setToolTip(model_.lockedTooltip(b).value_or(QString()));
    // A locked chip keeps its tooltip (a disabled button shows none) but ignores taps.
    chip->setEnabled(!model_.building);
    chip->setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // The index is bound when the chip is made. A locked chip gets no connection at all, which is
    // how it ignores taps while staying enabled.
    if (!locked) connect(chip, &QPushButton::clicked, this, [this, b](bool) { tapChip(b); });
    row->addWidget(chip);
    // The new chip has no final position until the layout has run, so scrolling to it waits for
    // the next turn. With the band as context, the call is dropped when a rebuild has already
    // deleted band and chip.
    if (b == model_.activeTab)
      QTimer::singleShot(0, band, [band, chip] { band->ensureWidgetVisible(chip, 12, 0); });
  }
  row->addStretch(1);
  return band;
}

// Builds the active tab from top to bottom: heading, examples, input, history, results, error and
// an empty slot for the buttons. The index is captured by value in the handlers, so they keep to
// the tab they were drawn for.
QWidget* AiSetupStep::buildTabContent() {
  const int i = model_.activeTab;
  const InterviewTab& t = model_.tab(i);
  const InterviewTabTexts texts = interviewTabTexts(i);
  auto* outer = new QWidget;
  auto* outerRow = new QHBoxLayout(outer);
  outerRow->setContentsMargins(20, 28, 20, 8);
  auto* content = new QWidget;
  content->setMaximumWidth(720);
  outerRow->addWidget(content);
  auto* col = new QVBoxLayout(content);
  col->setSpacing(10);

  auto* heading = new QHBoxLayout;
  heading->addWidget(makeBoldLabel(t.label, TextRole::TitleLarge), 1);
  auto* badge = makeLabel(t.isRequired ? QStringLiteral("Required") : QStringLiteral("Optional"), TextRole::LabelSmall);
  badge->setObjectName(QStringLiteral("interviewBadge"));
  badge->setStyleSheet(QStringLiteral("QLabel#interviewBadge { background: %1; color: %2; border-radius: 8px;"
                                      " padding: 2px 8px; }")
                           .arg(cssColor(t.isRequired ? appColors().primaryContainer : appColors().surfaceContainerHigh),
                                cssColor(t.isRequired ? appColors().onPrimaryContainer : appColors().onSurfaceVariant)));
  heading->addWidget(badge, 0, Qt::AlignVCenter);
  col->addLayout(heading);

  // Both examples are dereferenced under this one check, so a tab that has a basic example must
  // have an advanced one too.
  if (t.status != InterviewTabStatus::skipped && texts.basicExample) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("interviewExamples"));
    box->setStyleSheet(QStringLiteral("QFrame#interviewExamples { background: %1; border-radius: 8px; }")
                           .arg(cssColor(appColors().surfaceContainerLow)));
    auto* boxCol = new QVBoxLayout(box);
    boxCol->setContentsMargins(12, 8, 12, 8);
    // The label uses markup for the bold and italic parts, so the example is escaped to keep
    // characters such as < as plain text.
    boxCol->addWidget(makeWrappedLabel(QStringLiteral("<b>Basic:</b> <i>%1</i>").arg(texts.basicExample->toHtmlEscaped()),
                                       TextRole::BodySmall));
    boxCol->addWidget(makeWrappedLabel(
        QStringLiteral("<b>Advanced:</b> <i>%1</i>").arg(texts.advancedExample->toHtmlEscaped()), TextRole::BodySmall));
    col->addWidget(box);
  }

  QPlainTextEdit* main = nullptr;
  // Ties the microphone control and the notes below to this field; tab 2, for example, gives
  // "tab2.text1". Both calls must use the same key.
  const QString mainKey = QStringLiteral("tab%1.text1").arg(i);
  col->addLayout(buildFieldRow(t.text1, t.hint, t.text1Expanded, QStringLiteral("interviewMainField"), mainKey,
                               [this](const QString& text) { setMainText(text); },
                               [this, i] { model_.tab(i).text1Expanded = !model_.tab(i).text1Expanded; }, &main));
  col->addWidget(voice_->makeFieldNotes(mainKey));
  // While the details are shown the main text can be read but not edited.
  main->setReadOnly(t.showDetails);

  if (!t.promptHistory.isEmpty()) {
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("interviewHistory"));
    auto* chipRow = new FlowLayout(chips, 6, 4);
    chipRow->setContentsMargins(0, 0, 0, 0);
    for (int e = 0; e < t.promptHistory.size(); ++e) {
      auto* chip = new QPushButton(historyChipText(t.promptHistory[e]) + QStringLiteral("  ✕"));
      chip->setObjectName(QStringLiteral("historyChip%1").arg(e));
      chip->setToolTip(t.promptHistory[e]);
      chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 12px; padding: 2px 10px;"
                                         " background: %2; color: %3; font-size: 12px; min-height: 0px; }")
                              .arg(cssColor(appColors().outlineVariant), cssColor(appColors().surfaceContainerLow),
                                   cssColor(appColors().onSurfaceVariant)));
      // The captured position stays right because a removal rebuilds the page, which numbers the
      // remaining chips anew from 0.
      connect(chip, &QPushButton::clicked, this, [this, i, e](bool) { removeHistoryEntry(i, e); });
      chipRow->addWidget(chip);
    }
    col->addWidget(chips);
  }

  if (t.status == InterviewTabStatus::done && t.hasDrafts()) col->addWidget(buildDraftCards());
  // The preview text appears only when the reading left no drafts; with drafts, the cards take its
  // place.
  if (t.status == InterviewTabStatus::done && !t.hasDrafts() && t.preview) {
    auto* preview = makeWrappedLabel(QStringLiteral("AI Preview ✓\n") + *t.preview, TextRole::BodyMedium);
    preview->setObjectName(QStringLiteral("interviewPreview"));
    preview->setTextFormat(Qt::PlainText);  // model and error texts are never markup
    col->addWidget(preview);
  }
  if (t.showDetails && t.hasDrafts()) col->addWidget(buildDetails());
  if (t.status == InterviewTabStatus::error && t.errorMessage) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("interviewErrorBox"));
    box->setStyleSheet(QStringLiteral("QFrame#interviewErrorBox { background: %1; border: 1px solid %2;"
                                      " border-radius: 8px; }")
                           .arg(cssColor(appColors().errorContainer), cssColor(appColors().error)));
    auto* boxCol = new QVBoxLayout(box);
    boxCol->setContentsMargins(12, 8, 8, 4);
    auto* error = makeWrappedLabel(*t.errorMessage, TextRole::BodyMedium);
    error->setObjectName(QStringLiteral("interviewError"));
    error->setTextFormat(Qt::PlainText);  // model and error texts are never markup
    error->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().onErrorContainer.name()));
    boxCol->addWidget(error);
    auto* configure = makeButton(QLatin1String(kConfigureAiLabel), ButtonVariant::Text);
    configure->setObjectName(QStringLiteral("interviewErrorSettings"));
    connect(configure, &QPushButton::clicked, this, [this] { openAiSettingsFrom(this); });
    boxCol->addWidget(configure, 0, Qt::AlignRight);
    col->addWidget(box);
  }

  auto* actions = new QWidget;
  actionSlot_ = new QVBoxLayout(actions);
  actionSlot_->setContentsMargins(0, 0, 0, 0);
  col->addWidget(actions);
  col->addStretch(1);
  return outer;
}

// Knows nothing of the model field it edits: text goes out through onText, and the flip of the
// size flag through toggle. A caller that needs the field itself passes made, which may be null.
QHBoxLayout* AiSetupStep::buildFieldRow(const QString& text, const QString& hint, bool expanded, const QString& name,
                                        const QString& voiceKey, std::function<void(const QString&)> onText,
                                        std::function<void()> toggle, QPlainTextEdit** made) {
  auto* field = new QPlainTextEdit(text);
  field->setObjectName(name);
  field->setPlaceholderText(hint);
  field->setEnabled(!model_.building);
  // Room for 8 or 16 lines plus 16 pixels: at a line spacing of 17 that is 152 pixels collapsed
  // and 288 expanded.
  field->setFixedHeight(field->fontMetrics().lineSpacing() * (expanded ? 16 : 8) + 16);
  // Connected after the constructor has filled in the text, so drawing a stored answer does not
  // count as typing and schedules no save.
  connect(field, &QPlainTextEdit::textChanged, this, [field, onText = std::move(onText)] { onText(field->toPlainText()); });
  auto* row = new QHBoxLayout;
  row->addWidget(field, 1);
  auto* expand = makeIconButton(expanded ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore,
                                expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"), true);
  connect(expand, &QToolButton::clicked, this, [this, toggle = std::move(toggle)] {
    // Flips the flag in the model first, since rebuild() reads the new height and icon from it.
    toggle();
    rebuild();  // a size change is not saved
  });
  row->addWidget(expand, 0, Qt::AlignBottom);
  row->addWidget(voice_->makeMicControl(voiceKey, field), 0, Qt::AlignTop);
  if (made) *made = field;
  return row;
}

QWidget* AiSetupStep::buildActionRow() {
  const int i = model_.activeTab;
  const InterviewTab& t = model_.tab(i);
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  if (model_.canSkip(i)) {
    auto* skip = makeButton(model_.skipLabel(i), ButtonVariant::Outlined);
    skip->setObjectName(QStringLiteral("interviewSkip"));
    skip->setEnabled(!model_.building);
    connect(skip, &QPushButton::clicked, this, [this, i] { skipTab(i); });
    h->addWidget(skip);
  }
  if (model_.canReset(i)) {
    auto* reset = makeButton(QStringLiteral("Reset"), ButtonVariant::Outlined);
    reset->setObjectName(QStringLiteral("interviewReset"));
    reset->setIcon(materialIcon(MaterialIcon::Refresh, appColors().error));
    reset->setStyleSheet(QStringLiteral("QPushButton#interviewReset { color: %1; border-color: %1; }")
                             .arg(cssColor(appColors().error)));
    reset->setEnabled(!model_.building);
    connect(reset, &QPushButton::clicked, this, [this, i] { resetTab(i); });
    h->addWidget(reset);
  }
  h->addStretch(1);
  // The spinner takes the place of the generate button, so a second reading of this tab cannot be
  // started from here while one runs.
  if (t.status == InterviewTabStatus::processing) {
    h->addWidget(new BusySpinner(24, appColors().primary));
  } else if (!t.text1.trimmed().isEmpty() || t.hasDrafts() || !t.promptHistory.isEmpty()) {
    // Reached when there is something to read: typed text, drafts or earlier prompts. Spaces alone
    // do not count as text.
    const bool done = t.status == InterviewTabStatus::done;
    auto* generate = makeButton(done ? QStringLiteral("Re-generate") : QStringLiteral("Generate Preview"),
                                ButtonVariant::Outlined);
    generate->setObjectName(QStringLiteral("interviewGenerate"));
    generate->setIcon(materialIcon(done ? MaterialIcon::Refresh : MaterialIcon::AutoAwesome, appColors().primary));
    generate->setEnabled(!model_.building);
    connect(generate, &QPushButton::clicked, this, [this] {
      // The callback may be unset, in which case the click does nothing.
      if (generateDraftsForTab) generateDraftsForTab(model_.activeTab, false);
    });
    h->addWidget(generate);
  }
  return row;
}

QWidget* AiSetupStep::buildBottomBar() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("interviewBottomBar"));
  auto* col = new QVBoxLayout(bar);
  if (model_.buildError) {
    auto* error = makeWrappedLabel(*model_.buildError, TextRole::BodySmall);
    error->setObjectName(QStringLiteral("interviewBuildError"));
    error->setTextFormat(Qt::PlainText);  // model and error texts are never markup
    error->setAlignment(Qt::AlignCenter);
    error->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().error.name()));
    col->addWidget(error);
    if (model_.buildErrorToSettings) {
      auto* configure = makeButton(QLatin1String(kConfigureAiLabel), ButtonVariant::Text);
      configure->setObjectName(QStringLiteral("interviewBuildSettings"));
      connect(configure, &QPushButton::clicked, this, [this] { openAiSettingsFrom(this); });
      col->addWidget(configure, 0, Qt::AlignHCenter);
    }
  }
  // One answer from the model gates both "Next" and the last tab's button; either is also disabled
  // while the profile is being built.
  const bool advance = model_.canAdvanceFrom(model_.activeTab);
  auto* previous = makeButton(QStringLiteral("Previous"), ButtonVariant::Outlined);
  previous->setObjectName(QStringLiteral("interviewPrevious"));
  previous->setEnabled(!model_.building);
  connect(previous, &QPushButton::clicked, this, &AiSetupStep::goPrevious);
  // The last tab stacks its main button above "Previous"; the other tabs put the two side by side.
  if (model_.isLastTab()) {
    auto* review = makeButton(model_.lastTabButtonLabel(), ButtonVariant::Filled);
    review->setObjectName(QStringLiteral("interviewReview"));
    review->setEnabled(advance && !model_.building);
    connect(review, &QPushButton::clicked, this, [this] {
      if (buildProfile) buildProfile();
    });
    col->addWidget(review, 0, Qt::AlignHCenter);
    col->addWidget(previous, 0, Qt::AlignHCenter);
  } else {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // On the first tab the button enters no layout and so gets no parent that would delete it,
    // hence the explicit deletion.
    if (model_.activeTab > 0) row->addWidget(previous);
    else previous->deleteLater();
    auto* next = makeButton(QStringLiteral("Next"), ButtonVariant::Filled);
    next->setObjectName(QStringLiteral("interviewNext"));
    next->setEnabled(advance && !model_.building);
    connect(next, &QPushButton::clicked, this, &AiSetupStep::goNext);
    row->addWidget(next);
    row->addStretch(1);
    col->addLayout(row);
  }
  if (auto hint = model_.advanceHint()) {
    auto* label = makeLabel(*hint, TextRole::BodySmall, true);
    label->setObjectName(QStringLiteral("interviewHint"));
    label->setAlignment(Qt::AlignCenter);
    col->addWidget(label);
  }
  return bar;
}

QWidget* AiSetupStep::buildDebugPanel() {
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("interviewDebugPanel"));
  // The height is fixed, so long answers scroll inside the panel instead of squeezing the
  // interview above.
  panel->setFixedHeight(240);
  panel->setStyleSheet(QStringLiteral("QFrame#interviewDebugPanel { background: rgba(0,0,0,222); }"));
  auto* col = new QVBoxLayout(panel);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("DEBUG -- AI raw responses (Ctrl+Shift+D+D to close)"));
  title->setStyleSheet(QStringLiteral("color: #66ff66; font-family: monospace; font-size: 11pt;"));
  header->addWidget(title, 1);
  auto* clear = makeButton(QStringLiteral("Clear"), ButtonVariant::Text);
  connect(clear, &QPushButton::clicked, this, [this] {
    // Empties the list but leaves the panel open, so new answers are still captured; "Close" below
    // ends the capturing as well.
    debugEntries_.clear();
    rebuild();
  });
  auto* close = makeButton(QStringLiteral("Close"), ButtonVariant::Text);
  connect(close, &QPushButton::clicked, this, [this] {
    showDebugPanel_ = false;
    debugEntries_.clear();
    rebuild();
  });
  header->addWidget(clear);
  header->addWidget(close);
  col->addLayout(header);
  auto* text = new QPlainTextEdit;
  text->setReadOnly(true);
  text->setStyleSheet(QStringLiteral("color: #e0e0e0; background: transparent; font-family: monospace;"));
  if (debugEntries_.empty()) {
    text->setPlainText(QStringLiteral("No responses yet -- submit a tab to capture AI output."));
  } else {
    QStringList parts;
    // debugLog() inserts at the front, so the newest answer is listed first.
    for (const DebugEntry& e : debugEntries_) parts << e.label + QStringLiteral("\n") + e.body;
    text->setPlainText(parts.join(QStringLiteral("\n────────\n")));
  }
  col->addWidget(text, 1);
  return panel;
}

// Has to run before the builder asks for this screen. The factory copies the step's context into
// the options and sets no database, so the page works on the current session's. It is made without
// a parent, which leaves its ownership to the caller.
void registerAiSetupStep() {
  registerBuilderStepScreen(QLatin1String(kBuilderInterviewScreen), [](const BuilderStepContext& c) -> QWidget* {
    AiSetupStep::Options o;
    o.provider = c.provider;
    o.fromOnboarding = c.fromOnboarding;
    o.preselectMode = c.preselectMode;
    o.showSwitchToManualLink = c.showSwitchToManualLink;
    o.onComplete = c.onContinue;
    return new AiSetupStep(std::move(o));
  });
}

}  // namespace cw
