#pragma once

#include "core/database/tables/credit_cards_table.h"
#include "features/transactions/ui/components/transaction_form_base.h"

namespace cw {

// The card half of the add-transaction dialog: a charge on a card, or a
// refund or credit when the amount is negative. Reads the draft's card half
// when made and writes it back when destroyed; the tags are not kept.
class CcChargeForm : public TransactionFormBase {
  Q_OBJECT
 public:
  using SaveAction = std::function<void(CcFormData, FormSaveDone)>;
  CcChargeForm(std::vector<Category> categories, std::vector<CreditCard> cards,
               std::function<void(std::optional<QString>)> onCardChanged, SaveAction onSave,
               QWidget* parent = nullptr);
  ~CcChargeForm() override;

  void setCards(std::vector<CreditCard> cards);
  void fillFrom(const ParsedRecord& record) override;
  void handleSave() override;
  void chooseCard(const QString& id);
  void setTagIds(QStringList ids) { tagIds_ = std::move(ids); }

  bool isRefund() const;
  const std::optional<QString>& cardId() const { return cardId_; }
  const QStringList& tagIds() const { return tagIds_; }
  CcFormData formData() const;

 protected:
  void refresh() override;

 private:
  void reportCardSoon();

  std::vector<CreditCard> cards_;
  std::function<void(std::optional<QString>)> onCardChanged_;
  SaveAction onSave_;
  std::optional<QString> cardId_;
  QStringList tagIds_;
  QWidget* noCards_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* cardBlock_ = nullptr;
  QWidget* refundBlock_ = nullptr;
  bool lastRefund_ = false;
};

}  // namespace cw
