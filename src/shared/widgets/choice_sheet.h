#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "shared/widgets/material_icons.h"

namespace cw {

struct ChoiceOption {
  QString key;
  QString label;
  QString subtitle;  // none when empty
  MaterialIcon icon;
};

// The body of a short choice dialog: the title, then one row per option;
// a row closes the enclosing overlay with its key (read with pickedId).
// Rows are named `objectPrefix + key`. The body asks for the width its
// longest option needs.
QWidget* makeChoiceSheet(const QString& title, const std::vector<ChoiceOption>& options, const QString& objectName,
                         const QString& objectPrefix);

}  // namespace cw
