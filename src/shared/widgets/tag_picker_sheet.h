#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/tags_table.h"

class QLineEdit;
class QVBoxLayout;

namespace cw {

class ModalOverlay;

// The tag picker opens as a dialog from this window width.
inline constexpr int kTagPickerDialogBreakpoint = 900;

// Tags whose lower-cased name contains the lower-cased search (untrimmed).
std::vector<Tag> filterTagsBySearch(const std::vector<Tag>& tags, const QString& search);

// Chooses one tag of a scope (or "all"), or creates one of that scope.
class TagPickerSheet : public QWidget {
  Q_OBJECT
 public:
  TagPickerSheet(QString scope, QStringList chosenIds, bool dialogLayout, QWidget* parent = nullptr);

  using TagCallback = std::function<void(std::optional<Tag>)>;
  // onPicked gets the chosen or newly created tag, or nothing.
  static ModalOverlay* show(QWidget* context, const QString& scope, const QStringList& chosenIds,
                            TagCallback onPicked);
  // The open picker's result carrier.
  static std::optional<Tag> tagOf(const QVariant& result);

  void createNewTag();

 private:
  void rebuild();
  void finish(const Tag& tag);

  QString scope_;
  QStringList chosen_;
  QLineEdit* search_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  std::vector<Tag> tags_;
  Subscription watch_;
};

}  // namespace cw
