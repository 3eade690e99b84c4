/*
 * Stores banks and brokers and matches free-text names to them. Names are compared in a normalised
 * form, first for equality and then by containment, with a list of vague names held back from
 * loose matching. Lookup, insert-if-absent and the linking of bank accounts build on that form, so
 * a query has to be normalised before it reaches the matching helpers. Lists show visible rows,
 * and their watchers run the same query again when the institutions table changes.
 */
#include "core/database/daos/institutions_dao.h"

#include <QRegularExpression>

#include "core/clock.h"
#include "core/database/app_database.h"

namespace cw {

// Lower-casing comes first because the pattern knows just a-z and would strip capitals. Blanks are
// collapsed after the removal, since a dropped sign leaves two behind: "A & B Bank" gives "a  b
// bank", then "a b bank". Accented letters and tabs are removed, not replaced. A name without any
// allowed character ends up empty, which callers must handle.
QString normalizeInstitutionName(const QString& name) {
  static const QRegularExpression notAllowed(QStringLiteral("[^a-z0-9 ]"));
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  QString s = name.toLower();
  s.remove(notAllowed);
  s.replace(spaces, QStringLiteral(" "));
  return s.trimmed();
}

// Compares the whole name, not its words: "community bank" is generic, "first community bank" is
// not. The argument must be normalised already.
bool isGenericInstitutionName(const QString& normalized) {
  static const QStringList generic{"bank",     "credit union", "unknown",  "other", "my bank",
                                   "checking", "savings",      "the bank", "na",    "none",
                                   "local community bank",     "community bank"};
  return generic.contains(normalized);
}

bool institutionNameMatches(const QString& q, const QString& n) {
  if (q.isEmpty()) return false;
  // Equality is tested ahead of the generic check, so a stored "Unknown" can still be found by its
  // own name. With the query "first bank" and a stored "bank", containment would hold, but the
  // generic check stops it.
  if (n == q) return true;
  if (isGenericInstitutionName(n)) return false;
  return n.contains(q) || q.contains(n);
}

// Does not filter on is_hidden, so an id held by an older record still resolves after the
// institution was hidden.
std::optional<FinancialInstitution> InstitutionsDao::getInstitution(const QString& id) {
  return db_.selectOne<FinancialInstitution>("WHERE id = ?", {id});
}

std::vector<FinancialInstitution> InstitutionsDao::getAllInstitutions() {
  return db_.select<FinancialInstitution>(
      "WHERE is_hidden = 0 AND institution_type = 'bank' ORDER BY sort_order ASC, name ASC");
}

Subscription InstitutionsDao::watchAllInstitutions(dao::OnData<std::vector<FinancialInstitution>> onData,
                                                   std::function<void(const std::exception&)> onError) {
  // The query captures a copy of this DAO, which holds just a database reference. The subscription
  // can thus outlive the DAO object, but not the database.
  return db_.watch<std::vector<FinancialInstitution>>(
      {"financial_institutions"}, [*this]() mutable { return getAllInstitutions(); }, std::move(onData),
      std::move(onError));
}

std::vector<FinancialInstitution> InstitutionsDao::getAllBrokers() {
  return db_.select<FinancialInstitution>(
      "WHERE is_hidden = 0 AND institution_type = 'broker' ORDER BY is_preset DESC, name ASC");
}

Subscription InstitutionsDao::watchAllBrokers(dao::OnData<std::vector<FinancialInstitution>> onData,
                                              std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<FinancialInstitution>>(
      {"financial_institutions"}, [*this]() mutable { return getAllBrokers(); }, std::move(onData), std::move(onError));
}

// Takes the newest last_modified per institution across the three tables. If A has an account
// changed at 100 and a card at 300, and B a loan at 200, A ranks by 300 and comes before B.
QStringList InstitutionsDao::getRecentInstitutionIds() {
  QStringList out;
  for (const QueryRow& r : db_.customSelect(
           "SELECT institution_id, MAX(last_modified) AS latest FROM ("
           " SELECT institution_id, last_modified FROM bank_accounts WHERE is_hidden = 0 AND institution_id IS NOT NULL"
           " UNION ALL"
           " SELECT institution_id, last_modified FROM credit_cards WHERE is_hidden = 0 AND institution_id IS NOT NULL"
           " UNION ALL"
           " SELECT institution_id, last_modified FROM loans WHERE is_hidden = 0 AND institution_id IS NOT NULL"
           ") GROUP BY institution_id ORDER BY latest DESC LIMIT ?",
           {5}))
    out << r.text("institution_id");
  return out;
}

// Expects a normalised query. The select has no ORDER BY, so when several institutions match, the
// code does not fix which one is returned.
std::optional<FinancialInstitution> InstitutionsDao::firstMatch(const QString& q, bool brokersOnly) {
  for (FinancialInstitution& fi : db_.select<FinancialInstitution>("WHERE is_hidden = 0")) {
    if (brokersOnly && fi.institutionType != u"broker") continue;
    // The loop variable is a reference, so the explicit move is what avoids copying the row out of
    // the result list.
    if (institutionNameMatches(q, normalizeInstitutionName(fi.name))) return std::move(fi);
  }
  return std::nullopt;
}

std::optional<FinancialInstitution> InstitutionsDao::findMatchingInstitution(const QString& name, bool preferBroker) {
  const QString q = normalizeInstitutionName(name);
  if (q.isEmpty()) return std::nullopt;
  // Brokers are tried first as a preference, not a filter: when none matches, the second pass
  // covers all visible institutions.
  if (preferBroker)
    if (auto broker = firstMatch(q, true)) return broker;
  return firstMatch(q, false);
}

QString InstitutionsDao::insertInstitution(const NewInstitution& in) {
  const QString id = dao::newId();
  auto c = FinancialInstitutionsCompanion::insert(id, in.name, in.primaryColor, in.secondaryColor, nowMs());
  c.portalUrl = in.portalUrl;
  c.mobileUrl = in.mobileUrl;
  c.institutionType = in.institutionType;
  // Rows added here are not presets, so getAllBrokers lists them after the preset ones.
  c.isPreset = qint64(0);
  db_.insert(c);
  return id;
}

void InstitutionsDao::updateInstitution(const InstitutionUpdate& in) {
  FinancialInstitutionsCompanion c;
  c.name = in.name;
  c.primaryColor = in.primaryColor;
  c.secondaryColor = in.secondaryColor;
  c.portalUrl = in.portalUrl;
  c.mobileUrl = in.mobileUrl;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {in.id});
}

// A match by containment is enough to reuse a row, of whatever type, and the given color and type
// are then ignored. A name that normalises to nothing cannot be matched and is inserted each time.
// A new row gets the one color as both primary and secondary.
QString InstitutionsDao::insertInstitutionIfAbsent(const QString& name, const QString& color,
                                                   const QString& institutionType) {
  const QString q = normalizeInstitutionName(name);
  if (!q.isEmpty())
    if (auto found = firstMatch(q, false)) return found->id;
  return insertInstitution({name, color, color, std::nullopt, std::nullopt, institutionType});
}

void InstitutionsDao::softDeleteInstitution(const QString& id) {
  dao::hideRows(db_, "financial_institutions", nowMs(), "id = ?", {id});
}

void InstitutionsDao::setPortalTrusted(const QString& id) {
  db_.customStatement("UPDATE financial_institutions SET is_portal_trusted = 1, last_modified = ? WHERE id = ?",
                      {nowMs(), id}, {"financial_institutions"});
}

void InstitutionsDao::distrustAllPortals() {
  db_.customStatement("UPDATE financial_institutions SET is_portal_trusted = 0 WHERE is_portal_trusted <> 0", {},
                      {"financial_institutions"});
}

// The ids b, a, c get positions 1, 2, 3. Institutions not in the list keep their old position, so
// pass the complete list to avoid ties.
void InstitutionsDao::updateInstitutionSortOrders(const QStringList& ids) {
  if (ids.isEmpty()) return;
  const qint64 now = nowMs();
  // One transaction: the list is never left half renumbered.
  db_.transaction([&] {
    for (qsizetype i = 0; i < ids.size(); ++i)
      db_.customStatement("UPDATE financial_institutions SET sort_order = ?, last_modified = ? WHERE id = ?",
                          {qint64(i + 1), now, ids[i]}, {"financial_institutions"});
  });
}

void InstitutionsDao::autoLinkAccountsByName(const QString& institutionId, const QString& name) {
  const QString q = normalizeInstitutionName(name);
  // A vague name such as "bank" is contained in a great many account texts and would link them all
  // to this institution.
  if (q.isEmpty() || isGenericInstitutionName(q)) return;
  const QueryRows rows = db_.customSelect(
      "SELECT id, institution FROM bank_accounts WHERE is_hidden = 0 AND institution_id IS NULL "
      "AND institution IS NOT NULL AND institution <> ''");
  const qint64 now = nowMs();
  for (const QueryRow& r : rows) {
    const QString n = normalizeInstitutionName(r.text("institution"));
    // The empty check is needed because every string contains the empty one. For "first national
    // bank", an account text "First National" matches, as its normalised form is contained in the
    // name.
    if (n.isEmpty() || !(q.contains(n) || n.contains(q))) continue;
    db_.customStatement("UPDATE bank_accounts SET institution_id = ?, last_modified = ? WHERE id = ?",
                        {institutionId, now, r.text("id")}, {"bank_accounts"});
  }
}

}  // namespace cw
