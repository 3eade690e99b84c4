#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "features/credit_cards/reconcile_logic.h"
#include "shared/utils/pending_date_rule.h"
#include "shared/widgets/pending_attachments.h"

class QFrame;
class QHBoxLayout;
class QLineEdit;
class QStackedLayout;

namespace cw {

class ModalOverlay;
class NotesEdit;
class PendingAttachmentPicker;
class QuickDateRow;
class ReconcileChargesPanel;
class ReconcileFormPanel;

struct CcReconcileServices {
  std::function<void()> startCheckpoint;
};
CcReconcileServices& ccReconcileServices();

// Pays one card's statement: compares it with the billed charges, takes an
// adjustment or interest, the paying account (checked for a recorded
// balance and an overdraft), the date, pending, notes and a screenshot, and
// records the payment over the charges.
class CcReconcileScreen : public QWidget {
  Q_OBJECT
 public:
  // Quiet time after the last statement keystroke before the preview runs.
  static int previewDelayMs;
  // From this width the charges stand beside the form.
  static constexpr int kWideWidth = 720;

  explicit CcReconcileScreen(const CreditCardWithStats& card, QWidget* parent = nullptr);

  const CreditCardWithStats& card() const { return card_; }
  const ReconcileGate& gate() const { return gate_; }
  const std::optional<CcChargeRow>& selectedCharge() const { return selectedCharge_; }
  const QDateTime& paymentDate() const { return paymentDate_; }
  const PendingDateRule& pendingRule() const { return pendingRule_; }
  bool interestYes() const { return interestYes_; }
  const std::vector<ChargeAllocation>& preview() const { return preview_; }
  int previewRuns() const { return previewRuns_; }
  const QTimer& previewTimer() const { return previewTimer_; }
  const PendingAttachmentList& attachments() const { return attachments_; }
  bool isEmptyState() const;
  bool isWide() const { return wide_; }
  QString title() const;

  QLineEdit* statementField() const { return statement_; }
  QLineEdit* interestField() const { return interest_; }
  NotesEdit* notesField() const { return notes_; }
  QuickDateRow* dateRow() const { return dateRow_; }
  ReconcileChargesPanel* chargesPanel() const { return chargesPanel_; }
  ReconcileFormPanel* formPanel() const { return formPanel_; }

  // The user's actions, as the panels report them.
  void loadCharges();
  void onStatementChanged(const QString& text);
  void setPaymentDay(const QDateTime& day);
  ModalOverlay* pickPaymentDate();
  void tapCharge(const CcChargeRow& charge);
  void selectAccount(const QString& id);
  void setInterestAnswer(bool yes);
  void addAdjustment();
  void ignoreDifference();
  void acknowledgeOverdraft();
  void setPendingByHand(bool pending);
  void setAttachments(PendingAttachmentList attachments);
  void confirm();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildReady();
  void applyLayout();
  void scheduleAllocationPreview();
  void runAllocationPreview();
  void refresh();

  CreditCardWithStats card_;
  ReconcileGate gate_;
  std::optional<CcChargeRow> selectedCharge_;
  QDateTime paymentDate_;
  bool interestYes_ = false;
  PendingDateRule pendingRule_;
  PendingAttachmentList attachments_;
  std::vector<ChargeAllocation> preview_;
  int previewRuns_ = 0;
  QTimer previewTimer_;
  std::optional<bool> laidOutWide_;
  bool wide_ = false;

  QLineEdit* statement_ = nullptr;
  QLineEdit* interest_ = nullptr;
  NotesEdit* notes_ = nullptr;
  PendingAttachmentPicker* attachmentPicker_ = nullptr;
  QStackedLayout* body_ = nullptr;
  QWidget* emptyPage_ = nullptr;
  QWidget* ready_ = nullptr;
  QWidget* rightColumn_ = nullptr;
  QFrame* vDivider_ = nullptr;
  QFrame* hDivider_ = nullptr;
  QuickDateRow* dateRow_ = nullptr;
  ReconcileChargesPanel* chargesPanel_ = nullptr;
  ReconcileFormPanel* formPanel_ = nullptr;
};

// Lets the card screens open reconcile-and-pay ("card": the card with its
// totals) through the router's registry.
void registerCcReconcileScreen(CcReconcileServices services);

}  // namespace cw
