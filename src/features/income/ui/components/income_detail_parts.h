#pragma once

#include <QString>

#include "shared/widgets/material_icons.h"

class QBoxLayout;
class QPushButton;
class QWidget;

namespace cw {

// The top of an income detail page: the title in large bold type with the
// kind below it in muted text, and the amount at the right.
QWidget* makeIncomeDetailHeader(const QString& title, const QString& kind, double amount);

// A label and its value on an income detail page.
QWidget* makeIncomeDetailRow(const QString& label, const QString& value);

// An outlined button with a leading icon; in the error colour when `danger`.
QPushButton* makeIncomeDetailButton(const QString& text, MaterialIcon icon, bool danger);

}  // namespace cw
