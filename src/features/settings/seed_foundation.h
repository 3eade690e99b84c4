#pragma once

#include <QString>
#include <functional>

#include "features/settings/seed_ids.h"

namespace cw {

class AppDatabase;

// Makes sure the named foundation rows exist (creating only the missing
// ones) and returns their ids. A row is found by its exact name (tags also
// by scope); hidden rows do not count, and the first visible one is used.
SeedIds seedEnsureFoundation(AppDatabase& db);

QString seedEnsureCat(AppDatabase& db, const QString& name, const QString& color);
QString seedEnsureBank(AppDatabase& db, const QString& name, const std::function<QString()>& create);
QString seedEnsureCard(AppDatabase& db, const QString& name, const std::function<QString()>& create);
QString seedEnsureTag(AppDatabase& db, const QString& name, const QString& color, const QString& scope);

}  // namespace cw
