/*
 * Shows one charge with its details and the actions its status allows, and carries those actions
 * out. render() builds the whole widget from charge_ and two flags, and its buttons lead to
 * methods that write through the DAO, ask first or open another screen. charge_ is a snapshot that
 * no method here updates, so a successful change closes the widget instead of redrawing it.
 * Callbacks hold a QPointer, since the widget can be gone when they run. showCcChargeDetail() and
 * the routes registered near the end create the widget.
 */
#include "features/expenses/ui/components/card_detail_charge_content.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/screen_registry.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/ai/data/auto_categorize_service.h"
#include "features/expenses/ui/components/batch_detail_card.h"
#include "features/expenses/ui/components/card_detail_edit_charge.h"
#include "features/expenses/ui/payment_batch_screen.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/document_attachment_section.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kDetailDialogWidth = 420;
constexpr int kMoveDialogWidth = 360;
const QColor kChargeCreditGreen(0x4C, 0xAF, 0x50);
const QColor kChargePendingAmber(0xFF, 0xA0, 0x00);
const QColor kBilledBlue(0x1E, 0x88, 0xE5);

// Takes the colour by value, so the caller's stays as it is. Alpha runs from 0 to 255: the chip's
// 30 is about 12% and its 120 about 47%.
QColor chargeWithAlpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

// Text and colour are chosen by the same tests and must stay in step. A status other than pending
// or billed is shown as paid.
QWidget* statusChip(const QString& status) {
  const QColor color = status == QLatin1String("pending")  ? kChargePendingAmber
                       : status == QLatin1String("billed") ? kBilledBlue
                                                           : appColors().outline;
  const QString text = status == QLatin1String("pending")  ? QStringLiteral("Pending")
                       : status == QLatin1String("billed") ? QStringLiteral("Billed")
                                                           : QStringLiteral("Paid");
  auto* chip = makeLabel(text, TextRole::LabelSmall);
  chip->setObjectName(QStringLiteral("statusChip"));
  chip->setStyleSheet(
      QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 8px; "
                     "padding: 2px 8px; font-weight: bold; }")
          .arg(cssColor(color), cssColor(chargeWithAlpha(color, 30)), cssColor(chargeWithAlpha(color, 120))));
  return chip;
}

// The line as a whole carries the given name, while the value label has the same name in every
// line, so a value is found through its line.
QWidget* detailLine(MaterialIcon icon, const QString& caption, const QString& value, const char* name) {
  auto* line = new QWidget;
  line->setObjectName(QLatin1String(name));
  auto* h = new QHBoxLayout(line);
  h->setContentsMargins(0, 4, 0, 4);
  h->setSpacing(12);
  h->addWidget(new IconView(icon, 20, appColors().onSurfaceVariant), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(makeLabel(caption, TextRole::LabelSmall, true));
  QLabel* v = makeWrappedLabel(value, TextRole::BodyMedium);
  v->setObjectName(QStringLiteral("detailValue"));
  texts->addWidget(v);
  h->addLayout(texts, 1);
  return line;
}

// The colour fills a Filled button, and in the other variants it paints text, border and icon. A
// Filled button's icon takes onPrimary instead, since it would vanish on a background of its own
// colour.
QPushButton* chargeActionButton(const QString& text, MaterialIcon icon, ButtonVariant variant, const QColor& color) {
  QPushButton* b = makeButton(text, variant);
  b->setIcon(materialIcon(icon, variant == ButtonVariant::Filled ? appColors().onPrimary : color));
  if (variant == ButtonVariant::Filled)
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }").arg(cssColor(color)));
  else b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(cssColor(color)));
  return b;
}

}  // namespace

// Tells the user what becomes of money already applied. With an amount of 80 and 30 paid, the text
// says that 30 stays as a credit. With a credit of -50 and a paid amount of -20, it says that 20
// is owed again. A paid amount smaller than 0.005 either way adds no sentence, and a missing one
// counts as zero.
QString deleteChargeQuestion(const CcChargeRow& charge) {
  QString text = QStringLiteral("This charge will be removed from your transactions.");
  const double paid = charge.paidAmount.value_or(0.0);
  if (charge.amount >= 0 && paid >= 0.005)
    text +=
        QStringLiteral(" The ") + formatCurrency(paid) + QStringLiteral(" paid on it stays on the card as a credit.");
  else if (charge.amount < 0 && paid <= -0.005)
    text += QStringLiteral(" The ") + formatCurrency(-paid) +
            QStringLiteral(" of it that paid charges is owed on them again.");
  return text;
}

// Gives the reward line, or nothing when there is no percentage above zero.
std::optional<QString> chargeRewardText(const CcChargeRow& charge) {
  // The manual percentage wins whenever it is set, even at zero: a manual 0 over a regular 2 shows
  // no reward.
  const std::optional<double> pct = charge.manualRewardPercent ? charge.manualRewardPercent : charge.rewardPercent;
  if (!pct || *pct <= 0) return std::nullopt;
  return QString::number(*pct, 'f', 1) + QStringLiteral("% = ") + formatCurrency(charge.rewardEarned().value_or(0));
}

CardDetailChargeContent::CardDetailChargeContent(const CcChargeRow& charge, const CreditCardWithStats& card,
                                                 bool withHandle, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), charge_(charge), card_(card), withHandle_(withHandle), onClose_(std::move(onClose)) {
  setObjectName(QStringLiteral("CardDetailChargeContent"));
  // Drawn at once, without waiting for the availability answer below. categories_ can be loaded
  // last because render() does not read it; only autoCategorize() does.
  render();
  QPointer<CardDetailChargeContent> self(this);
  AutoCategorizeService::isAvailable([self](bool available) {
    // The second test skips a redraw when the answer changes nothing.
    if (!self || self->aiAvailable_ == available) return;
    self->aiAvailable_ = available;
    self->render();
  });
  if (AppSession::isUnlocked()) {
    try {
      categories_ = categoriesDao(AppSession::current()->database()).categories();
    } catch (const std::exception& e) {
      // The widget still works without categories, so a failed load is only logged.
      AppErrorLogger::log(QStringLiteral("Error loading categories"), e);
    }
  }
}

// Builds everything anew from charge_, aiAvailable_ and categorizing_. It runs again when either
// flag changes, so anything set on its child widgets from outside is lost then.
void CardDetailChargeContent::render() {
  const ColorScheme& c = appColors();
  // A widget takes only one layout, so the old one must be deleted before the new one is made.
  // autoCategorize() gets here from a click on one of the old buttons, which therefore must
  // outlive this call.
  if (QLayout* old = layout()) {
    clearLayoutLater(old);
    delete old;
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, withHandle_ ? 12 : 24, 24, 24);
  column->setSpacing(10);
  if (withHandle_) column->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);

  auto* top = new QHBoxLayout;
  QLabel* merchant = makeBoldLabel(charge_.merchant, TextRole::TitleLarge);
  merchant->setObjectName(QStringLiteral("chargeMerchant"));
  merchant->setWordWrap(true);
  top->addWidget(merchant, 1);
  // A negative amount is a credit and is shown with its sign turned: -25 appears as +25 in green.
  const bool credit = charge_.amount < 0;
  QLabel* amount = makeBoldLabel(credit ? QStringLiteral("+") + formatCurrency(-charge_.amount)
                                        : formatCurrency(charge_.amount),
                                 TextRole::TitleLarge);
  amount->setObjectName(QStringLiteral("chargeAmount"));
  amount->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(cssColor(credit ? kChargeCreditGreen
                                                                                             : c.onSurface)));
  top->addWidget(amount, 0, Qt::AlignTop);
  column->addLayout(top);

  auto* dateLine = new QHBoxLayout;
  QLabel* date = makeLabel(formatDate(charge_.chargeDate), TextRole::BodyMedium, true);
  date->setObjectName(QStringLiteral("chargeDate"));
  dateLine->addWidget(date);
  dateLine->addWidget(statusChip(charge_.status));
  dateLine->addStretch(1);
  column->addLayout(dateLine);

  // Both are needed: the id says the charge has a category, the name is what can be shown.
  if (charge_.categoryId && charge_.categoryName)
    column->addWidget(detailLine(MaterialIcon::Category, QStringLiteral("Category"), *charge_.categoryName,
                                 "categoryLine"));
  if (charge_.notes && !charge_.notes->isEmpty())
    column->addWidget(detailLine(MaterialIcon::EditNote, QStringLiteral("Notes"), *charge_.notes, "notesLine"));
  if (std::optional<QString> reward = chargeRewardText(charge_))
    column->addWidget(detailLine(MaterialIcon::Redeem, QStringLiteral("Rewards"), *reward, "rewardsLine"));
  // The schedule links belong to the bills screens; until those register
  // them nothing shows here.
  if (ScreenRegistry::hasScreen(QStringLiteral("ScheduleSourceLinks")))
    column->addWidget(ScreenRegistry::buildScreen(
        QStringLiteral("ScheduleSourceLinks"),
        {{QStringLiteral("sourceKind"), QStringLiteral("cc_charge")}, {QStringLiteral("sourceId"), charge_.id}}));
  column->addWidget(new DocumentAttachmentSection(QStringLiteral("cc_charge"), charge_.id));

  column->addWidget(makeDivider());
  QPointer<CardDetailChargeContent> self(this);
  // Names a button, marks it for actionTexts() and action(), and places it in the main column or
  // in the given row, where buttons share the width equally. The actions capture this directly,
  // which holds because the click handler tests self before calling them.
  auto add = [&](QPushButton* b, const char* name, std::function<void()> act, QBoxLayout* into = nullptr) {
    b->setObjectName(QLatin1String(name));
    b->setProperty("chargeAction", true);
    connect(b, &QPushButton::clicked, this, [self, act = std::move(act)] {
      if (self) act();
    });
    (into ? into : static_cast<QBoxLayout*>(column))->addWidget(b, into ? 1 : 0);
  };
  // Pending and billed charges differ in their first button and share move, edit and delete. A
  // paid charge can have only its category or notes edited, and links to its payment if it has
  // one.
  const QString& status = charge_.status;
  if (status == QLatin1String("pending"))
    add(chargeActionButton(QStringLiteral("Mark as Billed"), MaterialIcon::Check, ButtonVariant::Filled,
                           kChargePendingAmber),
        "markBilled", [this] { markBilled(); });
  if (status == QLatin1String("billed"))
    add(chargeActionButton(QStringLiteral("Move back to Pending"), MaterialIcon::Restore, ButtonVariant::Outlined,
                           kChargePendingAmber),
        "movePending", [this] { moveBackToPending(); });
  if (status != QLatin1String("paid")) {
    add(chargeActionButton(QStringLiteral("Move to Another Card"), MaterialIcon::SwapHoriz, ButtonVariant::Outlined,
                           c.primary),
        "moveCard", [this] { moveToCard(); });
    auto* pair = new QHBoxLayout;
    pair->setSpacing(12);
    add(
        chargeActionButton(QStringLiteral("Edit"), MaterialIcon::Edit, ButtonVariant::Outlined, c.primary),
        "editCharge", [this] { showEditSheet(); }, pair);
    add(chargeActionButton(QStringLiteral("Delete"), MaterialIcon::Delete, ButtonVariant::Outlined, c.error),
        "deleteCharge", [this] { confirmDelete(); }, pair);
    column->addLayout(pair);
  } else {
    add(chargeActionButton(QStringLiteral("Edit category or notes"), MaterialIcon::Edit, ButtonVariant::Outlined,
                           c.primary),
        "editCharge", [this] { showEditSheet(); });
    if (charge_.paymentId) {
      column->addWidget(makeSectionLabel(QStringLiteral("PAYMENT BATCH")));
      // This button has no chargeAction property, so action() does not find it, and actionTexts()
      // looks it up by name.
      auto* link = new QPushButton;
      link->setObjectName(QStringLiteral("viewPaymentBatch"));
      link->setFlat(true);
      link->setCursor(Qt::PointingHandCursor);
      // The button has no text of its own, and its size hint leaves out the layout inside it, so
      // the height is set by hand.
      link->setMinimumHeight(40);
      link->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
      auto* h = new QHBoxLayout(link);
      h->setContentsMargins(0, 0, 0, 0);
      h->addWidget(new IconView(MaterialIcon::Receipt, 20, c.primary));
      QLabel* text = makeLabel(QStringLiteral("View payment batch"), TextRole::BodyMedium);
      text->setStyleSheet(QStringLiteral("color: %1; text-decoration: underline;").arg(cssColor(c.primary)));
      h->addWidget(text, 1);
      h->addWidget(new IconView(MaterialIcon::ChevronRight, 20, c.primary));
      connect(link, &QPushButton::clicked, this, [self] {
        if (self) self->openBatch();
      });
      column->addWidget(link);
    }
  }
  // A credit keeps its credit type's category, so the model is not asked.
  if (aiAvailable_ && charge_.amount >= 0) {
    column->addWidget(makeDivider());
    QPushButton* ai = makeButton(QStringLiteral("Auto Categorize"), ButtonVariant::Outlined);
    ai->setObjectName(QStringLiteral("autoCategorize"));
    ai->setProperty("chargeAction", true);
    // While a request runs, the button is disabled and shows a spinner in place of its icon.
    if (categorizing_) {
      ai->setEnabled(false);
      auto* spin = new QHBoxLayout(ai);
      spin->setContentsMargins(12, 0, 0, 0);
      spin->addWidget(new BusySpinner(16, c.primary), 0, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
      ai->setIcon(materialIcon(MaterialIcon::AutoAwesome, c.primary));
    }
    connect(ai, &QPushButton::clicked, this, [self] {
      if (self) self->autoCategorize();
    });
    column->addWidget(ai);
  }
  column->addStretch(1);
}

// Lists the labels of the actions on offer, with the payment link last.
QStringList CardDetailChargeContent::actionTexts() const {
  QStringList out;
  // isVisibleTo(this) tells whether a button would show once this widget does, so the result is
  // right even before the widget is on screen.
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->property("chargeAction").toBool() && b->isVisibleTo(this)) out << b->text();
  if (auto* link = findChild<QPushButton*>(QStringLiteral("viewPaymentBatch")); link && link->isVisibleTo(this))
    out << QStringLiteral("View payment batch");
  return out;
}

// Finds an action button by its exact label, or gives null when the charge does not offer that
// action.
QPushButton* CardDetailChargeContent::action(const QString& text) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->property("chargeAction").toBool() && b->text() == text && b->isVisibleTo(this)) return b;
  return nullptr;
}

// An owner that passed onClose decides how to close; otherwise closeScreen() does it. The widget
// may not survive this, so callers fetch what they still need beforehand.
void CardDetailChargeContent::close() {
  if (onClose_) onClose_();
  else closeScreen(this);
}

// Runs one write and closes only if it succeeded, so after a failure the charge stays open and the
// action can be tried again. The description in what goes with the error report.
void CardDetailChargeContent::writeAndClose(const QString& what, const std::function<void()>& write) {
  QPointer<CardDetailChargeContent> self(this);
  const bool done = runReportingErrors(this, what, [&] {
    // Thrown inside the reported block, so a locked database takes the same path as a failed write
    // and the session is not touched.
    if (!AppSession::isUnlocked()) throw StateError(QStringLiteral("The database is locked."));
    write();
  });
  // self is tested again because the widget may have gone while the write or its error report ran.
  if (done && self) close();
}

void CardDetailChargeContent::markBilled() {
  writeAndClose(QStringLiteral("Error updating charge"),
                [this] { creditCardsDao(AppSession::current()->database()).confirmCharge(charge_.id); });
}

void CardDetailChargeContent::moveBackToPending() {
  writeAndClose(QStringLiteral("Error updating charge"),
                [this] { creditCardsDao(AppSession::current()->database()).markChargePending(charge_.id); });
}

// Asks before deleting and returns the open dialog at once; the deletion happens later, in the
// answer callback. The row is taken away through hideCharge().
ModalOverlay* CardDetailChargeContent::confirmDelete() {
  AlertSpec spec;
  spec.title = QStringLiteral("Delete Charge?");
  QLabel* question = makeWrappedLabel(deleteChargeQuestion(charge_), TextRole::BodyMedium);
  question->setObjectName(QStringLiteral("deleteChargeQuestion"));
  spec.content = question;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("cancelDelete")},
                  {QStringLiteral("Delete"), ButtonVariant::Filled, true, QStringLiteral("confirmDelete")}};
  QPointer<CardDetailChargeContent> self(this);
  ModalOverlay* dialog = showYesNoDialog(this, spec, [self](bool yes) {
    if (!self || !yes) return;
    self->writeAndClose(QStringLiteral("Error deleting charge"), [self] {
      creditCardsDao(AppSession::current()->database()).hideCharge(self->charge_.id);
    });
  });
  // The red is set after the dialog is built, as the actions above carry a variant but no colour.
  // The button is found by the name given in its action.
  if (auto* del = dialog->findChild<QPushButton*>(QStringLiteral("confirmDelete")))
    del->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                           .arg(cssColor(appColors().error), cssColor(appColors().onError)));
  return dialog;
}

// The callback gets no card when the user cancels, and then nothing happens. The result is null if
// the cards could not be loaded.
ModalOverlay* CardDetailChargeContent::moveToCard() {
  QPointer<CardDetailChargeContent> self(this);
  return showMoveChargeCardDialog(this, charge_, [self](std::optional<CreditCardWithStats> card) {
    if (self && card) self->moveTo(*card);
  });
}

// Has three outcomes: an error is reported and the charge stays open, a refusal by the DAO shows a
// message and the charge stays open, and a successful move closes it.
void CardDetailChargeContent::moveTo(const CreditCardWithStats& target) {
  bool moved = false;
  QPointer<CardDetailChargeContent> self(this);
  if (!runReportingErrors(this, QStringLiteral("Error moving charge"), [&] {
        if (!AppSession::isUnlocked()) throw StateError(QStringLiteral("The database is locked."));
        moved = creditCardsDao(AppSession::current()->database()).moveChargeToCard(charge_.id, target.id);
      }))
    return;
  if (!self) return;
  if (!moved) {
    Snackbar::show(this, QStringLiteral("This charge already has a payment applied and cannot be moved."));
    return;
  }
  // Fetched before close(), after which this widget may no longer belong to a window. The message
  // has to outlive the widget, so it is shown on the window.
  QWidget* window = this->window();
  close();
  Snackbar::show(window, QStringLiteral("Moved to ") + target.name + QStringLiteral("."));
}

// Loads the payment first and closes only when it was found, so a failed lookup leaves the charge
// on screen.
void CardDetailChargeContent::openBatch() {
  if (!charge_.paymentId) return;
  std::optional<CcPayment> payment;
  if (!runReportingErrors(this, QStringLiteral("Error opening payment"), [&] {
        if (!AppSession::isUnlocked()) throw StateError(QStringLiteral("The database is locked."));
        payment = creditCardsDao(AppSession::current()->database()).getPaymentById(*charge_.paymentId);
      }))
    return;
  if (!payment) return;
  // The page opens on the navigator under the content's frame.
  QWidget* context = AppNavigator::root() ? static_cast<QWidget*>(AppNavigator::root()) : window();
  close();
  // The page builder keeps its own copy, so it depends neither on this function's locals nor on
  // the closed widget.
  const CcPayment found = *payment;
  openFormAsPage(context, [found](bool) -> QWidget* { return new PaymentBatchScreen(found); });
}

// Asks the service for a category. Success closes the widget, since charge_ still holds the old
// category, and failure brings the button back.
void CardDetailChargeContent::autoCategorize() {
  // The first test stops a second request while one is running. The second repeats the condition
  // under which render() offers the button.
  if (categorizing_ || charge_.amount < 0) return;
  // Set before render(), which reads it to draw the busy button.
  categorizing_ = true;
  render();
  QPointer<CardDetailChargeContent> self(this);
  autoCategorizeCharge(
      this, categories_, charge_.id, charge_.merchant,
      [self](const QString& id) {
        if (!self) return;
        QString name;
        // The service returns only an id; the name for the message comes from the categories
        // loaded in the constructor.
        for (const Category& c : self->categories_)
          if (c.id == id) name = c.name;
        QWidget* window = self->window();
        self->close();
        Snackbar::show(window, QStringLiteral("Category set to \"") + name + QStringLiteral("\""));
      },
      [self] {
        if (!self) return;
        self->categorizing_ = false;
        self->render();
      });
}

// A saved edit closes the widget, because charge_ would now show old values. A cancelled one
// leaves it open.
void CardDetailChargeContent::showEditSheet() {
  QPointer<CardDetailChargeContent> self(this);
  showCcChargeEdit(this, charge_, [self](bool saved) {
    if (self && saved) self->close();
  });
}

// Opens the charge as a dialog or a sheet, with the drag handle only on the sheet. No onClose is
// passed, so close() falls back to closeScreen(). The builder holds copies of charge and card and
// does not rely on the caller's.
void showCcChargeDetail(QWidget* context, const CcChargeRow& charge, const CreditCardWithStats& card) {
  openBatchSheet(context, kDetailDialogWidth, [charge, card](bool asDialog) -> QWidget* {
    return new CardDetailChargeContent(charge, card, !asDialog);
  });
}

namespace {

// The card given with a charge, else what the charge says of its card.
CreditCardWithStats cardGivenWith(const QVariantMap& values, const CcChargeRow& charge) {
  const QVariant card = values.value(QStringLiteral("card"));
  if (card.canConvert<CreditCardWithStats>()) return card.value<CreditCardWithStats>();
  // Only id, name and colour are known from the charge; the other fields keep their defaults.
  CreditCardWithStats c;
  c.id = charge.cardId;
  c.name = charge.cardName;
  c.cardColor = charge.cardColor;
  return c;
}

}  // namespace

// Registers two ways in: a screen that a host embeds, and an opener that shows the dialog or sheet
// itself.
void registerCardChargeDetail() {
  ScreenRegistry::registerScreen(QStringLiteral("CardDetailChargeContent"), [](const RouteArgs& a) -> QWidget* {
    // The charge and onClose are optional to the conversion: a missing charge gives a default row,
    // and a missing onClose an empty function, which makes close() use closeScreen().
    const CcChargeRow charge = a.value(QStringLiteral("charge")).value<CcChargeRow>();
    return new CardDetailChargeContent(charge, cardGivenWith(a.values, charge), false,
                                       a.value(QStringLiteral("onClose")).value<std::function<void()>>());
  });
  ScreenRegistry::registerOpener(QStringLiteral("CcChargeDetail"), [](QWidget* context, const QVariantMap& values) {
    const QVariant charge = values.value(QStringLiteral("charge"));
    // Without a context or a usable charge the call does nothing, so no empty sheet opens.
    if (!context || !charge.canConvert<CcChargeRow>()) return;
    const CcChargeRow row = charge.value<CcChargeRow>();
    showCcChargeDetail(context, row, cardGivenWith(values, row));
  });
}

// Lets the user pick one of the other cards. onChosen gets the card, or no value when the dialog
// ends without a choice. If loading the cards fails, the result is null and onChosen is not
// called.
ModalOverlay* showMoveChargeCardDialog(QWidget* context, const CcChargeRow& charge,
                                       std::function<void(std::optional<CreditCardWithStats>)> onChosen) {
  std::vector<CreditCardWithStats> others;
  if (!runReportingErrors(context, QStringLiteral("Error loading cards"), [&] {
        if (!AppSession::isUnlocked()) throw StateError(QStringLiteral("The database is locked."));
        for (const CreditCardWithStats& c : creditCardsDao(AppSession::current()->database()).cardsWithStats())
          if (c.id != charge.cardId) others.push_back(c);
      }))
    return nullptr;
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("moveCardList"));
  content->setMinimumWidth(kMoveDialogWidth);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  // The dialog still opens with no card to offer, so the user learns why and can only leave it.
  if (others.empty())
    column->addWidget(makeWrappedLabel(QStringLiteral("No other credit cards to move this charge to."),
                                       TextRole::BodyMedium, true));
  // Filled in the same order as others, so a position here is also the card's position there.
  std::vector<std::pair<QPushButton*, CreditCardWithStats>> lines;
  for (const CreditCardWithStats& card : others) {
    auto* line = new QPushButton;
    line->setObjectName(QStringLiteral("moveCardLine"));
    line->setFlat(true);
    line->setCursor(Qt::PointingHandCursor);
    // As with the payment link, the inner layout does not count towards the button's height. The
    // second text line, with the last four digits, needs the larger value.
    line->setMinimumHeight(card.lastFour ? 52 : 40);
    line->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"));
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(12);
    h->addWidget(new IconView(MaterialIcon::CreditCard, 22, appColors().primary));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(makeLabel(card.name, TextRole::BodyLarge));
    if (card.lastFour) texts->addWidget(makeLabel(QStringLiteral("····") + *card.lastFour, TextRole::BodySmall, true));
    h->addLayout(texts, 1);
    // The button's own text is empty, so the name is kept as a property by which a line can be
    // told apart.
    line->setProperty("cardName", card.name);
    column->addWidget(line);
    lines.emplace_back(line, card);
  }
  AlertSpec spec;
  spec.title = QStringLiteral("Move to Another Card");
  spec.content = content;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, QVariant(), QStringLiteral("cancelMove")}};
  ModalOverlay* dialog = showAlertDialog(context, spec);
  // The clicks are connected only now because they need the finished dialog. With cards A, B and C
  // and the charge on B, others holds A and C; a click on C finishes with 1, and others[1] is C.
  for (size_t i = 0; i < lines.size(); ++i)
    QObject::connect(lines[i].first, &QPushButton::clicked, dialog,
                     [dialog, i] { dialog->finish(QVariant::fromValue(static_cast<int>(i))); });
  QPointer<QWidget> guard(context);
  // others is copied into the handler, which runs after this function has returned.
  QObject::connect(dialog, &ModalOverlay::finished, context,
                   [guard, others, onChosen = std::move(onChosen)](const QVariant& result) {
                     if (!guard || !onChosen) return;
                     bool ok = false;
                     const int index = result.toInt(&ok);
                     // Cancel carries an invalid QVariant, for which toInt() gives 0. Without the
                     // validity tests it would pass for the first card.
                     if (!result.isValid() || !ok || index < 0 || index >= static_cast<int>(others.size())) {
                       onChosen(std::nullopt);
                       return;
                     }
                     onChosen(others[static_cast<size_t>(index)]);
                   });
  return dialog;
}

}  // namespace cw
