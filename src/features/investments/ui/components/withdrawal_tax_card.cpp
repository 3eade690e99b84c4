/*
 * Keeps a card of tax figures in step with an amount, an account kind, a stored birthday and a
 * stored rate. The constructor creates the fixed widgets, load() reads the settings, and rebuild()
 * then shows or hides the parts and refills the figure rows. Later changes come through
 * setAmount(), answerMedical(), openSetup(), saveRate() and the date picker, which update the
 * members and call rebuild() again. rebuild() hands its estimate to report(), which passes changed
 * ones to the owner. Settings reach the database before the members, so a failed write leaves the
 * shown figures alone.
 */
#include "features/investments/ui/components/withdrawal_tax_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/investments/investment_form_logic.h"
#include "features/investments/tax_help_links.h"
#include "platform/gui/launcher.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_services.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

constexpr QRgb kCardTint = 0xFFF2994A;
constexpr QRgb kNothingGreen = 0xFF166534;
constexpr QRgb kReceiptAmber = 0xFFB45309;
// Glyphs of the icon font the shared icon list does not name.
constexpr auto kCakeIcon = static_cast<MaterialIcon>(0xe7e9);
constexpr auto kMedicalIcon = static_cast<MaterialIcon>(0xe548);  // local_hospital

// Mixes two colours channel by channel into an opaque one, so the card does not depend on what is
// painted behind it. At opacity 0.10, a top blue of 0.29 over a blue of 1.0 gives 0.029 + 0.9 =
// 0.929.
QColor over(const QColor& top, double opacity, const QColor& below) {
  return QColor::fromRgbF(float(top.redF() * opacity + below.redF() * (1 - opacity)),
                          float(top.greenF() * opacity + below.greenF() * (1 - opacity)),
                          float(top.blueF() * opacity + below.blueF() * (1 - opacity)));
}

// True for the characters that do not belong in a rate: in "22.5 %" the space and the percent sign
// match, the digits and the dot do not.
bool isRateChar(QChar c) { return !c.isDigit() && c != QLatin1Char('.'); }
constinit const CharacterFilterFormatter kRateChars(isRateChar);

// Null while the session is locked. Callers ask again for each use instead of keeping the pointer,
// because the session can lock while the card is open.
AppDatabase* withdrawalTaxDatabase() { return AppSession::isUnlocked() ? &AppSession::current()->database() : nullptr; }

}  // namespace

WithdrawalTaxCard::WithdrawalTaxCard(std::optional<QString> accountType, std::optional<double> amount,
                                     OnEstimate onEstimate, QWidget* parent)
    : QFrame(parent), kind_(taxAccountKindFor(accountType)), amount_(amount), onEstimate_(std::move(onEstimate)) {
  setObjectName(QStringLiteral("withdrawalTaxCard"));
  const ColorScheme& c = appColors();
  const QColor tint = QColor::fromRgba(kCardTint);
  setOwnStyleSheet(this, QStringLiteral("#withdrawalTaxCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(cssColor(over(tint, 0.10, c.surface)), cssColor(over(tint, 0.45, c.surface))));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(8);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(new IconView(MaterialIcon::Receipt, 20, QColor::fromRgba(kReceiptAmber)));
  header->addWidget(makeBoldLabel(QStringLiteral("Taxes on this withdrawal"), TextRole::TitleSmall), 1);
  change_ = makeButton(QStringLiteral("Change"), ButtonVariant::Text);
  change_->setObjectName(QStringLiteral("taxChange"));
  connect(change_, &QPushButton::clicked, this, &WithdrawalTaxCard::openSetup);
  header->addWidget(change_);
  column->addLayout(header);

  // Built for every account kind; rebuild() shows it for an HSA only.
  hsaBox_ = new QWidget;
  auto* hsa = new QVBoxLayout(hsaBox_);
  hsa->setContentsMargins(0, 0, 0, 0);
  hsa->setSpacing(6);
  hsa->addWidget(makeLabel(QStringLiteral("Is this money for healthcare?"), TextRole::BodyMedium));
  medical_ = new SegmentedButton({{QStringLiteral("yes"), QStringLiteral("Yes, medical"), kMedicalIcon},
                                  {QStringLiteral("no"), QStringLiteral("No"), std::nullopt}});
  medical_->setObjectName(QStringLiteral("taxMedical"));
  // Every press counts, so pressing the chosen side can clear the answer.
  for (bool yes : {true, false})
    connect(medical_->button(yes ? QStringLiteral("yes") : QStringLiteral("no")), &QPushButton::clicked, this,
            [this, yes] { answerMedical(yes); });
  hsa->addWidget(medical_);
  hsaHint_ = makeWrappedLabel(
      QStringLiteral("An HSA is meant for healthcare. Until you answer, the estimate below assumes it is not."),
      TextRole::BodySmall, true);
  hsa->addWidget(hsaHint_);
  column->addWidget(hsaBox_);

  setup_ = buildSetup();
  column->addWidget(setup_);

  auto* figures = new QWidget;
  figures_ = new QVBoxLayout(figures);
  figures_->setContentsMargins(0, 0, 0, 0);
  figures_->setSpacing(4);
  column->addWidget(figures);

  note_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  note_->setObjectName(QStringLiteral("taxNote"));
  column->addWidget(note_);
  birthdayLine_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  birthdayLine_->setObjectName(QStringLiteral("taxBirthdayLine"));
  column->addWidget(birthdayLine_);
  column->addWidget(makeWrappedLabel(QStringLiteral("An estimate to plan with, not tax advice."), TextRole::BodySmall,
                                     true));
  // These two come last: load() writes into the rate field made by buildSetup(), and rebuild()
  // touches nearly every widget created above.
  load();
  rebuild();
}

QWidget* WithdrawalTaxCard::buildSetup() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("taxSetup"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(10);
  birthdayButton_ = makeButton(QString(), ButtonVariant::Outlined);
  birthdayButton_->setObjectName(QStringLiteral("taxBirthday"));
  birthdayButton_->setIcon(materialIcon(kCakeIcon, appColors().primary));
  connect(birthdayButton_, &QPushButton::clicked, this, [this] { pickBirthday(); });
  column->addWidget(birthdayButton_, 0, Qt::AlignLeft);

  rate_ = new QLineEdit;
  rate_->setObjectName(QStringLiteral("taxRate"));
  rate_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  attachInputFormatters(rate_, {useFormatter(kRateChars)});
  setLineEditSuffix(rate_, QStringLiteral("%"));
  // Return, leaving the field and a press elsewhere all end the edit.
  connect(rate_, &QLineEdit::editingFinished, this, &WithdrawalTaxCard::saveRate);
  auto* rateBox = new DecoratedField(rate_, QStringLiteral("Your tax rate (federal + state)"));
  rateBox->setHelperText(QStringLiteral("Your bracket, e.g. 22, plus your state rate"));
  column->addWidget(rateBox);

  column->addWidget(makeLabel(QStringLiteral("Not sure? These explain it:"), TextRole::BodySmall, true));
  struct Link {
    const char* name;
    QString label;
    QString url;
  };
  // Only the last link depends on the kind. Anything but an HSA gets the IRA rules, a 401(k)
  // included.
  const bool hsa = kind_ == TaxAccountKind::hsa;
  const Link links[] = {
      {"taxLinkBrackets", QStringLiteral("Federal tax brackets (IRS)"), QStringLiteral(COINWREN_TAX_BRACKETS_URL)},
      {"taxLinkState", QStringLiteral("State income tax rates (Tax Foundation)"),
       QStringLiteral(COINWREN_STATE_TAX_URL)},
      {"taxLinkWithholding", QStringLiteral("Tax Withholding Estimator (IRS)"), QStringLiteral(COINWREN_WITHHOLDING_URL)},
      {"taxLinkRules", hsa ? QStringLiteral("HSA rules (IRS Pub 969)") : QStringLiteral("IRA withdrawal rules (IRS Pub 590-B)"),
       hsa ? QStringLiteral(COINWREN_HSA_RULES_URL) : QStringLiteral(COINWREN_IRA_RULES_URL)},
  };
  for (const Link& l : links) {
    QPushButton* b = makeButton(l.label, ButtonVariant::Text);
    b->setObjectName(QLatin1String(l.name));
    b->setIcon(materialIcon(MaterialIcon::OpenInNew, appColors().primary));
    // The button's own direction would also mirror a plain AlignLeft and push the link to the
    // right edge, hence AlignAbsolute where it is added.
    b->setLayoutDirection(Qt::RightToLeft);
    // The address is copied into the handler because the links array is gone once this method
    // returns.
    connect(b, &QPushButton::clicked, this, [this, url = l.url] { openHelp(url); });
    column->addWidget(b, 0, Qt::AlignLeft | Qt::AlignAbsolute);  // the icon sits after the text
  }
  return box;
}

// Reads both settings into locals of the card without redrawing; the constructor calls rebuild()
// afterwards. With a locked session or a failed read, loaded_ stays false.
void WithdrawalTaxCard::load() {
  AppDatabase* db = withdrawalTaxDatabase();
  if (!db) return;
  try {
    birthDate_ = appConfigDao(*db).getUserBirthDate();
    taxRatePct_ = appConfigDao(*db).getUserTaxRatePct();
  } catch (const std::exception& e) {
    // Without its settings the card stays hidden.
    AppErrorLogger::log(QStringLiteral("Error loading tax settings"), e);
    return;
  }
  // Setting the text from code does not emit editingFinished, so filling the field does not
  // trigger a save.
  if (taxRatePct_) rate_->setText(formatTaxPct(*taxRatePct_));
  // Setup starts open if either setting is missing, and closed only when both are stored.
  setupOpen_ = !birthDate_ || !taxRatePct_;
  loaded_ = true;
}

void WithdrawalTaxCard::setAmount(std::optional<double> amount) {
  amount_ = amount;
  rebuild();
}

// An unanswered question equals neither side, so a first press stores its answer. After "yes",
// another "yes" empties it, while "no" replaces it.
void WithdrawalTaxCard::answerMedical(bool medical) {
  qualifiedMedical_ = qualifiedMedical_ == medical ? std::nullopt : std::optional<bool>(medical);
  rebuild();
}

// Setup stays open until saveRate() stores a rate while a birthday is known.
void WithdrawalTaxCard::openSetup() {
  setupOpen_ = true;
  rebuild();
}

// Appends one line to the figures. The three object names are what figureLines() searches for, so
// a renamed widget would vanish from its result.
void WithdrawalTaxCard::addRow(const QString& label, double amount, bool strong) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("taxRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  const TextRole role = strong ? TextRole::TitleSmall : TextRole::BodySmall;
  QLabel* name = strong ? makeBoldLabel(label, role) : makeLabel(label, role);
  QLabel* value = strong ? makeBoldLabel(formatCurrency(amount), role) : makeLabel(formatCurrency(amount), role);
  if (strong) {
    // One font goes to both labels, so the name and the amount of the total line match in weight
    // and size.
    QFont f = value->font();
    f.setWeight(QFont::ExtraBold);
    name->setFont(f);
    value->setFont(f);
  }
  name->setObjectName(QStringLiteral("taxRowLabel"));
  value->setObjectName(QStringLiteral("taxRowValue"));
  h->addWidget(name, 1);
  h->addWidget(value);
  figures_->addWidget(row);
}

// Redraws the card from its members and can be called at any time after construction. Figure rows
// are made anew on each call, while the other widgets are only shown, hidden or given new text.
void WithdrawalTaxCard::rebuild() {
  // Counts every call, including those that end with the card hidden.
  ++redraws_;
  clearLayoutLater(figures_);
  // Past this check kind_ and amount_ hold values and can be dereferenced. An empty, zero or
  // negative amount hides the card and reports no estimate.
  if (!loaded_ || !kind_ || !amount_ || *amount_ <= 0) {
    hide();
    return;
  }
  show();
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  const std::optional<double> age = ageOn(birthDate_, now);
  // Without a stored rate the default stands in, and the income tax row then says that it is a
  // guess.
  const double rate = taxRatePct_.value_or(kDefaultTaxRatePct);
  // An unanswered medical question is estimated as "no", which is what the hint under the buttons
  // tells the user.
  const WithdrawalTaxEstimate est =
      estimateWithdrawalTax(age, qualifiedMedical_.value_or(false), *kind_, *amount_, rate);
  report(est);

  // The button and the setup box take turns: one is visible exactly when the other is not.
  change_->setVisible(!setupOpen_);
  const bool hsa = kind_ == TaxAccountKind::hsa;
  hsaBox_->setVisible(hsa);
  medical_->setSelected(!qualifiedMedical_ ? QString()
                                           : *qualifiedMedical_ ? QStringLiteral("yes")
                                                                : QStringLiteral("no"));
  hsaHint_->setVisible(hsa && !qualifiedMedical_);
  setup_->setVisible(setupOpen_);
  birthdayButton_->setText(birthDate_ ? QStringLiteral("Birthday: ") + formatDate(birthDate_->toMSecsSinceEpoch())
                                      : QStringLiteral("Set your birthday"));

  // For a withdrawal of 1000 with 220 income tax and a penalty of 100, the total is 320 to set
  // aside and 680 is kept. A total of up to half a cent counts as nothing, so no rows of zeros
  // appear.
  const double total = est.incomeTax + est.penalty;
  if (total > 0.005) {
    addRow(QStringLiteral("Income tax (") + formatTaxPct(rate) + QStringLiteral("%") +
               (taxRatePct_ ? QString() : QStringLiteral(", a guess")) + QStringLiteral(")"),
           est.incomeTax, false);
    // The percentage is rounded, not cut off: 0.29 * 100 lands just below 29 in floating point and
    // would otherwise read 28.
    if (est.penalty > 0)
      addRow(QStringLiteral("IRS additional tax (") + QString::number(std::lround(est.penaltyRate * 100)) +
                 QStringLiteral("%)"),
             est.penalty, false);
    figures_->addWidget(makeDivider());
    addRow(QStringLiteral("Set aside"), total, true);
    addRow(QStringLiteral("You keep about"), *amount_ - total, false);
  } else {
    QLabel* nothing = makeBoldLabel(QStringLiteral("Nothing to set aside."), TextRole::BodyMedium);
    nothing->setObjectName(QStringLiteral("taxNothing"));
    setOwnStyleSheet(nothing, QStringLiteral("color: %1;").arg(cssColor(QColor::fromRgba(kNothingGreen))));
    figures_->addWidget(nothing);
  }
  note_->setText(est.note);
  // The estimate received the age with its fraction; this line shows completed years, so 59.6
  // reads as 59.
  birthdayLine_->setVisible(birthDate_.has_value());
  if (birthDate_)
    birthdayLine_->setText(QStringLiteral("Using your birthday ") + formatDate(birthDate_->toMSecsSinceEpoch()) +
                           QStringLiteral(" (age ") + QString::number(int(std::floor(age.value_or(0)))) +
                           QStringLiteral(")."));
}

// Tells the owner about an estimate unless it equals the last one. Comparing the total and the
// penalty also covers the income tax: 220 + 100 and 320 + 0 share a total of 320 but differ in
// penalty, so both are reported. A change in the note alone is not.
void WithdrawalTaxCard::report(const WithdrawalTaxEstimate& estimate) {
  const double total = estimate.incomeTax + estimate.penalty;
  if (lastReported_ && lastReported_->incomeTax + lastReported_->penalty == total &&
      lastReported_->penalty == estimate.penalty)
    return;
  lastReported_ = estimate;
  // After the frame that shows it, and only while the card exists.
  QTimer::singleShot(0, this, [this, estimate] {
    if (onEstimate_) onEstimate_(estimate);
  });
}

// Stores the typed rate. Text that is not accepted, a locked session or a failed write ends the
// method early, with the previous rate still in use.
void WithdrawalTaxCard::saveRate() {
  const std::optional<double> rate = acceptedTaxRate(rate_->text());
  if (!rate) return;
  AppDatabase* db = withdrawalTaxDatabase();
  if (!db) return;
  if (!runReportingErrors(this, QStringLiteral("Error saving tax rate"),
                          [&] { appConfigDao(*db).setUserTaxRatePct(*rate); }))
    return;
  taxRatePct_ = rate;
  // Without a birthday the setup has to stay open, as that is where it is entered.
  if (birthDate_) setupOpen_ = false;
  rebuild();
}

// Opens on the stored birthday, or on 1 January forty years back. The latest choice is the end of
// last year: in 2030 the picker starts at 1990 and stops at 31 December 2029.
ModalOverlay* WithdrawalTaxCard::pickBirthday() {
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  const QDate initial = birthDate_ ? birthDate_->date() : QDate(today.year() - 40, 1, 1);
  // The dialog's answer may come after the card is gone, so the callback holds a guarded pointer
  // and tests it before touching the card.
  QPointer<WithdrawalTaxCard> self(this);
  return showDatePickerDialog(
      this, initial, QDate(1920, 1, 1), QDate(today.year() - 1, 12, 31),
      [self](std::optional<QDate> day) {
        if (!self || !day) return;
        AppDatabase* db = withdrawalTaxDatabase();
        if (!db) return;
        // The birthday is kept as local midnight of the chosen day.
        const QDateTime birth(*day, QTime(0, 0));
        if (!runReportingErrors(self, QStringLiteral("Error saving birthday"),
                                [&] { appConfigDao(*db).setUserBirthDate(birth); }))
          return;
        self->birthDate_ = birth;
        self->rebuild();
      },
      QStringLiteral("Your birthday"));
}

// Does nothing without a launcher. A returned text means the link was refused, and the user sees
// that text.
void WithdrawalTaxCard::openHelp(const QString& url) {
  Launcher* launcher = widgetServices().launcher;
  if (!launcher) return;
  if (const std::optional<QString> refusal = launcher->openLink(QUrl(url))) showSnackbar(this, *refusal);
}

QStringList WithdrawalTaxCard::figureLines() const {
  QStringList out;
  for (int i = 0; i < figures_->count(); ++i) {
    QWidget* row = figures_->itemAt(i)->widget();
    // The layout also holds the divider and the "nothing" label; these are passed over, so only
    // rows made by addRow() are listed, from top to bottom.
    if (!row || row->objectName() != QStringLiteral("taxRow")) continue;
    auto* label = row->findChild<QLabel*>(QStringLiteral("taxRowLabel"));
    auto* value = row->findChild<QLabel*>(QStringLiteral("taxRowValue"));
    if (label && value) out << label->text() + QStringLiteral("|") + value->text();
  }
  return out;
}

}  // namespace cw
