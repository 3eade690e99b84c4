/*
 * Keeps settings as rows of key and text, and turns that text into typed answers with a default
 * where one applies. A read goes through getValue, which sees visible rows only, and then through
 * a parser for numbers, JSON lists or JSON maps; text that does not parse mostly ends in the same
 * answer as a missing row. A write is encoded to text and handed to setValue, which updates the
 * key's row or inserts one. Removing a key only hides its row, and the next write to that key
 * shows it again. The getter and setter of a setting share one key and one text format, so the two
 * must change together.
 */
#include "core/database/daos/app_config_dao.h"
#include "core/database/sql_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/utils/ordered_json.h"

namespace cw {

namespace {
// These strings are what the stored rows are found by. Changing one leaves the saved value under
// the old key, and its getter then answers as if nothing had been saved.
const QString kDashboardMode = QStringLiteral("dashboard_mode");
const QString kWidgetOrder = QStringLiteral("dashboard_widget_order");
const QString kWidgetHidden = QStringLiteral("dashboard_widget_hidden");
const QString kHomeShowTiles = QStringLiteral("home_show_tiles");
const QString kDeviceId = QStringLiteral("backup_device_id");
const QString kIncludeDevice = QStringLiteral("backup_include_device");
const QString kLastSyncFolder = QStringLiteral("sync_last_folder");
const QString kTransactionsLastMode = QStringLiteral("transactions_last_mode");
const QString kTransactionViewMode = QStringLiteral("transaction_view_mode");
const QString kAutoMerchantCategory = QStringLiteral("auto_merchant_category");
const QString kShowSplit = QStringLiteral("show_split_transaction");
const QString kDeveloperMode = QStringLiteral("developer_mode_enabled");
const QString kHaptics = QStringLiteral("haptics_enabled");
const QString kInstitutionLinkMode = QStringLiteral("institution_link_mode");
const QString kSavingsDarkGreen = QStringLiteral("savings_dark_green_threshold");
const QString kSavingsLime = QStringLiteral("savings_lime_threshold");
const QString kLoanDarkRed = QStringLiteral("loan_dark_red_threshold");
const QString kLoanYellow = QStringLiteral("loan_yellow_threshold");
const QString kTaxRate = QStringLiteral("user_tax_rate_pct");
const QString kBirthDate = QStringLiteral("user_birth_date");
const QString kBirthYear = QStringLiteral("user_birth_year");
const QString kCustomSourceTypes = QStringLiteral("income_custom_source_types");
const QString kSourceTypeLabels = QStringLiteral("income_source_type_labels");
const QString kSourceTypeColors = QStringLiteral("income_source_type_colors");
const QString kSuppressedPayees = QStringLiteral("income_suppressed_payees");
const QString kDismissedExplainers = QStringLiteral("schedule_explainers_dismissed");
const QString kTransfersPendingSince = QStringLiteral("transfers_pending_since");

// Meant for arrays and objects only: a value that is neither goes through toObject and comes out
// as an empty object.
QString compactJson(const QJsonValue& v) {
  return v.isArray() ? QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact))
                     : QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}
// Missing text and malformed text both give nullopt, so a caller that must tell them apart has to
// look at getValue first, as getDashboardHiddenWidgets does.
std::optional<QJsonDocument> parseJson(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QJsonParseError err{};
  QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &err);
  if (err.error != QJsonParseError::NoError) return std::nullopt;
  return doc;
}
}  // namespace

// A hidden row reads the same as no row, and so does a visible row that holds no value.
std::optional<QString> AppConfigDao::getValue(const QString& key) {
  const auto row = db_.selectOne<AppConfigData>(QStringLiteral("WHERE key = ?1 AND is_hidden = 0"), {key});
  if (!row) return std::nullopt;
  return row->value;
}

// The update matches the key whether or not its row is hidden, so writing a removed key revives
// the old row instead of adding a second one. Passing nullopt keeps a visible row without a value;
// it does not hide the row as remove does.
void AppConfigDao::setValue(const QString& key, const std::optional<QString>& value) {
  const qint64 now = nowMs();
  AppConfigCompanion change;
  change.value = value;
  change.lastModified = now;
  change.isHidden = qint64{0};
  // Clears the time that remove left behind, so a revived row does not still carry one.
  change.hiddenAt = std::optional<qint64>();
  // Update-then-insert in one transaction: never two rows for one key.
  db_.transaction([&] {
    // A changed row ends the work here; only a key that has no row at all goes on to the insert,
    // with a fresh id and the same timestamp.
    if (db_.update(change, QStringLiteral("key = ?1"), {key}) > 0) return;
    auto row = AppConfigCompanion::insert(QUuid::createUuid().toString(QUuid::WithoutBraces), key, now);
    row.value = value;
    db_.insert(row);
  });
}

// The value text stays in the hidden row. A key without a row is left without one, and removing a
// key twice moves its hidden time forward.
void AppConfigDao::remove(const QString& key) {
  const qint64 now = nowMs();
  AppConfigCompanion change;
  change.isHidden = qint64{1};
  change.hiddenAt = std::optional<qint64>(now);
  change.lastModified = now;
  db_.update(change, QStringLiteral("key = ?1"), {key});
}

// The shortest text that reads back the same double, "150.0" for whole values.
QString AppConfigDao::encodeReal(double v) { return shortestDouble(v); }

// Spaces around the number are ignored and the decimal sign is a point whatever the system locale:
// " 12.5 " gives 12.5, "12,5" gives nullopt.
std::optional<double> AppConfigDao::parseReal(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  bool ok = false;
  const double v = text->trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// Takes whole decimal numbers within 64 bits. "150" gives 150, but "150.0", the form encodeReal
// writes, gives nullopt, so a setting must not be written as a real and read here.
std::optional<qint64> AppConfigDao::parseInteger(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  bool ok = false;
  const qint64 v = text->trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// An element that is not a string becomes an empty string and keeps its place: ["a",1] reads as
// "a" and "". An empty array is a real answer, distinct from nullopt, so it does not bring in a
// caller's default.
std::optional<QStringList> AppConfigDao::jsonList(const QString& key) {
  const auto doc = parseJson(getValue(key));
  if (!doc || !doc->isArray()) return std::nullopt;
  QStringList out;
  for (const QJsonValue& v : doc->array()) out << v.toString();
  return out;
}

void AppConfigDao::setJsonList(const QString& key, const QStringList& items) {
  setValue(key, compactJson(QJsonArray::fromStringList(items)));
}

// All or nothing, unlike jsonList: one member that is not a string empties the whole answer, so
// {"a":"x","b":1} reads as no entries.
AppConfigDao::TextMap AppConfigDao::textMap(const QString& key) {
  const auto doc = parseJson(getValue(key));
  if (!doc || !doc->isObject()) return {};
  TextMap out;
  const QJsonObject obj = doc->object();
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (!it.value().isString()) return {};
    out.insert(it.key(), it.value().toString());
  }
  return out;
}

// Reads the whole map, changes one entry and writes the whole map back; nullopt takes the entry
// out. Taking out the last one stores "{}" and leaves the row visible.
void AppConfigDao::setTextMapEntry(const QString& key, const QString& entry, const std::optional<QString>& value) {
  TextMap map = textMap(key);
  if (value) map.insert(entry, *value);
  else map.remove(entry);
  QJsonObject obj;
  for (auto it = map.begin(); it != map.end(); ++it) obj.insert(it.key(), it.value());
  setValue(key, compactJson(obj));
}

QString AppConfigDao::getDashboardMode() { return getValue(kDashboardMode).value_or(QStringLiteral("simple")); }

// The default order stands in for a missing or unreadable list only. A saved empty list stays
// empty.
QStringList AppConfigDao::getDashboardWidgetOrder() {
  return jsonList(kWidgetOrder)
      .value_or(QStringList{QStringLiteral("TrueAvailableBalance"), QStringLiteral("UpcomingBills"),
                            QStringLiteral("SavingsRate"), QStringLiteral("AiAssistant"),
                            QStringLiteral("GoalProgress")});
}
void AppConfigDao::setDashboardWidgetOrder(const QStringList& order) { setJsonList(kWidgetOrder, order); }

// Three cases differ here: nothing stored hides NetWorth, a stored list is taken as it is (an
// empty one hides nothing), and stored text that is no list also hides nothing. The first look at
// getValue separates the first case from the last, which jsonList alone would merge.
QSet<QString> AppConfigDao::getDashboardHiddenWidgets() {
  const auto stored = getValue(kWidgetHidden);
  if (!stored) return {QStringLiteral("NetWorth")};
  const auto list = jsonList(kWidgetHidden);
  if (!list) return {};
  return QSet<QString>(list->begin(), list->end());
}
// A QSet has no fixed order, so the same set may be stored as different text from one write to the
// next.
void AppConfigDao::setDashboardHiddenWidgets(const QSet<QString>& hidden) {
  setJsonList(kWidgetHidden, QStringList(hidden.begin(), hidden.end()));
}

bool AppConfigDao::getHomeShowTiles() { return flagTrue(kHomeShowTiles); }
void AppConfigDao::setHomeShowTiles(bool on) { setFlag(kHomeShowTiles, on); }
// An empty string means that no id is stored; reading does not create one.
QString AppConfigDao::getDeviceId() { return getValue(kDeviceId).value_or(QString()); }
void AppConfigDao::setDeviceId(const QString& id) { setValue(kDeviceId, id); }
bool AppConfigDao::getIncludeDevice() { return flagTrue(kIncludeDevice); }
void AppConfigDao::setIncludeDevice(bool on) { setFlag(kIncludeDevice, on); }
std::optional<QString> AppConfigDao::getLastSyncFolder() { return getValue(kLastSyncFolder); }
void AppConfigDao::setLastSyncFolder(const std::optional<QString>& folder) { setValue(kLastSyncFolder, folder); }

// Here nullopt is the mode "all", not a missing setting. A missing row and unknown text both
// answer false, the expenses mode.
std::optional<bool> AppConfigDao::getTransactionsLastMode() {
  const auto v = getValue(kTransactionsLastMode);
  if (v == QStringLiteral("income")) return true;
  if (v == QStringLiteral("all")) return std::nullopt;
  return false;
}
void AppConfigDao::setTransactionsLastMode(std::optional<bool> mode) {
  setValue(kTransactionsLastMode, !mode ? QStringLiteral("all") : *mode ? QStringLiteral("income")
                                                                        : QStringLiteral("expenses"));
}

QString AppConfigDao::getTransactionViewMode() {
  return getValue(kTransactionViewMode).value_or(QStringLiteral("ledger"));
}
void AppConfigDao::setTransactionViewMode(const QString& mode) { setValue(kTransactionViewMode, mode); }
// On until something is stored; after that only the exact text "true" counts as on.
bool AppConfigDao::getAutoMerchantCategory() {
  const auto v = getValue(kAutoMerchantCategory);
  return !v || *v == QStringLiteral("true");
}
void AppConfigDao::setAutoMerchantCategory(bool on) { setFlag(kAutoMerchantCategory, on); }
bool AppConfigDao::getShowSplitTransaction() { return flagTrue(kShowSplit); }
void AppConfigDao::setShowSplitTransaction(bool on) { setFlag(kShowSplit, on); }
// Stored as "1" or "0", not as the words its neighbours compare with, so "true" would read as off
// here.
bool AppConfigDao::getDeveloperMode() { return getValue(kDeveloperMode) == QStringLiteral("1"); }
void AppConfigDao::setDeveloperMode(bool on) { setValue(kDeveloperMode, on ? QStringLiteral("1") : QStringLiteral("0")); }
// The reverse of getAutoMerchantCategory for unknown text: everything but the exact text "false"
// is on, a missing row included.
bool AppConfigDao::getHapticsEnabled() { return getValue(kHaptics) != QStringLiteral("false"); }
void AppConfigDao::setHapticsEnabled(bool on) { setFlag(kHaptics, on); }
std::optional<QString> AppConfigDao::getInstitutionLinkMode() { return getValue(kInstitutionLinkMode); }
void AppConfigDao::setInstitutionLinkMode(const QString& mode) { setValue(kInstitutionLinkMode, mode); }

// For this and the next three thresholds the default replaces missing text or text that is no
// number. A stored 0 is a number and stays 0.
double AppConfigDao::getSavingsDarkGreenThreshold() { return parseReal(getValue(kSavingsDarkGreen)).value_or(5000); }
void AppConfigDao::setSavingsDarkGreenThreshold(double v) { setValue(kSavingsDarkGreen, encodeReal(v)); }
double AppConfigDao::getSavingsLimeThreshold() { return parseReal(getValue(kSavingsLime)).value_or(500); }
void AppConfigDao::setSavingsLimeThreshold(double v) { setValue(kSavingsLime, encodeReal(v)); }
double AppConfigDao::getLoanDarkRedThreshold() { return parseReal(getValue(kLoanDarkRed)).value_or(1000); }
void AppConfigDao::setLoanDarkRedThreshold(double v) { setValue(kLoanDarkRed, encodeReal(v)); }
double AppConfigDao::getLoanYellowThreshold() { return parseReal(getValue(kLoanYellow)).value_or(100); }
void AppConfigDao::setLoanYellowThreshold(double v) { setValue(kLoanYellow, encodeReal(v)); }
// Has no default, so a caller can tell a rate that was never set from a rate of 0.
std::optional<double> AppConfigDao::getUserTaxRatePct() { return parseReal(getValue(kTaxRate)); }
void AppConfigDao::setUserTaxRatePct(double v) { setValue(kTaxRate, encodeReal(v)); }

// Tries the stored date first and the birth year second; a date that cannot be read falls through
// to the year just as a missing one does.
std::optional<QDateTime> AppConfigDao::getUserBirthDate() {
  if (const auto text = getValue(kBirthDate)) {
    QDateTime dt = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!dt.isValid()) {
      // Text that fails as a date with a time gets a second try as a plain date, taken at local
      // midnight.
      const QDate d = QDate::fromString(*text, Qt::ISODate);
      if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    if (dt.isValid()) return dt;
  }
  // With only the year known, its last day is used: 1990 gives 31 December 1990, so an age counted
  // from it is never too high.
  if (const auto year = getUserBirthYear()) return QDateTime(QDate(static_cast<int>(*year), 12, 31), QTime(0, 0));
  return std::nullopt;
}
// Keeps the calendar day as the given QDateTime shows it in its own time zone and drops the time.
// The year is written too, so the fallback in getUserBirthDate agrees with the date.
void AppConfigDao::setUserBirthDate(const QDateTime& date) {
  setValue(kBirthDate, date.date().toString(Qt::ISODate).left(10));
  setUserBirthYear(date.date().year());
}
std::optional<qint64> AppConfigDao::getUserBirthYear() { return parseInteger(getValue(kBirthYear)); }
// Leaves a stored birth date alone, and getUserBirthDate goes on preferring that date over the
// year set here.
void AppConfigDao::setUserBirthYear(qint64 year) { setValue(kBirthYear, QString::number(year)); }

// One element that is not an object, or one member that is not a string, empties the whole list;
// no partial list is returned.
QList<AppConfigDao::TextMap> AppConfigDao::getCustomSourceTypes() {
  const auto doc = parseJson(getValue(kCustomSourceTypes));
  if (!doc || !doc->isArray()) return {};
  QList<TextMap> out;
  for (const QJsonValue& v : doc->array()) {
    if (!v.isObject()) return {};
    TextMap m;
    const QJsonObject obj = v.toObject();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      if (!it.value().isString()) return {};
      m.insert(it.key(), it.value().toString());
    }
    out << m;
  }
  return out;
}
void AppConfigDao::saveCustomSourceTypes(const QList<TextMap>& types) {
  // Members in the order "code", "label", "color", then any others by name:
  // readers outside this app compare the stored text.
  static const QStringList kLead{QStringLiteral("code"), QStringLiteral("label"), QStringLiteral("color")};
  // Each element is built as text because a QJsonObject sorts its members by name, which would put
  // "color" before "label".
  QStringList elements;
  for (const TextMap& m : types) {
    OrderedJsonObject obj;
    // A lead member that the map lacks is skipped, not written empty: a type with "zone", "label"
    // and "code" is stored as code, label, zone.
    for (const QString& key : kLead)
      if (m.contains(key)) obj.add(key, m.value(key));
    QStringList rest;
    for (auto it = m.begin(); it != m.end(); ++it)
      if (!kLead.contains(it.key())) rest << it.key();
    // Sorting makes the stored text independent of the order in which the map is walked.
    rest.sort();
    for (const QString& key : rest) obj.add(key, m.value(key));
    elements << obj.text();
  }
  setValue(kCustomSourceTypes, jsonArrayText(elements));
}

AppConfigDao::TextMap AppConfigDao::getSourceTypeLabels() { return textMap(kSourceTypeLabels); }
void AppConfigDao::setSourceTypeLabel(const QString& type, const QString& label) {
  setTextMapEntry(kSourceTypeLabels, type, label);
}
// Drops the type's entry instead of storing an empty label, so the type no longer appears in
// getSourceTypeLabels.
void AppConfigDao::resetSourceTypeLabel(const QString& type) { setTextMapEntry(kSourceTypeLabels, type, std::nullopt); }
AppConfigDao::TextMap AppConfigDao::getSourceTypeColors() { return textMap(kSourceTypeColors); }
void AppConfigDao::setSourceTypeColor(const QString& type, const QString& color) {
  setTextMapEntry(kSourceTypeColors, type, color);
}
void AppConfigDao::resetSourceTypeColor(const QString& type) { setTextMapEntry(kSourceTypeColors, type, std::nullopt); }

QStringList AppConfigDao::getSuppressedPayees() { return jsonList(kSuppressedPayees).value_or(QStringList{}); }
void AppConfigDao::setSuppressedPayees(const QStringList& payees) { setJsonList(kSuppressedPayees, payees); }

QSet<QString> AppConfigDao::getDismissedScheduleExplainers() {
  const auto v = getValue(kDismissedExplainers);
  // The test for empty text matters: splitting an empty string gives one empty part, so a saved
  // empty set would come back holding one empty id.
  if (!v || v->isEmpty()) return {};
  const QStringList parts = v->split(QLatin1Char(','));
  return QSet<QString>(parts.begin(), parts.end());
}
// The ids are joined by commas without escaping, so an id must not contain a comma: "a,b" would
// read back as two ids.
void AppConfigDao::setDismissedScheduleExplainers(const QSet<QString>& ids) {
  setValue(kDismissedExplainers, QStringList(ids.begin(), ids.end()).join(QLatin1Char(',')));
}

std::optional<qint64> AppConfigDao::getTransfersPendingSince() { return parseInteger(getValue(kTransfersPendingSince)); }
// The first call fixes the time and later calls return it, ignoring their argument: with 1000 and
// then 2000, both answer 1000. Stored text that is no whole number counts as missing and is
// replaced by now.
qint64 AppConfigDao::ensureTransfersPendingSince(qint64 now) {
  if (const auto stored = getTransfersPendingSince()) return *stored;
  setValue(kTransfersPendingSince, QString::number(now));
  return now;
}

}  // namespace cw
