#include <exception>

#include "core/database/daos/app_config_dao.h"
#include "features/ai/finance_builder/data/builder_session_json.h"
#include "features/ai/finance_builder/finance_builder_provider.h"

// The stored session: written at the saving step transitions, read once when
// the host screen opens without a result, removed on discard and after a
// successful apply. Nothing here reports a failure.

namespace cw {

void FinanceBuilderProvider::saveBuilderSession() {
  if (!session_) return;
  try {
    const QString text = builder_session_json::sessionToJson(step_, *session_).text();
    AppConfigDao(database_).setValue(QLatin1String(builder_session_json::kConfigKey), text);
  } catch (const std::exception&) {
    // A failed save keeps the session in memory; the next saving step writes it again.
  }
}

bool FinanceBuilderProvider::tryResumeBuilderSession() {
  std::optional<QString> stored;
  try {
    stored = AppConfigDao(database_).getValue(QLatin1String(builder_session_json::kConfigKey));
  } catch (const std::exception&) {
    return false;
  }
  if (!stored) return false;
  auto resumed = builder_session_json::decode(*stored, _sessionName());
  if (!resumed) return false;
  installSession(std::move(resumed->session), resumed->step);
  notifyListeners();
  return true;
}

void FinanceBuilderProvider::clearBuilderSession() {
  try {
    AppConfigDao(database_).remove(QLatin1String(builder_session_json::kConfigKey));
  } catch (const std::exception&) {
    // The stale copy stays until the next saving step overwrites it.
  }
}

}  // namespace cw
