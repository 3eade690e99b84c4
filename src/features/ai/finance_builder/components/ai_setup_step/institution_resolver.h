#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

class InstitutionsDao;

// What one institution text resolved to: the stored institution's id and
// name, or no id with the text kept.
struct ResolvedInstitution {
  std::optional<QString> id;
  std::optional<QString> name;

  bool operator==(const ResolvedInstitution&) const = default;
};

struct DraftInstitutionOptions {
  bool broker = false;          // prefer brokers; a created institution is a "broker"
  bool createIfAbsent = false;  // the interview's form: insert what is not stored yet
};

// The stored institution for a name, inserted when absent (grey, "broker"
// or "bank"); (null, trimmed) for names under 3 characters or too vague,
// (null, null) for a blank one. Throws on a database failure.
ResolvedInstitution resolveOrCreateInstitution(InstitutionsDao& dao, const QString& name, bool broker);

// Links each draft's institution text to a stored institution, one draft
// after another, changing `institutionId` and `institution` in place.
// Without createIfAbsent unmatched and vague texts are left untouched. A
// database failure is thrown; drafts resolved before it keep their values.
void resolveDraftInstitutions(InstitutionsDao& dao, std::vector<DiscoveredAccount>& drafts,
                              DraftInstitutionOptions options = {});
void resolveDraftInstitutions(InstitutionsDao& dao, const std::vector<DiscoveredAccount*>& drafts,
                              DraftInstitutionOptions options = {});

}  // namespace cw
