/*
 * Turns loaded export rows into CSV and JSON text and supplies the header labels and file names
 * that go with them. Both formats send doubles through shortestDouble, so a figure reads alike in
 * each. CSV takes its columns from exportColumns and looks each key up in the record, while JSON
 * walks the record's own pairs in their stored order. The functions only build strings: they write
 * no file and share no state beyond the constant header table.
 */
#include "features/settings/export/export_texts.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QJsonDocument>

#include "core/database/sql_value.h"
#include "shared/utils/spreadsheet_csv.h"

namespace cw {

QString exportHeader(const QString& key) {
  static const QHash<QString, QString> headers = {
      {"date", "Date"},           {"merchant", "Merchant"},
      {"category", "Category"},   {"amount", "Amount"},
      {"bank_account", "Bank Account"}, {"notes", "Notes"},
      {"currency", "Currency"},   {"card", "Credit Card"},
      {"source", "Source"},       {"income_type", "Income Type"},
      {"gross", "Gross Amount"},  {"net", "Net Amount"},
      {"account", "Account"},     {"balance", "Balance"},
      {"loan", "Loan"},           {"payment", "Payment Amount"},
      {"remaining_balance", "Remaining Balance"}, {"name", "Goal Name"},
      {"target", "Target Amount"}, {"current", "Current Amount"},
      {"progress_pct", "% Complete"}, {"target_date", "Target Date"},
      {"status", "Status"},       {"kind", "Record Type"},
      {"payment_credit", "Payment Credit"},
  };
  // A key missing from the table serves as its own header, so a new column still exports, under
  // its raw key.
  return headers.value(key, key);
}

QString exportValueText(const ExportValue& value) {
  if (const auto* d = std::get_if<double>(&value)) return shortestDouble(*d);
  return std::get<QString>(value);
}

namespace {

const ExportValue* findExportValue(const ExportRecord& record, const QString& key) {
  // The first match wins if a key occurs twice. The returned pointer aims into the record, so it
  // holds only while the record lives unchanged.
  for (const auto& [k, v] : record)
    if (k == key) return &v;
  return nullptr;
}

// A JSON string literal (escapes as the JSON encoder writes them).
QString exportJsonString(const QString& text) {
  // The text is encoded as a one-element array and the brackets are cut off: a"b gives ["a\"b"],
  // then "a\"b" with its outer quotes kept. The compact form matters, since an indented one would
  // leave line breaks inside the brackets.
  const QByteArray doc = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(doc.mid(1, doc.size() - 2));
}

QString jsonValue(const ExportValue& value) {
  if (const auto* d = std::get_if<double>(&value)) return shortestDouble(*d);
  return exportJsonString(std::get<QString>(value));
}

}  // namespace

QString exportCsvText(const ExportModuleRows& rows) {
  const QStringList& columns = exportColumns(rows.module);
  QStringList headers;
  for (const QString& key : columns) headers.append(exportHeader(key));
  QString text = headers.join(QLatin1Char(',')) + QLatin1Char('\n');
  for (const ExportRecord& record : rows.records) {
    QStringList cells;
    for (const QString& key : columns) {
      const ExportValue* v = findExportValue(record, key);
      // A column the record lacks becomes an empty cell, so the cells after it stay under their
      // own headers.
      cells.append(spreadsheetCsvCell(v ? exportValueText(*v) : QString()));
    }
    text += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
  }
  return text;
}

QString exportCsvFileName(const QString& module, const QString& stamp) {
  return QStringLiteral("coinwren_") + exportModuleKey(module) + QLatin1Char('_') + stamp + QStringLiteral(".csv");
}

QString exportDayText(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

QString exportJsonText(const std::vector<ExportModuleRows>& data, const std::optional<QDate>& start,
                       const std::optional<QDate>& end, const QString& exportDate) {
  // Written by hand: two-blank indents and doubles as "100.0".
  const auto bound = [](const std::optional<QDate>& d) -> QString {
    // An open end of the range is the bare word null, not a quoted text, so a reader can tell it
    // from a day.
    return d ? exportJsonString(exportDayText(*d)) : QStringLiteral("null");
  };
  QString out;
  out += QStringLiteral("{\n");
  out += QStringLiteral("  \"source\": \"Coinwren\",\n");
  out += QStringLiteral("  \"export_date\": ") + exportJsonString(exportDate) + QStringLiteral(",\n");
  out += QStringLiteral("  \"note\": ") +
         exportJsonString(QStringLiteral("This file cannot be re-imported into Coinwren. Use Backup & Restore for that "
                                         "purpose.")) +
         QStringLiteral(",\n");
  out += QStringLiteral("  \"date_range\": {\n    \"from\": ") + bound(start) + QStringLiteral(",\n    \"to\": ") +
         bound(end) + QStringLiteral("\n  },\n");
  if (data.empty()) {
    out += QStringLiteral("  \"data\": {}\n}");
    return out;
  }
  out += QStringLiteral("  \"data\": {\n");
  for (size_t m = 0; m < data.size(); ++m) {
    const ExportModuleRows& rows = data[m];
    out += QStringLiteral("    ") + exportJsonString(exportModuleKey(rows.module)) + QStringLiteral(": ");
    // A selected module without rows keeps its key with an empty list; a module that was not
    // selected has no key at all.
    if (rows.records.empty()) {
      out += QStringLiteral("[]");
    } else {
      out += QStringLiteral("[\n");
      for (size_t r = 0; r < rows.records.size(); ++r) {
        const ExportRecord& record = rows.records[r];
        out += QStringLiteral("      {\n");
        for (size_t c = 0; c < record.size(); ++c) {
          // The comma is written only when another field follows, because JSON allows none after
          // the last one. The record and module loops use the same test.
          out += QStringLiteral("        ") + exportJsonString(record[c].first) + QStringLiteral(": ") +
                 jsonValue(record[c].second) + (c + 1 < record.size() ? QStringLiteral(",\n") : QStringLiteral("\n"));
        }
        out += QStringLiteral("      }") + (r + 1 < rows.records.size() ? QStringLiteral(",\n") : QStringLiteral("\n"));
      }
      out += QStringLiteral("    ]");
    }
    out += m + 1 < data.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
  }
  out += QStringLiteral("  }\n}");
  return out;
}

}  // namespace cw
