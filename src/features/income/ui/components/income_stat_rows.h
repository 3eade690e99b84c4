#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace cw {

// A label over a ready-made value ("Gross" / "$2,400.00") on the paycheck
// detail; reacts to nothing.
class PaycheckMiniStat : public QWidget {
  Q_OBJECT
 public:
  PaycheckMiniStat(const QString& label, const QString& value, QWidget* parent = nullptr);
};

// The "Gross" and "Withheld" pair of one paycheck; withheld is gross minus
// net, not clamped.
QWidget* makePaycheckStatsRow(double gross, double net);

// One line of the safe-to-spend arithmetic: sign, label, amount and an
// information button whose tooltip explains the figure. The amount is shown
// as the currency format gives it, so a negative one keeps its own minus.
class SafeZoneBreakdownRow : public QWidget {
  Q_OBJECT
 public:
  SafeZoneBreakdownRow(const QString& sign, const QString& label, double amount, const QColor& color,
                       const QString& explanation, bool bold, QWidget* parent = nullptr);
  QLabel* signLabel() const { return sign_; }
  QLabel* amountLabel() const { return amount_; }
  QToolButton* infoButton() const { return info_; }

 private:
  QLabel* sign_;
  QLabel* amount_;
  QToolButton* info_;
};

}  // namespace cw
