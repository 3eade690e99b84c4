/*
 * Reads the data-folder paths and the stored pointer, gathers them in one Facts value and draws
 * them as labelled rows. load() does the reading and hands over to rebuild() only when the reading
 * went through; rebuild() then replaces the whole list widget and turns the stack from the spinner
 * to the list. The Refresh button in that list leads back into load(). rebuild() draws from
 * facts_, so facts_ has to be filled before it runs; the fallback notice is the exception and
 * comes straight from a DbPaths flag.
 */
#include "features/settings/ui/location_debug_panel.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/database/db_paths.h"
#include "core/database/location_pointer.h"
#include "base/errors.h"
#include "features/settings/ui/data_location_screen.h"
#include "shared/widgets/settings_support.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Keeps a row with an empty value readable: "" becomes "--", while other text passes unchanged.
QString orDashes(const QString& text) { return text.isEmpty() ? QStringLiteral("--") : text; }

// The card is made without a parent; the layout it is added to in rebuild() takes it over. Fill
// and ink come as a pair so that the text stays readable on the card's colour.
QWidget* noticeCard(const QString& text, const QColor& fill, const QColor& ink, const QString& objectName) {
  auto* card = new CardFrame;
  card->setObjectName(objectName);
  card->setFill(fill);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 12, 16, 12);
  QLabel* label = makeWrappedLabel(text, TextRole::BodyMedium);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ink)));
  column->addWidget(label);
  return card;
}

// The value label is named after the row plus "Value", so "rowPrimary" holds "rowPrimaryValue" and
// both can be found by name. The value is selectable with the mouse, so a path can be copied out.
QWidget* factRow(const QString& label, const QString& value, const QString& objectName) {
  auto* row = new QWidget;
  row->setObjectName(objectName);
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(4);
  QLabel* name = makeBoldLabel(label, TextRole::LabelSmall);
  name->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
  column->addWidget(name);
  QLabel* text = makeWrappedLabel(orDashes(value), TextRole::BodySmall);
  text->setObjectName(objectName + QStringLiteral("Value"));
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(text);
  column->addSpacing(4);
  column->addWidget(makeDivider());
  return row;
}

}  // namespace

// Builds the fixed frame only. The stack order matters, because load() and rebuild() switch by
// number: index 0 is the spinner, index 1 the list host. load() comes last since it uses both
// stack_ and listHost_.
LocationDebugPanel::LocationDebugPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("locationDebugPanel"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Location Debug"), true));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  stack_->addWidget(makeCentredSpinner(QStringLiteral("locationDebugProgress")));
  listHost_ = new QWidget;
  auto* hostColumn = new QVBoxLayout(listHost_);
  hostColumn->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(listHost_);
  column->addWidget(body, 1);
  load();
}

// Compares the paths as text. With primary "/data/custom" and default "/data/app", a working path
// "/data/custom/x.db" starts with the primary and the folders differ, so the result is true. If
// primary is the default folder itself, the second test makes it false, because the working file
// may lie there.
bool LocationDebugPanel::violatesR1(const QString& workingPath, const QString& primary, const QString& defaultDir) {
  return workingPath.startsWith(primary) && primary != defaultDir;
}

void LocationDebugPanel::load() {
  loaded_ = false;
  stack_->setCurrentIndex(0);
  // Filled as a local, so an exception halfway leaves facts_ as it was and never half new. After
  // such a failure loaded() is false while facts() still returns the earlier reading.
  Facts f;
  try {
    const DataLocationServices& s = dataLocationServices();
    // Both pointers are dereferenced below, so they are tested before any path is read.
    if (!s.paths || !s.secureStorage) throw StateError(QStringLiteral("The data folder is not set up"));
    const LocationPointer pointer(*s.secureStorage);
    f.primary = s.paths->getPrimaryDbDirectory();
    f.defaultDir = s.paths->getDefaultDbDirectory();
    const std::optional<QString> value = pointer.load();
    const std::optional<QString> source = pointer.source();
    f.workingPath = s.paths->getWorkingDbPath();
    // An absent pointer is a normal state, not an error: it gets its own text here, and "--" for
    // the source.
    f.pointerValue = value ? *value : QStringLiteral("(none -- using default)");
    f.pointerSource = source ? *source : QStringLiteral("--");
  } catch (const std::exception&) {
    return;  // only the size figure is guarded: the spinner stays
  }
  const QFileInfo entry(f.primary);
  f.primarySize = entry.exists() ? QString::number(entry.size()) + QStringLiteral(" bytes (stat)")
                                 : QStringLiteral("unavailable");
  // Needs all three paths, so it is worked out after the guarded reads have succeeded.
  f.r1Violation = violatesR1(f.workingPath, f.primary, f.defaultDir);
  facts_ = f;
  loaded_ = true;
  rebuild();
}

void LocationDebugPanel::rebuild() {
  // The list is rebuilt whole instead of row by row, since the notice cards come and go. On the
  // first run list_ is still null and there is nothing to discard.
  if (list_) discardWidget(list_);
  list_ = new QWidget;
  listHost_->layout()->addWidget(list_);
  QVBoxLayout* content = addScrollColumn(list_, QMargins(16, 16, 16, 24));
  content->setSpacing(8);
  const ColorScheme& c = appColors();
  if (facts_.r1Violation)
    content->addWidget(noticeCard(
        QStringLiteral("R1 VIOLATION: working DB path is inside the primary custom dir. This must never happen."),
        c.errorContainer, c.onErrorContainer, QStringLiteral("r1Card")));
  if (DbPaths::locationFallbackPending)
    content->addWidget(noticeCard(QStringLiteral("Fallback banner pending: custom folder was unreachable at boot."),
                                  c.tertiaryContainer, c.onTertiaryContainer, QStringLiteral("fallbackCard")));
  content->addWidget(factRow(QStringLiteral("Primary dir"), facts_.primary, QStringLiteral("rowPrimary")));
  content->addWidget(factRow(QStringLiteral("Default dir"), facts_.defaultDir, QStringLiteral("rowDefault")));
  content->addWidget(factRow(QStringLiteral("Pointer value"), facts_.pointerValue, QStringLiteral("rowPointer")));
  content->addWidget(factRow(QStringLiteral("Pointer source"), facts_.pointerSource, QStringLiteral("rowSource")));
  content->addWidget(factRow(QStringLiteral("Working DB path"), facts_.workingPath, QStringLiteral("rowWorking")));
  content->addWidget(factRow(QStringLiteral("Primary free space"), facts_.primarySize, QStringLiteral("rowSize")));
  content->addSpacing(8);
  QPushButton* refresh = makeButton(QStringLiteral("Refresh"), ButtonVariant::Outlined);
  refresh->setObjectName(QStringLiteral("debugRefresh"));
  // A press ends in rebuild(), which discards the list holding this very button while its clicked
  // signal is still being delivered.
  connect(refresh, &QPushButton::clicked, this, &LocationDebugPanel::load);
  content->addWidget(refresh, 0, Qt::AlignLeft);
  content->addStretch(1);
  // Switched last, so the spinner covers the list until all rows are in place.
  stack_->setCurrentIndex(1);
}

}  // namespace cw
