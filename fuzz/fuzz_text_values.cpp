// The small text parsers: typed amounts, stored colours, dates in model
// answers, dump cells and version numbers.
#include <cstdint>

#include "core/update/update_service.h"
#include "features/ai/data/action_plan_dates.h"
#include "features/ai/data/action_plan_save_handler.h"
#include "features/ai/data/vision_prompt.h"
#include "features/export/backup_csv_utils.h"
#include "support.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/color_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = cw::fuzz::text(data, size);
  (void)cw::tryParseAmount(text);
  // The reader gets only texts the check has accepted; other texts skip it and go on to the
  // parsers below.
  if (cw::isDecimalNumberText(text)) (void)cw::readDecimalNumber(text);
  (void)cw::parseCategoryColor(text);
  (void)cw::parseActionDate(text);
  (void)cw::_parseDate(text);
  (void)cw::isRealDate(text);
  (void)cw::csvParseInt(text);
  (void)cw::csvParseDouble(text);
  // Each throwing reader has its own try, so a text refused as an integer still reaches the double
  // reader and the version comparison.
  try {
    (void)cw::csvRequireInt(text);
  } catch (const std::exception&) {
  }
  try {
    (void)cw::csvRequireDouble(text);
  } catch (const std::exception&) {
  }
  // Splits one input into two versions; an odd character goes to the second, so five characters
  // become two and three.
  const qsizetype half = text.size() / 2;
  (void)cw::UpdateService::isNewer(text.left(half), text.mid(half));
  return 0;
}
