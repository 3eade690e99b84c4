#pragma once

#include <QStringList>
#include <functional>

class QWidget;

namespace cw {

class AddSubscriptionAction;

// Which editor the clarification step wants for a proposed action, which it
// edits in memory (the action must outlive the form).
struct PatternFormRequest {
  enum class Editor { RecurringBill, Subscription };
  Editor editor = Editor::Subscription;
  AddSubscriptionAction* action = nullptr;
  // Runs on the editor's save only; none for plain edits.
  std::function<void()> onSaved;
  QStringList pendingBankAccountNames;
  QStringList pendingCardNames;
};

// Opens the editor adaptively; onClosed runs when it closes (saved or not).
// False when nothing opened.
using PatternFormOpener =
    std::function<bool(QWidget* context, const PatternFormRequest& request, std::function<void()> onClosed)>;

// The editors belong to other features: the composition root installs it.
void registerPatternFormOpener(PatternFormOpener opener);
bool openPatternForm(QWidget* context, const PatternFormRequest& request, std::function<void()> onClosed);

}  // namespace cw
