#pragma once

#include <QString>

namespace cw {

// The fixed instruction sent with every statement, photo, PDF or pasted text
// that is to become an action plan: the reply schema, one template per kind
// (card profiles excepted), the rules and a checklist the model runs before
// answering. Plain ASCII, ending with a line break.
const QString& actionPlanDocumentPrompt();

}  // namespace cw
