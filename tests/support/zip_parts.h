#pragma once

#include <QByteArray>
#include <utility>
#include <vector>
#include <zip.h>

namespace cw::test {

// A zip archive made in memory from (name, bytes) parts, deflated; the
// benchmarks use it too, so it needs nothing of the test framework.
inline QByteArray zipOfParts(const std::vector<std::pair<QByteArray, QByteArray>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  zip_source_keep(target);
  for (const auto& [name, bytes] : parts) {
    zip_source_t* src = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    zip_file_add(archive, name.constData(), src, ZIP_FL_OVERWRITE);
  }
  zip_close(archive);
  zip_source_open(target);
  zip_source_seek(target, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(target);
  zip_source_seek(target, 0, SEEK_SET);
  QByteArray out(qsizetype(size), Qt::Uninitialized);
  zip_source_read(target, out.data(), zip_uint64_t(size));
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return out;
}

// The archive with `part` stated (in its directory and its local header) to
// unpack to about 4 GB; its data stays as it was.
inline QByteArray withStatedSizeOf4Gb(QByteArray zip, const QByteArray& part) {
  for (const QByteArray signature : {QByteArray("PK\x01\x02", 4), QByteArray("PK\x03\x04", 4)}) {
    const bool central = signature[2] == 1;
    const int nameAt = central ? 46 : 30;
    const int sizeAt = central ? 24 : 22;
    for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
      if (zip.mid(at + nameAt, part.size()) == part) zip.replace(at + sizeAt, 4, QByteArray("\x00\x00\x00\xf0", 4));
    }
  }
  return zip;
}

// A workbook zipped from hand-written parts: one sheet "Data" whose XML
// holds `sheetData` as given, and the shared strings and styles parts when
// given.
inline QByteArray handWorkbook(const QByteArray& sheetData, const QByteArray& sharedStrings = {}, bool date1904 = false,
                               const QByteArray& styles = {}) {
  std::vector<std::pair<QByteArray, QByteArray>> parts = {
      {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
                              QByteArray(date1904 ? "<workbookPr date1904=\"1\"/>" : "") +
                              "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml",
       "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           sheetData + "</sheetData></worksheet>"},
  };
  if (!sharedStrings.isEmpty()) parts.push_back({"xl/sharedStrings.xml", sharedStrings});
  if (!styles.isEmpty()) parts.push_back({"xl/styles.xml", styles});
  return zipOfParts(parts);
}

// A workbook whose sheet list is `sheets` as written (<sheet> elements):
// "rId1" names an empty sheet, "rId2" one whose rows are `sheetData`.
inline QByteArray listedSheetsWorkbook(const QByteArray& sheets, const QByteArray& sheetData) {
  return zipOfParts({
      {"xl/workbook.xml",
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" +
           sheets + "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"rId2\" Target=\"worksheets/sheet2.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"},
      {"xl/worksheets/sheet2.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"},
  });
}

// `count` sheet elements named S0, S1, ..., each the empty sheet.
inline QByteArray emptySheetList(int count) {
  QByteArray sheets;
  sheets.reserve(qsizetype(count) * 48);
  for (int i = 0; i < count; ++i) sheets += "<sheet name=\"S" + QByteArray::number(i) + "\" sheetId=\"1\" r:id=\"rId1\"/>";
  return sheets;
}

// One sheet row holding one cell at column A: an inline text, or a number
// cell with `value` as its literal.
inline QByteArray xlsxTextRow(int row, const QByteArray& text) {
  const QByteArray n = QByteArray::number(row);
  return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
}
inline QByteArray xlsxNumberRow(int row, const QByteArray& value) {
  const QByteArray n = QByteArray::number(row);
  return "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + value + "</v></c></row>";
}

}  // namespace cw::test
