#pragma once

#include <QtGlobal>

namespace cw {

class AppDatabase;
struct SystemCategory;

// The rows a new database starts with. Every seed inserts with
// insert-or-ignore (the goal categories upsert on their id), so running one
// again leaves rows the user has changed as they are.

// The twelve spending-side and five income-side system categories.
void seedSystemCategories(AppDatabase& db);
// Inserts one system category unless its id exists. The upgrades of old
// databases that predate budget groups leave the group out.
void insertSystemCategory(AppDatabase& db, const SystemCategory& seed, qint64 now, bool withBudgetGroup = true);
// The seventeen preset banks and the twenty preset brokers.
void seedPresetInstitutions(AppDatabase& db);
void seedPresetBrokers(AppDatabase& db);
// The seven default tags.
void seedDefaultTags(AppDatabase& db);
// The fifteen base, conditional and weekly quests, and the twenty-five track quests.
void seedBaseQuests(AppDatabase& db);
void seedTrackQuests(AppDatabase& db);
// The eight mandatory savings-goal categories: upserted on id, so a rerun
// restores their slug, name and colour but keeps their hidden state.
void seedMandatoryGoalCategories(AppDatabase& db);

}  // namespace cw
