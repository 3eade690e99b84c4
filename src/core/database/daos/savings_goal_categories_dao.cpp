/*
 * Lists, watches and edits the rows of savings_goal_categories, stamping inserts and edits with
 * the current time. The mandatory flag limits the changes: updateName and softDelete pass over
 * mandatory rows, while updateColor takes them too. Goals hold a category's slug, not its id, so
 * softDelete loads the row before it can count the goals using it.
 */
#include "core/database/daos/savings_goal_categories_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/schema_seeds.h"

namespace cw {

std::vector<SavingsGoalCategory> SavingsGoalCategoriesDao::all() {
  return db_.select<SavingsGoalCategory>(QStringLiteral("WHERE is_hidden = 0 ORDER BY is_mandatory DESC, name ASC"));
}

Subscription SavingsGoalCategoriesDao::watchAll(dao::OnData<std::vector<SavingsGoalCategory>> onData,
                                                std::function<void(const std::exception&)> onError) {
  // The object may be a temporary made for this one call: the query holds the database, not it.
  return db_.watch<std::vector<SavingsGoalCategory>>({QStringLiteral("savings_goal_categories")},
                                                     [db = &db_] { return SavingsGoalCategoriesDao(*db).all(); },
                                                     std::move(onData), std::move(onError));
}

QString SavingsGoalCategoriesDao::insertCategory(const QString& colorHex, const QString& name) {
  const QString id = dao::newId();
  // The slug is built from the id, not the name, so a later rename leaves the goals filed under it
  // attached.
  auto row = SavingsGoalCategoriesCompanion::insert(id, id, name, nowMs());
  row.colorHex = colorHex;
  row.isMandatory = 0;
  db_.insert(row);
  return id;
}

void SavingsGoalCategoriesDao::updateName(const QString& id, const QString& name) {
  SavingsGoalCategoriesCompanion c;
  c.name = name;
  c.lastModified = nowMs();
  // A mandatory or unknown id matches no row here, so the call changes nothing and the caller
  // isn't told.
  db_.update(c, QStringLiteral("id = ? AND is_mandatory = 0"), {id});
}

void SavingsGoalCategoriesDao::updateColor(const QString& id, const QString& colorHex) {
  SavingsGoalCategoriesCompanion c;
  c.colorHex = colorHex;
  c.lastModified = nowMs();
  db_.update(c, QStringLiteral("id = ?"), {id});
}

bool SavingsGoalCategoriesDao::softDelete(const QString& id) {
  const qint64 now = nowMs();
  return db_.transaction([&] {
    const auto category = db_.selectOne<SavingsGoalCategory>(QStringLiteral("WHERE id = ?"), {id});
    if (!category || category->isMandatory == 1) return false;
    // Hidden goals don't count, so a category used by hidden goals alone can go. COUNT(*) gives
    // one row even without a match, which is why front() is fine here.
    const qint64 users =
        db_.customSelect(QStringLiteral("SELECT COUNT(*) AS n FROM finance_goals WHERE is_hidden = 0 AND category = ?"),
                         {category->slug})
            .front()
            .integer("n");
    if (users > 0) return false;
    // Conditions given to hideRows number their own parameters from ?3.
    dao::hideRows(db_, QStringLiteral("savings_goal_categories"), now, QStringLiteral("id = ?3"), {id});
    return true;
  });
}

void SavingsGoalCategoriesDao::seedMandatoryCategories() { seedMandatoryGoalCategories(db_); }

}  // namespace cw
