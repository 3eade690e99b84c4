#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/tables/tags_table.h"

namespace cw {

class FlowLayout;
class ModalOverlay;

// The colour of a tag chip: its stored colour, or blue-grey.
QColor tagChipColor(const std::optional<QString>& color);

// The tags of one transaction as chips. With a transaction id it reads and
// writes the links itself; without one it only reports the new id list
// through onChanged (the form links them after saving).
class TagChipsField : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    QString scope;
    std::optional<QString> transactionId;
    std::optional<QString> transactionType;
    std::optional<QStringList> pendingTagIds;
    std::function<void(QStringList)> onChanged;
  };
  explicit TagChipsField(Config config, QWidget* parent = nullptr);

  // The form passes a new pending list.
  void setPendingTagIds(std::optional<QStringList> ids);
  const std::vector<Tag>& shownTags() const { return tags_; }

  void addTag();
  void removeTag(const QString& tagId);

 private:
  QStringList currentIds() const;
  void reload();
  void openPicker(const QStringList& ids);

  Config config_;
  FlowLayout* flow_ = nullptr;
  std::vector<Tag> tags_;
  bool warningAccepted_ = false;
};

}  // namespace cw
