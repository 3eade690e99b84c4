#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace cw {

// "Mark as scheduled payment" with a chevron; once linked, the icon takes
// the primary colour and the linked bill's or subscription's name shows below.
QWidget* makeScheduledPaymentTile(const std::optional<QString>& linkedName, std::function<void()> onTap);

}  // namespace cw
