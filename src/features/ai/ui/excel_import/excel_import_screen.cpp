/*
 * Offers two ways to import a workbook and carries out the one that uses the configured AI; the
 * other opens the manual screen. On the AI path a picked .xlsx file is read into CSV tables on a
 * worker thread, the tables and the converter prompt go to the AI as one text, and the reply is
 * parsed into a plan for the summary page. processing_, reading_, error_ and result_ hold where
 * the run stands, and refresh() sets the widgets from them. Each reading has a number from
 * readRun_; cancelling raises it, so a late result is recognised and dropped.
 */
#include "features/ai/ui/excel_import/excel_import_screen.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/navigator_lookup.h"
#include "core/database/snapshot_reads.h"
#include "core/error_logger.h"
#include "features/ai/data/action_plan_prompt.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/converter_prompt.h"
#include "features/ai/ui/excel_import/excel_import_services.h"
#include "features/ai/ui/excel_import/import_summary_view.h"
#include "features/ai/ui/components/ai_settings_link.h"
#include "platform/gui/file_dialogs.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kExcelImportTitle = QStringLiteral("Import from Excel");

}  // namespace

ExcelImportModeCard::ExcelImportModeCard(MaterialIcon icon, const QString& title, const QString& description,
                                         std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap)) {
  const ColorScheme& c = appColors();
  setObjectName(QStringLiteral("modeCard"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setStyleSheet(QStringLiteral("QFrame#modeCard { background: %1; border: 1px solid %2; border-radius: 12px; }"
                               "QFrame#modeCard:hover, QFrame#modeCard:focus { border-color: %3; }")
                    .arg(c.surfaceContainerLow.name(), c.outlineVariant.name(), c.primary.name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 12, 14);
  row->setSpacing(14);
  auto* glyph = new QLabel;
  glyph->setPixmap(materialPixmap(icon, 28, c.primary));
  glyph->setFixedSize(28, 28);
  row->addWidget(glyph, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* t = makeBoldLabel(title, TextRole::TitleMedium);
  t->setObjectName(QStringLiteral("modeCardTitle"));
  texts->addWidget(t);
  texts->addWidget(makeWrappedLabel(description, TextRole::BodySmall, true));
  row->addLayout(texts, 1);
  auto* chevron = new QLabel;
  chevron->setPixmap(materialPixmap(MaterialIcon::ChevronRight, 24, c.onSurfaceVariant));
  chevron->setFixedSize(24, 24);
  row->addWidget(chevron, 0, Qt::AlignVCenter);
}

void ExcelImportModeCard::tap() {
  if (onTap_) onTap_();
}

void ExcelImportModeCard::mouseReleaseEvent(QMouseEvent* event) {
  // Only a release inside the card counts, so the user can press, drag off and let go without
  // starting anything.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
  QFrame::mouseReleaseEvent(event);
}

void ExcelImportModeCard::keyPressEvent(QKeyEvent* event) {
  // Return, keypad Enter and Space all act as a click. A handled key is not passed on, so the
  // parent does not see it as well.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    tap();
    return;
  }
  QFrame::keyPressEvent(event);
}

// work_ gets two callbacks. The first tells whether work is still open: true during a run and
// while a finished plan has not yet gone to the builder. The second abandons a reading.
ExcelImportScreen::ExcelImportScreen(QWidget* parent)
    : QWidget(parent),
      work_(kExcelImportTitle, [this] { return processing_ || (result_ && !handedOver_); },
            [this] {
              readStop_.request_stop();
              // Raising the number makes the finished handler turn away a reading that completes
              // despite the stop request.
              ++readRun_;
            }) {
  setObjectName(QStringLiteral("ExcelImportScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  views_ = new QStackedWidget;
  selection_ = buildSelectionView();
  processingView_ = buildProcessingView();
  views_->addWidget(selection_);
  views_->addWidget(processingView_);
  layout->addWidget(makeTitledPage(kExcelImportTitle, views_, [this] { onBack(); }));
  refresh();
}

// A reading may still be running; the stop request lets it end early. The worker holds its own
// copy of the bytes and the stop token, so it needs nothing from the destroyed screen.
ExcelImportScreen::~ExcelImportScreen() { readStop_.request_stop(); }

QString ExcelImportScreen::buildPrompt(const std::vector<ExcelTable>& tables, const QString& fileName) {
  QString prompt = QStringLiteral("The user has provided a spreadsheet named \"") + fileName +
                   QStringLiteral("\". Below are all detected data tables extracted from the file in CSV format. "
                                  "Parse them as financial records.\n");
  prompt += QLatin1Char('\n');
  for (const ExcelTable& t : tables) {
    QString label = QStringLiteral("Sheet: ") + t.sheetName;
    // A table number is added as soon as the file has more than one table in all, even if each
    // sheet has just one. A single table gives "--- Sheet: Budget ---"; with two, the one with
    // tableIndex 0 gives "--- Sheet: Budget -- Table 1 ---".
    if (tables.size() != 1) label += QStringLiteral(" -- Table ") + QString::number(t.tableIndex + 1);
    prompt += QStringLiteral("--- ") + label + QStringLiteral(" ---\n");
    prompt += t.csv;
    prompt += QLatin1Char('\n');
  }
  prompt += QLatin1Char('\n');
  prompt += converterPrompt();
  prompt += QLatin1Char('\n');
  return prompt;
}

QString ExcelImportScreen::sendingStatus(int tableCount) {
  return QStringLiteral("Sending to AI (%1 table%2 found)...").arg(tableCount).arg(tableCount == 1 ? "" : "s");
}

QWidget* ExcelImportScreen::buildSelectionView() {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("selectionView"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  scroll->setWidget(content);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(20, 16, 20, 20);
  col->setSpacing(12);
  col->addWidget(makeWrappedLabel(QStringLiteral("Choose how to import your Excel spreadsheet"), TextRole::TitleMedium));
  col->addWidget(makeWrappedLabel(QStringLiteral("Your spreadsheet data stays on your device. \"Process with AI\" sends "
                                                 "the CSV text (no file) to your configured AI provider."),
                                  TextRole::BodySmall, true));
  const ColorScheme& c = appColors();
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("importError"));
  box->setStyleSheet(QStringLiteral("QFrame#importError { background: %1; border-radius: 12px; }").arg(c.errorContainer.name()));
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(14, 12, 14, 12);
  errorLabel_ = makeWrappedLabel(QString(), TextRole::BodyMedium);
  errorLabel_->setObjectName(QStringLiteral("importErrorText"));
  errorLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(c.onErrorContainer.name()));
  errorLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  boxLayout->addWidget(errorLabel_);
  auto* configure = makeButton(QLatin1String(kConfigureAiLabel), ButtonVariant::Text);
  configure->setObjectName(QStringLiteral("importErrorSettings"));
  connect(configure, &QPushButton::clicked, this, [this] { openAiSettingsFrom(this); });
  boxLayout->addWidget(configure, 0, Qt::AlignRight);
  errorSettings_ = configure;
  errorBox_ = box;
  col->addWidget(box);
  auto* ai = new ExcelImportModeCard(
      MaterialIcon::AutoAwesome, QStringLiteral("Process with AI"),
      QStringLiteral("Pick your .xlsx file -- the app extracts tables as text and sends them to your AI to produce an "
                     "action plan."),
      [this] { processWithAi(); });
  ai->setProperty("mode", QStringLiteral("ai"));
  col->addWidget(ai);
  auto* manual = new ExcelImportModeCard(
      MaterialIcon::ContentCopy, QStringLiteral("Use Manually"),
      QStringLiteral("Get a ready-to-use prompt you can paste into any AI, then paste the JSON result back here."),
      [this] { openManual(); });
  manual->setProperty("mode", QStringLiteral("manual"));
  col->addWidget(manual);
  col->addStretch(1);
  return scroll;
}

QWidget* ExcelImportScreen::buildProcessingView() {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("processingView"));
  auto* col = new QVBoxLayout(view);
  col->addStretch(1);
  auto* spinner = new BusySpinner(40, appColors().primary);
  col->addWidget(spinner, 0, Qt::AlignHCenter);
  col->addSpacing(16);
  statusLabel_ = makeWrappedLabel(QString(), TextRole::BodyMedium);
  statusLabel_->setObjectName(QStringLiteral("importStatus"));
  statusLabel_->setAlignment(Qt::AlignCenter);
  col->addWidget(statusLabel_);
  col->addSpacing(16);
  // Covers the reading only; refresh() hides it once the tables are on their way to the AI.
  cancelReading_ = makeButton(QStringLiteral("Cancel"), ButtonVariant::Outlined);
  cancelReading_->setObjectName(QStringLiteral("cancelReading"));
  connect(cancelReading_, &QPushButton::clicked, this, &ExcelImportScreen::cancelReading);
  col->addWidget(cancelReading_, 0, Qt::AlignHCenter);
  col->addStretch(1);
  return view;
}

void ExcelImportScreen::processWithAi() {
  if (processing_) return;
  // "0" shares nothing with a model, spreadsheets included.
  if (excel_import::readConfig(QStringLiteral("ai_statement_tier")).value_or(QStringLiteral("1")) == u"0") {
    // A missing setting counts as "1", so only an explicit "0" stops here, before a file is
    // chosen.
    error_ = QStringLiteral("AI is disabled in settings.");
    refresh();
    return;
  }
  FileDialogs* dialogs = excel_import::fileDialogs();
  // The dialog can answer after the screen is gone, so the answer goes through a guarded pointer.
  // No path and an empty path both mean that nothing was chosen and leave the state alone.
  QPointer<ExcelImportScreen> self(this);
  try {
    if (!dialogs) throw StateError(QStringLiteral("No file dialogs"));
    dialogs->openFile(this,
                      OpenFileRequest{QStringLiteral("Choose an Excel workbook"),
                                      {FileFilter{QStringLiteral("Excel workbooks"), {QStringLiteral("*.xlsx")}}},
                                      QString()},
                      [self](std::optional<QString> path) {
                        if (!self || !path || path->isEmpty()) return;
                        self->onPicked(*path);
                      });
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Excel import: opening the file picker"), e);
    error_ = QStringLiteral("Could not open the file picker.");
    refresh();
  }
}

void ExcelImportScreen::onPicked(const QString& path) {
  // processing_ is not set while a dialog is open, so the check is repeated here: if two dialogs
  // were answered, the second file would be ignored while the first is being worked on.
  if (processing_) return;
  const std::optional<QByteArray> bytes = excel_import::readFile(path);
  if (!bytes) {
    error_ = QStringLiteral("Could not read the selected file.");
    refresh();
    return;
  }
  processing_ = true;
  reading_ = true;
  // A new run clears the hand-over mark, so that its plan counts as open work again until it goes
  // to the builder.
  handedOver_ = false;
  status_ = QStringLiteral("Reading spreadsheet...");
  error_.reset();
  result_.reset();
  pendingName_ = QFileInfo(path).fileName();
  refresh();

  // A workbook can claim far more than is kept: it is read off the window's
  // thread, and Cancel ends the reading.
  QPointer<ExcelImportScreen> self(this);
  const int run = ++readRun_;
  // A stop source that has been stopped stays stopped, so every reading gets a new one; with the
  // old one, a reading started after a cancel would be told to stop from the outset.
  readStop_ = std::stop_source();
  using Reading = std::optional<std::vector<ExcelTable>>;
  // The watcher goes with the screen, so a screen left meanwhile hears nothing.
  auto* reading = new QFutureWatcher<Reading>(this);
  connect(reading, &QFutureWatcherBase::finished, this, [self, run, reading] {
    reading->deleteLater();
    // If run 3 is cancelled, readRun_ becomes 4 and the next file gets 5, so the result of run 3
    // no longer matches when it arrives and is dropped without touching the newer run's state.
    if (!self || run != self->readRun_) return;
    self->reading_ = false;
    std::vector<ExcelTable> tables;
    try {
      // result() throws again here what the worker threw, so reading errors reach the handlers
      // below.
      Reading read = reading->result();
      if (!read) return;
      tables = std::move(*read);
    } catch (const ExcelExtractException& e) {
      self->fail(e.message());
      return;
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Excel import: reading the workbook"), e);
      self->fail(QStringLiteral("Failed to read the workbook. Is it a valid .xlsx file?"));
      return;
    }
    self->status_ = sendingStatus(static_cast<int>(tables.size()));
    self->refresh();
    const QString prompt = buildPrompt(tables, self->pendingName_);
    // Status texts may come from another thread. AutoConnection runs the update at once on the
    // screen's own thread and queues it otherwise; the checks sit inside the update because by
    // then the screen may be gone or the run over.
    const AiStatusCallback onStatus = [self](const QString& text) {
      QMetaObject::invokeMethod(
          self.data(),
          [self, text] {
            if (!self || !self->processing_) return;
            self->status_ = text;
            self->refresh();
          },
          Qt::AutoConnection);
    };
    QFuture<QString> reply;
    try {
      reply = excel_import::callText(prompt, onStatus);
    } catch (...) {
      // An error thrown while the call is being made becomes a failed future, so it is handled in
      // the same place as one that arrives later.
      reply = failedAiFuture<QString>(std::current_exception());
    }
    whenAiDone<QString>(
        reply,
        [self](QString text) {
          if (!self) return;
          self->status_ = QStringLiteral("Parsing response...");
          self->refresh();
          auto [parseError, plan] = parseAndValidateActionPlan(text);
          if (!plan) {
            self->fail(QStringLiteral("AI response could not be parsed. ") + parseError.value_or(QString()) +
                       QStringLiteral("\n\nTry the \"Use Manually\" option instead."));
            return;
          }
          self->processing_ = false;
          self->result_ = std::move(*plan);
          // Set before refresh(), because the summary built there takes fileName_.
          self->fileName_ = self->pendingName_;
          self->refresh();
        },
        [self](std::exception_ptr error) {
          if (!self) return;
          try {
            // Rethrowing gives the error its type back. The handlers are tried from top to bottom,
            // so the general ones have to stay last.
            std::rethrow_exception(error);
          } catch (const AiNotConfiguredException& e) {
            self->fail(e.message());
          } catch (const AiServerUnreachableError& e) {
            // The only failure that passes true, which makes refresh() offer the AI settings
            // button with the message.
            self->fail(e.message(), true);
          } catch (const AiCallException& e) {
            self->fail(QStringLiteral("AI request failed: ") + e.message());
          } catch (const std::exception& e) {
            AppErrorLogger::log(QStringLiteral("Excel import: the AI request"), e);
            self->fail(QStringLiteral("Unexpected error: ") + aiErrorMessage(error));
          } catch (...) {
            self->fail(QStringLiteral("Unexpected error: ") + aiErrorMessage(error));
          }
        });
  });
  // The future is set after the finished handler is connected, so the signal of a very quick
  // reading cannot be missed. The worker gets the bytes and the stop token by value, as `bytes`
  // ends with this function.
  reading->setFuture(withWorkerErrors(
      QtConcurrent::run([data = *bytes, stop = readStop_.get_token()] { return extractTablesFromBytes(data, stop); })));
}

void ExcelImportScreen::cancelReading() {
  // reading_ is false again by the time the request to the AI is made, so from then on this does
  // nothing. A cancelled reading returns to the selection page without an error text.
  if (!reading_) return;
  readStop_.request_stop();
  ++readRun_;
  reading_ = false;
  processing_ = false;
  status_.clear();
  refresh();
}

void ExcelImportScreen::fail(const QString& message, bool toSettings) {
  // Clearing processing_ is what makes the message visible: the error box is on the selection
  // page, which refresh() chooses only when no run is going on.
  processing_ = false;
  error_ = message;
  errorToSettings_ = toSettings;
  refresh();
}

void ExcelImportScreen::openManual() {
  openNamedInFront(this, QStringLiteral("/ai/excel-import/manual"));
}

void ExcelImportScreen::proceedToBuilder() {
  if (!result_) return;
  // Set before the builder opens, so work_ already finds nothing open when the screens change.
  // result_ itself is kept.
  handedOver_ = true;
  excel_import::openFinanceBuilder(this, *result_, fileName_);
}

void ExcelImportScreen::resetToSelection() {
  result_.reset();
  error_.reset();
  fileName_.clear();
  refresh();
}

void ExcelImportScreen::onBack() {
  // During a run there is no result_ yet, so Back then goes to closeScreen().
  if (result_) {
    resetToSelection();
  } else {
    closeScreen(this);
  }
}

void ExcelImportScreen::refresh() {
  errorBox_->setVisible(error_.has_value());
  errorLabel_->setText(error_.value_or(QString()));
  errorSettings_->setVisible(error_.has_value() && errorToSettings_);
  statusLabel_->setText(status_);
  cancelReading_->setVisible(reading_);
  QWidget* idle = processing_ ? processingView_ : selection_;
  excel_import::showPlanOrEntry(views_, idle, summary_, result_, [this](const ActionPlanResult& plan) {
    return new ImportSummaryView(plan, fileName_, [this] { proceedToBuilder(); }, [this] { resetToSelection(); });
  });
}

ImportSummaryView* ExcelImportScreen::summary() const { return qobject_cast<ImportSummaryView*>(summary_); }

}  // namespace cw
