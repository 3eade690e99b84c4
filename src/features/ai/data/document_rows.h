#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "features/ai/data/action_plan_models_base.h"

namespace cw {

// Which row of which document a record was read from, so that reading the
// same document again knows the rows it imported before, whatever the user
// did to their records since (ImportedRowsDao keeps the links).

// The key of a document: the digest of its bytes.
QString documentKey(const QByteArray& bytes);

// Gives each action the key of the row it was read from (sourceRow): the
// document's key, what the row says (its kind, dates, amounts and names,
// names in letters and digits only) and how many rows saying the same came
// before it in the document. Reading the same document gives the same keys.
void stampDocumentRows(const std::vector<ParsedActionPtr>& actions, const QString& documentKey);

}  // namespace cw
