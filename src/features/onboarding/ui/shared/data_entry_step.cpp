/*
 * Builds the widgets shared by the data-entry steps and runs their save-and-advance flow. The
 * frame's buttons just emit signals. The actual work happens when a listener calls runContinue,
 * which saves, records whether the step was skipped, and then pushes the next route.
 * replaceIfComplete takes the same onward route without saving. The loading page, number badge and
 * draft tile below serve the steps that list items, and runEditWrite gives their edits the same
 * error reporting.
 */
#include "features/onboarding/ui/shared/data_entry_step.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "base/errors.h"
#include "features/onboarding/onboarding_steps.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_shell.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

DataEntryStepFrame::DataEntryStepFrame(const DataEntryStepInfo& info, QWidget* parent) : QWidget(parent), info_(info) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  // content_ and footer_ are empty layouts placed now, so whatever a step adds later lands above
  // or below the buttons, whenever it is added.
  content_ = new QVBoxLayout;
  content_->setSpacing(12);
  column->addLayout(content_);
  continue_ = new OnboardingContinueButton(QStringLiteral("Continue"));
  continue_->setObjectName(QStringLiteral("stepContinue"));
  connect(continue_, &QPushButton::clicked, this, &DataEntryStepFrame::continueRequested);
  column->addWidget(continue_);
  if (!info_.skipLabel.isEmpty()) {
    skip_ = new OnboardingSkipButton;
    skip_->setText(info_.skipLabel);
    skip_->setObjectName(QStringLiteral("stepSkip"));
    connect(skip_, &QPushButton::clicked, this, [this] {
      // The flag is set just for the length of the emit, so runContinue must be called
      // synchronously from a slot of skipRequested. A call deferred to a later event would read
      // false and record the step as entered.
      skipping_ = true;
      Q_EMIT skipRequested();
      skipping_ = false;
    });
    column->addWidget(skip_, 0, Qt::AlignHCenter);
  }
  footer_ = new QVBoxLayout;
  footer_->setSpacing(8);
  column->addLayout(footer_);
  column->addStretch();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new OnboardingShell(info_.stepKey, info_.title, body));
}

void DataEntryStepFrame::setContinueAllowed(bool allowed) {
  allowed_ = allowed;
  refreshButtons();
}

void DataEntryStepFrame::setSkipShown(bool shown) {
  if (skip_) skip_->setVisible(shown);
}

// Saving and allowed are kept apart, so a setContinueAllowed call during a save is remembered
// without ending the loading state.
void DataEntryStepFrame::refreshButtons() {
  continue_->setLoading(saving_);
  continue_->setAllowed(allowed_);
  if (skip_) skip_->setLoading(saving_);
}

bool DataEntryStepFrame::runContinue(const std::function<void()>& save) {
  // A second click or a nested call while a save is running is refused here, so `save` does not
  // run twice at once.
  if (saving_) return false;
  saving_ = true;
  refreshButtons();
  // The save or the error report may end with this page deleted, so members are touched again
  // after the call only if the guard still holds.
  QPointer<DataEntryStepFrame> self(this);
  const bool skipped = skipping_;
  // Save and skip mark share one guarded block: if `save` throws, the mark is not written. Without
  // a session database the mark is left out and the save still counts.
  const bool saved = runReportingErrors(this, info_.saveLogContext, kDataStepSaveError, [&] {
    save();
    // Skipped or entered: the progress list ticks only what was entered.
    if (AppDatabase* db = sessionDatabaseOrNull()) setOnboardingStepSkipped(*db, info_.stepKey, skipped);
  });
  if (!self) return saved;
  saving_ = false;
  refreshButtons();
  // A page hidden in the meantime keeps its saved data but does not navigate, so it cannot push a
  // route over whatever replaced it.
  if (!saved || !isVisible()) return saved;
  DataEntryNext next;
  runReportingErrors(this, QStringLiteral("Error"), [&] { next = dataEntryNext(sessionDatabaseOrNull(), info_); });
  if (!next.route.isEmpty()) onboardingPush(next.route, next.arguments);
  return saved;
}

// True means the step is complete, not that navigation happened: an empty next route still returns
// true. Without a database the step counts as incomplete, and the null check comes first because
// the pointer is dereferenced.
bool DataEntryStepFrame::replaceIfComplete() {
  AppDatabase* db = sessionDatabaseOrNull();
  bool complete = false;
  runReportingErrors(this, QStringLiteral("Error"), [&] { complete = db && isOnboardingStepComplete(*db, info_.stepKey); });
  if (!complete) return false;
  DataEntryNext next;
  runReportingErrors(this, QStringLiteral("Error"), [&] { next = dataEntryNext(db, info_); });
  if (!next.route.isEmpty()) onboardingReplace(next.route, next.arguments);
  return complete;
}

StepLoadingPage::StepLoadingPage(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->addStretch();
  spinner_ = new BusySpinner(32, appColors().primary);
  column->addWidget(spinner_, 0, Qt::AlignHCenter);
  error_ = makeWrappedLabel(QString(), TextRole::BodyMedium);
  error_->setObjectName(QStringLiteral("loadError"));
  error_->setAlignment(Qt::AlignHCenter);
  error_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  error_->hide();
  column->addWidget(error_);
  column->addStretch();
}

void StepLoadingPage::showError(const QString& text) {
  spinner_->hide();
  error_->setText(text);
  error_->show();
}

// Tests isHidden rather than isVisible, so an error set before the page itself is on screen is
// still returned.
QString StepLoadingPage::error() const { return error_->isHidden() ? QString() : error_->text(); }

// DraftList relies on the false result to stop before it replaces the listed draft.
bool runEditWrite(QWidget* screen, const DataEntryStepInfo& info, const std::function<void()>& write) {
  return runReportingErrors(screen, info.editLogContext, info.editFailureText, write);
}

namespace {

struct ToneColors {
  QColor container, accent, onAccent;
};

ToneColors toneColors(DraftTileTone tone) {
  const ColorScheme& c = appColors();
  if (tone == DraftTileTone::primary) return {c.primaryContainer, c.primary, c.onPrimary};
  // An invalid accent switches all three colours together, so container and text colours stay from
  // one family.
  if (c.tertiary.isValid()) return {c.tertiaryContainer, c.tertiary, c.onTertiary};
  return {c.secondaryContainer, c.secondary, c.onSecondary};
}

}  // namespace

QLabel* makeNumberBadge(int number, DraftTileTone tone) {
  const ToneColors colors = toneColors(tone);
  auto* badge = new QLabel(QString::number(number));
  badge->setObjectName(QStringLiteral("numberBadge"));
  badge->setFixedSize(28, 28);
  badge->setAlignment(Qt::AlignCenter);
  QFont f = textFont(TextRole::LabelMedium);
  f.setBold(true);
  badge->setFont(f);
  // The 14px radius is half the fixed 28px side, which makes the square label a circle.
  badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 14px; }")
                           .arg(cssColor(colors.accent), cssColor(colors.onAccent)));
  return badge;
}

// For example, "A", "" and "B" give "A · B", with no doubled separator. If all parts are empty the
// result is empty, and the tile then creates no subtitle label.
QString joinSubtitleParts(const QStringList& parts) {
  QStringList shown;
  for (const QString& p : parts)
    if (!p.isEmpty()) shown << p;
  return shown.join(QStringLiteral(" · "));
}

OnboardingDraftTile::OnboardingDraftTile(int number, const QString& title, const QStringList& subtitleParts,
                                         std::function<void()> onEdit, std::function<void()> onRemove, QWidget* parent,
                                         DraftTileTone tone)
    : CardFrame(parent) {
  const ColorScheme& c = appColors();
  setObjectName(QStringLiteral("draftTile"));
  setRadius(12);
  const ToneColors colors = toneColors(tone);
  setFill(colors.container);
  QColor border = colors.accent;
  // Fades a copy of the accent, leaving the colour in `colors` opaque.
  border.setAlphaF(0.3);
  setBorder(border, 1);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 8, 10);
  row->setSpacing(12);
  row->addWidget(makeNumberBadge(number, tone), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* name = new ElidedLabel(title);
  name->setObjectName(QStringLiteral("draftTitle"));
  QFont f = textFont(TextRole::TitleSmall);
  f.setWeight(QFont::DemiBold);
  name->setFont(f);
  texts->addWidget(name);
  const QString subtitle = joinSubtitleParts(subtitleParts);
  if (!subtitle.isEmpty()) {
    subtitle_ = makeWrappedLabel(subtitle, TextRole::BodySmall, true);
    subtitle_->setObjectName(QStringLiteral("draftSubtitle"));
    texts->addWidget(subtitle_);
  }
  row->addLayout(texts, 1);
  auto* edit = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit"));
  edit->setObjectName(QStringLiteral("draftEdit"));
  connect(edit, &QToolButton::clicked, this, [onEdit = std::move(onEdit)] {
    // Calling an empty std::function throws, so a tile built without a callback ignores the click.
    if (onEdit) onEdit();
  });
  row->addWidget(edit);
  auto* remove = makeIconButton(MaterialIcon::Delete, QStringLiteral("Remove"), false, c.error);
  remove->setObjectName(QStringLiteral("draftRemove"));
  connect(remove, &QToolButton::clicked, this, [onRemove = std::move(onRemove)] {
    if (onRemove) onRemove();
  });
  row->addWidget(remove);
}

QString OnboardingDraftTile::subtitle() const { return subtitle_ ? subtitle_->text() : QString(); }

}  // namespace cw
