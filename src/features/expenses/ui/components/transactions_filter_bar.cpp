/*
 * Builds the filter row of the transactions screen: an optional account picker, a kind picker and
 * the tag chips. The bar draws its state from the config it is given and reports a choice through
 * the config's callbacks, without changing that config itself. Tag changes travel from a chip or
 * the picker sheet to TagFilterChips, which makes a new id list and passes it to the bar's
 * callback. Each TagFilterChip knows only an id at first, and stays hidden until the tag list has
 * been read and the id found in it.
 */
#include "features/expenses/ui/components/transactions_filter_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/expenses/ui/components/ledger_icons.h"
#include "shared/widgets/tag_picker_sheet.h"
#include "shared/utils/color_parser.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

QColor tagDotColor(const std::optional<QString>& text) {
  return QColor::fromRgba(parseCategoryColor(text, kTagFallbackColor));
}

// Returns a chip without a parent, so the caller must put it in a layout or delete it. An empty
// onRemove gives a chip without the close button.
QWidget* makeTagChip(const Tag& tag, std::function<void()> onRemove) {
  const ColorScheme& c = appColors();
  auto* chip = new QFrame;
  chip->setObjectName(QStringLiteral("tagChip"));
  // The id selector limits the border to the frame itself; without it the labels inside would be
  // drawn with the same border.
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
    // The chip is the connection's context, so the callback is dropped together with it.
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
  // Hides the old tag at once, before the new one has been looked up.
  rebuild();
  load();
}

void TagFilterChip::load() {
  AppSession* session = AppSession::current();
  // Without a session tag_ is left as it is, which is empty after construction or a change of id,
  // so the chip stays hidden.
  if (!session) return;
  // Only the first list: a later rename shows when the chip loads again.
  const QString wanted = tagId_;
  tags_ = tagsDao(session->database())
              .watchAllTags(
                  [this, wanted](const std::vector<Tag>& tags) {
                    tags_.cancel();
                    // The id may have changed since this watch began; its list must not decide
                    // what the new id shows.
                    if (wanted != tagId_) return;
                    // If the id is not in the list, for example because the tag was deleted, tag_
                    // stays empty and the chip hides.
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

TagFilterChips::TagFilterChips(QStringList tagIds, LedgerKind kind, std::function<void(QStringList)> onChanged,
                               QWidget* parent)
    : QWidget(parent), tagIds_(std::move(tagIds)), kind_(kind), onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("TagFilterChips"));
  auto* flow = new FlowLayout(this, 6, 2);
  flow->setContentsMargins(0, 0, 0, 0);
  // The callbacks below hold this guarded pointer, which turns null when the widget is destroyed.
  QPointer<TagFilterChips> self(this);
  for (const QString& id : tagIds_) {
    auto* chip = new TagFilterChip(id, [self, id] {
      if (!self) return;
      QStringList rest = self->tagIds_;
      // Works on a copy and leaves tagIds_ unchanged; the receiver decides what happens with the
      // new list. Every occurrence of the id goes: a, b, a without a gives b.
      rest.removeAll(id);
      if (self->onChanged_) self->onChanged_(rest);
    });
    chip->setObjectName(QStringLiteral("tagFilter_") + id);
    flow->addWidget(chip);
  }
  auto* add = new ChipButton(QStringLiteral("Tag"));
  add->setObjectName(QStringLiteral("addTagFilter"));
  add->setIcon(materialIcon(ledgericons::Label, appColors().primary));
  QFont f = add->font();
  f.setPixelSize(12);
  add->setFont(f);
  connect(add, &QPushButton::clicked, this, &TagFilterChips::openPicker);
  add_ = add;
  flow->addWidget(add);
}

void TagFilterChips::openPicker() {
  QPointer<TagFilterChips> self(this);
  TagPickerSheet::show(this, tagScopeFor(kind_), tagIds_, [self](std::optional<Tag> tag) {
    // The sheet may answer without a tag, or after this widget is gone. A tag already in the
    // filter is ignored, so no duplicate is added or reported.
    if (!self || !tag || self->tagIds_.contains(tag->id)) return;
    QStringList next = self->tagIds_;
    next << tag->id;
    if (self->onChanged_) self->onChanged_(next);
  });
}

TransactionsFilterBar::TransactionsFilterBar(Config config, QWidget* parent) : QWidget(parent), config_(std::move(config)) {
  setObjectName(QStringLiteral("TransactionsFilterBar"));
  const ColorScheme& c = appColors();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, c.surfaceContainerLow);
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 4, 12, 6);
  column->setSpacing(2);
  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  if (config_.showAccountPicker) {
    accounts_ = new QComboBox;
    accounts_->setObjectName(QStringLiteral("accountPicker"));
    accounts_->setFrame(false);
    accounts_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    accounts_->setMaximumWidth(320);
    // This entry carries no data, which is how the handler below tells it from an account.
    accounts_->addItem(materialIcon(MaterialIcon::AccountBalance, c.outline), QStringLiteral("All accounts"));
    int current = 0;
    for (const BankAccountWithSnapshot& a : config_.accounts) {
      const QString label = a.institutionName ? a.name + QStringLiteral(" - ") + *a.institutionName : a.name;
      accounts_->addItem(materialIcon(MaterialIcon::AccountBalance, c.primary), label, a.id);
      // The account was just added, so it is the last entry: the second account has index 2. With
      // no selection, or an id not in the list, the index stays 0 and "All accounts" is shown.
      if (config_.selectedAccountId == a.id) current = accounts_->count() - 1;
    }
    accounts_->setCurrentIndex(current);
    accounts_->setStyleSheet(QStringLiteral("QComboBox { color: %1; }").arg(cssColor(current ? c.primary : c.outline)));
    // Without a callback the picker only displays the current account.
    accounts_->setEnabled(bool(config_.onAccountChanged));
    // activated comes from the user's choice alone, not from setCurrentIndex(). It also comes when
    // the same entry is chosen again, so the callback may receive the current account.
    connect(accounts_, &QComboBox::activated, this, [this](int index) {
      if (!config_.onAccountChanged) return;
      const QVariant id = accounts_->itemData(index);
      std::optional<QString> chosen;
      // Left empty for "All accounts", whose item data is invalid.
      if (id.isValid()) chosen = id.toString();
      config_.onAccountChanged(chosen);
    });
    first->addWidget(accounts_);
  }
  first->addStretch(1);
  kinds_ = new QComboBox;
  kinds_->setObjectName(QStringLiteral("kindPicker"));
  kinds_->setFrame(false);
  kinds_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  kinds_->addItem(materialIcon(MaterialIcon::Receipt, c.primary), QStringLiteral("Expenses"), QStringLiteral("expenses"));
  kinds_->addItem(materialIcon(MaterialIcon::TrendingUp, c.primary), QStringLiteral("Income"), QStringLiteral("income"));
  kinds_->addItem(materialIcon(ledgericons::List, c.primary), QStringLiteral("All"), QStringLiteral("all"));
  // The numbers follow the order of the three entries above: no mode is All at 2, true is Income
  // at 1, false is Expenses at 0. Reordering the entries means changing this line too.
  kinds_->setCurrentIndex(!config_.txMode ? 2 : *config_.txMode ? 1 : 0);
  kinds_->setStyleSheet(QStringLiteral("QComboBox { color: %1; }").arg(cssColor(c.primary)));
  connect(kinds_, &QComboBox::activated, this, [this](int index) {
    const LedgerKind kind = ledgerKindFromMenuValue(kinds_->itemData(index).toString());
    if (config_.onTxModeChanged) config_.onTxModeChanged(kind);
  });
  first->addWidget(kinds_);
  column->addLayout(first);
  // The chips get the current mode as well, since it sets which tags the picker sheet is opened
  // for.
  tags_ = new TagFilterChips(config_.tagIds, config_.txMode, [this](QStringList ids) {
    if (config_.onTagsChanged) config_.onTagsChanged(std::move(ids));
  });
  column->addWidget(tags_);
}

}  // namespace cw
