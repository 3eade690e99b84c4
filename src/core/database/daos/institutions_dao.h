#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/financial_institutions_table.h"

namespace cw {

class AppDatabase;

// Lower-case, keep only a-z, 0-9 and blanks, collapse white space, trim.
QString normalizeInstitutionName(const QString& name);
// Normalised names too vague to match by containment ("bank", "credit union", ...).
bool isGenericInstitutionName(const QString& normalized);
// Equal names match; otherwise a generic institution name never matches,
// and containment either way does. An empty query matches nothing.
bool institutionNameMatches(const QString& normalizedQuery, const QString& normalizedName);

struct NewInstitution {
  QString name;
  QString primaryColor;
  QString secondaryColor;
  std::optional<QString> portalUrl;
  std::optional<QString> mobileUrl;
  QString institutionType = QStringLiteral("bank");
};

struct InstitutionUpdate {
  QString id;
  QString name;
  QString primaryColor;
  QString secondaryColor;
  std::optional<QString> portalUrl;
  std::optional<QString> mobileUrl;
};

// Banks, card issuers and brokers; matching free text to them by name.
class InstitutionsDao {
 public:
  explicit InstitutionsDao(AppDatabase& db) : db_(db) {}

  std::optional<FinancialInstitution> getInstitution(const QString& id);
  std::vector<FinancialInstitution> getAllInstitutions();
  [[nodiscard]] Subscription watchAllInstitutions(dao::OnData<std::vector<FinancialInstitution>> onData,
                                                  std::function<void(const std::exception&)> onError = {});
  std::vector<FinancialInstitution> getAllBrokers();
  [[nodiscard]] Subscription watchAllBrokers(dao::OnData<std::vector<FinancialInstitution>> onData,
                                             std::function<void(const std::exception&)> onError = {});
  // Up to five institution ids, most recently used by an account, card or loan first.
  QStringList getRecentInstitutionIds();
  std::optional<FinancialInstitution> findMatchingInstitution(const QString& name, bool preferBroker);

  QString insertInstitution(const NewInstitution& institution);
  void updateInstitution(const InstitutionUpdate& institution);
  // The id of the first visible institution matching the name, or of a new one.
  QString insertInstitutionIfAbsent(const QString& name, const QString& color,
                                    const QString& institutionType = QStringLiteral("bank"));
  void softDeleteInstitution(const QString& id);
  void setPortalTrusted(const QString& id);
  // Every portal back to untrusted (a restored file cannot pre-trust one).
  void distrustAllPortals();
  // Positions from 1 in list order.
  void updateInstitutionSortOrders(const QStringList& ids);
  // Links unlinked visible bank accounts whose free-text institution matches the name.
  void autoLinkAccountsByName(const QString& institutionId, const QString& name);

 private:
  std::optional<FinancialInstitution> firstMatch(const QString& normalizedQuery, bool brokersOnly);

  AppDatabase& db_;
};

}  // namespace cw
