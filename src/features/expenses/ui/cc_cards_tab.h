#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/cc_models.h"
#include "core/database/tables/financial_institutions_table.h"

class QVBoxLayout;

namespace cw {

class CardTxRow;
class OverviewGroup;

// The credit-card side of the Transactions screen: every card with what it
// owes, flat or under its bank, with "Add charge" and "Pay card". The cards
// follow the live stream; the institutions are read once.
class CcCardsTab : public QWidget {
  Q_OBJECT
 public:
  explicit CcCardsTab(bool groupByInstitution, QWidget* parent = nullptr);

  bool loaded() const { return cards_.has_value(); }
  // The group headings shown, in order (none when flat).
  QStringList groupTitles() const;
  QList<OverviewGroup*> groups() const;
  QList<CardTxRow*> rows() const;

 private:
  void loadInstitutions();
  void rebuild();
  void buildGroupedCards(const std::vector<CreditCardWithStats>& cards, QVBoxLayout* into);
  CardTxRow* row(const CreditCardWithStats& card, bool showInstitution);
  void openPayCard(const CreditCardWithStats& card);

  bool group_;
  std::optional<std::vector<CreditCardWithStats>> cards_;
  std::vector<FinancialInstitution> institutions_;
  Subscription cardsSub_;
  QVBoxLayout* column_;
  QPointer<QWidget> content_;
};

void registerCcCardsTab();

}  // namespace cw
