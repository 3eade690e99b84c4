/*
 * Builds a fixed introduction page and turns its two buttons into navigation. The constructor puts
 * the whole column together once, and the page keeps no state but fromOnboarding_, which steers
 * both ways out: continueToBuilder() hands it to the builder's route, and useManualSetup() uses it
 * to choose between the onboarding route and leaving the page. registerFinanceBuilderInfoPage()
 * has to run before the screen registry can create the page by name, and it reads the flag from
 * the route arguments.
 */
#include "features/ai/finance_builder/components/finance_builder_info_page/ui/finance_builder_info_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/ai/finance_builder/ui/finance_builder_ui_services.h"
#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/navigator_lookup.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The icon font's small right-pointing arrow, the bullet of the rows.
constexpr auto kBulletGlyph = static_cast<MaterialIcon>(0xe5df);

// The amber of the warning box: a light fill, the fixed amber border, dark text.
const QColor kInfoAmberFill(0xFF, 0xF8, 0xE1);
const QColor kInfoAmberInk(0x8A, 0x4B, 0x00);

// One bullet line: an arrow and the text, both in `color`, aligned at the top.
QWidget* makeBulletRow(const QString& text, const QColor& color) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("bulletRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(4);
  h->addWidget(new IconView(kBulletGlyph, 18, color), 0, Qt::AlignTop);
  QLabel* label = makeWrappedLabel(text, TextRole::BodySmall);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
  // The stretch gives the label all the width beside the arrow, so wrapped lines stay clear of it.
  h->addWidget(label, 1);
  return row;
}

}  // namespace

FinanceBuilderInfoPage::FinanceBuilderInfoPage(bool fromOnboarding, QWidget* parent)
    : QWidget(parent), fromOnboarding_(fromOnboarding) {
  setObjectName(QStringLiteral("FinanceBuilderInfoPage"));
  const ColorScheme& c = appColors();
  // Widgets here are made without a parent; each gets one when the layout it joins belongs to a
  // widget, which then deletes it.
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("infoContent"));
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);

  col->addWidget(new IconView(MaterialIcon::AutoAwesome, 48, c.primary), 0, Qt::AlignHCenter);
  QLabel* heading = makeBoldLabel(QStringLiteral("AI Finance Builder"), TextRole::HeadlineSmall);
  heading->setAlignment(Qt::AlignCenter);
  col->addWidget(heading);
  QLabel* lead = makeWrappedLabel(
      QStringLiteral("Feed your bank and credit card statements -- AI prefills your accounts, transactions, and "
                     "recurring bills so you can start using the app immediately. No manual setup needed."),
      TextRole::BodyMedium, true);
  lead->setAlignment(Qt::AlignCenter);
  col->addWidget(lead);

  auto* manual = new QFrame;
  manual->setObjectName(QStringLiteral("infoManualBox"));
  manual->setStyleSheet(QStringLiteral("QFrame#infoManualBox { background: %1; border-radius: 10px; }")
                            .arg(c.surfaceContainerHigh.name()));
  auto* manualRow = new QHBoxLayout(manual);
  manualRow->setContentsMargins(14, 12, 14, 12);
  manualRow->setSpacing(10);
  manualRow->addWidget(new IconView(MaterialIcon::Edit, 20, c.onSurfaceVariant), 0, Qt::AlignTop);
  manualRow->addWidget(makeWrappedLabel(QStringLiteral("Prefer to start manually? Skip this and enter your data "
                                                       "yourself -- same features, no difference."),
                                        TextRole::BodySmall, true),
                       1);
  col->addWidget(manual);

  // fromRgba() also takes the alpha byte of the packed value, while name() below writes only red,
  // green and blue into the style sheets.
  const QColor amber = QColor::fromRgba(kWarningAmber);
  auto* warning = new QFrame;
  warning->setObjectName(QStringLiteral("infoWarningBox"));
  // The object name in the selector matters: QLabel is a QFrame too, so a plain QFrame rule would
  // also draw the border and fill around the labels inside.
  warning->setStyleSheet(
      QStringLiteral("QFrame#infoWarningBox { background: %1; border: 1px solid %2; border-radius: 10px; }")
          .arg(kInfoAmberFill.name(), amber.name()));
  auto* warnCol = new QVBoxLayout(warning);
  warnCol->setContentsMargins(14, 12, 14, 12);
  warnCol->setSpacing(8);
  auto* warnHead = new QHBoxLayout;
  warnHead->setSpacing(8);
  warnHead->addWidget(new IconView(MaterialIcon::Warning, 20, amber));
  QLabel* before = makeBoldLabel(QStringLiteral("Before you upload"), TextRole::TitleSmall);
  before->setStyleSheet(QStringLiteral("color: %1;").arg(kInfoAmberInk.name()));
  warnHead->addWidget(before, 1);
  warnCol->addLayout(warnHead);
  // A line made of a frame one pixel high; the fill is the line, so the border is turned off.
  auto* rule = new QFrame;
  rule->setFixedHeight(1);
  rule->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(amber.name()));
  warnCol->addWidget(rule);
  // Three bullets, as the two adjacent literals join into one. QLatin1String reads each byte as
  // one character, so the texts must stay plain ASCII: a long dash or curly quote saved as UTF-8
  // would come out garbled.
  for (const char* line : {"Read your statements before uploading.",
                           "Do not upload documents containing your full account number, Social Security number, or "
                           "other sensitive personal identifiers.",
                           "Only share what you are comfortable sharing."})
    warnCol->addWidget(makeBulletRow(QLatin1String(line), kInfoAmberInk));
  col->addWidget(warning);

  col->addSpacing(4);
  QPushButton* go = makeButton(QStringLiteral("Continue with Finance Builder"), ButtonVariant::Filled);
  go->setObjectName(QStringLiteral("infoContinue"));
  // Lets this button fill the column's width, while the text button below keeps its own width and
  // is centred.
  go->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(go, &QPushButton::clicked, this, &FinanceBuilderInfoPage::continueToBuilder);
  col->addWidget(go);
  QPushButton* manualSetup = makeButton(QStringLiteral("Use Manual Setup"), ButtonVariant::Text);
  manualSetup->setObjectName(QStringLiteral("infoManualSetup"));
  manualSetup->setIcon(materialIcon(MaterialIcon::ArrowBack, c.primary));
  connect(manualSetup, &QPushButton::clicked, this, &FinanceBuilderInfoPage::useManualSetup);
  col->addWidget(manualSetup, 0, Qt::AlignHCenter);
  // Takes up spare height, so the column stays together at the top.
  col->addStretch(1);
  finance_builder_ui::layOutColumnPage(this, QStringLiteral("Finance Builder"), true, content, 520);
}

// Does nothing when no navigator is found. The flag travels under the same key that the page's own
// registration reads.
void FinanceBuilderInfoPage::continueToBuilder() {
  if (AppNavigator* nav = nearestNavigator(this))
    nav->pushNamedAndRemoveAll(QStringLiteral("/ai/finance-builder"),
                               QVariantMap{{QStringLiteral("fromOnboarding"), fromOnboarding_}});
}

// Only the onboarding case needs a navigator here; otherwise closeOrGoHome() does the leaving, and
// the onboarding route is not touched.
void FinanceBuilderInfoPage::useManualSetup() {
  if (!fromOnboarding_) {
    finance_builder_ui::closeOrGoHome(this);
    return;
  }
  if (AppNavigator* nav = nearestNavigator(this))
    nav->pushNamedAndRemoveAll(QStringLiteral("/onboarding/financial-situation"));
}

void registerFinanceBuilderInfoPage() {
  ScreenRegistry::registerScreen(QStringLiteral("FinanceBuilderInfoPage"), [](const RouteArgs& a) -> QWidget* {
    // A missing argument counts as onboarding: no key gives true, a key set to false gives false.
    // A route from elsewhere must therefore pass false, or "Use Manual Setup" leads into
    // onboarding.
    const bool fromOnboarding =
        !a.has(QStringLiteral("fromOnboarding")) || a.value(QStringLiteral("fromOnboarding")).toBool();
    return new FinanceBuilderInfoPage(fromOnboarding);
  });
}

}  // namespace cw
