#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

// The pay frequency of a payer's deposit dates: "weekly", "biweekly",
// "monthly" or "irregular" (never "semimonthly"). The texts are sorted as
// texts; an unreadable date only drops the gaps that touch it.
QString _detectFrequency(const QStringList& dates);

// One candidate per payer of an income of at least 1000 net, in the order of
// the payers' first incomes, over every merged action checked or not. Reads
// the session only.
std::vector<PaycheckCandidate> buildPaycheckCandidates(const BuilderSession& session);

}  // namespace cw
