/*
 * Builds one row of the allocation list from a draft: a category icon, the label above a subtitle,
 * edit and remove buttons, and a grip for dragging. The draft is read once, in the constructor, so
 * a changed draft needs a new tile. Button clicks run the two callbacks handed in. The grip has no
 * behaviour of its own here: AllocationsSection filters its events and calls setLifted() when a
 * drag starts and ends.
 */
#include "features/income/ui/components/alloc_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr auto kAllocBusinessIcon = MaterialIcon(0xe0af);
constexpr auto kReceiptLongIcon = MaterialIcon(0xef6e);
constexpr auto kDragIndicatorIcon = MaterialIcon(0xe945);

}  // namespace

// Codes are compared exactly, case included, so "Tax" ends at the empty circle just like a code
// that is not listed.
MaterialIcon allocationCategoryIcon(const QString& c) {
  if (c == QLatin1String("pretax")) return MaterialIcon::Receipt;
  if (c == QLatin1String("tax")) return MaterialIcon::AccountBalance;
  if (c == QLatin1String("investment")) return MaterialIcon::TrendingUp;
  if (c == QLatin1String("bank_split")) return MaterialIcon::SwapHoriz;
  if (c == QLatin1String("se_tax")) return kAllocBusinessIcon;
  if (c == QLatin1String("posttax")) return kReceiptLongIcon;
  return MaterialIcon::RadioButtonUnchecked;
}

AllocTile::AllocTile(const AllocDraft& draft, std::function<void()> onEdit, std::function<void()> onRemove,
                     QWidget* parent)
    : QWidget(parent), card_(new CardFrame), subtitle_(allocTileSubtitle(draft)) {
  setObjectName(QStringLiteral("allocTile"));
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  card_->setRadius(12);
  // Gives the card its resting colours. It touches card_ alone, which the initializer list has
  // already created, so it can run before the rest is built.
  setLifted(false);
  outer->addWidget(card_);
  auto* row = new QHBoxLayout(card_);
  row->setContentsMargins(12, 8, 4, 8);
  row->setSpacing(12);
  row->addWidget(new IconView(allocationCategoryIcon(draft.category), 22, c.primary), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new ElidedLabel(draft.label);
  title->setObjectName(QStringLiteral("allocTitle"));
  setTextRole(title, TextRole::BodyLarge);
  texts->addWidget(title);
  auto* sub = new ElidedLabel(subtitle_);
  sub->setObjectName(QStringLiteral("allocSubtitle"));
  setTextRole(sub, TextRole::BodySmall);
  setMutedText(sub);
  texts->addWidget(sub);
  row->addLayout(texts, 1);
  edit_ = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit allocation"), true);
  edit_->setObjectName(QStringLiteral("allocEdit"));
  // The callback is moved into the lambda and lives as long as the connection; an empty one makes
  // the click do nothing.
  connect(edit_, &QToolButton::clicked, this, [onEdit = std::move(onEdit)] {
    if (onEdit) onEdit();
  });
  row->addWidget(edit_);
  remove_ = makeIconButton(MaterialIcon::Delete, QStringLiteral("Remove allocation"), true);
  remove_->setObjectName(QStringLiteral("allocRemove"));
  connect(remove_, &QToolButton::clicked, this, [onRemove = std::move(onRemove)] {
    if (onRemove) onRemove();
  });
  row->addWidget(remove_);
  auto* handle = new IconView(kDragIndicatorIcon, 22, c.onSurfaceVariant);
  handle->setObjectName(QStringLiteral("allocDragHandle"));
  handle->setCursor(Qt::OpenHandCursor);
  // Arrow keys go to the widget with keyboard focus, so the grip has to accept focus for
  // reordering by key to work.
  handle->setFocusPolicy(Qt::StrongFocus);
  handle->setToolTip(QStringLiteral("Drag to reorder (or use the up and down keys)"));
  handle->setAccessibleName(QStringLiteral("Reorder ") + draft.label);
  handle->setFixedSize(28, 28);
  handle_ = handle;
  row->addWidget(handle_, 0, Qt::AlignVCenter);
}

QString AllocTile::subtitle() const { return subtitle_; }

void AllocTile::setLifted(bool lifted) {
  const ColorScheme& c = appColors();
  card_->setFill(lifted ? c.surfaceContainerHigh : c.surfaceContainerLow);
  card_->setBorder(lifted ? c.primary : c.outlineVariant, 1);
}

}  // namespace cw
