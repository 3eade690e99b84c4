/*
 * Loads, extends and saves the categories offered during onboarding. Loading separates system
 * categories from the user's own and works out which start hidden, partly from what the user has
 * entered in earlier steps. Saving takes the hidden set and the system categories, writes the
 * flags that changed and completes the step in the same transaction. The exclusion list is applied
 * on both loading and saving.
 */
#include "features/onboarding/step_categories_onboarding/step_categories_onboarding_handler.h"

#include "core/database/app_database.h"
#include "core/database/daos/categories_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "features/onboarding/onboarding_provider.h"

namespace cw {

namespace {

std::vector<Category> customOf(const std::vector<Category>& all) {
  std::vector<Category> custom;
  for (const Category& c : all)
    if (c.isSystem == 0 && c.userHidden == 0) custom.push_back(c);
  return custom;
}

// The table name is pasted into the SQL because a table name cannot be bound as a parameter, so
// pass only fixed names from the code. LIMIT 1 is enough, as only the existence of a row matters.
bool hasVisibleRow(AppDatabase& db, const char* table) {
  return !db.customSelect(QStringLiteral("SELECT 1 FROM %1 WHERE is_hidden = 0 LIMIT 1").arg(QLatin1String(table)))
              .empty();
}

}  // namespace

bool isCategoryStepExcluded(const QString& id) {
  // "loan-repayments" is the income side of a loan given: beside "Loan
  // Payments" it reads as the same category twice, so the step leaves it
  // alone like the other income categories.
  static const QSet<QString> excluded{QStringLiteral("internal-transfer"), QStringLiteral("split"),
                                      QStringLiteral("cashback"),          QStringLiteral("refund"),
                                      QStringLiteral("return"),            QStringLiteral("statement-credit"),
                                      QStringLiteral("loan-repayments")};
  return excluded.contains(id);
}

CategoriesLoad categoriesLoad(AppDatabase& db) {
  const std::vector<Category> all = db.dao<CategoriesDao>().categories();
  CategoriesLoad load;
  for (const Category& c : all) {
    // Custom categories are collected separately by customOf, which drops hidden ones; hidden
    // system categories stay in the list and are marked in the hidden set.
    if (c.isSystem != 1 || isCategoryStepExcluded(c.id)) continue;
    load.systemCategories.push_back(c);
    if (c.userHidden == 1) load.hidden.insert(c.id);
  }
  load.customCategories = customOf(all);
  // The suggestions below apply only while no record of this step is found. After that the stored
  // flags alone decide, so a category the user turned on is not hidden again.
  if (!db.dao<OnboardingDao>().getStep(QStringLiteral("categories_setup"))) {
    // With no visible credit card, "cc-payments" starts hidden. Nothing is written yet: the id is
    // only added to the set that categoriesSave later receives.
    if (!hasVisibleRow(db, "credit_cards")) load.hidden.insert(QStringLiteral("cc-payments"));
    if (!hasVisibleRow(db, "loans")) load.hidden.insert(QStringLiteral("loan-payments"));
    if (!hasVisibleRow(db, "finance_goals")) load.hidden.insert(QStringLiteral("savings-transfers"));
    // Investments turned off (or none entered): the category starts off too.
    if (!hasVisibleRow(db, "investment_accounts")) load.hidden.insert(QStringLiteral("investments"));
  }
  return load;
}

CategoriesAddResult categoriesAddCustom(AppDatabase& db, const QString& color, const QString& name) {
  CategoriesDao& dao = db.dao<CategoriesDao>();
  // A name already in use returns the default result and inserts nothing.
  if (!dao.isCategoryNameUnique(name)) return {};
  dao.insertCategory(name, color);
  // The categories are read again so that the returned list includes the new one.
  return {true, customOf(dao.categories())};
}

void categoriesSave(AppDatabase& db, OnboardingProvider& provider, const QSet<QString>& hidden,
                    const std::vector<Category>& systemCategories) {
  db.transaction([&] {
    for (const Category& c : systemCategories) {
      // Repeated here so that an excluded category in the caller's list is left untouched.
      if (isCategoryStepExcluded(c.id)) continue;
      const bool wanted = hidden.contains(c.id);
      // Writes only real changes: a suggested "cc-payments" with userHidden 0 is wanted hidden, so
      // it is written, while one already at 1 is not. The comparison uses the flags in the list
      // passed in, so that list should come from a recent load.
      if (wanted != (c.userHidden == 1)) db.dao<CategoriesDao>().setCategoryUserHidden(c.id, wanted);
    }
    provider.completeCategoriesSetupStep();
  });
}

}  // namespace cw
