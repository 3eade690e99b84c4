/*
 * Builds the caption, note and restore button once, then switches between them by visibility
 * alone. setBackup() picks what shows and what the button says, while a click is handed to the
 * callback given at construction.
 */
#include "features/settings/ui/components/sync_backup_section.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

SyncBackupSection::SyncBackupSection(std::function<void()> onRestore, QWidget* parent)
    : QWidget(parent), onRestore_(std::move(onRestore)) {
  setObjectName(QStringLiteral("syncBackupSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  QLabel* caption = makeLabel(QStringLiteral("Local Backup"), TextRole::TitleSmall);
  caption->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
  caption_ = caption;
  column->addWidget(caption_);
  none_ = makeWrappedLabel(QStringLiteral("No local backup on this device. Sync creates one automatically."),
                           TextRole::BodyMedium, true);
  none_->setObjectName(QStringLiteral("noLocalBackup"));
  column->addWidget(none_);
  button_ = makeButton(QStringLiteral("Restore from Backup"), ButtonVariant::Outlined);
  button_->setObjectName(QStringLiteral("restoreBackup"));
  button_->setIcon(materialIcon(MaterialIcon::Restore, appColors().primary));
  connect(button_, &QPushButton::clicked, this, [this] {
    // Calling an empty std::function would throw, so a section built without a callback ignores
    // the click.
    if (onRestore_) onRestore_();
  });
  column->addWidget(button_, 0, Qt::AlignLeft);
  // The presence is still unknown here, so this hides all three widgets.
  setBackup(std::nullopt, QString());
}

void SyncBackupSection::setBackup(std::optional<bool> hasBackup, const QString& label) {
  caption_->setVisible(hasBackup.has_value());
  // The optional is tested before the bool inside it: nullopt hides note and button, false shows
  // the note, true shows the button.
  none_->setVisible(hasBackup && !*hasBackup);
  button_->setVisible(hasBackup && *hasBackup);
  button_->setText(label.isEmpty() ? QStringLiteral("Restore from Backup") : label);
}

void SyncBackupSection::setRestoreEnabled(bool enabled) { button_->setEnabled(enabled); }

}  // namespace cw
