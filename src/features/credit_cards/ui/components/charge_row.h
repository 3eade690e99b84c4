#pragma once

#include <QLabel>
#include <QWidget>
#include <optional>

#include "core/database/daos/cc_models.h"
#include "shared/widgets/accessible_parts.h"

class QKeyEvent;
class QToolButton;

namespace cw {

class ModalOverlay;

// The chip of a charge's subscription flag on the card charge lines:
// "Recurring monthly", "Annual", "Quarterly" or the flag itself.
class ChargeSubscriptionChip : public QLabel {
  Q_OBJECT
 public:
  explicit ChargeSubscriptionChip(const QString& flag, QWidget* parent = nullptr);
  static QString textFor(const QString& flag);
};

// One card charge in a list: dot, merchant and amount, the date line, the
// subscription chip, the reward earned and the notes; "Mark as billed" on a
// pending one. A swipe towards the start asks to hide it; a tap opens the
// detail when the card is known, as Return and Space do when Tab stopped on
// it. A reader reads it by its texts, as a button when it opens.
class ChargeRow : public QWidget, public PressableSpoken {
  Q_OBJECT
 public:
  static constexpr double kRewardShownFrom = 0.01;
  // How far (share of the width) a swipe must go to ask.
  static constexpr double kSwipeShare = 0.35;

  ChargeRow(const CcChargeRow& charge, bool showCardName, std::optional<CreditCardWithStats> card,
            QWidget* parent = nullptr);

  const CcChargeRow& charge() const { return charge_; }
  bool isThreeLine() const { return threeLine_; }
  QString dateLine() const;
  QToolButton* markBilledButton() const { return markBilled_; }
  int swipeOffset() const { return offset_; }
  QSize sizeHint() const override;

  void markBilled();
  // The question a finished swipe asks; a yes hides the charge.
  ModalOverlay* askHide();
  // The charge's detail, when the card is known.
  void open();

  QAccessible::Role spokenRole() const override { return card_ ? QAccessible::Button : QAccessible::StaticText; }
  bool spokenPressable() const override { return card_.has_value(); }
  void spokenPress() override { open(); }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  const QWidget* spokenWidget() const override { return this; }
  void setOffset(int offset);

  CcChargeRow charge_;
  bool showCardName_;
  std::optional<CreditCardWithStats> card_;
  bool threeLine_ = false;
  QWidget* content_ = nullptr;
  QToolButton* markBilled_ = nullptr;
  int offset_ = 0;
  int pressX_ = 0;
  bool pressed_ = false;
  bool dragged_ = false;
};

}  // namespace cw
