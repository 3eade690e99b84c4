/*
 * Builds the builder's closing page and carries out its exit. The constructor settles the mode,
 * makes the sidebar and the frame, and rebuild() then refills the column on each provider change.
 * The button, Escape and, for an interview, a callback after painting all end in leave(). When the
 * onboarding write fails, leave() keeps the message in leaveError_ and rebuilds, which turns an
 * interview's spinner into an error text with a button. The pointers to the column's widgets hold
 * only until the next rebuild().
 */
#include "features/ai/finance_builder/components/applied_step/ui/applied_step.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <exception>

#include "core/database/daos/onboarding_dao.h"
#include "core/error_logger.h"
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"
#include "features/ai/finance_builder/components/review_step/review_step_logic.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "features/ai/finance_builder/ui/finance_builder_ui_services.h"
#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/navigator_lookup.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QLabel* leaveErrorLabel(const QString& text) {
  auto* label = makeWrappedLabel(text, TextRole::BodyMedium);
  label->setObjectName(QStringLiteral("appliedError"));
  // The text ends in an exception's message; plain format keeps QLabel from reading markup into
  // it.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  return label;
}

}  // namespace

AppliedStep::AppliedStep(FinanceBuilderProvider* provider, bool fromOnboarding, QWidget* parent)
    : QWidget(parent), provider_(provider), fromOnboarding_(fromOnboarding) {
  setObjectName(QStringLiteral("AppliedStep"));
  // Read once, so the mode stays the same however the session changes later. Without a session the
  // page takes the document form.
  interview_ = provider_->session() && provider_->session()->interviewPath;
  sidebar_ = new BuilderProgressSidebar(provider_);
  // rebuild() uses both sidebar_ and column_, so they have to exist before the signal is connected
  // and the first rebuild runs.
  column_ = addBuilderStepFrame(this, sidebar_);
  connect(provider_, &FinanceBuilderProvider::changed, this, &AppliedStep::rebuild);
  rebuild();
}

void AppliedStep::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  focusDone();
  if (!interview_ || exitScheduled_) return;
  // The interview's page leaves by itself once, after its first frame.
  exitScheduled_ = true;
  // The callback runs later, when the page may already be destroyed or hidden. The guarded pointer
  // covers the first case and the visibility test the second, so a page the user has moved away
  // from does not navigate.
  QPointer<AppliedStep> self(this);
  runAfterPaint(this, [self] {
    if (self && self->isVisible()) self->leave();
  });
}

void AppliedStep::rebuild() {
  clearLayoutLater(column_);
  // The old widgets are on their way out, so their pointers are reset at once. focusDone() and
  // keyPressEvent() take a null done_ to mean that no button is shown.
  count_ = nullptr;
  done_ = nullptr;
  completeness_ = nullptr;
  error_ = nullptr;
  sidebar_->rebuild();
  updateSidebar();
  const BuilderSession* session = provider_->session();

  // Returning here leaves done_ null, so Escape does not trigger leave() while the spinner shows.
  // Once a leave has failed, leaveError_ is no longer empty and the page goes on to build the
  // message and the button.
  if (interview_ && leaveError_.isEmpty()) {
    column_->addStretch(1);
    column_->addWidget(new BusySpinner(40, appColors().primary), 0, Qt::AlignHCenter);
    column_->addStretch(1);
    return;
  }

  if (!interview_) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("appliedAppBar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 8, 16, 8);
    barRow->addWidget(makeLabel(QStringLiteral("Done"), TextRole::TitleLarge), 1);
    column_->addWidget(bar);
  }
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(24, 24, 24, 24);
  list->setSpacing(12);
  if (!interview_) {
    list->addWidget(new IconView(MaterialIcon::CheckCircle, 56, appColors().primary), 0, Qt::AlignHCenter);
    count_ = makeBoldLabel(review::appliedCountText(session ? session->appliedCount : 0), TextRole::TitleLarge);
    count_->setObjectName(QStringLiteral("appliedCount"));
    count_->setAlignment(Qt::AlignCenter);
    list->addWidget(count_);
    // What the count is made of, so a count of one still says what it was.
    auto* kinds = makeWrappedLabel(review::appliedKindsText(session ? session->appliedTally : RecordTally()),
                                   TextRole::BodyMedium);
    kinds->setObjectName(QStringLiteral("appliedKinds"));
    kinds->setAlignment(Qt::AlignCenter);
    list->addWidget(kinds);
    // A run that added nothing changed nothing: the kinds line says so alone.
    if (session && session->appliedCount > 0) {
      auto* text = makeLabel(QStringLiteral("Your financial profile has been updated."), TextRole::BodyMedium, true);
      text->setObjectName(QStringLiteral("appliedUpdated"));
      text->setAlignment(Qt::AlignCenter);
      list->addWidget(text);
    }
    completeness_ = new ProfileCompletenessView;
    completeness_->setResult(completenessResult(*provider_));
    auto* holder = new QWidget;
    auto* holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    completeness_->setMaximumWidth(520);
    holderRow->addStretch(1);
    // The large stretch gives the card nearly all the width until it reaches its maximum; the rest
    // is then split between the two sides. In a row 600 wide the card gets 520 and each side 40,
    // which keeps it centred.
    holderRow->addWidget(completeness_, 1000);
    holderRow->addStretch(1);
    list->addWidget(holder);
  }
  if (!leaveError_.isEmpty()) {
    error_ = leaveErrorLabel(leaveError_);
    list->addWidget(error_);
  }
  done_ = makeButton(QStringLiteral("Done"), ButtonVariant::Filled);
  done_->setObjectName(QStringLiteral("appliedDone"));
  done_->setMinimumSize(200, 44);
  connect(done_, &QPushButton::clicked, this, &AppliedStep::leave);
  list->addWidget(done_, 0, Qt::AlignHCenter);
  list->addStretch(1);
  scroll->setWidget(content);
  column_->addWidget(scroll, 1);
  // A rebuild replaces the button that may have held the focus, so the new one has to claim it.
  focusDone();
}

void AppliedStep::focusDone() {
  // The keyboard stays on this page ("Done"), so Escape reaches it; a focus
  // elsewhere in the window is left alone, one on the step this page
  // replaced (hidden, about to go) is not.
  if (!done_ || !isVisible()) return;
  QWidget* focus = QApplication::focusWidget();
  // Focus inside this page moves too, which hands it from a replaced button to the new one. Focus
  // on a widget that contains the page also counts as free to take.
  if (!focus || !focus->isVisible() || isAncestorOf(focus) || focus->isAncestorOf(this))
    done_->setFocus(Qt::OtherFocusReason);
}

void AppliedStep::updateSidebar() {
  // The limit is inclusive: a window 900 wide shows the sidebar, one of 899 hides it. An interview
  // hides it at any width.
  sidebar_->setVisible(!interview_ && windowWidthOf(this) >= kSidebarBreakpoint);
}

void AppliedStep::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  updateSidebar();
}

// For onboarding the write comes before the navigation, so a failure returns early with the page
// still in place. Outside onboarding nothing is written and the page just closes.
void AppliedStep::leave() {
  if (fromOnboarding_) {
    try {
      OnboardingDao(provider_->database()).markAllComplete();
    } catch (const std::exception& e) {
      // The page stays; "Done" may be pressed again.
      AppErrorLogger::log(QStringLiteral("Error finishing onboarding"), e);
      leaveError_ = QStringLiteral("Error finishing onboarding: ") + QString::fromUtf8(e.what());
      rebuild();
      return;
    }
    // The steps are already marked complete here; a page that is no longer visible only skips the
    // navigation, so it does not replace what the user sees now.
    if (!isVisible()) return;
    if (AppNavigator* nav = nearestNavigator(this)) nav->pushNamedAndRemoveAll(QStringLiteral("/dashboard"));
    return;
  }
  finance_builder_ui::closeOrGoHome(this);
}

void AppliedStep::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && done_) {
    // Accepting the event stops Qt from passing it on to the parent, which could otherwise act on
    // the same Escape.
    e->accept();
    leave();
    return;
  }
  QWidget::keyPressEvent(e);
}

// Registers a factory that declines with null when there is no provider or session. The page is
// made without a parent, so whoever receives it has to place it.
void registerAppliedStep() {
  registerBuilderStepScreen(builderStepScreenName(SessionStep::applied), [](const BuilderStepContext& c) -> QWidget* {
    if (!c.provider || !c.provider->session()) return nullptr;
    return new AppliedStep(c.provider, c.fromOnboarding);
  });
}

}  // namespace cw
