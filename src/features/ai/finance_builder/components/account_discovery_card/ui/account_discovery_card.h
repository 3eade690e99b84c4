#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QValidator>
#include <functional>
#include <map>

#include "features/ai/finance_builder/components/account_discovery_card/discovery_card_logic.h"
#include "shared/widgets/card_frame.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace cw {

class FinanceBuilderProvider;
class FlowLayout;

// The colour of an account type on the builder's pages.
QColor discoveryTypeColor(const QString& type);

// The input rules of the in-place fields: amounts with at most two decimals,
// or a due day of one or two digits up to 31. A refused edit keeps the text.
class DiscoveryFieldValidator : public QValidator {
  Q_OBJECT
 public:
  enum class Kind { amount, dueDay };
  explicit DiscoveryFieldValidator(Kind kind, QObject* parent = nullptr) : QValidator(parent), kind_(kind) {}
  State validate(QString& input, int& pos) const override;

 private:
  Kind kind_;
};

// An in-place field of a card: Enter commits then saves; leaving it (a click
// elsewhere, Tab) commits without saving.
class DiscoveryInPlaceEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DiscoveryInPlaceEdit(QWidget* parent = nullptr);
  std::function<void(const QString&)> onCommit;
  std::function<void()> onSave;

 protected:
  void focusOutEvent(QFocusEvent* e) override;
};

// One discovered account of the session: its type, key figures (some typed in
// place), the full form, primary flag, card rewards, save and remove. It
// holds the account's id only and finds the account in the provider's
// session on every refresh, so it outlives list changes. The typed texts
// stay while unsaved (dirty); a clean card takes the session's values.
class AccountDiscoveryCard : public CardFrame {
  Q_OBJECT
 public:
  AccountDiscoveryCard(FinanceBuilderProvider* provider, QString discoveryId, QWidget* parent = nullptr);

  const QString& discoveryId() const { return discoveryId_; }
  // The step calls it on every provider notification.
  void refresh();

  bool isDirty() const { return dirty_; }
  bool rewardsExpanded() const { return rewardsExpanded_; }
  void setRewardsExpanded(bool expanded);
  // The text of one of the six figures (its in-place field).
  DiscoveryInPlaceEdit* field(discovery::CardField field) const;
  // The chips shown now, in order.
  const std::vector<discovery::PreviewChipSpec>& chips() const { return chips_; }
  QComboBox* typeSelector() const { return typeSelector_; }

  // Writes the six figures, clears dirty and marks the account configured.
  void save();
  void openEditDialog();
  void confirmDelete();
  void chooseType(const QString& type);
  void togglePrimary();

 private:
  DiscoveredAccount* account() const;
  void buildFields();
  void markDirty();
  void fillFields(const DiscoveredAccount& a);
  void rebuildHeader(const DiscoveredAccount& a);
  void rebuildChips(const DiscoveredAccount& a);
  void rebuildRewards(const DiscoveredAccount& a);
  void commit(discovery::CardField field, const QString& text);
  void writeConfigured(const QString& type, const discovery::DiscoveryFormValues& v);

  FinanceBuilderProvider* provider_;
  QString discoveryId_;
  bool dirty_ = false;
  bool rewardsExpanded_ = false;
  std::vector<discovery::PreviewChipSpec> chips_;
  std::map<discovery::CardField, DiscoveryInPlaceEdit*> fields_;
  std::map<discovery::CardField, QWidget*> fieldChips_;
  std::map<discovery::CardField, QLabel*> fieldLabels_;

  QComboBox* typeSelector_ = nullptr;
  QLabel* inAppBadge_ = nullptr;
  QLabel* configuredBadge_ = nullptr;
  CardFrame* rewardsBadge_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* edit_ = nullptr;
  QToolButton* delete_ = nullptr;
  QLabel* foundIn_ = nullptr;
  QWidget* chipBox_ = nullptr;
  FlowLayout* chipFlow_ = nullptr;
  QLabel* note_ = nullptr;
  CardFrame* primaryRow_ = nullptr;
  QWidget* rewardsPanel_ = nullptr;
};

}  // namespace cw
