#pragma once

#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "features/investments/investment_page_logic.h"

class QVBoxLayout;

namespace cw {

class InvestmentPageProvider;

enum class InvChipTone { ok, warn, mute };

struct InvChipSpec {
  QString label;
  InvChipTone tone = InvChipTone::mute;
  bool operator==(const InvChipSpec&) const = default;
};

// The status chips of an account: its all-time return, the 401(k) flag and
// when the next check-in is due, against `now`.
std::vector<InvChipSpec> investmentHeaderChips(const InvestmentAccountWithSnapshot& a, const InvestmentTotals& t,
                                               const QDateTime& now);
// Institution and last check-in joined by " · "; none when both are missing.
std::optional<QString> investmentHeaderSubtitle(const InvestmentAccountWithSnapshot& a);
// Of the institution when it is set (an empty one gives "?"), else of the name.
QString investmentHeaderInitials(const InvestmentAccount& a);
// Changes only with contributions after the latest check-in.
QString investmentBalanceCaption(const InvestmentAccountWithSnapshot& a);

enum class InvMathTone { plain, gain, loss, primary };
struct InvMathItem {
  bool isOperator = false;
  QString text;   // the operator, or the term's value
  QString label;  // a term's caption
  InvMathTone tone = InvMathTone::plain;
  bool operator==(const InvMathItem&) const = default;
};
// first snapshot + contributed (− withdrawn) + market gain = balance; empty
// before the first check-in.
std::vector<InvMathItem> investmentBalanceMathItems(const InvestmentTotals& t);

inline const QString kInvMathEmptyText = QStringLiteral("Record a check-in to see how this balance is worked out.");

// A small rounded status label in one of the three tones.
class InvChip : public QLabel {
  Q_OBJECT
 public:
  InvChip(const QString& label, InvChipTone tone, QWidget* parent = nullptr);
  InvChipTone tone() const { return tone_; }
  static QColor ink(InvChipTone tone);
  static QColor fill(InvChipTone tone);

 private:
  InvChipTone tone_;
};

// The worked-out balance in a framed strip.
class InvestmentBalanceMath : public QFrame {
  Q_OBJECT
 public:
  explicit InvestmentBalanceMath(const InvestmentTotals& totals, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The card at the top of the investment account page. Built only while the
// provider holds the account; rebuilt on each of its notifications.
class InvestmentPageHeader : public QFrame {
  Q_OBJECT
 public:
  InvestmentPageHeader(InvestmentPageProvider* provider, bool wide, QWidget* parent = nullptr);
  bool isWide() const { return wide_; }
  void rebuild();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPointer<InvestmentPageProvider> provider_;
  bool wide_;
  QColor color_;
};

}  // namespace cw
