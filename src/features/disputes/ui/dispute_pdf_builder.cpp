/*
 * Lays out a dispute as a PDF report and returns its bytes. The content is written top to bottom
 * through one PdfFlowWriter: title, account and period, a table of balances, then classification
 * and resolution details, with a footer last. The footer is composed and measured first, because
 * each labelled paragraph is limited by the room left above it.
 */
#include "features/disputes/ui/dispute_pdf_builder.h"

#include <algorithm>

#include "core/clock.h"
#include "platform/gui/pdf_flow_writer.h"
#include "shared/utils/format_ms.h"

namespace cw {

namespace {

constexpr qreal kSectionSize = 11;
constexpr qreal kSectionSpace = 6;
// Used both in the reserved height and as the real gap before the footer, so the two stay equal.
constexpr qreal kFooterGap = 24;

// Two decimals without grouping: USD and -1234.5 give "USD -1234.50".
QString amountCell(const QString& currency, double v) { return currency + u' ' + QString::number(v, 'f', 2); }

}  // namespace

QByteArray buildDisputePdf(const DisputeExportData& d) {
  PdfFlowStyle style;
  style.margin = 72;
  style.tableFontSize = 10;
  style.cellPadX = 6;
  style.cellPadY = 6;
  style.gridColor = Qt::black;
  style.gridWidth = 1;
  style.headerBand = QColor(0xEE, 0xEE, 0xEE);
  PdfFlowWriter w({}, {}, style);

  const QString footer = QStringLiteral("This document was generated from Coinwren on ") + formatMs(nowMs()) +
                         QStringLiteral(". No Coinwren or QuillmereLabs servers were involved in its creation.");
  const PdfTextStyle footerStyle{9, false, QColor(0x9E, 0x9E, 0x9E)};
  // Everything above keeps this much free, so the footer is always on page one.
  const qreal footerReserve = kFooterGap + w.textHeight(footer, footerStyle);
  // Room is worked out anew on each call, since earlier paragraphs have used some up. With 100
  // remaining, a footer 22 high reserves 24 + 22 = 46, and 100 - 46 - 6 leaves 48 for the text. A
  // negative result is raised to 0.
  auto section = [&](const QString& label, const QString& value) {
    const qreal room = w.remaining() - footerReserve - kSectionSpace;
    w.paragraph({{label + QStringLiteral(": "), {kSectionSize, true}}, {value, {kSectionSize, false}}}, kSectionSpace,
                std::max<qreal>(0, room));
  };

  w.text(QStringLiteral("Balance Discrepancy Report"), {20, true});
  w.gap(16);
  section(QStringLiteral("Account"), d.accountName);
  section(QStringLiteral("Period"), formatMs(d.windowStartMs) + QStringLiteral(" to ") + formatMs(d.windowEndMs));
  w.gap(12);

  PdfTable table;
  table.columns = {QStringLiteral("Item"), QStringLiteral("Amount")};
  // The item column gets three fifths of the width, the amount column two fifths.
  table.ratios = {3, 2};
  table.rows = {
      {{QStringLiteral("Opening balance"), amountCell(d.currency, d.snapshotABalance)}},
      {{QStringLiteral("Closing balance (actual)"), amountCell(d.currency, d.snapshotBBalance)}},
      {{QStringLiteral("Predicted balance"), amountCell(d.currency, d.predictedBalance)}},
      {{QStringLiteral("Discrepancy"),
        PdfCell(amountCell(d.currency, d.discrepancyAmount),
                d.discrepancyAmount >= 0 ? QStringLiteral("#388E3C") : QStringLiteral("#D32F2F"))},
       true},
  };
  w.table(table);
  w.gap(12);

  section(QStringLiteral("Error type"), disputeReportErrorTypeLabel(d.errorType));
  section(QStringLiteral("Status"), d.status.toUpper());
  // Notes that are set but empty are skipped, whereas a recovered amount of 0 is still printed.
  if (d.userNotes && !d.userNotes->isEmpty()) section(QStringLiteral("Notes"), *d.userNotes);
  if (d.recoveredAmount) section(QStringLiteral("Amount recovered"), amountCell(d.currency, *d.recoveredAmount));
  if (d.resolutionNotes && !d.resolutionNotes->isEmpty())
    section(QStringLiteral("Resolution notes"), *d.resolutionNotes);
  w.gap(kFooterGap);
  // Must use the same text and style that were measured for footerReserve, or the reserved height
  // would no longer fit.
  w.text(footer, footerStyle);
  return w.finish();
}

}  // namespace cw
