#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/analytics_dao.h"
#include "shared/widgets/bento_card.h"

class QVBoxLayout;

namespace cw {

// Net worth with its monthly line and its parts. Amounts start hidden; the
// reveal flag belongs to the tile and survives new figures.
class NetWorthTile : public BentoCard {
  Q_OBJECT
 public:
  NetWorthTile(std::optional<NetWorthData> netWorth, std::vector<std::optional<NetWorthPoint>> series,
               std::function<void()> onOpen, QWidget* parent = nullptr);

  void setFigures(std::optional<NetWorthData> netWorth, std::vector<std::optional<NetWorthPoint>> series);
  bool revealed() const { return revealed_; }
  void setRevealed(bool on);

 private:
  void rebuild();
  QWidget* buildBody();

  std::optional<NetWorthData> netWorth_;
  std::vector<std::optional<NetWorthPoint>> series_;
  std::function<void()> onOpen_;
  bool revealed_ = false;
  QVBoxLayout* host_ = nullptr;
  QWidget* body_ = nullptr;
};

}  // namespace cw
