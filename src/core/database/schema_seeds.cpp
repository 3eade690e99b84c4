/*
 * Holds the preset rows as constant tables and writes them through the insert companions. Each
 * seed function reads the clock once, so the rows of one call share a time, then copies its table
 * row by row into the database. The ids are fixed text, which is what lets a rerun recognise rows
 * it has already written. Most seeds skip such rows, so an edit to their tables reaches only
 * databases that lack the id; the goal categories are rewritten instead. No function here opens a
 * transaction of its own, so a caller wanting all or nothing must provide one.
 */
#include "core/database/schema_seeds.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/system_categories.h"

namespace cw {

namespace {

// A null pointer would come out as an empty string, so optional fields are tested before they get
// here.
QString str(const char* s) { return QString::fromUtf8(s); }

// One shape serves banks and brokers. The type is not part of it, since it is the same for a whole
// table and is passed to insertInstitutions.
struct InstitutionSeed {
  const char* id;
  const char* name;
  const char* primaryColor;
  const char* secondaryColor;
  const char* portalUrl;  // nullptr: none
  const char* mobileUrl;  // nullptr: none
};

// These join neighbouring string literals at compile time, so the argument must itself be a
// literal, and a search text must already be percent-encoded, with %20 for a space.
#define CW_PLAY(pkg) "https://play.google.com/store/apps/details?id=" pkg
#define CW_PLAY_SEARCH(q) "https://play.google.com/store/search?c=apps&q=" q

// The id identifies a preset for good: changing one here would add a second row to a database that
// already has the old one, while changing a name or colour leaves that row as it is.
constexpr InstitutionSeed kBanks[] = {
    {"inst-wells-fargo", "Wells Fargo", "#D71E28", "#FFCD11", "https://www.wellsfargo.com/",
     CW_PLAY("com.wf.wellsfargomobile")},
    {"inst-chase", "Chase", "#117ACA", "#003087", "https://www.chase.com/", CW_PLAY("com.chase.sig.android")},
    {"inst-bank-of-america", "Bank of America", "#E31837", "#012169", "https://www.bankofamerica.com/",
     CW_PLAY("com.infonow.bofa")},
    {"inst-citi", "Citi", "#003B70", "#56A0D3", "https://online.citi.com/", CW_PLAY("com.citi.citimobile")},
    {"inst-capital-one", "Capital One", "#D22E1E", "#004878", "https://www.capitalone.com/",
     CW_PLAY("com.konylabs.capitalone")},
    {"inst-us-bank", "U.S. Bank", "#003087", "#CC0000", "https://www.usbank.com/", CW_PLAY("com.usbank.mobilebanking")},
    {"inst-td-bank", "TD Bank", "#34B233", "#006B3C", "https://www.td.com/us/en/personal-banking",
     CW_PLAY("com.tdbank")},
    {"inst-pnc", "PNC Bank", "#F58220", "#0070C0", "https://www.pnc.com/", CW_PLAY("com.pnc.ecommerce.mobile")},
    {"inst-discover", "Discover", "#FF6600", "#231F20", "https://www.discover.com/",
     CW_PLAY("com.discoverfinancial.mobile")},
    {"inst-amex", "American Express", "#016FD0", "#C5A028", "https://www.americanexpress.com/",
     CW_PLAY("com.americanexpress.android.acctsvcs.us")},
    {"inst-navy-federal", "Navy Federal", "#1B3A6B", "#C8A96E", "https://www.navyfederal.org/",
     CW_PLAY("com.navyfederal.android")},
    {"inst-ally", "Ally Bank", "#7D2B8B", "#A855D4", "https://www.ally.com/", CW_PLAY("com.ally.MobileBanking")},
    {"inst-sofi", "SoFi", "#00A67C", "#005C45", "https://www.sofi.com/", CW_PLAY("com.sofi.mobile")},
    {"inst-marcus", "Marcus by Goldman Sachs", "#1C1C1C", "#C5A028", "https://www.marcus.com/",
     CW_PLAY("com.marcus.android")},
    {"inst-walmart", "OnePay", "#0071CE", "#FFC220", "https://www.onepay.com/", CW_PLAY_SEARCH("OnePay")},
    {"inst-credit-union", "Credit Union", "#2E7D32", "#1B5E20", nullptr, nullptr},
    {"inst-local-bank", "Local / Community Bank", "#616161", "#424242", nullptr, nullptr},
};

// Same rules as for the banks. The ids share one table with theirs, so the two prefixes keep them
// from colliding; a repeated id would be dropped without an error.
constexpr InstitutionSeed kBrokers[] = {
    {"broker-fidelity", "Fidelity Investments", "#00714A", "#033B2F", "https://www.fidelity.com/",
     CW_PLAY("com.fidelity.android")},
    {"broker-vanguard", "Vanguard", "#9B1D30", "#F2A51E", "https://investor.vanguard.com/", CW_PLAY("com.vanguard")},
    {"broker-schwab", "Charles Schwab", "#0087C8", "#003E6B", "https://www.schwab.com/", CW_PLAY("com.schwab.mobile")},
    {"broker-robinhood", "Robinhood", "#00C805", "#005E00", "https://robinhood.com/", CW_PLAY("com.robinhood.android")},
    {"broker-etrade", "E*TRADE", "#61B844", "#007038", "https://us.etrade.com/",
     CW_PLAY("com.etrade.mobilepro.activity")},
    {"broker-merrill", "Merrill Edge", "#C8102E", "#00205B", "https://www.merrilledge.com/",
     CW_PLAY_SEARCH("Merrill%20Edge")},
    {"broker-wealthfront", "Wealthfront", "#4CAF50", "#1B5E20", "https://www.wealthfront.com/",
     CW_PLAY("com.wealthfront")},
    {"broker-betterment", "Betterment", "#0068B5", "#004080", "https://www.betterment.com/", CW_PLAY("com.betterment")},
    {"broker-acorns", "Acorns", "#6BC54A", "#3E7A2A", "https://www.acorns.com/", CW_PLAY("com.acorns.android")},
    {"broker-interactive", "Interactive Brokers", "#C8102E", "#1C2B47", "https://www.interactivebrokers.com/",
     CW_PLAY("atws.app")},
    {"broker-stash", "Stash", "#4361EE", "#2B3FC0", "https://www.stash.com/", CW_PLAY("com.stash.stashinvest")},
    {"broker-public", "Public", "#3DBD7D", "#258D5C", "https://public.com/", nullptr},
    {"broker-coinbase", "Coinbase", "#0052FF", "#1A2B6B", "https://www.coinbase.com/", CW_PLAY("com.coinbase.android")},
    {"broker-binance", "Binance", "#F0B90B", "#1A1A2E", "https://www.binance.com/", CW_PLAY("com.binance.dev")},
    {"broker-kraken", "Kraken", "#5741D9", "#2E1EA5", "https://www.kraken.com/", CW_PLAY_SEARCH("Kraken")},
    {"broker-gemini", "Gemini", "#00DCFA", "#0033CC", "https://www.gemini.com/", CW_PLAY("com.gemini.android.app")},
    {"broker-cryptocom", "Crypto", "#1199FA", "#002D74", "https://crypto.com/", CW_PLAY("co.mona.android")},
    {"broker-etoro", "eToro", "#00CC00", "#00873E", "https://www.etoro.com/", CW_PLAY("com.etoro.openbook")},
    {"broker-webull", "Webull", "#1DB954", "#0D6B33", "https://www.webull.com/", CW_PLAY("org.dayup.stocks")},
    {"broker-strike", "Strike", "#7B2FBE", "#4A1680", "https://strike.me/", nullptr},
};

#undef CW_PLAY
#undef CW_PLAY_SEARCH

struct TagSeed {
  const char* id;
  const char* name;
  const char* color;
};

constexpr TagSeed kTags[] = {
    {"tag-sys-vacation", "Vacation", "#009688"},
    {"tag-sys-holiday", "Holiday", "#F44336"},
    {"tag-sys-home-improvement", "Home Improvement", "#FF5722"},
    {"tag-sys-medical", "Medical", "#2196F3"},
    {"tag-sys-wedding", "Wedding", "#E91E63"},
    {"tag-sys-moving", "Moving", "#9C27B0"},
    {"tag-sys-work-trip", "Work Trip", "#3F51B5"},
};

// The two flags are stored as 0 or 1. They are independent of `type`, which is only text here, so
// a new row must set all three to agree.
struct BaseQuestSeed {
  const char* id;
  const char* type;
  bool visible;
  bool repeatable;
};

// In this table the base quests alone start visible, and the weekly ones alone are repeatable. The
// conditional and weekly rows are stored hidden.
constexpr BaseQuestSeed kBaseQuests[] = {
    {"base_set_pin", "base", true, false},
    {"base_add_bank", "base", true, false},
    {"base_log_expense", "base", true, false},
    {"base_log_income", "base", true, false},
    {"cc_log_first_charge", "conditional", false, false},
    {"cc_reconcile_payment", "conditional", false, false},
    {"invest_first_snapshot", "conditional", false, false},
    {"loan_first_payment", "conditional", false, false},
    {"loan_payoff_calc", "conditional", false, false},
    {"goal_first_transfer", "conditional", false, false},
    {"ai_ask_spending", "conditional", false, false},
    {"ai_ask_payoff", "conditional", false, false},
    {"weekly_update_bank", "weekly", false, true},
    {"weekly_review_cc", "weekly", false, true},
    {"weekly_log_income", "weekly", false, true},
};

// The array length is repeated as the loop bound in seedTrackQuests, so both must change together.
// A track with fewer than five names would still compile, leaving null pointers that str() turns
// into empty ids.
struct TrackSeed {
  const char* track;
  const char* quests[5];  // in track order 1..5
};

// Position decides the stored order: "track_manager_invest" is third in its list and gets
// trackOrder 3. Moving a name affects new databases only, since existing rows are skipped.
constexpr TrackSeed kTracks[] = {
    {"starter",
     {"track_starter_expense", "track_starter_paycheck", "track_starter_goal", "track_starter_budget",
      "track_starter_networth"}},
    {"builder",
     {"track_builder_7days", "track_builder_30days", "track_builder_goal25", "track_builder_sub",
      "track_builder_savings_rate"}},
    {"manager",
     {"track_manager_loan3", "track_manager_emergency", "track_manager_invest", "track_manager_budget",
      "track_manager_paydown"}},
    {"wealth_builder",
     {"track_wealth_debtfree", "track_wealth_6mo", "track_wealth_positive", "track_wealth_fire_calc",
      "track_wealth_fire25"}},
    {"fire", {"track_fire_calc", "track_fire_10pct", "track_fire_25pct", "track_fire_50pct", "track_fire_fi"}},
};

struct GoalCategorySeed {
  const char* id;
  const char* slug;
  const char* name;
  const char* colorHex;
};

// Unlike the other tables, an edit to a slug, name or colour here also reaches existing databases,
// the next time the seed runs.
constexpr GoalCategorySeed kGoalCategories[] = {
    {"cat-emergency-fund", "emergency_fund", "Emergency Fund", "#E53935"},
    {"cat-car", "car", "Car", "#1976D2"},
    {"cat-house", "house", "House / Home", "#795548"},
    {"cat-education", "education", "Education", "#7B1FA2"},
    {"cat-vacation", "vacation", "Vacation", "#00897B"},
    {"cat-retirement", "retirement", "Retirement", "#4527A0"},
    {"cat-business", "business", "Business", "#1565C0"},
    {"cat-other", "other", "Other", "#607D8B"},
};

// The span lets tables of different lengths share this loop. Fields left unset, such as a null
// `type` or a missing URL, are not given a value by the seed.
void insertInstitutions(AppDatabase& db, std::span<const InstitutionSeed> rows, const char* type) {
  const qint64 now = nowMs();
  for (const InstitutionSeed& seed : rows) {
    auto row = FinancialInstitutionsCompanion::insert(str(seed.id), str(seed.name), str(seed.primaryColor),
                                                      str(seed.secondaryColor), now);
    row.isPreset = 1;
    if (type) row.institutionType = str(type);
    if (seed.portalUrl) row.portalUrl = str(seed.portalUrl);
    if (seed.mobileUrl) row.mobileUrl = str(seed.mobileUrl);
    db.insert(row, InsertMode::InsertOrIgnore);
  }
}

}  // namespace

// The caller passes `now`, so a batch can share one time. The result does not tell whether the row
// was inserted or already there.
void insertSystemCategory(AppDatabase& db, const SystemCategory& seed, qint64 now, bool withBudgetGroup) {
  auto row = CategoriesCompanion::insert(str(seed.id), str(seed.name), now);
  row.color = str(seed.color);
  row.isSystem = 1;
  row.sortOrder = seed.sortOrder;
  row.userHidden = seed.userHidden ? 1 : 0;
  // The group is set only when the caller wants it and the seed has one; otherwise the field stays
  // unset.
  if (withBudgetGroup && seed.budgetGroup) row.budgetGroup = str(seed.budgetGroup);
  db.insert(row, InsertMode::InsertOrIgnore);
}

void seedSystemCategories(AppDatabase& db) {
  const qint64 now = nowMs();
  // The braces build one initializer list, so both functions must return the same type. The list
  // lives until the loop ends, which keeps the references valid.
  for (const auto& list : {spendingSystemCategories(), incomeSystemCategories()})
    for (const SystemCategory& seed : list) insertSystemCategory(db, seed, now);
}

// Banks keep the column default "bank" as their type.
void seedPresetInstitutions(AppDatabase& db) { insertInstitutions(db, kBanks, nullptr); }

// Brokers go into the same table as the banks and are told apart by this type.
void seedPresetBrokers(AppDatabase& db) { insertInstitutions(db, kBrokers, "broker"); }

void seedDefaultTags(AppDatabase& db) {
  const qint64 now = nowMs();
  for (const TagSeed& seed : kTags) {
    auto row = TagsCompanion::insert(str(seed.id), str(seed.name), now);
    row.color = str(seed.color);
    row.tagScope = QStringLiteral("all");
    db.insert(row, InsertMode::InsertOrIgnore);
  }
}

// The track name and order stay unset for these quests; only seedTrackQuests fills them.
void seedBaseQuests(AppDatabase& db) {
  const qint64 now = nowMs();
  for (const BaseQuestSeed& seed : kBaseQuests) {
    auto row = QuestStateCompanion::insert(str(seed.id));
    row.questType = str(seed.type);
    row.isVisible = seed.visible ? 1 : 0;
    row.isRepeatable = seed.repeatable ? 1 : 0;
    // The insert helper takes just the id for this table, so the time has to be set by hand.
    row.lastModified = now;
    db.insert(row, InsertMode::InsertOrIgnore);
  }
}

void seedTrackQuests(AppDatabase& db) {
  const qint64 now = nowMs();
  for (const TrackSeed& track : kTracks) {
    for (int i = 0; i < 5; ++i) {
      auto row = QuestStateCompanion::insert(str(track.quests[i]));
      row.questType = QStringLiteral("track");
      row.isVisible = 1;
      row.isRepeatable = 0;
      row.questTrack = str(track.track);
      // Stored orders start at 1 while the array starts at 0, so the five quests get 1 to 5.
      row.trackOrder = qint64(i + 1);
      row.lastModified = now;
      db.insert(row, InsertMode::InsertOrIgnore);
    }
  }
}

// A rerun also sets isMandatory back to 1, so a category with one of these ids cannot stay
// optional.
void seedMandatoryGoalCategories(AppDatabase& db) {
  const qint64 now = nowMs();
  for (const GoalCategorySeed& seed : kGoalCategories) {
    auto row = SavingsGoalCategoriesCompanion::insert(str(seed.id), str(seed.slug), str(seed.name), now);
    row.colorHex = str(seed.colorHex);
    row.isMandatory = 1;
    // The update part is every given column but the id: the hidden pair stays.
    db.insertOnConflictUpdate(row);
  }
}

}  // namespace cw
