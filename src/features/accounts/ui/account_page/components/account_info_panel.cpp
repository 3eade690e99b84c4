/*
 * Fills the details panel from the provider's data and opens the edit forms for it. rebuild() runs
 * at construction and on the provider's changed signal: it turns the section list from
 * accountPanelSections() into fresh widgets, item by item, and gives them to the one frame made in
 * the constructor. The history check card is the exception, being moved from the old sections into
 * the new ones. The forms are started from copies of the record's data, so a reload of the
 * provider does not reach into them through these functions.
 */
#include "features/accounts/ui/account_page/components/account_info_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/clock.h"
#include "features/accounts/account_page_logic.h"
#include "features/accounts/ui/account_page/components/full_history_check_card.h"
#include "features/accounts/ui/account_page/components/info_panel_parts.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The error flag overrides argb, which is not looked at then; the theme's error colour is fetched
// anew at each call.
QColor colorOf(const PanelColor& c) { return c.error ? appColors().error : QColor::fromRgba(c.argb); }

QWidget* makeSwatch(quint32 argb) {
  auto* w = new QLabel;
  w->setObjectName(QStringLiteral("infoSwatch"));
  w->setFixedSize(14, 14);
  w->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(cssColor(QColor::fromRgba(argb))));
  return w;
}

QWidget* makeRateChips(const std::vector<std::pair<QString, QString>>& rates) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("rateChips"));
  auto* flow = new FlowLayout(w, 6, 6);
  flow->setContentsMargins(0, 4, 0, 4);
  for (const auto& [label, rate] : rates) {
    QLabel* chip = makeLabel(QString(), TextRole::LabelSmall);
    chip->setObjectName(QStringLiteral("rateChip"));
    chip->setTextFormat(Qt::RichText);
    // The chip is rich text, so label and rate are escaped: a category name with & or < would
    // otherwise be read as markup.
    chip->setText(label.toHtmlEscaped() + QStringLiteral(" <b style=\"color:%1\">").arg(cssColor(QColor(kRateGreen))) +
                  rate.toHtmlEscaped() + QStringLiteral("</b>"));
    chip->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; padding: 3px 8px;")
                            .arg(cssColor(appColors().surfaceContainerHigh)));
    flow->addWidget(chip);
  }
  return w;
}

}  // namespace

// Does nothing until the record of the provider's kind is there. The record is copied into the
// callback, which therefore needs neither the provider nor its data to stay alive.
void openAccountEdit(QWidget* context, const AccountPageProvider& provider) {
  if (provider.kind() == AccountPageKind::bank) {
    if (!provider.estimate()) return;
    const BankAccountWithSnapshot account = provider.estimate()->account;
    openFormAdaptive(context, [account](bool asDialog) -> QWidget* {
      AddEditBankAccountOptions options;
      options.account = account;
      options.asDialog = asDialog;
      return new AddEditBankAccountScreen(options);
    });
    return;
  }
  if (!provider.cardStats()) return;
  const CreditCardWithStats card = *provider.cardStats();
  openFormAdaptive(context, [card](bool asDialog) -> QWidget* {
    return ScreenRegistry::buildScreen(QStringLiteral("AddEditCreditCardScreen"),
                                  {{QStringLiteral("card"), QVariant::fromValue(card)},
                                   {QStringLiteral("cardId"), card.id},
                                   {QStringLiteral("asDialog"), asDialog}});
  });
}

void openManageRewardRates(QWidget* context, const CreditCardWithStats& card) {
  // card may refer to data inside the provider, as it does from the panel's button, so the two
  // strings are copied for the callback to own.
  const QString id = card.id;
  const QString name = card.name;
  openFormAdaptive(context, [id, name](bool asDialog) -> QWidget* {
    return ScreenRegistry::buildScreen(
        QStringLiteral("ManageRewardRatesScreen"),
        {{QStringLiteral("cardId"), id}, {QStringLiteral("cardName"), name}, {QStringLiteral("asDialog"), asDialog}});
  });
}

// Without a provider the frame keeps an empty title and gets no sections, because rebuild()
// returns at once. The edit action checks the pointer again when it is used.
AccountInfoPanel::AccountInfoPanel(AccountPageProvider* provider, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), provider_(provider) {
  setObjectName(QStringLiteral("accountInfoPanel"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  frame_ = new InfoPanelFrame(
      provider_ ? accountPanelTitle(provider_->data()) : QString(),
      [this] {
        if (provider_) openAccountEdit(this, *provider_);
      },
      std::move(onClose));
  v->addWidget(frame_);
  if (provider_) connect(provider_, &AccountPageProvider::changed, this, &AccountInfoPanel::rebuild);
  rebuild();
}

void AccountInfoPanel::rebuild() {
  if (!provider_) return;
  // The history card survives the rebuild: take it out of the old section.
  if (history_) {
    // The panel becomes its parent for the time being, so the card no longer depends on the old
    // section when setSections() replaces that.
    history_->hide();
    history_->setParent(this);
  }
  std::vector<QWidget*> sections;
  // The sections are worked out for the moment of the rebuild; the passing of time alone does not
  // renew them here.
  for (const PanelSection& s : accountPanelSections(provider_->data(), QDateTime::fromMSecsSinceEpoch(nowMs()))) {
    std::vector<QWidget*> children;
    for (const PanelItem& item : s.items) {
      switch (item.kind) {
        case PanelItem::Kind::row:
          children.push_back(new InfoRow(item.label, item.value, item.swatch ? makeSwatch(*item.swatch) : nullptr));
          break;
        case PanelItem::Kind::bar: {
          std::vector<BarMark> marks;
          for (const BarMarkSpec& m : item.marks) marks.push_back({m.position, colorOf(m.color)});
          children.push_back(new InfoBar(item.label, item.value, item.fraction, colorOf(item.color), std::move(marks),
                                         item.leftCaption, item.rightCaption));
          break;
        }
        case PanelItem::Kind::hint:
        case PanelItem::Kind::rewardsNote: {
          QLabel* l = makeWrappedLabel(item.value, TextRole::BodySmall, true);
          l->setObjectName(item.kind == PanelItem::Kind::hint ? QStringLiteral("infoHint")
                                                              : QStringLiteral("rewardsNote"));
          l->setContentsMargins(0, 4, 0, 4);
          children.push_back(l);
          break;
        }
        case PanelItem::Kind::rateChips:
          children.push_back(makeRateChips(item.rates));
          break;
        case PanelItem::Kind::manageRates: {
          QPushButton* b = makeButton(item.value, ButtonVariant::Text);
          b->setObjectName(QStringLiteral("manageRewardRates"));
          connect(b, &QPushButton::clicked, this, [this] {
            // Read at the click and not when the button is made, since the stats may have been
            // replaced or be gone by then.
            if (provider_ && provider_->cardStats()) openManageRewardRates(this, *provider_->cardStats());
          });
          auto* holder = new QWidget;
          auto* h = new QHBoxLayout(holder);
          h->setContentsMargins(0, 0, 0, 0);
          h->addWidget(b);
          h->addStretch(1);
          children.push_back(holder);
          break;
        }
        case PanelItem::Kind::historyCheck:
          // Made at first need and reused by later rebuilds, so it keeps the value it was first
          // given.
          if (!history_) history_ = new FullHistoryCheckCard(item.value);
          children.push_back(history_);
          break;
      }
    }
    sections.push_back(new InfoSection(s.title, std::move(children)));
  }
  frame_->setTitle(accountPanelTitle(provider_->data()));
  frame_->setSections(std::move(sections));
  // Qt hides a widget when its parent changes, so the card has to be shown again after it was
  // placed in its new section.
  if (history_) history_->show();
}

}  // namespace cw
