#pragma once

#include <QWidget>
#include <functional>

#include "core/database/daos/cc_models.h"
#include "shared/widgets/tx_leading_icon.h"

class QHBoxLayout;
class QSpacerItem;

namespace cw {

// The charge detail and edit the charge lines open (the card charge sheets
// by default); tests replace them.
struct CcChargeViews {
  std::function<void(QWidget* context, const CcChargeRow& charge, const CreditCardWithStats& card)> showDetail;
  // `done` gets true only when the charge was saved.
  std::function<void(QWidget* context, const CcChargeRow& charge, std::function<void(bool saved)> done)> showEdit;
};
CcChargeViews& ccChargeViews();

// "Pending", "Billed", else the stored status text.
QString chargeStatusLabel(const QString& status);
// Amber for pending, blue for billed, else the muted outline colour.
QColor chargeStatusColor(const QString& status);
// A reward shows from one cent on.
bool showsReward(const std::optional<double>& reward);

// The start of a charge line: the dot of its category colour (else the
// card's, else the primary colour), then the merchant, the date and category,
// the subscription chip and the notes.
void addChargeLineStart(QHBoxLayout* row, const CcChargeRow& charge, const std::optional<QString>& cardColor);

// A small star and the reward in that colour.
QWidget* makeRewardBadge(double reward, const QColor& color);

// One row of a card's charges column; a tap opens the charge's detail.
class ChargeColumnRow : public QWidget {
  Q_OBJECT
 public:
  ChargeColumnRow(const CcChargeRow& charge, const CreditCardWithStats& card, QWidget* parent = nullptr);
  // The painted amount: "+$25.00" in green for a credit.
  QString amountText() const { return amountText_; }
  bool isCredit() const { return credit_; }
  QColor amountInk() const;
  QFont amountFont() const { return amountFont_; }
  QRect amountRect() const;
  TxLeadingChoice leading() const { return lead_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  CcChargeRow charge_;
  CreditCardWithStats card_;
  TxLeadingChoice lead_;
  QString amountText_;
  bool credit_ = false;
  QFont amountFont_;
  // Owned by the layout.
  QSpacerItem* leadSpace_ = nullptr;
  QSpacerItem* amountSpace_ = nullptr;
};

// The detail card of the charge selected in the reconcile charges panel,
// with edit and delete.
class ReconcileChargeDetail : public QWidget {
  Q_OBJECT
 public:
  ReconcileChargeDetail(const CcChargeRow& charge, std::function<void()> onClose, std::function<void()> onChanged,
                        QWidget* parent = nullptr);
  void edit();
  void confirmDelete();

 private:
  CcChargeRow charge_;
  std::function<void()> onClose_;
  std::function<void()> onChanged_;
};

// Registers "ChargeColumnRow" ("charge" a CcChargeRow, "card" a
// CreditCardWithStats): the line other features show until "ChargeRow" exists.
void registerChargeColumnRow();

}  // namespace cw
