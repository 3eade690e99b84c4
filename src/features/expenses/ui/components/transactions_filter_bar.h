#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/database/change_notifier.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/tags_table.h"
#include "features/expenses/account_ledger_logic.h"

class QComboBox;
class QPushButton;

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

// The tag picker's scope for a ledger kind: income tags for Income only.
inline QString tagScopeFor(LedgerKind kind) { return kind && *kind ? QStringLiteral("income") : QStringLiteral("expense"); }

// A wrap of one chip per active tag (each removable) and a compact "Tag"
// chip that asks the picker for one more; a tag already listed is ignored.
class TagFilterChips : public QWidget {
  Q_OBJECT
 public:
  TagFilterChips(QStringList tagIds, LedgerKind kind, std::function<void(QStringList)> onChanged,
                 QWidget* parent = nullptr);
  QPushButton* addButton() const { return add_; }
  void openPicker();

 private:
  QStringList tagIds_;
  LedgerKind kind_;
  std::function<void(QStringList)> onChanged_;
  QPushButton* add_;
};

// The narrow ledger's bar: the account picker ("All accounts" first, only
// when asked), the kind drop-down and the tag chips. It keeps no state.
class TransactionsFilterBar : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    std::vector<BankAccountWithSnapshot> accounts;
    bool showAccountPicker = false;
    std::optional<QString> selectedAccountId;
    LedgerKind txMode = false;
    std::function<void(std::optional<QString>)> onAccountChanged;  // none: the picker is disabled
    std::function<void(LedgerKind)> onTxModeChanged;
    QStringList tagIds;
    std::function<void(QStringList)> onTagsChanged;
  };
  explicit TransactionsFilterBar(Config config, QWidget* parent = nullptr);

  QComboBox* accountPicker() const { return accounts_; }
  QComboBox* kindPicker() const { return kinds_; }
  TagFilterChips* tagChips() const { return tags_; }

 private:
  Config config_;
  QComboBox* accounts_ = nullptr;
  QComboBox* kinds_;
  TagFilterChips* tags_;
};

}  // namespace cw
