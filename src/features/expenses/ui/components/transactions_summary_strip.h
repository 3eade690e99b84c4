#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "shared/utils/once_per_turn.h"

namespace cw {

class StatTile;
class TransactionsSummaryProvider;

inline constexpr QRgb kBankTabGreen = 0xFF2E9D47;

// The four figures over the Transactions tab: "Bank TAB", the pending and
// billed card charges and what is effectively available. Its tiles take
// the provider's figures once per turn after changes (the four arrive one
// by one); four in a row from 640 pixels, else two.
class TransactionsSummaryStrip : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBreakWidth = 640;
  explicit TransactionsSummaryStrip(TransactionsSummaryProvider* provider, QWidget* parent = nullptr);
  // The value texts of the tiles, in order.
  QStringList values() const;
  QColor valueColor(int tile) const;

 private:
  void rebuild();
  QPointer<TransactionsSummaryProvider> provider_;
  QWidget* row_ = nullptr;
  std::vector<StatTile*> tiles_;
  OncePerTurn rebuildSoon_{this, [this] { rebuild(); }};
};

}  // namespace cw
