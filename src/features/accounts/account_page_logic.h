#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/snapshots/full_history_check.h"
#include "features/accounts/account_page_provider.h"

// What the parts of an account page show, computed from its provider: the
// header's name, colour, initials, headline figure and chips; the balance
// math as a list of terms; the info panel's sections; the full-history
// check's result lines. The widgets only lay these out.
namespace cw {

inline constexpr quint32 kBankAccountFallbackColor = 0xFF1F5FBF;
inline constexpr quint32 kCardFallbackColor = 0xFFD32F2F;
inline constexpr quint32 kBarOrange = 0xFFEF8A00;
inline constexpr quint32 kBarGreen = 0xFF2E9D47;
inline constexpr quint32 kBarBlue = 0xFF1F5FBF;
inline constexpr quint32 kBarMarkGrey = 0xFF3C4350;
inline constexpr quint32 kRateGreen = 0xFF1E7A34;
inline constexpr QChar kMinusSign = QChar(0x2212);

// Header ------------------------------------------------------------------------

// The estimated balance of the provider's estimate, else 0.
double bankAvailable(const AccountPageData& p);
// Institution (bank) or card, else institution, colour as ARGB with the kind's fallback.
quint32 accountColor(const AccountPageData& p);
// First characters of the first two words, upper-cased; "?" when none.
QString accountInitials(const QString& text);
// Half away from zero: 0.333 -> 33, 0.125 -> 13 (of 100).
int roundedPercent(double ratio);

struct AccountHeaderView {
  QString name;
  std::optional<QString> subtitle;  // present (maybe empty) when the record has one
  QString initials;
  QString badge;  // "BANK" or "CREDIT CARD"
  double headline = 0;
  QString caption;  // "Available now" / "Owed now"
  std::optional<QString> headlineText;  // written instead of the amount (a card's "Credit $X")
};
// Requires the account's record (estimate or card stats).
AccountHeaderView accountHeaderView(const AccountPageData& p);

enum class ChipTone { ok, warn, mute };
struct ChipSpec {
  QString label;
  ChipTone tone = ChipTone::mute;
  bool operator==(const ChipSpec&) const = default;
};
std::vector<ChipSpec> accountChips(const AccountPageData& p);
QString autoPayChipText(const std::optional<QString>& autoPayType);
// A card's chip of what it asks for on the day (AccountPageData::cardStanding):
// "Late since Dec 15 · $100.00" (warn) while something is late, else
// "Due Jan 20 · $842.17"; none for a bank account or a card with nothing due.
std::optional<ChipSpec> cardDueChip(const AccountPageData& p, const QDateTime& now);

// Balance math --------------------------------------------------------------------

struct MathItem {
  bool isOperator = false;
  QString symbol;  // operators: "+", "−", "=", "vs"
  double value = 0;
  QString label;
  bool strong = false;
  bool operator==(const MathItem&) const = default;
};
struct UtilizationView {
  double ratio = 0;  // 0..1
  QString caption;   // "33% of $1,000.00 limit"
};
struct BalanceMathView {
  std::optional<QString> message;  // shown instead of terms
  std::vector<MathItem> items;
  // While the latest snapshot and the transactions disagree, under the sum:
  // what the bank said vs what the transactions predicted for that day.
  std::vector<MathItem> difference;
  std::optional<UtilizationView> utilization;
};
inline constexpr char kNoSnapshotMathText[] = "Add a bank snapshot to see how this balance is calculated.";
// A card's terms are its standing's on now's day: what is late is a term
// of its own, never "ready to be billed".
BalanceMathView balanceMathView(const AccountPageData& p, const QDateTime& now);
UtilizationView utilizationView(double owed, double limit);

// Info bar geometry ------------------------------------------------------------------

// The filled width: 0 at fraction 0, else f × width held within 4..width
// (a bar narrower than 4 is filled whole).
double infoBarFillWidth(double fraction, double width);
// A mark's left edge: p × width − 1 held within 0..width − 2; none when the
// bar is narrower than 2 and no mark fits.
std::optional<double> infoBarMarkLeft(double position, double width);

// Info panel --------------------------------------------------------------------------

// A bar colour: fixed, or the theme's error colour.
struct PanelColor {
  quint32 argb = 0;
  bool error = false;
  bool operator==(const PanelColor&) const = default;
};
struct BarMarkSpec {
  double position = 0;
  PanelColor color;
  bool operator==(const BarMarkSpec&) const = default;
};
struct PanelItem {
  enum class Kind { row, bar, hint, rateChips, rewardsNote, manageRates, historyCheck };
  Kind kind = Kind::row;
  QString label;
  QString value;
  std::optional<quint32> swatch;  // rows: a trailing colour square
  // Bars.
  double fraction = 0;
  PanelColor color;
  std::vector<BarMarkSpec> marks;
  std::optional<QString> leftCaption;
  std::optional<QString> rightCaption;
  // Rate chips: (label, rate text) per rate.
  std::vector<std::pair<QString, QString>> rates;
};
struct PanelSection {
  QString title;
  std::vector<PanelItem> items;
};
QString accountPanelTitle(const AccountPageData& p);  // "Account details" / "Card details"
// Requires the account's record. `now` decides due dates, the month's spend and snapshot age.
std::vector<PanelSection> accountPanelSections(const AccountPageData& p, const QDateTime& now);
// "Site"/category/"Everything else" and "1.5%" / "3 points".
std::pair<QString, QString> rewardRateChip(const CcRewardRateRow& rate);

// Full-history check ----------------------------------------------------------------------

struct HistoryLine {
  QString text;        // before the bold part (or the whole line)
  QString bold;        // may be empty
  QString tail;        // after it
  bool success = false;  // the all-match line
};
inline constexpr int kHistoryIssueLines = 20;
std::vector<HistoryLine> fullHistoryResultLines(const FullHistoryResult& r);
QString fullHistoryStatusText(const std::optional<qint64>& lastCheckMs);

}  // namespace cw
