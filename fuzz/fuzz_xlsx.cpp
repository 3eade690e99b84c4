// The spreadsheet reader (ZIP parts, workbook, shared strings, styles and
// sheets) and the table extraction the spreadsheet import runs on it.
#include <cstdint>

#include "features/ai/data/excel_table_extractor.h"
#include "support.h"
#include "platform/xlsx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = cw::fuzz::bytes(data, size);
  try {
    const cw::XlsxWorkbook book = cw::XlsxWorkbook::decode(bytes);
    for (const QString& name : book.sheetNames()) {
      try {
        (void)book.sheet(name);
      } catch (const std::exception&) {
      }
    }
  } catch (const std::exception&) {
  }
  try {
    (void)cw::extractTablesFromBytes(bytes);
  } catch (const std::exception&) {
  }
  return 0;
}
