#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/database/tables/app_config_table.h"

namespace cw {

class AppDatabase;

// Per-user settings in the encrypted database: text values under text keys.
// A NULL value reads exactly like an absent key; removed keys stay as hidden
// rows and come back on the next write. Typed getters never throw because of
// a badly stored value: they answer their documented fallback. Database
// errors propagate.
class AppConfigDao {
 public:
  using TextMap = QHash<QString, QString>;

  explicit AppConfigDao(AppDatabase& db) : db_(db) {}

  std::optional<QString> getValue(const QString& key);
  // Nothing writes NULL (then read as absent).
  void setValue(const QString& key, const std::optional<QString>& value);
  void remove(const QString& key);

  QString getDashboardMode();
  QStringList getDashboardWidgetOrder();
  void setDashboardWidgetOrder(const QStringList& order);
  QSet<QString> getDashboardHiddenWidgets();
  void setDashboardHiddenWidgets(const QSet<QString>& hidden);
  bool getHomeShowTiles();
  void setHomeShowTiles(bool on);
  QString getDeviceId();
  void setDeviceId(const QString& id);
  bool getIncludeDevice();
  void setIncludeDevice(bool on);
  std::optional<QString> getLastSyncFolder();
  void setLastSyncFolder(const std::optional<QString>& folder);
  // true: income only, nothing: everything, false: expenses only.
  std::optional<bool> getTransactionsLastMode();
  void setTransactionsLastMode(std::optional<bool> mode);
  QString getTransactionViewMode();
  void setTransactionViewMode(const QString& mode);
  bool getAutoMerchantCategory();
  void setAutoMerchantCategory(bool on);
  bool getShowSplitTransaction();
  void setShowSplitTransaction(bool on);
  bool getDeveloperMode();
  void setDeveloperMode(bool on);
  bool getHapticsEnabled();
  void setHapticsEnabled(bool on);
  std::optional<QString> getInstitutionLinkMode();
  void setInstitutionLinkMode(const QString& mode);
  double getSavingsDarkGreenThreshold();
  void setSavingsDarkGreenThreshold(double v);
  double getSavingsLimeThreshold();
  void setSavingsLimeThreshold(double v);
  double getLoanDarkRedThreshold();
  void setLoanDarkRedThreshold(double v);
  double getLoanYellowThreshold();
  void setLoanYellowThreshold(double v);
  std::optional<double> getUserTaxRatePct();
  void setUserTaxRatePct(double v);
  // The stored date, else 31 December of the stored birth year (local midnight).
  std::optional<QDateTime> getUserBirthDate();
  void setUserBirthDate(const QDateTime& date);
  std::optional<qint64> getUserBirthYear();
  void setUserBirthYear(qint64 year);
  QList<TextMap> getCustomSourceTypes();
  void saveCustomSourceTypes(const QList<TextMap>& types);
  TextMap getSourceTypeLabels();
  void setSourceTypeLabel(const QString& type, const QString& label);
  void resetSourceTypeLabel(const QString& type);
  TextMap getSourceTypeColors();
  void setSourceTypeColor(const QString& type, const QString& color);
  void resetSourceTypeColor(const QString& type);
  QStringList getSuppressedPayees();
  void setSuppressedPayees(const QStringList& payees);
  QSet<QString> getDismissedScheduleExplainers();
  void setDismissedScheduleExplainers(const QSet<QString>& ids);
  std::optional<qint64> getTransfersPendingSince();
  // The stored moment, or `nowMs` written as the moment for good.
  qint64 ensureTransfersPendingSince(qint64 nowMs);

  // The value encodings shared by the typed accessors.
  static QString encodeReal(double v);
  static std::optional<double> parseReal(const std::optional<QString>& text);
  static std::optional<qint64> parseInteger(const std::optional<QString>& text);

 private:
  bool flagTrue(const QString& key) { return getValue(key) == QStringLiteral("true"); }
  void setFlag(const QString& key, bool on) { setValue(key, on ? QStringLiteral("true") : QStringLiteral("false")); }
  std::optional<QStringList> jsonList(const QString& key);
  void setJsonList(const QString& key, const QStringList& items);
  TextMap textMap(const QString& key);
  void setTextMapEntry(const QString& key, const QString& entry, const std::optional<QString>& value);

  AppDatabase& db_;
};

}  // namespace cw
