#pragma once

#include <QFile>
#include <optional>

#include "features/export/ui/pdf_section.h"
#include "features/settings/ui/export_data_screen.h"
#include "shared/widgets/segmented_button.h"
#include "support/xlsx_fixture.h"
#include "ui_controls/ui_test_helpers.h"
#include "ui_pdf_summary/pdf_fixture.h"

namespace cw::test {

// The files the user saves from the export screens, as the program saves
// them: the Export screen's workbook and the PDF Summary screen's year.
template <class Base>
class WithSavedExports : public Base {
 protected:
  // The workbook of every module over all time, saved as `name`; none when
  // it could not be saved.
  std::optional<XlsxWorkbook> savedWorkbook(const QString& name) {
    this->showNavigator(QStringLiteral("/settings/export"), 800, 1200);
    auto* screen = qobject_cast<ExportDataScreen*>(this->nav->topPage());
    EXPECT_NE(screen, nullptr);
    if (!screen) return std::nullopt;
    pumpEvents(5);
    this->tap(screen->formatButton(QStringLiteral("excel")));  // on its label
    EXPECT_TRUE(screen->formatButton(QStringLiteral("excel"))->isChecked());
    const QString path = this->dir.file(name);
    this->dialogs.answer(path);
    click(screen->exportButton());
    ModalOverlay* warning = nullptr;
    EXPECT_TRUE(waitFor([&] { return (warning = topOverlay(this->nav.get())) != nullptr; }));
    if (!warning) return std::nullopt;
    click(warning->findChild<QPushButton*>(QStringLiteral("privacyExport")));
    EXPECT_TRUE(waitFor([&] { return !screen->exporting() && QFile::exists(path); }));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return XlsxWorkbook::decode(file.readAll());
  }

  // The text of the year's PDF summary, saved as `name`; empty when it
  // could not be saved or read.
  QString savedYearPdfText(int year, const QString& name) {
    this->showNavigator(QStringLiteral("/export/monthly-summary"), 800, 900);
    PdfSection* section = nullptr;
    EXPECT_TRUE(waitFor([&] {
      return (section = dynamic_cast<PdfSection*>(this->nav->template findChild<QWidget*>(
                  QStringLiteral("pdfSection")))) != nullptr;
    }));
    if (!section) return {};
    auto* period = section->findChild<SegmentedButton*>(QStringLiteral("pdfPeriod"));
    EXPECT_NE(period, nullptr);
    if (!period) return {};
    Q_EMIT period->chosen(QStringLiteral("annual"));
    EXPECT_EQ(section->year(), year);
    this->dialogs.answer(this->dir.file(name));
    auto* save = section->findChild<QPushButton*>(QStringLiteral("pdfSave"));
    EXPECT_NE(save, nullptr);
    if (!save) return {};
    EXPECT_TRUE(waitFor([&] { return save->isVisible() && save->isEnabled(); }));
    click(save);
    ModalOverlay* consent = nullptr;
    EXPECT_TRUE(waitFor([&] { return (consent = topOverlay(this->nav.get())) != nullptr; }));
    if (!consent) return {};
    click(consent->findChild<QPushButton*>(QStringLiteral("exportAccept")));
    EXPECT_EQ(this->nextSnack(), QStringLiteral("PDF saved: ") + QString::number(year) + QStringLiteral(" Annual Summary"));
    QFile pdf(this->dir.file(name));
    if (!pdf.open(QIODevice::ReadOnly)) return {};
    PdfReadBack doc(pdf.readAll());
    EXPECT_TRUE(doc.ok());
    return doc.ok() ? doc.allText() : QString();
  }
};

}  // namespace cw::test
