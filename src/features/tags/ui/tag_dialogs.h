#pragma once

#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace cw {

class ModalOverlay;

const QStringList& tagPalette();

struct TagDialogResult {
  QString name;
  std::optional<QString> color;
};

// The tags screen's dialog: a name of 1 to 64 characters (control
// characters dropped as typed) and a colour. Nothing when cancelled; Save
// with an unusable name keeps the dialog open.
ModalOverlay* showTagDialog(QWidget* context, const std::optional<QString>& initialName,
                            const std::optional<QString>& initialColor,
                            std::function<void(std::optional<TagDialogResult>)> onResult);

// The picker's quick creation: any name not empty after trimming.
ModalOverlay* showNewTagNameDialog(QWidget* context, std::function<void(std::optional<QString>)> onResult);

}  // namespace cw
