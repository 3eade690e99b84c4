/*
 * Shows one account found or added during setup as an editable card: type selector, status badges,
 * preview chips, primary-account row and rewards panel. The card holds only an id and looks the
 * account up in the provider's session whenever it needs it, so the session owns the data and the
 * card only mirrors it. Widgets are built once in the constructor, and refresh() then repaints
 * them from the account. User input goes the other way, through provider setters whose
 * notifications can rebuild the surrounding step and destroy the card. Methods that write several
 * values therefore copy the provider and id first. The dirty_ flag keeps a refresh from
 * overwriting typed but unsaved text.
 */
#include "features/ai/finance_builder/components/account_discovery_card/ui/account_discovery_card.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "core/error_logger.h"
#include "features/ai/finance_builder/components/account_discovery_card/ui/discovery_form_opener.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

using discovery::CardField;

namespace {

// Colours are 0xAARRGGBB with full alpha. On the rewards badge the amber pair replaces the orange
// pair when duplicates are found, while the rate pills stay orange in both cases.
constexpr QRgb kConfiguredGreen = 0xFF388E3C;
constexpr QRgb kConfiguredFill = 0xFFE8F5E9;
constexpr QRgb kPrimaryAmber = 0xFFFFA000;
constexpr QRgb kRewardsOrange = 0xFFE65100;
constexpr QRgb kRewardsOrangeFill = 0xFFFFF3E0;
constexpr QRgb kRewardsAmber = 0xFFF57F17;
constexpr QRgb kRewardsAmberFill = 0xFFFFF8E1;

// The first string is the account type key kept as the combo's item data and compared with the
// account's accountType; the second is only the text shown.
const std::array<std::pair<const char*, const char*>, 4> kTypeEntries = {
    {{"bank", "BANK ACCOUNT"}, {"credit_card", "CREDIT CARD"}, {"investment", "INVESTMENT"}, {"loan", "LOAN"}}};

// buildFields() creates one edit, chip and label per entry, and the rest of the card indexes those
// maps without checking. A new CardField that a preview chip can name must be listed here too, or
// the lookup would yield a null widget.
const std::array<CardField, 6> kAllFields = {CardField::balance, CardField::creditLimit,    CardField::dueDay,
                                             CardField::apr,     CardField::monthlyPayment, CardField::totalContributions};

QLabel* makeCardBadge(const QString& objectName) {
  auto* badge = new QLabel;
  badge->setObjectName(objectName);
  badge->setFont(textFont(TextRole::LabelSmall));
  badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return badge;
}

void styleBadge(QLabel* badge, const QString& text, const QColor& ink, const QColor& fill) {
  badge->setText(text);
  badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 2px 8px; }")
                           .arg(cssColor(ink), cssColor(fill)));
}

QWidget* readOnlyChip(const discovery::PreviewChipSpec& spec) {
  auto* chip = new QWidget;
  chip->setObjectName(QStringLiteral("previewChip"));
  // This property marks a chip as disposable. In-place chips share the object name but never get
  // it, which is how rebuildChips() decides what to delete.
  chip->setProperty("chipLabel", spec.label);
  auto* v = new QVBoxLayout(chip);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(1);
  v->addWidget(makeLabel(spec.label, TextRole::LabelSmall, true));
  auto* value = new QLabel(spec.value);
  value->setObjectName(QStringLiteral("chipValue"));
  QFont f = textFont(TextRole::BodyMedium);
  // The chip spec uses "--" for a missing value, so that text gets normal weight and the muted
  // colour instead of the semi-bold of a real figure.
  const bool missing = spec.value == QLatin1String("--");
  f.setWeight(missing ? QFont::Normal : QFont::DemiBold);
  value->setFont(f);
  if (missing) setMutedText(value);
  v->addWidget(value);
  return chip;
}

}  // namespace

// Shared by the left stripe, the selector's entries and its current text, so a type has the same
// colour in all three. A key outside the four gets a neutral blue-grey.
QColor discoveryTypeColor(const QString& type) {
  if (type == QLatin1String("bank")) return QColor::fromRgba(0xFF388E3C);
  if (type == QLatin1String("credit_card")) return QColor::fromRgba(0xFFE65100);
  if (type == QLatin1String("investment")) return QColor::fromRgba(0xFF7CB342);
  if (type == QLatin1String("loan")) return QColor::fromRgba(0xFFC62828);
  return QColor::fromRgba(0xFF607D8B);
}

// The answer is Acceptable or Invalid, with no Intermediate, so a bad keystroke is refused at
// once: after "12.34" another digit is rejected. Empty text must stay Acceptable, because
// QLineEdit emits returnPressed only for acceptable input and clearing a figure with Enter relies
// on it.
QValidator::State DiscoveryFieldValidator::validate(QString& input, int&) const {
  const bool ok = kind_ == Kind::dueDay ? discovery::acceptsDueDayText(input) : discovery::acceptsAmountText(input);
  return ok ? Acceptable : Invalid;
}

DiscoveryInPlaceEdit::DiscoveryInPlaceEdit(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setPlaceholderText(QStringLiteral("--"));
  setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  connect(this, &QLineEdit::returnPressed, this, [this] {
    // Committing writes to the provider, which may rebuild the step and delete this edit. The
    // guarded pointer is checked before onSave is touched, since that member would be gone with
    // the edit.
    QPointer<DiscoveryInPlaceEdit> self(this);
    if (onCommit) onCommit(text());
    if (self && onSave) onSave();
  });
}

void DiscoveryInPlaceEdit::focusOutEvent(QFocusEvent* e) {
  // The base class runs first so the cursor and selection state are settled before the commit,
  // which may trigger a rebuild.
  QLineEdit::focusOutEvent(e);
  // Only the user leaving the field commits: not a hide, a close or a popup.
  const Qt::FocusReason r = e->reason();
  if ((r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason) && onCommit)
    onCommit(text());
}

// Builds the whole widget tree once, leaving the rewards badge, primary row and rewards panel with
// empty layouts that refresh() fills. The order at the end matters: fields are filled and the
// expanded state chosen before the first refresh() paints them.
AccountDiscoveryCard::AccountDiscoveryCard(FinanceBuilderProvider* provider, QString discoveryId, QWidget* parent)
    : CardFrame(parent), provider_(provider), discoveryId_(std::move(discoveryId)) {
  setObjectName(QStringLiteral("AccountDiscoveryCard"));
  setProperty("discoveryId", discoveryId_);
  const ColorScheme& c = appColors();
  setFill(c.surfaceContainerLowest);
  setBorder(c.outlineVariant, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(18, 10, 12, 12);
  column->setSpacing(8);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  typeSelector_ = new QComboBox;
  typeSelector_->setObjectName(QStringLiteral("discoveryTypeSelector"));
  for (const auto& [key, label] : kTypeEntries) {
    typeSelector_->addItem(QLatin1String(label), QLatin1String(key));
    typeSelector_->setItemData(typeSelector_->count() - 1, discoveryTypeColor(QLatin1String(key)), Qt::ForegroundRole);
  }
  typeSelector_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // activated fires only for a choice made by the user, so rebuildHeader() can call
  // setCurrentIndex without being taken for a type change.
  connect(typeSelector_, &QComboBox::activated, this,
          [this](int index) { chooseType(typeSelector_->itemData(index).toString()); });
  header->addWidget(typeSelector_);
  inAppBadge_ = makeCardBadge(QStringLiteral("inAppBadge"));
  styleBadge(inAppBadge_, QStringLiteral("Already in app"), c.primary, c.primaryContainer);
  header->addWidget(inAppBadge_, 0, Qt::AlignVCenter);
  configuredBadge_ = makeCardBadge(QStringLiteral("configuredBadge"));
  header->addWidget(configuredBadge_, 0, Qt::AlignVCenter);
  rewardsBadge_ = new CardFrame;
  rewardsBadge_->setObjectName(QStringLiteral("rewardsBadge"));
  rewardsBadge_->setRadius(10);
  rewardsBadge_->setOnTap([this] { setRewardsExpanded(!rewardsExpanded_); });
  // The layout installs itself on the badge; rebuildHeader() fetches it back through layout() and
  // replaces its contents. The primary row and rewards panel work the same way.
  new QHBoxLayout(rewardsBadge_);
  rewardsBadge_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  header->addWidget(rewardsBadge_, 0, Qt::AlignVCenter);
  header->addStretch(1);
  save_ = makeButton(QStringLiteral("Save"), ButtonVariant::Filled);
  save_->setObjectName(QStringLiteral("discoverySave"));
  connect(save_, &QPushButton::clicked, this, &AccountDiscoveryCard::save);
  header->addWidget(save_);
  edit_ = makeButton(QStringLiteral("Edit"), ButtonVariant::Tonal);
  edit_->setObjectName(QStringLiteral("discoveryEdit"));
  edit_->setIcon(materialIcon(MaterialIcon::Edit, c.onSecondaryContainer));
  connect(edit_, &QPushButton::clicked, this, &AccountDiscoveryCard::openEditDialog);
  header->addWidget(edit_);
  delete_ = makeIconButton(MaterialIcon::Delete, QStringLiteral("Remove"), false, c.error);
  delete_->setObjectName(QStringLiteral("discoveryDelete"));
  delete_->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; }").arg(cssColor(c.outlineVariant)));
  connect(delete_, &QToolButton::clicked, this, &AccountDiscoveryCard::confirmDelete);
  header->addWidget(delete_);
  column->addLayout(header);

  foundIn_ = makeLabel(QString(), TextRole::BodySmall, true);
  foundIn_->setObjectName(QStringLiteral("foundIn"));
  column->addWidget(foundIn_);

  chipBox_ = new QWidget;
  chipFlow_ = new FlowLayout(chipBox_, 8, 6);
  chipFlow_->setContentsMargins(0, 0, 0, 0);
  // The fields must exist before the first fillFields() or refresh(), as both index the field maps
  // directly.
  buildFields();
  column->addWidget(chipBox_);

  note_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  note_->setObjectName(QStringLiteral("configuredNote"));
  note_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(QColor::fromRgba(kConfiguredGreen))));
  column->addWidget(note_);

  primaryRow_ = new CardFrame;
  primaryRow_->setObjectName(QStringLiteral("primaryAccountRow"));
  primaryRow_->setRadius(6);
  primaryRow_->setFill(Qt::transparent);
  primaryRow_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  primaryRow_->setOnTap([this] { togglePrimary(); });
  new QHBoxLayout(primaryRow_);
  column->addWidget(primaryRow_, 0, Qt::AlignLeft);

  rewardsPanel_ = new QWidget;
  rewardsPanel_->setObjectName(QStringLiteral("rewardsPanel"));
  new QVBoxLayout(rewardsPanel_);
  rewardsPanel_->layout()->setContentsMargins(0, 4, 0, 0);
  column->addWidget(rewardsPanel_);

  // A card whose rewards contain duplicates starts with the panel open so the warning is seen.
  // This is decided only here; afterwards the user's taps control it.
  if (DiscoveredAccount* a = account()) {
    fillFields(*a);
    rewardsExpanded_ = a->accountType == QLatin1String("credit_card") && discovery::hasDuplicateRewards(a->rewards);
  }
  refresh();
}

// Uses find rather than operator[], so asking for CardField::none returns null and does not add an
// empty entry to the map.
DiscoveryInPlaceEdit* AccountDiscoveryCard::field(CardField f) const {
  const auto it = fields_.find(f);
  return it == fields_.end() ? nullptr : it->second;
}

// Looks the account up afresh on each call, since the session may change between calls. The result
// is null when there is no session or the id is no longer in it. Do not hold the pointer across a
// provider write.
DiscoveredAccount* AccountDiscoveryCard::account() const {
  BuilderSession* session = provider_->session();
  return session ? session->discoveredAccount(discoveryId_) : nullptr;
}

// Creates an edit for each of the six figures whatever the account type. They start hidden, and
// rebuildChips() shows those the current type needs, so a type change never has to create or
// destroy an edit.
void AccountDiscoveryCard::buildFields() {
  for (CardField f : kAllFields) {
    auto* chip = new QWidget(chipBox_);
    chip->setObjectName(QStringLiteral("previewChip"));
    auto* v = new QVBoxLayout(chip);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    auto* label = makeLabel(QString(), TextRole::LabelSmall, true);
    v->addWidget(label);
    auto* edit = new DiscoveryInPlaceEdit;
    edit->setObjectName(QStringLiteral("inPlaceField"));
    edit->setFont(textFont(TextRole::BodyMedium));
    // The edit is the validator's parent and so deletes it.
    edit->setValidator(new DiscoveryFieldValidator(
        f == CardField::dueDay ? DiscoveryFieldValidator::Kind::dueDay : DiscoveryFieldValidator::Kind::amount, edit));
    edit->setProperty("bare", true);
    edit->setFixedHeight(24);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; border-bottom: 1px solid %1; "
                                       "padding: 0px; min-height: 0px; }")
                            .arg(cssColor(appColors().outlineVariant)));
    // The chips' affixes are fixed per figure: dollars, or percent for the APR.
    if (f == CardField::apr)
      setLineEditSuffix(edit, QStringLiteral("%"));
    else if (f != CardField::dueDay)
      setLineEditPrefix(edit, QStringLiteral("$"));
    // Focus loss commits only this field. Enter commits this field and then runs save(), which
    // writes all six and marks the account configured.
    edit->onCommit = [this, f](const QString& text) { commit(f, text); };
    edit->onSave = [this] { save(); };
    // textEdited, unlike textChanged, is not emitted by setText, so fillFields() can load stored
    // values without marking the card dirty.
    connect(edit, &QLineEdit::textEdited, this, &AccountDiscoveryCard::markDirty);
    v->addWidget(edit);
    chip->hide();
    fields_[f] = edit;
    fieldChips_[f] = chip;
    fieldLabels_[f] = label;
  }
}

// Only the first keystroke after a clean state refreshes, which makes the Save button appear. The
// flag is set before refresh(), otherwise fillFields() would put the stored value back over the
// character just typed.
void AccountDiscoveryCard::markDirty() {
  if (dirty_) return;
  dirty_ = true;
  refresh();
}

// Loads all six fields, hidden ones included, because save() later reads every one of them. A
// balance of 1500.5 becomes "1500.50", and an absent value becomes empty text. Equal text is
// skipped, as setText would move the cursor to the end.
void AccountDiscoveryCard::fillFields(const DiscoveredAccount& a) {
  const std::array<std::pair<CardField, QString>, 6> texts = {{
      {CardField::balance, discovery::fmtAmount(a.currentBalance)},
      {CardField::creditLimit, discovery::fmtAmount(a.creditLimit)},
      {CardField::dueDay, a.dueDay ? QString::number(*a.dueDay) : QString()},
      {CardField::apr, discovery::fmtRate(a.apr)},
      {CardField::monthlyPayment, discovery::fmtAmount(a.monthlyPayment)},
      {CardField::totalContributions, discovery::fmtAmount(a.totalContributions)},
  }};
  // setText does not count as typing, so the card stays clean.
  for (const auto& [f, text] : texts)
    if (fields_[f]->text() != text) fields_[f]->setText(text);
}

// Repaints everything from the account and may be called at any time. It does nothing when the
// account is gone, and while the card is dirty it updates all but the fields' text.
void AccountDiscoveryCard::refresh() {
  DiscoveredAccount* a = account();
  if (!a) return;
  if (!dirty_) fillFields(*a);
  setLeftStripe(discoveryTypeColor(a->accountType), 4);
  rebuildHeader(*a);
  foundIn_->setVisible(a->sourceDocName.has_value());
  if (a->sourceDocName) foundIn_->setText(QStringLiteral("Found in: ") + *a->sourceDocName);
  rebuildChips(*a);
  // The note depends on two flags: it appears only once the account is configured, and its wording
  // then depends on whether the account is already in the app.
  note_->setVisible(a->isConfigured);
  note_->setText(a->alreadyExistsInDb ? QStringLiteral("Existing account -- edits saved directly.")
                                      : QStringLiteral("Account configured -- will be added on Continue."));
  const bool isBank = a->accountType == QLatin1String("bank");
  primaryRow_->setVisible(isBank);
  if (isBank) {
    clearLayoutLater(primaryRow_->layout());
    auto* row = static_cast<QHBoxLayout*>(primaryRow_->layout());
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(6);
    const QColor ink = a->isPrimary ? QColor::fromRgba(kPrimaryAmber) : appColors().onSurfaceVariant;
    row->addWidget(new IconView(a->isPrimary ? MaterialIcon::Star : MaterialIcon::StarBorder, 18, ink));
    auto* text = new QLabel(a->isPrimary ? QStringLiteral("Primary account") : QStringLiteral("Set as primary account"));
    text->setObjectName(QStringLiteral("primaryText"));
    text->setFont(textFont(TextRole::LabelMedium));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ink)));
    row->addWidget(text);
    row->addStretch(1);
  }
  rebuildRewards(*a);
}

// Sets the parts that depend on the account's flags. An account in the app that has been
// configured shows both "Already in app" and "Reviewed"; a new one shows just "Configured".
void AccountDiscoveryCard::rebuildHeader(const DiscoveredAccount& a) {
  int shown = 0;
  for (int i = 0; i < typeSelector_->count(); ++i)
    if (typeSelector_->itemData(i).toString() == a.accountType) shown = i;
  typeSelector_->setCurrentIndex(shown);
  const QColor typeInk = discoveryTypeColor(typeSelector_->itemData(shown).toString());
  typeSelector_->setStyleSheet(
      QStringLiteral("QComboBox { color: %1; font-weight: bold; letter-spacing: 0.8px; border: none; "
                     "background: transparent; padding: 2px 4px; }")
          .arg(cssColor(typeInk)));
  inAppBadge_->setVisible(a.alreadyExistsInDb);
  configuredBadge_->setVisible(a.isConfigured);
  styleBadge(configuredBadge_, a.alreadyExistsInDb ? QStringLiteral("Reviewed") : QStringLiteral("Configured"),
             QColor::fromRgba(kConfiguredGreen), QColor::fromRgba(kConfiguredFill));

  const bool hasRewards = a.accountType == QLatin1String("credit_card") && !a.rewards.empty();
  rewardsBadge_->setVisible(hasRewards);
  if (hasRewards) {
    const bool dup = discovery::hasDuplicateRewards(a.rewards);
    const QColor ink = QColor::fromRgba(dup ? kRewardsAmber : kRewardsOrange);
    rewardsBadge_->setFill(QColor::fromRgba(dup ? kRewardsAmberFill : kRewardsOrangeFill));
    auto* row = static_cast<QHBoxLayout*>(rewardsBadge_->layout());
    clearLayoutLater(row);
    row->setContentsMargins(8, 2, 6, 2);
    row->setSpacing(4);
    if (dup) row->addWidget(new IconView(MaterialIcon::Warning, 14, ink));
    auto* text = new QLabel(discovery::rewardsCountText(static_cast<int>(a.rewards.size())));
    text->setObjectName(QStringLiteral("rewardsBadgeText"));
    text->setFont(textFont(TextRole::LabelSmall));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ink)));
    row->addWidget(text);
    // The arrow is rebuilt from rewardsExpanded_, so a toggle has to go through refresh() for
    // badge and panel to agree.
    row->addWidget(new IconView(rewardsExpanded_ ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, 14, ink));
  }
  // Save is offered only for typed changes on an account not yet in the app. The button is hidden
  // again once save() clears dirty_.
  save_->setVisible(!a.alreadyExistsInDb && dirty_);
  edit_->setText(a.alreadyExistsInDb || a.isConfigured ? QStringLiteral("Edit") : QStringLiteral("Edit to configure"));
}

// Empties the flow and refills it in the order of the new specs, making read-only chips anew and
// reusing the in-place ones.
void AccountDiscoveryCard::rebuildChips(const DiscoveredAccount& a) {
  chips_ = discovery::previewChips(a);
  // takeAt hands over the layout item, which has to be deleted here; deleting it leaves its widget
  // alive, still a child of chipBox_.
  while (QLayoutItem* item = chipFlow_->takeAt(0)) {
    QWidget* w = item->widget();
    delete item;
    // The in-place chips stay for the card's life: their text and focus are the card's.
    if (w && w->objectName() == QLatin1String("previewChip") && !w->property("chipLabel").isNull()) {
      // Hidden at once because deleteLater only takes effect when control returns to the event
      // loop, and until then the old chip would still be drawn beside its replacement.
      w->hide();
      w->deleteLater();
    }
  }
  std::vector<CardField> used;
  for (const auto& spec : chips_) {
    if (spec.field == CardField::none) {
      chipFlow_->addWidget(readOnlyChip(spec));
      continue;
    }
    // Fields in use are remembered so that only the others are hidden afterwards. Hiding all of
    // them first and showing some again would take the focus from a field being typed in.
    used.push_back(spec.field);
    fieldLabels_[spec.field]->setText(spec.label);
    DiscoveryInPlaceEdit* edit = fields_[spec.field];
    edit->setFixedWidth(spec.width);
    QWidget* chip = fieldChips_[spec.field];
    chip->setProperty("fieldLabel", spec.label);
    chipFlow_->addWidget(chip);
    chip->show();
  }
  // An unused chip is out of the layout but still a child of chipBox_, so if left visible it would
  // stay painted at its last position.
  for (CardField f : kAllFields)
    if (std::find(used.begin(), used.end(), f) == used.end()) fieldChips_[f]->hide();
}

// Rebuilds the panel from nothing on each refresh. The type is checked along with rewardsExpanded_
// because that flag survives a change of type away from credit card.
void AccountDiscoveryCard::rebuildRewards(const DiscoveredAccount& a) {
  QLayout* panel = rewardsPanel_->layout();
  clearLayoutLater(panel);
  const bool show = rewardsExpanded_ && a.accountType == QLatin1String("credit_card") && !a.rewards.empty();
  rewardsPanel_->setVisible(show);
  if (!show) return;
  const bool dup = discovery::hasDuplicateRewards(a.rewards);
  const QColor amber = QColor::fromRgba(kRewardsAmber);
  if (dup) {
    auto* warn = new QWidget;
    auto* row = new QHBoxLayout(warn);
    row->setContentsMargins(0, 0, 0, 4);
    row->addWidget(new IconView(MaterialIcon::Warning, 16, amber), 0, Qt::AlignTop);
    auto* text = makeWrappedLabel(QStringLiteral("Duplicate rewards detected -- review before continuing. Re-run the AI "
                                                 "import with corrections if needed."),
                                  TextRole::BodySmall);
    text->setObjectName(QStringLiteral("duplicateRewardsWarning"));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(amber)));
    row->addWidget(text, 1);
    panel->addWidget(warn);
  }
  // One mark per reward at the same index, so the loop below can index both vectors together.
  const std::vector<bool> marks = discovery::duplicateRewardMarks(a.rewards);
  for (size_t i = 0; i < a.rewards.size(); ++i) {
    const CcRewardRateInput& rate = a.rewards[i];
    // Dividers go between rows, and also under the warning when there is one: three rewards give
    // two dividers without duplicates and three with them.
    if (i > 0 || dup) panel->addWidget(makeDivider());
    auto* rowWidget = new QWidget;
    rowWidget->setObjectName(QStringLiteral("rewardRow"));
    // vector<bool> yields a proxy object rather than a bool, and the cast gives setProperty a
    // plain value to store.
    rowWidget->setProperty("marked", bool(marks[i]));
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    if (marks[i]) row->addWidget(new IconView(MaterialIcon::Warning, 16, amber), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* label = new QLabel(discovery::rewardRowLabel(rate));
    label->setObjectName(QStringLiteral("rewardLabel"));
    label->setFont(textFont(TextRole::BodyMedium));
    if (marks[i]) label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(amber)));
    texts->addWidget(label);
    if (rate.notes && !rate.notes->isEmpty()) {
      auto* notes = makeWrappedLabel(*rate.notes, TextRole::BodySmall, true);
      // Caps the notes at two lines plus 2 pixels: with a line spacing of 16 the limit is 34.
      // Longer notes are cut off.
      notes->setMaximumHeight(notes->fontMetrics().lineSpacing() * 2 + 2);
      texts->addWidget(notes);
    }
    row->addLayout(texts, 1);
    auto* pill = new QLabel(discovery::rateLabel(rate));
    pill->setObjectName(QStringLiteral("ratePill"));
    pill->setFont(textFont(TextRole::LabelSmall));
    pill->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 2px 8px; }")
                            .arg(cssColor(QColor::fromRgba(kRewardsOrange)),
                                 cssColor(QColor::fromRgba(kRewardsOrangeFill))));
    row->addWidget(pill, 0, Qt::AlignVCenter);
    panel->addWidget(rowWidget);
  }
  auto* hide = makeButton(QStringLiteral("Hide rewards"), ButtonVariant::Text);
  hide->setObjectName(QStringLiteral("hideRewards"));
  hide->setIcon(materialIcon(MaterialIcon::ExpandLess, appColors().primary));
  connect(hide, &QPushButton::clicked, this, [this] { setRewardsExpanded(false); });
  panel->addWidget(hide);
}

// Refreshes the whole card because the badge's arrow and the panel both depend on this flag.
void AccountDiscoveryCard::setRewardsExpanded(bool expanded) {
  rewardsExpanded_ = expanded;
  refresh();
}

// Turns one field's text into a value and stores it. Text that does not read as a number gives an
// absent value, so emptying a field clears the stored figure. A due day of "0" passes the
// validator and is stored as 1.
void AccountDiscoveryCard::commit(CardField f, const QString& text) {
  switch (f) {
    case CardField::balance: provider_->setDiscoveryBalance(discoveryId_, discovery::readAmount(text)); break;
    case CardField::creditLimit: provider_->setDiscoveryCreditLimit(discoveryId_, discovery::readAmount(text)); break;
    case CardField::totalContributions:
      provider_->setDiscoveryTotalContributions(discoveryId_, discovery::readAmount(text));
      break;
    case CardField::monthlyPayment:
      provider_->setDiscoveryMonthlyPayment(discoveryId_, discovery::readAmount(text));
      break;
    case CardField::apr: provider_->setDiscoveryApr(discoveryId_, discovery::readDecimal(text)); break;
    case CardField::dueDay: provider_->setDiscoveryDueDay(discoveryId_, discovery::readDueDay(text)); break;
    case CardField::none: break;
  }
}

// Writes every field back, including those with no visible chip; they hold what fillFields()
// loaded for them. It then marks the account configured.
void AccountDiscoveryCard::save() {
  QPointer<AccountDiscoveryCard> self(this);
  // Read all six first: each write notifies, and the step rebuilds.
  const auto balance = discovery::readAmount(fields_[CardField::balance]->text());
  const auto limit = discovery::readAmount(fields_[CardField::creditLimit]->text());
  const auto dueDay = discovery::readDueDay(fields_[CardField::dueDay]->text());
  const auto apr = discovery::readDecimal(fields_[CardField::apr]->text());
  const auto payment = discovery::readAmount(fields_[CardField::monthlyPayment]->text());
  const auto contributions = discovery::readAmount(fields_[CardField::totalContributions]->text());
  // The provider and id are copied to locals because any write below may delete this card, after
  // which its members cannot be read.
  FinanceBuilderProvider* provider = provider_;
  const QString id = discoveryId_;
  provider->setDiscoveryBalance(id, balance);
  provider->setDiscoveryCreditLimit(id, limit);
  provider->setDiscoveryDueDay(id, dueDay);
  provider->setDiscoveryApr(id, apr);
  provider->setDiscoveryMonthlyPayment(id, payment);
  provider->setDiscoveryTotalContributions(id, contributions);
  // The flag is cleared before refresh() so the fields take the stored form of what was typed:
  // "1500.5" turns into "1500.50", and Save disappears. If the card was destroyed by a write, this
  // is skipped.
  if (self) {
    dirty_ = false;
    refresh();
  }
  // Runs even when the card is gone, since the values were written under the id and the account
  // still has to be marked.
  provider->markDiscoveryConfigured(id);
}

// The selector has already moved to the new entry when this runs. For an account in the app the
// type is fixed, so the choice has to be undone.
void AccountDiscoveryCard::chooseType(const QString& type) {
  DiscoveredAccount* a = account();
  if (!a) return;
  if (a->alreadyExistsInDb) {
    refresh();  // the selector shows the stored type again
    return;
  }
  provider_->setDiscoveryAccountType(discoveryId_, type);
}

void AccountDiscoveryCard::togglePrimary() {
  DiscoveredAccount* a = account();
  if (a) provider_->setDiscoveryPrimary(discoveryId_, !a->isPrimary);
}

void AccountDiscoveryCard::confirmDelete() {
  DiscoveredAccount* a = account();
  if (!a) return;
  // The answer arrives in a callback, so it captures copies instead of members. If the card has
  // been destroyed by then, the removal is dropped even when the user confirmed it.
  QPointer<AccountDiscoveryCard> self(this);
  FinanceBuilderProvider* provider = provider_;
  const QString id = discoveryId_;
  showConfirmDialog(this, QStringLiteral("Remove this account?"),
                    QLatin1Char('"') + a->suggestedName +
                        QStringLiteral("\" will be removed from this setup. No data will be deleted from the app."),
                    QStringLiteral("Remove"), [self, provider, id](bool remove) {
                      if (remove && self) provider->removeDiscoveredAccount(id);
                    });
}

// Opens the account form in one of two modes. An account matched to a stored record is opened by
// its id, and the callback only marks it configured. Any other is prefilled from the discovery,
// and the form hands values back for writeConfigured().
void AccountDiscoveryCard::openEditDialog() {
  DiscoveredAccount* a = account();
  if (!a) return;
  QPointer<AccountDiscoveryCard> self(this);
  DiscoveryFormRequest request;
  request.database = &provider_->database();
  request.accountType = a->accountType;
  // Copied now, so the returned values are written by the rules of the form that was opened, even
  // if the account's type changes in the meantime.
  const QString type = a->accountType;
  // Both conditions are needed: the flag alone gives no record to open, so an account without a
  // matched id takes the prefill route.
  const bool inApp = a->alreadyExistsInDb && a->matchedDbId.has_value();
  FinanceBuilderProvider* provider = provider_;
  const QString id = discoveryId_;
  try {
    if (inApp) {
      request.storedId = a->matchedDbId;
      openDiscoveryForm(this, request, {}, [self, provider, id] {
        if (self) provider->markDiscoveryConfigured(id);
      });
    } else {
      request.prefill = *a;
      openDiscoveryForm(this, request, [self, type](const discovery::DiscoveryFormValues& v) {
        if (self) self->writeConfigured(type, v);
      });
    }
  } catch (const std::exception& e) {
    // A failure to open the form is logged and the account is left as it was.
    AppErrorLogger::log(QStringLiteral("Error opening account"), e);
  }
}

// Maps the form's values to the setters that fit the type, then marks the account configured.
// Absent values are passed on as they are, so a figure emptied in the form is also emptied in the
// account. After the first setter only the local copies and the parameters are used, as the card
// may be gone.
void AccountDiscoveryCard::writeConfigured(const QString& type, const discovery::DiscoveryFormValues& v) {
  FinanceBuilderProvider* p = provider_;
  const QString id = discoveryId_;
  if (type == QLatin1String("bank")) {
    p->setDiscoveryName(id, v.name);
    p->setDiscoverySubtype(id, v.accountType);
    p->setDiscoveryInstitutionId(id, v.institutionId);
    p->setDiscoveryInstitution(id, v.institutionName);
    p->setDiscoveryApy(id, v.apy);
    p->setDiscoveryBalance(id, v.balance);
    p->setDiscoveryLastFour(id, v.lastFour);
  } else if (type == QLatin1String("credit_card")) {
    p->setDiscoveryName(id, v.name);
    // When the form returns neither an id nor a name, the condition below holds and the
    // institution name is cleared as well.
    p->setDiscoveryInstitutionId(id, v.institutionId);
    // A listed institution without a name keeps the name the account had.
    if (v.institutionName || !v.institutionId) p->setDiscoveryInstitution(id, v.institutionName);
    p->setDiscoveryApr(id, v.apr);
    p->setDiscoveryDueDay(id, v.dueDay);
    p->setDiscoveryStatementDay(id, v.statementDay);
    p->setDiscoveryLastFour(id, v.lastFour);
    p->setDiscoveryCardNetwork(id, v.cardNetwork);
    p->setDiscoveryCreditLimit(id, v.creditLimit);
  } else if (type == QLatin1String("loan")) {
    p->setDiscoveryName(id, v.name);
    p->setDiscoveryInstitutionId(id, v.institutionId);
    p->setDiscoveryInstitution(id, v.institutionName);
    // The loan type is set directly on the account rather than through a provider setter, so this
    // line notifies nobody. The setters after it do, and a repaint they cause already sees the new
    // type. The account is looked up here, after the earlier writes, and may be absent.
    if (BuilderSession* s = p->session())
      if (DiscoveredAccount* a = s->discoveredAccount(id)) a->loanType = v.loanType;
    p->setDiscoveryApr(id, v.apr);
    p->setDiscoveryOriginalPrincipal(id, v.principal);
    p->setDiscoveryBalance(id, v.balance);
    // The form's minimum payment is kept as the account's monthly payment, the figure the card's
    // own payment field edits.
    p->setDiscoveryMonthlyPayment(id, v.minPayment);
    p->setDiscoveryDueDay(id, v.dueDay);
  } else if (type == QLatin1String("investment")) {
    p->setDiscoveryName(id, v.name);
    p->setDiscoveryInstitutionId(id, v.institutionId);
    p->setDiscoveryInstitution(id, v.institutionName);
    p->setDiscoverySubtype(id, v.accountType);
    // An investment's current value is stored in the same balance that bank accounts and loans
    // use, so one balance field on the card serves them all.
    p->setDiscoveryBalance(id, v.currentValue);
    p->setDiscoveryTotalContributions(id, v.totalContributions);
  } else {
    // An unknown type returns before the mark below, so an account is not shown as configured when
    // nothing was written to it.
    return;
  }
  p->markDiscoveryConfigured(id);
}

}  // namespace cw
