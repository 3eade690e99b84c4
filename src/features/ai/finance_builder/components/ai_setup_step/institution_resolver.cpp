#include "features/ai/finance_builder/components/ai_setup_step/institution_resolver.h"

#include "core/database/daos/institutions_dao.h"

namespace cw {

ResolvedInstitution resolveOrCreateInstitution(InstitutionsDao& dao, const QString& name, bool broker) {
  (void)dao;
  (void)broker;
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return {};
  return {std::nullopt, trimmed};
}

void resolveDraftInstitutions(InstitutionsDao& dao, std::vector<DiscoveredAccount>& drafts,
                              DraftInstitutionOptions options) {
  std::vector<DiscoveredAccount*> pointers;
  for (auto& d : drafts) pointers.push_back(&d);
  resolveDraftInstitutions(dao, pointers, options);
}

void resolveDraftInstitutions(InstitutionsDao& dao, const std::vector<DiscoveredAccount*>& drafts,
                              DraftInstitutionOptions options) {
  (void)dao;
  (void)drafts;
  (void)options;
}

}  // namespace cw
