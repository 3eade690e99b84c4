/*
 * Shows tags as removable chips followed by a chip for adding one, in two modes. With a
 * transaction id, the database holds the tag ids and adding or removing writes there directly.
 * Without one, the ids are pending: changes go out through onChanged, and the chips change once
 * the owner hands the new list to setPendingTagIds. Both modes end in reload, which reads the ids
 * again and rebuilds the chips. Database access is preceded by a check that the session is
 * unlocked.
 */
#include "shared/widgets/tag_chips_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QPointer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/widgets/tag_picker_sheet.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr quint32 kTagFallback = 0xFF607D8B;

// Looked up through the current session on each use, so no reference is kept across a lock.
// Callers check isUnlocked first.
TagsDao& tags() { return tagsDao(AppSession::current()->database()); }

}  // namespace

QColor tagChipColor(const std::optional<QString>& color) {
  return storedColorOr(color, QColor::fromRgba(kTagFallback));
}

TagChipsField::TagChipsField(Config config, QWidget* parent) : QWidget(parent), config_(std::move(config)) {
  setObjectName(QStringLiteral("TagChipsField"));
  flow_ = new FlowLayout(this, 6, 4);
  flow_->setContentsMargins(0, 0, 0, 0);
  reload();
}

void TagChipsField::setPendingTagIds(std::optional<QStringList> ids) {
  config_.pendingTagIds = std::move(ids);
  // With a transaction the pending ids are stored but not shown, so there is nothing to redraw.
  if (!config_.transactionId) reload();
}

// May throw when it reads the database, so callers in transaction mode catch or report errors.
QStringList TagChipsField::currentIds() const {
  if (config_.transactionId)
    return tags().getTagIdsForTransaction(*config_.transactionId, config_.transactionType.value_or(QString()));
  return config_.pendingTagIds.value_or(QStringList());
}

void TagChipsField::reload() {
  std::vector<Tag> shown;
  // While locked the list stays empty and the tag chips are cleared, unlike a failed read, which
  // keeps them.
  if (AppSession::isUnlocked()) {
    try {
      const QStringList ids = currentIds();
      // Without ids the tag query is skipped. Chips follow the order of the scope's tag list, not
      // of the ids, and ids not found in that scope get no chip.
      if (!ids.isEmpty())
        for (Tag& t : tags().getAllTagsByScope(config_.scope))
          if (ids.contains(t.id)) shown.push_back(std::move(t));
    } catch (const std::exception& e) {
      // The chips shown stay as they were.
      AppErrorLogger::log(QStringLiteral("TagChipsField reload failed"), e);
      return;
    }
  }
  // Replaced only after the whole read has succeeded, so an exception cannot leave a half-filled
  // list.
  tags_ = std::move(shown);
  // A remove button's click can lead here, so the button must survive until its handler has
  // returned.
  clearLayoutLater(flow_);
  const ColorScheme& c = appColors();
  for (const Tag& t : tags_) {
    auto* chip = new QWidget;
    chip->setObjectName(QStringLiteral("tagChip"));
    chip->setProperty("tagId", t.id);
    // The id selector limits the border to the chip itself; a bare rule would also reach the
    // labels inside.
    chip->setStyleSheet(QStringLiteral("#tagChip { border: 1px solid %1; border-radius: 8px; }").arg(cssColor(c.outlineVariant)));
    auto* h = new QHBoxLayout(chip);
    h->setContentsMargins(8, 2, 2, 2);
    h->setSpacing(4);
    auto* dot = new QLabel;
    dot->setObjectName(QStringLiteral("tagDot"));
    dot->setPixmap(colorDotIcon(tagChipColor(t.color), 16).pixmap(16, 16));
    h->addWidget(dot);
    QLabel* name = new QLabel(t.name);
    QFont f = name->font();
    f.setPixelSize(12);
    name->setFont(f);
    h->addWidget(name);
    QToolButton* remove = makeIconButton(MaterialIcon::Close, QStringLiteral("Remove"), true);
    remove->setObjectName(QStringLiteral("removeTag"));
    remove->setFixedSize(20, 20);
    // Copied because t refers into tags_, which the next reload replaces while this button's
    // handler may still be running.
    const QString id = t.id;
    connect(remove, &QToolButton::clicked, this, [this, id] { removeTag(id); });
    h->addWidget(remove);
    flow_->addWidget(chip);
  }
  auto* add = new ChipButton(QStringLiteral("Add tag"));
  add->setObjectName(QStringLiteral("addTagChip"));
  add->setIcon(materialIcon(MaterialIcon::Add, c.onSurfaceVariant));
  QFont f = add->font();
  f.setPixelSize(12);
  add->setFont(f);
  connect(add, &QPushButton::clicked, this, &TagChipsField::addTag);
  flow_->addWidget(add);
}

void TagChipsField::addTag() {
  if (!AppSession::isUnlocked()) return;
  QStringList ids;
  if (!runReportingErrors(this, QStringLiteral("Error loading tags"), [&] { ids = currentIds(); })) return;
  // A first tag needs no question. Accepting is remembered by this field, while cancelling is not,
  // so the question then comes up again.
  if (!ids.isEmpty() && !warningAccepted_) {
    QLabel* text = makeWrappedLabel(QStringLiteral("You are adding a second tag to this transaction.\n\nMultiple tags "
                                                   "are supported but may make filtering harder."),
                                    TextRole::BodyMedium);
    AlertSpec spec;
    spec.title = QStringLiteral("Multiple Tags");
    spec.content = text;
    spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("cancelMultiple")},
                    {QStringLiteral("Add anyway"), ButtonVariant::Text, true, QStringLiteral("addAnyway")}};
    // The answer arrives in a callback, by which time the field may have been deleted.
    QPointer<TagChipsField> self(this);
    showYesNoDialog(this, spec, [self, ids](bool yes) {
      if (!self || !yes) return;
      self->warningAccepted_ = true;
      self->openPicker(ids);
    });
    return;
  }
  openPicker(ids);
}

void TagChipsField::openPicker(const QStringList& ids) {
  QPointer<TagChipsField> self(this);
  TagPickerSheet::show(this, config_.scope, ids, [self, ids](std::optional<Tag> tag) {
    // The session may have been locked while the picker was open, so it is checked again before
    // any write.
    if (!self || !AppSession::isUnlocked()) return;
    // No tag, or one already in the list taken when the picker opened, adds nothing; the chips are
    // still reloaded.
    if (tag && !ids.contains(tag->id)) {
      if (!self->config_.transactionId) {
        if (self->config_.onChanged) {
          // The new list goes only to the owner; config_.pendingTagIds is left as it was. With ids
          // a and b and tag c picked, the owner receives a, b, c.
          QStringList next = ids;
          next << tag->id;
          self->config_.onChanged(next);
        }
      } else {
        runReportingErrors(self, QStringLiteral("Error adding tag"), [&] {
          tags().addTagToTransaction(tag->id, *self->config_.transactionId,
                                     self->config_.transactionType.value_or(QString()));
        });
      }
    }
    // Tested again because the owner's callback or the error report may have deleted the field.
    if (self) self->reload();
  });
}

void TagChipsField::removeTag(const QString& tagId) {
  if (!AppSession::isUnlocked()) return;
  if (!config_.transactionId) {
    // Needs no error wrapper: without a transaction this only copies the pending ids.
    const QStringList ids = currentIds();
    if (config_.onChanged) {
      QStringList next;
      for (const QString& id : ids)
        if (id != tagId) next << id;
      config_.onChanged(next);
    }
  } else {
    runReportingErrors(this, QStringLiteral("Error removing tag"), [&] {
      tags().removeTagFromTransaction(tagId, *config_.transactionId, config_.transactionType.value_or(QString()));
    });
  }
  // Runs after a failed removal too, so the chips show what is stored, not what was asked for.
  reload();
}

}  // namespace cw
