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
// characters dropped as typed) and a colour. Save hands them to onSave and
// closes when it returns true; an unusable name or a failed save keeps the
// dialog open with what was typed. Cancel closes without a call.
ModalOverlay* showTagDialog(QWidget* context, const std::optional<QString>& initialName,
                            const std::optional<QString>& initialColor,
                            std::function<bool(const TagDialogResult&)> onSave);

// The picker's quick creation: any name not empty after trimming, handed to
// onCreate in the same way.
ModalOverlay* showNewTagNameDialog(QWidget* context, std::function<bool(const QString&)> onCreate);

}  // namespace cw
