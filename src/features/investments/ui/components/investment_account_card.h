#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "core/database/daos/institutions_dao.h"
#include "core/database/daos/investments_dao.h"
#include "shared/widgets/card_frame.h"

class QLabel;

namespace cw {

// The card's own type label and colour: 401(k), IRAs, brokerage and crypto
// have one; HSA, other and unknown types read no tag in the theme's
// secondary colour.
std::optional<QString> investmentCardTypeLabel(const std::optional<QString>& accountType);
QColor investmentCardTypeColor(const std::optional<QString>& accountType);

// One investment account as a card; the whole card opens the account page.
class InvestmentAccountCard : public CardFrame {
  Q_OBJECT
 public:
  static constexpr QRgb kLossDrawing = 0xFFEF5350;
  InvestmentAccountCard(InvestmentAccountWithSnapshot account, std::optional<FinancialInstitution> broker,
              QWidget* parent = nullptr);
  // The colour of the drawing and tag before a loss turns the drawing red.
  QColor cardColor() const { return color_; }
  // The drawing's colour.
  QColor drawingColor() const { return drawing_; }
  // Empty when no gain shows.
  QString gainText() const;

 private:
  InvestmentAccountWithSnapshot account_;
  QColor color_;
  QColor drawing_;
  QLabel* gain_ = nullptr;
};

}  // namespace cw
