#include "core/database/migrations.h"

#include "core/database/app_database.h"

namespace cw {

void createSchema(AppDatabase& db) {
  for (const TableInfo* table : AppDatabase::allSchemaEntities()) db.customStatement(table->createStatement());
}

void upgradeSchema(AppDatabase& db, int from, int to) {
  Q_UNUSED(db);
  Q_UNUSED(from);
  Q_UNUSED(to);
}

MigrationStrategy defaultMigration() {
  return MigrationStrategy{createSchema, upgradeSchema};
}

}  // namespace cw
