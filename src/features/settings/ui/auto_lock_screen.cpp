/*
 * Lets the user pick how long the app may stay in the background before it locks, and keeps that
 * pick as a number of seconds. The constructor stacks a spinner page and a list page, then load()
 * reads the stored value and switches to the list only if the read succeeds. A click goes through
 * select(), which marks the radio, stores the value and then updates AppSession::autoLockSeconds.
 * The checked state of the radios is derived from selected_ by mark().
 */
#include "features/settings/ui/auto_lock_screen.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "base/errors.h"
#include "shared/widgets/settings_support.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kAutoLockKey = QStringLiteral("auto_lock_seconds");

AppConfigDao& autoLockConfig() { return cw::sessionConfig(); }

}  // namespace

const std::vector<AutoLockScreen::Choice>& AutoLockScreen::choices() {
  // Entry i here belongs to buttons_[i]; choiceButton() and mark() pair them by index, so the
  // radios must be built from this list in order.
  static const std::vector<Choice> all = {{QStringLiteral("Immediately"), 0},
                                          {QStringLiteral("30 seconds"), 30},
                                          {QStringLiteral("2 minutes"), 120},
                                          {QStringLiteral("5 minutes"), 300}};
  return all;
}

AutoLockScreen::AutoLockScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("autoLockScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Auto-Lock"), true));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);

  stack_->addWidget(makeCentredSpinner(QStringLiteral("autoLockProgress")));

  auto* list = new QWidget;
  auto* listColumn = new QVBoxLayout(list);
  listColumn->setContentsMargins(16, 16, 16, 16);
  listColumn->setSpacing(4);
  QLabel* intro =
      makeWrappedLabel(QStringLiteral("Lock the app after it has been in the background for this long."), TextRole::BodyMedium);
  listColumn->addWidget(intro);
  listColumn->addSpacing(8);
  for (const Choice& c : choices()) {
    auto* radio = new QRadioButton(c.label);
    radio->setObjectName(QStringLiteral("autoLock%1").arg(c.seconds));
    // Exclusive by hand: a stored value outside the list marks none.
    radio->setAutoExclusive(false);
    radio->setMinimumHeight(40);
    const int seconds = c.seconds;
    connect(radio, &QRadioButton::clicked, this, [this, seconds] { select(seconds); });
    listColumn->addWidget(radio);
    buttons_.push_back(radio);
  }
  listColumn->addStretch(1);
  stack_->addWidget(list);
  column->addWidget(body, 1);
  // Comes last because load() needs buttons_ filled and both pages in the stack.
  load();
}

QRadioButton* AutoLockScreen::choiceButton(int seconds) const {
  for (size_t i = 0; i < choices().size(); ++i)
    if (choices()[i].seconds == seconds) return buttons_[i];
  return nullptr;
}

void AutoLockScreen::load() {
  try {
    const std::optional<qint64> stored = AppConfigDao::parseInteger(autoLockConfig().getValue(kAutoLockKey));
    // Without a stored number the value is 0, so "Immediately" is marked.
    selected_ = static_cast<int>(stored.value_or(0));
  } catch (const std::exception&) {
    return;  // no session or an unreadable store: the indicator stays
  }
  loaded_ = true;
  mark();
  stack_->setCurrentIndex(1);
}

void AutoLockScreen::mark() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const QSignalBlocker block(buttons_[i]);
    // Each radio is set explicitly because none unchecks the others: a stored 120 checks "2
    // minutes" and clears the rest, a stored 45 clears all four.
    buttons_[i]->setChecked(selected_ && *selected_ == choices()[i].seconds);
  }
}

void AutoLockScreen::select(int seconds) {
  selected_ = seconds;
  // Needed even when the choice is unchanged: without auto-exclusion, a click on the checked radio
  // unchecks it, and this checks it again.
  mark();
  // The live value follows only a stored choice.
  const bool saved = runReportingErrors(this, QStringLiteral("Error saving auto-lock"), [seconds] {
    autoLockConfig().setValue(kAutoLockKey, QString::number(seconds));
  });
  if (!saved) return;
  AppSession::autoLockSeconds = seconds;
}

}  // namespace cw
