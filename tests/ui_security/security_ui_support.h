#pragma once

#include <QPushButton>
#include <QString>
#include <QTest>

#include "shared/widgets/pin_pad.h"

namespace cw::test {

// Types digits on the pad by clicking its keys.
inline void clickDigits(PinPad* pad, const QString& digits) {
  for (QChar c : digits) QTest::mouseClick(pad->digitKey(c.digitValue()), Qt::LeftButton);
}

// Digits, then Continue when the pad does not complete by itself.
inline void enterPin(PinPad* pad, const QString& digits) {
  clickDigits(pad, digits);
  if (digits.size() < pad->maxLength()) QTest::mouseClick(pad->continueButton(), Qt::LeftButton);
}

}  // namespace cw::test
