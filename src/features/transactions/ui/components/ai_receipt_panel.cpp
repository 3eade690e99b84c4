/*
 * Turns a receipt image or a typed line into records through a language model and lists them for
 * review. Each step changes the state fields and calls rebuild, which remakes the scrolling
 * content from them, while the chat row below stays in place. isBusy guards the start of a scan, a
 * chat request and a batch save, so a second one cannot begin on top of the first. Reviewed
 * records either go to the open form through onFill_ or are saved straight to the database. The
 * functions at the end choose which side panel a dialog gets.
 */
#include "features/transactions/ui/components/ai_receipt_panel.h"
#include "features/transactions/ui/components/transaction_icons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "shared/finance/transaction_save_handler.h"
#include "features/transactions/ui/components/right_panel_with_tabs.h"
#include "features/transactions/ui/components/portal_browser_panel.h"
#include "platform/gui/image_picker.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kImageQuality = 85;
constexpr int kImageMaxWidth = 2048;

// Uses the same limits as confidenceLabel, so both must change together or a badge's colour and
// word disagree. Both limits are inclusive: 0.9 is "High", 0.72 is "Medium" in the middle colour,
// and 0.69 is "Low" in the theme's error colour.
QColor confidenceColor(double confidence) {
  if (confidence >= 0.9) return QColor(0xFF4CAF50u);
  if (confidence >= 0.7) return QColor(0xFFFF9800u);
  return appColors().error;
}

QLabel* badge(double confidence) {
  const QColor color = confidenceColor(confidence);
  QLabel* l = new QLabel(confidenceLabel(confidence));
  l->setObjectName(QStringLiteral("confidenceBadge"));
  // A single arg() fills both places of %1, so the text and the border share one colour and the
  // next three values go to the background.
  l->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; background: rgba(%2,%3,%4,30); border-radius: 4px;"
                                  " padding: 1px 6px; font-size: 10pt; font-weight: 600;")
                       .arg(color.name())
                       .arg(color.red())
                       .arg(color.green())
                       .arg(color.blue()));
  return l;
}

}  // namespace

QString confidenceLabel(double confidence) {
  if (confidence >= 0.9) return QStringLiteral("High");
  if (confidence >= 0.7) return QStringLiteral("Medium");
  return QStringLiteral("Low");
}

AiReceiptPanel::AiReceiptPanel(bool isBank, std::optional<QString> bankAccountId, std::optional<QString> cardId,
                               FillAction onFill, QWidget* parent)
    : QWidget(parent),
      isBank_(isBank),
      bankAccountId_(std::move(bankAccountId)),
      cardId_(std::move(cardId)),
      onFill_(std::move(onFill)),
      ai_(makeAiModelClient()) {
  setObjectName(QStringLiteral("AiReceiptPanel"));
  // Needed before the first rebuild, which shows the scan button and the chat row according to
  // these two flags.
  const AiCapabilities caps = readAiCapabilities();
  hasVision_ = caps.vision;
  hasAssistant_ = caps.assistant;

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  auto* inner = new QWidget;
  content_ = new QVBoxLayout(inner);
  content_->setContentsMargins(16, 16, 16, 16);
  content_->setSpacing(12);
  root->addWidget(makeScrollArea(inner), 1);

  // The chat row lies outside content_, so a rebuild does not replace the field and the text being
  // typed survives it.
  chatRow_ = new QWidget;
  auto* chatColumn = new QVBoxLayout(chatRow_);
  chatColumn->setContentsMargins(0, 0, 0, 0);
  chatColumn->addWidget(makeDivider());
  auto* h = new QHBoxLayout;
  h->setContentsMargins(16, 8, 8, 12);
  chat_ = new QLineEdit;
  chat_->setObjectName(QStringLiteral("aiChatField"));
  chat_->setPlaceholderText(QStringLiteral("e.g. Coffee at Starbucks, $4.50 today"));
  connect(chat_, &QLineEdit::returnPressed, this, [this] {
    if (!isBusy()) sendChat();
  });
  h->addWidget(chat_, 1);
  send_ = makeIconButton(kReceiptSendIcon, QStringLiteral("Send"));
  send_->setObjectName(QStringLiteral("aiSend"));
  connect(send_, &QToolButton::clicked, this, [this] { sendChat(); });
  h->addWidget(send_);
  chatColumn->addLayout(h);
  root->addWidget(chatRow_);
  rebuild();
}

AiReceiptPanel::~AiReceiptPanel() { *alive_ = false; }

// Draws the panel from its fields alone: scan button, progress, error box, record tiles and the
// add buttons, in that order. Code that changes one of these fields has to call this for the
// change to be seen.
void AiReceiptPanel::rebuild() {
  // A rebuild can start from a signal of a widget in this layout, such as a tile's check box, so
  // the old widgets must outlive the current call.
  clearLayoutLater(content_);
  const ColorScheme& c = appColors();
  if (hasVision_) {
    QPushButton* scan = makeButton(QStringLiteral("Scan Receipt"), ButtonVariant::Outlined);
    scan->setObjectName(QStringLiteral("aiScan"));
    scan->setIcon(materialIcon(MaterialIcon::DocumentScanner, c.primary));
    scan->setEnabled(!isBusy());
    connect(scan, &QPushButton::clicked, this, [this] { scanImage(); });
    content_->addWidget(scan);
  }
  if (scanning_) {
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("aiProgress"));
    // A range from 0 to 0 makes Qt show a moving busy bar without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    content_->addWidget(bar);
    // Status texts come from image requests; the chat request passes no status function.
    if (status_) {
      QLabel* s = makeWrappedLabel(*status_, TextRole::BodySmall, true);
      s->setObjectName(QStringLiteral("aiStatus"));
      content_->addWidget(s);
    }
  }
  if (error_) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("aiErrorBox"));
    box->setStyleSheet(QStringLiteral("#aiErrorBox { background: %1; border-radius: 8px; }").arg(cssColor(c.errorContainer)));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(12, 10, 12, 10);
    QLabel* text = makeWrappedLabel(*error_, TextRole::BodyMedium);
    text->setObjectName(QStringLiteral("aiErrorText"));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.onErrorContainer)));
    v->addWidget(text);
    // Set when both answers to a scan were unreadable. A scan that fails in the service leaves it
    // empty and so offers no Retry.
    if (lastRawResponse_) {
      QPushButton* retry = makeButton(QStringLiteral("Retry"), ButtonVariant::Text);
      retry->setObjectName(QStringLiteral("aiRetry"));
      retry->setEnabled(!isBusy());
      // Asks for the image source again, since the panel does not keep the earlier image.
      connect(retry, &QPushButton::clicked, this, [this] { scanImage(); });
      v->addWidget(retry, 0, Qt::AlignRight);
    }
    content_->addWidget(box);
  }
  if (!items_.empty()) {
    for (int i = 0; i < int(items_.size()); ++i) content_->addWidget(recordTile(i));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    QPushButton* add = nullptr;
    if (items_.size() == 1) {
      QPushButton* fill = makeButton(QStringLiteral("Fill Form"), ButtonVariant::Outlined);
      fill->setObjectName(QStringLiteral("aiFillOne"));
      fill->setEnabled(!isBusy());
      connect(fill, &QPushButton::clicked, this, [this] {
        // Checked at the click, because the list may have changed since the button was made.
        if (!items_.empty() && onFill_) onFill_(items_.front().record);
      });
      row->addWidget(fill, 1);
      add = makeButton(QStringLiteral("Add"), ButtonVariant::Filled);
    } else {
      // Three records with one unticked give "Add All (2)". The single-record case above shows a
      // plain "Add" instead.
      int selected = 0;
      for (const ReviewItem& it : items_) selected += it.selected ? 1 : 0;
      add = makeButton(QStringLiteral("Add All (%1)").arg(selected), ButtonVariant::Filled);
    }
    add->setObjectName(QStringLiteral("aiAdd"));
    add->setEnabled(!isBusy());
    if (adding_) {
      add->setText(QString());
      // The spinner is a child of the button placed by hand, so the text is emptied to make room
      // for it.
      auto* spin = new BusySpinner(16, c.onPrimary, add);
      spin->move(8, 8);
    }
    connect(add, &QPushButton::clicked, this, [this] { addAll(); });
    row->addWidget(add, 1);
    content_->addLayout(row);
  }
  content_->addStretch(1);
  // The chat row is kept between rebuilds, so its visibility, enabled state and icon are updated
  // here in place.
  chatRow_->setVisible(hasAssistant_);
  chat_->setEnabled(!isBusy());
  send_->setEnabled(!isBusy());
  send_->setIcon(materialIcon(chatting_ ? MaterialIcon::Schedule : kReceiptSendIcon, c.primary));
}

// The index is the record's position in items_ and is captured by the tile's handlers, so the
// tiles have to be rebuilt whenever the list changes.
QWidget* AiReceiptPanel::recordTile(int index) {
  const ReviewItem& item = items_[size_t(index)];
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("aiRecordTile"));
  card->setStyleSheet(QStringLiteral("#aiRecordTile { background: %1; border-radius: 12px; }")
                          .arg(cssColor(appColors().surfaceContainerHigh)));
  auto* h = new QHBoxLayout(card);
  h->setContentsMargins(8, 8, 8, 8);
  auto* box = new QCheckBox;
  box->setObjectName(QStringLiteral("aiRecordCheck"));
  // Set before the signal is connected. The other way round, ticking the box here would call
  // setSelected, which starts another rebuild inside the running one.
  box->setChecked(item.selected);
  connect(box, &QCheckBox::toggled, this, [this, index](bool on) { setSelected(index, on); });
  h->addWidget(box);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* merchant = makeLabel(item.record.merchant, TextRole::BodyMedium);
  merchant->setObjectName(QStringLiteral("aiRecordMerchant"));
  merchant->setStyleSheet(QStringLiteral("font-weight: 600;"));
  texts->addWidget(merchant);
  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  line->addWidget(makeLabel(formatCurrency(item.record.amount) + QStringLiteral("  ") +
                                formatDate(item.record.date.toMSecsSinceEpoch()),
                            TextRole::BodySmall, true));
  line->addWidget(badge(item.record.confidence));
  line->addStretch(1);
  texts->addLayout(line);
  h->addLayout(texts, 1);
  QPushButton* fill = makeButton(QStringLiteral("Fill Form"), ButtonVariant::Text);
  fill->setObjectName(QStringLiteral("aiRecordFill"));
  connect(fill, &QPushButton::clicked, this, [this, index] {
    // The index may be out of date by the time of the click, so it is tested against the current
    // list.
    if (index < int(items_.size()) && onFill_) onFill_(items_[size_t(index)].record);
  });
  h->addWidget(fill);
  return card;
}

void AiReceiptPanel::setSelected(int index, bool selected) {
  if (index < 0 || index >= int(items_.size())) return;
  items_[size_t(index)].selected = selected;
  // Brings the count on the "Add All" button up to date.
  rebuild();
}

// Works in three steps: a dialog to choose the source, the picker, and then the model request.
// Each later step runs in a callback and checks again that the panel still exists.
void AiReceiptPanel::scanImage() {
  if (isBusy() || !imagePicker()) return;
  ImagePicker* picker = imagePicker();
  auto* column = new QWidget;
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 0);
  std::vector<std::pair<ClickableRow*, ImageSource>> rows;
  auto addRow = [&](MaterialIcon icon, const QString& text, const QString& name, ImageSource source) {
    auto* row = new ClickableRow;
    row->setObjectName(name);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 10, 8, 10);
    h->setSpacing(16);
    h->addWidget(new IconView(icon, 22, appColors().onSurfaceVariant));
    h->addWidget(makeLabel(text, TextRole::BodyLarge), 1);
    v->addWidget(row);
    rows.emplace_back(row, source);
  };
  // The camera row depends on the device, while the gallery row is there in any case.
  if (picker->hasCamera()) addRow(MaterialIcon::Camera, QStringLiteral("Take photo"), QStringLiteral("aiTakePhoto"), ImageSource::Camera);
  addRow(kReceiptGalleryIcon, QStringLiteral("Choose from gallery"), QStringLiteral("aiChooseGallery"),
         ImageSource::Gallery);
  ModalOverlay* overlay = showAlertDialog(this, {QStringLiteral("Scan Receipt"), column, {}});
  // The chosen source travels as the overlay's integer result and is turned back into an
  // ImageSource below.
  for (auto& [row, source] : rows)
    connect(row, &ClickableRow::clicked, overlay, [overlay, source = source] { overlay->finish(int(source)); });
  QPointer<AiReceiptPanel> self(this);
  connect(overlay, &ModalOverlay::finished, this, [self, picker](const QVariant& r) {
    // An invalid result means the dialog was left without a choice. The picker was captured as a
    // bare pointer, so it is used only while it is still the installed one.
    if (!self || !r.isValid() || imagePicker() != picker) return;
    picker->pick(self, self, ImageSource(r.toInt()), kImageQuality, kImageMaxWidth,
                 [self](std::optional<QByteArray> bytes) {
                   // The panel stays usable while an image is being picked, so a chat request may
                   // have started; the image is then dropped. An empty result starts nothing.
                   if (self && bytes && !self->isBusy()) self->callVisionAndParse(*bytes);
                 });
  });
}

// The entry for an image that is already at hand, without the source dialog and the picker. It is
// ignored while the panel is busy.
void AiReceiptPanel::processImage(const QByteArray& image) {
  if (isBusy()) return;
  callVisionAndParse(image);
}

// Expects the caller to have checked isBusy. It clears the previous outcome, shows the progress
// bar and lets readAiRecords make up to two attempts with the same image.
void AiReceiptPanel::callVisionAndParse(const QByteArray& image) {
  scanning_ = true;
  status_.reset();
  error_.reset();
  lastRawResponse_.reset();
  rebuild();
  QPointer<AiReceiptPanel> self(this);
  // Owned by ai_, so the pointer is good only as long as the panel lives; the call below tests
  // self before using it.
  AiModelClient* ai = ai_.get();
  auto onStatus = [self](const QString& s) {
    // A status that arrives after the outcome is ignored, or it would linger until the next
    // request.
    if (!self || !self->scanning_) return;
    self->status_ = s;
    self->rebuild();
  };
  readAiRecords(
      aiRecordPrompt(),
      [self, ai, image, onStatus](const QString& prompt, AiModelClient::AnswerFn done) {
        // With the panel gone, neither the request nor its done callback runs, and the chain of
        // attempts ends here.
        if (!self) return;
        ai->callVision(image, prompt, onStatus, std::move(done));
      },
      [self](AiReadOutcome outcome) {
        if (!self) return;
        self->scanning_ = false;
        if (outcome.records) {
          self->items_.clear();
          // New records replace the earlier ones and start out ticked.
          for (ParsedRecord& r : *outcome.records) self->items_.push_back({std::move(r), true});
          self->error_.reset();
          self->status_.reset();
        } else if (outcome.lastUnreadable) {
          // In this case and in the failure below, items_ is left alone, so records from an
          // earlier request remain available.
          self->lastRawResponse_ = outcome.lastUnreadable;
          self->error_ = QStringLiteral("Could not parse AI response. Tap Retry to try again.");
        } else {
          self->error_ = outcome.failure.value_or(QString());
        }
        self->rebuild();
      });
}

// The text counterpart of the scan. Blank input is ignored, and the outcome is handled in the same
// three cases, but an unreadable answer is not kept for Retry.
void AiReceiptPanel::sendChat() {
  if (isBusy()) return;
  const QString text = chat_->text().trimmed();
  if (text.isEmpty()) return;
  chatting_ = true;
  status_.reset();
  error_.reset();
  rebuild();
  QPointer<AiReceiptPanel> self(this);
  AiModelClient* ai = ai_.get();
  // The prompt carries the current local date, taken from the application's clock, so that a word
  // like "today" has a date to refer to.
  const QString prompt = aiChatPrompt(QDateTime::fromMSecsSinceEpoch(nowMs()).date(), text);
  readAiRecords(
      prompt,
      [self, ai](const QString& p, AiModelClient::AnswerFn done) {
        if (!self) return;
        ai->callText(p, {}, std::move(done));
      },
      [self](AiReadOutcome outcome) {
        if (!self) return;
        self->chatting_ = false;
        if (outcome.records) {
          self->items_.clear();
          for (ParsedRecord& r : *outcome.records) self->items_.push_back({std::move(r), true});
          self->error_.reset();
          self->status_.reset();
          // Emptied on success alone, so that after a failure the text is still there to be
          // rephrased.
          self->chat_->clear();
        } else if (outcome.lastUnreadable) {
          self->error_ = QStringLiteral("Could not parse AI response. Try rephrasing your input.");
        } else {
          self->error_ = outcome.failure.value_or(QString());
        }
        self->rebuild();
      });
}

void AiReceiptPanel::addAll() {
  if (isBusy()) return;
  std::vector<ParsedRecord> records;
  // Maps each position in records back to its place in items_. With A, B, C, D and B unticked,
  // records is A, C, D and indexes is 0, 2, 3. If two are saved before an error, places 2 and 0
  // are erased, leaving B and D. Going from the back keeps the lower places valid.
  std::vector<size_t> indexes;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].selected) {
      records.push_back(items_[i].record);
      indexes.push_back(i);
    }
  // With nothing ticked, or no session below, the panel returns before adding_ is set and so does
  // not stay busy.
  if (records.empty()) return;
  AppSession* session = AppSession::current();
  if (!session) return;
  adding_ = true;
  rebuild();
  auto plural = [](int n) -> QString {
    return QString::number(n) + QStringLiteral(" ") + (n == 1 ? QStringLiteral("record") : QStringLiteral("records"));
  };
  try {
    const int saved = batchSaveParsedRecords(session->database(), records, bankAccountId_, cardId_, isBank_);
    showSnackbar(this, plural(saved) + QStringLiteral(" added"));
    // After a full success the whole list goes, including records that were not ticked.
    items_.clear();
  } catch (const BatchSaveError& e) {
    // The records before the failing one are saved: drop them, so that
    // pressing again does not save them twice.
    for (int k = e.saved() - 1; k >= 0; --k) items_.erase(items_.begin() + std::ptrdiff_t(indexes[size_t(k)]));
    QString text = QStringLiteral("Error saving: ") + QString::fromUtf8(e.what());
    // After two saved records the message ends in "(2 records added before the error)"; if none
    // was saved, this part is left out.
    if (e.saved() > 0) text += QStringLiteral(" (") + plural(e.saved()) + QStringLiteral(" added before the error)");
    showSnackbar(this, text);
  }
  // Reached after success and after a BatchSaveError, so the buttons become usable again in both
  // cases.
  adding_ = false;
  rebuild();
}

// Chooses the panel by what is available: tabs for a portal and the model together, either one
// alone, or an empty widget. A missing portal name is replaced by defaultName.
QWidget* makeRightPanel(const RightPanelArgs& args, bool isBank, const QString& defaultName) {
  const QString name = args.portalName.value_or(defaultName);
  if (args.portalUrl && args.showAi) {
    RightPanelWithTabs::Args t;
    t.portalUrl = *args.portalUrl;
    t.portalName = name;
    t.isBank = isBank;
    t.bankAccountId = args.bankAccountId;
    t.cardId = args.cardId;
    t.onFill = args.onFill;
    return new RightPanelWithTabs(t);
  }
  if (args.portalUrl) return new PortalBrowserPanel(*args.portalUrl, name);
  if (args.showAi)
    return new AiReceiptPanel(isBank, isBank ? args.bankAccountId : std::nullopt, isBank ? std::nullopt : args.cardId,
                              args.onFill);
  auto* empty = new QWidget;
  // A widget of no size instead of null, so callers can add the result to a layout without a
  // check.
  empty->setFixedSize(0, 0);
  return empty;
}

// Fixes the kind to bank; makeCcChargeRightPanel below fixes it to card, with the same fallback
// name.
QWidget* makeExpenseRightPanel(const RightPanelArgs& args) {
  return makeRightPanel(args, true, QStringLiteral("Institution"));
}
QWidget* makeCcChargeRightPanel(const RightPanelArgs& args) {
  return makeRightPanel(args, false, QStringLiteral("Institution"));
}

}  // namespace cw
