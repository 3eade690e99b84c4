#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "features/ai/data/vision_parse_result.h"

namespace cw {

class AppDatabase;

// Gives each record the category learned for its merchant: an exact visible
// mapping (flagged as a suggestion unless the user confirmed it), else a
// similar merchant's mapping (always flagged).
void prefillRecordCategories(VisionParseResult& result, AppDatabase& db);

// Writes the ticked records as expenses, card charges and money received
// and returns how many rows were written. Snapshot and loan records write
// nothing; a card charge without any visible card is skipped. All of it is
// one transaction: a failure writes nothing.
int saveVisionRecords(const std::vector<VisionRecord>& records, const std::vector<bool>& ticked, AppDatabase& db);

// The first visible card in the table's own order, or none.
std::optional<QString> resolveDefaultCardId(AppDatabase& db);

// An ISO date (local midnight) or date-time; now when unreadable.
QDateTime parseVisionDate(const QString& text);

// Stores an APY the model reported as the bank account's, marked
// "ai_statement". A missing account is no error.
void updateAccountApy(const QString& accountId, AppDatabase& db, double apy);

}  // namespace cw
