/*
 * Makes sure the categories, bank accounts, cards and tags that the generators build on exist, and
 * hands back their ids. Each item is looked up by exact name among the visible rows and created
 * only on a miss, so repeated calls reuse the same rows. A row hidden by a clear doesn't count, so
 * the next call creates a new one. A row that is found is taken as it is, without resetting its
 * other fields to the seed values.
 */
#include "features/settings/seed_foundation.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"

namespace cw {

namespace {

// The first visible row of `table` whose name (and scope) match exactly;
// hidden rows are read and then dropped, so the order is the query's own.
std::optional<QString> firstVisibleByName(AppDatabase& db, const QString& table, const QString& name,
                                          const std::optional<QString>& scope = std::nullopt) {
  // is_hidden is selected rather than filtered, as the loop below does the dropping.
  QString sql = QStringLiteral("SELECT id, is_hidden FROM ") + table + QStringLiteral(" WHERE name = ?");
  SqlParams params{name};
  // Only tags pass a scope, since the same tag name may stand in more than one.
  if (scope) {
    sql += QStringLiteral(" AND tag_scope = ?");
    params.push_back(*scope);
  }
  for (const QueryRow& row : db.customSelect(sql, params))
    if (row.integer(QStringLiteral("is_hidden")) == 0) return row.text(QStringLiteral("id"));
  return std::nullopt;
}

// `create` must insert a row with this very name in this table; otherwise the next call misses it
// and inserts another.
QString ensureNamed(AppDatabase& db, const QString& table, const QString& name,
                    const std::function<QString()>& create) {
  if (auto id = firstVisibleByName(db, table, name)) return *id;
  return create();
}

// Fills the fields that all seed accounts share; tier, goal flag and apy are left for the caller
// to set.
NewBankAccount bankAccount(const char* name, const char* type, const char* institution, qint64 sortOrder) {
  NewBankAccount a;
  a.name = QString::fromUtf8(name);
  a.accountType = QString::fromLatin1(type);
  a.institutionId = QString::fromLatin1(institution);
  a.sortOrder = sortOrder;
  return a;
}

// Plain literals and numbers, so the table can be constexpr; they become QStrings only when a card
// is created. `apr` is a fraction: 0.2099 is 20.99%.
struct CardSeed {
  const char* name;
  const char* issuer;
  const char* institution;
  const char* network;
  const char* color;
  double limit;
  double apr;
  qint64 dueDay;
  const char* lastFour;
  const char* autoPay;
};

// The order is bound to `cardIds` in seedEnsureFoundation, which pairs the entries by position.
constexpr CardSeed kCards[] = {
    {"Chase Sapphire Preferred", "Chase", "inst-chase", "visa", "#117ACA", 15000, 0.2099, 15, "4821", "minimum"},
    {"Citi Double Cash", "Citi", "inst-citi", "mastercard", "#003B70", 8000, 0.2524, 22, "3719", "minimum"},
    {"Amazon Prime Visa", "Chase", "inst-chase", "visa", "#FF9900", 5000, 0.2799, 7, "6204", "full"},
    {"Discover it Cash Back", "Discover", "inst-discover", "discover", "#FF6600", 6000, 0.2199, 28, "8847", "minimum"},
    {"AutoZone Synchrony", "Synchrony Bank", "inst-synchrony", "mastercard", "#E2231A", 3500, 0.2699, 10, "5523",
     "minimum"},
    {"OnePay Credit Card", "OnePay", "inst-walmart", "mastercard", "#0071CE", 2000, 0.2199, 20, "7891", "minimum"},
};

// The lambda runs only if no visible card has the name, so a card already there keeps its limit,
// due day and the rest.
QString ensureCard(AppDatabase& db, const CardSeed& seed) {
  return seedEnsureCard(db, QString::fromUtf8(seed.name), [&] {
    NewCreditCard c;
    c.name = QString::fromUtf8(seed.name);
    c.issuer = QString::fromUtf8(seed.issuer);
    c.institutionId = QString::fromLatin1(seed.institution);
    c.cardNetwork = QString::fromLatin1(seed.network);
    c.cardColor = QString::fromLatin1(seed.color);
    c.creditLimit = seed.limit;
    c.apr = seed.apr;
    c.dueDay = seed.dueDay;
    c.lastFour = QString::fromLatin1(seed.lastFour);
    c.autoPayType = QString::fromLatin1(seed.autoPay);
    // Compares the text, not the pointer. The fee hangs on this exact name, so renaming the card
    // in kCards means changing it here as well.
    if (QLatin1String(seed.name) == QLatin1String("Chase Sapphire Preferred")) {
      c.annualFee = 95.0;
      c.feeType = QStringLiteral("annual");
    }
    return creditCardsDao(db).insertCard(c);
  });
}

}  // namespace

// The color and the discretionary type apply only to a new category; an existing one keeps its
// own.
QString seedEnsureCat(AppDatabase& db, const QString& name, const QString& color) {
  return ensureNamed(db, QStringLiteral("categories"), name,
                     [&] { return categoriesDao(db).insertCategory(name, color, QStringLiteral("discretionary")); });
}

QString seedEnsureBank(AppDatabase& db, const QString& name, const std::function<QString()>& create) {
  return ensureNamed(db, QStringLiteral("bank_accounts"), name, create);
}

QString seedEnsureCard(AppDatabase& db, const QString& name, const std::function<QString()>& create) {
  return ensureNamed(db, QStringLiteral("credit_cards"), name, create);
}

// createTag takes the scope before the color, the reverse of this function. Both are QStrings, so
// the compiler wouldn't notice a swap.
QString seedEnsureTag(AppDatabase& db, const QString& name, const QString& color, const QString& scope) {
  if (auto id = firstVisibleByName(db, QStringLiteral("tags"), name, scope)) return *id;
  return tagsDao(db).createTag(name, scope, color);
}

// Called by generateSection inside its transaction, so a failure part-way undoes these rows too.
// The ids are set as each row is found or created.
SeedIds seedEnsureFoundation(AppDatabase& db) {
  SeedIds ids;
  ids.diningCatId = seedEnsureCat(db, QStringLiteral("Dining Out"), QStringLiteral("#E67E22"));
  ids.shoppingCatId = seedEnsureCat(db, QStringLiteral("Shopping"), QStringLiteral("#3498DB"));
  ids.personalCareCatId = seedEnsureCat(db, QStringLiteral("Personal Care"), QStringLiteral("#9B59B6"));

  BankAccountsDao& banks = bankAccountsDao(db);
  // The name is given twice, for the lookup and for the new row, and the two must stay equal. The
  // same goes for the three accounts below.
  ids.checkingId = seedEnsureBank(db, QStringLiteral("Capital One Checking"), [&] {
    NewBankAccount a = bankAccount("Capital One Checking", "checking", "inst-capital-one", 0);
    a.accountTier = QStringLiteral("primary");
    return banks.insertAccount(a);
  });
  ids.savingsId = seedEnsureBank(db, QStringLiteral("Capital One Savings"), [&] {
    NewBankAccount a = bankAccount("Capital One Savings", "savings", "inst-capital-one", 1);
    a.isGoalAccount = true;
    a.apy = 3.8;
    return banks.insertAccount(a);
  });
  ids.hysaId = seedEnsureBank(db, QStringLiteral("Discover High Yield Savings"), [&] {
    NewBankAccount a = bankAccount("Discover High Yield Savings", "savings", "inst-discover", 2);
    a.isGoalAccount = true;
    a.apy = 5.0;
    return banks.insertAccount(a);
  });
  ids.onePayId = seedEnsureBank(db, QStringLiteral("Walmart One Pay"), [&] {
    NewBankAccount a = bankAccount("Walmart One Pay", "checking", "inst-walmart", 3);
    a.accountTier = QStringLiteral("secondary");
    return banks.insertAccount(a);
  });

  // Same order and length as kCards: entry 0 fills sapphireId, entry 5 onePayCardId. A card added
  // or moved there needs the same change here, or ids land on the wrong cards.
  QString* cardIds[] = {&ids.sapphireId,     &ids.citiId,         &ids.amazonCardId,
                        &ids.discoverCardId, &ids.autoZoneCardId, &ids.onePayCardId};
  for (size_t i = 0; i < std::size(kCards); ++i) *cardIds[i] = ensureCard(db, kCards[i]);

  const QString expense = QStringLiteral("expense");
  // This tag only has to exist; its id isn't kept.
  seedEnsureTag(db, QStringLiteral("essential"), QStringLiteral("#E74C3C"), expense);
  ids.recurringTagId = seedEnsureTag(db, QStringLiteral("recurring"), QStringLiteral("#3498DB"), expense);
  // The one tag here with income scope, so an expense tag called "work" wouldn't be taken for it.
  ids.workTagId = seedEnsureTag(db, QStringLiteral("work"), QStringLiteral("#27AE60"), QStringLiteral("income"));
  return ids;
}

}  // namespace cw
