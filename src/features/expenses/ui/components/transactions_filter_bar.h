#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/database/change_notifier.h"
#include "core/database/tables/tags_table.h"

namespace cw {

inline constexpr QRgb kTagFallbackColor = 0xFF607D8B;

// A tag's colour text as a dot colour: "#" stands for an opaque alpha;
// missing or unreadable text gives slate grey.
QColor tagDotColor(const std::optional<QString>& text);

// A small chip drawing one tag: its colour dot and name in 12-pixel type.
QWidget* makeTagChip(const Tag& tag, std::function<void()> onRemove = {});

// One active tag filter. Looks the tag up when made and when given another
// id; takes no space until the tag is found.
class TagFilterChip : public QWidget {
  Q_OBJECT
 public:
  TagFilterChip(QString tagId, std::function<void()> onRemove, QWidget* parent = nullptr);
  void setTagId(const QString& tagId);
  const QString& tagId() const { return tagId_; }
  const std::optional<Tag>& tag() const { return tag_; }

 private:
  void load();
  void rebuild();

  QString tagId_;
  std::function<void()> onRemove_;
  std::optional<Tag> tag_;
  Subscription tags_;
};

}  // namespace cw
