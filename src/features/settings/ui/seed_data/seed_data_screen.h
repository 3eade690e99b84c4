#pragma once

#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/quests/quest_provider.h"
#include "features/settings/seed_data_service.h"
#include "features/settings/ui/seed_data/playlist_progress_sheet.h"

class QPushButton;

namespace cw {

class PlaylistCard;
class SeedSectionTile;

// What the screen asks of the seed service; tests give their own.
struct SeedDataScreenServices {
  std::function<int(SeedSection)> generateSection;
  std::function<void()> clearDatabase;
  SeedRunStarter runPlaylist;
};

// The seed service on the current session's database.
SeedDataScreenServices sessionSeedDataServices(PinKeyQuestion hasWrappedMasterKey);
// Makes "SeedDataScreen" build the real screen.
void registerSeedDataScreen(PinKeyQuestion hasWrappedMasterKey);

// The test data generator: playlists, one tile per section, "Clear All".
// Only one section runs at a time; what was added lives for this visit.
class SeedDataScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SeedDataScreen(SeedDataScreenServices services, QWidget* parent = nullptr);

  void runSection(SeedSection section);
  void runPlaylist(SeedPlaylist playlist);
  void clearAll();

  const QSet<int>& added() const { return added_; }
  std::optional<SeedSection> running() const { return running_; }
  SeedSectionTile* tile(SeedSection section) const;
  PlaylistCard* playlistCard(SeedPlaylist playlist) const;
  QPushButton* clearButton() const { return clear_; }

 private:
  void refresh();

  SeedDataScreenServices services_;
  QSet<int> added_;
  std::optional<SeedSection> running_;
  QPushButton* clear_;
  std::vector<SeedSectionTile*> tiles_;
  std::vector<PlaylistCard*> playlists_;
};

}  // namespace cw
