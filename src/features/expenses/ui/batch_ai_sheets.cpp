/*
 * Turns free text into previewed expense and income entries through two sheets: one sends a typed
 * description to a model, the other reads JSON pasted from an outside chatbot. Each sheet keeps
 * its state in a few members and redraws from them, so a handler first changes the state and then
 * calls update() in the chat sheet or rebuild() in the paste sheet. Accepting closes the
 * surrounding route and hands a copy of the entries to the callback given at construction. The
 * batch_ai functions stand between this UI and its services, and prefer a replacement set in
 * batchAiServices() over the default.
 */
#include "features/expenses/ui/batch_ai_sheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_provider_service.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/image_picker.h"
#include "shared/utils/future_then.h"
#include "shared/widgets/fitting_scroll_area.h"
#include "shared/widgets/form_frame.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr MaterialIcon kArrowCircleDown = MaterialIcon(0xf181);
constexpr MaterialIcon kArrowCircleUp = MaterialIcon(0xf182);
constexpr MaterialIcon kContentPaste = MaterialIcon(0xe14f);

// Shown for failures other than a missing configuration, whose exception brings its own message.
const QString kChatFailed = QStringLiteral("Could not parse AI response. Try rephrasing.");

// A text field `lines` lines tall.
QPlainTextEdit* makeTextArea(const QString& hint, int lines, const char* name) {
  auto* edit = new QPlainTextEdit;
  edit->setObjectName(QLatin1String(name));
  edit->setPlaceholderText(hint);
  // The height is worked out once from the font the field has now. With a line spacing of 16, four
  // lines give 4 * 16 + 20 = 84 pixels.
  const int line = edit->fontMetrics().lineSpacing();
  edit->setFixedHeight(line * lines + 20);
  return edit;
}

// Takes the widget off its parent now and deletes it later.
void discard(QWidget* w) {
  if (!w) return;
  w->hide();
  // Losing the parent also takes the widget out of its layout at once, so positions computed right
  // after this no longer count it.
  w->setParent(nullptr);
  // Deletion waits for the event loop because the widget can hold the very button whose click is
  // being handled, as with Re-enter in the chat preview; deleting it here would destroy the sender
  // inside its own signal.
  w->deleteLater();
}

// Noun and tail bring their own leading spaces. With " row" and " found", 1 gives "1 row found",
// while 0 and 3 give "0 rows found" and "3 rows found".
QString countText(size_t n, const QString& noun, const QString& tail) {
  return QString::number(n) + noun + (n == 1 ? QString() : QStringLiteral("s")) + tail;
}

// One previewed item: direction icon, merchant, signed amount.
QWidget* makeEntryLine(const BatchParseEntry& e, bool spaced) {
  const ColorScheme& c = appColors();
  const QColor ink = e.isIncome ? c.primary : c.error;
  auto* line = new QWidget;
  line->setObjectName(QStringLiteral("entryLine"));
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(8);
  row->addWidget(new IconView(e.isIncome ? kArrowCircleDown : kArrowCircleUp, 18, ink));
  auto* merchant = new ElidedLabel(e.merchant);
  merchant->setObjectName(QStringLiteral("entryMerchant"));
  // The stretch gives the merchant the spare width, so a long name is shortened before the amount
  // loses room.
  row->addWidget(merchant, 1);
  auto* amount = makeBoldLabel(batchEntryAmountText(e, spaced), TextRole::BodyMedium);
  amount->setObjectName(QStringLiteral("entryAmount"));
  amount->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(cssColor(ink)));
  row->addWidget(amount);
  return line;
}

QLabel* makeCaption(const QString& text, const QColor& ink, const char* name) {
  auto* label = makeBoldLabel(text, TextRole::LabelLarge);
  label->setObjectName(QLatin1String(name));
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ink)));
  return label;
}

// Puts `text` on the clipboard and raises `flag` for two seconds.
void copyFor(QWidget* owner, const QString& text, bool& flag, const std::function<void()>& redraw) {
  batch_ai::clipboard().setText(text);
  flag = true;
  // The redraw can replace the button that was just pressed, so nothing after it may rely on that
  // button.
  redraw();
  QPointer<QWidget> alive(owner);
  // The flag is a member of the owner, held here by reference. Naming the owner as the timer's
  // context makes Qt drop the callback when the owner is destroyed, so the reference is not used
  // after that. Without the context, closing the sheet within two seconds would leave a pending
  // write to a dead member.
  QTimer::singleShot(kBatchAiCopiedMs, owner, [alive, &flag, redraw] {
    if (!alive) return;
    flag = false;
    redraw();
  });
}

}  // namespace

// One shared set of replacements, created on the first call and handed out for writing. The
// batch_ai functions look at it on each call, so a member set later takes effect from the next
// call on.
BatchAiServices& batchAiServices() {
  static BatchAiServices services;
  return services;
}

namespace batch_ai {

// With neither a replacement nor an open session the answer is nullopt, not an error. Exceptions
// from the read itself pass through to the caller.
std::optional<QString> readConfig(const QString& key) {
  const BatchAiServices& s = batchAiServices();
  if (s.readConfig) return s.readConfig(key);
  AppSession* session = AppSession::current();
  if (!session) return std::nullopt;
  return appConfigDao(session->database()).getValue(key);
}

QFuture<bool> isAssistantAvailable() {
  const BatchAiServices& s = batchAiServices();
  return s.isAssistantAvailable ? s.isAssistantAvailable() : AiProviderService().isAssistantAvailable();
}

// A caller has to expect failure at two points: the call can throw before there is a future, and
// the future's result can throw later. The callers in this document handle both, which keeps their
// busy state from sticking. The same holds for callVision and isAssistantAvailable.
QFuture<QString> callText(const QString& prompt) {
  const BatchAiServices& s = batchAiServices();
  return s.callText ? s.callText(prompt) : AiProviderService().callText(prompt);
}

QFuture<QString> callVision(const QByteArray& image, const QString& prompt) {
  const BatchAiServices& s = batchAiServices();
  return s.callVision ? s.callVision(image, prompt) : AiProviderService().callVision(image, prompt);
}

Clipboard& clipboard() {
  static SystemClipboard system;
  // The replacement is a plain pointer that is not owned here, so whoever sets it must keep it
  // alive while it is set. The returned reference is for immediate use, as the choice may differ
  // on the next call.
  Clipboard* c = batchAiServices().clipboard;
  return c ? *c : system;
}

ImagePicker* imagePicker() {
  ImagePicker* p = batchAiServices().imagePicker;
  // The cw:: prefix matters: an unqualified name would find this very function and call itself
  // without end. The result may be null, so callers test it before picking.
  return p ? p : cw::imagePicker();
}

}  // namespace batch_ai

// The sign comes from isIncome and not from the number. An expense of 12.5 gives "- $12.50" when
// spaced and "-$12.50" when not.
QString batchEntryAmountText(const BatchParseEntry& entry, bool spaced) {
  return (entry.isIncome ? QStringLiteral("+") : QStringLiteral("-")) + (spaced ? QStringLiteral(" $") : QStringLiteral("$")) +
         QString::asprintf("%.2f", entry.amount);
}

// ---- chat sheet ----

BatchAiChatSheet::BatchAiChatSheet(QString today, bool asDialog, BatchEntriesAccepted onAccept, QWidget* parent)
    : QWidget(parent), today_(std::move(today)), onAccept_(std::move(onAccept)) {
  setObjectName(QStringLiteral("batchAiChatSheet"));
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  addSheetHeader(column, QStringLiteral("AI Expense Chat"), asDialog);
  pages_ = new QStackedWidget;
  column->addWidget(pages_);
  // As a bottom sheet, the spare height collects below the pages instead of stretching them.
  if (!asDialog) column->addStretch(1);

  auto* inputPage = new QWidget;
  auto* v = new QVBoxLayout(inputPage);
  v->setContentsMargins(20, 12, 20, 16);
  v->setSpacing(10);
  input_ = makeTextArea(QStringLiteral("Describe your expenses...\n"
                                       "e.g. \"Spent $45 at Walmart on groceries, $12 at McDonalds, received $500 "
                                       "from freelance\""),
                        4, "chatInput");
  v->addWidget(input_);
  errorLabel_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  errorLabel_->setObjectName(QStringLiteral("chatError"));
  errorLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
  errorLabel_->hide();
  v->addWidget(errorLabel_);
  parse_ = makeButton(QStringLiteral("Parse with AI"), ButtonVariant::Filled);
  parse_->setObjectName(QStringLiteral("parseWithAi"));
  // The spinner sits in a layout on the button itself, so it shows inside the button at its left
  // edge and needs no place of its own on the page.
  auto* spinnerRow = new QHBoxLayout(parse_);
  spinnerRow->setContentsMargins(12, 0, 0, 0);
  spinner_ = new BusySpinner(16, c.onPrimary);
  spinner_->hide();
  spinnerRow->addWidget(spinner_, 0, Qt::AlignLeft | Qt::AlignVCenter);
  spinnerRow->addStretch(1);
  connect(parse_, &QPushButton::clicked, this, [this] { parse(); });
  v->addWidget(parse_);
  // This page must be added first: rebuildPreview() returns to it by index 0. It is never rebuilt,
  // so the typed text is still there after a failed request or after Re-enter.
  pages_->addWidget(inputPage);
  update();
}

// Derives the button, the spinner, the error line and the current page from busy_, error_ and
// entries_, so call it after changing one of these. The name hides QWidget::update(): a plain
// update() inside this class redraws the sheet's state and is not a repaint request.
void BatchAiChatSheet::update() {
  const ColorScheme& c = appColors();
  parse_->setText(busy_ ? QStringLiteral("Parsing...") : QStringLiteral("Parse with AI"));
  parse_->setIcon(busy_ ? QIcon() : materialIcon(MaterialIcon::AutoAwesome, c.onPrimary));
  parse_->setEnabled(!busy_);
  spinner_->setVisible(busy_);
  errorLabel_->setText(errorText());
  errorLabel_->setVisible(error_.has_value());
  rebuildPreview();
}

// Makes the preview page anew on each call, since the number of lines and the button text depend
// on the entries. No value in entries_ means the input page is shown. A value holding an empty
// list would still show a preview with "0 rows found", and accept() would then close without
// calling the callback.
void BatchAiChatSheet::rebuildPreview() {
  discard(preview_);
  preview_ = nullptr;
  if (!entries_) {
    pages_->setCurrentIndex(0);
    return;
  }
  const size_t n = entries_->size();
  preview_ = new QWidget;
  preview_->setObjectName(QStringLiteral("chatPreview"));
  auto* v = new QVBoxLayout(preview_);
  v->setContentsMargins(20, 12, 20, 16);
  v->setSpacing(6);
  v->addWidget(makeCaption(countText(n, QStringLiteral(" row"), QStringLiteral(" found")), appColors().onSurface,
                           "previewCaption"));
  for (const BatchParseEntry& e : *entries_) v->addWidget(makeEntryLine(e, true));
  v->addSpacing(8);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  QPushButton* again = makeButton(QStringLiteral("Re-enter"), ButtonVariant::Outlined);
  again->setObjectName(QStringLiteral("reenter"));
  connect(again, &QPushButton::clicked, this, [this] { reenter(); });
  QPushButton* add = makeButton(QStringLiteral("Add ") + QString::number(n) + QStringLiteral(" Row") +
                                    (n == 1 ? QString() : QStringLiteral("s")),
                                ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("addRows"));
  connect(add, &QPushButton::clicked, this, [this] { accept(); });
  buttons->addWidget(again, 1);
  buttons->addWidget(add, 1);
  v->addLayout(buttons);
  pages_->addWidget(preview_);
  pages_->setCurrentWidget(preview_);
}

// Runs one request at a time. Blank input is ignored without a message, and busy_ is tested here
// as well as on the button because this method is public and can be called without a click.
void BatchAiChatSheet::parse() {
  const QString text = input_->toPlainText().trimmed();
  if (text.isEmpty() || busy_) return;
  busy_ = true;
  error_.reset();
  // Old entries and the old error go before the request starts, so a failure can't leave an
  // earlier preview on show beside the new error.
  entries_.reset();
  update();
  QPointer<BatchAiChatSheet> self(this);
  // The common end of an attempt, for success, for an immediate failure and for a late one. It is
  // called with either entries or an error and not both, and it clears busy_ each time; a path
  // that skipped it would leave the button disabled. The QPointer covers a sheet that was closed
  // while the reply was on its way.
  auto finish = [self](std::optional<std::vector<BatchParseEntry>> entries, std::optional<QString> error) {
    if (!self) return;
    self->busy_ = false;
    self->entries_ = std::move(entries);
    self->error_ = std::move(error);
    self->update();
  };
  QFuture<QString> reply;
  try {
    // A throw here means that no future was made, so the continuation below would never run and
    // the attempt has to be finished in these handlers.
    reply = batch_ai::callText(buildBatchChatPrompt(today_, text));
  } catch (const AiNotConfiguredException& e) {
    finish(std::nullopt, e.message());
    return;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("BatchAiChatSheet.parse"), e);
    finish(std::nullopt, kChatFailed);
    return;
  }
  thenWhileAlive(reply, this, [finish](QFuture<QString> done) {
    try {
      // result() throws again what the request stored, so a failed call and a reply that can't be
      // parsed reach the same handlers. The handler for a missing configuration comes before the
      // general one, which keeps its more useful message.
      finish(parseBatchChatReply(done.result()), std::nullopt);
    } catch (const AiNotConfiguredException& e) {
      finish(std::nullopt, e.message());
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("BatchAiChatSheet.parse"), e);
      finish(std::nullopt, kChatFailed);
    } catch (...) {
      // Something not derived from std::exception gives nothing to log, but it still has to end
      // the attempt and must not escape the callback.
      finish(std::nullopt, kChatFailed);
    }
  });
}

// Dropping the entries is enough to bring back the input page with its text. No error can appear
// with it, because a finished attempt that set entries left error_ empty.
void BatchAiChatSheet::reenter() {
  entries_.reset();
  update();
}

void BatchAiChatSheet::accept() {
  if (!entries_) return;
  // The copy is taken before the route closes, so the list handed on doesn't depend on the sheet's
  // members. The sheet is closed before the callback runs, so the receiver adds its rows after the
  // sheet was told to go. onAccept_ is read after close(), so the sheet has to outlive that call.
  const std::vector<BatchParseEntry> accepted = *entries_;
  if (FormRoute* route = FormRoute::of(this)) route->close(true);
  if (!accepted.empty() && onAccept_) onAccept_(accepted);
}

// ---- pasted-answer sheet ----

BatchExternalAiSheet::BatchExternalAiSheet(bool asDialog, BatchEntriesAccepted onAccept, QWidget* parent)
    : QWidget(parent), onAccept_(std::move(onAccept)) {
  setObjectName(QStringLiteral("batchExternalAiSheet"));
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  if (!asDialog) {
    outer->addSpacing(12);
    outer->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);
    outer->addSpacing(4);
  }
  auto* body = new QWidget;
  // Kept as a member because rebuild() later inserts the result box and the action row into this
  // column, right after the input.
  column_ = new QVBoxLayout(body);
  column_->setContentsMargins(20, asDialog ? 20 : 8, 20, 16);
  column_->setSpacing(10);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(10);
  titleRow->addWidget(new IconView(kContentPaste, 22, c.primary));
  auto* title = makeBoldLabel(QStringLiteral("External AI Import"), TextRole::TitleMedium);
  title->setObjectName(QStringLiteral("externalTitle"));
  titleRow->addWidget(title, 1);
  column_->addLayout(titleRow);
  auto* steps = makeWrappedLabel(QStringLiteral("1. Copy the prompt below  2. Paste into ChatGPT / Claude with your "
                                                "receipt or image  3. Paste the AI's JSON response here"),
                                 TextRole::BodySmall, true);
  steps->setObjectName(QStringLiteral("externalSteps"));
  column_->addWidget(steps);
  copyPrompt_ = makeButton(QStringLiteral("Copy System Prompt"), ButtonVariant::Tonal);
  copyPrompt_->setObjectName(QStringLiteral("copySystemPrompt"));
  connect(copyPrompt_, &QPushButton::clicked, this, [this] { copyPrompt(); });
  column_->addWidget(copyPrompt_);
  input_ = makeTextArea(QStringLiteral("Paste AI JSON response here..."), 6, "pasteInput");
  connect(input_, &QPlainTextEdit::textChanged, this, [this] { onPasteChanged(); });
  column_->addWidget(input_);
  // The stretch stays last. The changing widgets are inserted before it, so they stay close under
  // the input when there is height to spare.
  column_->addStretch(1);
  QScrollArea* scroll = makeFittingScrollArea(body);
  scroll->setObjectName(QStringLiteral("externalScroll"));
  outer->addWidget(scroll, 1);
  // Comes last because rebuild() finds the input's position in column_ and looks up the scroll
  // area by its object name, and both must be in place by then.
  rebuild();
}

// Runs on each change of the text, typed or pasted. It also brings the enabled state of the
// validate button up to date, which depends on the text not being blank.
void BatchExternalAiSheet::onPasteChanged() {
  // A result always belongs to the text on show.
  result_.reset();
  rebuild();
}

// Replaces the result box and the action row according to result_ and the two copied flags. The
// input and the copy button for the system prompt are left in place, so the text, the caret and
// the focus in the input survive, even though this runs on each keystroke.
void BatchExternalAiSheet::rebuild() {
  const ColorScheme& c = appColors();
  copyPrompt_->setText(promptCopied_ ? QStringLiteral("Copied!") : QStringLiteral("Copy System Prompt"));
  discard(resultBox_);
  discard(actions_);
  // Cleared because a new box is made only when there is a result. The old pointer would otherwise
  // be used for the position below. actions_ needs no such step, as it is replaced on each run.
  resultBox_ = nullptr;
  // Taken after both old widgets have left the column. The title row, steps, copy button and input
  // hold positions 0 to 3, so this is 4: the result box goes in at 4 and the actions at 5, or the
  // actions at 4 when there is no box.
  const int at = column_->indexOf(input_) + 1;
  if (result_) {
    resultBox_ = new QWidget;
    resultBox_->setObjectName(QStringLiteral("externalResult"));
    auto* v = new QVBoxLayout(resultBox_);
    v->setContentsMargins(0, 4, 0, 0);
    v->setSpacing(4);
    if (!result_->entries.empty()) {
      v->addWidget(makeCaption(countText(result_->entries.size(), QStringLiteral(" valid row"), QStringLiteral(" found:")),
                               c.primary, "validCaption"));
      for (const BatchParseEntry& e : result_->entries) v->addWidget(makeEntryLine(e, false));
    }
    // Issues are listed even when some entries were valid, so a partly good answer shows both
    // groups with a gap between them.
    if (result_->hasIssues()) {
      if (!result_->entries.empty()) v->addSpacing(6);
      v->addWidget(makeCaption(countText(size_t(result_->issues.size()), QStringLiteral(" issue"), QStringLiteral(":")),
                               c.error, "issueCaption"));
      for (const QString& issue : result_->issues) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("issueLine"));
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        h->addWidget(new IconView(MaterialIcon::Warning, 14, c.error), 0, Qt::AlignTop);
        auto* text = makeWrappedLabel(issue, TextRole::BodySmall);
        text->setObjectName(QStringLiteral("issueText"));
        text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
        h->addWidget(text, 1);
        v->addWidget(line);
      }
      QPushButton* correction = makeButton(
          correctionCopied_ ? QStringLiteral("Correction copied!") : QStringLiteral("Copy correction prompt for AI"),
          ButtonVariant::Outlined);
      correction->setObjectName(QStringLiteral("copyCorrection"));
      correction->setIcon(materialIcon(MaterialIcon::ContentCopy, correctionCopied_ ? c.primary : c.onSurfaceVariant));
      connect(correction, &QPushButton::clicked, this, [this] { copyCorrection(); });
      v->addSpacing(4);
      v->addWidget(correction);
    }
    column_->insertWidget(at, resultBox_);
  }
  actions_ = new QWidget;
  actions_->setObjectName(QStringLiteral("externalActions"));
  auto* h = new QHBoxLayout(actions_);
  h->setContentsMargins(0, 6, 0, 0);
  h->setSpacing(10);
  // The buttons follow three cases. Without a result, or with issues and no valid entry, the text
  // can be validated. With valid entries and issues there is a choice between trying again and
  // adding just the valid ones. With valid entries alone there is a single button, such as "Add 3
  // to Batch".
  if (!result_ || result_->entries.empty()) {
    QPushButton* validate = makeButton(QStringLiteral("Validate & Import"), ButtonVariant::Filled);
    validate->setObjectName(QStringLiteral("validateImport"));
    validate->setEnabled(!input_->toPlainText().trimmed().isEmpty());
    connect(validate, &QPushButton::clicked, this, [this] { tryParse(); });
    h->addWidget(validate, 1);
  } else {
    if (result_->hasIssues()) {
      QPushButton* again = makeButton(QStringLiteral("Try Again"), ButtonVariant::Outlined);
      again->setObjectName(QStringLiteral("tryAgain"));
      connect(again, &QPushButton::clicked, this, [this] { tryAgain(); });
      h->addWidget(again, 1);
    }
    const QString n = QString::number(result_->entries.size());
    QPushButton* add = makeButton(QStringLiteral("Add ") + n +
                                      (result_->hasIssues() ? QStringLiteral(" valid") : QStringLiteral(" to Batch")),
                                  ButtonVariant::Filled);
    add->setObjectName(QStringLiteral("addToBatch"));
    connect(add, &QPushButton::clicked, this, [this] { accept(); });
    h->addWidget(add, 1);
  }
  column_->insertWidget(at + (resultBox_ ? 1 : 0), actions_);
  // The frame around grows with the result once the body is laid out again.
  if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("externalScroll"))) {
    QPointer<QScrollArea> area(scroll);
    QTimer::singleShot(0, scroll, [area] {
      if (area) area->updateGeometry();
    });
  }
}

void BatchExternalAiSheet::copyPrompt() {
  copyFor(this, batchExternalSystemPrompt(), promptCopied_, [this] { rebuild(); });
}

void BatchExternalAiSheet::tryParse() {
  const QString text = input_->toPlainText().trimmed();
  if (text.isEmpty()) return;
  // One result can hold valid entries and issues together, which is what lets a partly good paste
  // be added.
  result_ = parseBatchJson(text);
  rebuild();
}

// Forgets the result but keeps the pasted text, so it can be corrected in place and validated
// again.
void BatchExternalAiSheet::tryAgain() {
  result_.reset();
  rebuild();
}

void BatchExternalAiSheet::copyCorrection() {
  if (!result_) return;
  // The text and the issues belong together here, because an edit of the text clears result_ and
  // this method then returns early.
  copyFor(this, buildBatchCorrectionPrompt(input_->toPlainText(), result_->issues), correctionCopied_,
          [this] { rebuild(); });
}

void BatchExternalAiSheet::accept() {
  if (!result_) return;
  // Takes just the valid entries; the issues are dropped with the sheet. The order of copy, close
  // and callback is the same as in the chat sheet's accept().
  const std::vector<BatchParseEntry> accepted = result_->entries;
  if (FormRoute* route = FormRoute::of(this)) route->close(true);
  if (!accepted.empty() && onAccept_) onAccept_(accepted);
}

FormRoute* openBatchAiChatSheet(QWidget* context, const QString& today, BatchEntriesAccepted onAccept) {
  // The frame decides from the window width whether it builds a dialog or a sheet and tells the
  // builder through asDialog. The builder holds copies of the date text and the callback, so it
  // doesn't depend on this function's arguments staying alive. The final false asks for a sheet
  // and not a full page when the window is narrow.
  return openDismissibleFrame(
      context, [today, onAccept](bool asDialog) { return new BatchAiChatSheet(today, asDialog, onAccept); },
      kBatchAiSheetBreakpoint, kBatchAiChatWidth, false);
}

FormRoute* openBatchExternalAiSheet(QWidget* context, BatchEntriesAccepted onAccept) {
  return openDismissibleFrame(
      context, [onAccept](bool asDialog) { return new BatchExternalAiSheet(asDialog, onAccept); },
      kBatchAiSheetBreakpoint, kBatchAiPasteWidth, false);
}

}  // namespace cw
