/*
 * Offers two ways to bring existing data here: a folder that already holds the bundle, or the
 * restore route. A tap on the folder card runs pickFolder, which asks for a folder and hands the
 * answer to useFolder; that has the provider check the folder, then saves it and replaces the
 * onboarding pages with the PIN entry. The busy flag spans this whole path: it blocks a second
 * start and the import card, and every way of giving up must clear it again. Messages of the
 * folder check appear in the label below the cards.
 */
#include "features/onboarding/ui/mobile_handoff/mobile_handoff_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "base/errors.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_shell.h"
#include "platform/gui/file_dialogs.h"
#include "shared/utils/future_then.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

const QString MobileHandoffScreen::kNoBundle = QStringLiteral(
    "No coinwren.fidb found in that folder. Make sure the folder has finished syncing before trying again.");
const QString MobileHandoffScreen::kNotABundle = QStringLiteral(
    "The file in that folder does not appear to be a valid Coinwren backup. It may be corrupted or still syncing.");

namespace {

// Builds one tappable row of icon, title, line and chevron. `chevron` is written without a check,
// so it must point somewhere; `spinner` may be null for a card that never shows itself busy.
CardFrame* choiceCard(const char* name, MaterialIcon icon, const QString& title, const QString& line,
                      QWidget** chevron, QWidget** spinner) {
  const ColorScheme& c = appColors();
  auto* card = new CardFrame;
  card->setObjectName(QLatin1String(name));
  card->setFill(c.surfaceContainerLow);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);
  row->addWidget(new IconView(icon, 26, c.primary));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeLabel(title, TextRole::TitleSmall));
  auto* sub = makeLabel(line, TextRole::BodySmall, true);
  sub->setWordWrap(true);
  texts->addWidget(sub);
  // The texts take all spare width, which pushes the chevron to the right edge.
  row->addLayout(texts, 1);
  *chevron = new IconView(MaterialIcon::ChevronRight, 20, c.outline);
  row->addWidget(*chevron);
  if (spinner) {
    *spinner = new BusySpinner(18, c.primary);
    (*spinner)->hide();
    // A hidden widget takes no room in a Qt layout, so the spinner can stand in the chevron's
    // place once setBusy swaps the two.
    row->addWidget(*spinner);
  }
  return card;
}

}  // namespace

MobileHandoffScreen::MobileHandoffScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("mobileHandoffScreen"));
  setAutoFillBackground(true);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* intro = makeWrappedLabel(QStringLiteral("If your Coinwren data is on another device or in a cloud folder (iCloud "
                                         "Drive, OneDrive, Google Drive), choose how to bring it here."),
                          TextRole::BodyMedium, true);
  column->addWidget(intro);
  pickCard_ = choiceCard("handoffPickFolder", MaterialIcon::Folder, QStringLiteral("Pick a synced folder"),
                         QStringLiteral("Choose the folder that contains your coinwren.fidb file."), &pickChevron_,
                         &pickSpinner_);
  pickCard_->setOnTap([this] { pickFolder(); });
  column->addWidget(pickCard_);
  // Needed only because choiceCard writes through the pointer. The import card shows no busy
  // state, so its chevron isn't kept.
  QWidget* importChevron = nullptr;
  importCard_ = choiceCard("handoffImportFile", MaterialIcon::FileUpload, QStringLiteral("Import a .fidb file"),
                           QStringLiteral("AirDrop, share sheet, or file picker."), &importChevron, nullptr);
  // The card stays tappable while a folder is being chosen or checked, so the flag is tested here;
  // otherwise the restore page could open on top of a folder check that later replaces all pages.
  importCard_->setOnTap([this] {
    if (!busy_) onboardingPush(QStringLiteral("/onboarding/restore"));
  });
  column->addWidget(importCard_);
  errorLabel_ = makeLabel(QString(), TextRole::BodySmall);
  errorLabel_->setObjectName(QStringLiteral("handoffError"));
  errorLabel_->setProperty("errorText", true);
  errorLabel_->setWordWrap(true);
  errorLabel_->hide();
  column->addWidget(errorLabel_);
  auto* back = makeButton(QStringLiteral("Go back"), ButtonVariant::Text);
  back->setObjectName(QStringLiteral("handoffGoBack"));
  connect(back, &QPushButton::clicked, this, [] { onboardingPop(); });
  column->addWidget(back, 0, Qt::AlignHCenter);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new OnboardingShell(QStringLiteral("mobile_handoff"), QStringLiteral("Restore from Another Device"), body));
}

// Exactly one of chevron and spinner is meant to show. Only the folder card changes its look,
// though the flag also blocks the import card.
void MobileHandoffScreen::setBusy(bool busy) {
  busy_ = busy;
  pickChevron_->setVisible(!busy);
  pickSpinner_->setVisible(busy);
}

// An empty text clears the message and hides the label, so the column keeps no gap for it.
void MobileHandoffScreen::setError(const QString& text) {
  error_ = text;
  errorLabel_->setText(text);
  errorLabel_->setVisible(!text.isEmpty());
}

// Does nothing while an earlier choice is still running or when no file dialogs were provided. The
// services are looked up on each tap rather than kept in the screen.
void MobileHandoffScreen::pickFolder() {
  FileDialogs* dialogs = onboardingServices().fileDialogs;
  if (busy_ || !dialogs) return;
  setBusy(true);
  setError(QString());
  // The dialog answers through a callback that may come after this screen is gone; the guarded
  // pointer turns null then and the answer is dropped.
  QPointer<MobileHandoffScreen> self(this);
  dialogs->chooseFolder(this, {QStringLiteral("Choose folder containing your Coinwren data"), QString()},
                        [self](std::optional<QString> chosen) {
                          if (!self) return;
                          // No path and an empty path both count as a cancelled choice: the card
                          // becomes tappable again and no message appears.
                          if (!chosen || chosen->isEmpty()) return self->setBusy(false);
                          self->useFolder(*chosen);
                        });
}

// Runs with the busy flag already set by pickFolder. Each early return clears it; on success it
// stays set, so no further tap counts while the pages are being replaced.
void MobileHandoffScreen::useFolder(const QString& folder) {
  OnboardingProvider* provider = onboardingServices().provider;
  if (!provider) {
    (void)runReportingErrors(this, QStringLiteral("Error using that folder"),
                             [] { throw StateError(QStringLiteral("Not ready")); });
    return setBusy(false);
  }
  // The bundle's first bytes are read off the window's thread; a screen
  // closed meanwhile takes no folder.
  thenWhileAlive(provider->dataFolderProblemInBackground(folder), this,
                 [this, provider, folder](QFuture<std::optional<OnboardingProvider::DataFolderProblem>> done) {
                   // An empty optional means the folder can be used. With a problem, nothing is
                   // saved and the user may pick again; whatever isn't noBundle gets the
                   // kNotABundle text.
                   if (const auto problem = done.result()) {
                     setError(*problem == OnboardingProvider::DataFolderProblem::noBundle ? kNoBundle : kNotABundle);
                     return setBusy(false);
                   }
                   // The folder is saved only after the check has passed. A false result means
                   // saving failed, and the screen then stays open for another try.
                   const bool saved = runReportingErrors(this, QStringLiteral("Error using that folder"),
                                                         [provider, &folder] { provider->useDataFolder(folder); });
                   if (!saved) return setBusy(false);
                   onboardingReplaceAll(QStringLiteral("/pin-entry"));
                 });
}

}  // namespace cw
