/*
 * Provides the building blocks of the AI settings page: a folding section, a provider list, an API
 * key field, a local address pair, a public-address warning and a banner that leads to the local
 * AI guide. The input widgets report user edits through callbacks given to their constructors, and
 * the owner pushes values back through setters. Those setters do not trigger the callbacks, so
 * owner and widget can update each other without a loop. Folding and the guide are handled here,
 * while storing and checking values is left to the callbacks.
 */
#include "features/settings/ui/components/ai_settings_controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/platform_name.h"
#include "features/settings/ai_settings_state.h"
#include "features/settings/ui/components/glyph_label.h"
#include "features/settings/ui/local_ai_guide_screen.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The edit is created without a parent, so the caller has to place it in a layout or container
// that takes it over.
QLineEdit* denseEdit(const QString& objectName) {
  auto* e = new QLineEdit;
  e->setObjectName(objectName);
  e->setMinimumHeight(40);
  return e;
}

}  // namespace

AiProviderTile::AiProviderTile(const QString& title, QWidget* child, QWidget* parent) : QFrame(parent), child_(child) {
  setObjectName(QStringLiteral("aiProviderTile"));
  const ColorScheme& c = appColors();
  // The object name in the selector limits the border and background to the tile itself; a bare
  // declaration would be inherited by the labels and the child inside.
  setStyleSheet(QStringLiteral("#aiProviderTile { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(c.surfaceContainerLow.name(), c.outlineVariant.name()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 16);
  column->setSpacing(12);
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("aiProviderTileHeader"));
  header->setCursor(Qt::PointingHandCursor);
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = makeBoldLabel(title, TextRole::TitleSmall);
  summary_ = makeLabel(QString(), TextRole::BodySmall, true);
  summary_->setObjectName(QStringLiteral("aiProviderSummary"));
  texts->addWidget(title_);
  texts->addWidget(summary_);
  h->addLayout(texts, 1);
  chevron_ = new QLabel;
  h->addWidget(chevron_, 0, Qt::AlignVCenter);
  column->addWidget(header);
  // Adding the child to the layout makes the tile its parent, so the tile deletes it.
  column->addWidget(child_);
  header_ = header;
  // Also draws the first chevron, so it must run after chevron_ and child_ are in place.
  setExpanded(true);
}

void AiProviderTile::setTitle(const QString& title) { title_->setText(title); }
void AiProviderTile::setSummary(const QString& summary) { summary_->setText(summary); }
QString AiProviderTile::title() const { return title_->text(); }
QString AiProviderTile::summary() const { return summary_->text(); }
// Both the event position and header_->geometry() are in the tile's coordinates, as the header is
// its direct child. A release over the content below, or after dragging off the header, does not
// fold anything.
void AiProviderTile::mouseReleaseEvent(QMouseEvent* e) {
  // The header folds the section.
  if (e->button() == Qt::LeftButton && header_->geometry().contains(e->position().toPoint()))
    setExpanded(!isExpanded());
  QFrame::mouseReleaseEvent(e);
}

// Asks for the explicit hidden flag rather than isVisible(), which would be false for an open
// section whenever the page itself is not on screen.
bool AiProviderTile::isExpanded() const { return !child_->isHidden(); }

void AiProviderTile::setExpanded(bool on) {
  child_->setVisible(on);
  chevron_->setPixmap(materialPixmap(on ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, 22,
                                     appColors().onSurfaceVariant, devicePixelRatioF()));
}

AiProviderDropdown::AiProviderDropdown(std::function<void(const QString&)> onChanged, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  combo_ = new QComboBox;
  combo_->setObjectName(QStringLiteral("aiProviderCombo"));
  combo_->setMinimumHeight(40);
  for (const AiProviderChoice& p : aiProviderChoices()) {
    if (p.id == QLatin1String("coinwren")) continue;  // chosen only through the built-in card
    combo_->addItem(p.label, p.id);
  }
  column->addWidget(selectFieldDecoration(combo_, QStringLiteral("Provider")));
  // activated fires only for a choice made by the user, not for setCurrentIndex(). It also fires
  // when the current entry is picked again, so the callback may receive an unchanged id.
  connect(combo_, &QComboBox::activated, this, [this](int index) {
    if (onChanged_) onChanged_(combo_->itemData(index).toString());
  });
}

void AiProviderDropdown::setProvider(const QString& id) {
  const QSignalBlocker block(combo_);
  // An id without an entry, such as "coinwren", makes findData() return -1: the combo then shows
  // no choice and provider() returns an empty string.
  combo_->setCurrentIndex(combo_->findData(id));
}

QString AiProviderDropdown::provider() const { return combo_->currentData().toString(); }

AiApiKeyField::AiApiKeyField(std::function<void()> onToggleVisibility, std::function<void(const QString&)> onChanged,
                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("aiApiKeyField"));
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  label_ = makeLabel(QStringLiteral("API Key"), TextRole::LabelMedium, true);
  column->addWidget(label_);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  edit_ = denseEdit(QStringLiteral("aiApiKeyEdit"));
  edit_->setEchoMode(QLineEdit::Password);
  // Asks the input method not to learn or suggest the key and not to capitalise its first letter,
  // which would alter a case-sensitive value.
  edit_->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  // Obscured with "•" whatever the platform style draws.
  edit_->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
  row->addWidget(edit_, 1);
  eye_ = makeIconButton(MaterialIcon::Visibility, QStringLiteral("Show key"), true);
  eye_->setObjectName(QStringLiteral("aiApiKeyEye"));
  row->addWidget(eye_);
  column->addLayout(row);
  hint_ = makeLabel(QStringLiteral("Enter a new value to replace the saved key"), TextRole::BodySmall, true);
  hint_->setObjectName(QStringLiteral("aiApiKeyHint"));
  column->addWidget(hint_);
  statusRow_ = new QWidget;
  auto* status = new QHBoxLayout(statusRow_);
  status->setContentsMargins(0, 2, 0, 0);
  status->setSpacing(6);
  spinner_ = new BusySpinner(12, c.primary);
  statusIcon_ = makeGlyphLabel(MaterialIcon::CheckCircle, 14, QColor(0x43, 0xA0, 0x47));
  status_ = makeLabel(QString(), TextRole::BodySmall);
  status_->setObjectName(QStringLiteral("aiApiKeyStatus"));
  status->addWidget(spinner_);
  status->addWidget(statusIcon_);
  status->addWidget(status_, 1);
  column->addWidget(statusRow_);
  // The button only reports the press. The echo mode and the icon change when the owner answers
  // with setFlags() and a new showKey.
  connect(eye_, &QToolButton::clicked, this, [onToggleVisibility] {
    if (onToggleVisibility) onToggleVisibility();
  });
  // textEdited is emitted for user edits only, so text placed by setText() is not reported as
  // typed.
  connect(edit_, &QLineEdit::textEdited, this, [onChanged](const QString& text) {
    if (onChanged) onChanged(text);
  });
  // Puts every part into its starting state; it has to follow the creation of all the widgets that
  // setFlags() touches.
  setFlags({});
}

void AiApiKeyField::setText(const QString& text) {
  // Writing the same text again would move the cursor to the end. With this check the owner can
  // echo each keystroke back while the user edits in the middle of the key.
  if (edit_->text() == text) return;
  const QSignalBlocker block(edit_);
  edit_->setText(text);
}

// Applies the whole display state at once, so callers pass every flag each time. Verifying wins
// over verified: with both set, the spinner and "Verifying API key..." show and the check icon
// stays hidden. With neither set, the status row disappears.
void AiApiKeyField::setFlags(const Flags& f) {
  label_->setText(f.keySaved ? QStringLiteral("API Key (saved)") : QStringLiteral("API Key"));
  hint_->setVisible(f.keySaved);
  edit_->setEchoMode(f.showKey ? QLineEdit::Normal : QLineEdit::Password);
  eye_->setIcon(
      materialIcon(f.showKey ? MaterialIcon::VisibilityOff : MaterialIcon::Visibility, appColors().onSurfaceVariant));
  statusRow_->setVisible(f.verifying || f.verified);
  spinner_->setVisible(f.verifying);
  statusIcon_->setVisible(!f.verifying && f.verified);
  if (f.verifying) {
    status_->setText(QStringLiteral("Verifying API key..."));
    setMutedText(status_, true);
    // Removes the green left over from an earlier verified state.
    status_->setStyleSheet(QString());
  } else if (f.verified) {
    // The old text is read before it is overwritten, so the announcement is made once on entering
    // the verified state. Further calls with the same flags stay silent, while a pass after a new
    // check is announced again because the text was different in between.
    const bool news = status_->text() != QLatin1String("API key verified");
    status_->setText(QStringLiteral("API key verified"));
    setMutedText(status_, false);
    status_->setStyleSheet(QStringLiteral("color: #388E3C;"));
    if (news) announceMessage(status_, status_->text());
  } else {
    // Besides emptying the hidden row, this lets the next verified state count as news.
    status_->clear();
  }
}

QString AiApiKeyField::labelText() const { return label_->text(); }
bool AiApiKeyField::hintShown() const { return !hint_->isHidden(); }
// Judged by the row's own hidden flag, so the result is right even while the page is not showing.
QString AiApiKeyField::statusText() const { return statusRow_->isHidden() ? QString() : status_->text(); }

AiOllamaFields::AiOllamaFields(std::function<void(const QString&, const QString&)> onChanged, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("aiOllamaFields"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  url_ = denseEdit(QStringLiteral("aiLocalUrl"));
  url_->setInputMethodHints(Qt::ImhUrlCharactersOnly);
  port_ = denseEdit(QStringLiteral("aiLocalPort"));
  port_->setInputMethodHints(Qt::ImhDigitsOnly);
  auto* portBox = makeLabelledField(QStringLiteral("Port"), port_);
  portBox->setFixedWidth(90);
  row->addWidget(makeLabelledField(QStringLiteral("URL"), url_), 1, Qt::AlignTop);
  row->addWidget(portBox, 0, Qt::AlignTop);
  // Both fields share this handler, so an edit to either one reports the current URL and port
  // together.
  const auto changed = [this, onChanged] {
    if (onChanged) onChanged(url_->text(), port_->text());
  };
  connect(url_, &QLineEdit::textEdited, this, changed);
  connect(port_, &QLineEdit::textEdited, this, changed);
}

void AiOllamaFields::setAddress(const QString& url, const QString& port) {
  // Each field is compared on its own: if only the port differs, the URL keeps its cursor
  // position. The blocker lasts for one pass of the loop and so covers just the edit being
  // written.
  for (auto [edit, text] : {std::pair{url_, url}, std::pair{port_, port}}) {
    if (edit->text() == text) continue;
    const QSignalBlocker block(edit);
    edit->setText(text);
  }
}

AiWanBanner::AiWanBanner(const QString& label, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("aiWanBanner"));
  setStyleSheet(QStringLiteral("#aiWanBanner { background: #FFE0B2; border: 1px solid #F57C00; border-radius: 8px; }"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(8);
  row->addWidget(makeGlyphLabel(MaterialIcon::Warning, 20, QColor(0xEF, 0x6C, 0x00)), 0, Qt::AlignTop);
  // The label names what the warning is about and leads the sentence: "Vision" gives "Vision:
  // Using public internet Ollama URL...".
  text_ = new QLabel(label + QStringLiteral(": Using public internet Ollama URL. Financial data may be exposed."));
  text_->setWordWrap(true);
  text_->setStyleSheet(QStringLiteral("color: #E65100; font-size: 13px; background: transparent; border: none;"));
  row->addWidget(text_, 1);
}

QString AiWanBanner::text() const { return text_->text(); }

QString localAiInfoBannerText(const QString& platform) {
  if (platform == QLatin1String("macos"))
    return QStringLiteral("Have a Mac with 16 GB RAM or a gaming PC? You might be able to run AI at home for free.");
  // Any platform other than "macos" and "windows" gets the Linux wording. The comparison is
  // case-sensitive, so "Windows" would land there too.
  const QString system = platform == QLatin1String("windows") ? QStringLiteral("Windows") : QStringLiteral("Linux");
  return QStringLiteral("Have a %1 PC with 16 GB RAM or a gaming GPU? You might be able to run AI at home for free.")
      .arg(system);
}

namespace {
QString localAiBannerPlatform() {
#if defined(Q_OS_MACOS)
  return QStringLiteral("macos");
#else
  return QString::fromLatin1(kPlatformName);
#endif
}
}  // namespace

LocalAiInfoBanner::LocalAiInfoBanner(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("localAiInfoBanner"));
  setCursor(Qt::PointingHandCursor);
  // Lets the banner take focus by Tab as well as by click; without focus keyPressEvent() would not
  // be reached.
  setFocusPolicy(Qt::StrongFocus);
  const ColorScheme& c = appColors();
  QColor fill = c.secondaryContainer;
  fill.setAlphaF(0.45);
  // HexArgb keeps the alpha in the colour text: 0.45 becomes the leading byte 73. Plain name()
  // would drop it and paint the fill opaque.
  setStyleSheet(QStringLiteral("#localAiInfoBanner { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(fill.name(QColor::HexArgb), c.secondaryContainer.name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 12, 10, 12);
  row->setSpacing(12);
  row->addWidget(makeGlyphLabel(MaterialIcon::Home, 22, c.secondary), 0, Qt::AlignVCenter);
  auto* text = new QLabel(localAiInfoBannerText(localAiBannerPlatform()));
  text->setObjectName(QStringLiteral("localAiInfoText"));
  text->setWordWrap(true);
  text->setStyleSheet(QStringLiteral("font-size: 13px; color: %1; background: transparent; border: none;")
                          .arg(c.onSurfaceVariant.name()));
  row->addWidget(text, 1);
  row->addWidget(makeGlyphLabel(MaterialIcon::ChevronRight, 22, c.onSurfaceVariant), 0, Qt::AlignVCenter);
}

void LocalAiInfoBanner::mouseReleaseEvent(QMouseEvent* e) {
  // Checking the position lets the user cancel a press by dragging off the banner before
  // releasing.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openLocalAiGuide(this);
  QFrame::mouseReleaseEvent(e);
}

void LocalAiInfoBanner::spokenPress() { openLocalAiGuide(this); }

void LocalAiInfoBanner::keyPressEvent(QKeyEvent* e) {
  // Key_Return is the main key and Key_Enter the one on the keypad, so both are listed. Returning
  // early leaves the event accepted, which stops it from travelling on to the parent widgets.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
    openLocalAiGuide(this);
    return;
  }
  QFrame::keyPressEvent(e);
}

// Opens the guide in one of two forms by window width: a centred overlay from
// kFormDialogBreakpoint upwards, a page below it. The flag passed to LocalAiGuideScreen tells it
// which form it is in.
void openLocalAiGuide(QWidget* context) {
  if (windowWidthOf(context) >= kFormDialogBreakpoint) {
    QWidget* window = context->window();
    OverlayOptions o;
    o.placement = OverlayPlacement::Center;
    // The dialog takes its full width where it fits, otherwise the window's width less 96, so a
    // 640 px window allows at most 544.
    o.minWidth = qMin(kFormDialogMaxWidth, window->width() - 96);
    o.maxWidth = kFormDialogMaxWidth;
    // At most 88 % of the window high, and 32 clear above and below.
    o.verticalMargin = qMax(64, qRound(window->height() * 0.12));
    ModalOverlay::open(context, new LocalAiGuideScreen(true), o);
    return;
  }
  // The factory ignores its argument because this branch is reached only for the narrow form.
  openFormAsPage(context, [](bool) { return new LocalAiGuideScreen(false); });
}

}  // namespace cw
