#pragma once

#include "shared/utils/once_per_turn.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QGridLayout;
class QVBoxLayout;

namespace cw {

class AccountsHubProvider;

// The total tiles: all in one row from 640 pixels, else two columns, 10 apart.
class OverviewTotals : public QWidget {
  Q_OBJECT
 public:
  explicit OverviewTotals(std::vector<QWidget*> tiles, QWidget* parent = nullptr);
  int columns() const { return columns_; }
  const std::vector<QWidget*>& tiles() const { return tiles_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void place(int width);
  std::vector<QWidget*> tiles_;
  QGridLayout* grid_;
  int columns_ = 0;
};

// "All accounts": the add and snapshot actions, the totals and the bank,
// card and investment groups, from the hub (owned by the caller).
class AccountsOverviewPanel : public QWidget {
  Q_OBJECT
 public:
  explicit AccountsOverviewPanel(AccountsHubProvider* hub, std::vector<QWidget*> extraChildren = {},
                                 QWidget* parent = nullptr);
  void openAdd();
  void openSnapshot();

 private:
  void rebuild();
  void fill();
  QWidget* header();
  QWidget* bankGroup();
  QWidget* cardGroup();
  QWidget* investmentGroup();

  QPointer<AccountsHubProvider> hub_;
  std::vector<QPointer<QWidget>> extra_;
  QVBoxLayout* column_;
  OncePerTurn rebuildSoon_{this, [this] { rebuild(); }};
};

}  // namespace cw
