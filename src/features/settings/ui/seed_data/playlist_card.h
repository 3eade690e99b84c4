#pragma once

#include <functional>

#include "features/settings/seed_data_service.h"
#include "shared/widgets/card_frame.h"

class QPushButton;

namespace cw {

// One seed playlist in its own colour, with its sections and "Run".
class PlaylistCard : public CardFrame {
  Q_OBJECT
 public:
  PlaylistCard(const SeedPlaylistDef& def, std::function<void()> onRun, QWidget* parent = nullptr);
  void setBusy(bool busy);
  QPushButton* runButton() const { return run_; }

 private:
  QColor color_;
  QPushButton* run_;
};

}  // namespace cw
