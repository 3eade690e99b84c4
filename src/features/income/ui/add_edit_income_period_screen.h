#pragma once

#include <QWidget>
#include <optional>

#include "core/database/tables/income_periods_table.h"
#include "features/income/paycheck_form_state.h"
#include "features/income/paycheck_template_handler.h"
#include "shared/widgets/pending_attachments.h"

namespace cw {

class IncomePeriodForm;
class ModalOverlay;
class TemplateBar;

// Logs a paycheck or corrects one. A new paycheck writes its rows in one
// go, then shows the breakdown; an edit rewrites only the paycheck row.
class AddEditIncomePeriodScreen : public QWidget {
  Q_OBJECT
 public:
  AddEditIncomePeriodScreen(std::optional<IncomePeriod> paycheck, std::optional<QString> accountId, bool asDialog,
                            QWidget* parent = nullptr);

  PaycheckFormState& formState() { return state_; }
  IncomePeriodForm* form() const { return form_; }
  bool isSaving() const { return saving_; }
  const PendingAttachmentList& pendingAttachments() const { return pendingAttachments_; }
  void setPendingAttachments(PendingAttachmentList attachments);

  void save();
  // Redraws the form from the state (after the state was changed directly).
  void redraw();
  // The calendar for days beyond the quick chips (1 January 2020 to today).
  ModalOverlay* pickDate();

  // Saved templates (a new paycheck only).
  const PaycheckTemplateState& templateState() const { return templates_; }
  TemplateBar* templateBar() const { return templateBar_; }
  void saveAsTemplate();
  void updateTemplate();
  void applyTemplate(const PaycheckTemplate& t);
  void deleteTemplate(const QString& name);
  void clearTemplate();

 private:
  void loadAll();
  void setSaving(bool saving);
  void saveDefaultIncomeType(const QString& type);
  void closeForm();
  void loadTemplates();
  // Asks for the sections (when any has rows), then stores the list `make`
  // builds from the template; `done` runs after the write, while shown.
  void writeTemplate(const QString& dialogTitle, const QString& name,
                     std::function<std::vector<PaycheckTemplate>(const PaycheckTemplate&)> make,
                     std::function<void(const PaycheckTemplate&)> done);
  bool storeTemplates(const std::vector<PaycheckTemplate>& list);

  PaycheckFormState state_;
  PendingAttachmentList pendingAttachments_;
  IncomePeriodForm* form_ = nullptr;
  PaycheckTemplateState templates_;
  TemplateBar* templateBar_ = nullptr;
  bool saving_ = false;
  bool saved_ = false;  // a new paycheck exists; never write it again
};

// Route "/income/add-period".
void registerIncomePeriodScreens();
// The "IncomePeriodForm" opener (edits a given period, or adds one) for other
// features.
void registerIncomePeriodFormOpener();

}  // namespace cw
