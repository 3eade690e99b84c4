#pragma once

#include <QColor>
#include <QWidget>

namespace cw {

class LoanPageProvider;

inline constexpr QRgb kOweLoanColor = 0xFFC62828;
inline constexpr QRgb kGivenLoanColor = 0xFF7B1FA2;

// The loan page's card: avatar, name, chips, what is left and the
// borrowed − paid off = left sum with its progress bar. Built for the
// provider's current values; the page builds a new one on each change.
class LoanPageHeader : public QWidget {
  Q_OBJECT
 public:
  LoanPageHeader(LoanPageProvider* provider, bool wide, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor colour_;
};

}  // namespace cw
