/*
 * Holds the quest texts in two constant tables and looks them up by quest id. questInfo finds a
 * title and explanation in a hash built from the first table on first use, and falls back to a
 * shared default. questLabel scans the second table directly and gives nullopt for an id it does
 * not hold. The tables have no id in common, so an id known to one lookup is unknown to the other.
 * Nothing changes once built, so the calls can come in any order.
 */
#include "features/quests/quest_education.h"

#include <QHash>

namespace cw {

namespace {

// Plain pointers to string literals let the table be constexpr. The literals exist for the whole
// program, so the pointers stay valid; infoTable makes the QStrings.
struct Entry {
  const char* id;
  const char* title;
  const char* explanation;
};

// The id becomes the hash key and must be unique: QHash::insert replaces the value of an equal
// key, so the later of two duplicates would win without notice. Titles may repeat, as "Reach 25%
// of Your FIRE Goal" does under two ids. The order of entries has no effect on lookups.
// Neighbouring literals are joined as they stand, so a text broken between words needs the space
// inside one of the quotes.
constexpr Entry kTrackQuests[] = {
    {"track_starter_expense", "Log Your First Expense",
     "Tracking where your money goes is the single most powerful habit in personal finance. You cannot manage what "
     "you do not measure."},
    {"track_starter_paycheck", "Record Your First Paycheck",
     "Your income is the engine of your financial life. Logging it lets the app calculate how much you have to work "
     "with each period."},
    {"track_starter_goal", "Create a Savings Goal",
     "People who set specific savings goals save significantly more than those who save \"whatever is left.\" A goal "
     "gives your money a purpose."},
    {"track_starter_budget", "Set a Spending Budget",
     "A budget is not a restriction -- it is a spending plan. Telling your money where to go before it arrives puts "
     "you in control."},
    {"track_starter_networth", "Check Your Net Worth",
     "Net worth is your financial scoreboard -- assets minus debts. Knowing where you stand today is the only way to "
     "measure progress. Most people avoid this number; the ones who check it regularly get ahead."},
    {"track_builder_7days", "Log Expenses for 7 Days",
     "Studies show it takes about two weeks of tracking to reveal your real spending patterns. Seven days is the "
     "first milestone."},
    {"track_builder_30days", "30 Days of Tracking",
     "One full month of data gives you a complete picture: income cycle, recurring bills, and discretionary "
     "patterns. This is where habits form."},
    {"track_builder_goal25", "Reach 25% of a Savings Goal",
     "Research on goal pursuit shows that reaching 25% is the critical point where most people commit and do not "
     "give up. Get there."},
    {"track_builder_sub", "Review Your Subscriptions",
     "The average person has 12 subscriptions and underestimates the total by about 80%. Reviewing them once a year "
     "usually finds savings."},
    {"track_builder_savings_rate", "Hit a 10% Savings Rate",
     "Saving 10% of income is the minimum threshold most financial experts recommend. It is not comfortable -- that "
     "is the point. Discomfort means you are building a muscle you did not have before."},
    {"track_manager_loan3", "Make 3 Loan Payments",
     "Debt has a compounding cost -- every payment reduces the principal that interest is charged on. Three "
     "payments in means you are building the habit that eventually eliminates the debt entirely."},
    {"track_manager_emergency", "Build a 1-Month Emergency Fund",
     "An emergency fund is the foundation that keeps a setback (car repair, medical bill) from becoming a debt "
     "spiral. One month is the first target; three to six months is the goal."},
    {"track_manager_invest", "Make Your First Investment",
     "Every dollar invested today is worth many more in 20 years. A 401k contribution -- especially one with "
     "employer match -- is effectively an immediate guaranteed return."},
    {"track_manager_budget", "Stay Under Budget for a Month",
     "Knowing your budget and actually living within it are different skills. Completing a full month under budget "
     "proves the system works for your lifestyle -- and that is worth celebrating."},
    {"track_manager_paydown", "Pay Down 25% of a Debt",
     "Every dollar of principal you eliminate saves you compounded interest for the remaining life of the loan. "
     "Getting to 25% paid down means the loan is no longer growing faster than you can pay -- you have won the "
     "psychological battle."},
    {"track_wealth_debtfree", "Pay Off a Loan Completely",
     "Eliminating a debt permanently frees up cash flow every month. The money that was going to that payment can "
     "now go to savings or investments -- this is how wealth compounds."},
    {"track_wealth_6mo", "Save 6 Months of Expenses",
     "A six-month emergency fund means you could lose your income today and still have half a year to recover "
     "without debt. Most financial advisors consider this the gold standard for financial security."},
    {"track_wealth_positive", "Achieve Positive Net Worth",
     "Positive net worth means your assets exceed your debts. For many people -- especially with student loans -- "
     "this takes years. Crossing zero is one of the most meaningful milestones in finance."},
    {"track_wealth_fire_calc", "Calculate Your FIRE Number",
     "Your FIRE number (25x annual expenses) is the investment portfolio size that lets you live off the 4% safe "
     "withdrawal rate indefinitely. Knowing your target is the first step to reaching it."},
    {"track_wealth_fire25", "Reach 25% of Your FIRE Goal",
     "The first quarter of the FIRE journey is the hardest -- compound growth has not yet taken over. Once you hit "
     "25%, your investments are growing fast enough to meaningfully close the remaining gap."},
    {"track_fire_calc", "Know Your FIRE Number",
     "Your FIRE number is 25x your annual expenses -- the portfolio size that sustains you forever via the 4% safe "
     "withdrawal rate. You cannot aim at a target you have not set."},
    {"track_fire_10pct", "Reach 10% of Your FIRE Goal",
     "The first 10% of the FIRE journey feels the slowest because compound growth is just getting started. Getting "
     "here proves the system works and your lifestyle supports the savings rate needed to finish."},
    {"track_fire_25pct", "Reach 25% of Your FIRE Goal",
     "At 25%, your invested assets are large enough to generate returns that measurably speed up your progress. The "
     "snowball is rolling."},
    {"track_fire_50pct", "Reach 50% of Your FIRE Goal",
     "Halfway to FIRE. At 50%, compound growth is doing nearly as much work as your contributions. The second half "
     "of the journey is faster than the first -- and you now know it is reachable."},
    {"track_fire_fi", "Achieve Financial Independence",
     "Your investments now cover your living expenses at a safe withdrawal rate. Work becomes optional. This is the "
     "finish line that most people never even know they can reach -- and you did."},
};

// These ids have a label but no explanation, so questInfo answers them with the default. The list
// is scanned from the top; if an id appeared twice the first pair would win, the reverse of
// kTrackQuests.
constexpr std::pair<const char*, const char*> kLabels[] = {
    {"base_set_pin", "Set a PIN"},
    {"base_add_bank", "Add your first bank account"},
    {"base_log_expense", "Log your first expense"},
    {"base_log_income", "Log your first income"},
    {"cc_log_first_charge", "Log your first CC charge"},
    {"cc_reconcile_payment", "Reconcile your first CC payment"},
    {"invest_first_snapshot", "Record your first investment balance"},
    {"loan_first_payment", "Log your first loan payment"},
    {"loan_payoff_calc", "Run the payoff calculator"},
    {"goal_first_transfer", "Make your first savings transfer"},
    {"ai_ask_spending", "Ask the AI about your spending this month"},
    {"ai_ask_payoff", "Ask the AI for a debt payoff recommendation"},
    {"weekly_update_bank", "Update your bank balance"},
    {"weekly_review_cc", "Review pending CC charges"},
    {"weekly_log_income", "Log any new income"},
};

// The static local is initialised on the first call, once even if several threads arrive together,
// and later calls return the same hash. Building it on first use also avoids depending on the
// order in which global objects are initialised. Filling it inside a lambda lets the finished
// table be const.
const QHash<QString, QuestInfo>& infoTable() {
  static const QHash<QString, QuestInfo> table = [] {
    QHash<QString, QuestInfo> t;
    // The ids are plain ASCII, so Latin-1 converts them exactly. Titles and explanations are read
    // as UTF-8, so they may contain other characters.
    for (const Entry& e : kTrackQuests)
      t.insert(QString::fromLatin1(e.id), {QString::fromUtf8(e.title), QString::fromUtf8(e.explanation)});
    return t;
  }();
  return table;
}

}  // namespace

// questInfo returns a reference, so the fallback has to be an object that outlives the call; this
// static one lasts until the program ends.
const QuestInfo& defaultQuestInfo() {
  static const QuestInfo info{QStringLiteral("Quest"),
                              QStringLiteral("Complete this to move forward on your financial journey.")};
  return info;
}

// Gives a usable result for any id, with the default for one that is unknown or empty.
// "track_fire_fi" gives the title "Achieve Financial Independence", while "base_set_pin" is only
// in the label list and gives "Quest". The reference points into a table that is not changed after
// it is built, so it stays valid while the program runs.
const QuestInfo& questInfo(const QString& questId) {
  const auto& table = infoTable();
  // An iterator lets the stored entry itself be returned by reference; QHash::value would give a
  // copy that ends with this call.
  const auto it = table.constFind(questId);
  return it == table.constEnd() ? defaultQuestInfo() : *it;
}

// Leaves the fallback to the caller, unlike questInfo. "weekly_review_cc" gives "Review pending CC
// charges", while "track_starter_goal" gives nullopt although questInfo knows it. The match is
// exact and case-sensitive, and each hit makes a new QString, so the result does not depend on the
// table.
std::optional<QString> questLabel(const QString& questId) {
  for (const auto& [id, label] : kLabels)
    if (questId == QLatin1String(id)) return QString::fromUtf8(label);
  return std::nullopt;
}

}  // namespace cw
