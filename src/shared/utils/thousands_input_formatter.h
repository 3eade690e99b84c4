#pragma once

#include "shared/utils/input_formatters.h"

namespace cw {

// The amount fields' formatter: commas as thousands are typed, at most two
// decimals (further digits are dropped), the caret at the end. A minus sign
// is kept only when negatives are allowed and it stands first.
class ThousandsInputFormatter : public TextInputFormatter {
 public:
  explicit ThousandsInputFormatter(bool allowNegative = false) : allowNegative_(allowNegative) {}
  bool allowNegative() const { return allowNegative_; }

  [[nodiscard]] TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                                  const TextEditingValue& newValue) const override;

  // The text a form fills an amount field with: 1234.5 -> "1,234.50".
  static QString format(double value, int decimals = 2);

 private:
  bool allowNegative_;
};

}  // namespace cw
