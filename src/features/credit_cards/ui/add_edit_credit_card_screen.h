#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "features/credit_cards/card_form_logic.h"
#include "features/credit_cards/ui/components/card_form_body.h"

namespace cw {

class FormScreenShell;

struct AddEditCreditCardOptions {
  std::optional<CreditCardWithStats> card;  // edit mode when given
  bool asDialog = false;
  // Read only when adding.
  std::optional<QString> prefillName;
  std::optional<QString> prefillInstitutionId;
  std::optional<double> prefillApr;  // percent
  std::optional<int> prefillDueDay;
  std::optional<int> prefillStatementDay;
  std::optional<QString> prefillLastFour;
  std::optional<QString> prefillCardNetwork;
  std::optional<double> prefillCreditLimit;
  std::optional<std::vector<PendingRewardRate>> prefillRewards;
  // Configure mode: a "Balance owed" field, opened with the amount given.
  bool askBalanceOwed = false;
  std::optional<double> prefillBalanceOwed;
  // Configure mode: the card is handed here, once, instead of being written.
  std::function<void(const ConfiguredCard&)> onConfigure;
};

// Adds or edits a credit card, or (configure mode) collects one for the
// caller. Closes itself after a save.
class AddEditCreditCardScreen : public QWidget {
  Q_OBJECT
 public:
  explicit AddEditCreditCardScreen(AddEditCreditCardOptions options, QWidget* parent = nullptr);

  bool isEdit() const { return options_.card.has_value(); }
  bool isConfiguring() const { return static_cast<bool>(options_.onConfigure); }
  bool showAsEdit() const;
  QString title() const;
  CardFormBody* body() const { return body_; }
  const CardFormBodyState& state() const { return state_; }
  bool isSaving() const { return state_.saving; }
  // The values typed and chosen now.
  CardFormInput currentInput() const;
  QSize sizeHint() const override;

  void save();
  // Configure mode, closing without a save: hands the card back once.
  void handBackOnClose();
  void setInstitution(const std::optional<QString>& id);
  void setPendingRates(std::vector<PendingRewardRate> rates);
  void openPendingRatesOverview();
  void openInterestScreen();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void loadInstitutions();
  void redraw();
  void setSaving(bool on);
  void handBack();
  std::optional<QString> institutionName(const std::optional<QString>& id) const;

  AddEditCreditCardOptions options_;
  CardFormBodyState state_;
  bool handedBack_ = false;
  CardFormBody* body_ = nullptr;
  FormScreenShell* shell_ = nullptr;
};

// A dialog from a window width of 700, else a page.
void openCreditCardForm(QWidget* context, AddEditCreditCardOptions options = {});

}  // namespace cw
