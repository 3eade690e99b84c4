#pragma once

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/tables/categories_table.h"

namespace cw {

class AppDatabase;
class OnboardingProvider;

// What the categories step starts from.
struct CategoriesLoad {
  std::vector<Category> customCategories;  // the user's own, shown in pickers
  QSet<QString> hidden;                    // ids whose switches start off
  std::vector<Category> systemCategories;  // the built-in ones the step offers
};

struct CategoriesAddResult {
  bool ok = false;                                        // the name was free and the category stored
  std::optional<std::vector<Category>> updatedCustom;     // read again after the insert
};

// The built-in categories the step never lists nor changes.
bool isCategoryStepExcluded(const QString& id);

// On the first visit (no "categories_setup" row at all) the card, loan and
// goal categories start off when there is no visible card, loan or goal.
CategoriesLoad categoriesLoad(AppDatabase& db);
// A taken name (any case, surrounding blanks ignored, system and
// picker-hidden categories included) stores nothing.
CategoriesAddResult categoriesAddCustom(AppDatabase& db, const QString& color, const QString& name);
// Writes the flags that differ from the stored ones and completes the step,
// all or nothing.
void categoriesSave(AppDatabase& db, OnboardingProvider& provider, const QSet<QString>& hidden,
                    const std::vector<Category>& systemCategories);

}  // namespace cw
