/*
 * Reads and writes the categories table through the shared AppDatabase, leaving archived rows out
 * of the list and of both name lookups. Edits fill a companion with just the fields they change,
 * apply it by id and stamp the time of the change. Names are trimmed before they are stored or
 * compared. getOrCreateCategoryByName falls back on insertCategory, and watchCategories reruns
 * categories() for its subscriber.
 */
#include "core/database/daos/categories_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"

namespace cw {

std::vector<Category> CategoriesDao::categories() {
  // System categories lead, then sort_order decides, then the name. insertCategory gives
  // sort_order 0, so new categories fall into name order among the other zeros.
  return db_.select<Category>("WHERE is_hidden = 0 ORDER BY is_system DESC, sort_order ASC, name ASC");
}

Subscription CategoriesDao::watchCategories(dao::OnData<std::vector<Category>> onData,
                                            std::function<void(const std::exception&)> onError) {
  // The lambda holds a copy of the DAO, so the query can run again after this object is gone; the
  // copy still refers to the same AppDatabase.
  return db_.watch<std::vector<Category>>(
      {"categories"}, [*this]() mutable { return categories(); }, std::move(onData), std::move(onError));
}

QString CategoriesDao::insertCategory(const QString& name, const std::optional<QString>& color,
                                      const std::optional<QString>& budgetGroup) {
  const QString id = dao::newId();
  auto c = CategoriesCompanion::insert(id, name.trimmed(), nowMs());
  c.color = color;
  c.budgetGroup = budgetGroup;
  c.isSystem = qint64(0);
  c.sortOrder = qint64(0);
  db_.insert(c);
  return id;
}

bool CategoriesDao::isCategoryNameUnique(const QString& name, const std::optional<QString>& excludeId) {
  SqlParams params{name.trimmed().toLower()};
  QString sql = QStringLiteral("SELECT 1 FROM categories WHERE is_hidden = 0 AND LOWER(name) = ? ");
  // An edit passes its own id here, or the category's unchanged name would count as taken.
  if (excludeId) {
    sql += QStringLiteral("AND id != ? ");
    params.push_back(*excludeId);
  }
  return db_.customSelect(sql + QStringLiteral("LIMIT 1"), params).empty();
}

void CategoriesDao::updateCategory(const QString& id, const std::optional<QString>& budgetGroup,
                                   const std::optional<QString>& color, const QString& name) {
  CategoriesCompanion c;
  c.name = name.trimmed();
  // An empty colour or group is written as NULL, so a caller that wants to keep the current value
  // has to pass it in.
  c.color = color;
  c.budgetGroup = budgetGroup;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {id});
}

void CategoriesDao::setCategoryBudget(const QString& id, const CategoryBudget& b) {
  CategoriesCompanion c;
  c.budgetAmount = b.amount;
  c.budgetLabel = b.label;
  c.budgetPeriod = b.period;
  c.budgetResetType = b.resetType;
  c.budgetResetDay = b.resetDay;
  c.budgetResetNth = b.resetNth;
  c.budgetResetWeekday = b.resetWeekday;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {id});
}

void CategoriesDao::updateCategoryBudgetGroup(const QString& id, const std::optional<QString>& budgetGroup) {
  CategoriesCompanion c;
  c.budgetGroup = budgetGroup;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {id});
}

void CategoriesDao::setCategoryUserHidden(const QString& id, bool hidden) {
  CategoriesCompanion c;
  c.userHidden = qint64(hidden ? 1 : 0);
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {id});
}

// The helper's own values take ?1 and ?2, so this condition numbers its parameter ?3.
void CategoriesDao::archiveCategory(const QString& id) { dao::hideRows(db_, "categories", nowMs(), "id = ?3", {id}); }

QString CategoriesDao::getOrCreateCategoryByName(const QString& name) {
  const QString trimmedName = name.trimmed();
  const QueryRows rows = db_.customSelect(
      "SELECT id FROM categories WHERE LOWER(name) = LOWER(?) AND is_hidden = 0 LIMIT 1", {trimmedName});
  // The lookup sees visible rows only, so the name of an archived category gets a new row.
  if (!rows.empty()) return rows.front().text("id");
  return insertCategory(trimmedName);
}

}  // namespace cw
