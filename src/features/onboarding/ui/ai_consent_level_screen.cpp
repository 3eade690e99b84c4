/*
 * Offers four AI access levels as cards, stores the chosen one and decides where the user goes
 * next. A tap on a card reaches select, which sets selected_, enables the button and rebuilds the
 * cards; confirm then writes to the database and navigates only if that worked. Outside onboarding
 * the screen just closes. Within it, levels 0 and 1 go on to the manual setup, while levels 2 and
 * 3 go to the given next route or to the AI settings, after which afterAiSettings takes over.
 */
#include "features/onboarding/ui/ai_consent_level_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/error_logger.h"
#include "features/ai/data/ai_destination.h"
#include "features/ai/data/ai_provider_base.h"
#include "features/onboarding/onboarding_steps.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_shell.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Read by loadCurrentTier and written by confirm as a single digit; with another text here, levels
// already stored would no longer be found.
const QString kTierKey = QStringLiteral("ai_statement_tier");
const QString kConsentKey = QStringLiteral("ai_consent_accepted");
const QString kConsentTitle = QStringLiteral("AI Data Access Level");
constexpr int kConsentMaxWidth = 520;
const QColor kAmberFill(0xFF, 0xF8, 0xE1);
const QColor kAmberBorder(0xFF, 0xB3, 0x00);
const QColor kConsentAmberInk(0x8D, 0x5A, 0x00);
const QColor kBadgeGreen(0x2E, 0x7D, 0x32);
const QColor kWarningRed(0xD3, 0x2F, 0x2F);

// A null badge or warning means that the card shows no such label.
struct LevelText {
  const char* title;
  const char* description;
  const char* badge;
  const char* warning;
};

// The position is the level, as renderCards reads entries 0 to 3 by index. A change in order or
// number must be matched there, in parseStoredTier and in select.
const LevelText kLevels[] = {
    {"Level 0 -- AI Disabled", "No data sent to AI. Finance Builder unavailable.", nullptr, nullptr},
    {"Level 1 -- Receipt & Transaction Tracking",
     "AI reads individual transactions and receipts to help you input and categorize them faster. It cannot see bank "
     "institution names, account numbers, or balances. You are responsible if you upload more data than intended.",
     nullptr, nullptr},
    {"Level 2 -- Banking & Cards",
     "AI sees your bank accounts and credit cards. Helps parse statements and categorize spending. Investment "
     "accounts and loans not shared.",
     "Recommended", nullptr},
    {"Level 3 -- Full Access", "AI sees all your accounts and can provide financial context and insights.", nullptr,
     "NOT A FINANCIAL ADVISOR -- AI is a tool to help organize your finances. Never make financial decisions solely "
     "based on AI output."},
};

// The pointer is tested because fromUtf8 turns null into an empty string, which would count as
// present and draw an empty badge.
std::optional<QString> textOrNone(const char* s) {
  return s ? std::optional<QString>(QString::fromUtf8(s)) : std::nullopt;
}

// Where the data goes by the stored AI settings; the general notice when
// they cannot be read.
QString destinationNotice() {
  try {
    const AiProviderEnvironment env = AiProviderEnvironment::current();
    return aiDataDestinationNotice(storedAiDestinations(env.readConfig, env.endpoints));
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("AI consent: reading the AI settings"), e);
    return aiDataDestinationNotice({});
  }
}

QWidget* warningBox() {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("consentWarning"));
  // The rule is tied to the object name; without the selector, the border and background would
  // also apply to the child widgets.
  box->setStyleSheet(QStringLiteral("#consentWarning { background: %1; border: 1px solid %2; border-radius: 12px; }")
                         .arg(cssColor(kAmberFill), cssColor(kAmberBorder)));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(12);
  row->addWidget(new IconView(MaterialIcon::VerifiedUser, 24, kConsentAmberInk), 0, Qt::AlignTop);
  // The notice is worked out once, when the box is built, so a later change of the AI settings
  // does not alter a screen that is already open.
  QLabel* text = makeWrappedLabel(destinationNotice(), TextRole::BodySmall);
  text->setObjectName(QStringLiteral("consentWarningText"));
  text->setStyleSheet(
      QStringLiteral("color: %1; background: transparent; border: none;").arg(cssColor(kConsentAmberInk)));
  row->addWidget(text, 1);
  return box;
}

}  // namespace

// ---- the level card

ConsentLevelCard::ConsentLevelCard(int level, bool selected, const QString& title, const QString& description,
                                   const std::optional<QString>& badge, const std::optional<QString>& warning,
                                   QWidget* parent)
    : QWidget(parent), level_(level), selected_(selected) {
  // The look is fixed here for one state of selection. To show another state the card has to be
  // replaced, which renderCards does for all four.
  setObjectName(QStringLiteral("consentLevel%1").arg(level));
  setCursor(Qt::PointingHandCursor);
  const ColorScheme& c = appColors();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);

  auto* number = new QLabel(QString::number(level));
  number->setObjectName(QStringLiteral("levelNumber"));
  // A 28 pixel square with the 14 pixel radius set below comes out as a circle.
  number->setFixedSize(28, 28);
  number->setAlignment(Qt::AlignCenter);
  number->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 14px; font-weight: bold;")
                            .arg(cssColor(selected ? c.primary : c.surfaceContainerHighest),
                                 cssColor(selected ? c.onPrimary : c.onSurface)));
  row->addWidget(number, 0, Qt::AlignTop);

  auto* text = new QVBoxLayout;
  text->setSpacing(4);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(8);
  QLabel* titleLabel = makeBoldLabel(title, TextRole::TitleSmall);
  titleLabel->setObjectName(QStringLiteral("levelTitle"));
  titleLabel->setWordWrap(true);
  if (selected) titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.primary)));
  // The stretch hands the spare width to the title, which wraps, and leaves the badge at its
  // natural size on the right.
  titleRow->addWidget(titleLabel, 1);
  if (badge) {
    QLabel* b = makeLabel(*badge, TextRole::LabelSmall);
    b->setObjectName(QStringLiteral("levelBadge"));
    b->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 6px; padding: 2px 6px;")
                         .arg(cssColor(kBadgeGreen)));
    titleRow->addWidget(b, 0, Qt::AlignTop);
  }
  text->addLayout(titleRow);
  QLabel* desc = makeWrappedLabel(description, TextRole::BodySmall, true);
  desc->setObjectName(QStringLiteral("levelDescription"));
  text->addWidget(desc);
  if (warning) {
    QLabel* w = makeWrappedLabel(*warning, TextRole::LabelSmall);
    w->setObjectName(QStringLiteral("levelWarning"));
    w->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 6px; padding: 6px;")
                         .arg(cssColor(kWarningRed)));
    text->addWidget(w);
  }
  row->addLayout(text, 1);
  if (selected) {
    auto* check = new IconView(MaterialIcon::CheckCircle, 22, c.primary);
    check->setObjectName(QStringLiteral("levelCheck"));
    row->addWidget(check, 0, Qt::AlignVCenter);
  }
}

void ConsentLevelCard::mouseReleaseEvent(QMouseEvent* e) {
  // Only a release inside the card counts, so the user can cancel a press by dragging off it.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT tapped(level_);
  QWidget::mouseReleaseEvent(e);
}

void ConsentLevelCard::paintEvent(QPaintEvent*) {
  const ColorScheme& c = appColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = selected_ ? 2.0 : 1.0;
  // Qt centres the pen on the outline, so the rectangle shrinks by half the pen's width on each
  // side: 1 pixel when selected, 0.5 otherwise. Without this the outer half of the border would be
  // cut off.
  const QRectF r = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
  QColor tint = c.primary;
  tint.setAlphaF(0.06);
  p.setBrush(selected_ ? QBrush(tint) : QBrush(Qt::transparent));
  p.setPen(QPen(selected_ ? c.primary : c.outlineVariant, w));
  p.drawRoundedRect(r, 12, 12);
}

// ---- the screen

QString AiConsentLevelScreen::confirmLabel(std::optional<int> level) {
  // No level yet falls under the second label; levels 0 and 1 get the first.
  return level && *level <= 1 ? QStringLiteral("Continue to Manual Setup") : QStringLiteral("Confirm & Continue");
}

std::optional<int> AiConsentLevelScreen::parseStoredTier(const std::optional<QString>& stored) {
  if (!stored) return std::nullopt;
  bool ok = false;
  const int v = stored->trimmed().toInt(&ok);
  // " 2 " gives 2, while "7" and "high" give none, just as if nothing were stored. The range keeps
  // select and kLevels within their four levels.
  if (ok && v >= 0 && v <= 3) return v;
  return std::nullopt;
}

AiConsentLevelScreen::AiConsentLevelScreen(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("aiConsentLevelScreen"));
  setAutoFillBackground(true);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  column->addWidget(warningBox());
  auto* heading = new QVBoxLayout;
  heading->setSpacing(4);
  heading->addWidget(makeBoldLabel(QStringLiteral("Choose your AI access level"), TextRole::TitleMedium));
  heading->addWidget(makeWrappedLabel(QStringLiteral("This determines what financial data the AI can see."),
                                      TextRole::BodyMedium, true));
  column->addLayout(heading);
  // The cards have a layout of their own, so renderCards can empty it without touching the notice,
  // the heading or the button.
  cards_ = new QVBoxLayout;
  cards_->setSpacing(10);
  column->addLayout(cards_);
  confirm_ = makeButton(confirmLabel(std::nullopt), ButtonVariant::Filled);
  confirm_->setObjectName(QStringLiteral("confirmConsentLevel"));
  confirm_->setMinimumHeight(44);
  // Stays disabled until select has run, so no level can be confirmed before one is chosen or
  // loaded.
  confirm_->setEnabled(false);
  connect(confirm_, &QPushButton::clicked, this, [this] { confirm(); });
  column->addWidget(confirm_);
  QLabel* later = makeLabel(QStringLiteral("You can change this later in Settings -> AI Setup."), TextRole::BodySmall, true);
  later->setAlignment(Qt::AlignCenter);
  column->addWidget(later);
  column->addStretch(1);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  if (options_.onboardingStepKey) {
    // The step frame scrolls its own column; the content only keeps its width.
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    content->setMaximumWidth(kConsentMaxWidth);
    row->addStretch(1);
    // With stretches of 1, 100 and 1 the content takes nearly the whole width until it reaches its
    // maximum; beyond that the two sides share the rest and keep it centred.
    row->addWidget(content, 100);
    row->addStretch(1);
    outer->addWidget(new OnboardingShell(*options_.onboardingStepKey, kConsentTitle, holder));
  } else {
    if (!options_.embedded) outer->addWidget(makeScreenAppBar(this, kConsentTitle, true));
    outer->addWidget(centredScrollColumn(content, kConsentMaxWidth), 1);
  }
  // Drawn first without a selection, as loadCurrentTier redraws the cards only when it finds a
  // usable level. Both calls need cards_ and confirm_, so they come after the layout is built.
  renderCards();
  loadCurrentTier();
}

void AiConsentLevelScreen::loadCurrentTier() {
  std::optional<QString> stored;
  try {
    // Without a session database nothing is read, and the screen opens as it does for a user who
    // has not chosen yet.
    if (AppDatabase* db = sessionDatabaseOrNull()) stored = db->dao<AppConfigDao>().getValue(kTierKey);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Reading the AI access level failed"), e);
  }
  // Without a stored level nothing is preselected: a user clicking through
  // must not agree to sending data by default.
  if (const auto tier = parseStoredTier(stored)) select(*tier);
}

void AiConsentLevelScreen::select(int level) {
  if (level < 0 || level > 3) return;
  // Set before the label and the cards are renewed, since both are made from it.
  selected_ = level;
  // Qt takes a single "&" in a button text as the mark of a shortcut key, so "Confirm & Continue"
  // must be escaped to show the sign.
  confirm_->setText(literalAmpersands(confirmLabel(selected_)));
  confirm_->setEnabled(true);
  renderCards();
}

void AiConsentLevelScreen::renderCards() {
  // takeAt hands over the layout item but does not delete its widget, so the two are disposed of
  // separately.
  while (QLayoutItem* item = cards_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      // Deletion has to wait for the event loop: a tap arrives here from within the card's own
      // mouseReleaseEvent, which still uses the card after the signal returns.
      w->deleteLater();
    }
    delete item;
  }
  for (int level = 0; level < 4; ++level) {
    const LevelText& t = kLevels[level];
    // An empty selected_ equals no level, so no card is marked until there is a choice.
    auto* card = new ConsentLevelCard(level, selected_ == level, QString::fromUtf8(t.title),
                                      QString::fromUtf8(t.description), textOrNone(t.badge), textOrNone(t.warning));
    connect(card, &ConsentLevelCard::tapped, this, [this](int l) { select(l); });
    cards_->addWidget(card);
  }
}

void AiConsentLevelScreen::confirm() {
  if (!selected_) return;
  const int level = *selected_;
  // This and skipsSetup exclude each other. In onboarding, level 2 stores "2" and the consent;
  // level 1 with a skip route stores "1" and marks "ai_setup" complete and skipped; level 1
  // without one stores just "1". Outside onboarding both are false and only the level is written.
  const bool consents = options_.fromOnboarding && level >= 2;
  const bool skipsSetup = options_.fromOnboarding && level <= 1 && options_.skipRoute;
  // The level, the consent and the skipped step land together or not at all.
  const bool stored = runReportingErrors(this, QStringLiteral("Error saving AI access level"), [&] {
    // Fetched inside the lambda, so a missing database comes under the same error handling as a
    // failed write.
    AppDatabase& db = sessionDatabaseOrThrow();
    db.transaction([&] {
      db.dao<AppConfigDao>().setValue(kTierKey, QString::number(level));
      if (consents) db.dao<AppConfigDao>().setValue(kConsentKey, QStringLiteral("1"));
      if (skipsSetup) {
        db.dao<OnboardingDao>().markComplete(QStringLiteral("ai_setup"));
        setOnboardingStepSkipped(db, QStringLiteral("ai_setup"), true);
      }
    });
  });
  // After a failed save the screen stays open with its selection, and the user can press the
  // button again.
  if (!stored) return;
  if (!options_.fromOnboarding) {
    closeScreen(this);
    return;
  }
  if (consents) {
    // A given next route takes the place of the AI settings, so afterAiSettings plays no part in
    // that case.
    if (options_.nextRoute) return onboardingReplaceAll(*options_.nextRoute);
    AppNavigator* nav = AppNavigator::root();
    if (!nav) return;
    nav->pushNamed(QStringLiteral("/settings/ai"), QVariantMap{{QStringLiteral("fromOnboarding"), true}});
    QPointer<AiConsentLevelScreen> self(this);
    // The page now on top is taken to be the settings just pushed; the comparison with this covers
    // a push that put nothing above. Its destruction is the signal that the user is done there. As
    // this is the connection's context, Qt drops the connection if this screen goes first.
    if (QWidget* settings = nav->topPage(); settings && settings != this)
      connect(settings, &QObject::destroyed, this, [self] {
        if (self) self->afterAiSettings();
      });
    return;
  }
  // Only levels 0 and 1 within onboarding get this far; without a skip route they continue at the
  // financial situation step.
  onboardingReplaceAll(options_.skipRoute.value_or(QStringLiteral("/onboarding/financial-situation")));
}

void AiConsentLevelScreen::afterAiSettings() {
  // Whoever opened this screen below it takes over once it closes.
  AppNavigator* nav = AppNavigator::root();
  if (nav && nav->depth() > 1) return closeScreen(this);
  // Opened in place of the whole stack (after the PIN), no one is below:
  // with the AI set up the interview follows; without, the choice stays.
  bool ready = false;
  // A missing database or a failed read leaves ready false, so the user stays on this screen and
  // is not sent into the interview.
  try {
    if (AppDatabase* db = sessionDatabaseOrNull()) ready = aiReadyForInterview(*db);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Reading the AI settings failed"), e);
  }
  if (!ready) return;
  onboardingReplaceAll(QStringLiteral("/ai/finance-builder"),
                       QVariantMap{{QStringLiteral("fromOnboarding"), true},
                                   {QStringLiteral("preselectMode"), QStringLiteral("interview")}});
}

void registerAiConsentLevelScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("AiConsentLevelScreen"), [](const RouteArgs& a) -> QWidget* {
    // An absent, null or empty argument becomes none, so an empty skipRoute gets the default route
    // in confirm instead of navigating to "".
    const auto text = [&a](const char* key) -> std::optional<QString> {
      const QVariant v = a.value(QLatin1String(key));
      if (!v.isValid() || v.isNull() || v.toString().isEmpty()) return std::nullopt;
      return v.toString();
    };
    AiConsentLevelScreen::Options o;
    // Absent counts as true, so a caller outside onboarding has to pass false explicitly;
    // otherwise confirm would navigate through the onboarding routes instead of closing the
    // screen.
    o.fromOnboarding = !a.has(QStringLiteral("fromOnboarding")) || a.value(QStringLiteral("fromOnboarding")).toBool();
    o.skipRoute = text("skipRoute");
    o.nextRoute = text("nextRoute");
    o.onboardingStepKey = text("onboardingStepKey");
    o.embedded = a.value(QStringLiteral("embedded")).toBool();
    return new AiConsentLevelScreen(std::move(o));
  });
}

}  // namespace cw
