#pragma once

#include <QString>
#include <optional>

namespace cw {

class AppDatabase;

inline constexpr int kInstitutionNameMax = 128;
inline constexpr int kInstitutionLinkMax = 512;
inline constexpr char kInstitutionDefaultPrimary[] = "#1A73E8";
inline constexpr char kInstitutionDefaultSecondary[] = "#0D47A1";

// The site of a typed link: "https://" in front unless it starts with
// "http", then scheme "://" host only. Unreadable input comes back trimmed.
QString parseInstitutionUrl(const QString& text);

// What a link field stores: the trimmed text, with "https://" in front
// unless it starts with "http". The check runs on exactly this text, so
// what passes is what is kept.
QString institutionLinkToStore(const QString& text);

struct InstitutionFormInput {
  QString name;
  QString portalUrl;
  QString mobileUrl;
  QString primaryColor;
  QString secondaryColor;
};

// The values a form saves, once they passed the checks.
struct InstitutionFormValues {
  QString name;
  std::optional<QString> portalUrl;
  std::optional<QString> mobileUrl;
  QString primaryColor;
  QString secondaryColor;
};

// The first message that stops a save (name, then portal, then app-store
// link) and the field it is about, or the values to store.
struct InstitutionFormCheck {
  enum class Field { none, name, portalUrl, mobileUrl };
  std::optional<QString> error;
  Field field = Field::none;
  InstitutionFormValues values;
};
InstitutionFormCheck checkInstitutionForm(const InstitutionFormInput& input);

// Adds (no id) or updates the row and links the bank accounts that name it,
// as one write: a failure leaves nothing behind. Returns the row's id.
QString saveInstitution(AppDatabase& db, const std::optional<QString>& id, const QString& institutionType,
                        const InstitutionFormValues& values);

}  // namespace cw
