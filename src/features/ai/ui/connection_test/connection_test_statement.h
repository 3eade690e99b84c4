#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace cw {

// The made-up one-page bank statement the vision connection test sends: a
// model that reads it lists its transactions and names the bank and the
// account's last four digits. Built afresh for every run.
struct TestStatementRow {
  QString date;
  QString description;
  QString category;
  QString amount;
};
const QList<TestStatementRow>& testStatementRows();

// One A4 page (595.28 x 841.89 points, no margin) drawn with the PDF writer.
QByteArray generateTestStatementPdf();
// Page 1 of that PDF as PNG at twice the page's size, on white. Throws when
// the PDF cannot be rendered.
QByteArray generateTestStatementPng(const QByteArray& pdf);

}  // namespace cw
