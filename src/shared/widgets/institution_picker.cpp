/*
 * Builds a row of chips from the config and passes each pick to config_.onChanged, as an
 * institution's id, otherValue, or nullopt for no choice. Chip taps get there straight or through
 * tapChip, while the rows of the browse sheet come back through the overlay's finished signal. The
 * highlight is set once, in the constructor, and no pick changes it here: a new choice shows only
 * in a picker built with the new selectedId.
 */
#include "shared/widgets/institution_picker.h"

#include <QLabel>
#include <algorithm>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "shared/utils/color_parser.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

InstitutionPicker::InstitutionPicker(Config config, QWidget* parent) : QWidget(parent), config_(std::move(config)) {
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(makeLabel(config_.label, TextRole::BodySmall, true));
  auto* chipsHost = new QWidget;
  auto* flow = new FlowLayout(chipsHost, 8, 8);
  column->addWidget(chipsHost);

  // These point into config_'s own lists, so they stay good only while those vectors are left
  // alone; nothing past the constructor uses them.
  std::vector<const FinancialInstitution*> shown;
  const auto& sel = config_.selectedId;
  // A choice missing from the short list gets a chip of its own in front: with A and B in the
  // short list and Z chosen, the row reads Z, A, B. otherValue is no institution and is left to
  // the "Other" chip below. An id found in neither list adds nothing, and then no chip is
  // highlighted.
  if (sel && sel != config_.otherValue) {
    const bool inShort = std::any_of(config_.shortList.begin(), config_.shortList.end(),
                                     [&](const FinancialInstitution& f) { return f.id == *sel; });
    if (!inShort)
      for (const auto& f : config_.allInstitutions)
        if (f.id == *sel) {
          shown.push_back(&f);
          break;
        }
  }
  for (const auto& f : config_.shortList) shown.push_back(&f);

  auto styleChip = [&c](ChipButton* chip, bool selected) {
    chip->setHighlighted(selected);
    chip->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; border: 1.5px solid %2; }")
                                       .arg(cssColor(c.primaryContainer), cssColor(c.primary))
                                 : QStringLiteral("QPushButton { border: 1px solid %1; }").arg(cssColor(c.outlineVariant)));
  };
  for (const FinancialInstitution* f : shown) {
    auto* chip = new ChipButton(f->name);
    chip->setIcon(colorDotIcon(storedColorOr(f->primaryColor, QColor::fromRgba(kDefaultCategoryColor)), 16));
    // Taken by value into the click handler, so a tap is judged by the choice at build time, not
    // by what was tapped since.
    const bool selected = sel && *sel == f->id;
    styleChip(chip, selected);
    chip->setProperty("institutionId", f->id);
    const QString id = f->id;
    connect(chip, &QPushButton::clicked, this, [this, id, selected] { tapChip(id, selected); });
    flow->addWidget(chip);
    chips_.push_back(chip);
  }
  // The first test matters: two empty optionals compare equal, so without it a picker with no
  // choice and no otherValue would show a highlighted "Other".
  if (config_.otherValue && sel == config_.otherValue) {
    auto* other = new ChipButton(QStringLiteral("Other"));
    other->setObjectName(QStringLiteral("otherChip"));
    styleChip(other, true);
    other->setProperty("institutionId", QString());
    // This chip exists only while "Other" is the choice, so a tap on it can only clear the choice,
    // and only where allowNone permits that.
    connect(other, &QPushButton::clicked, this, [this] {
      if (config_.allowNone && config_.onChanged) config_.onChanged(std::nullopt);
    });
    flow->addWidget(other);
    chips_.push_back(other);
  }
  auto* browse = new ChipButton(QStringLiteral("Browse all"));
  browse->setObjectName(QStringLiteral("browseAll"));
  browse->setIcon(materialIcon(MaterialIcon::Search, c.primary));
  browse->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; font-size: 13pt; }")
                            .arg(cssColor(c.primary)));
  connect(browse, &QPushButton::clicked, this, [this] { openBrowseAll(); });
  flow->addWidget(browse);
}

// Reads back the property set on each chip while building. "Browse all" is never put in chips_, so
// it doesn't appear here.
QStringList InstitutionPicker::chipIds() const {
  QStringList ids;
  for (ChipButton* chip : chips_) ids << chip->property("institutionId").toString();
  return ids;
}

// Tapping an unselected chip reports its id; tapping the selected one clears the choice when
// allowNone is set and otherwise does nothing.
void InstitutionPicker::tapChip(const QString& id, bool selected) {
  if (!config_.onChanged) return;
  if (!selected) {
    config_.onChanged(id);
  } else if (config_.allowNone) {
    config_.onChanged(std::nullopt);
  }
}

// Each row finishes the sheet with a string, and the handler at the end turns that string into the
// value for onChanged. The overlay is returned while still open; the result comes later.
ModalOverlay* InstitutionPicker::openBrowseAll() {
  auto* sheet = new PickerSheetFrame(config_.label);
  // A distinct marker for "None", since a dismissal has no result either.
  static const QString kNone = QStringLiteral("\x01none");
  if (config_.allowNone) {
    ClickableRow* row = makePickerRow(nullptr, QStringLiteral("None"), QString(), false);
    row->setProperty("rowId", kNone);
    connect(row, &ClickableRow::clicked, sheet, [sheet] { sheet->finish(kNone); });
    sheet->list()->addWidget(row);
  }
  for (const auto& f : config_.allInstitutions) {
    ClickableRow* row = makePickerRow(new CategoryColorCircle(f.primaryColor, 8), f.name, QString(),
                                      config_.selectedId && *config_.selectedId == f.id);
    row->setProperty("rowId", f.id);
    const QString id = f.id;
    connect(row, &ClickableRow::clicked, sheet, [sheet, id] { sheet->finish(id); });
    sheet->list()->addWidget(row);
  }
  // The row carries otherValue itself, so onChanged receives it just as it would an institution's
  // id.
  if (config_.otherValue) {
    ClickableRow* row = makePickerRow(nullptr, QStringLiteral("Other (Community Bank)"), QString(), false);
    const QString other = *config_.otherValue;
    row->setProperty("rowId", other);
    connect(row, &ClickableRow::clicked, sheet, [sheet, other] { sheet->finish(other); });
    sheet->list()->addWidget(row);
  }
  // Takes up the spare height, so a short list stays at the top instead of spreading out.
  sheet->list()->addStretch();
  OverlayOptions options;
  options.maxWidth = 400;
  ModalOverlay* overlay = ModalOverlay::open(this, sheet, options);
  QPointer<InstitutionPicker> self(this);
  connect(overlay, &ModalOverlay::finished, this, [self](const QVariant& r) {
    // An invalid result means the sheet was dismissed: the earlier choice stands and onChanged
    // isn't called.
    if (!self || !r.isValid() || !self->config_.onChanged) return;
    const QString id = r.toString();
    // The optional is spelled out because nullopt and a plain QString have no common type for the
    // two branches.
    self->config_.onChanged(id == kNone ? std::nullopt : std::optional<QString>(id));
  });
  return overlay;
}

}  // namespace cw
