// Typed amounts and stored colour texts.
#include <cstdint>

#include "fuzz_support.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/color_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The three parsers share one text, and no try surrounds them, so an exception that leaves one
  // ends the run.
  const QString text = cw::fuzz::text(data, size);
  (void)cw::tryParseAmount(text);
  if (cw::isDecimalNumberText(text)) (void)cw::readDecimalNumber(text);
  (void)cw::parseCategoryColor(text);
  return 0;
}
