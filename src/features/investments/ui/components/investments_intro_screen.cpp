/*
 * Lays out a static introduction page under an app bar and turns its three buttons into two
 * callbacks. "Skip" and "Not right now" both end in onSkip, and "Get started" in onGetStarted. The
 * screen keeps no state and doesn't close itself, so leaving it is up to the callbacks.
 */
#include "features/investments/ui/components/investments_intro_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/illustrations.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

InvestmentsIntroScreen::InvestmentsIntroScreen(std::function<void()> onSkip, std::function<void()> onGetStarted,
                                               QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("InvestmentsIntroScreen"));
  // Wraps a callback so that an empty one makes the button do nothing instead of throwing. The
  // inner lambda holds a copy, since the constructor's parameters are gone by the time of a click.
  const auto run = [](const std::function<void()>& f) {
    return [f] {
      if (f) f();
    };
  };
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  QPushButton* skip = makeButton(QStringLiteral("Skip"), ButtonVariant::Text);
  skip->setObjectName(QStringLiteral("introSkip"));
  connect(skip, &QPushButton::clicked, this, run(onSkip));
  col->addWidget(makeScreenAppBar(this, QStringLiteral("Investments"), false, {skip}));

  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(32, 24, 32, 24);
  v->setSpacing(12);
  v->addStretch(1);
  v->addWidget(new StockChartIllustration(appColors().primary, 220, 110), 0, Qt::AlignHCenter);
  v->addSpacing(8);
  QLabel* title = makeBoldLabel(QStringLiteral("Investment Tracking"), TextRole::HeadlineSmall);
  title->setAlignment(Qt::AlignCenter);
  v->addWidget(title);
  // Naming std::pair lets each literal decay to a plain pointer, so texts of different lengths
  // share one type and fit in one list.
  for (auto [text, muted] : {std::pair{"Track your 401k, IRA, brokerage, or crypto accounts - one monthly check-in at a time.", false},
                             std::pair{"No bank connections. No volatility alerts. Just a calm record of where you are.", true},
                             std::pair{"This is completely optional.", false}}) {
    QLabel* l = makeWrappedLabel(QString::fromUtf8(text), TextRole::BodyMedium, muted);
    l->setAlignment(Qt::AlignCenter);
    v->addWidget(l);
  }
  v->addSpacing(12);
  QPushButton* start = makeButton(QStringLiteral("Get started"), ButtonVariant::Filled);
  start->setObjectName(QStringLiteral("introGetStarted"));
  start->setFixedHeight(52);
  connect(start, &QPushButton::clicked, this, run(onGetStarted));
  v->addWidget(start);
  QPushButton* later = makeButton(QStringLiteral("Not right now"), ButtonVariant::Text);
  later->setObjectName(QStringLiteral("introNotNow"));
  connect(later, &QPushButton::clicked, this, run(onSkip));
  v->addWidget(later, 0, Qt::AlignHCenter);
  v->addStretch(1);
  // The row has no other item, so it centres the body once the width limit is reached: a row 1000
  // pixels wide leaves 220 on either side.
  body->setMaximumWidth(560);
  auto* center = new QWidget;
  auto* ch = new QHBoxLayout(center);
  ch->setContentsMargins(0, 0, 0, 0);
  ch->addWidget(body);
  col->addWidget(makeScrollArea(center), 1);
}

}  // namespace cw
