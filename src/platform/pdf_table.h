#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace cw {

// One cell of a printed table: its text and, when set, its own ink colour
// ("#RRGGBB").
struct PdfCell {
  QString text;
  std::optional<QString> color;
  PdfCell() = default;
  PdfCell(QString t) : text(std::move(t)) {}              // NOLINT: cells are written as plain texts
  PdfCell(const char* t) : text(QString::fromUtf8(t)) {}  // NOLINT
  PdfCell(QString t, QString c) : text(std::move(t)), color(std::move(c)) {}
  bool operator==(const PdfCell&) const = default;
};

struct PdfTableRow {
  std::vector<PdfCell> cells;
  bool bold = false;
  bool operator==(const PdfTableRow&) const = default;
};

// A table as the PDF layout draws it: the column titles (the header band,
// drawn once even when the table continues on the next page), the rows, and
// the column widths as ratios of the full width; no ratios sizes the columns
// by their content, still spanning the full width.
struct PdfTable {
  std::vector<QString> columns;
  std::vector<double> ratios;
  std::vector<PdfTableRow> rows;
  bool operator==(const PdfTable&) const = default;
};

// The texts of a table's body, for checks and reviews.
inline std::vector<std::vector<QString>> tableTexts(const PdfTable& t) {
  std::vector<std::vector<QString>> out;
  for (const PdfTableRow& r : t.rows) {
    std::vector<QString> line;
    for (const PdfCell& c : r.cells) line.push_back(c.text);
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace cw
