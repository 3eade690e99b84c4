#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/tables/financial_institutions_table.h"

// How the card lists group cards under their bank and sum them. Nothing
// here reads the database.
namespace cw {

struct CardInstitutionGroup {
  FinancialInstitution institution;
  std::vector<CreditCardWithStats> cards;  // in list order
};

struct CardInstitutionGrouping {
  std::vector<CardInstitutionGroup> known;
  // The cards without an institution, then those of institutions not in
  // the list (a broker, a hidden one, one added later), key by key.
  std::vector<CreditCardWithStats> unassigned;
};

// The order of the known groups: the order in which each institution is
// first met among the cards, or the order of the institution list.
enum class CardGroupOrder { firstMet, institutionList };

CardInstitutionGrouping groupCardsByInstitution(const std::vector<CreditCardWithStats>& cards,
                                                const std::vector<FinancialInstitution>& institutions,
                                                CardGroupOrder order);

// Owed reached the card's own spending alert.
bool cardAlertReached(const CreditCardWithStats& card);

// One group's owed, Σ owed / Σ limits (an absent limit counting 0, none
// unless that sum is above 0) and whether any card reached its alert.
struct CardGroupFigures {
  double owed = 0;
  std::optional<double> utilization;
  bool alert = false;
};
CardGroupFigures cardGroupFigures(const std::vector<CreditCardWithStats>& cards);

// A group's owed as the cards tab writes it: "− $12.00" when above 0 (owed
// set), "Credit $20.00" when its cards hold more than they owe, else "$0.00".
struct OwedTotalText {
  QString text;
  bool owed = false;
};
OwedTotalText cardOwedTotalText(double sum);

// The due and APR parts of a card's detail line: "Due 5th  ·  24.99% APR";
// empty without either.
QString cardDueAprLine(const CreditCardWithStats& card);

// What a card owes as its page, tile and Home write it: "$12.00", or
// "Credit $20.00" when payments left more than its charges.
QString cardOwedText(double owed);
bool cardHoldsCredit(double owed);

// "1 card", "3 cards".
QString cardCountText(size_t count);

}  // namespace cw
