/*
 * Shows one Markdown document as rich text, with a spinner before it and a message if it cannot be
 * loaded. The constructor builds all three pages and queues load(), which fills either the text or
 * the failure flag; render() then picks the page from those two.
 */
#include "features/settings/ui/legal_doc_screen.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "features/settings/ui/settings_services.h"
#include "shared/widgets/settings_support.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

// The legal documents live in the static widget library; their registration
// has to be pulled in explicitly.
static void initLegalResources() { Q_INIT_RESOURCE(legal_resources); }

namespace cw {

const QString LegalDocScreen::kLoadFailed = QStringLiteral("Could not load document.");

std::optional<QString> loadBundledAsset(const QString& path) {
  // A function-local static registers the resources on the first call and once only, even with
  // several threads calling.
  static const bool registered = (initLegalResources(), true);
  (void)registered;
  QFile file(QStringLiteral(":/") + path);
  // An unreadable file gives no value, while an empty file gives an empty string; the screen shows
  // the first as a failure and the second as a blank page.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(file.readAll());
}

LegalDocScreen::LegalDocScreen(const QString& title, const QString& assetPath, QWidget* parent)
    : QWidget(parent), title_(title), assetPath_(assetPath) {
  setObjectName(QStringLiteral("legalDocScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, title, true));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);

  spinner_ = makeCentredSpinner(QStringLiteral("legalProgress"));
  stack_->addWidget(spinner_);

  failure_ = makeLabel(kLoadFailed, TextRole::BodyLarge);
  failure_->setObjectName(QStringLiteral("legalFailed"));
  failure_->setAlignment(Qt::AlignCenter);
  stack_->addWidget(failure_);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("legalScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget;
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(16, 16, 16, 32);
  document_ = new QLabel;
  document_->setObjectName(QStringLiteral("legalDocument"));
  document_->setTextFormat(Qt::RichText);
  document_->setWordWrap(true);
  document_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Read only: nothing is selectable and links lead nowhere.
  document_->setTextInteractionFlags(Qt::NoTextInteraction);
  document_->setOpenExternalLinks(false);
  pageColumn->addWidget(document_);
  pageColumn->addStretch(1);
  scroll->setWidget(page);
  stack_->addWidget(scroll);
  column->addWidget(body, 1);

  // Selects the spinner now and loads from the event loop, so construction does not wait for the
  // file. With `this` as context, the queued call is dropped if the screen is destroyed first.
  render();
  QTimer::singleShot(0, this, &LegalDocScreen::load);
}

void LegalDocScreen::load() {
  // A loader set in the services replaces the bundled assets. If it throws, the result counts as
  // missing, so no exception leaves the timer callback.
  const auto& loader = settingsServices().loadAsset;
  std::optional<QString> text;
  try {
    text = loader ? loader(assetPath_) : loadBundledAsset(assetPath_);
  } catch (const std::exception&) {
    text.reset();
  }
  if (text) text_ = *text;
  else failed_ = true;
  render();
}

// Failure is tested before missing text, because after a failed load text_ is empty too and the
// spinner would otherwise stay.
void LegalDocScreen::render() {
  if (failed_) return stack_->setCurrentWidget(failure_);
  if (!text_) return stack_->setCurrentWidget(spinner_);
  QTextDocument doc;
  // Set before the conversion so that the HTML carries the app's font.
  doc.setDefaultFont(textFont(TextRole::BodyMedium));
  doc.setMarkdown(*text_);
  document_->setText(text_->trimmed().isEmpty() ? QString() : doc.toHtml());
  // The scroll area is the third page added; its index changes if the pages are reordered.
  stack_->setCurrentIndex(2);
}

}  // namespace cw
