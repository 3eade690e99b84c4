#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/painted_part.h"

class QVBoxLayout;

namespace cw {

class BentoCard;
class CcRowPart;

// One card that owes: its colour square, its name (cut to fit, whole on
// hover) over its utilisation bar, and the owed figure over its share of
// the limit. Painted whole in the room its layout keeps, where the
// labels stood: as widgets each row was five more, each styled by the sheet.
class CcCardRow : public CardFrame {
  Q_OBJECT
 public:
  CcCardRow(const CreditCardWithStats& card, std::function<void()> onTap, QWidget* parent = nullptr);
  QString name() const { return name_.value; }
  QString owedText() const { return owed_.value; }
  // Empty without a usable limit (no bar then either).
  QString utilisationText() const { return share_.value; }
  QColor swatchColor() const { return swatch_; }
  static QFont nameFont();
  static QFont owedFont();
  static QFont utilisationFont();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  // Laid out once, drawn at each paint.
  PaintedText name_;
  PaintedText owed_;
  PaintedText share_;
  QColor swatch_;
  // Owned by the layout.
  CcRowPart* swatchSpace_ = nullptr;
  CcRowPart* nameSpace_ = nullptr;
  CcRowPart* owedSpace_ = nullptr;
  CcRowPart* shareSpace_ = nullptr;
};

// What is owed on credit cards: the total, one row per card that owes
// (largest first, each opening its card's page) and a row counting the
// others. A tap elsewhere opens the Transactions tab.
class CcStrip : public QWidget {
  Q_OBJECT
 public:
  explicit CcStrip(std::vector<CreditCardWithStats> cards, QWidget* parent = nullptr);
  void setCards(std::vector<CreditCardWithStats> cards);
  BentoCard* card() const { return card_; }

  void openCard(const QString& cardId);

 private:
  void rebuild();

  std::vector<CreditCardWithStats> cards_;
  QVBoxLayout* slot_ = nullptr;
  BentoCard* card_ = nullptr;
};

}  // namespace cw
