/*
 * Builds the page where the user checks the patterns found for a builder session, and carries each
 * change back into that session. The constructor lays out the fixed widgets once; rebuild() then
 * fills them from the session after each provider change and after each local edit. Edits go
 * through a form or dialog whose close callback runs later, so it finds the page, session and
 * pattern again before it writes. Ticks are the exception: they stay in leftOut_ on this page and
 * reach the session only in continueToReview().
 */
#include "features/ai/finance_builder/components/clarification_step/ui/clarification_step.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/error_logger.h"
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"
#include "features/ai/finance_builder/components/clarification_step/clarification_logic.h"
#include "features/ai/finance_builder/components/clarification_step/ui/clarification_question_card.h"
#include "features/ai/finance_builder/components/clarification_step/ui/detected_pattern_card.h"
#include "features/ai/finance_builder/components/clarification_step/ui/pattern_form_opener.h"
#include "features/ai/finance_builder/components/clarification_step/ui/transfer_dialog.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

namespace cl = clarification;

constexpr int kClarificationMaxWidth = 900;
constexpr auto kUtilityGlyph = static_cast<MaterialIcon>(0xea0b);  // "bolt"

// The fixed texts and look of one section. An empty argb means the theme's primary colour is used,
// which cannot be a constant here because it is asked of the theme at run time.
struct SectionSpec {
  const char* kind;
  const char* title;
  const char* description;
  MaterialIcon icon;
  std::optional<quint32> argb;
  const char* addLabel;
};

// The order here is the order on the page, and rebuild() pairs this array with sections_ by index,
// so both must keep the same length and order. A kind must equal DetectedPattern::kind exactly; a
// pattern whose kind has no entry is neither listed nor counted as kept.
const SectionSpec kSections[] = {
    {"utility", "Utilities", "Recurring utility or service charges", kUtilityGlyph, std::nullopt, "Add Utility"},
    {"subscription", "Subscriptions", "Recurring subscription charges detected in your import",
     MaterialIcon::CheckCircle, 0xFF9C27B0u, "Add Subscription"},
    {"internal_transfer", "Internal Transfers", "Recurring transfers between your own accounts",
     MaterialIcon::SwapHoriz, 0xFFFF9800u, "Add Internal Transfer"},
};

// A section's description on the path taken: the interview imported nothing.
QString sectionDescription(const QString& kind, bool told) {
  // Only the subscription text speaks of an import, so it is the only one replaced when the items
  // were told in the interview; the other two read the same on both paths.
  for (const SectionSpec& s : kSections) {
    if (kind != QLatin1String(s.kind)) continue;
    if (told && kind == QLatin1String("subscription"))
      return QStringLiteral("Recurring subscription charges you listed");
    return QString::fromLatin1(s.description);
  }
  return {};
}

// fromRgba reads the top byte as alpha, so a colour in kSections needs its leading FF to be
// opaque.
QColor sectionColor(const SectionSpec& s) { return s.argb ? QColor::fromRgba(*s.argb) : appColors().primary; }

QString sectionTitleText(const SectionSpec& s, int count) {
  return QString::fromLatin1(s.title) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

// Reports failure through ok, because an empty list alone could also mean that there are no
// accounts. The session is dereferenced unchecked, so callers make sure there is one first. On
// failure the user has already been told by the time this returns, and the caller only has to
// stop.
std::vector<cl::AccountOption> accountOptionsOrNone(QWidget* page, FinanceBuilderProvider* provider, bool& ok) {
  ok = true;
  try {
    return cl::loadAccountOptions(provider->database(), *provider->session());
  } catch (const std::exception& e) {
    ok = false;
    AppErrorLogger::log(QStringLiteral("Error loading accounts"), e);
    showSnackbar(page, QStringLiteral("Error loading accounts: ") + QString::fromUtf8(e.what()));
    return {};
  }
}

}  // namespace

// Lays out everything that does not depend on the session's content; counts, intro text, cards and
// questions stay empty until the rebuild() at the end. The provider is held as a plain pointer and
// is not owned, so it has to outlive the page.
ClarificationStep::ClarificationStep(FinanceBuilderProvider* provider,
                                     std::function<void(const QString&)> onRemovePattern,
                                     std::function<void()> onContinue, QWidget* parent)
    : QWidget(parent),
      provider_(provider),
      onRemovePattern_(std::move(onRemovePattern)),
      onContinue_(std::move(onContinue)) {
  setObjectName(QStringLiteral("ClarificationStep"));
  const ColorScheme& c = appColors();
  sidebar_ = new BuilderProgressSidebar(provider_);
  auto* mainColumn = addBuilderStepFrame(this, sidebar_);
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("clarificationAppBar"));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(16, 12, 16, 12);
  barRow->addWidget(makeLabel(QStringLiteral("Review Detected Patterns"), TextRole::TitleLarge), 1);
  mainColumn->addWidget(bar);
  mainColumn->addWidget(makeDivider());

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("clarificationScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* canvas = new QWidget;
  auto* centre = new QHBoxLayout(canvas);
  centre->setContentsMargins(16, 16, 16, 24);
  auto* page = new QWidget;
  // On a wide window the column stops growing at this width and stands centred in the canvas,
  // which itself keeps filling the scroll area.
  page->setMaximumWidth(kClarificationMaxWidth);
  centre->addWidget(page);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(makeBoldLabel(QStringLiteral("Review Detected Patterns"), TextRole::HeadlineSmall));
  auto* intro = makeWrappedLabel(QString(), TextRole::BodyMedium, true);
  intro->setObjectName(QStringLiteral("clarificationIntro"));
  column->addWidget(intro);
  auto* selection = new QWidget;
  selection->setObjectName(QStringLiteral("patternSelection"));
  auto* selectionRow = new QHBoxLayout(selection);
  selectionRow->setContentsMargins(0, 8, 0, 0);
  selectedCount_ = makeLabel(QString(), TextRole::BodyMedium, true);
  selectedCount_->setObjectName(QStringLiteral("patternsSelectedCount"));
  selectionRow->addWidget(selectedCount_, 1);
  selectAll_ = makeButton(QStringLiteral("Deselect all"), ButtonVariant::Text);
  selectAll_->setObjectName(QStringLiteral("patternsSelectAll"));
  // Off while any listed pattern is kept, else all back on.
  connect(selectAll_, &QPushButton::clicked, this, [this] { selectAll(keptCount() == 0); });
  selectionRow->addWidget(selectAll_);
  column->addWidget(selection);

  // Each pass makes a header, an empty card column and an add button. Only the pointers that
  // rebuild() needs later are kept in Section; the widgets themselves belong to their Qt parents.
  for (const SectionSpec& spec : kSections) {
    Section section;
    section.kind = QString::fromLatin1(spec.kind);
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("sectionHeader"));
    header->setProperty("kind", section.kind);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 16, 0, 4);
    row->setSpacing(8);
    const QColor color = sectionColor(spec);
    row->addWidget(new IconView(spec.icon, 16, color));
    section.title = makeBoldLabel(sectionTitleText(spec, 0), TextRole::TitleSmall);
    section.title->setObjectName(QStringLiteral("sectionTitle"));
    section.title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
    row->addWidget(section.title);
    auto* info = new IconView(MaterialIcon::InfoOutline, 14, c.onSurfaceVariant);
    info->setObjectName(QStringLiteral("sectionInfo"));
    // A first value only: rebuild() sets the tooltip again, as the wording depends on whether the
    // session came from the interview.
    info->setToolTip(QString::fromLatin1(spec.description));
    section.info = info;
    row->addWidget(info);
    row->addStretch(1);
    column->addWidget(header);
    auto* cards = new QWidget;
    section.cards = new QVBoxLayout(cards);
    section.cards->setContentsMargins(0, 0, 0, 0);
    section.cards->setSpacing(8);
    column->addWidget(cards);
    auto* add = makeButton(QString::fromLatin1(spec.addLabel), ButtonVariant::Text);
    add->setObjectName(QStringLiteral("add_") + section.kind);
    add->setIcon(materialIcon(MaterialIcon::Add, c.primary));
    // The click handler outlives this loop pass, so it captures its own copy of the kind.
    const QString kind = section.kind;
    connect(add, &QPushButton::clicked, this, [this, kind] {
      if (kind == QLatin1String("utility")) addUtilityPattern();
      else if (kind == QLatin1String("subscription")) addSubscriptionPattern();
      else addTransferPattern();
    });
    column->addWidget(add, 0, Qt::AlignLeft);
    sections_.push_back(section);
  }

  questions_ = new QWidget;
  questions_->setObjectName(QStringLiteral("missingInformation"));
  // The heading added below stays for good as the first item of this column. rebuild() takes out
  // only the question cards and appends the new ones after it.
  questionColumn_ = new QVBoxLayout(questions_);
  questionColumn_->setContentsMargins(0, 16, 0, 0);
  questionColumn_->setSpacing(8);
  auto* missing = makeBoldLabel(QStringLiteral("Missing Information"), TextRole::TitleSmall);
  missing->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.primary)));
  questionColumn_->addWidget(missing);
  column->addWidget(questions_);

  column->addSpacing(16);
  continue_ = makeButton(QStringLiteral("Continue to Review"), ButtonVariant::Filled);
  continue_->setObjectName(QStringLiteral("continueToReview"));
  continue_->setMinimumHeight(48);
  continue_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(continue_, &QPushButton::clicked, this, &ClarificationStep::continueToReview);
  column->addWidget(continue_);
  column->addStretch(1);
  scroll->setWidget(canvas);
  mainColumn->addWidget(scroll, 1);

  // This has to come last: rebuild() uses the sections, the selection row, the question area and
  // the sidebar without null checks. The direct call fills the page for the first time, the
  // connection does so on later changes.
  connect(provider_, &FinanceBuilderProvider::changed, this, &ClarificationStep::rebuild);
  rebuild();
}

QStringList ClarificationStep::listedPatternIds() const {
  QStringList ids;
  const BuilderSession* session = provider_->session();
  if (!session) return ids;
  for (const DetectedPattern& p : session->detectedPatterns) {
    const bool listed = std::any_of(sections_.begin(), sections_.end(), [&](const Section& s) { return s.kind == p.kind; });
    if (listed) ids << p.id;
  }
  return ids;
}

// Counts from the listed patterns and not from the size of leftOut_. With a, b and c listed and b
// left out, the sum is 1 + 0 + 1 = 2.
int ClarificationStep::keptCount() const {
  int n = 0;
  for (const QString& id : listedPatternIds()) n += leftOut_.contains(id) ? 0 : 1;
  return n;
}

void ClarificationStep::setSelected(const QString& patternId, bool selected) {
  // Only the exceptions are stored, so a pattern that turns up later, such as one added by hand,
  // starts out as kept without any extra step.
  if (selected) leftOut_.remove(patternId);
  else leftOut_.insert(patternId);
  rebuild();
}

void ClarificationStep::selectAll(bool selected) {
  // Starting from an empty set serves both directions: keeping all is then done, and keeping none
  // adds each listed id once more.
  leftOut_.clear();
  if (!selected)
    for (const QString& id : listedPatternIds()) leftOut_.insert(id);
  rebuild();
}

// Turns the ticks into real removals and then leaves the step. Removal comes first so that the
// review is reached without the patterns left out. Without an onContinue_ callback nothing happens
// at all, removals included.
void ClarificationStep::continueToReview() {
  if (!onContinue_) return;
  try {
    // What was left out leaves the import with its transactions, as a removal does.
    const QStringList listed = listedPatternIds();
    int removed = 0;
    // Walks a copy of the ids, because a removal may change the session's pattern list and,
    // through the provider's signal, rebuild this page while the loop is still running.
    for (const QString& id : listed) {
      if (!leftOut_.contains(id) || !onRemovePattern_) continue;
      onRemovePattern_(id);
      ++removed;
    }
    // Reached only when every removal went through. If one throws, the set survives, so the
    // patterns not yet removed stay unticked and a second try picks them up.
    leftOut_.clear();
    if (removed > 0)
      showSnackbar(this, removed == 1 ? QStringLiteral("1 pattern left out of the import.")
                                      : QStringLiteral("%1 patterns left out of the import.").arg(removed));
    onContinue_();
  } catch (const std::exception& e) {
    // A failure in a removal or in the step change ends here as a log entry and a message, and
    // does not escape into Qt's event loop, which is not built to pass exceptions on.
    AppErrorLogger::log(QStringLiteral("Error continuing"), e);
    showSnackbar(this, QStringLiteral("Error continuing: ") + QString::fromUtf8(e.what()));
  }
}

// The result points into the session's own list, so use it at once and do not keep it across a
// dialog or a change to that list. This is why the callbacks below capture the id and look the
// pattern up again.
DetectedPattern* ClarificationStep::findPattern(const QString& patternId) const {
  BuilderSession* session = provider_->session();
  if (!session) return nullptr;
  for (auto& p : session->detectedPatterns)
    if (p.id == patternId) return &p;
  return nullptr;
}

// Compares the address only and never reads through it, so it may be asked about a session that is
// already gone. Callbacks must call it before they touch the session pointer they captured. The
// step is checked too, since the same session may have moved on while a dialog was open.
bool ClarificationStep::stillShown(const void* session) const {
  return provider_->session() == session && provider_->step() == SessionStep::clarification;
}

DetectedPatternCard* ClarificationStep::card(const QString& patternId) const { return cards_.value(patternId); }

// Counts by kind alone, so patterns the user has unticked are still included; the number of kept
// ones is shown in the selection row instead.
int ClarificationStep::sectionCount(const QString& kind) const {
  const BuilderSession* session = provider_->session();
  if (!session) return 0;
  int n = 0;
  for (const auto& p : session->detectedPatterns) n += p.kind == kind ? 1 : 0;
  return n;
}

QList<ClarificationQuestionCard*> ClarificationStep::questionCards() const {
  return questions_->findChildren<ClarificationQuestionCard*>();
}

// Asks for the hidden flag and not for visibility, so the answer is also right before the page
// itself has been shown.
bool ClarificationStep::showsQuestions() const { return !questions_->isHidden(); }

// Brings the whole page in line with the session and may be called at any time and repeatedly.
// Without a session it returns early and leaves the page as it was.
void ClarificationStep::rebuild() {
  BuilderSession* session = provider_->session();
  if (!session) return;
  // Deleting a layout item does not delete its widget. The cards live on in cards_ and are put
  // back below in session order.
  for (Section& s : sections_)
    while (QLayoutItem* item = s.cards->takeAt(0)) delete item;

  // The lead says what is so, on the path taken: what an import found, what
  // the interview was told, or that there was none.
  bool anyListed = false;
  for (const DetectedPattern& p : session->detectedPatterns)
    for (const Section& s : sections_) anyListed = anyListed || s.kind == p.kind;
  // The cases below are tried in order, the interview path first. For example, an import with two
  // documents that yielded only recurring income has told false, anyListed false and documents not
  // empty, so it ends at the last text, "No recurring items were found in your import".
  const bool told = session->interviewPath;
  if (auto* intro = findChild<QLabel*>(QStringLiteral("clarificationIntro")))
    intro->setText(told && anyListed
                       ? QStringLiteral("These are the recurring items you told me about. Untick any you don't want, "
                                        "then continue.")
                   : told ? QStringLiteral("You told me of no recurring items. Add any bills, subscriptions or "
                                           "transfers you know of, then continue.")
                   : anyListed
                       ? QStringLiteral("I found recurring items in your import. Untick any you don't want, then "
                                        "continue. Tap a card to see transaction dates.")
                   : session->documents.empty()
                       ? QStringLiteral("Nothing was imported, so there are no recurring items to review. Add any "
                                        "bills, subscriptions or transfers you know of, then continue.")
                       : QStringLiteral("No recurring items were found in your import. Add any bills, subscriptions "
                                        "or transfers you know of, then continue."));
  for (Section& s : sections_)
    if (s.info) s.info->setToolTip(sectionDescription(s.kind, told));

  // Gathers the ids that have a card after this pass; whatever is missing from it is stale and is
  // cleared from cards_ and leftOut_ after the loop.
  QSet<QString> live;
  for (const DetectedPattern& p : session->detectedPatterns) {
    auto section = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return s.kind == p.kind; });
    if (section == sections_.end()) continue;  // recurring income is not listed here
    live.insert(p.id);
    const QString id = p.id;
    DetectedPatternCard::Inputs in;
    in.pattern = p;
    in.actions = session->mergedActions;
    in.selected = !leftOut_.contains(id);
    // Applied after the card's own handler has returned: the rebuild reuses it.
    in.onSelectedChanged = [this, id](bool selected) {
      QTimer::singleShot(0, this, [this, id, selected] { setSelected(id, selected); });
    };
    // A pattern without an action has nothing to edit. Its onEdit stays empty, and the card hides
    // its edit button for that reason.
    if (cl::actionForPattern(*session, p)) in.onEdit = [this, id] { editPattern(id); };
    // Transfers get no toggle, as only these two kinds can change into one another.
    if (p.kind == QLatin1String("utility") || p.kind == QLatin1String("subscription"))
      in.onToggleUtility = [this, id] { toggleUtility(id); };
    // A card is reused for the same id because it keeps state of its own: whether its details are
    // open is not part of the inputs and would be lost with a new card.
    DetectedPatternCard* card = cards_.value(id);
    if (card) {
      card->setInputs(std::move(in));
    } else {
      card = new DetectedPatternCard(std::move(in));
      cards_.insert(id, card);
    }
    // The section is found by kind on each pass, so a card whose pattern changed from subscription
    // to utility is moved here to its new section.
    section->cards->addWidget(card);
    // Qt hides a widget when it gets a new parent, so a card that changed section has to be shown
    // again.
    card->show();
  }
  dropCardsNotIn(cards_, live);
  // Forgets choices about patterns that are no longer listed. It must come before the count below,
  // which subtracts the size of this set: with 5 listed and 2 left out it reads "3 of 5 patterns
  // kept", and a stale id would make it too low.
  leftOut_.intersect(live);
  const int listed = int(live.size());
  const int kept = listed - int(leftOut_.size());
  selectedCount_->setText(QStringLiteral("%1 of %2 patterns kept").arg(kept).arg(listed));
  selectAll_->setText(kept > 0 ? QStringLiteral("Deselect all") : QStringLiteral("Select all"));
  selectedCount_->parentWidget()->setVisible(listed > 0);
  for (size_t i = 0; i < sections_.size(); ++i)
    sections_[i].title->setText(sectionTitleText(kSections[i], sectionCount(sections_[i].kind)));

  // The old cards are detached at once but destroyed later, since one of them may be the sender of
  // the event being handled. Without the detaching, questionCards() would still find them as
  // children, next to their replacements.
  for (ClarificationQuestionCard* q : questionCards()) {
    questionColumn_->removeWidget(q);
    q->deleteLater();
    q->setParent(nullptr);
  }
  for (const ClarificationQuestion& q : session->clarificationQuestions)
    questionColumn_->addWidget(new ClarificationQuestionCard(q, [] {
      // Skipping keeps the question listed: it asks nothing the review needs.
    }));
  questions_->setVisible(!session->clarificationQuestions.empty());
  sidebar_->rebuild();
  updateSidebar();
}

// Measures the window and not this widget, whose own width would not tell how much room there is
// beside other content. At exactly 900 the sidebar is shown.
void ClarificationStep::updateSidebar() { sidebar_->setVisible(windowWidthOf(this) >= kSidebarBreakpoint); }

void ClarificationStep::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  updateSidebar();
}

void ClarificationStep::toggleUtility(const QString& patternId) {
  BuilderSession* session = provider_->session();
  DetectedPattern* p = findPattern(patternId);
  if (!session || !p) return;
  cl::toggleUtility(*session, *p);
  rebuild();
}

// Chooses the editor by the action behind the pattern, not by the pattern's kind. A scheduled
// transfer opens the transfer dialog; a subscription action with category "transfer" opens the
// same dialog on a converted copy; any other subscription action opens the bill form for "utility"
// and the subscription form otherwise.
void ClarificationStep::editPattern(const QString& patternId) {
  BuilderSession* session = provider_->session();
  DetectedPattern* p = findPattern(patternId);
  if (!session || !p) return;
  const ParsedActionPtr action = cl::actionForPattern(*session, *p);
  if (auto transfer = actionAs<AddScheduledTransferAction>(action)) {
    editTransfer(patternId, std::move(transfer));
    return;
  }
  auto subscription = actionAs<AddSubscriptionAction>(action);
  if (!subscription) return;
  if (subscription->category == QStringLiteral("transfer")) {
    editSubscriptionAsTransfer(patternId);
    return;
  }
  const bool utility = subscription->category == QStringLiteral("utility");
  PatternFormRequest request;
  request.editor = utility ? PatternFormRequest::Editor::RecurringBill : PatternFormRequest::Editor::Subscription;
  request.action = subscription.get();
  request.pendingBankAccountNames = cl::pendingNames(*session, QStringLiteral("bank"));
  request.pendingCardNames = cl::pendingNames(*session, QStringLiteral("credit_card"));
  QPointer<ClarificationStep> self(this);
  // The form edits the action in place; the session keeps it alive.
  openPatternForm(this, request, [self, session, patternId, subscription, utility] {
    // The page may have been destroyed while the form was open, so the QPointer is tested before
    // anything is called on it.
    if (!self || !self->stillShown(session)) return;
    DetectedPattern* pattern = self->findPattern(patternId);
    if (!pattern) return;
    // When no label can be drawn from the action, the pattern keeps the one it had.
    if (const auto label = cl::labelFromAction(subscription.get(), utility)) pattern->label = *label;
    // The kind follows the editor that was opened. In the other direction only a "utility" is
    // turned back into a subscription, so a pattern of any further kind keeps its kind.
    if (utility)
      pattern->kind = QStringLiteral("utility");
    else if (pattern->kind == QLatin1String("utility"))
      pattern->kind = QStringLiteral("subscription");
    self->rebuild();
  });
}

void ClarificationStep::editTransfer(const QString& patternId, std::shared_ptr<AddScheduledTransferAction> transfer) {
  BuilderSession* session = provider_->session();
  bool ok = false;
  auto options = accountOptionsOrNone(this, provider_, ok);
  if (!ok) return;
  // The inferred to-account is only the dialog's first choice: Cancel leaves
  // the action as it was.
  const auto proposed = cl::proposedToAccount(*transfer, options);
  QPointer<ClarificationStep> self(this);
  // The options are moved into the dialog here, so everything that reads them, such as the
  // proposed account, has to be worked out above.
  showTransferDialog(
      this, transfer, QStringLiteral("Save"), std::move(options), QStringLiteral("Edit Transfer"), {},
      [self, session, patternId, transfer](bool) {
        if (!self || !self->stillShown(session)) return;
        if (DetectedPattern* pattern = self->findPattern(patternId))
          pattern->label = *cl::labelFromAction(transfer.get(), false);
        self->rebuild();
      },
      proposed);
}

// For a transfer that is stored as a subscription. The dialog works on a new transfer action that
// the session does not know yet, and the stored subscription is swapped for it only on saving.
void ClarificationStep::editSubscriptionAsTransfer(const QString& patternId) {
  BuilderSession* session = provider_->session();
  DetectedPattern* p = findPattern(patternId);
  if (!session || !p) return;
  auto subscription = actionAs<AddSubscriptionAction>(cl::actionForPattern(*session, *p));
  if (!subscription) return;
  bool ok = false;
  auto options = accountOptionsOrNone(this, provider_, ok);
  if (!ok) return;
  auto transfer = cl::transferFromSubscription(*subscription, *session, options);
  QPointer<ClarificationStep> self(this);
  showTransferDialog(this, transfer, QStringLiteral("Save"), std::move(options), QStringLiteral("Edit Transfer"), {},
                     [self, session, patternId, subscription, transfer](bool saved) {
                       // On Cancel the new transfer is simply dropped with this callback, and the
                       // session still holds the subscription unchanged.
                       if (!saved || !self || !self->stillShown(session)) return;
                       DetectedPattern* pattern = self->findPattern(patternId);
                       if (!pattern) return;
                       // The old action is found by its address, which the captured shared pointer
                       // keeps valid. The label changes only if the swap took place, so that label
                       // and action stay in step.
                       if (cl::replacePatternAction(*session, *pattern, subscription.get(), transfer))
                         pattern->label = *cl::labelFromAction(transfer.get(), false);
                       self->rebuild();
                     });
}

void ClarificationStep::addUtilityPattern() { addFormPattern(true); }

void ClarificationStep::addSubscriptionPattern() { addFormPattern(false); }

// Offers the form on a fresh action that belongs to no session yet. It is appended only after a
// save, so closing the form otherwise leaves no trace.
void ClarificationStep::addFormPattern(bool utility) {
  BuilderSession* session = provider_->session();
  if (!session) return;
  auto action = cl::newSubscriptionAction(utility);
  // Shared by two callbacks that both outlive this method: onSaved sets it, and the close callback
  // reads it to tell a save from a cancel.
  auto saved = std::make_shared<bool>(false);
  PatternFormRequest request;
  request.editor = utility ? PatternFormRequest::Editor::RecurringBill : PatternFormRequest::Editor::Subscription;
  // The request carries a bare pointer; the close callback's shared pointer is what keeps the
  // action alive while the form is open.
  request.action = action.get();
  request.onSaved = [saved] { *saved = true; };
  request.pendingBankAccountNames = cl::pendingNames(*session, QStringLiteral("bank"));
  request.pendingCardNames = cl::pendingNames(*session, QStringLiteral("credit_card"));
  QPointer<ClarificationStep> self(this);
  openPatternForm(this, request, [self, session, action, saved, utility] {
    if (!*saved || !self || !self->stillShown(session)) return;
    cl::appendPattern(*session, action, utility ? QStringLiteral("utility") : QStringLiteral("subscription"),
                      *cl::labelFromAction(action.get(), utility));
    self->rebuild();
  });
}

// Works like addFormPattern(), but needs the account list first: if that cannot be loaded, no
// dialog opens and nothing is created.
void ClarificationStep::addTransferPattern() {
  BuilderSession* session = provider_->session();
  if (!session) return;
  bool ok = false;
  auto options = accountOptionsOrNone(this, provider_, ok);
  if (!ok) return;
  auto action = cl::newTransferAction();
  auto saved = std::make_shared<bool>(false);
  QPointer<ClarificationStep> self(this);
  showTransferDialog(
      this, action, QStringLiteral("Add"), std::move(options), QStringLiteral("Add Internal Transfer"),
      [saved] { *saved = true; },
      [self, session, action, saved](bool) {
        // The flag is tested first, so a cancelled dialog never gets as far as looking at the page
        // or the session.
        if (!*saved || !self || !self->stillShown(session)) return;
        cl::appendPattern(*session, action, QStringLiteral("internal_transfer"),
                          *cl::labelFromAction(action.get(), false));
        self->rebuild();
      });
}

void registerClarificationStep() {
  registerBuilderStepScreen(builderStepScreenName(SessionStep::clarification),
                            [](const BuilderStepContext& c) -> QWidget* {
                              // With no session there is nothing to show, so the host gets null
                              // and no page is made. Past this check the constructor can rely on a
                              // provider.
                              if (!c.provider || !c.provider->session()) return nullptr;
                              FinanceBuilderProvider* provider = c.provider;
                              return new ClarificationStep(
                                  provider, [provider](const QString& id) { provider->removePattern(id); },
                                  [provider] { provider->advanceFromClarification(); });
                            });
}

}  // namespace cw
