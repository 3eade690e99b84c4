/*
 * Shows a search field with clear and filter buttons above a row of category chips, and reports
 * what the user does through callbacks in its Config. A chip click only calls onCategoryChanged;
 * the chips look different once the caller answers with setConfig. setConfig stores the new
 * Config, rebuilds the chips and ends in textChanged, which works out what is visible from the
 * field's text and the Config together. The constructor makes the child widgets, then goes through
 * the same setConfig.
 */
#include "shared/widgets/tx_search_bar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

std::optional<QColor> hexToColor(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QString t = *text;
  if (t.startsWith('#')) t.remove(0, 1);
  if (t.size() != 6) return std::nullopt;
  bool ok = false;
  const uint rgb = t.toUInt(&ok, 16);
  // Six characters that are not all hex digits read as nothing as well.
  if (!ok) return std::nullopt;
  // "1A2B3C" parses to 0x1A2B3C; the added top byte 0xFF is the alpha, without which the colour
  // would be fully transparent.
  return QColor::fromRgba(0xFF000000u | rgb);
}

namespace {

class CategoryChip : public QPushButton {
 public:
  // A name like "Grocery & Food" shows as typed, not as a shortcut.
  CategoryChip(const TxSearchCategoryOption& option, bool selected) : QPushButton(literalAmpersands(option.label)) {
    const ColorScheme& c = appColors();
    const QColor color = option.color.value_or(c.outline);
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    QColor bg = color;
    bg.setAlpha(30);
    if (option.color) {
      setIcon(colorDotIcon(*option.color, 8));
      setIconSize(QSize(8, 8));
    }
    setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; border: 1.5px solid %2; border-radius: 16px;"
                                            " color: %2; font-weight: 600; padding: 4px 12px; }")
                                 .arg(cssColor(bg), cssColor(color))
                           : QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 16px;"
                                            " color: %3; font-weight: 400; padding: 4px 12px; }")
                                 .arg(cssColor(c.surfaceContainerHighest), cssColor(c.outlineVariant),
                                      cssColor(c.onSurfaceVariant)));
  }

 protected:
  // A click would toggle the checked state by itself. With this left empty, the chip stays as the
  // Config had it until the caller accepts the new category.
  void nextCheckState() override {}
};

}  // namespace

TxSearchBar::TxSearchBar(Config config, QLineEdit* controller, QWidget* parent)
    : QWidget(parent), field_(controller ? controller : new QLineEdit) {
  setObjectName(QStringLiteral("TxSearchBar"));
  const ColorScheme& c = appColors();
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#TxSearchBar { background: %1; }").arg(cssColor(c.surfaceContainerLow)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 8, 12, 8);
  column->setSpacing(6);
  auto* top = new QHBoxLayout;
  top->setSpacing(4);
  field_->setObjectName(QStringLiteral("searchField"));
  field_->addAction(materialIcon(MaterialIcon::Search, c.outline), QLineEdit::LeadingPosition);
  top->addWidget(field_, 1);
  clear_ = makeIconButton(MaterialIcon::Close, QStringLiteral("Clear"), true);
  clear_->setObjectName(QStringLiteral("clearSearch"));
  connect(clear_, &QToolButton::clicked, this, [this] {
    field_->clear();
    if (config_.onCategoryChanged) config_.onCategoryChanged(std::nullopt);
  });
  top->addWidget(clear_);
  auto* filterHost = new QWidget;
  auto* filterLayout = new QHBoxLayout(filterHost);
  filterLayout->setContentsMargins(0, 0, 0, 0);
  filter_ = makeIconButton(MaterialIcon::Tune, QStringLiteral("More filters"));
  filter_->setObjectName(QStringLiteral("moreFilters"));
  connect(filter_, &QToolButton::clicked, this, [this] {
    if (config_.onMoreFilters) config_.onMoreFilters();
  });
  filterLayout->addWidget(filter_);
  filterDot_ = new QWidget(filter_);
  filterDot_->setObjectName(QStringLiteral("filterDot"));
  filterDot_->setFixedSize(8, 8);
  filterDot_->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(cssColor(c.primary)));
  filterDot_->move(28, 4);
  top->addWidget(filterHost);
  // Joining the column makes the field a child of the bar, also one the caller passed in, so it is
  // deleted with the bar.
  column->addLayout(top);
  chipScroll_ = new QScrollArea;
  chipScroll_->setObjectName(QStringLiteral("chipRow"));
  chipScroll_->setFrameShape(QFrame::NoFrame);
  chipScroll_->setWidgetResizable(true);
  chipScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll_->setFixedHeight(40);
  auto* chipsHost = new QWidget;
  chips_ = new QHBoxLayout(chipsHost);
  chips_->setContentsMargins(0, 0, 0, 0);
  chips_->setSpacing(8);
  chipScroll_->setWidget(chipsHost);
  column->addWidget(chipScroll_);
  connect(field_, &QLineEdit::textChanged, this, &TxSearchBar::textChanged);
  // Comes last because it works on the widgets made above. It also runs textChanged, so a field
  // that arrives with text shows its clear button.
  setConfig(std::move(config));
}

void TxSearchBar::setConfig(Config config) {
  config_ = std::move(config);
  field_->setPlaceholderText(config_.hint);
  // The hint says what is searched ("Search charges..."): the field's name.
  if (field_->accessibleName().isEmpty()) nameField(field_, QString(config_.hint).remove(QStringLiteral("...")));
  const ColorScheme& c = appColors();
  filter_->parentWidget()->setVisible(bool(config_.onMoreFilters));
  filter_->setIcon(materialIcon(MaterialIcon::Tune, config_.filtersActive ? c.primary : c.onSurfaceVariant));
  filterDot_->setVisible(config_.filtersActive);
  rebuildChips();
  textChanged();
}

// isHidden() reads the row's own flag, so the answer also holds before the bar is on screen, when
// isVisible() is false.
bool TxSearchBar::chipRowVisible() const { return !chipScroll_->isHidden(); }

void TxSearchBar::textChanged() {
  clear_->setVisible(!field_->text().isEmpty());
  // Spaces alone do not open the chips, though they do show the clear button. A selected category
  // keeps the row open over an empty field, so it can still be clicked off.
  chipScroll_->setVisible(!config_.categories.empty() &&
                          (!field_->text().trimmed().isEmpty() || config_.selectedCategoryId.has_value()));
}

void TxSearchBar::rebuildChips() {
  // Deletion has to wait: the caller may call setConfig from inside a chip's click, while that
  // chip is still emitting.
  clearLayoutLater(chips_);
  for (const TxSearchCategoryOption& option : config_.categories) {
    // No id at all already means that no category filter is set, so the option for rows without a
    // category needs an id of its own.
    const QString id = option.id.value_or(QString::fromLatin1(kUnspecifiedCategoryId));
    const bool selected = config_.selectedCategoryId == id;
    auto* chip = new CategoryChip(option, selected);
    chip->setObjectName(QStringLiteral("categoryChip"));
    chip->setProperty("optionId", id);
    // id and selected are copied because option refers into config_.categories, which the next
    // setConfig replaces.
    connect(chip, &QPushButton::clicked, this, [this, id, selected] {
      if (!config_.onCategoryChanged) return;
      // Clicking the selected chip reports nothing, which takes the filter off; another chip
      // reports its id.
      config_.onCategoryChanged(selected ? std::nullopt : std::optional<QString>(id));
    });
    chips_->addWidget(chip);
  }
  chips_->addStretch();
}

}  // namespace cw
