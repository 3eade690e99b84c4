#pragma once

namespace cw {

class AppDatabase;

// Creates every table of allSchemaEntities (plus indexes and seeds).
void createSchema(AppDatabase& db);
// Brings a database stored at `from` up to `to`.
void upgradeSchema(AppDatabase& db, int from, int to);

}  // namespace cw
