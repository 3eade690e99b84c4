#pragma once

#include <QMetaType>
#include <QStringList>
#include <functional>

#include "features/ai/finance_builder/components/ai_draft_helpers.h"

namespace cw {

// One interview draft handed to the form of the feature that owns its kind,
// in that form's configure mode: the form stores nothing and hands its values
// back through `write`, which the step applies to the very draft.
struct DraftFormRequest {
  AiDraft draft;  // the draft as it was when the form opened
  bool asDialog = false;
  std::function<void(const std::function<void(AiDraft&)>& write)> onEdited;
  // The form's own delete (the loan and investment forms).
  std::function<void()> onRemove;
  // The accounts and cards the interview drafts, which a subscription may be
  // paid from or charged to before they exist.
  QStringList pendingBankAccountNames;
  QStringList pendingCardNames;
};

// The screen the composition root registers for these forms; it reads the
// request from the value "request".
inline constexpr char kInterviewDraftFormScreen[] = "InterviewDraftForm";

}  // namespace cw

Q_DECLARE_METATYPE(cw::DraftFormRequest)
