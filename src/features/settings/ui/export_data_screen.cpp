/*
 * Lets the user pick a date range, modules and a format, then writes the data out. The choices
 * live in the screen, not its widgets: a date field only reports a pick through its callback, and
 * refresh() pushes the stored state back into the fields, the button and the page stack. An export
 * runs from the privacy warning to a background read of a database snapshot, and then to the save
 * step. Each run has a number, so rows that arrive after a cancel are recognised and dropped.
 */
#include "features/settings/ui/export_data_screen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/snapshot_reads.h"
#include "shared/utils/future_then.h"
#include "base/errors.h"
#include "features/settings/export/export_data_loader.h"
#include "features/settings/export/export_texts.h"
#include "features/settings/ui/components/export_writers.h"
#include "shared/widgets/settings_support.h"
#include "platform/gui/file_dialogs.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/widget_services.h"

namespace cw {

namespace {

constexpr int kExportMaxWidth = 600;
// Earliest and latest day the date picker is given for both bounds.
const QDate kFirstDay(2000, 1, 1);
const QDate kLastDay(2100, 1, 1);

// Centres `content` at most 600 wide.
QWidget* centredExportBody(QWidget* content) {
  // With no alignment set, the row splits the width that `content` may not take evenly on both
  // sides: in a 1000 wide window the body gets 600 and 200 stays free left and right.
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  content->setMaximumWidth(kExportMaxWidth);
  row->addWidget(content, 1);
  return holder;
}

QLabel* exportCaption(const QString& text) {
  QLabel* label = makeBoldLabel(text, TextRole::TitleSmall);
  label->setStyleSheet(QStringLiteral("color:%1").arg(cssColor(appColors().primary)));
  return label;
}

}  // namespace

// Date field ----------------------------------------------------------------------------

ExportDatePickerField::ExportDatePickerField(const QString& label, std::function<void(std::optional<QDate>)> onChanged,
                                             QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
  const ColorScheme& c = appColors();
  setCursor(Qt::PointingHandCursor);
  setObjectName(QStringLiteral("exportDateField"));
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("exportDateFrame"));
  // The rule selects by object name, so the border is drawn on this frame alone and not on the
  // labels inside it.
  frame->setStyleSheet(QStringLiteral("#exportDateFrame{border:1px solid %1;border-radius:8px;}").arg(cssColor(c.outline)));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(12, 6, 6, 6);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(makeLabel(label, TextRole::LabelSmall, true));
  text_ = makeLabel(QString(), TextRole::BodyLarge);
  text_->setObjectName(QStringLiteral("exportDateText"));
  texts->addWidget(text_);
  row->addLayout(texts, 1);
  calendar_ = new IconView(MaterialIcon::CalendarToday, 20, c.onSurfaceVariant);
  row->addWidget(calendar_);
  clear_ = makeIconButton(MaterialIcon::Close, QStringLiteral("Clear"), true);
  clear_->setObjectName(QStringLiteral("exportDateClear"));
  // Clearing only reports "no bound" to the owner. The field keeps showing the old day until the
  // owner calls setValue(), as the screen does from refresh().
  connect(clear_, &QToolButton::clicked, this, [this] {
    if (onChanged_) onChanged_(std::nullopt);
  });
  row->addWidget(clear_);
  // Puts the field in its empty state: "Any" as text, calendar icon shown, clear button hidden.
  // Without it both icons would show until the first refresh.
  setValue(std::nullopt);
}

QString ExportDatePickerField::valueText() const { return value_ ? exportDayText(*value_) : QStringLiteral("Any"); }

// Shows a bound without calling onChanged_, so the owner can call this from its own change handler
// without looping. The calendar icon and the clear button share one place: exactly one of them is
// visible, depending on whether there is a day to clear.
void ExportDatePickerField::setValue(const std::optional<QDate>& value) {
  value_ = value;
  text_->setText(valueText());
  calendar_->setVisible(!value_);
  clear_->setVisible(value_.has_value());
}

// Starts on the current bound, or on today when there is none. The pick goes to onChanged_ and not
// into value_, so the owner stays the one place that holds the date.
ModalOverlay* ExportDatePickerField::openPicker() {
  const QDate initial = value_.value_or(QDate::currentDate());
  // The answer comes later, when the field may already be gone; the guarded pointer turns the
  // callback into a no-op then.
  QPointer<ExportDatePickerField> self(this);
  // A closed picker hands back nothing, which clears the bound.
  return showDatePickerDialog(this, initial, kFirstDay, kLastDay, [self](std::optional<QDate> picked) {
    if (self && self->onChanged_) self->onChanged_(picked);
  });
}

// Opens the picker on release, and only if the pointer is still over the field, so a press can be
// abandoned by dragging off. Presses on the labels and the icon reach this handler because those
// widgets ignore them; the clear button handles its own clicks, so clearing does not open the
// picker too.
void ExportDatePickerField::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openPicker();
  QWidget::mouseReleaseEvent(e);
}

// Screen --------------------------------------------------------------------------------

ExportDataScreen::ExportDataScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("exportDataScreen"));
  setAutoFillBackground(true);
  const ColorScheme& c = appColors();
  // Every module starts selected. The order of exportModules() is kept here, in the check boxes
  // and in selectedModules().
  for (const QString& m : exportModules()) modules_.emplace_back(m, true);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Export Data"), true));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  column->addWidget(body, 1);

  // Choosing.
  auto* choosing = new QWidget;
  auto* choosingColumn = new QVBoxLayout(choosing);
  choosingColumn->setContentsMargins(0, 0, 0, 0);
  choosingColumn->setSpacing(0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget;
  auto* listColumn = new QVBoxLayout(list);
  listColumn->setContentsMargins(16, 16, 16, 16);
  listColumn->setSpacing(8);

  listColumn->addWidget(exportCaption(QStringLiteral("Date Range")));
  auto* dates = new QHBoxLayout;
  dates->setSpacing(8);
  // Both callbacks store first and refresh second, since refresh() copies start_ and end_ into the
  // fields.
  startField_ = new ExportDatePickerField(QStringLiteral("Start date"), [this](std::optional<QDate> d) {
    start_ = d;
    refresh();
  });
  endField_ = new ExportDatePickerField(QStringLiteral("End date"), [this](std::optional<QDate> d) {
    end_ = d;
    refresh();
  });
  dates->addWidget(startField_, 1);
  dates->addWidget(endField_, 1);
  listColumn->addLayout(dates);
  QPushButton* allTime = makeButton(QStringLiteral("All Time"), ButtonVariant::Text);
  allTime->setObjectName(QStringLiteral("exportAllTime"));
  // Drops both bounds directly instead of going through the two fields, so one refresh() shows the
  // result.
  connect(allTime, &QPushButton::clicked, this, [this] {
    start_.reset();
    end_.reset();
    refresh();
  });
  listColumn->addWidget(allTime, 0, Qt::AlignLeft);
  listColumn->addWidget(makeDivider());

  listColumn->addWidget(exportCaption(QStringLiteral("Modules")));
  // boxes_ and modules_ run in parallel: box i belongs to module i, which moduleBox() and the
  // toggle handler rely on. Adding, removing or sorting entries in one of them after construction
  // would break that link.
  for (size_t i = 0; i < modules_.size(); ++i) {
    auto* box = new QCheckBox(modules_[i].first);
    box->setObjectName(QStringLiteral("module_") + exportModuleKey(modules_[i].first));
    // Ticked before the signal is connected. The other way round, toggled would call refresh()
    // while export_ is still null.
    box->setChecked(true);
    box->setMinimumHeight(36);
    connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
      modules_[i].second = on;
      refresh();
    });
    listColumn->addWidget(box);
    boxes_.push_back(box);
  }
  listColumn->addWidget(makeDivider());

  listColumn->addWidget(exportCaption(QStringLiteral("Format")));
  auto* group = new QButtonGroup(this);
  const std::vector<std::tuple<QString, QString, QString>> formats = {
      {QStringLiteral("csv"), QStringLiteral("CSV (.csv)"),
       QStringLiteral("One file per module -- opens in other budgeting apps and most spreadsheet apps")},
      {QStringLiteral("excel"), QStringLiteral("Excel (.xlsx)"),
       QStringLiteral("Dashboard summary + formatted sheets with category totals and formulas")},
      {QStringLiteral("json"), QStringLiteral("JSON (.json)"),
       QStringLiteral("Structured data for developers and third-party tools")},
  };
  for (const auto& [value, title, subtitle] : formats) {
    auto* radio = new QRadioButton(title);
    radio->setObjectName(QStringLiteral("format_") + value);
    // Checked before connecting as well; format_ starts as "csv", so the first button is the one
    // selected.
    radio->setChecked(value == format_);
    group->addButton(radio);
    // A lambda cannot capture a structured binding before C++20, and `formats` ends with the
    // constructor, so the handler gets its own copy of the value.
    const QString v = value;
    // A switch fires toggled twice, off for the old button and on for the new one. Going from csv
    // to json, only the json button passes the test and sets format_.
    connect(radio, &QRadioButton::toggled, this, [this, v](bool on) {
      if (on) format_ = v;
    });
    listColumn->addWidget(radio);
    QLabel* note = makeWrappedLabel(subtitle, TextRole::BodySmall, true);
    note->setContentsMargins(28, 0, 0, 6);
    listColumn->addWidget(note);
    formats_.emplace_back(value, radio);
  }

  auto* info = new QFrame;
  info->setObjectName(QStringLiteral("exportInfo"));
  info->setStyleSheet(QStringLiteral("#exportInfo{background:%1;border-radius:8px;}").arg(cssColor(c.surfaceContainerHigh)));
  auto* infoRow = new QHBoxLayout(info);
  infoRow->setContentsMargins(12, 12, 12, 12);
  infoRow->setSpacing(12);
  infoRow->addWidget(new IconView(MaterialIcon::InfoOutline, 20, c.onSurfaceVariant), 0, Qt::AlignTop);
  infoRow->addWidget(makeWrappedLabel(QStringLiteral("Exported files are unencrypted and for external use only. They "
                                                     "cannot be re-imported into Coinwren. Use Backup & Restore for "
                                                     "that purpose."),
                                      TextRole::BodySmall),
                     1);
  listColumn->addSpacing(8);
  listColumn->addWidget(info);
  listColumn->addStretch(1);
  scroll->setWidget(centredExportBody(list));
  choosingColumn->addWidget(scroll, 1);

  auto* buttonBox = new QWidget;
  auto* buttonRow = new QVBoxLayout(buttonBox);
  buttonRow->setContentsMargins(16, 8, 16, 16);
  export_ = makeButton(QStringLiteral("Export"), ButtonVariant::Filled);
  export_->setObjectName(QStringLiteral("exportButton"));
  export_->setIcon(materialIcon(MaterialIcon::FileUpload, c.onPrimary));
  export_->setMinimumHeight(44);
  connect(export_, &QPushButton::clicked, this, &ExportDataScreen::onExportPressed);
  buttonRow->addWidget(export_);
  choosingColumn->addWidget(centredExportBody(buttonBox));
  // Page 0 of the stack. refresh() picks pages by index, so this page must be added before the
  // exporting one, which becomes page 1.
  stack_->addWidget(choosing);

  // Exporting.
  auto* exportingView = new QWidget;
  auto* exportingColumn = new QVBoxLayout(exportingView);
  exportingColumn->addWidget(makeCentredSpinner(QStringLiteral("exportProgress")), 1);
  auto* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  cancel->setObjectName(QStringLiteral("exportCancel"));
  connect(cancel, &QPushButton::clicked, this, &ExportDataScreen::cancelExport);
  exportingColumn->addWidget(cancel, 0, Qt::AlignHCenter);
  exportingColumn->addSpacing(24);
  stack_->addWidget(exportingView);
  // Runs last because it touches the fields, the export button and the stack, all of which must
  // exist by now.
  refresh();
}

bool ExportDataScreen::anyModuleSelected() const {
  for (const auto& [name, on] : modules_)
    if (on) return true;
  return false;
}

QStringList ExportDataScreen::selectedModules() const {
  QStringList out;
  for (const auto& [name, on] : modules_)
    if (on) out.append(name);
  return out;
}

// Null for a name that is not among the modules; the match is exact and case-sensitive.
QCheckBox* ExportDataScreen::moduleBox(const QString& module) const {
  for (size_t i = 0; i < modules_.size(); ++i)
    if (modules_[i].first == module) return boxes_[i];
  return nullptr;
}

QRadioButton* ExportDataScreen::formatButton(const QString& format) const {
  for (const auto& [value, radio] : formats_)
    if (value == format) return radio;
  return nullptr;
}

// Brings the widgets in line with the stored state; call it after any change to the dates, modules
// or exporting_. Check boxes and radio buttons are left out because they are the source of their
// own state.
void ExportDataScreen::refresh() {
  startField_->setValue(start_);
  endField_->setValue(end_);
  export_->setEnabled(anyModuleSelected());
  stack_->setCurrentIndex(exporting_ ? 1 : 0);
}

void ExportDataScreen::setExporting(bool on) {
  exporting_ = on;
  refresh();
}

// Asks for consent before anything is read. The guard repeats the disabled state of the button,
// since this method is public and can be called without a click.
void ExportDataScreen::onExportPressed() {
  if (!anyModuleSelected() || exporting_) return;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(new IconView(MaterialIcon::Warning, 32, QColor(kWarningAmber)), 0, Qt::AlignLeft);
  for (const QString& p : {QStringLiteral("Exported files are plain text and are NOT encrypted."),
                           QStringLiteral("Anyone with access to the file can read your financial data. Store the "
                                          "file securely and delete it when no longer needed."),
                           QStringLiteral("These files cannot be re-imported into Coinwren. Use Backup & Restore for "
                                          "that purpose.")})
    column->addWidget(makeWrappedLabel(p, TextRole::BodyMedium));
  AlertSpec spec;
  spec.title = QStringLiteral("Privacy Warning");
  spec.content = content;
  // A click outside the dialog does not dismiss it; the user has to choose one of the actions.
  spec.barrierDismissible = false;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, false, QStringLiteral("privacyCancel")},
                  {QStringLiteral("Export Anyway"), ButtonVariant::Filled, true, QStringLiteral("privacyExport")}};
  QPointer<ExportDataScreen> self(this);
  showYesNoDialog(this, spec, [self](bool go) {
    if (go && self) self->doExport();
  });
}

// Switches to the spinner, then loads and prepares the export in the background and hands the
// result to saveExport(). Every path that ends early has to call setExporting(false) itself,
// because callbacks.finished is only passed on to saveExport().
void ExportDataScreen::doExport() {
  setExporting(true);
  QPointer<ExportDataScreen> self(this);
  // The spinner paints before the read starts.
  runAfterPaint(this, [self] {
    // Cancel may have been pressed, or the screen closed, between the request and this call.
    if (!self || !self->exporting_) return;
    const auto fail = [self](const QString& error) {
      if (self) Snackbar::show(self, QStringLiteral("Export failed: ") + error);
    };
    ExportWriteCallbacks callbacks;
    callbacks.done = [self](const QString& message) {
      if (self) Snackbar::show(self, message);
    };
    callbacks.failed = fail;
    // Leaves the spinner page once the save step reports its end.
    callbacks.finished = [self] {
      if (self) self->setExporting(false);
    };
    QFuture<PreparedExport> load;
    try {
      // Session and file dialogs are checked before the read, so a missing one is reported at once
      // and not after a long wait.
      AppSession* session = AppSession::current();
      if (!session) throw StateError(QStringLiteral("No open session"));
      if (!widgetServices().fileDialogs) throw StateError(QStringLiteral("No file dialogs"));
      // Ten years of rows take a while: a worker reads them from a copy of the file.
      const QStringList modules = self->selectedModules();
      const auto start = self->start_;
      const auto end = self->end_;
      const QString format = self->format_;
      const QString stamp = exportDayText(QDate::currentDate());
      // The texts or the workbook too: built where the rows were read.
      load = readOnSnapshotInBackground<PreparedExport>(
          session->database(), QDir::tempPath(), [modules, start, end, format, stamp](AppDatabase& db) {
            return prepareExport(format, loadExportData(db, modules, start, end), stamp, start, end);
          });
    } catch (const std::exception& e) {
      fail(errorMessage(e));
      self->setExporting(false);
      return;
    }
    // Numbers this run. If it is run 1 and the user cancels, the counter moves to 2 and a next
    // export becomes run 3; when the rows of run 1 arrive, 1 no longer matches and they are
    // ignored, even though exporting_ is true again.
    const int run = ++self->exportRun_;
    thenWhileAlive(load, self.data(), [self, run, callbacks, fail](QFuture<PreparedExport> done) {
      // Cancelled (or a newer export started) while the rows were read.
      if (!self || run != self->exportRun_ || !self->exporting_) return;
      try {
        // result() rethrows an exception stored in the future, so a failed read ends in the catch
        // below and shows the same message as a failure before the load.
        PreparedExport prepared = done.result();
        FileDialogs* dialogs = widgetServices().fileDialogs;
        if (!dialogs) throw StateError(QStringLiteral("No file dialogs"));
        saveExport(self, *dialogs, std::move(prepared), callbacks);
      } catch (const std::exception& e) {
        fail(errorMessage(e));
        self->setExporting(false);
      }
    });
  });
}

// Does nothing when no export is running. The future itself is not cancelled: the read may go on,
// but the raised counter makes its result stale, and the user can start again right away.
void ExportDataScreen::cancelExport() {
  if (!exporting_) return;
  // The worker's rows are dropped when they arrive.
  ++exportRun_;
  setExporting(false);
}

}  // namespace cw
