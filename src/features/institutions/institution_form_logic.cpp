/*
 * Turns the raw text of an institution form into values fit to store, and writes them.
 * `checkInstitutionForm` trims and tests the fields and yields either an error or the values;
 * `saveInstitution` tests nothing itself, so a caller passes on values only from a check without
 * an error.
 */
#include "features/institutions/institution_form_logic.h"

#include <QUrl>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"

namespace cw {

namespace {

QString withHttpsPrefix(const QString& trimmed) {
  return trimmed.startsWith(QLatin1String("http")) ? trimmed : QStringLiteral("https://") + trimmed;
}

// A stored link must be an https address with a host.
bool isHttpsLink(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// Returns the message for a bad link, or nothing when it passes. A blank field passes too and
// leaves `stored` empty, as links are optional.
std::optional<QString> checkLink(const QString& field, const QString& label, std::optional<QString>& stored) {
  const QString trimmed = field.trimmed();
  if (trimmed.isEmpty()) {
    stored.reset();
    return std::nullopt;
  }
  const QString link = institutionLinkToStore(trimmed);
  if (!isHttpsLink(link)) return label + QStringLiteral(" must start with https://");
  // Measured with the prefix in place: 505 typed characters without a scheme make 513 and are
  // refused.
  if (link.size() > kInstitutionLinkMax)
    return label + QStringLiteral(" is too long (max %1 characters)").arg(kInstitutionLinkMax);
  stored = link;
  return std::nullopt;
}

}  // namespace

QString parseInstitutionUrl(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return trimmed;
  const QUrl url(withHttpsPrefix(trimmed), QUrl::StrictMode);
  if (!url.isValid()) return trimmed;
  const QString joined = url.scheme() + QStringLiteral("://") + url.host();
  // Text such as "httpfoo" gets no prefix and parses as a bare path, with neither scheme nor host,
  // so the typed text is returned instead of "://".
  return joined == QLatin1String("://") ? trimmed : joined;
}

QString institutionLinkToStore(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? trimmed : withHttpsPrefix(trimmed);
}

InstitutionFormCheck checkInstitutionForm(const InstitutionFormInput& input) {
  InstitutionFormCheck check;
  InstitutionFormValues& v = check.values;
  v.name = input.name.trimmed();
  v.primaryColor = input.primaryColor;
  v.secondaryColor = input.secondaryColor;
  using Field = InstitutionFormCheck::Field;
  // The chain ends at the first problem and later links are then not filled in, so `values` is
  // complete only when `error` is empty.
  if (v.name.isEmpty()) {
    check.error = QStringLiteral("Name is required");
    check.field = Field::name;
  } else if (v.name.size() > kInstitutionNameMax) {
    check.error = QStringLiteral("Name is too long (max %1 characters)").arg(kInstitutionNameMax);
    check.field = Field::name;
  } else if (auto portal = checkLink(input.portalUrl, QStringLiteral("Portal URL"), v.portalUrl)) {
    check.error = portal;
    check.field = Field::portalUrl;
  } else if (auto store = checkLink(input.mobileUrl, QStringLiteral("App/Store URL"), v.mobileUrl)) {
    check.error = store;
    check.field = Field::mobileUrl;
  }
  return check;
}

QString saveInstitution(AppDatabase& db, const std::optional<QString>& id, const QString& institutionType,
                        const InstitutionFormValues& values) {
  InstitutionsDao& dao = institutionsDao(db);
  return db.transaction([&] {
    QString rowId;
    if (id) {
      dao.updateInstitution({*id, values.name, values.primaryColor, values.secondaryColor, values.portalUrl,
                             values.mobileUrl});
      rowId = *id;
    } else {
      rowId = dao.insertInstitution({values.name, values.primaryColor, values.secondaryColor, values.portalUrl,
                                     values.mobileUrl, institutionType});
    }
    // Needs the row's id, so it follows the insert. The institution type is written on insert
    // only.
    dao.autoLinkAccountsByName(rowId, values.name);
    return rowId;
  });
}

}  // namespace cw
