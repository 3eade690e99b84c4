#pragma once

class QLineEdit;

namespace cw {

// Dresses a line edit for typing an amount: "$" before the text, a number
// keyboard, commas as thousands and at most two decimals, no minus sign.
void setUpAmountEdit(QLineEdit* edit);

}  // namespace cw
