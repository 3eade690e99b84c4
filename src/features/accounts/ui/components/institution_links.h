#pragma once

#include <QString>

namespace cw {

// Opens an institution's website or app link through the launcher, which
// takes only https and mailto links: an app-store page is tried in its
// "market://" form first (refused like any other scheme), then as itself.
// Anything refused does nothing, as a failed open does.
void openInstitutionLink(const QString& link);

// Opens a card issuer's website or app link as it is, through the same
// launcher (no store-app form: nothing on this desktop handles it). A text
// that is no address, and any refusal, do nothing.
void openCardIssuerLink(const QString& link);

}  // namespace cw
