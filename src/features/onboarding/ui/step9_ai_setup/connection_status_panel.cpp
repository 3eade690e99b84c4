/*
 * Draws how far the vision and chat tests have got and passes button clicks on to three functions
 * given at construction. It runs no test and keeps no copy of the Config: setConfig turns the one
 * it gets into icons, colours, texts and button states. The caller therefore has to send the
 * complete state after each change, as a field left out falls back to its default. A Badge shows
 * one part of the vision test as waiting, running or passed.
 */
#include "features/onboarding/ui/step9_ai_setup/connection_status_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "shared/widgets/enabled_in_place.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QPushButton* compactButton(const QString& text, const char* name, std::function<void()> onClick) {
  QPushButton* b = makeButton(text, ButtonVariant::Outlined);
  b->setObjectName(QLatin1String(name));
  b->setMinimumHeight(32);
  // The button is the connection's context, so the function goes away with it. What the function
  // captures must stay valid as long as the button can be clicked. An empty function makes the
  // click do nothing.
  QObject::connect(b, &QPushButton::clicked, b, [onClick = std::move(onClick)] {
    if (onClick) onClick();
  });
  return b;
}

// Replaces the label's whole style sheet, so a label coloured this way cannot keep other rules of
// its own there.
void setStatusInk(QLabel* label, const QColor& color) {
  label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

}  // namespace

ConnectionStatusPanel::Badge::Badge(const QString& label, QWidget* parent) : QFrame(parent) {
  // The style sheet in setLook selects by this property. Badge has no Q_OBJECT, so style sheets
  // see it as a QFrame, and a QFrame rule would also match the QLabel inside it and give that a
  // border.
  setProperty("cwBadge", true);
  setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 3, 10, 3);
  row->setSpacing(4);
  auto* markBox = new QWidget;
  markBox->setFixedSize(14, 14);
  // Page 0 holds the glyph and page 1 the spinner; setLook switches by these numbers.
  mark_ = new QStackedLayout(markBox);
  icon_ = new IconView(MaterialIcon::RadioButtonUnchecked, 14, appColors().onSurfaceVariant);
  mark_->addWidget(icon_);
  mark_->addWidget(new BusySpinner(14, appColors().primary));
  row->addWidget(markBox);
  row->addWidget(makeLabel(label, TextRole::LabelMedium));
  // Comes last because setLook uses both mark_ and icon_.
  setLook(Look::idle);
}

// Passed gets a green check, tint and border. Idle and active share the plain outline and differ
// just in the mark, an empty circle against the spinner.
void ConnectionStatusPanel::Badge::setLook(Look look) {
  look_ = look;
  mark_->setCurrentIndex(look == Look::active ? 1 : 0);
  const QColor green(kSuccessGreen);
  icon_->setGlyph(look == Look::passed ? MaterialIcon::Check : MaterialIcon::RadioButtonUnchecked);
  icon_->setColor(look == Look::passed ? green : appColors().onSurfaceVariant);
  QColor fill = green;
  // 28 of 255 is about 11 percent, so the text stays readable on the green.
  fill.setAlpha(28);
  setStyleSheet(look == Look::passed
                    ? QStringLiteral("[cwBadge=\"true\"] { background: %1; border: 1px solid %2; border-radius: 8px; }")
                          .arg(cssColor(fill), green.name())
                    : QStringLiteral("[cwBadge=\"true\"] { background: transparent; border: 1px solid %1; border-radius: 8px; }")
                          .arg(appColors().outlineVariant.name()));
}

ConnectionStatusPanel::ConnectionStatusPanel(std::function<void()> onTestAll, std::function<void()> onTestVision,
                                             std::function<void()> onTestChat, QWidget* parent,
                                             const QString& pictureBadge)
    : QFrame(parent) {
  setObjectName(QStringLiteral("connectionStatusPanel"));
  setAttribute(Qt::WA_StyledBackground);
  // Selecting by object name keeps the border off the labels and frames inside the panel.
  setStyleSheet(QStringLiteral("#connectionStatusPanel { border: 1px solid %1; border-radius: 12px; }")
                    .arg(appColors().outlineVariant.name()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(10);

  auto* head = new QHBoxLayout;
  head->addWidget(makeBoldLabel(QStringLiteral("Connection Status"), TextRole::TitleSmall), 1);
  testAll_ = compactButton(QStringLiteral("Test All"), "testAll", std::move(onTestAll));
  head->addWidget(testAll_);
  column->addLayout(head);

  visionRow_ = new QWidget;
  auto* vision = new QHBoxLayout(visionRow_);
  vision->setContentsMargins(0, 0, 0, 0);
  vision->setSpacing(8);
  visionIcon_ = new IconView(MaterialIcon::RadioButtonUnchecked, 20, appColors().onSurfaceVariant);
  vision->addWidget(visionIcon_);
  visionLabel_ = makeLabel(QStringLiteral("Vision"), TextRole::BodyMedium);
  visionLabel_->setObjectName(QStringLiteral("visionStatus"));
  vision->addWidget(visionLabel_);
  vision->addSpacing(4);
  image_ = new Badge(pictureBadge);
  image_->setObjectName(QStringLiteral("imageBadge"));
  document_ = new Badge(QStringLiteral("Document"));
  document_->setObjectName(QStringLiteral("documentBadge"));
  vision->addWidget(image_);
  vision->addWidget(document_);
  vision->addStretch(1);
  testVision_ = compactButton(QStringLiteral("Test"), "testVision", std::move(onTestVision));
  vision->addWidget(testVision_);

  chatRow_ = new QWidget;
  auto* chat = new QHBoxLayout(chatRow_);
  chat->setContentsMargins(0, 0, 0, 0);
  chat->setSpacing(8);
  chatIcon_ = new IconView(MaterialIcon::RadioButtonUnchecked, 20, appColors().onSurfaceVariant);
  chat->addWidget(chatIcon_);
  chatLabel_ = makeLabel(QStringLiteral("AI Chat: Not tested"), TextRole::BodyMedium);
  chatLabel_->setObjectName(QStringLiteral("chatStatus"));
  chat->addWidget(chatLabel_, 1);
  testChat_ = compactButton(QStringLiteral("Test"), "testChat", std::move(onTestChat));
  chat->addWidget(testChat_);
  column->addWidget(visionRow_);
  column->addWidget(chatRow_);

  hint_ = makeWrappedLabel(QStringLiteral("Test all connections to enable Continue."), TextRole::BodySmall);
  hint_->setObjectName(QStringLiteral("connectionHint"));
  setStatusInk(hint_, appColors().error);
  column->addWidget(hint_);
  // Puts the finished panel into a defined state; it has to follow the creation of all rows and
  // the hint. With the defaults nothing is passed, canTest is false and so all three buttons start
  // disabled.
  setConfig({});
}

void ConnectionStatusPanel::setConfig(const Config& c) {
  const QColor green(kSuccessGreen);
  const QColor amber(kWarningAmber);
  const QColor muted = appColors().onSurfaceVariant;
  // A local server counts as done by visionPassed alone. For other providers step 2 is enough too.
  const bool visionDone = c.localVision ? c.visionPassed : c.visionStep == 2 || c.visionPassed;
  // Amber means half done: the picture passed and the document has not. A local server has no such
  // half, so its step 1 never shows amber.
  const bool visionBegun = !c.localVision && c.visionStep == 1;
  visionIcon_->setGlyph(visionDone ? MaterialIcon::CheckCircle
                                   : visionBegun ? MaterialIcon::CheckCircleOutline : MaterialIcon::RadioButtonUnchecked);
  const QColor visionInk = visionDone ? green : visionBegun ? amber : muted;
  visionIcon_->setColor(visionInk);
  setStatusInk(visionLabel_, visionInk);
  visionLabel_->setText(!c.localVision ? QStringLiteral("Vision")
                        : c.visionPassed ? QStringLiteral("Vision: Connected")
                                         : QStringLiteral("Vision: Not tested"));
  image_->setVisible(!c.localVision);
  document_->setVisible(!c.localVision);
  visionRow_->setVisible(c.showVision);
  chatRow_->setVisible(c.showChat);
  using Look = Badge::Look;
  // Traced through a running test: at step 0 the picture badge spins and the document badge waits;
  // at step 1 the picture is passed and the document spins; at step 2 both are passed. If the test
  // stops at step 1, the picture stays passed and the document goes back to idle.
  image_->setLook(c.visionStep >= 1 ? Look::passed : c.visionTesting ? Look::active : Look::idle);
  document_->setLook(c.visionStep == 2 ? Look::passed : c.visionTesting && c.visionStep >= 1 ? Look::active : Look::idle);
  chatIcon_->setGlyph(c.chatPassed ? MaterialIcon::CheckCircle : MaterialIcon::RadioButtonUnchecked);
  chatIcon_->setColor(c.chatPassed ? green : muted);
  chatLabel_->setText(c.chatPassed ? QStringLiteral("AI Chat: Connected") : QStringLiteral("AI Chat: Not tested"));
  setStatusInk(chatLabel_, c.chatPassed ? green : appColors().onSurface);
  // Test All waits for both tests, while each row's button waits just for its own. An override
  // replaces canTest for its row: with canTest true and canTestVision false, the vision button is
  // off but Test All and the chat button stay on.
  setEnabledInPlace(testAll_, !c.visionTesting && !c.chatTesting && c.canTest);
  setEnabledInPlace(testVision_, c.canTestVision.value_or(c.canTest) && !c.visionTesting);
  setEnabledInPlace(testChat_, c.canTestChat.value_or(c.canTest) && !c.chatTesting);
  if (c.hint) {
    hint_->setText(*c.hint);
    hint_->setVisible(!c.hint->isEmpty());
  } else {
    hint_->setVisible(!(c.visionPassed && c.chatPassed));
  }
}

}  // namespace cw
