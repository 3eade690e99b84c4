#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class QPainter;

namespace cw {

struct TxLeadingIconSpec {
  std::optional<QString> categoryColor;
  std::optional<QString> cardColor;
  std::optional<QString> loanColor;
  std::optional<QColor> color;
  bool isIncome = false;
  bool isInterest = false;
  bool isInternalTransfer = false;
  bool isCcPayment = false;
  bool isSavingsTransfer = false;
  bool isLoanPayment = false;
  bool isInvestment = false;
};

// What the icon shows, by the first rule that holds.
enum class TxLeadingKind { Interest, Transfer, CcPayment, Investment, LoanPayment, Savings, Income, Dot, Empty };
struct TxLeadingChoice {
  TxLeadingKind kind;
  QColor color;  // of the glyph or dot
};
TxLeadingChoice chooseTxLeadingIcon(const TxLeadingIconSpec& spec);

inline constexpr int kTxLeadingIconSize = 16;
// Paints the icon centred in a 16-pixel box at `topLeft`.
void paintTxLeadingIcon(QPainter& p, const QPointF& topLeft, const TxLeadingChoice& choice);

class TxLeadingIcon : public QWidget {
  Q_OBJECT
 public:
  explicit TxLeadingIcon(const TxLeadingIconSpec& spec, QWidget* parent = nullptr);
  TxLeadingChoice choice() const { return choice_; }
  QSize sizeHint() const override { return {kTxLeadingIconSize, kTxLeadingIconSize}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  TxLeadingChoice choice_;
};

}  // namespace cw
