#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "shared/widgets/material_icons.h"

class QWidget;

namespace cw {

// Small label-and-value views that detail screens place in their layouts.
// Each row carries "detailLabel" and "detailValue" properties for tests.

// The label in a fixed-width column in the outline colour, an optional
// colour dot, then the value, aligned to the top.
QWidget* makeDetailRow(const QString& label, const QString& value, int labelWidth, int verticalPadding,
                       const std::optional<QColor>& dot = std::nullopt);

// A 16-pixel icon in the outline colour, then the label (small, outline
// colour) above the value.
QWidget* makeIconDetailRow(MaterialIcon icon, const QString& label, const QString& value);

// The label at the left and the value at the right, in the value colour when
// given and bold when asked; 2 pixels above and below.
QWidget* makeSummaryRow(const QString& label, const QString& value, const std::optional<QColor>& valueColor = std::nullopt,
                        bool bold = false);

// A document fact: the label in a 110-pixel column, 8 pixels above and below.
QWidget* makeInfoRow(const QString& label, const QString& value);

// The value of the row labelled `label` among the rows above inside `view`,
// or an empty string when none shows.
QString detailRowValue(const QWidget* view, const QString& label);

// A screen's title block: a small caption above a bold subtitle that is cut
// with an ellipsis when too long.
QWidget* makeCaptionTitle(const QString& caption, const QString& subtitle);

}  // namespace cw
