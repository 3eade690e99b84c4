/*
 * Builds the form that edits one card charge, and writes its changes. The charge's status picks
 * the shape: a paid one shows a locked summary above category and notes, any other gets merchant,
 * amount, date and reward fields too, and the pointers to fields left out stay null. Both buttons
 * go through saveCore(), which validates first and then writes; "Apply to Category" follows that
 * with a new reward rate for the card. saving_ keeps a second write from starting while one runs.
 * Callbacks that can outlive the form hold a QPointer to it and check that first.
 */
#include "features/expenses/ui/components/card_detail_edit_charge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/ai/data/auto_categorize_service.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/expenses/ui/components/batch_detail_card.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/input_formatters.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/category_picker.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kEditDialogWidth = 480;
constexpr int kEditChargeSnackMs = 4000;
const QDate kEditChargeFirstDay(2000, 1, 1);

// True for what does not belong in a percent: '7' and '.' give false, '-' and '%' give true.
bool rewardChar(QChar c) { return !(c.isDigit() || c == QLatin1Char('.')); }
const CharacterFilterFormatter kRewardChars(rewardChar);

// Starts hidden, so a form that has not been refused yet shows no message line under its fields.
QLabel* editChargeErrorLine() {
  auto* l = makeLabel(QString(), TextRole::BodySmall);
  l->setProperty("errorText", true);
  l->hide();
  return l;
}

// Throws instead of returning a null, since callers get a reference. The calls from the form run
// inside runReportingErrors, which turns the exception into a reported failure.
AppDatabase& editChargeDatabase() {
  if (!AppSession::isUnlocked()) throw StateError(QStringLiteral("The database is locked."));
  return AppSession::current()->database();
}

}  // namespace

// A percent of 0 gives "0" and not an empty text, which keeps an override of zero apart from no
// override at all.
QString rewardOverrideText(std::optional<double> percent) {
  if (!percent) return QString();
  if (*percent == std::floor(*percent)) return QString::number(static_cast<qint64>(*percent));
  return QString::number(*percent, 'f', 2);
}

std::optional<double> parseRewardOverride(const QString& text) {
  const QString t = text.trimmed();
  // Blank is settled before parsing: clearing the field is how a user takes an override off, and
  // saveCore() passes the empty value on.
  if (t.isEmpty()) return std::nullopt;
  return tryParseAmount(t);
}

std::optional<QString> chargeMerchantError(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Merchant is required");
  return std::nullopt;
}

// Takes the text as the field shows it, with grouping commas: "1,234.50" is read as 1234.50.
// Negative amounts pass because they log refunds, while "0.00" is refused along with unreadable
// text.
std::optional<QString> chargeAmountError(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Amount is required");
  t.remove(QLatin1Char(','));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || v == 0) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

void applyRewardRateToCategory(const QString& cardId, const QString& categoryId, double percent) {
  AppDatabase& db = editChargeDatabase();
  CreditCardsDao& cards = creditCardsDao(db);
  // One transaction: a failed insert keeps the card's old rates.
  db.transaction([&] {
    // Goes through all the card's rates instead of stopping at the first match, so duplicates for
    // the category go as well. Rates of another type or category are left alone.
    for (const CcRewardRateRow& r : cards.rewardRatesForCard(cardId))
      if (r.rewardType == QLatin1String("category") && r.categoryId == categoryId) cards.softDeleteRewardRate(r.id);
    NewRewardRate rate;
    rate.cardId = cardId;
    rate.rewardType = QStringLiteral("category");
    rate.rewardPercent = percent;
    rate.categoryId = categoryId;
    rate.rewardUnit = QStringLiteral("percent");
    cards.insertRewardRate(rate);
  });
}

CardDetailEditCharge::CardDetailEditCharge(const CcChargeRow& charge, bool withHandle, QWidget* parent)
    : QWidget(parent),
      charge_(charge),
      chargeDate_(QDateTime::fromMSecsSinceEpoch(charge.chargeDate)),
      categoryId_(charge.categoryId) {
  setObjectName(QStringLiteral("CardDetailEditCharge"));
  // After a refusal, each field's message goes once it is right.
  recheckWhileInvalid(this, [this] {
    // merchant_ is null on a paid charge, which has no fields to recheck.
    if (merchant_) validate();
  });
  if (AppSession::isUnlocked()) {
    // A failed read is only logged and leaves the list empty. The form still opens, and the charge
    // keeps the category id it came with.
    try {
      categories_ = categoriesDao(AppSession::current()->database()).categories();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading categories"), e);
    }
  }
  QVBoxLayout* column = makeSheetColumn(this, QStringLiteral("Edit Charge"), withHandle);
  const ColorScheme& c = appColors();
  // For the callbacks below that may run after the form is gone: the pickers' answers and the AI
  // availability check.
  QPointer<CardDetailEditCharge> self(this);

  // This branch creates no merchant, amount, date, reward or apply widgets. Code that runs for
  // both shapes must test isPaid() or the pointer before using them.
  if (isPaid()) {
    auto* summary = new QFrame;
    summary->setObjectName(QStringLiteral("paidSummary"));
    summary->setStyleSheet(QStringLiteral("#paidSummary { background: %1; border-radius: 12px; }")
                               .arg(cssColor(c.surfaceContainerHigh)));
    auto* s = new QVBoxLayout(summary);
    s->setContentsMargins(14, 12, 14, 12);
    auto* top = new QHBoxLayout;
    top->addWidget(makeBoldLabel(charge.merchant, TextRole::TitleSmall), 1);
    top->addWidget(makeBoldLabel(formatCurrency(charge.amount), TextRole::TitleSmall));
    s->addLayout(top);
    s->addWidget(makeLabel(formatDate(charge.chargeDate), TextRole::BodySmall, true));
    auto* lock = new QHBoxLayout;
    lock->addWidget(new IconView(MaterialIcon::Lock, 16, c.onSurfaceVariant), 0, Qt::AlignTop);
    lock->addWidget(makeWrappedLabel(
                        QStringLiteral("Paid in a card payment. Only the category, notes and attachments can change."),
                        TextRole::BodySmall, true),
                    1);
    s->addLayout(lock);
    column->addWidget(summary);
  } else {
    merchant_ = new QLineEdit(charge.merchant);
    merchant_->setObjectName(QStringLiteral("editChargeMerchant"));
    attachInputFormatters(merchant_, {useFormatter(kDenyControlChars), capitalizeWords()});
    column->addWidget(makeLabelledField(QStringLiteral("Merchant *"), merchant_));
    merchantError_ = editChargeErrorLine();
    column->addWidget(merchantError_);

    amount_ = new QLineEdit;
    amount_->setObjectName(QStringLiteral("editChargeAmount"));
    setLineEditPrefix(amount_, QStringLiteral("$"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Always two decimals, so a charge of 12.5 starts as "12.50".
    amount_->setText(QString::number(charge.amount, 'f', 2));
    attachInputFormatters(amount_, {useFormatter(ThousandsInputFormatter(true))});
    column->addWidget(makeLabelledField(QStringLiteral("Amount *"), amount_));
    amountError_ = editChargeErrorLine();
    column->addWidget(amountError_);
    column->addWidget(makeLabel(QStringLiteral("Enter a negative amount to log a refund"), TextRole::BodySmall, true));

    column->addWidget(makeLabel(QStringLiteral("Date"), TextRole::LabelMedium, true));
    dates_ = new QuickDateRow(chargeDate_, 7);
    connect(dates_, &QuickDateRow::dateSelected, this, [this](const QDateTime& day) { selectDay(day); });
    connect(dates_, &QuickDateRow::pickRequested, this, [self] {
      if (!self) return;
      const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
      // The picker must open on a day within its own range: a charge dated tomorrow opens on
      // today, one from 1999 on the first day allowed. Clamping touches only the picker's start;
      // chargeDate_ changes when a day is chosen.
      showDatePickerDialog(self, std::clamp(self->chargeDate_.date(), kEditChargeFirstDay, today), kEditChargeFirstDay,
                           today, [self](std::optional<QDate> day) {
                             if (self && day) self->selectDay(QDateTime(*day, QTime(0, 0)));
                           });
    });
    column->addWidget(dates_);
  }

  auto* categoryLine = new QHBoxLayout;
  category_ = new CategoryPickerField(categories_, categoryId_, [self] {
    if (!self) return;
    showCategoryPickerAdaptive(self, self->categories_, self->categoryId_, [self](std::optional<QString> id) {
      // A dismissed picker or an empty id leaves the category as it was, so this path can change a
      // category but not clear it.
      if (self && id && !id->isEmpty()) self->setCategoryId(id);
    });
  });
  category_->setObjectName(QStringLiteral("editChargeCategory"));
  categoryLine->addWidget(category_, 1);
  suggest_ = makeButton(QStringLiteral("AI Suggest"), ButtonVariant::Text);
  suggest_->setObjectName(QStringLiteral("aiSuggest"));
  suggest_->setIcon(materialIcon(MaterialIcon::AutoAwesome, c.primary));
  // Stays hidden until the availability check at the end of the constructor answers yes.
  suggest_->hide();
  connect(suggest_, &QPushButton::clicked, this, [this] { aiSuggestCategory(); });
  categoryLine->addWidget(suggest_, 0, Qt::AlignBottom);
  column->addLayout(categoryLine);

  notes_ = new NotesEdit(QStringLiteral("Notes"));
  notes_->setObjectName(QStringLiteral("editChargeNotes"));
  notes_->setText(charge.notes.value_or(QString()));
  column->addWidget(notes_);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  // A paid charge gets only the save button, as its reward can no longer change here.
  if (!isPaid()) {
    reward_ = new QLineEdit(rewardOverrideText(charge.manualRewardPercent));
    reward_->setObjectName(QStringLiteral("editChargeReward"));
    reward_->setPlaceholderText(QStringLiteral("Leave blank to use card rules"));
    setLineEditSuffix(reward_, QStringLiteral("%"));
    attachInputFormatters(reward_, {useFormatter(kRewardChars)});
    connect(reward_, &QLineEdit::textChanged, this, [this] { updateApply(); });
    column->addWidget(makeLabelledField(QStringLiteral("Reward Override (optional)"), reward_));
    apply_ = makeButton(QStringLiteral("Apply to Category"), ButtonVariant::Outlined);
    apply_->setObjectName(QStringLiteral("applyToCategory"));
    connect(apply_, &QPushButton::clicked, this, [this] { applyToCategory(); });
    buttons->addWidget(apply_, 1);
  }
  submit_ = new FormSubmitButton(QStringLiteral("Save Changes"));
  submit_->setObjectName(QStringLiteral("saveCharge"));
  connect(submit_, &FormSubmitButton::clicked, this, [this] { save(); });
  buttons->addWidget(submit_, 1);
  column->addLayout(buttons);
  // The reward field got its text before textChanged was connected, so the apply button's first
  // state has to be worked out here.
  updateApply();

  AutoCategorizeService::isAvailable([self](bool available) {
    if (!self) return;
    self->aiAvailable_ = available;
    self->suggest_->setVisible(available);
  });
}

// Both the picker and the AI suggestion come through here, which keeps the shown category and the
// apply button in step with categoryId_.
void CardDetailEditCharge::setCategoryId(const std::optional<QString>& id) {
  categoryId_ = id;
  showCategory();
  updateApply();
}

void CardDetailEditCharge::showCategory() {
  for (const Category& c : categories_)
    if (categoryId_ && c.id == *categoryId_) {
      category_->showChoice(c.color, c.name);
      return;
    }
  // Reached without a category, or when the id is not in the loaded list. Only the display is
  // blank then: categoryId_ keeps its value, and a save writes it back.
  category_->showChoice(std::nullopt, std::nullopt);
}

void CardDetailEditCharge::selectDay(const QDateTime& day) {
  chargeDate_ = dateWithDefaultTime(day, chargeDate_);
  // The row gets midnight of the new day, so it compares days without a time of its own. There is
  // no row on a paid charge.
  if (dates_) dates_->setSelectedDate(QDateTime(chargeDate_.date(), QTime(0, 0)));
}

// Asks only for some text, not for a usable number: "0" or "." enables the button, and
// applyToCategory() then refuses it with a message. During a save the button is off.
void CardDetailEditCharge::updateApply() {
  if (apply_) apply_->setEnabled(!saving_ && categoryId_ && reward_ && !reward_->text().trimmed().isEmpty());
}

void CardDetailEditCharge::setSaving(bool saving) {
  saving_ = saving;
  submit_->setSaving(saving);
  updateApply();
}

bool CardDetailEditCharge::validate() {
  if (isPaid()) return true;
  // Both checks run before either result is used, so one attempt marks both fields when both are
  // wrong.
  const std::optional<QString> m = chargeMerchantError(merchant_->text());
  const std::optional<QString> a = chargeAmountError(amount_->text());
  showFieldError(merchantError_, m, merchant_);
  showFieldError(amountError_, a, amount_);
  return !m && !a;
}

// Returns false only when validation refuses the input. A database failure leaves as an exception,
// so callers need to tell the two apart: one has its messages in the form, the other is reported
// by runReportingErrors.
bool CardDetailEditCharge::saveCore() {
  if (!validate()) return false;
  AppDatabase& db = editChargeDatabase();
  CreditCardsDao& cards = creditCardsDao(db);
  if (isPaid()) {
    // The category is written only when it differs from the one the charge was opened with; the
    // notes are written each time.
    if (categoryId_ != charge_.categoryId) cards.updateChargeCategory(charge_.id, categoryId_);
    cards.updateChargeNotes(charge_.id, notes_->text());
    return true;
  }
  CcChargeUpdate update;
  update.id = charge_.id;
  update.cardId = charge_.cardId;
  update.merchant = merchant_->text().trimmed();
  // validate() has already refused blank, unreadable and zero amounts, so the parse works on a
  // text that passed.
  update.amount = parseAmount(amount_->text());
  update.categoryId = categoryId_;
  // The day is kept; its time is not.
  update.chargeDate = QDateTime(chargeDate_.date(), QTime(0, 0)).toMSecsSinceEpoch();
  const QString notes = notes_->text().trimmed();
  if (!notes.isEmpty()) update.notes = notes;
  const std::optional<double> reward = parseRewardOverride(reward_->text());
  // The charge and its reward percent are two writes; in one transaction, a failure of the second
  // does not leave the first behind.
  db.transaction([&] {
    cards.updateCharge(update);
    cards.updateChargeRewardPercent(charge_.id, reward);
  });
  return true;
}

void CardDetailEditCharge::save() {
  if (saving_) return;
  setSaving(true);
  QPointer<CardDetailEditCharge> self(this);
  bool written = false;
  runReportingErrors(this, QStringLiteral("Error updating charge"), QStringLiteral("Error saving"),
                     [&] { written = saveCore(); });
  // The form may have been destroyed during the call above, so no member is touched before this
  // check.
  if (!self) return;
  setSaving(false);
  // Stays false after a validation refusal or an exception, and the form then remains open with
  // what was typed. It also remains open when it sits in no FormRoute.
  if (written) {
    if (FormRoute* route = FormRoute::of(this)) route->close(true);
  }
}

// Works in two stages: the charge is saved as by save(), then the percent becomes the card's rate
// for the category. The stages do not share a transaction, so if the second fails the charge stays
// saved and the form stays open.
void CardDetailEditCharge::applyToCategory() {
  if (saving_) return;
  const std::optional<double> percent = reward_ ? parseRewardOverride(reward_->text()) : std::nullopt;
  // Checked before anything is written. An override of 0 can be saved on a charge but is not
  // accepted as a category rate.
  if (!percent || *percent <= 0) {
    Snackbar::show(this, QStringLiteral("Enter a reward percent to apply"), kEditChargeSnackMs);
    return;
  }
  if (!categoryId_) return;
  setSaving(true);
  QPointer<CardDetailEditCharge> self(this);
  bool written = false;
  const bool saved = runReportingErrors(this, QStringLiteral("Error updating charge"), QStringLiteral("Error saving"),
                                        [&] { written = saveCore(); });
  // All three matter: saved is false after an exception, written is false after a validation
  // refusal, and self is null once the form is gone.
  if (saved && written && self) {
    const bool applied = runReportingErrors(this, QStringLiteral("Error applying reward rate to category"),
                                            QStringLiteral("Error"), [&] {
                                              applyRewardRateToCategory(charge_.cardId, *categoryId_, *percent);
                                            });
    if (applied && self) {
      setSaving(false);
      if (FormRoute* route = FormRoute::of(this)) route->close(true);
      return;
    }
  }
  if (self) setSaving(false);
}

void CardDetailEditCharge::aiSuggestCategory() {
  // Without categories there is nothing to suggest from, and suggesting_ holds off a second
  // request until the first has answered.
  if (categories_.empty() || suggesting_) return;
  suggesting_ = true;
  suggest_->setEnabled(false);
  QPointer<CardDetailEditCharge> self(this);
  const QString typed = merchant_ ? merchant_->text().trimmed() : QString();
  // What is typed now wins over the stored merchant. The stored one serves when the field is blank
  // or, on a paid charge, absent.
  const QString merchant = typed.isEmpty() ? charge_.merchant : typed;
  // The only place that ends a request, so both callbacks must reach it; otherwise the button
  // would stay disabled.
  auto finish = [self] {
    if (!self) return;
    self->suggesting_ = false;
    self->suggest_->setEnabled(true);
  };
  AutoCategorizeService::suggestCategoryId(
      categories_, merchant,
      [self, finish](std::optional<QString> id) {
        // No suggestion leaves the current category in place.
        if (self && id) self->setCategoryId(id);
        finish();
      },
      [self, finish](const QString& message) {
        // Logged even when the form has been closed meanwhile; only the message on screen needs it
        // alive.
        AppErrorLogger::log(QStringLiteral("AI category suggest error"), QStringLiteral("AiSuggestError"), message);
        if (self) Snackbar::show(self, QStringLiteral("AI suggest failed. Please try again."), kEditChargeSnackMs);
        finish();
      });
}

// The charge is captured by value, so the builder does not depend on the caller's reference. A
// result that is not true, such as an empty one, reaches onDone as false.
void showCcChargeEdit(QWidget* context, const CcChargeRow& charge, std::function<void(bool)> onDone) {
  openBatchSheet(
      context, kEditDialogWidth,
      [charge](bool asDialog) -> QWidget* { return new CardDetailEditCharge(charge, !asDialog); },
      [onDone = std::move(onDone)](const QVariant& result) {
        if (onDone) onDone(result.toBool());
      });
}

}  // namespace cw
