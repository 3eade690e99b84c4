#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

#include "features/accounts/card_activity_logic.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/material_icons.h"

class QLabel;
class QPushButton;

// Pieces the card, loan, goal and investment ledgers share: the tint of a
// row and the caption row of a section.
namespace cw {

// The tint's own colour: pending amber, billed blue, processing orange.
QColor cardLedgerTintBase(CardLedgerTint tint);
// A row's background: the tint's colour at 14 % over the surface.
QColor cardLedgerRowColor(CardLedgerTint tint);
// The same colour at `alpha` over the surface.
QColor cardLedgerTintOverSurface(CardLedgerTint tint, double alpha);

inline constexpr int kCardLedgerHeaderHeight = 30;        // without an action
inline constexpr int kCardLedgerActionHeaderHeight = 36;  // with one

// The caption of a ledger section: a bold small title (tinted, or muted
// without a tint) and, when an action is given, a compact outlined button
// at the right.
class CardLedgerSectionHeader : public QFrame, public SpokenWidget {
  Q_OBJECT
 public:
  // A section of the list it heads: its title, with its button inside.
  QString spokenName() const override { return title(); }
  QAccessible::Role spokenRole() const override { return QAccessible::Grouping; }
  CardLedgerSectionHeader(QString title, std::optional<CardLedgerTint> tint = std::nullopt,
                          std::optional<QString> actionLabel = std::nullopt,
                          std::optional<MaterialIcon> actionIcon = std::nullopt, std::function<void()> onAction = {},
                          QWidget* parent = nullptr);
  QString title() const;
  const std::optional<CardLedgerTint>& tint() const { return tint_; }
  QPushButton* actionButton() const { return action_; }
  QColor titleColor() const;
  // The painted background; none without a tint.
  std::optional<QColor> background() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::optional<CardLedgerTint> tint_;
  QLabel* title_;
  QPushButton* action_ = nullptr;
  std::function<void()> onAction_;
};

}  // namespace cw
