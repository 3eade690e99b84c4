/*
 * Lets the user fill the session's database with test data, by playlist or by single section, and
 * clear it again. The work goes through the functions in services_, so the screen never touches
 * the database itself. running_ and added_ are the shared state: after changing them, a method
 * calls refresh(), which passes them on to the tiles, the cards and the clear button. A single
 * section runs in the screen's own event loop turn, a playlist runs in a progress sheet, and
 * clearing waits for a confirmation.
 */
#include "features/settings/ui/seed_data/seed_data_screen.h"
#include "core/utils/currency_formatter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/settings/seed_section_labels.h"
#include "features/settings/ui/seed_data/category_link_card.h"
#include "features/settings/ui/seed_data/playlist_card.h"
#include "features/settings/ui/seed_data/seed_section_tile.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kSeedDataMaxWidth = 800;
constexpr int kSeedSnackMs = 3000;

// With no session open this throws, so the caller's error handling takes over before any seed work
// begins.
AppDatabase& seedSessionDatabase() {
  if (!AppSession::current()) throw StateError(QStringLiteral("No open session"));
  return AppSession::current()->database();
}

QWidget* seedInfoCard() {
  const ColorScheme& c = appColors();
  auto* card = new CardFrame;
  card->setRadius(12);
  card->setFill(c.tertiaryContainer);
  auto* line = new QHBoxLayout(card);
  line->setContentsMargins(16, 14, 16, 14);
  line->setSpacing(12);
  line->addWidget(new IconView(MaterialIcon::Science, 24, c.onTertiaryContainer), 0, Qt::AlignTop);
  QLabel* text = makeWrappedLabel(
      QStringLiteral("Run a Playlist to seed a focused feature set, or add individual modules below. Accounts and "
                     "cards are idempotent -- transactions will duplicate if run again."),
      TextRole::BodyMedium);
  text->setStyleSheet(QStringLiteral("color: %1;").arg(c.onTertiaryContainer.name()));
  line->addWidget(text, 1);
  return card;
}

void addSeedHeading(QVBoxLayout* column, const QString& title, const QString& line) {
  column->addWidget(makeBoldLabel(title, TextRole::TitleSmall));
  column->addWidget(makeWrappedLabel(line, TextRole::BodySmall, true));
}

QString messageOf(const std::exception& e) { return errorMessage(e); }

}  // namespace

// Each function looks up the session's database when it is called, not when it is made. The
// services can therefore be built before a session opens, and after a change of session they work
// on the new one.
SeedDataScreenServices sessionSeedDataServices(PinKeyQuestion hasWrappedMasterKey) {
  SeedDataScreenServices s;
  s.generateSection = [](SeedSection section) {
    return SeedDataService::generateSection(seedSessionDatabase(), section);
  };
  s.clearDatabase = [ask = std::move(hasWrappedMasterKey)] {
    SeedDataService::clearDatabase(seedSessionDatabase(), ask);
  };
  s.runPlaylist = [](const std::vector<SeedSection>& sections, SeedRunListener listener) {
    return SeedDataService::runPlaylist(seedSessionDatabase(), sections, std::move(listener));
  };
  return s;
}

void registerSeedDataScreen(PinKeyQuestion hasWrappedMasterKey) {
  ScreenRegistry::registerScreen(QStringLiteral("SeedDataScreen"), [ask = std::move(hasWrappedMasterKey)](const RouteArgs&) {
    // Each visit builds a new screen with its own copy of the question, so the marks for added
    // sections start out empty.
    return new SeedDataScreen(sessionSeedDataServices(ask));
  });
}

SeedDataScreen::SeedDataScreen(SeedDataScreenServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("seedDataScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  clear_ = makeButton(QStringLiteral("Clear All"), ButtonVariant::DangerText);
  clear_->setObjectName(QStringLiteral("seedClearAll"));
  connect(clear_, &QPushButton::clicked, this, [this] { clearAll(); });
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Test Data Generator"), true, {clear_}));

  auto* host = new QWidget;
  QVBoxLayout* outer = addScrollColumn(host, QMargins(16, 12, 16, 24));
  auto* centred = new QHBoxLayout;
  auto* content = new QWidget;
  content->setMaximumWidth(kSeedDataMaxWidth);
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(8);
  // The stretches of 1, 100 and 1 give the content nearly all the width until it meets its
  // maximum, and then centre it. With 1000 to share, the content stops at 800 and each side gets
  // 100; with 510, the sides get 5 each.
  centred->addStretch(1);
  centred->addWidget(content, 100);
  centred->addStretch(1);
  outer->addLayout(centred);
  outer->addStretch(1);
  column->addWidget(host, 1);

  list->addWidget(seedInfoCard());
  list->addSpacing(8);
  addSeedHeading(list, QStringLiteral("Playlists"),
                 QStringLiteral("Pre-built data sets for specific feature testing."));
  // Cards are stored in the order of this loop, and playlistCard() later finds them by enum value,
  // so the two orders have to agree.
  for (const auto& [id, def] : seedPlaylists()) {
    const SeedPlaylist playlist = id;
    auto* card = new PlaylistCard(def, [this, playlist] { runPlaylist(playlist); });
    playlists_.push_back(card);
    list->addWidget(card);
  }
  list->addSpacing(8);
  list->addWidget(makeDivider());
  list->addSpacing(8);
  addSeedHeading(list, QStringLiteral("Individual Modules"),
                 QStringLiteral("Add a single feature's data independently."));
  for (SeedSection s : allSeedSections()) {
    auto* tile = new SeedSectionTile(s, [this, s] { runSection(s); });
    tiles_.push_back(tile);
    list->addWidget(tile);
  }
  list->addSpacing(8);
  list->addWidget(new CategoryLinkCard);
  refresh();
}

// Works only while allSeedSections() lists the sections in enum order from 0, because the
// constructor fills tiles_ in that order. A section put in the enum but not in that list would
// shift or overrun the index.
SeedSectionTile* SeedDataScreen::tile(SeedSection section) const { return tiles_[size_t(section)]; }

PlaylistCard* SeedDataScreen::playlistCard(SeedPlaylist playlist) const { return playlists_[size_t(playlist)]; }

void SeedDataScreen::refresh() {
  const bool busy = running_.has_value();
  // With no section running, the empty optional equals no section and no tile shows its bar. While
  // loans runs, only the loans tile shows the bar, but every tile is told the screen is busy.
  for (SeedSectionTile* t : tiles_) t->setState(added_.contains(int(t->section())), running_ == t->section(), busy);
  for (PlaylistCard* p : playlists_) p->setBusy(busy);
  clear_->setEnabled(!busy);
}

void SeedDataScreen::runSection(SeedSection section) {
  if (running_) return;
  running_ = section;  // before any wait: the one guard against a second start
  refresh();
  // The next turn paints the running state before the work blocks the loop.
  QTimer::singleShot(0, this, [this, section] {
    // generateSection does its work before it returns, so the window takes no input meanwhile. The
    // section is marked as added only after a normal return; on an exception its tile keeps the
    // Add button and the user can try again.
    try {
      const int count = services_.generateSection(section);
      added_.insert(int(section));
      Snackbar::show(
          this,
          seedSectionLabel(section) + QStringLiteral(": ") + pluralCount(count, QStringLiteral("record")) + QStringLiteral(" added"),
          kSeedSnackMs);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("SeedDataScreen.runSection"), e);
      Snackbar::show(this, QStringLiteral("Error: ") + messageOf(e));
    }
    // Reached after success and after a caught error alike, so the buttons come back either way.
    running_.reset();
    refresh();
  });
}

void SeedDataScreen::runPlaylist(SeedPlaylist playlist) {
  if (running_) return;
  const SeedPlaylistDef& def = seedPlaylist(playlist);
  QPointer<SeedDataScreen> self(this);
  // The sections are copied into the callback because it runs much later, at the end of the run.
  // running_ stays empty throughout: the sheet over the screen shows the progress, not the tiles.
  openPlaylistProgressSheet(this, def, services_.runPlaylist, [self, sections = def.sections](bool success) {
    // Marking is all or nothing. If one of three sections fails, none of the three tiles is marked
    // by this run, even though the other two may have added their data.
    if (!self || !success) return;
    for (SeedSection s : sections) self->added_.insert(int(s));
    self->refresh();
  });
}

void SeedDataScreen::clearAll() {
  if (running_) return;
  const QString message = QStringLiteral(
      "This soft-deletes every bank account, credit card, transaction, loan, investment, savings goal, "
      "and subscription.\n\nSystem categories and preset institutions are preserved. Your PIN and "
      "onboarding state are unaffected.\n\nThis cannot be undone from within the app.");
  // The answer comes after this method has returned, and the screen may be gone by then.
  QPointer<SeedDataScreen> self(this);
  showConfirmDialog(this, QStringLiteral("Clear all data?"), message, QStringLiteral("Clear Everything"),
                    [self](bool confirmed) {
                      if (!self || !confirmed) return;
                      try {
                        // The marks are cleared only once the database call has returned. If it
                        // throws, the tiles keep them and the error is shown instead.
                        self->services_.clearDatabase();
                        self->added_.clear();
                        self->refresh();
                        Snackbar::show(self, QStringLiteral("All data cleared"), kSeedSnackMs);
                      } catch (const std::exception& e) {
                        AppErrorLogger::log(QStringLiteral("SeedDataScreen.clearAll"), e);
                        Snackbar::show(self, QStringLiteral("Error: ") + messageOf(e));
                      }
                    });
}

}  // namespace cw
