#include "features/expenses/ui/components/transactions_filter_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/utils/color_parser.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

QColor tagDotColor(const std::optional<QString>& text) {
  return QColor::fromRgba(parseCategoryColor(text, kTagFallbackColor));
}

QWidget* makeTagChip(const Tag& tag, std::function<void()> onRemove) {
  const ColorScheme& c = appColors();
  auto* chip = new QFrame;
  chip->setObjectName(QStringLiteral("tagChip"));
  chip->setStyleSheet(QStringLiteral("#tagChip { background: %1; border: 1px solid %2; border-radius: 8px; }")
                          .arg(c.surfaceContainerLow.name(), c.outlineVariant.name()));
  auto* row = new QHBoxLayout(chip);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(4);
  auto* dot = new QLabel;
  dot->setPixmap(colorDotIcon(tagDotColor(tag.color), 16).pixmap(16, 16));
  row->addWidget(dot);
  auto* name = new QLabel(tag.name);
  QFont f = name->font();
  f.setPixelSize(12);
  name->setFont(f);
  name->setObjectName(QStringLiteral("tagName"));
  row->addWidget(name);
  if (onRemove) {
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("removeTag"));
    close->setAutoRaise(true);
    close->setIcon(materialIcon(MaterialIcon::Close, c.onSurfaceVariant));
    close->setIconSize(QSize(14, 14));
    close->setToolTip(QStringLiteral("Remove"));
    QObject::connect(close, &QToolButton::clicked, chip, std::move(onRemove));
    row->addWidget(close);
  }
  return chip;
}

TagFilterChip::TagFilterChip(QString tagId, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), tagId_(std::move(tagId)), onRemove_(std::move(onRemove)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  load();
  rebuild();
}

void TagFilterChip::setTagId(const QString& tagId) {
  if (tagId == tagId_) return;
  tagId_ = tagId;
  tag_.reset();
  rebuild();
  load();
}

void TagFilterChip::load() {
  AppSession* session = AppSession::current();
  if (!session) return;
  // Only the first list: a later rename shows when the chip loads again.
  const QString wanted = tagId_;
  tags_ = tagsDao(session->database())
              .watchAllTags(
                  [this, wanted](const std::vector<Tag>& tags) {
                    tags_.cancel();
                    if (wanted != tagId_) return;
                    tag_.reset();
                    for (const Tag& t : tags)
                      if (t.id == wanted) tag_ = t;
                    rebuild();
                  },
                  [this](const std::exception& e) {
                    tags_.cancel();
                    AppErrorLogger::log(QStringLiteral("Error loading tag"), e);
                  });
}

void TagFilterChip::rebuild() {
  clearLayoutLater(layout());
  setVisible(tag_.has_value());
  if (!tag_) return;
  layout()->addWidget(makeTagChip(*tag_, [this] {
    if (onRemove_) onRemove_();
  }));
}

}  // namespace cw
