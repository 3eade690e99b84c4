/*
 * Shows the provider settings for one AI role: the provider choice, key guide, key field, cloud
 * models, and a local server's address and model list. Both classes work from a Config that the
 * owner passes to setConfig(); user input goes out through the callbacks in it, and the owner
 * answers with a new Config. AiProviderContent creates its rows once, shows or hides them by
 * provider, and passes the model part on to CloudModelSection. That section rebuilds its
 * drop-downs only when their content changes. Callbacks are copied before they are called, since a
 * call may replace the Config that holds them.
 */
#include "features/settings/ui/components/cloud_model_section.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/ai/data/ai_model_registry.h"
#include "features/settings/ui/components/ai_settings_controls.h"
#include "features/settings/ui/components/glyph_label.h"
#include "shared/widgets/api_key_guide.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Display text only. The entry is recognized by its invalid QVariant data, which the change
// handler turns into nullopt.
const QString kNoneEntry = QStringLiteral("- None -");

// One slot's drop-down: "- None -" first when allowed, then the models. The
// stored model shows only when the list holds it.
QWidget* makeModelDropdown(const QString& label, const QStringList& models, const std::optional<QString>& value,
                           const ModelCallback& onChanged, bool allowNone) {
  auto* combo = new QComboBox;
  combo->setObjectName(label);
  combo->setMinimumHeight(40);
  // Sizes the box by the 12-character minimum below and not by its longest entry, so a long model
  // id does not widen the page.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(12);
  if (allowNone) combo->addItem(kNoneEntry, QVariant());
  for (const QString& id : models) combo->addItem(id, id);
  // With models a and b, "- None -" allowed and b stored, the entries are None 0, a 1, b 2, and
  // index 2 is chosen. If the stored model is not in the list, the choice falls to None where that
  // is allowed, else to -1, which leaves the box blank.
  int index = -1;
  if (value && models.contains(*value)) {
    index = combo->findData(*value);
  } else if (allowNone) {
    index = 0;
  }
  combo->setCurrentIndex(index);
  // activated fires only when the user picks an entry, so selecting the stored model in code is
  // not reported as a change.
  QObject::connect(combo, &QComboBox::activated, combo, [combo, onChanged](int i) {
    const QVariant data = combo->itemData(i);
    if (onChanged) onChanged(data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt);
  });
  return selectFieldDecoration(combo, label);
}

// The warning above a slot whose stored model is retired; null otherwise.
QWidget* makeDeprecatedBanner(const std::optional<QString>& model) {
  if (!model || !AiModelRegistry::isDeprecated(*model)) return nullptr;
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("aiDeprecatedBanner"));
  // The id selector keeps the border and background on the box itself; a plain rule would also
  // reach the labels inside.
  box->setStyleSheet(
      QStringLiteral("#aiDeprecatedBanner { background: #FFF3E0; border: 1px solid #FFA726; border-radius: 6px; }"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(10, 8, 10, 8);
  row->setSpacing(8);
  row->addWidget(makeGlyphLabel(MaterialIcon::Warning, 16, QColor(0xEF, 0x6C, 0x00)), 0, Qt::AlignTop);
  auto* text = new QLabel(QStringLiteral("Model \"") + *model +
                          QStringLiteral("\" may no longer be available. Please select a replacement."));
  text->setObjectName(QStringLiteral("aiDeprecatedText"));
  text->setWordWrap(true);
  text->setStyleSheet(QStringLiteral("color: #E65100; font-size: 12px; background: transparent; border: none;"));
  row->addWidget(text, 1);
  return box;
}

}  // namespace

CloudModelSection::CloudModelSection(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("cloudModelSection"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(6);
  auto* header = new QHBoxLayout;
  QLabel* caption = makeBoldLabel(QStringLiteral("Model Selection"), TextRole::LabelMedium);
  header->addWidget(caption, 1);
  spinner_ = new BusySpinner(20, appColors().primary);
  header->addWidget(spinner_);
  fetch_ = makeButton(QStringLiteral("Fetch Models"), ButtonVariant::Outlined);
  fetch_->setObjectName(QStringLiteral("aiFetchModels"));
  fetch_->setIcon(materialIcon(MaterialIcon::Refresh, appColors().primary));
  fetch_->setIconSize(QSize(16, 16));
  header->addWidget(fetch_);
  column_->addLayout(header);
  error_ = new QLabel;
  error_->setObjectName(QStringLiteral("aiModelsError"));
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(appColors().error.name()));
  column_->addWidget(error_);
  hint_ = makeWrappedLabel(QStringLiteral("Save your API key then tap Fetch Models."), TextRole::BodySmall, true);
  hint_->setObjectName(QStringLiteral("aiModelsHint"));
  column_->addWidget(hint_);
  // Callbacks run from copies: each replaces this view's inputs.
  connect(fetch_, &QPushButton::clicked, this, [this] {
    if (auto cb = config_.onFetchModels) cb();
  });
  // Sends the starting state down the same path as later updates, so the spinner, error and hint
  // have their visibility set before the owner supplies anything.
  setConfig({});
}

// The spinner and the fetch button swap places while models load. The hint shows only when there
// are no models, no loading and no error, so it never competes with an error message.
void CloudModelSection::setConfig(Config config) {
  config_ = std::move(config);
  const bool empty = config_.models.isEmpty();
  spinner_->setVisible(config_.modelsLoading);
  fetch_->setVisible(!config_.modelsLoading);
  fetch_->setText(empty ? QStringLiteral("Fetch Models") : QStringLiteral("Refresh"));
  error_->setText(config_.modelsError.value_or(QString()));
  error_->setVisible(config_.modelsError.has_value());
  hint_->setVisible(empty && !config_.modelsLoading && !config_.modelsError);
  rebuildSlots();
}

void CloudModelSection::rebuildSlots() {
  // A slot is rebuilt only when what it shows changes, so an open list is
  // not pulled away by an unrelated update.
  const auto text = [](const std::optional<QString>& v) { return v.value_or(QStringLiteral("null")); };
  // Everything the slots display, joined into one string: provider gemini with models a and b and
  // primary a gives "gemini|a,b|a|null|null|null". Anything new that a slot displays has to be
  // added here, or a change to it will not redraw. Callbacks are not part of it, so drop-downs
  // that stay keep the callbacks they were built with.
  const QString signature = config_.provider + u'|' + config_.models.join(u',') + u'|' + text(config_.geminiPrimary) +
                            u'|' + text(config_.geminiBackup) + u'|' + text(config_.geminiTertiary) + u'|' +
                            text(config_.model);
  if (slots_ && signature == shownSignature_) return;
  shownSignature_ = signature;
  discardWidget(slots_);
  // Reset before the early return below, because slotCombos() and bannerTexts() take a null slots_
  // to mean that there are no slots.
  slots_ = nullptr;
  if (config_.models.isEmpty()) return;
  slots_ = new QWidget;
  slots_->setObjectName(QStringLiteral("aiModelSlots"));
  auto* column = new QVBoxLayout(slots_);
  column->setContentsMargins(0, 6, 0, 0);
  column->setSpacing(10);
  const auto addSlot = [&](const QString& label, const std::optional<QString>& value, const ModelCallback& onChanged,
                           bool allowNone) {
    auto* slot = new QWidget;
    auto* v = new QVBoxLayout(slot);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    if (QWidget* banner = makeDeprecatedBanner(value)) v->addWidget(banner);
    v->addWidget(makeModelDropdown(label, config_.models, value, onChanged, allowNone));
    column->addWidget(slot);
  };
  // This provider has three slots, and only the tertiary one may be left at None; any other
  // provider has a single optional slot.
  if (config_.provider == QLatin1String("gemini")) {
    addSlot(QStringLiteral("Primary Model (required)"), config_.geminiPrimary, config_.onPrimaryChanged, false);
    addSlot(QStringLiteral("Backup Model (required)"), config_.geminiBackup, config_.onBackupChanged, false);
    addSlot(QStringLiteral("Tertiary Model (optional)"), config_.geminiTertiary, config_.onTertiaryChanged, true);
  } else {
    addSlot(QStringLiteral("Model (optional)"), config_.model, config_.onModelChanged, true);
  }
  column_->addWidget(slots_);
}

QList<QComboBox*> CloudModelSection::slotCombos() const {
  return slots_ ? slots_->findChildren<QComboBox*>() : QList<QComboBox*>{};
}

// isHidden() reflects what setConfig() decided, even while the window itself is not shown.
QString CloudModelSection::errorText() const { return error_->isHidden() ? QString() : error_->text(); }
bool CloudModelSection::hintShown() const { return !hint_->isHidden(); }

QStringList CloudModelSection::bannerTexts() const {
  QStringList out;
  if (!slots_) return out;
  // Finds the labels by the object name that makeDeprecatedBanner() gives them, so the two names
  // must stay the same.
  for (QLabel* l : slots_->findChildren<QLabel*>(QStringLiteral("aiDeprecatedText"))) out << l->text();
  return out;
}

// Each child's callback looks up config_ when it fires, so the rows can be created before any
// Config exists and follow every later one. Which rows are seen is decided in setConfig().
AiProviderContent::AiProviderContent(bool assistant, QWidget* parent) : QWidget(parent), assistant_(assistant) {
  setObjectName(assistant ? QStringLiteral("assistantProviderContent") : QStringLiteral("visionProviderContent"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(12);
  dropdown_ = new AiProviderDropdown([this](const QString& id) {
    if (auto cb = config_.onProviderChanged) cb(id);
  });
  column_->addWidget(dropdown_);
  guideSlot_ = new QWidget;
  auto* guideColumn = new QVBoxLayout(guideSlot_);
  guideColumn->setContentsMargins(0, 0, 0, 0);
  column_->addWidget(guideSlot_);
  keyField_ = new AiApiKeyField(
      [this] {
        if (auto cb = config_.onToggleKeyVisibility) cb();
      },
      [this](const QString& text) { keyEdited(text); });
  column_->addWidget(keyField_);
  models_ = new CloudModelSection;
  column_->addWidget(models_);
  address_ = new AiOllamaFields([this](const QString& url, const QString& port) {
    if (auto cb = config_.onAddressChanged) cb(url, port);
  });
  column_->addWidget(address_);
  picker_ = new AiOllamaModelPicker({});
  column_->addWidget(picker_);
  localHint_ = makeWrappedLabel(QStringLiteral("Tap Fetch to list the server's models, then choose the one to use."),
                                TextRole::BodySmall, true);
  localHint_->setObjectName(QStringLiteral("aiLocalModelHint"));
  column_->addWidget(localHint_);
}

void AiProviderContent::keyEdited(const QString& text) {
  // Copies: each callback rebuilds this section's inputs.
  const bool warn = !text.isEmpty() && !config_.cloudWarned;
  const auto changed = config_.onKeyChanged;
  const auto warning = config_.onCloudWarning;
  if (changed) changed(text);
  if (warn && warning) warning();
}

void AiProviderContent::setConfig(Config config) {
  config_ = std::move(config);
  // A reference into config_, so it must be taken after the move above and not used once config_
  // is replaced.
  const QString& p = config_.provider;
  // The managed service needs no key, model or address: its body is the drop-down alone.
  const bool none = p == QLatin1String("none") || p == QLatin1String("coinwren");
  const bool ollama = p == QLatin1String("ollama");
  // Keyed and local are separate questions. A keyed provider that is not local shows the key field
  // and the cloud models; one that is both shows the key field, address and local picker; "none"
  // shows no key field.
  const bool keyed = !none && !ollama;
  // A local server lists its own models; Jan and LM Studio may ask for a key.
  const bool local = isLocalAiProvider(p);
  dropdown_->setProvider(p);
  // The guide is rebuilt only when the provider changes, so the updates that arrive while a key is
  // being typed leave it in place.
  if (guideProvider_ != p || !guide_) {
    discardWidget(guide_);
    guide_ = new ApiKeyGuide(p);
    guideSlot_->layout()->addWidget(guide_);
    guideProvider_ = p;
  }
  guideSlot_->setVisible(keyed && guide_->hasContent());
  keyField_->setVisible(keyed);
  keyField_->setText(config_.keyText);
  keyField_->setFlags({config_.showKey, config_.keySaved, config_.keyVerifying, config_.keyVerified});
  models_->setVisible(keyed && !local);
  // Works on a copy and overwrites its provider, so the model slots always match the drop-down
  // above and config_ stays as the owner sent it.
  CloudModelSection::Config m = config_.models;
  m.provider = p;
  models_->setConfig(std::move(m));
  address_->setVisible(local);
  // The address, like the key and models, is filled in even while its row is hidden, so the row is
  // already up to date when the provider changes.
  address_->setAddress(config_.address.url, config_.address.port);
  picker_->setVisible(local);
  // Without local data a default choice stands in, so the picker drops the previous provider's
  // values. The named fields in the call below must keep the order of their declaration, as C++
  // requires.
  const LocalModelChoice choice = config_.local.value_or(LocalModelChoice{});
  picker_->setConfig({.models = choice.models,
                      .loading = choice.loading,
                      .error = choice.error,
                      .selected = choice.selected,
                      .onFetch = config_.onFetchLocalModels,
                      .onChanged = config_.onLocalModelChanged});
  // Jan and LM Studio are tested and saved with a chosen model only.
  localHint_->setVisible(keyed && local && !choice.selected && !choice.loading);
}

}  // namespace cw
