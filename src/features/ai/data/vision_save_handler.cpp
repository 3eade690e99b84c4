/*
 * Takes the records read from a picture to the database. Categories are first filled in from
 * learned merchant mappings, then the ticked records are written as rows, and a saved expense with
 * a category feeds its mapping back for the next time. Both directions use the same normalized
 * merchant key. Detected account rates are stored by a separate update.
 */
#include "features/ai/data/vision_save_handler.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/daos/merchant_category_dao.h"
#include "core/database/tables/bank_accounts_table.h"
#include "core/database/tables/cc_charges_table.h"
#include "core/database/tables/expenses_table.h"
#include "core/database/tables/money_received_table.h"
#include "core/utils/merchant_normalizer.h"

namespace cw {

void prefillRecordCategories(VisionParseResult& result, AppDatabase& db) {
  MerchantCategoryMapDao mappings(db);
  for (VisionRecord& record : result.records) {
    const QString key = normalizeMerchant(record.merchant);
    // The similar match is tried only when no exact one exists. If both fail, the record keeps the
    // category it had.
    if (const auto exact = mappings.findByNormalized(key)) {
      record.categoryId = exact->categoryId;
      record.aiSuggested = exact->userConfirmed == 0;
    } else if (const auto similar = mappings.findFuzzyMatch(key)) {
      record.categoryId = similar->entry.categoryId;
      record.aiSuggested = true;
    }
  }
}

std::optional<QString> resolveDefaultCardId(AppDatabase& db) {
  const QueryRows rows = db.customSelect(QStringLiteral("SELECT id FROM credit_cards WHERE is_hidden = 0 LIMIT 1"));
  if (rows.empty()) return std::nullopt;
  return rows.front().at(0).toText();
}

QDateTime parseVisionDate(const QString& text) {
  const QString t = text.trimmed();
  const QDate date = QDate::fromString(t, Qt::ISODate);
  // The length test matters because Qt also reads a date from the front of a longer text; without
  // it "2024-03-05T14:30:00" would lose its time.
  if (date.isValid() && t.size() == 10) return QDateTime(date, QTime(0, 0));
  QDateTime dateTime = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!dateTime.isValid()) dateTime = QDateTime::fromString(t, Qt::ISODate);
  // A time with a zone is moved to local time, which can change the day: 02:00 UTC on March 5 is
  // 21:00 on March 4 at UTC-5.
  if (dateTime.isValid()) return dateTime.toLocalTime();
  return QDateTime::fromMSecsSinceEpoch(nowMs());
}

int saveVisionRecords(const std::vector<VisionRecord>& records, const std::vector<bool>& ticked, AppDatabase& db) {
  // One timestamp is shared by all rows of this save.
  const qint64 now = nowMs();
  int written = 0;
  db.transaction([&] {
    MerchantCategoryMapDao mappings(db);
    for (size_t i = 0; i < records.size(); ++i) {
      // A record without a matching tick counts as unticked: three records with ticks {true,
      // false} save at most the first.
      if (i >= ticked.size() || !ticked[i]) continue;
      const VisionRecord& r = records[i];
      const qint64 date = parseVisionDate(r.date).toMSecsSinceEpoch();
      const QString id = dao::newId();
      if (r.type == u"expense") {
        auto e = ExpensesCompanion::insert(id, r.merchant, r.amount, date, now);
        e.categoryId = r.categoryId;
        e.notes = r.notes;
        e.currency = r.currency;
        db.insert(e);
        // A category that was merely suggested is passed on as unconfirmed, so saving it doesn't
        // turn a guess into the user's choice.
        if (r.categoryId) mappings.upsert(*r.categoryId, normalizeMerchant(r.merchant), !r.aiSuggested);
      } else if (r.type == u"cc_charge") {
        const std::optional<QString> card = resolveDefaultCardId(db);
        // Leaves only this record out; the transaction goes on and the count stays as it was.
        if (!card) continue;
        auto c = CcChargesCompanion::insert(id, *card, r.merchant, r.amount, date, now);
        // A negative charge is a statement credit, whatever its category was.
        const bool credit = r.amount < 0;
        // The category id has a hyphen and the cashback type an underscore; they are separate
        // values.
        c.categoryId = credit ? std::optional<QString>(QStringLiteral("statement-credit")) : r.categoryId;
        c.cashbackType = credit ? std::optional<QString>(QStringLiteral("statement_credit")) : std::nullopt;
        c.currency = r.currency;
        c.notes = r.notes;
        db.insert(c);
      } else if (r.type == u"income") {
        auto m = MoneyReceivedCompanion::insert(id, r.merchant, r.amount, date, now);
        m.notes = r.notes;
        m.currency = r.currency;
        db.insert(m);
      } else {
        continue;
      }
      // Reached only after an insert, since the branches that write nothing continue first.
      ++written;
    }
  });
  return written;
}

void updateAccountApy(const QString& accountId, AppDatabase& db, double apy) {
  const qint64 now = nowMs();
  BankAccountsCompanion c;
  c.apy = apy;
  // Records where the rate came from; the time below goes into both the confirmation and
  // modification columns.
  c.apySource = QStringLiteral("ai_statement");
  c.apyLastConfirmedAt = now;
  c.lastModified = now;
  db.update(c, "id = ?", {accountId});
}

}  // namespace cw
