#pragma once

#include <QStringList>

namespace cw {

class AppDatabase;

// The questions the assistant offers, from what the user keeps: the monthly
// summary, the first card by name, retirement (any investment account),
// interest (any loan) and the first open goal by name.
QStringList assistantSuggestions(AppDatabase& db);

}  // namespace cw
