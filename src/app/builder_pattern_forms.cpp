/*
 * Registers the clarification step and the opener that shows a request's action in the bill or the
 * subscription editor. The opener refuses a request without a context or an action. Otherwise
 * openActionForm copies the request into the editor's input and opens it, and closing is reported
 * without the result.
 */
#include "app/builder_pattern_forms.h"

#include "features/ai/finance_builder/components/clarification_step/ui/clarification_step.h"
#include "features/ai/finance_builder/components/clarification_step/ui/pattern_form_opener.h"
#include "features/bills/ui/add_edit_recurring_bill_screen.h"
#include "features/subscriptions/ui/add_edit_subscription_screen.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw {

namespace {

// Both editors take the action in their draft mode with the same fields.
template <typename Form, typename Input>
void openActionForm(QWidget* context, const PatternFormRequest& r, const RouteResultCallback& closed) {
  // Filled by value and copied into the lambda below, so building the form does not need the
  // request itself.
  Input input;
  input.action = r.action;
  input.onActionSaved = r.onSaved;
  input.pendingBankAccountNames = r.pendingBankAccountNames;
  input.pendingCardNames = r.pendingCardNames;
  openFormAdaptive(context, [input](bool asDialog) { return new Form(input, asDialog); }, closed);
}

}  // namespace

void registerBuilderPatternForms() {
  registerClarificationStep();
  registerPatternFormOpener([](QWidget* context, const PatternFormRequest& r, std::function<void()> onClosed) {
    if (!context || !r.action) return false;
    const auto closed = [onClosed](const QVariant&) {
      if (onClosed) onClosed();
    };
    // Every editor value other than RecurringBill falls to the subscription editor, so a new kind
    // needs its own branch.
    if (r.editor == PatternFormRequest::Editor::RecurringBill)
      openActionForm<AddEditRecurringBillScreen, RecurringBillEditorInput>(context, r, closed);
    else
      openActionForm<AddEditSubscriptionScreen, SubscriptionEditorInput>(context, r, closed);
    return true;
  });
}

}  // namespace cw
