/*
 * Turns gathered figures into PDF bytes by listing the sections for the chosen options and letting
 * a flow writer place them one after another. The writer gets a header and a footer as drawing
 * functions, each of which reports the height it used. The layout functions share one drawing
 * path, and the build functions wrap them in a QtConcurrent job that owns its input.
 */
#include "features/export/ui/pdf_summary_builder.h"

#include <QtConcurrent/QtConcurrentRun>

#include "platform/gui/pdf_flow_writer.h"

namespace cw {
namespace {

const QColor kRuleColor(0xBD, 0xBD, 0xBD);
const PdfTextStyle kTitleStyle{20, true, QColor(0x21, 0x21, 0x21)};
const PdfTextStyle kPeriodStyle{13, false, QColor(0x61, 0x61, 0x61)};
const PdfTextStyle kGeneratedStyle{9, false, QColor(0x9E, 0x9E, 0x9E)};
const PdfTextStyle kSectionTitleStyle{13, true, QColor(0x37, 0x47, 0x4F)};
const PdfTextStyle kCaptionStyle{9, false, QColor(0x75, 0x75, 0x75)};
const PdfTextStyle kEmptyLineStyle{10, false, QColor(0x75, 0x75, 0x75)};
constexpr qreal kRuleGap = 8;

// Draws wrapped text at y and returns its height, so that a caller can stack lines by adding up
// the results. The font must be set before measuring, as boundingRect() uses the painter's current
// font. The very tall rectangle lets long text wrap without a height limit.
qreal drawLine(QPainter& p, const QRectF& area, qreal y, const QString& text, const PdfTextStyle& style) {
  p.setFont(PdfFlowWriter::fontOf(style));
  p.setPen(style.color);
  const QRectF r = p.boundingRect(QRectF(area.left(), y, area.width(), 1e4), Qt::AlignLeft | Qt::TextWordWrap, text);
  p.drawText(r, Qt::AlignLeft | Qt::TextWordWrap, text);
  return r.height();
}

PdfFlowWriter::Band headerBand(const QString& periodLabel, const QString& generatedLabel) {
  // The labels are captured by value, so the band stays valid on its own whenever the writer calls
  // it.
  return [periodLabel, generatedLabel](QPainter& p, const QRectF& area) {
    qreal y = area.top();
    y += drawLine(p, area, y, QStringLiteral("Coinwren Financial Summary"), kTitleStyle);
    y += drawLine(p, area, y, periodLabel, kPeriodStyle);
    y += drawLine(p, area, y, QStringLiteral("Generated ") + generatedLabel, kGeneratedStyle);
    y += kRuleGap / 2;
    p.setPen(QPen(kRuleColor, 0.75));
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    // Returns the full height including the space around the rule. Text lines of 24, 16 and 11 put
    // the rule at 55 and give a band of 59.
    return y + kRuleGap / 2 - area.top();
  };
}

// The footer is a rule at the foot of the page, with no text.
qreal footerRule(QPainter& p, const QRectF& area) {
  p.setPen(QPen(kRuleColor, 0.75));
  p.drawLine(QPointF(area.left(), area.bottom()), QPointF(area.right(), area.bottom()));
  // The rule sits on the bottom edge of the area, and the returned height is the space claimed for
  // the footer.
  return kRuleGap;
}

void drawSection(PdfFlowWriter& w, const pdf_summary::Section& s) {
  w.gap(16);
  // Keep the title, caption and the start of the table on one page.
  qreal start = w.textHeight(s.title, kSectionTitleStyle) + 4;
  if (!s.caption.isEmpty()) start += w.textHeight(s.caption, kCaptionStyle) + 6;
  // A section without a table shows its empty line instead, so that line is what must stay with
  // the title.
  start += s.table ? w.tableStartHeight(*s.table) : w.textHeight(s.emptyLine, kEmptyLineStyle);
  w.keepTogether(start);
  w.text(s.title, kSectionTitleStyle, 4);
  if (!s.caption.isEmpty()) w.text(s.caption, kCaptionStyle, 6);
  if (s.table)
    w.table(*s.table);
  else
    w.text(s.emptyLine, kEmptyLineStyle);
}

}  // namespace

QByteArray layoutSummaryPdf(const PdfSummaryInput& input, const std::vector<pdf_summary::Section>& sections) {
  PdfFlowWriter w(headerBand(input.periodLabel, input.generatedLabel), footerRule, {},
                  {QStringLiteral("Coinwren Financial Summary - ") + input.periodLabel, QStringLiteral("Coinwren")});
  for (const pdf_summary::Section& s : sections) drawSection(w, s);
  // The bytes exist only after finish(), so all sections must be drawn before it.
  return w.finish();
}

QByteArray layoutMonthlySummaryPdf(const PdfSummaryInput& input, const PdfExportOptions& options) {
  return layoutSummaryPdf(input, pdf_summary::monthlySections(input, options));
}

QByteArray layoutAnnualSummaryPdf(const PdfSummaryInput& input, const PdfExportOptions& options) {
  return layoutSummaryPdf(input, pdf_summary::annualSections(input, options));
}

QFuture<QByteArray> buildMonthlySummaryPdfFromInput(PdfSummaryInput input, PdfExportOptions options) {
  // The job owns copies of the input and options, so the caller may drop its own at once.
  return QtConcurrent::run([input = std::move(input), options] { return layoutMonthlySummaryPdf(input, options); });
}

QFuture<QByteArray> buildAnnualSummaryPdf(PdfSummaryInput input, PdfExportOptions options) {
  return QtConcurrent::run([input = std::move(input), options] { return layoutAnnualSummaryPdf(input, options); });
}

QFuture<QByteArray> buildMonthlySummaryPdf(const BudgetGroupTotals& budgetTotals,
                                           const std::map<QString, double>& cardCharges,
                                           const std::vector<CreditCardWithStats>& cards,
                                           const std::vector<CategoryBreakdown>& categories,
                                           const IncomeAnalyticsSummary& income,
                                           const InvestmentAnalyticsSummary& investments,
                                           const LoanAnalyticsSummary& loans, const QString& periodLabel) {
  PdfSummaryInput in;
  in.periodLabel = periodLabel;
  // The date label is taken now, on the calling thread, and not when the worker gets to the
  // layout.
  in.generatedLabel = todayLabel();
  in.income = income;
  in.budgetTotals = budgetTotals;
  in.categories = categories;
  // Cards and their charges arrive separately and are joined into the summaries the layout reads.
  in.cards = cardSummariesOf(cards, cardCharges);
  in.loans = loans;
  in.investments = investments;
  return buildMonthlySummaryPdfFromInput(std::move(in), PdfExportOptions{});
}

}  // namespace cw
