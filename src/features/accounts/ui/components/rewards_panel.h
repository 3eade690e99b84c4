#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "features/accounts/rewards_matrix.h"

class QVBoxLayout;

namespace cw {

class AccountsHubProvider;

// Which card to use per reward category: the chips of the columns, the best
// card for the chosen one, every card ranked for it and the whole matrix
// with the best cells marked. It follows the hub.
class RewardsPanel : public QWidget {
  Q_OBJECT
 public:
  explicit RewardsPanel(AccountsHubProvider* hub, QWidget* parent = nullptr);
  // The column now shown: the chosen one while it exists, else the first.
  QString shownCategoryId() const { return shownId_; }
  void selectCategory(const QString& id);

 private:
  void rebuild();

  QPointer<AccountsHubProvider> hub_;
  std::optional<QString> selectedCategoryId_;
  QString shownId_;
  QVBoxLayout* column_;
};

}  // namespace cw
