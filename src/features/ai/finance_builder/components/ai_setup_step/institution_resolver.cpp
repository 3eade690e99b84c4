/*
 * Turns the free-text bank or broker name on a draft into a link to a stored institution. Blank
 * texts are passed over, and vague ones never reach the database. The rest either go through an
 * insert-if-absent that yields an id, or through a plain lookup that writes nothing, depending on
 * the options. Both bulk overloads end in the same loop over pointers.
 */
#include "features/ai/finance_builder/components/ai_setup_step/institution_resolver.h"

#include <QStringList>

#include "core/database/daos/institutions_dao.h"

namespace cw {

namespace {

constexpr int kMinInstitutionHintLength = 3;

// Hints too vague to link or create ("my bank", "n/a"), compared with the
// trimmed, lower-cased hint.
bool isVagueInstitutionHint(const QString& trimmed) {
  // The whole hint must equal an entry: "My Bank" is vague, while "my bank downtown" is not. The
  // length test catches two-letter hints such as "ab".
  static const QStringList generic{QStringLiteral("bank"),     QStringLiteral("credit union"),
                                   QStringLiteral("unknown"),  QStringLiteral("other"),
                                   QStringLiteral("my bank"),  QStringLiteral("checking"),
                                   QStringLiteral("savings"),  QStringLiteral("the bank"),
                                   QStringLiteral("n/a"),      QStringLiteral("none")};
  return trimmed.size() < kMinInstitutionHintLength || generic.contains(trimmed.toLower());
}

}  // namespace

ResolvedInstitution resolveOrCreateInstitution(InstitutionsDao& dao, const QString& name, bool broker) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return {};
  if (isVagueInstitutionHint(trimmed)) return {std::nullopt, trimmed};
  const QString id = dao.insertInstitutionIfAbsent(trimmed, QStringLiteral("#9E9E9E"),
                                                   broker ? QStringLiteral("broker") : QStringLiteral("bank"));
  // Read back because the row found for this id may spell the name differently; the typed text
  // stands in only when no row comes back.
  const std::optional<FinancialInstitution> stored = dao.getInstitution(id);
  return {id, stored ? stored->name : trimmed};
}

void resolveDraftInstitutions(InstitutionsDao& dao, std::vector<DiscoveredAccount>& drafts,
                              DraftInstitutionOptions options) {
  // The pointers refer into `drafts`, which is not resized during the call, so they stay valid and
  // the edits land in the caller's vector.
  std::vector<DiscoveredAccount*> pointers;
  pointers.reserve(drafts.size());
  for (auto& d : drafts) pointers.push_back(&d);
  resolveDraftInstitutions(dao, pointers, options);
}

void resolveDraftInstitutions(InstitutionsDao& dao, const std::vector<DiscoveredAccount*>& drafts,
                              DraftInstitutionOptions options) {
  for (DiscoveredAccount* draft : drafts) {
    if (!draft || !draft->institution || draft->institution->trimmed().isEmpty()) continue;
    if (options.createIfAbsent) {
      const ResolvedInstitution resolved = resolveOrCreateInstitution(dao, *draft->institution, options.broker);
      // A vague hint resolves without an id, so an `institutionId` already on the draft survives.
      if (resolved.id) draft->institutionId = resolved.id;
      if (resolved.name) draft->institution = resolved.name;
      continue;
    }
    const QString hint = draft->institution->trimmed();
    if (isVagueInstitutionHint(hint)) continue;
    if (auto found = dao.findMatchingInstitution(hint, options.broker)) {
      draft->institutionId = found->id;
      draft->institution = found->name;
    }
  }
}

}  // namespace cw
