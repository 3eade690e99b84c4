#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/onboarding/step7_credit_cards/credit_cards_actions.h"
#include "shared/widgets/form_dialog_helper.h"

class QLabel;
class QPushButton;

namespace cw {

class CardAdvancedFields;
class CardBasicFields;

// The form of one credit card. It returns the card as a CcDraft, or nothing
// when closed without saving. It writes only to attach reward rates (the
// card must be stored first) and to archive that card again when an add is
// closed without saving, however it is closed.
class CardSheet : public QWidget {
  Q_OBJECT
 public:
  // The reward-rates screen of a stored card, opened over the sheet.
  using RewardRatesScreen = std::function<QWidget*(const QString& cardId, const QString& cardName)>;
  struct Options {
    std::vector<FinancialInstitution> institutions;
    std::optional<CcDraft> draft;  // none when adding
    std::optional<QString> defaultInstitutionId;
    RewardRatesScreen rewardRatesScreen;  // the routed ManageRewardRatesScreen when not set
  };

  CardSheet(Options options, bool asDialog, QWidget* parent = nullptr);
  static FormBuilder builder(Options options);

  CardBasicFields* basicFields() const { return basic_; }
  CardAdvancedFields* advancedFields() const { return advanced_; }
  QPushButton* rewardsButton() const { return rewards_; }
  QPushButton* submitButton() const { return submit_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* advancedToggle() const { return toggle_; }
  bool advancedShown() const { return showAdvanced_; }
  void setAdvancedShown(bool shown);
  const CardChoices& choices() const { return choices_; }
  std::optional<QString> presavedId() const;
  bool savingRewards() const { return savingRewards_; }

  // Shows the messages of every shown field; true when all pass.
  bool validate();
  // The card as the fields describe it now.
  CcDraft currentDraft() const;
  void submit();
  void setupRewards();
  void cancelAndCleanup();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  struct Written;
  void change(const std::function<void(CardChoices&)>& edit);
  void refresh();
  void watchClose();
  CardTexts texts() const;

  Options options_;
  bool isEdit_;
  CardChoices choices_;
  bool showAdvanced_ = false;
  bool savingRewards_ = false;
  // The card written by the reward set-up, shared with the close watch.
  std::shared_ptr<Written> written_;
  bool watching_ = false;
  CardBasicFields* basic_;
  QPushButton* toggle_;
  QWidget* advancedBox_;
  CardAdvancedFields* advanced_;
  QPushButton* rewards_;
  QPushButton* cancel_;
  QPushButton* submit_;
};

}  // namespace cw
