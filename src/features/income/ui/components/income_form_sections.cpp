/*
 * Builds the payroll deduction and investment parts of the income form from the paycheck state,
 * with one card per record. Everything is created in the constructors, so a change in the number
 * of records or in the switch shows up after the section is built anew. Text typed in a card goes
 * directly into the state, which must outlive the section. Adding, removing and toggling are
 * deferred until the current event is done, because they may lead to the sending widget being
 * replaced; category and account choices are passed on at once.
 */
#include "features/income/ui/components/income_form_sections.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/income/ui/components/income_form_cards.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// An empty action gives a disabled button. postFrameCallbackOpt keeps an empty action empty, so
// wrapping it first does not enable the button by mistake.
QPushButton* makeAddButton(const QString& text, MaterialIcon icon, const std::function<void()>& action) {
  QPushButton* b = makeButton(text, ButtonVariant::Text);
  b->setIcon(materialIcon(icon, appColors().primary));
  b->setEnabled(bool(action));
  QObject::connect(b, &QPushButton::clicked, b, [action] {
    if (action) action();
  });
  return b;
}

// The index is fixed when the card is built. After record 0 is removed, the old card 1 would still
// report 1, so the cards have to be rebuilt after a removal.
template <class Fn>
std::function<void()> bindIndex(QObject* context, const Fn& fn, int index) {
  if (!fn) return {};
  return postFrameCallbackOpt(context, [fn, index] { fn(index); });
}

}  // namespace

IncomeDeductionSection::IncomeDeductionSection(PaycheckFormState& state, const std::vector<QString>& errors,
                                               const IncomeSectionActions& actions, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("incomeDeductionSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  for (int i = 0; i < int(state.deductions.size()); ++i) {
    // The error list may be shorter than the deductions: with three deductions and two errors the
    // third card gets an empty text and shows no error.
    const QString error = i < int(errors.size()) ? errors[size_t(i)] : QString();
    // The callback is copied because the lambda outlives the constructor, while actions is merely
    // a reference to the caller's object.
    auto category = actions.deductionCategory;
    column->addWidget(new DeductionCard(i, state.deductions[size_t(i)], state.expenseCategories, error,
                                        bindIndex(this, actions.removeDeduction, i),
                                        [category, i](const std::optional<QString>& id) {
                                          if (category) category(i, id);
                                        }));
  }
  add_ = makeAddButton(QStringLiteral("Add payroll deduction"), MaterialIcon::Receipt,
                       postFrameCallbackOpt(this, actions.addDeduction));
  add_->setObjectName(QStringLiteral("addDeduction"));
  column->addWidget(add_, 0, Qt::AlignLeft);
}

IncomeInvestmentSection::IncomeInvestmentSection(PaycheckFormState& state,
                                                 const std::vector<PaycheckFormErrors::Contrib>& errors,
                                                 const IncomeSectionActions& actions, QWidget* parent)
    : QWidget(parent), toggle_(new QCheckBox) {
  setObjectName(QStringLiteral("incomeInvestmentSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  toggle_->setObjectName(QStringLiteral("logInvestment"));
  // Set before toggled is connected, so showing the stored state does not call toggleInvestment.
  toggle_->setChecked(state.logInvestment);
  column->addWidget(makeSwitchRow(QStringLiteral("Log investment contribution"),
                                  QStringLiteral("Track the deduction from this paycheck"), toggle_));
  auto toggleAction = actions.toggleInvestment;
  connect(toggle_, &QCheckBox::toggled, this, [this, toggleAction](bool on) {
    // The wrapper is created and called at once; the new state is captured by value for the later
    // run.
    if (toggleAction) postFrameCallbackOpt(this, [toggleAction, on] { toggleAction(on); })();
  });
  // While the switch is off there are no cards and add_ stays null, as it does when
  // canAddInvContrib() refuses another entry.
  if (!state.logInvestment) return;
  for (int i = 0; i < int(state.invContribs.size()); ++i) {
    const PaycheckFormErrors::Contrib e = i < int(errors.size()) ? errors[size_t(i)] : PaycheckFormErrors::Contrib{};
    auto account = actions.invAccount;
    column->addWidget(new InvContribCard(i, state.invContribs[size_t(i)], state.invAccountChoices(i),
                                         {e.account, e.contribution, e.match},
                                         bindIndex(this, actions.removeInvContrib, i), [account, i](const QString& id) {
                                           if (account) account(i, id);
                                         }));
  }
  if (state.canAddInvContrib()) {
    add_ = makeAddButton(QStringLiteral("Add another investment"), MaterialIcon::Add,
                         postFrameCallbackOpt(this, actions.addInvContrib));
    add_->setObjectName(QStringLiteral("addInvestment"));
    column->addWidget(add_, 0, Qt::AlignLeft);
  }
}

}  // namespace cw
