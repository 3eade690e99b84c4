#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/schedule/card_standing.h"

// What the per-card view works out from one card, its charges and its
// payment batches: the state flags, the search, and the texts of its parts.
// Nothing here reads the database or the clock; "today" is an argument.
namespace cw {

inline constexpr char kUnspecifiedChargeCategory[] = "__unspecified__";

// The figures every rebuild of the per-card view starts from. Every amount
// it shows as billed, due, late or held as credit is the standing's.
struct PerCardState {
  std::vector<CcChargeRow> pending;  // stream order
  std::vector<CcChargeRow> billed;
  // What is billed, due when, late and held as credit of the charges given
  // (schedule::cardStanding).
  schedule::CardStanding standing;
  bool overdue = false;  // something is late
  bool interestRisk = false;   // overdue with an APR
  bool showNudge = false;      // interest risk and owed above 100
  bool spendingAlert = false;  // owed strictly above the alert limit
};
PerCardState perCardState(const CreditCardWithStats& card, const std::vector<CcChargeRow>& charges,
                          const QDate& today);

// Owed strictly above the spending alert limit.
bool isOverAlertLimit(const CreditCardWithStats& card);
// Utilization 0.70 or more, the given risk flag, or over the alert limit.
bool isCardWarning(const CreditCardWithStats& card, bool risk);

// A search chip: the category id (none for "Not specified"), its label and
// the stored colour text of its first charge.
struct ChargeCategoryChoice {
  std::optional<QString> id;
  QString label;
  std::optional<QString> color;
  bool operator==(const ChargeCategoryChoice&) const = default;
};

// Charges whose merchant or notes (and, when asked, category name) hold the
// query; the query is trimmed and lower-cased here. An empty query keeps all.
std::vector<CcChargeRow> searchCharges(const std::vector<CcChargeRow>& charges, const QString& query,
                                       bool withCategoryNames);
// Charges of the chosen category: "__unspecified__" keeps those without one.
std::vector<CcChargeRow> filterByCategory(const std::vector<CcChargeRow>& charges,
                                          const std::optional<QString>& category);
// One choice per category id in list order, labelled by its first charge
// (else the id), sorted by label in character-code order; "Not specified"
// last when some charge has no category.
std::vector<ChargeCategoryChoice> chargeCategoryChoices(const std::vector<CcChargeRow>& charges);

// What the charges still count for on the card: each less what payments
// placed on it (a column's total; unfiltered, the standing's figure).
double openSum(const std::vector<CcChargeRow>& charges);
// The newest charge date as formatDate writes it; none for an empty list.
std::optional<QString> lastChargeDateText(const std::vector<CcChargeRow>& charges);
// Of the card's payments (CreditCardsDao::paymentLinesForCard, batches and
// recorded payments alike):
std::optional<QString> lastPaymentDateText(const std::vector<CardPaymentLine>& payments);
// Payments in the current local year (pending ones too).
double paymentsInYear(const std::vector<CardPaymentLine>& payments, const QDate& today);
// Payments in the current local year and month.
double paymentsInMonth(const std::vector<CardPaymentLine>& payments, const QDate& today);
// The date (formatDate) or amount (formatCurrency), lower-cased, holds the query.
std::vector<CardPaymentLine> searchPayments(const std::vector<CardPaymentLine>& payments, const QString& query);

// "Amex", "Visa", "Mastercard", "Discover", "JCB", any other value as it is
// lower-cased; none for an absent or empty network.
std::optional<QString> cardNetworkDisplay(const std::optional<QString>& network);
// "24.99% APR".
QString aprText(double apr);

// The rewards dialog's line of a rate: its label and "2% points", "1.50%".
QString rewardsDialogLabel(const CcRewardRateRow& rate);
QString rewardsDialogValue(const CcRewardRateRow& rate);

// Interest on a balance at a yearly rate (a fraction).
inline double interestPerDay(double balance, double apr) { return balance * apr / 365.0; }
inline double interestPerMonth(double balance, double apr) { return balance * apr / 12.0; }
// The insights card shows rewards from one cent on.
bool hasRewardsToShow(double monthTotal, double yearTotal);

// One tile of the wide layout's alert strip.
struct AlertTileTexts {
  enum class Kind { statement, interestRate, carryCost } kind = Kind::statement;
  QString label;
  QString value;
  QString text;
  bool operator==(const AlertTileTexts&) const = default;
};
// Statement (something due: the late part, else the part due next),
// interest rate (interest risk, on the late part) and carry cost (interest
// risk and owed above 100).
std::vector<AlertTileTexts> alertStripTiles(const CreditCardWithStats& card, const schedule::CardStanding& standing,
                                            bool interestRisk);
// "Bill" while something is owed, else "Current Balance".
QString balanceCaption(const CreditCardWithStats& card);
// "Visa  ·  ...4242" of the parts present; empty when neither is.
QString networkLine(const CreditCardWithStats& card);

// A section tile's width: (window width − 44) / 2 held to 140..280.
int sectionTileWidth(int windowWidth);

// Local midnight of the first day of the month, and of 1 January.
qint64 monthStartMs(const QDateTime& now);
qint64 yearStartMs(const QDateTime& now);

}  // namespace cw
