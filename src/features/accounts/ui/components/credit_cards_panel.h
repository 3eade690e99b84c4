#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "features/accounts/account_lists_logic.h"

class QVBoxLayout;

namespace cw {

class CardGroupedList;

// The credit cards section of the accounts workspace: the summary over all
// cards, the Show filter, the chosen list style and the card actions.
class CreditCardsPanel : public QWidget {
  Q_OBJECT
 public:
  explicit CreditCardsPanel(QWidget* parent = nullptr);
  ~CreditCardsPanel() override;

  const std::vector<CreditCardWithStats>& cards() const { return cards_; }
  // The body now shown: the empty state or one of the three views.
  QWidget* body() const { return body_; }
  CardGroupedList* groupedList() const;
  QString summaryText() const;

  void openAdd();
  void openEdit(const CreditCardWithStats& card);
  void openLogCharge(const CreditCardWithStats& card);

 private:
  void applyCards(const std::vector<CreditCardWithStats>& cards);
  void onPrefChanged();
  void rebuild();
  void rebuildHeader();
  void rebuildBody();
  void maybeOpenLoneCard();

  std::vector<CreditCardWithStats> cards_;
  bool loaded_ = false;
  bool autoOpened_ = false;
  QVBoxLayout* headerColumn_;
  QVBoxLayout* bodyHost_;
  QWidget* body_ = nullptr;
  std::optional<AccountListStyle> bodyStyle_;
  Subscription cardsSub_;
};

}  // namespace cw
