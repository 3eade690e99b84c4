/*
 * Builds the bug report form and sends it through one process-wide ReportIssueServices, which
 * registration fills. Edits, picks and send results change the fields, and refresh() then redraws
 * counters, errors and buttons from them, so a state change needs that call after it. Each
 * screenshot is held twice, as bytes in images_ and as a file path in shots_->paths, at the same
 * index. send() raises sending_, starts the upload and leaves the rest to a continuation on the
 * application, which counts a sent report and calls finishSend() if the screen still exists. The
 * temporary files are shared between the screen and a running upload, and go with the last holder.
 */
#include "features/settings/ui/report_issue_screen.h"
#include "core/utils/currency_formatter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/diagnostics/report_errors.h"
#include "core/diagnostics/report_rate_limiter.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/settings_icons.h"
#include "features/settings/ui/components/settings_rows.h"
#include "platform/gui/image_picker.h"
#include "shared/utils/private_temp_files.h"
#include "shared/widgets/bill_form_parts.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr MaterialIcon kTerminalIcon = settings_icons::glyph(0xeb8e);
constexpr MaterialIcon kImageIcon = settings_icons::glyph(0xe3f4);
constexpr MaterialIcon kReportSendIcon = settings_icons::glyph(0xe163);
constexpr int kThumb = 100;

// Lines go to the same LogBuffer that the preview tile reads when no logSnapshot is set.
void logReport(const QString& level, const QString& message) {
  LogBuffer::instance().log(level, QStringLiteral("report"), message);
}

// Fills the square and crops the overflow evenly: a 1920x1080 image scales to about 177x100 and is
// drawn at x = (100 - 177) / 2 = -38. Bytes that do not decode give a transparent square, so the
// entry still has a tile and can be removed.
QPixmap thumbnail(const QByteArray& bytes) {
  QPixmap source;
  source.loadFromData(bytes);
  QPixmap out(kThumb, kThumb);
  out.fill(Qt::transparent);
  if (source.isNull()) return out;
  const QPixmap filled = source.scaled(kThumb, kThumb, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, kThumb, kThumb), 8, 8);
  p.setClipPath(clip);
  p.drawPixmap((kThumb - filled.width()) / 2, (kThumb - filled.height()) / 2, filled);
  return out;
}

// A picked screenshot with the small round cross that removes it.
QWidget* screenshotThumb(const QByteArray& bytes, int index, std::function<void()> remove) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("reportShot%1").arg(index));
  box->setFixedSize(kThumb, kThumb);
  auto* image = new QLabel(box);
  image->setPixmap(thumbnail(bytes));
  image->setGeometry(0, 0, kThumb, kThumb);
  auto* cross = new QToolButton(box);
  cross->setObjectName(QStringLiteral("reportShotRemove"));
  cross->setAccessibleName(QStringLiteral("Remove screenshot"));
  cross->setIcon(materialIcon(MaterialIcon::Close, Qt::white));
  cross->setIconSize(QSize(14, 14));
  // The cross spans x 74 to 96, 4 px from the right edge, and the radius of 11 below is half its
  // side, which makes it round.
  cross->setGeometry(kThumb - 26, 4, 22, 22);
  cross->setCursor(Qt::PointingHandCursor);
  cross->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0,0,0,0.6); border: none; border-radius: 11px; }"));
  QObject::connect(cross, &QToolButton::clicked, box, std::move(remove));
  return box;
}

// The collapsible tile that shows the log lines the report carries, as they
// stood when the tile was built.
QWidget* makeLogPreviewTile(const std::vector<LogEntry>& entries) {
  const ColorScheme& c = appColors();
  auto* tile = new QWidget;
  tile->setObjectName(QStringLiteral("reportLogTile"));
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);

  auto* header = new SettingsTile(kTerminalIcon, QStringLiteral("Included log data"),
                                  pluralCount(entries.size(), QStringLiteral("entry"), QStringLiteral("entries")) +
                                      QStringLiteral(" -- all redacted before sending"),
                                  false);
  header->setObjectName(QStringLiteral("reportLogHeader"));
  header->subtitleLabel()->setObjectName(QStringLiteral("reportLogSubtitle"));
  auto* chevron = new IconView(MaterialIcon::ExpandMore, 22, c.onSurfaceVariant);
  header->addTrailing(chevron);
  column->addWidget(header);

  QStringList lines;
  for (const LogEntry& e : entries) lines << e.toString();
  auto* body = new QLabel(lines.isEmpty() ? QStringLiteral("(no log entries yet)") : lines.join(QLatin1Char('\n')));
  body->setObjectName(QStringLiteral("reportLogBody"));
  // Without this QLabel guesses the format, and a log line with markup in it could be rendered as
  // rich text.
  body->setTextFormat(Qt::PlainText);
  body->setWordWrap(true);
  body->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(11);
  body->setFont(mono);
  body->setContentsMargins(10, 10, 10, 10);
  body->setStyleSheet(QStringLiteral("QLabel#reportLogBody { background: %1; border-radius: 8px; }")
                          .arg(cssColor(c.surfaceContainerHighest)));
  body->hide();
  column->addWidget(body);
  QObject::connect(header, &SettingsTile::clicked, tile, [body, chevron] {
    // isVisibleTo() asks about the body's own hidden flag. isVisible() would also be false while a
    // parent is hidden, and the toggle would then misread an open body as closed.
    const bool open = !body->isVisibleTo(body->parentWidget());
    body->setVisible(open);
    chevron->setGlyph(open ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore);
  });
  return tile;
}

}  // namespace

// The private copies of the picked screenshots and of the report file. They
// live until the upload that streams them is over, also when the screen
// closes first.
struct ReportIssueScreen::TempFiles {
  // For screenshots the order must match images_, since removeScreenshot() uses one index for
  // both. The report file gets an instance of its own in send().
  QStringList paths;
  // Runs when the last shared_ptr lets go. Share the pointer and do not copy the struct: the first
  // copy destroyed would delete files the other still lists. A path that is already gone only
  // makes remove() return false.
  ~TempFiles() {
    for (const QString& p : paths) QFile::remove(p);
  }
};

// Created empty on first use and returned by reference, so registration can assign over it. Until
// then the functions are empty and the pointers null, which is why the callers test them before
// use.
ReportIssueServices& reportIssueServices() {
  static ReportIssueServices services;
  return services;
}

// Lays the form out from top to bottom and connects the text signals only once the widgets that
// refresh() touches exist. The counters and the attach button start without text; the refresh() at
// the end fills them in.
ReportIssueScreen::ReportIssueScreen(QWidget* parent) : QWidget(parent), shots_(std::make_shared<TempFiles>()) {
  const ColorScheme& c = appColors();
  setObjectName(QStringLiteral("reportIssueScreen"));
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  cancel_ = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  cancel_->setObjectName(QStringLiteral("reportCancel"));
  connect(cancel_, &QPushButton::clicked, this, [this] { closeScreen(this); });
  outer->addWidget(makeScreenAppBar(this, QStringLiteral("Report an Issue"), false, {cancel_}));

  auto* host = new QWidget;
  outer->addWidget(host, 1);
  QVBoxLayout* form = addScrollColumn(host, QMargins(16, 16, 16, 24));
  form->setSpacing(12);

  auto* titleBox = new QVBoxLayout;
  titleBox->setSpacing(4);
  titleBox->addWidget(makeLabel(QStringLiteral("Title *"), TextRole::LabelMedium, true));
  title_ = new QLineEdit;
  title_->setObjectName(QStringLiteral("reportTitle"));
  nameField(title_, QStringLiteral("Title, required"));
  title_->setPlaceholderText(QStringLiteral("Short summary of the issue"));
  // QLineEdit enforces its limit itself. QPlainTextEdit has no such setting, so the description is
  // cut in its textChanged handler further down.
  title_->setMaxLength(IssueReportService::kTitleMaxChars);
  titleBox->addWidget(title_);
  auto* titleFoot = new QHBoxLayout;
  titleError_ = makeLabel(QStringLiteral("Title is required"), TextRole::BodySmall);
  titleError_->setObjectName(QStringLiteral("reportTitleError"));
  titleError_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
  titleError_->hide();
  titleFoot->addWidget(titleError_);
  titleFoot->addStretch(1);
  titleCounter_ = makeLabel(QString(), TextRole::BodySmall, true);
  titleCounter_->setObjectName(QStringLiteral("reportTitleCounter"));
  titleFoot->addWidget(titleCounter_);
  titleBox->addLayout(titleFoot);
  form->addLayout(titleBox);

  auto* descriptionBox = new QVBoxLayout;
  descriptionBox->setSpacing(4);
  descriptionBox->addWidget(makeLabel(QStringLiteral("Description"), TextRole::LabelMedium, true));
  description_ = new QPlainTextEdit;
  description_->setObjectName(QStringLiteral("reportDescription"));
  nameField(description_, QStringLiteral("Description"));
  description_->setPlaceholderText(QStringLiteral("Steps to reproduce, what you expected, what happened..."));
  description_->setTabChangesFocus(true);
  const int lineHeight = QFontMetrics(description_->font()).lineSpacing();
  // With a line spacing of 18 px this gives 5 * 18 + 16 = 106 px; longer text scrolls inside the
  // box.
  description_->setFixedHeight(lineHeight * kDescriptionLines + 16);
  descriptionBox->addWidget(description_);
  descriptionCounter_ = makeLabel(QString(), TextRole::BodySmall, true);
  descriptionCounter_->setObjectName(QStringLiteral("reportDescriptionCounter"));
  descriptionBox->addWidget(descriptionCounter_, 0, Qt::AlignRight);
  form->addLayout(descriptionBox);

  stripArea_ = new QScrollArea;
  stripArea_->setObjectName(QStringLiteral("reportShots"));
  stripArea_->setFrameShape(QFrame::NoFrame);
  stripArea_->setFixedHeight(kThumb + 4);
  stripArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  stripArea_->setWidgetResizable(true);
  auto* stripContent = new QWidget;
  strip_ = new QHBoxLayout(stripContent);
  strip_->setContentsMargins(0, 0, 0, 0);
  strip_->setSpacing(8);
  stripArea_->setWidget(stripContent);
  stripArea_->hide();
  form->addWidget(stripArea_);

  attach_ = makeButton(QString(), ButtonVariant::Outlined);
  attach_->setObjectName(QStringLiteral("reportAttach"));
  attach_->setIcon(materialIcon(kImageIcon, c.primary));
  connect(attach_, &QPushButton::clicked, this, &ReportIssueScreen::pickScreenshot);
  form->addWidget(attach_, 0, Qt::AlignLeft);

  // A copy taken once. Lines logged later, such as "form opened" below, do not show up in the
  // preview.
  const std::vector<LogEntry> log =
      reportIssueServices().logSnapshot ? reportIssueServices().logSnapshot() : LogBuffer::instance().snapshot();
  form->addWidget(makeLogPreviewTile(log));

  message_ = makeWrappedLabel(QString(), TextRole::BodyMedium);
  message_->setObjectName(QStringLiteral("reportMessage"));
  message_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
  message_->hide();
  form->addWidget(message_);

  spinner_ = new BusySpinner(32, c.primary);
  spinner_->setObjectName(QStringLiteral("reportProgress"));
  spinner_->hide();
  form->addWidget(spinner_, 0, Qt::AlignHCenter);
  send_ = makeButton(QStringLiteral("Send Report"), ButtonVariant::Filled);
  send_->setObjectName(QStringLiteral("reportSend"));
  send_->setIcon(materialIcon(kReportSendIcon, c.onPrimary));
  send_->setMinimumHeight(44);
  connect(send_, &QPushButton::clicked, this, &ReportIssueScreen::send);
  form->addWidget(send_);
  form->addStretch(1);

  connect(title_, &QLineEdit::textChanged, this, [this] {
    // Set on the first edit, so a fresh form shows no error, while a title typed and then cleared
    // does.
    titleTouched_ = true;
    refresh();
  });
  connect(title_, &QLineEdit::returnPressed, description_, [this] { description_->setFocus(); });
  connect(description_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = description_->toPlainText();
    if (text.size() > IssueReportService::kDescriptionMaxChars) {
      // Typing or pasting past the limit keeps the first 2,000 characters.
      QSignalBlocker block(description_);
      // The blocker stops this call from emitting textChanged and entering the handler again.
      // setPlainText() puts the cursor at the start, hence the move to the end.
      description_->setPlainText(text.left(IssueReportService::kDescriptionMaxChars));
      description_->moveCursor(QTextCursor::End);
    }
    refresh();
  });

  logReport(QStringLiteral("INFO"), QStringLiteral("form opened"));
  // The counts are read once: a limit holds for the life of the screen.
  if (Preferences* prefs = reportIssueServices().preferences) {
    // A refusal text in limit_ disables sending. Without preferences, or when the check throws,
    // limit_ stays empty and the form can still be sent.
    try {
      limit_ = ReportRateLimiter(*prefs).refusal();
    } catch (const std::exception& e) {
      logReport(QStringLiteral("ERROR"), QStringLiteral("limit check failed: ") + QString::fromUtf8(e.what()));
    }
  }
  refresh();
}

// Gives up only the screen's share of the screenshot files. An upload in flight holds another, so
// they stay on disk until it ends.
ReportIssueScreen::~ReportIssueScreen() = default;

int ReportIssueScreen::screenshotCount() const { return static_cast<int>(images_.size()); }

// Shared by the button state in refresh() and the guard in send(). A title of spaces trims to
// nothing and counts as missing.
bool ReportIssueScreen::canSubmit() const {
  return !title_->text().trimmed().isEmpty() && !sending_ && !limit_;
}

// Safe to repeat: it derives the form's changing parts from the fields and stores no state of its
// own. The thumbnails are not included; rebuildStrip() draws those.
void ReportIssueScreen::refresh() {
  titleCounter_->setText(QStringLiteral("%1/%2").arg(title_->text().size()).arg(IssueReportService::kTitleMaxChars));
  descriptionCounter_->setText(QStringLiteral("%1/%2")
                                   .arg(description_->toPlainText().size())
                                   .arg(IssueReportService::kDescriptionMaxChars));
  const bool noTitle = titleTouched_ && title_->text().trimmed().isEmpty();
  showFieldError(titleError_, noTitle ? std::optional<QString>(QStringLiteral("Title is required")) : std::nullopt, title_);
  const int count = screenshotCount();
  // With two screenshots the button reads "Add another (2/3)"; with three it disappears.
  attach_->setVisible(count < kMaxScreenshots);
  attach_->setText(count == 0 ? QStringLiteral("Attach screenshot (optional)")
                              : QStringLiteral("Add another (%1/%2)").arg(count).arg(kMaxScreenshots));
  attach_->setEnabled(!sending_);
  // A sending limit hides a send error, since trying again would not help while the limit holds.
  const std::optional<QString> message = limit_ ? limit_ : sendError_;
  // Must be worked out before the label changes, or old and new text would always match. Typing
  // refreshes the form without announcing the same message again, but a retry clears the error and
  // hides the label, so an identical second failure is announced.
  const bool news = message && (message_->isHidden() || message_->text() != *message);
  message_->setVisible(message.has_value());
  message_->setText(message.value_or(QString()));
  if (news) announceMessage(message_, *message);
  cancel_->setVisible(!sending_);
  spinner_->setVisible(sending_);
  send_->setVisible(!sending_);
  send_->setEnabled(canSubmit());
}

// Makes the tiles anew after each change because every cross captures its index. Once shot 0 is
// gone, the former shot 1 is shot 0, and its old cross would remove the wrong one.
void ReportIssueScreen::rebuildStrip() {
  // This can run inside the clicked signal of a cross in this very strip, so the old tiles must
  // outlive the call.
  clearLayoutLater(strip_);
  for (int i = 0; i < screenshotCount(); ++i)
    strip_->addWidget(screenshotThumb(images_[static_cast<size_t>(i)], i, [this, i] { removeScreenshot(i); }));
  strip_->addStretch(1);
  stripArea_->setVisible(!images_.empty());
}

// The picker answers through a callback, by which time the screen may be gone or the form sending.
// The QPointer covers the first case, and addScreenshot() repeats the checks made here for the
// second.
void ReportIssueScreen::pickScreenshot() {
  if (sending_ || screenshotCount() >= kMaxScreenshots) return;
  // A picker from the services comes before the app's own; with neither, the tap does nothing.
  ImagePicker* picker = reportIssueServices().picker ? reportIssueServices().picker : imagePicker();
  if (!picker) return;
  QPointer<ReportIssueScreen> self(this);
  picker->pick(this, this, ImageSource::Gallery, kImageQuality, kImageMaxWidth,
               [self](std::optional<QByteArray> bytes) {
                 if (self && bytes && !bytes->isEmpty()) self->addScreenshot(*bytes);
               });
}

// The file is written first and both lists grow only if that worked, so a failed write leaves them
// in step. The random name keeps two picks of the same picture in separate files.
void ReportIssueScreen::addScreenshot(const QByteArray& bytes) {
  if (sending_ || screenshotCount() >= kMaxScreenshots) return;
  const QString path = PrivateTempFiles::write(
      bytes, QStringLiteral("report-shot-%1.jpg").arg(QUuid::createUuid().toString(QUuid::Id128)));
  if (path.isEmpty()) {
    Snackbar::show(this, QStringLiteral("Could not attach the screenshot"));
    return;
  }
  images_.push_back(bytes);
  shots_->paths << path;
  logReport(QStringLiteral("INFO"), QStringLiteral("screenshot attached count=%1").arg(screenshotCount()));
  rebuildStrip();
  refresh();
}

void ReportIssueScreen::removeScreenshot(int index) {
  // shots_ is the same object a running upload holds, so removing an entry while sending would
  // delete a file that is still being read.
  if (sending_ || index < 0 || index >= screenshotCount()) return;
  images_.erase(images_.begin() + index);
  // takeAt() drops the path from the list and hands it over for deletion. Removing index 1 from a,
  // b, c leaves a, c in both lists.
  QFile::remove(shots_->paths.takeAt(index));
  rebuildStrip();
  refresh();
}

// Rethrows the stored exception to sort it by type, so the pointer must not be null. Handlers are
// tried from the top, which is why the two types with a text of their own precede the general
// ones. Other failures put their details in the log and share the text returned at the end.
QString ReportIssueScreen::failureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const EndpointUnavailable& e) {
    logReport(QStringLiteral("ERROR"), QStringLiteral("endpoint unavailable: ") + e.message());
    return kEndpointText;
  } catch (const PayloadTooLarge& e) {
    logReport(QStringLiteral("ERROR"), QStringLiteral("payload too large: %1").arg(e.limitBytes()));
    // A limit of 262,144 bytes is shown as 256 KB.
    return QStringLiteral("Report is too large to send (limit %1 KB).").arg(e.limitBytes() / 1024);
  } catch (const Error& e) {
    logReport(QStringLiteral("ERROR"), QStringLiteral("send error: ") + e.message());
  } catch (const std::exception& e) {
    logReport(QStringLiteral("ERROR"), QStringLiteral("send error: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    logReport(QStringLiteral("ERROR"), QStringLiteral("send error: unknown"));
  }
  return kSendFailedText;
}

void ReportIssueScreen::send() {
  // Lets refresh() show the title error even if the field was never edited.
  titleTouched_ = true;
  if (!canSubmit()) {
    refresh();
    return;
  }
  const ReportIssueServices& services = reportIssueServices();
  // From here until finishSend() a second send and changes to the screenshots are refused. The
  // refresh() below swaps the Send and Cancel buttons for the spinner.
  sending_ = true;
  sendError_.reset();
  logReport(QStringLiteral("INFO"), QStringLiteral("send started screenshots=%1").arg(screenshotCount()));
  refresh();

  auto files = std::make_shared<TempFiles>();
  // A second share of the screenshot files, taken for the continuation, so closing the screen does
  // not delete them under the upload.
  std::shared_ptr<TempFiles> shots = shots_;
  QFuture<ReportResult> upload;
  try {
    // Thrown inside the try so that missing services end up in the same failure path as a failed
    // upload.
    if (!services.buildReport || !services.upload) throw EndpointUnavailable(QStringLiteral("No report service"));
    const QString reportFile = services.buildReport();
    files->paths << reportFile;
    upload = services.upload(reportFile, description_->toPlainText().trimmed(), shots->paths, title_->text().trimmed());
  } catch (...) {
    // Turns an exception thrown before the upload began into a failed future, so the continuation
    // is the one place that handles errors.
    upload = QtFuture::makeExceptionalFuture<ReportResult>(std::current_exception());
  }
  QPointer<ReportIssueScreen> self(this);
  // A plain pointer that the continuation uses later, so the Preferences object must outlive a
  // running upload.
  Preferences* prefs = services.preferences;
  // The application is the context: a report that lands after the screen
  // closed still counts, and its files go only once the upload is over.
  upload.then(QCoreApplication::instance(), [self, prefs, files, shots](QFuture<ReportResult> done) {
    // The continuation takes the future and not its value, so it also runs after a failure;
    // result() then rethrows the stored exception.
    std::optional<ReportResult> sent;
    QString failure;
    try {
      sent = done.result();
    } catch (...) {
      failure = failureText(std::current_exception());
    }
    // Only a sent report counts towards the limits, whether or not the screen is still open. If
    // counting fails, that is logged and the user still sees the report as sent.
    if (sent) {
      logReport(QStringLiteral("INFO"), QStringLiteral("sent ref=") + sent->reference);
      try {
        if (prefs) ReportRateLimiter(*prefs).recordSubmission();
      } catch (const std::exception& e) {
        logReport(QStringLiteral("ERROR"), QStringLiteral("could not count the report: ") + QString::fromUtf8(e.what()));
      }
    }
    // Runs on the application's thread, where widgets may be touched. self is null if the screen
    // was closed meanwhile.
    if (self) self->finishSend(sent, failure);
  });
}

// A sent report closes the screen. A failure keeps title, description and screenshots in place, so
// the user can send again at once.
void ReportIssueScreen::finishSend(const std::optional<ReportResult>& sent, const QString& failure) {
  sending_ = false;
  if (sent) {
    // The snackbar goes on the window because this screen is about to close and would take the
    // message with it.
    QWidget* context = window();
    Snackbar::show(context ? context : this, QStringLiteral("Report sent -- reference ") + sent->reference, kSentSnackMs);
    closeScreen(this);
    return;
  }
  // Stays on show until the next send() resets it.
  sendError_ = failure;
  refresh();
}

// Call this before a screen is built, since the constructor already reads logSnapshot and
// preferences. A later call replaces the whole set of services.
void registerReportIssueScreen(ReportIssueServices services) {
  reportIssueServices() = std::move(services);
  ScreenRegistry::registerScreen(QStringLiteral("ReportIssueScreen"),
                            [](const RouteArgs&) -> QWidget* { return new ReportIssueScreen; });
}

}  // namespace cw
