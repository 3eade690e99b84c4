/*
 * Helps a user get a key for a cloud AI provider, and choose a model from a local server. The
 * guide looks up its texts and links once, by provider id, and its buttons open the links through
 * openWebLink(). The model picker holds no logic for fetching: its owner passes a Config with the
 * state and two callbacks, and calls setConfig() again whenever that state changes.
 */
#include "shared/widgets/api_key_guide.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/gui/launcher.h"
#include "shared/widgets/enabled_in_place.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_services.h"

namespace cw {

// Ids match exactly, case included: "gemini" has an entry, "Gemini" has none.
std::optional<ApiKeyGuideEntry> apiKeyGuideEntry(const QString& providerId) {
  if (providerId == QLatin1String("gemini"))
    return ApiKeyGuideEntry{
        QStringLiteral("Gemini Flash: typically a few cents/month for light use (20-30 receipt scans + occasional "
                       "questions \u2248 $0.01-0.10). Free tier available - no credit card needed to start."),
        QUrl(QStringLiteral("https://aistudio.google.com/app/apikey")),
        QUrl(QStringLiteral("https://accounts.google.com/signup"))};
  if (providerId == QLatin1String("claude"))
    return ApiKeyGuideEntry{
        QStringLiteral("Claude Haiku: light use \u2248 $0.05-0.50/month (20-30 scans + occasional questions). Heavy "
                       "use with full AI analysis can reach $2-5/month. Pay-as-you-go - credit card required."),
        QUrl(QStringLiteral("https://console.anthropic.com/settings/keys")),
        QUrl(QStringLiteral("https://console.anthropic.com/"))};
  if (providerId == QLatin1String("openai"))
    return ApiKeyGuideEntry{
        QStringLiteral("GPT-4o: light use \u2248 $0.10-1.00/month (20-30 scans + occasional questions). Heavy use "
                       "with full AI analysis can reach $3-10/month. Pay-as-you-go - credit card required."),
        QUrl(QStringLiteral("https://platform.openai.com/api-keys")),
        QUrl(QStringLiteral("https://platform.openai.com/signup"))};
  return std::nullopt;
}

// Passes three gates in turn: a web scheme, no refusal reason, and a registered launcher. An empty
// or ftp address stops at the first and gives false.
bool openWebLink(const QUrl& url) {
  // The guide only opens web pages; which of them may open is the launcher's rule.
  const QString scheme = url.scheme().toLower();
  if ((scheme != QLatin1String("https") && scheme != QLatin1String("http")) || refusedLinkReason(url)) return false;
  Launcher* launcher = widgetServices().launcher;
  // openLink() returns an optional that holds a value when opening failed, hence the negation.
  return launcher && !launcher->openLink(url).has_value();
}

ApiKeyGuide::ApiKeyGuide(const QString& providerId, QWidget* parent)
    : QWidget(parent), entry_(apiKeyGuideEntry(providerId)) {
  setObjectName(QStringLiteral("ApiKeyGuide"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // For an unknown provider the widget stays an empty layout fixed at 0 by 0, so it takes no room
  // even if a parent shows it later. No child exists then.
  if (!entry_) {
    setFixedSize(0, 0);
    hide();
    return;
  }
  const ColorScheme& c = appColors();
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("guideBox"));
  QColor faint = c.primary;
  // Alpha runs to 255, so 10 leaves a tint of about 4 percent.
  faint.setAlpha(10);
  // The #guideBox selector keeps background and border on the frame; a bare rule would reach the
  // labels and buttons inside as well.
  box->setStyleSheet(QStringLiteral("#guideBox { background: %1; border: 1px solid %2; border-radius: 10px; }")
                         .arg(cssColor(faint), cssColor(c.outlineVariant)));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(12, 10, 12, 10);
  v->setSpacing(8);
  auto* buttons = new QHBoxLayout;
  // Builds one button of the row. It captures locals by reference and so may only run inside this
  // constructor, while the click handler keeps its own copy of the address.
  auto link = [&](const QString& text, MaterialIcon icon, const QUrl& url, const char* name) {
    QPushButton* b = makeButton(text, ButtonVariant::Outlined);
    b->setObjectName(QLatin1String(name));
    b->setIcon(materialIcon(icon, c.primary));
    QFont f = b->font();
    f.setPixelSize(12);
    b->setFont(f);
    // A failure to open is not reported.
    connect(b, &QPushButton::clicked, b, [url] { (void)openWebLink(url); });
    buttons->addWidget(b, 1);
  };
  link(QStringLiteral("Get API Key"), MaterialIcon::Key, entry_->keyUrl, "getApiKey");
  link(QStringLiteral("Create account"), MaterialIcon::PersonAdd, entry_->signupUrl, "createAccount");
  v->addLayout(buttons);
  auto* costRow = new QHBoxLayout;
  costRow->addWidget(new IconView(MaterialIcon::Payments, 16, c.onSurfaceVariant), 0, Qt::AlignTop);
  QLabel* cost = makeWrappedLabel(entry_->cost, TextRole::BodySmall, true);
  cost->setObjectName(QStringLiteral("costText"));
  costRow->addWidget(cost, 1);
  v->addLayout(costRow);
  outer->addWidget(box);
}

AiOllamaModelPicker::AiOllamaModelPicker(Config config, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AiOllamaModelPicker"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  auto* row = new QHBoxLayout;
  spinner_ = new BusySpinner(20, appColors().primary);
  combo_ = new QComboBox;
  combo_->setObjectName(QStringLiteral("modelCombo"));
  combo_->setPlaceholderText(QStringLiteral("Model"));
  combo_->setAccessibleName(QStringLiteral("Model"));
  // Qt emits activated for a user's pick, not for setCurrentIndex(). The handler reads config_ at
  // that moment, so callbacks replaced by setConfig() take effect without reconnecting.
  connect(combo_, &QComboBox::activated, this, [this](int i) {
    if (!filling_ && i >= 0 && config_.onChanged) config_.onChanged(combo_->itemText(i));
  });
  // Spinner and combo share this place in the row; setConfig() shows exactly one of them.
  row->addWidget(spinner_, 1, Qt::AlignCenter);
  row->addWidget(combo_, 1);
  fetch_ = makeButton(QStringLiteral("Fetch"), ButtonVariant::Outlined);
  fetch_->setObjectName(QStringLiteral("fetchModels"));
  connect(fetch_, &QPushButton::clicked, this, [this] {
    if (config_.onFetch) config_.onFetch();
  });
  row->addWidget(fetch_);
  v->addLayout(row);
  error_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  error_->setObjectName(QStringLiteral("modelError"));
  error_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  v->addWidget(error_);
  // Must come last: it uses the combo, spinner, button and error label created above.
  setConfig(std::move(config));
}

// Replaces the whole state, callbacks included, so an owner that wants to change one value has to
// pass the others again.
void AiOllamaModelPicker::setConfig(Config config) {
  config_ = std::move(config);
  // Mutes the combo's handler while its list is rebuilt, so that refilling is not reported to the
  // owner as a choice.
  filling_ = true;
  combo_->clear();
  // Before any list is fetched the saved model is the choice shown; a model
  // a fetched list no longer holds shows no choice (the owner keeps it).
  const bool savedOnly =
      config_.models.isEmpty() && !config_.loading && config_.selected && !config_.selected->isEmpty();
  combo_->addItems(savedOnly ? QStringList{*config_.selected} : config_.models);
  // With models a and b and b selected, the index is 1. With no models and b saved, the list is
  // just b at index 0. A selection missing from the list gives -1, which shows the placeholder.
  // Setting it each time also overrides any entry the combo picked itself while being filled.
  combo_->setCurrentIndex(savedOnly ? 0 : config_.selected ? int(config_.models.indexOf(*config_.selected)) : -1);
  filling_ = false;
  spinner_->setVisible(config_.loading);
  combo_->setVisible(!config_.loading);
  // The button is the only bar to a second fetch; its click handler does not look at loading.
  setEnabledInPlace(fetch_, !config_.loading);
  error_->setText(config_.error.value_or(QString()));
  error_->setVisible(config_.error.has_value());
}

}  // namespace cw
