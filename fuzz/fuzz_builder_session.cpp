// The stored finance-builder session: the reader that resumes it from the
// app-config text (accounts, actions, flags, candidates), and a write-back of
// whatever it accepted, read once more.
#include <cstdint>
#include <cstdlib>

#include "features/ai/finance_builder/data/builder_session_json.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = cw::fuzz::text(data, size);
  const auto stored = cw::builder_session_json::decode(text, QStringLiteral("2024-01-01 session"));
  if (!stored) return 0;
  const auto& s = *stored->session;
  if (s.checked.size() < s.mergedActions.size()) std::abort();
  const QString again = cw::builder_session_json::sessionToJson(stored->step, s).text();
  (void)cw::builder_session_json::decode(again, QStringLiteral("2024-01-01 session"));
  return 0;
}
