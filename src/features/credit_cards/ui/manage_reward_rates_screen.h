#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/cc_models.h"
#include "features/credit_cards/reward_auto_link.h"
#include "features/credit_cards/reward_rates_logic.h"
#include "features/credit_cards/ui/components/add_edit_rate_sheet.h"

class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace cw {

class BusySpinner;
class FormDialogHeader;
class FormRoute;
class ModalOverlay;

// What the reward screens use beyond the open session.
struct RewardRateScreenServices {
  std::shared_ptr<CategorySuggester> suggester;  // "not configured" when unset
};
RewardRateScreenServices& rewardRateScreenServices();
// Registers ManageRewardRatesScreen (values "cardId", "cardName", "asDialog")
// and RewardsByCategoryScreen with the router.
void registerRewardRateScreens(RewardRateScreenServices services);

// The frame both rate lists share. As a page: a title bar and the list;
// adding and editing open the form as a sheet. In a dialog: a list state
// and a form state, the form embedded and built afresh for every rate.
class RewardRatesFrame : public QWidget {
  Q_OBJECT
 public:
  bool asDialog() const { return asDialog_; }
  bool showingForm() const;
  // The embedded form (dialog mode), or null.
  AddEditRateSheet* embeddedForm() const { return form_; }
  QString formKey() const;
  QString headerTitle() const;
  QToolButton* addButton() const { return add_; }
  void backToList();
  QSize sizeHint() const override;

 protected:
  RewardRatesFrame(const QString& cardName, bool asDialog, QWidget* parent);
  // Before the add button.
  void addHeaderAction(QWidget* w);
  // Empties the list; the caller adds its rows.
  QVBoxLayout* resetList();
  void addEmptyState(std::function<void()> onAdd);
  void addSummary(const QString& summary);
  void showEmbeddedForm(AddEditRateOptions options, const QString& key);
  FormRoute* openFormSheet(AddEditRateOptions options);

 private:
  void updateHeader();

  QString title_;
  bool asDialog_;
  QWidget* actions_ = nullptr;
  FormDialogHeader* header_ = nullptr;
  QToolButton* back_ = nullptr;
  QToolButton* add_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QWidget* listHost_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QWidget* formScroll_ = nullptr;
  QVBoxLayout* formHost_ = nullptr;
  QPointer<AddEditRateSheet> form_;

 protected:
  virtual void startAdd() = 0;
};

// The rates of a stored card, live; every change is written at once.
class ManageRewardRatesScreen : public RewardRatesFrame {
  Q_OBJECT
 public:
  ManageRewardRatesScreen(QString cardId, QString cardName, bool asDialog,
                          std::shared_ptr<CategorySuggester> suggester = nullptr, QWidget* parent = nullptr);
  const std::vector<CcRewardRateRow>& rates() const { return rates_; }
  void startAdd() override;
  void startEdit(const CcRewardRateRow& rate);
  ModalOverlay* confirmRemove(const CcRewardRateRow& rate);
  void autoLink();
  bool isLinking() const { return linking_; }
  QToolButton* autoLinkButton() const { return autoLink_; }

 private:
  void render();
  AddEditRateOptions formOptions(const std::optional<CcRewardRateRow>& rate);

  QString cardId_;
  std::shared_ptr<CategorySuggester> suggester_;
  std::vector<CcRewardRateRow> rates_;
  bool linking_ = false;
  QToolButton* autoLink_ = nullptr;
  BusySpinner* linkSpinner_ = nullptr;
  Subscription watch_;
  bool running_ = false;  // a run is under way, also before the model answers
};

// The rates of a card not stored yet, in memory; every change hands the
// whole list, copied, to onChanged.
class PendingRatesOverviewScreen : public RewardRatesFrame {
  Q_OBJECT
 public:
  using OnChanged = std::function<void(const std::vector<PendingRewardRate>&)>;
  PendingRatesOverviewScreen(const QString& cardName, std::vector<PendingRewardRate> rates, OnChanged onChanged,
                             bool asDialog, QWidget* parent = nullptr);
  const std::vector<PendingRewardRate>& rates() const { return rates_; }
  void startAdd() override;
  void startEdit(int index);
  void add(const PendingRewardRate& rate);
  // Dialog mode: replaces the rate being edited; nothing without one.
  void update(const PendingRewardRate& rate);
  void replaceAt(int index, const PendingRewardRate& rate);
  void remove(int index);

 private:
  void changed();
  void render();

  std::vector<PendingRewardRate> rates_;
  OnChanged onChanged_;
  std::optional<int> editingIndex_;
};

}  // namespace cw
