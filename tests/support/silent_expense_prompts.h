#pragma once

#include "features/expenses/expense_save_handler.h"

namespace cw::test {

// The expense save's questions with none asked, as for a form closed while
// it saves: no duplicate warning, subscription or recurring sheet.
class SilentExpensePrompts : public ExpenseSavePrompts {
 public:
  bool isOpen() const override { return false; }
  bool validateFields() override { return true; }
  void setBusy(bool) override {}
  void showMessage(const QString&) override {}
  void askDuplicate(const Expense&, std::function<void(bool)> answer) override { answer(false); }
  void chooseSubscription(const std::vector<SubscriptionRow>&, std::function<void(std::optional<QString>)> chosen) override {
    chosen(std::nullopt);
  }
  void showRecurringSheet(const RecurringMatch&, std::function<void(RecurringSheetChoice)> closed) override {
    closed(RecurringSheetChoice::Closed);
  }
  void openAddSubscription(const QString&, double) override {}
};

}  // namespace cw::test
