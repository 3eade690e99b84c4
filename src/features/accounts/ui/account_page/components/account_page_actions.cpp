/*
 * Builds a row of buttons chosen once, in the constructor, by the kind of the provider's account;
 * a later change of the provider neither adds nor removes one. Each click runs a closure that
 * opens a form or a named screen, or calls the owner's callback. The closures keep a copy of the
 * account id and a guarded pointer to the row, and read the account's name only at the click, so
 * that a rename is picked up.
 */
#include "features/accounts/ui/account_page/components/account_page_actions.h"

#include <QPushButton>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// A null string while the estimate is absent, so callers can ask at any time; cardName() does the
// same for the card.
QString bankName(const AccountPageProvider& p) { return p.estimate() ? p.estimate()->account.name : QString(); }
QString cardName(const AccountPageProvider& p) { return p.cardStats() ? p.cardStats()->name : QString(); }

// Batch entry belongs to the expenses feature: opened by name.
void openAccountBatchEntry(QWidget* context, const QString& label, const std::optional<QString>& bankAccountId,
                           const std::optional<QString>& creditCardId) {
  // Only the id that is present goes into the map: a bank account sends bankAccountId with no
  // creditCardId key, a card the reverse.
  QVariantMap values{{QStringLiteral("accountLabel"), label}};
  if (bankAccountId) values.insert(QStringLiteral("bankAccountId"), *bankAccountId);
  if (creditCardId) values.insert(QStringLiteral("creditCardId"), *creditCardId);
  ScreenRegistry::open(QStringLiteral("BatchExpenses"), context, values);
}

}  // namespace

AccountPageActions::AccountPageActions(AccountPageProvider* provider, bool infoOpen, std::function<void()> onInfo,
                                       QWidget* parent)
    : QWidget(parent), provider_(provider), onInfo_(std::move(onInfo)) {
  setObjectName(QStringLiteral("accountPageActions"));
  auto* flow = new FlowLayout(this, 8, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  auto add = [&](const QString& label, ButtonVariant variant, std::function<void()> action) {
    QPushButton* b = makeButton(label, variant);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    flow->addWidget(b);
  };
  // Becomes null when the row is destroyed, so a closure that outlives the row does nothing
  // instead of using a dead pointer.
  QPointer<AccountPageActions> self(this);
  const QString id = provider_ ? provider_->accountId() : QString();
  if (provider_ && provider_->kind() == AccountPageKind::bank) {
    add(QStringLiteral("Update snapshot"), ButtonVariant::Filled, [self, id] {
      if (!self || !self->provider_) return;
      // Read here and captured by value, so the inner closure needs neither the row nor the
      // provider when the opener calls it.
      const QString name = bankName(*self->provider_);
      openFormAdaptive(self, [id, name](bool asDialog) {
        return new AddBankSnapshotScreen({id, name, std::nullopt, asDialog});
      });
    });
    add(QStringLiteral("Pay money"), ButtonVariant::Outlined, [self, id] {
      if (!self) return;
      ScreenRegistry::open(QStringLiteral("ExpenseForm"), self, {{QStringLiteral("initialBankAccountId"), id}});
    });
    add(QStringLiteral("Receive money"), ButtonVariant::Outlined, [self, id] {
      if (self) openScreenAdaptive(self, QStringLiteral("AddEditMoneyReceivedScreen"), {{QStringLiteral("accountId"), id}});
    });
    add(QStringLiteral("Transfer"), ButtonVariant::Outlined, [self, id] {
      if (self)
        openScreenAdaptive(self, QStringLiteral("LogTransferScreen"),
                           {{QStringLiteral("initialFromAccountId"), id}});
    });
    add(QStringLiteral("Batch"), ButtonVariant::Outlined, [self, id] {
      if (self && self->provider_)
        openAccountBatchEntry(self, bankName(*self->provider_), id, std::nullopt);
    });
  } else if (provider_) {
    // Any kind other than bank gets the card buttons; without a provider neither set is made and
    // Info stands alone.
    add(QStringLiteral("Add charge"), ButtonVariant::Filled, [self, id] {
      if (self) openScreenAdaptive(self, QStringLiteral("LogCcChargeScreen"), {{QStringLiteral("initialCardId"), id}});
    });
    add(QStringLiteral("Batch"), ButtonVariant::Outlined, [self, id] {
      if (self && self->provider_)
        openAccountBatchEntry(self, cardName(*self->provider_), std::nullopt, id);
    });
  }
  // The variant is fixed by infoOpen at construction, so showing the other state takes a new row.
  // The callback is tested because calling an empty std::function throws.
  add(QStringLiteral("Info"), infoOpen ? ButtonVariant::Tonal : ButtonVariant::Outlined, [self] {
    if (self && self->onInfo_) self->onInfo_();
  });
}

// Matches the whole label exactly and gives nullptr when the account's kind has no such button,
// for example "Transfer" on a card.
QPushButton* AccountPageActions::button(const QString& label) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->text() == label) return b;
  return nullptr;
}

}  // namespace cw
