/*
 * Builds the PDF form and keeps its widgets in step with a few state fields through one refresh
 * function. User actions either change a field here and refresh, or go out through the callbacks,
 * after which the page answers with its setters. While refresh fills the lists and boxes a flag is
 * raised, so that the handlers can tell its changes from the user's. The save button hands the
 * current choices to the monthly or the annual callback.
 */
#include "features/export/ui/pdf_section.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

// These values link the two segments to the Period enum: the chosen handler maps them one way and
// refresh() the other.
const QString kMonthly = QStringLiteral("monthly");
const QString kAnnual = QStringLiteral("annual");

int currentYear() { return QDateTime::fromMSecsSinceEpoch(nowMs()).date().year(); }

// A row that toggles its check box when pressed anywhere.
class OptionRow : public QWidget {
 public:
  OptionRow(QCheckBox* box, QWidget* parent = nullptr) : QWidget(parent), box_(box) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A release outside the row does not toggle, so a press can be called off by dragging away, as
    // on a button. Going through click() makes the box emit its usual signals, so the row needs no
    // change handler of its own.
    if (e->button() == Qt::LeftButton && isEnabled() && rect().contains(e->position().toPoint())) box_->click();
  }

 private:
  QCheckBox* box_;
};

QWidget* labelledPdfField(const QString& label, QWidget* field) {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  l->addWidget(makeLabel(label, TextRole::LabelLarge));
  l->addWidget(field);
  return w;
}

}  // namespace

// The year starts at the current one, while the month is given by the page. The widgets are
// created first and refresh() runs last, since it touches every list, box and button made here.
PdfSection::PdfSection(std::vector<qint64> months, qint64 selectedMonth, Callbacks callbacks, QWidget* parent)
    : QWidget(parent),
      months_(std::move(months)),
      selectedMonth_(selectedMonth),
      callbacks_(std::move(callbacks)),
      year_(currentYear()) {
  setObjectName(QStringLiteral("pdfSection"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(16);
  root->addWidget(makeWrappedLabel(QStringLiteral("Export a PDF snapshot of your finances for a selected period."),
                                   TextRole::BodyMedium, true));

  periods_ = new SegmentedButton({{kMonthly, QStringLiteral("Monthly"), MaterialIcon::Event},
                                  {kAnnual, QStringLiteral("Annual"), MaterialIcon::CalendarToday}});
  periods_->setObjectName(QStringLiteral("pdfPeriod"));
  connect(periods_, &SegmentedButton::chosen, this, [this](const QString& v) {
    // Any value other than the annual one falls back to monthly.
    period_ = v == kAnnual ? Period::Annual : Period::Monthly;
    refresh();
  });
  root->addWidget(labelledPdfField(QStringLiteral("Period"), periods_));

  monthList_ = new QComboBox;
  monthList_->setObjectName(QStringLiteral("pdfMonth"));
  connect(monthList_, &QComboBox::activated, this, [this](int index) {
    const QVariant v = monthList_->itemData(index);
    // An index without data, such as -1, gives an invalid variant and is ignored.
    if (filling_ || !v.isValid()) return;
    // The choice is only reported, not stored in selectedMonth_. The page has to answer with
    // setMonths(), otherwise the next refresh() selects the earlier month again.
    if (callbacks_.onMonthChanged) callbacks_.onMonthChanged(v.toLongLong());
  });
  monthRow_ = labelledPdfField(QStringLiteral("Month"), monthList_);
  root->addWidget(monthRow_);

  yearList_ = new QComboBox;
  yearList_->setObjectName(QStringLiteral("pdfYear"));
  connect(yearList_, &QComboBox::activated, this, [this](int index) {
    const QVariant v = yearList_->itemData(index);
    if (filling_ || !v.isValid()) return;
    // Unlike the month, the year belongs to this section, so it is stored directly and no callback
    // is called.
    year_ = v.toInt();
    refresh();
  });
  yearRow_ = labelledPdfField(QStringLiteral("Year"), yearList_);
  root->addWidget(yearRow_);

  auto* optionsBox = new QWidget;
  auto* optionsLayout = new QVBoxLayout(optionsBox);
  optionsLayout->setContentsMargins(0, 0, 0, 0);
  optionsLayout->setSpacing(4);
  optionsLayout->addWidget(makeLabel(QStringLiteral("Export options"), TextRole::LabelLarge));
  optionsLayout->addWidget(
      optionTile(QStringLiteral("Include Transaction Table"),
                 QStringLiteral("Adds a full list of transactions (merchant, date, amount, category)."),
                 transactionsBox_, [this](bool on) { return options_.copyWith({.includeTransactionTable = on}); }));
  // Each lambda copies the current options and changes one field, so ticking one box leaves the
  // other two choices as they are.
  optionsLayout->addWidget(
      optionTile(QStringLiteral("Include Account Names"),
                 QStringLiteral("Shows your account names (e.g. \"Chase Checking\") in the relevant tables."),
                 accountsBox_, [this](bool on) { return options_.copyWith({.includeAccountNames = on}); }));
  optionsLayout->addWidget(
      optionTile(QStringLiteral("Include Institution Names"),
                 QStringLiteral("Shows institution names (e.g. \"Chase Bank\") on credit card rows."), institutionsBox_,
                 [this](bool on) { return options_.copyWith({.includeInstitutionNames = on}); }));
  transactionsBox_->setObjectName(QStringLiteral("pdfIncludeTransactions"));
  accountsBox_->setObjectName(QStringLiteral("pdfIncludeAccountNames"));
  institutionsBox_->setObjectName(QStringLiteral("pdfIncludeInstitutionNames"));
  root->addWidget(optionsBox);

  save_ = makeButton(QStringLiteral("Save PDF As..."), ButtonVariant::Filled);
  save_->setObjectName(QStringLiteral("pdfSave"));
  save_->setMinimumHeight(44);
  save_->setIconSize(QSize(20, 20));
  // The spinner is a child of the button and not in a layout, which is why placeSpinner() has to
  // position it by hand.
  spinner_ = new BusySpinner(20, appColors().onPrimary, save_);
  spinner_->hide();
  connect(save_, &QPushButton::clicked, this, [this] { handleGenerate(); });
  root->addWidget(save_);

  auto* local =
      makeWrappedLabel(QStringLiteral("All data is read from your local device. Nothing is sent to any server."),
                       TextRole::BodySmall, true);
  local->setAlignment(Qt::AlignCenter);
  root->addWidget(local);
  root->addStretch(1);
  // The filter is installed once the spinner exists, because a resize of the button moves it.
  save_->installEventFilter(this);
  refresh();
}

// Creates the box and hands it back through the reference, so the member pointers are set only
// after this call and may be used from then on. The row is also added to tiles_, through which
// refresh() enables and disables it together with its box.
QWidget* PdfSection::optionTile(const QString& title, const QString& subtitle, QCheckBox*& box,
                                std::function<PdfExportOptions(bool)> change) {
  box = new QCheckBox;
  auto* row = new OptionRow(box);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 6, 0, 6);
  l->setSpacing(12);
  l->addWidget(box, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeLabel(title, TextRole::BodyLarge));
  texts->addWidget(makeWrappedLabel(subtitle, TextRole::BodySmall, true));
  nameField(box, title);
  box->setAccessibleDescription(subtitle);
  l->addLayout(texts, 1);
  connect(box, &QCheckBox::toggled, this, [this, change](bool on) {
    if (filling_) return;
    // change(on) runs at the time of the toggle, so it starts from the options as they are then
    // and not as they were when the tile was built.
    options_ = change(on);
  });
  tiles_.push_back(row);
  return row;
}

void PdfSection::setMonths(std::vector<qint64> months, qint64 selectedMonth) {
  months_ = std::move(months);
  selectedMonth_ = selectedMonth;
  refresh();
}

// Busy locks the controls, while the generating flag below only changes the look of the save
// button. A page that wants both effects has to set both.
void PdfSection::setBusy(bool busy) {
  busy_ = busy;
  refresh();
}

void PdfSection::setGenerating(bool generating) {
  generating_ = generating;
  refresh();
}

// Writes all state into the widgets and can be called at any time after construction. The lists
// are rebuilt in full, so months or years that changed since the last call are picked up.
void PdfSection::refresh() {
  filling_ = true;
  const bool annual = period_ == Period::Annual;
  periods_->setSelected(annual ? kAnnual : kMonthly);
  monthRow_->setVisible(!annual);
  yearRow_->setVisible(annual);

  monthList_->clear();
  for (qint64 m : months_) monthList_->addItem(formatMonthYear(m), QVariant::fromValue(m));
  // findData() answers -1 for a month that is not in the list, which leaves the list without a
  // selection. The items hold qint64 values, so the search uses the same type.
  monthList_->setCurrentIndex(monthList_->findData(QVariant::fromValue(selectedMonth_)));

  // The current year and the four before it, read from the clock each time.
  yearList_->clear();
  const int now = currentYear();
  // In 2025 this adds 2025, 2024, 2023, 2022 and 2021.
  for (int y = now; y > now - 5; --y) yearList_->addItem(QString::number(y), y);
  yearList_->setCurrentIndex(yearList_->findData(year_));

  transactionsBox_->setChecked(options_.includeTransactionTable);
  accountsBox_->setChecked(options_.includeAccountNames);
  institutionsBox_->setChecked(options_.includeInstitutionNames);
  // The flag must drop before the function returns, or later user choices would be ignored.
  filling_ = false;

  const bool enabled = !busy_;
  periods_->setEnabled(enabled);
  monthList_->setEnabled(enabled);
  yearList_->setEnabled(enabled);
  for (QWidget* t : tiles_) t->setEnabled(enabled);
  save_->setEnabled(enabled);

  save_->setText(generating_ ? QStringLiteral("Generating...") : QStringLiteral("Save PDF As..."));
  // The icon gives way to the spinner, which is drawn in front of the text.
  save_->setIcon(generating_ ? QIcon() : materialIcon(MaterialIcon::InsertDriveFile, appColors().onPrimary));
  spinner_->setVisible(generating_);
  // The text may just have changed its width without any resize, so the spinner is placed again
  // here.
  placeSpinner();
}

// Just before the centred text.
void PdfSection::placeSpinner() {
  const int textWidth = save_->fontMetrics().horizontalAdvance(save_->text());
  // The 28 are the spinner's 20 pixels and a gap of 8. With a button 300 wide and text 100 wide
  // the text starts at 100 and the spinner at 72. The lower limit of 8 keeps it inside a narrow
  // button.
  spinner_->move(std::max(8, (save_->width() - textWidth) / 2 - 28), (save_->height() - 20) / 2);
}

bool PdfSection::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed and then passed on, so the button still handles its own resize.
  if (watched == save_ && event->type() == QEvent::Resize) placeSpinner();
  return QWidget::eventFilter(watched, event);
}

void PdfSection::handleGenerate() {
  // Also covers a call that arrives while the button is not yet disabled; unset callbacks simply
  // do nothing.
  if (busy_) return;
  if (period_ == Period::Annual) {
    if (callbacks_.onGenerateAnnual) callbacks_.onGenerateAnnual(year_, options_);
  } else if (callbacks_.onGenerateMonthly) {
    callbacks_.onGenerateMonthly(options_);
  }
}

}  // namespace cw
