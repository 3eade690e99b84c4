// Card reward rates: the per-card lists, the overview groupings, the
// estimated rewards total and the card's one-line rewards note.

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/tables/cc_reward_rates_table.h"
#include "core/utils/reward_rate_format.h"

namespace cw {

namespace {

// Shared by both grouped reads: %1 takes the leading sort key and the single ? takes the label for
// a rate that has neither category nor site. NULLIF turns an empty name into NULL, so COALESCE
// moves on to the next choice. The inner join drops the rates of hidden cards, while the left join
// keeps a rate that has no category.
const char* const kRatesOfVisibleCardsSql = R"(
SELECT rr.id, rr.reward_type, rr.category_id, c.name AS category_name, rr.reward_percent, rr.reward_unit,
  rr.site_name, rr.notes, rr.card_id, cc.name AS card_name, cc.card_color,
  COALESCE(NULLIF(c.name, ''), NULLIF(rr.site_name, ''), ?) AS label
FROM cc_reward_rates rr
INNER JOIN credit_cards cc ON cc.id = rr.card_id AND cc.is_hidden = 0
LEFT JOIN categories c ON c.id = rr.category_id
WHERE rr.is_hidden = 0
ORDER BY %1, rr.reward_percent DESC)";

// Reads only columns that both rate queries select, so a column added here has to go into both. A
// NULL unit is taken as "percent".
CcRewardRateRow toRewardRate(const QueryRow& r) {
  CcRewardRateRow rate;
  rate.id = r.text("id");
  rate.rewardType = r.text("reward_type");
  rate.categoryId = r.textOrNull("category_id");
  rate.categoryName = r.textOrNull("category_name");
  rate.rewardPercent = r.real("reward_percent");
  rate.rewardUnit = r.textOrNull("reward_unit").value_or(QStringLiteral("percent"));
  rate.siteName = r.textOrNull("site_name");
  rate.notes = r.textOrNull("notes");
  return rate;
}

// "3% Dining", "2x pts Travel", "1.3% Everything Else".
QString notePart(const CcRewardRateRow& rate) {
  return rewardSummaryText(rate.rewardPercent, rate.rewardUnit, rewardRateLabel(rate.categoryName, rate.siteName));
}

// All three tables feed the grouped query: renaming a card or a category, or hiding a card,
// changes its result without any write to the rates.
const QStringList kGroupedTables{"cc_reward_rates", "credit_cards", "categories"};

}  // namespace

// Does not test whether the card itself is hidden. The sort is also the order of the parts in the
// rewards note, which is built from this list.
std::vector<CcRewardRateRow> CreditCardsDao::rewardRatesForCard(const QString& cardId) {
  std::vector<CcRewardRateRow> out;
  for (const QueryRow& r : db_.customSelect(
           "SELECT rr.id, rr.reward_type, rr.category_id, c.name AS category_name, rr.reward_percent, "
           "rr.reward_unit, rr.site_name, rr.notes FROM cc_reward_rates rr "
           "LEFT JOIN categories c ON c.id = rr.category_id WHERE rr.card_id = ? AND rr.is_hidden = 0 "
           "ORDER BY rr.reward_type ASC, rr.reward_percent DESC",
           {cardId}))
    out.push_back(toRewardRate(r));
  return out;
}

Subscription CreditCardsDao::watchRewardRatesForCard(const QString& cardId,
                                                     dao::OnData<std::vector<CcRewardRateRow>> onData,
                                                     ErrorHandler onError) {
  // The closure holds its own copy of the DAO, so it does not depend on the object the caller
  // used; mutable is there because the read is a non-const method.
  return db_.watch<std::vector<CcRewardRateRow>>(
      {"cc_reward_rates", "categories"}, [*this, cardId]() mutable { return rewardRatesForCard(cardId); },
      std::move(onData), std::move(onError));
}

// Starts from the rates, so a card without a visible rate gets no group.
std::vector<CcCardRewardGroup> CreditCardsDao::cardsWithRewardRates() {
  std::vector<CcCardRewardGroup> out;
  for (const QueryRow& r :
       db_.customSelect(QString::fromLatin1(kRatesOfVisibleCardsSql).arg(QStringLiteral("cc.name ASC")),
                        {QString::fromLatin1(kBaseRewardLabel)})) {
    const QString cardId = r.text("card_id");
    // Groups are found by id, not by comparing with the last one, because the sort is by name and
    // two cards may share it. Rows A 5, B 3, A 1 under one name still give A {5, 1} and B {3}.
    auto group = std::find_if(out.begin(), out.end(), [&](const CcCardRewardGroup& g) { return g.cardId == cardId; });
    if (group == out.end()) {
      out.push_back({cardId, r.text("card_name"), r.textOrNull("card_color"), {}});
      // push_back may move the vector's storage, so the iterator has to be taken again.
      group = out.end() - 1;
    }
    group->rates.push_back(toRewardRate(r));
  }
  return out;
}

Subscription CreditCardsDao::watchCardsWithRewardRates(dao::OnData<std::vector<CcCardRewardGroup>> onData,
                                                       ErrorHandler onError) {
  return db_.watch<std::vector<CcCardRewardGroup>>(
      kGroupedTables, [*this]() mutable { return cardsWithRewardRates(); }, std::move(onData), std::move(onError));
}

std::vector<CcRewardCategory> CreditCardsDao::rewardsByCategory() {
  std::vector<CcRewardCategory> out;
  for (const QueryRow& r : db_.customSelect(QString::fromLatin1(kRatesOfVisibleCardsSql).arg(QStringLiteral("label ASC")),
                                            {QString::fromLatin1(kBaseRewardLabel)})) {
    const QString label = r.text("label");
    // Comparing with the last group is enough only because the query sorts by label first; another
    // sort would split a label into several groups. A category and a site with the same name share
    // a group.
    if (out.empty() || out.back().label != label) out.push_back({label, {}});
    out.back().cards.push_back({r.text("card_id"), r.text("card_name"), r.textOrNull("card_color"),
                                r.real("reward_percent"),
                                r.textOrNull("reward_unit").value_or(QStringLiteral("percent")),
                                r.textOrNull("notes")});
  }
  return out;
}

Subscription CreditCardsDao::watchRewardsByCategory(dao::OnData<std::vector<CcRewardCategory>> onData,
                                                    ErrorHandler onError) {
  return db_.watch<std::vector<CcRewardCategory>>(
      kGroupedTables, [*this]() mutable { return rewardsByCategory(); }, std::move(onData), std::move(onError));
}

// Hand-set percents and site rates play no part in the estimate; the unit is
// not looked at, so a points multiplier counts as a percent.
double CreditCardsDao::rewardsTotalForCard(const QString& cardId, qint64 sinceMs) {
  // Each charge takes its category rate, else the base rate, else 0: 200 at a category rate of 3
  // plus 50 at a base rate of 1 gives 6 + 0.5 = 6.5. Amounts of zero or less are left out, and
  // sinceMs itself is included. SUM over no rows is NULL, hence the outer COALESCE, and an
  // aggregate without GROUP BY yields one row, so front() has something to read. The values bind
  // by position, so a ? added to the joins would shift them.
  return db_
      .customSelect(
          "SELECT COALESCE(SUM(ch.amount * COALESCE(rr_cat.pct, rr_base.pct, 0.0) / 100.0), 0.0) AS total "
          "FROM cc_charges ch " +
              rewardRateJoins() +
              " "
          "WHERE ch.card_id = ? AND ch.is_hidden = 0 AND ch.amount > 0 AND ch.charge_date >= ?",
          {cardId, sinceMs})
      .front()
      .real("total");
}

Subscription CreditCardsDao::watchRewardsTotalForCard(const QString& cardId, qint64 sinceMs,
                                                      dao::OnData<double> onData, ErrorHandler onError) {
  // The start of the period is fixed when the subscription is made; a later period needs a new
  // one.
  return db_.watch<double>(
      {"cc_charges", "cc_reward_rates"},
      [*this, cardId, sinceMs]() mutable { return rewardsTotalForCard(cardId, sinceMs); }, std::move(onData),
      std::move(onError));
}

QString CreditCardsDao::insertRewardRate(const NewRewardRate& in) {
  const QString id = dao::newId();
  CcRewardRatesCompanion c = CcRewardRatesCompanion::insert(id, in.cardId, in.rewardType, in.rewardPercent, nowMs());
  c.categoryId = in.categoryId;
  c.siteName = in.siteName;
  c.siteUrl = in.siteUrl;
  c.notes = in.notes;
  c.rewardUnit = in.rewardUnit;
  db_.insert(c);
  // Has to follow the insert, since the note is rebuilt from the stored rates.
  regenerateRewardsNote(in.cardId);
  return id;
}

// The card and the reward type are not written, so an edit cannot move a rate to another card.
int CreditCardsDao::updateRewardRate(const RewardRateUpdate& in) {
  CcRewardRatesCompanion c;
  c.categoryId = in.categoryId;
  c.rewardPercent = in.rewardPercent;
  c.siteName = in.siteName;
  c.notes = in.notes;
  c.rewardUnit = in.rewardUnit;
  c.siteUrl = std::optional<QString>();
  c.lastModified = nowMs();
  return db_.update(c, "id = ?", {in.id});
}

// An empty categoryId unlinks the rate, which then goes by its site name or, without one, the base
// label.
int CreditCardsDao::linkRewardRateCategory(const QString& rateId, const std::optional<QString>& categoryId) {
  CcRewardRatesCompanion c;
  c.categoryId = categoryId;
  c.lastModified = nowMs();
  return db_.update(c, "id = ?", {rateId});
}

void CreditCardsDao::softDeleteRewardRate(const QString& rateId) {
  // Read first to learn whose note must be rebuilt; an unknown id finds nothing and no note is
  // touched.
  const auto rate = db_.selectOne<CcRewardRate>("WHERE id = ?", {rateId});
  // The id is numbered ?3 because hideRows binds two values of its own before it. Hiding comes
  // before the rebuild, or the note would still list this rate.
  dao::hideRows(db_, "cc_reward_rates", nowMs(), "id = ?3", {rateId});
  if (rate) regenerateRewardsNote(rate->cardId);
}

// Keeps the order of the list, as in "3% Dining | 1.3% Everything Else". No rates gives null, not
// an empty string.
std::optional<QString> CreditCardsDao::rewardsNoteOf(const std::vector<CcRewardRateRow>& rates) {
  QStringList parts;
  for (const CcRewardRateRow& rate : rates) parts << notePart(rate);
  if (parts.isEmpty()) return std::nullopt;
  return parts.join(QStringLiteral(" | "));
}

// Builds the whole note anew and overwrites what the card held; once the last visible rate is
// hidden, the note becomes null.
void CreditCardsDao::regenerateRewardsNote(const QString& cardId) {
  CreditCardsCompanion c;
  c.rewardsNote = rewardsNoteOf(rewardRatesForCard(cardId));
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {cardId});
}

}  // namespace cw
