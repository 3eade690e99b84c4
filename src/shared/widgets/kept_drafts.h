#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace cw {

// A draft a quit from outside kept (keepUnsavedInputAsDrafts): the title of
// its form, and the route that opens that form again with its arguments
// (empty when none is known).
struct KeptDraft {
  QString title;
  QString route;
  QVariant arguments;
};

// The drafts the open session keeps that a form can still take, in the
// order kept; none while no session is open.
std::vector<KeptDraft> keptDrafts();

}  // namespace cw
