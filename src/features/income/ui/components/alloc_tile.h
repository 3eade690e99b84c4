#pragma once

#include <QWidget>
#include <functional>

#include "features/income/alloc_draft.h"
#include "shared/widgets/material_icons.h"

class QToolButton;

namespace cw {

class CardFrame;

// The icon of an allocation category: receipt, bank building, trending up,
// swap, business, long receipt; an empty circle for an unknown code.
MaterialIcon allocationCategoryIcon(const QString& category);

// One draft of the preset editor: category icon, label, what it takes, and
// edit, remove and a handle to drag it by.
class AllocTile : public QWidget {
  Q_OBJECT
 public:
  AllocTile(const AllocDraft& draft, std::function<void()> onEdit, std::function<void()> onRemove,
            QWidget* parent = nullptr);
  QString subtitle() const;
  QToolButton* editButton() const { return edit_; }
  QToolButton* removeButton() const { return remove_; }
  QWidget* dragHandle() const { return handle_; }
  // Drawn lifted while it is being dragged.
  void setLifted(bool lifted);

 private:
  CardFrame* card_;
  QString subtitle_;
  QToolButton* edit_;
  QToolButton* remove_;
  QWidget* handle_;
};

}  // namespace cw
