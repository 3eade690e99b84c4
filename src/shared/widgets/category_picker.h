#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/categories_table.h"
#include "shared/widgets/account_picker.h"

namespace cw {

class ModalOverlay;
class PickerSheetFrame;

// Categories the sheet lists, in the given order: everything with
// includeHidden; otherwise the selected one always, and neither the
// system-managed ids, income categories, nor user-hidden ones (except the
// two transfer categories).
std::vector<Category> visiblePickerCategories(const std::vector<Category>& categories,
                                              const std::optional<QString>& selectedId, bool includeHidden);

class CategoryPickerField : public SelectField {
  Q_OBJECT
 public:
  CategoryPickerField(std::vector<Category> categories, std::optional<QString> selectedId,
                      std::function<void()> onTap, QWidget* parent = nullptr);
};

// The sheet: fixes its list when it starts; "Add Category" opens the
// category form and re-reads the categories once it closes.
class CategoryPickerSheet : public QWidget {
  Q_OBJECT
 public:
  CategoryPickerSheet(std::vector<Category> categories, std::optional<QString> selectedId, bool clearable,
                      bool includeHidden, QWidget* parent = nullptr);
  const std::vector<Category>& shownCategories() const { return categories_; }

 private:
  void rebuild();
  void addCategory();

  PickerSheetFrame* frame_;
  std::vector<Category> categories_;
  std::optional<QString> selectedId_;
  bool includeHidden_;
};

struct CategoryPickerOptions {
  bool clearable = false;
  bool includeHidden = false;
};

// onPicked gets the id; "" for "Clear" when clearable; nothing when
// dismissed (or "Clear" without clearable).
ModalOverlay* showCategoryPickerAdaptive(QWidget* context, const std::vector<Category>& categories,
                                         const std::optional<QString>& selectedId, IdCallback onPicked,
                                         CategoryPickerOptions options = {});

}  // namespace cw
