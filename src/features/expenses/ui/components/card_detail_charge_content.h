#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/tables/categories_table.h"

class QPushButton;
class QVBoxLayout;

namespace cw {

class ModalOverlay;

// One card charge in full: amount, date and status, category, notes and
// reward, its scheduled links and attachments, and by status the moves,
// edit, delete, auto-categorize and the payment that paid it. Every change
// ends by closing the content (its close callback when embedded, else its
// frame); the lists follow through their own queries.
class CardDetailChargeContent : public QWidget {
  Q_OBJECT
 public:
  CardDetailChargeContent(const CcChargeRow& charge, const CreditCardWithStats& card, bool withHandle,
                          std::function<void()> onClose = {}, QWidget* parent = nullptr);

  const CcChargeRow& charge() const { return charge_; }
  bool aiAvailable() const { return aiAvailable_; }
  bool isCategorizing() const { return categorizing_; }
  // The action buttons as shown, by text.
  QStringList actionTexts() const;
  QPushButton* action(const QString& text) const;

  void markBilled();
  void moveBackToPending();
  ModalOverlay* confirmDelete();
  ModalOverlay* moveToCard();
  // The move itself, once a card was chosen.
  void moveTo(const CreditCardWithStats& target);
  void openBatch();
  void autoCategorize();
  void showEditSheet();
  void close();

 private:
  void render();
  // Runs a write; on success the content closes, on failure it stays open.
  void writeAndClose(const QString& what, const std::function<void()>& write);

  CcChargeRow charge_;
  CreditCardWithStats card_;
  bool withHandle_;
  std::function<void()> onClose_;
  bool aiAvailable_ = false;
  bool categorizing_ = false;
  std::vector<Category> categories_;
  QVBoxLayout* actions_ = nullptr;
  QWidget* aiBox_ = nullptr;
};

// "Delete Charge?"'s text: what payments put on the charge stays on the
// card as a credit; what a credit paid is owed again.
QString deleteChargeQuestion(const CcChargeRow& charge);

// The reward line's text: "1.5% = $0.75", or nothing when the effective
// percent is not above 0.
std::optional<QString> chargeRewardText(const CcChargeRow& charge);

// The charge in a dialog at most 420 wide from 600, else in a sheet with a
// drag handle.
void showCcChargeDetail(QWidget* context, const CcChargeRow& charge, const CreditCardWithStats& card);

// The other visible cards to move the charge to; onChosen gets the card, or
// nothing for "Cancel" or a dismissal.
ModalOverlay* showMoveChargeCardDialog(QWidget* context, const CcChargeRow& charge,
                                       std::function<void(std::optional<CreditCardWithStats>)> onChosen);

// Lets other features show a charge: the content embedded by its name
// ("CardDetailChargeContent": "charge", "card", "onClose") and the dialog or
// sheet by the opener "CcChargeDetail" ("charge", "card").
void registerCardChargeDetail();

}  // namespace cw
