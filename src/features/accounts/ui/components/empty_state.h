#pragma once

#include <QWidget>
#include <functional>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"

namespace cw {

// What a list's empty state shows: an icon, a title, a line of help and a
// filled add button, centred.
struct EmptyStateSpec {
  MaterialIcon icon;
  int iconPx = 64;
  QString title;
  TextRole titleRole = TextRole::TitleMedium;
  QString body;
  bool bodyInOutline = true;  // else the muted text colour
  QString buttonText;
  QString buttonName;
  int margin = 32;
};
void buildEmptyState(QWidget* host, const EmptyStateSpec& spec, std::function<void()> onAdd);

// The recurring bills list without a bill: a receipt, two lines and
// "Add Recurring Bill".
class EmptyState : public QWidget {
  Q_OBJECT
 public:
  explicit EmptyState(std::function<void()> onAdd, QWidget* parent = nullptr);
};

}  // namespace cw
