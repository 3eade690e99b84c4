/*
 * Holds the view choices of the account lists and the card page's layout switch in two singletons,
 * each backed by an optional preferences store. The intended order is setStore(), then load(),
 * which takes over stored values and signals those that differ. A setter changes the field, emits
 * its signal and then writes the store, so a failed write is logged while the choice stays in
 * force. Enum values are stored as text through name tables that serve both directions.
 */
#include "shared/services/account_list_style_pref.h"

#include <array>
#include <utility>

#include "core/error_logger.h"
#include "platform/preferences.h"

namespace cw {

namespace {

// These keys identify choices already saved; after a rename the old value is no longer found and
// the list falls back to its default.
const QString kBankKey = QStringLiteral("accounts_bank_list_style");
const QString kCardKey = QStringLiteral("accounts_card_list_style");
const QString kCardFilterKey = QStringLiteral("accounts_card_list_filter");
const QString kInvestmentKey = QStringLiteral("accounts_investment_list_style");
const QString kGoalKey = QStringLiteral("accounts_goal_list_view");
const QString kLoanKey = QStringLiteral("accounts_loan_list_style");
const QString kSimpleKey = QStringLiteral("cc_simple_layout");

// Gives an empty string for a value that has no row in the table.
template <class E, std::size_t N>
QString nameIn(const std::array<std::pair<E, const char*>, N>& names, E v) {
  for (const auto& [value, name] : names)
    if (value == v) return QLatin1String(name);
  return {};
}

// The inverse of nameIn(): the match is exact and case-sensitive, so "tiles" is found while
// "Tiles", like a missing text, gives the fallback.
template <class E, std::size_t N>
E parseIn(const std::array<std::pair<E, const char*>, N>& names, const std::optional<QString>& text, E fallback) {
  if (!text) return fallback;
  for (const auto& [value, name] : names)
    if (*text == QLatin1String(name)) return value;
  return fallback;
}

// These names are the stored form, so changing one orphans saved choices. A new enum value needs a
// row and a larger count; without a row it is saved as an empty string and read back as the
// fallback.
constexpr std::array<std::pair<AccountListStyle, const char*>, 3> kStyles{{
    {AccountListStyle::table, "table"}, {AccountListStyle::tiles, "tiles"}, {AccountListStyle::grouped, "grouped"}}};
constexpr std::array<std::pair<CardListFilter, const char*>, 3> kFilters{{
    {CardListFilter::all, "all"}, {CardListFilter::pending, "pending"}, {CardListFilter::readyToBill, "readyToBill"}}};
constexpr std::array<std::pair<GoalListView, const char*>, 4> kGoalViews{{{GoalListView::table, "table"},
                                                                            {GoalListView::tiles, "tiles"},
                                                                            {GoalListView::grouped, "grouped"},
                                                                            {GoalListView::activity, "activity"}}};

// A choice that cannot be saved still applies for this run.
template <class F>
void guardedWrite(Preferences* store, const char* context, F write) {
  // No store is a normal state: the choice then lives only in memory.
  if (!store) return;
  try {
    write(*store);
  } catch (const PreferencesError& e) {
    // Only PreferencesError is caught here; another exception from the write reaches the setter's
    // caller.
    AppErrorLogger::log(QLatin1String(context), e);
  }
}

}  // namespace

QString enumName(AccountListStyle v) { return nameIn(kStyles, v); }
QString enumName(CardListFilter v) { return nameIn(kFilters, v); }
QString enumName(GoalListView v) { return nameIn(kGoalViews, v); }

AccountListStylePref& AccountListStylePref::instance() {
  static AccountListStylePref pref;
  return pref;
}

void AccountListStylePref::load() {
  if (!store_) return;
  const auto read = [this](const QString& key) { return store_->getString(key); };
  // Signals only on a real change. Fields are applied one by one, so a slot run by an early signal
  // still sees the old values of the later fields.
  const auto apply = [this](auto& field, auto value, void (AccountListStylePref::*signal)()) {
    if (field == value) return;
    field = value;
    Q_EMIT(this->*signal)();
  };
  // With the default table in force, a stored "tiles" sets the field and signals, while an unknown
  // text parses to table and changes nothing. On a later load a key that is gone puts its field
  // back to the default.
  apply(bankStyle_, parseIn(kStyles, read(kBankKey), AccountListStyle::table), &AccountListStylePref::bankStyleChanged);
  apply(cardStyle_, parseIn(kStyles, read(kCardKey), AccountListStyle::table), &AccountListStylePref::cardStyleChanged);
  apply(cardFilter_, parseIn(kFilters, read(kCardFilterKey), CardListFilter::all),
        &AccountListStylePref::cardFilterChanged);
  apply(investmentStyle_, parseIn(kStyles, read(kInvestmentKey), AccountListStyle::table),
        &AccountListStylePref::investmentStyleChanged);
  // Goals fall back to tiles, unlike the other lists; the fallback here must match the member's
  // initial value and resetForTesting().
  apply(goalView_, parseIn(kGoalViews, read(kGoalKey), GoalListView::tiles), &AccountListStylePref::goalViewChanged);
  apply(loanStyle_, parseIn(kStyles, read(kLoanKey), AccountListStyle::table), &AccountListStylePref::loanStyleChanged);
}

void AccountListStylePref::store(const QString& key, const QString& name) {
  // Capturing by reference is fine because guardedWrite() runs the lambda before it returns.
  guardedWrite(store_, "AccountListStylePref", [&](Preferences& p) { p.setString(key, name); });
}

// The screens follow the new value before the store is written.
void AccountListStylePref::setBankStyle(AccountListStyle v) {
  // Like the setters below, this signals even when the value is unchanged, so a slot that calls
  // the setter again unconditionally would recurse.
  bankStyle_ = v;
  Q_EMIT bankStyleChanged();
  store(kBankKey, enumName(v));
}
void AccountListStylePref::setCardStyle(AccountListStyle v) {
  cardStyle_ = v;
  Q_EMIT cardStyleChanged();
  store(kCardKey, enumName(v));
}
void AccountListStylePref::setCardFilter(CardListFilter v) {
  cardFilter_ = v;
  Q_EMIT cardFilterChanged();
  store(kCardFilterKey, enumName(v));
}
void AccountListStylePref::setInvestmentStyle(AccountListStyle v) {
  investmentStyle_ = v;
  Q_EMIT investmentStyleChanged();
  store(kInvestmentKey, enumName(v));
}
void AccountListStylePref::setGoalView(GoalListView v) {
  goalView_ = v;
  Q_EMIT goalViewChanged();
  store(kGoalKey, enumName(v));
}
void AccountListStylePref::setLoanStyle(AccountListStyle v) {
  loanStyle_ = v;
  Q_EMIT loanStyleChanged();
  store(kLoanKey, enumName(v));
}

// Emits no signals, so connected views are not told. The store is detached too: call setStore()
// again before load(), which otherwise returns at once.
void AccountListStylePref::resetForTesting() {
  store_ = nullptr;
  bankStyle_ = cardStyle_ = investmentStyle_ = loanStyle_ = AccountListStyle::table;
  cardFilter_ = CardListFilter::all;
  goalView_ = GoalListView::tiles;
}

CcLayoutPref& CcLayoutPref::instance() {
  static CcLayoutPref pref;
  return pref;
}

void CcLayoutPref::load() {
  if (!store_) return;
  // A switch that was never saved counts as off.
  const bool stored = store_->getBool(kSimpleKey).value_or(false);
  if (stored == simple_) return;
  simple_ = stored;
  Q_EMIT simpleChanged();
}

void CcLayoutPref::setSimple(bool v) {
  simple_ = v;
  Q_EMIT simpleChanged();
  guardedWrite(store_, "CcLayoutPref", [v](Preferences& p) { p.setBool(kSimpleKey, v); });
}

void CcLayoutPref::resetForTesting() {
  store_ = nullptr;
  simple_ = false;
}

}  // namespace cw
