#include "features/onboarding/ui/step1_welcome/welcome_quiz.h"

#include <algorithm>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/error_logger.h"
#include "features/onboarding/onboarding_steps.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_shell.h"
#include "shared/widgets/app_lock_badge.h"
#include "shared/widgets/beta_dev_banner.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

enum class Trailing { chevron, selection, spinner, none };

// One tile of the quiz: icon, title over subtitle and a trailing mark.
CardFrame* quizTile(const QString& name, MaterialIcon icon, const QString& title, const QString& subtitle,
                    Trailing trailing, bool selected, bool emphasised, std::function<void()> onTap, bool enabled = true) {
  const ColorScheme& c = appColors();
  auto* tile = new CardFrame;
  tile->setObjectName(name);
  tile->setFill(selected || emphasised ? c.primaryContainer : c.surfaceContainerLow);
  if (selected) tile->setBorder(c.primary, 2);
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);
  const QColor ink = selected || emphasised ? c.onPrimaryContainer : c.primary;
  row->addWidget(new IconView(icon, 26, ink), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* t = makeLabel(title, emphasised ? TextRole::TitleMedium : TextRole::TitleSmall);
  t->setWordWrap(true);
  texts->addWidget(t);
  auto* s = makeLabel(subtitle, TextRole::BodySmall, true);
  s->setWordWrap(true);
  texts->addWidget(s);
  row->addLayout(texts, 1);
  switch (trailing) {
    case Trailing::chevron: row->addWidget(new IconView(MaterialIcon::ChevronRight, 20, c.outline)); break;
    case Trailing::selection:
      row->addWidget(new IconView(selected ? MaterialIcon::CheckCircle : MaterialIcon::RadioButtonUnchecked, 22,
                                  selected ? c.primary : c.outline));
      break;
    case Trailing::spinner: row->addWidget(new BusySpinner(18, c.primary)); break;
    case Trailing::none: break;
  }
  if (enabled) {
    tile->setOnTap(std::move(onTap));
  } else {
    tile->setEnabled(false);
    auto* fade = new QGraphicsOpacityEffect(tile);
    fade->setOpacity(0.5);
    tile->setGraphicsEffect(fade);
  }
  return tile;
}

QLabel* quizWrapped(const QString& text, TextRole role, bool muted = false, Qt::Alignment align = Qt::AlignLeft) {
  QLabel* l = makeWrappedLabel(text, role, muted);
  l->setAlignment(align);
  return l;
}

// Wrapped text needs the column's width to find its height; a centring alignment
// would squeeze it to its size hint and clip the last lines.
QWidget* centredCapped(QWidget* inner, int maxWidth) {
  inner->setMaximumWidth(maxWidth);
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  row->addWidget(inner, 100);
  row->addStretch(1);
  return box;
}

QWidget* appBar(const QString& title, bool backEnabled, std::function<void()> onBack) {
  QWidget* bar = onboardingAppBar(title, QStringLiteral("quizBack"), std::move(onBack));
  bar->findChild<QToolButton*>(QStringLiteral("quizBack"))->setEnabled(backEnabled);
  return bar;
}

QVariantMap quizFromOnboarding() { return {{QStringLiteral("fromOnboarding"), true}}; }

}  // namespace

WelcomeQuizScreen::WelcomeQuizScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("welcomeQuiz"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

void WelcomeQuizScreen::rebuild() {
  QWidget* next = quiz_.step == QuizStep::entry ? buildEntry()
                  : quiz_.step == QuizStep::setupStyle ? buildSetupStyle()
                                                       : buildPin();
  clearLayoutLater(layout_);
  layout_->addWidget(next);
}

void WelcomeQuizScreen::setBusy(bool busy) {
  busy_ = busy;
  rebuild();
}

QWidget* WelcomeQuizScreen::buildEntry() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setSpacing(12);
  column->addStretch(1);
  auto* icon = new QLabel;
  icon->setPixmap(appIcon().pixmap(72, 72));
  column->addWidget(icon, 0, Qt::AlignHCenter);
  auto* name = makeLabel(QStringLiteral("Coinwren"), TextRole::DisplaySmall);
  name->setStyleSheet(QStringLiteral("font-weight: 700;"));
  column->addWidget(name, 0, Qt::AlignHCenter);
  column->addWidget(makeLabel(QStringLiteral("Your finances, clearly."), TextRole::TitleMedium, true), 0,
                    Qt::AlignHCenter);
  auto* intro =
      quizWrapped(QStringLiteral("A short onboarding survey -- about 30 seconds -- to find out how you like to "
                                 "work and how comfortable you are with AI. We will set things up to match."),
                  TextRole::BodyMedium, true, Qt::AlignHCenter);
  column->addWidget(centredCapped(intro, 480));
  column->addSpacing(12);

  auto* tiles = new QWidget;
  auto* tileColumn = new QVBoxLayout(tiles);
  tileColumn->setContentsMargins(0, 0, 0, 0);
  tileColumn->setSpacing(10);
  const bool enabled = !busy_;
  const Trailing chevron = enabled ? Trailing::chevron : Trailing::none;
  tileColumn->addWidget(quizTile(QStringLiteral("entrySurvey"), MaterialIcon::AutoAwesome,
                                 QStringLiteral("Take the onboarding survey"), QStringLiteral("Recommended"), chevron,
                                 false, true, [this] {
                                   quiz_.advanceToSetupStyle();
                                   rebuild();
                                 }, enabled));
  tileColumn->addWidget(quizTile(QStringLiteral("entryRestore"), MaterialIcon::Restore,
                                 QStringLiteral("Restore from a backup"), QStringLiteral("I've used Coinwren before"),
                                 chevron, false, false, [this] {
                                   quiz_.setupChoice = SetupChoice::restore;
                                   onboardingPush(QStringLiteral("/onboarding/restore"));
                                 }, enabled));
  tileColumn->addWidget(quizTile(QStringLiteral("entryHandoff"), MaterialIcon::Devices,
                                 QStringLiteral("I have data on another device"),
                                 QStringLiteral("Sync from a cloud folder or import a file"), chevron, false, false,
                                 [] { onboardingPush(QStringLiteral("/onboarding/mobile-handoff")); }, enabled));
  tileColumn->addWidget(quizTile(QStringLiteral("entrySkip"), MaterialIcon::ExitToApp, QStringLiteral("Just let me in"),
                                 QStringLiteral("I'll figure it out"), busy_ ? Trailing::spinner : Trailing::chevron,
                                 false, false, [this] { skip(); }, enabled));
  tileColumn->addWidget(quizTile(QStringLiteral("entryDemo"), MaterialIcon::PlayCircleOutline,
                                 QStringLiteral("Try Demo Mode"), QStringLiteral("Explore with pre-loaded sample data"),
                                 chevron, false, false, [] { onboardingPush(QStringLiteral("/demo/sandbox")); },
                                 enabled));
  column->addWidget(centredCapped(tiles, 420));
  column->addSpacing(12);
  column->addWidget(makeLabel(QStringLiteral("Made with care by the Coinwren team"), TextRole::LabelSmall, true), 0,
                    Qt::AlignHCenter);
  column->addStretch(1);
  return centredScrollColumn(content, 640);
}

QWidget* WelcomeQuizScreen::buildSetupStyle() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(appBar(QStringLiteral("AI preferences"), true, [this] {
    quiz_.back();
    rebuild();
  }));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setSpacing(12);
  auto* heading = quizWrapped(QStringLiteral("How comfortable are you with AI?"), TextRole::HeadlineSmall);
  heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
  column->addWidget(heading);
  column->addWidget(quizWrapped(QStringLiteral("This sets up Coinwren to match how you like to work. You can always "
                                               "change it later in Settings."),
                                TextRole::BodyMedium, true));
  struct Choice {
    const char* name;
    SetupChoice value;
    MaterialIcon icon;
    const char* title;
    const char* description;
  };
  const Choice choices[] = {
      {"choiceInterview", SetupChoice::aiInterview, MaterialIcon::AutoAwesome, "Very comfortable -- guide me with AI",
       "Recommended -- our AI walks you through each account right here in the app. No statements to upload, no "
       "typing everything out. Use Coinwren AI or bring your own API key."},
      {"choiceChatbot", SetupChoice::aiChatbot, MaterialIcon::Forum, "Comfortable -- I use my own AI",
       "Copy a prompt into ChatGPT, Claude, or Gemini and paste the result back. No API key needed here."},
      {"choiceManual", SetupChoice::manual, MaterialIcon::Edit, "Not for me -- I'll enter everything myself",
       "Account by account with a simple form. Nothing is sent to any AI service. Advanced options available."}};
  const bool anyChosen = std::any_of(std::begin(choices), std::end(choices),
                                     [this](const Choice& ch) { return quiz_.setupChoice == ch.value; });
  for (const Choice& ch : choices) {
    const bool selected = quiz_.setupChoice == ch.value;
    auto* tile = quizTile(QLatin1String(ch.name), ch.icon, QString::fromUtf8(ch.title), QString::fromUtf8(ch.description),
                          Trailing::selection, selected, false, [this, value = ch.value] {
                            quiz_.setupChoice = value;
                            rebuild();
                          });
    // The recommended choice carries the tertiary accent until a choice is
    // made; beside another selected tile it would read as a second selection.
    if (!anyChosen && ch.value == SetupChoice::aiInterview) tile->setBorder(appColors().tertiary, 1);
    column->addWidget(tile);
  }
  auto* compare = new CardFrame;
  compare->setObjectName(QStringLiteral("compareTile"));
  compare->setFill(Qt::transparent);
  auto* compareRow = new QHBoxLayout(compare);
  compareRow->setContentsMargins(12, 8, 12, 8);
  auto* compareText = makeLabel(QStringLiteral("Not sure which fits you -- see the differences"), TextRole::LabelLarge);
  compareText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
  compareRow->addWidget(compareText, 1);
  compareRow->addWidget(new IconView(quiz_.comparisonOpened ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, 20,
                                     appColors().primary));
  compare->setOnTap([this] {
    quiz_.openComparisonPanel();
    rebuild();
  });
  column->addWidget(compare);
  if (quiz_.comparisonOpened) {
    auto* panel = new CardFrame;
    panel->setObjectName(QStringLiteral("comparisonPanel"));
    panel->setFill(appColors().surfaceContainerLowest);
    panel->setBorder(appColors().outlineVariant, 1);
    auto* lines = new QVBoxLayout(panel);
    lines->setContentsMargins(16, 12, 16, 12);
    lines->setSpacing(8);
    const std::pair<const char*, const char*> rows[] = {
        {"Very comfortable (AI guided)",
         "easiest overall. Our AI walks you through each account right here in the app -- no statements to upload, no "
         "typing everything out. Uses Coinwren AI or your own API key (OpenAI, Claude, Gemini, Ollama, etc.). "
         "Financial data is sent to the AI service you choose."},
        {"Comfortable (own AI)",
         "good if you already use ChatGPT, Claude, or Gemini. Copy our prompt in, paste the result back -- no API key "
         "needed inside the app, but your info is shared with whichever chatbot you use."},
        {"Not for me (manual)",
         "enter each account by hand with a simple form. Nothing is sent to any AI service -- all data stays on your "
         "device. Advanced options available if you want extra detail."}};
    for (const auto& [label, text] : rows) {
      auto* line =
          quizWrapped(QStringLiteral("<b>%1</b>: %2")
                          .arg(QString::fromUtf8(label).toHtmlEscaped(), QString::fromUtf8(text).toHtmlEscaped()),
                      TextRole::BodySmall);
      line->setTextFormat(Qt::RichText);
      lines->addWidget(line);
    }
    column->addWidget(panel);
  }
  column->addSpacing(8);
  auto* next = new OnboardingContinueButton(QStringLiteral("Continue"));
  next->setObjectName(QStringLiteral("setupContinue"));
  next->setAllowed(quiz_.setupChoice.has_value());
  connect(next, &QPushButton::clicked, this, [this] {
    if (!quiz_.setupChoice) return;
    quiz_.pickSetupChoice(*quiz_.setupChoice);
    rebuild();
  });
  column->addWidget(next);
  column->addStretch(1);
  outer->addWidget(centredScrollColumn(content, 520), 1);
  return page;
}

QWidget* WelcomeQuizScreen::buildPin() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(appBar(QStringLiteral("Security"), !busy_, [this] {
    quiz_.back();
    rebuild();
  }));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setSpacing(12);
  column->addWidget(new IconView(MaterialIcon::Lock, 40, appColors().primary), 0, Qt::AlignLeft);
  auto* heading = quizWrapped(QStringLiteral("Set a PIN now?"), TextRole::HeadlineSmall);
  heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
  column->addWidget(heading);
  column->addWidget(quizWrapped(QStringLiteral("Your finances stay on your device either way -- a PIN adds an extra "
                                               "encryption layer. You can add one later from Settings."),
                                TextRole::BodyMedium, true));
  struct Tile {
    const char* name;
    PinChoice value;
    MaterialIcon icon;
    const char* title;
    const char* subtitle;
  };
  const Tile tiles[] = {
      {"pinSetNow", PinChoice::setNow, MaterialIcon::Lock, "Set a PIN now", "recommended"},
      {"pinRemindLater", PinChoice::remindLater, MaterialIcon::Notifications, "Remind me later",
       "I'll set it up after I look around"},
      {"pinNoPin", PinChoice::noPin, MaterialIcon::VpnKey, "No PIN",
       "uses an auto-generated device password -- data is locked to this computer until you set a PIN"}};
  for (const Tile& t : tiles) {
    column->addWidget(quizTile(QLatin1String(t.name), t.icon, QString::fromUtf8(t.title), QString::fromUtf8(t.subtitle),
                               Trailing::selection, quiz_.pinChoice == t.value, false,
                               [this, value = t.value] {
                                 quiz_.pinChoice = value;
                                 rebuild();
                               },
                               !busy_));
  }
  if (quiz_.pinChoice == PinChoice::noPin) {
    auto* note = new CardFrame;
    note->setObjectName(QStringLiteral("noPinNote"));
    note->setFill(appColors().errorContainer);
    auto* noteLayout = new QVBoxLayout(note);
    noteLayout->setContentsMargins(14, 10, 14, 10);
    noteLayout->addWidget(
        quizWrapped(QStringLiteral("Heads up: without a PIN or recovery key, your data cannot be restored "
                                   "if this computer is lost, wiped, or replaced. You can add security "
                                   "any time from Settings."),
                    TextRole::BodySmall));
    column->addWidget(note);
  }
  column->addSpacing(8);
  auto* next = new OnboardingContinueButton(QStringLiteral("Continue"));
  next->setObjectName(QStringLiteral("pinContinue"));
  next->setLoading(busy_);
  next->setAllowed(quiz_.pinChoice.has_value());
  connect(next, &QPushButton::clicked, this, [this] { pinContinue(); });
  column->addWidget(next);
  column->addStretch(1);
  outer->addWidget(centredScrollColumn(content, 520), 1);
  return page;
}

bool WelcomeQuizScreen::ensureAccount() {
  if (AppSession::isUnlocked()) return true;
  OnboardingProvider* provider = onboardingServices().provider;
  const std::optional<QString> failure =
      provider ? provider->initializeAccount() : std::optional<QString>(OnboardingProvider::kSetupFailed);
  if (!failure) return true;
  setBusy(false);
  showSnackbar(this, *failure);
  return false;
}

void WelcomeQuizScreen::storeAnswers() {
  AppDatabase* db = sessionDatabaseOrNull();
  if (!db) return;
  try {
    db->transaction([&] {
      auto& config = db->dao<AppConfigDao>();
      config.setValue(QStringLiteral("welcome_quiz_completed"), QStringLiteral("1"));
      config.setValue(QStringLiteral("welcome_quiz_setup_choice"), quiz_.setupChoiceValue());
      config.setValue(QStringLiteral("welcome_quiz_completed_at"), QString::number(nowMs()));
      config.setValue(QStringLiteral("welcome_quiz_picked_not_sure"),
                      quiz_.comparisonOpened ? QStringLiteral("1") : QStringLiteral("0"));
    });
  } catch (const std::exception& e) {
    // The answers are a nicety; navigation goes on without them.
    AppErrorLogger::log(QStringLiteral("Storing the welcome quiz answers failed"), e);
  }
}

void WelcomeQuizScreen::skip() {
  if (busy_) return;
  quiz_.setupChoice = SetupChoice::skip;
  setBusy(true);
  runAfterPaint(this, [this] {
    if (!ensureAccount()) return;
    const bool marked = runReportingErrors(this, QStringLiteral("Setup failed"), [] {
      if (auto* provider = onboardingServices().provider) provider->markAllStepsComplete();
    });
    if (!marked) return setBusy(false);
    storeAnswers();
    onboardingReplaceAll(QStringLiteral("/dashboard"));
  });
}

void WelcomeQuizScreen::pinContinue() {
  if (busy_ || !quiz_.pinChoice || !quiz_.setupChoice) return;
  const SetupChoice choice = *quiz_.setupChoice;
  setBusy(true);
  if (quiz_.pinChoice == PinChoice::setNow) {
    OnboardingProvider::pendingSetupMode = setupModeFor(choice);
    OnboardingProvider::pendingQuizSetupChoice = quiz_.setupChoiceValue();
    setBusy(false);
    onboardingReplaceAll(QStringLiteral("/onboarding/recovery-key"));
    return;
  }
  runAfterPaint(this, [this, choice] { continueWithAccount(choice); });
}

void WelcomeQuizScreen::continueWithAccount(SetupChoice choice) {
  if (!ensureAccount()) return;
  storeAnswers();
  if (choice == SetupChoice::manual) {
    onboardingReplaceAll(QStringLiteral("/onboarding/financial-situation"));
  } else if (choice == SetupChoice::aiInterview) {
    setBusy(false);
    onboardingPush(QStringLiteral("/ai/finance-builder/consent-level"), quizFromOnboarding());
    auto* nav = AppNavigator::root();
    QWidget* consent = nav ? nav->topPage() : nullptr;
    if (!consent) return afterConsentScreen();
    // Waits until the consent page has left the stack (it is deleted later).
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = connect(nav, &AppNavigator::routesChanged, this, [this, nav, consent, watch] {
      for (const auto& entry : nav->entries())
        if (entry.page == consent) return;
      disconnect(*watch);
      afterConsentScreen();
    });
  } else {
    QVariantMap args = quizFromOnboarding();
    args.insert(QStringLiteral("preselectMode"), quiz_.preselectMode().value_or(QString()));
    args.insert(QStringLiteral("showSwitchToManualLink"), false);
    onboardingReplaceAll(QStringLiteral("/ai/finance-builder"), args);
  }
}

void WelcomeQuizScreen::afterConsentScreen() {
  AppDatabase* db = sessionDatabaseOrNull();
  if (!db) return;
  try {
    if (!aiReadyForInterview(*db)) return;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Reading the AI settings failed"), e);
    return;
  }
  QVariantMap args = quizFromOnboarding();
  args.insert(QStringLiteral("preselectMode"), QStringLiteral("interview"));
  onboardingReplaceAll(QStringLiteral("/ai/finance-builder"), args);
}

Step1WelcomeScreen::Step1WelcomeScreen(QWidget* parent) : QWidget(parent), quiz_(new WelcomeQuizScreen) {
  setObjectName(QStringLiteral("step1WelcomeScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new BetaDevBanner);
  column->addWidget(quiz_, 1);
}

}  // namespace cw
