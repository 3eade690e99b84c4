/*
 * Builds the editable rows of the batch screen, as table lines or as cards, with their drop-downs
 * and the merchant suggestion list. Widgets are filled from a row's values when they are made, and
 * later input is handed to the screen; no code here refreshes a sign, date or label afterwards. A
 * drop-down is made first and wired second, because the wiring reads the kind and the choice left
 * on the box. The suggestion list remembers the row it was opened for, and a pick gives the text
 * to that row and the category to the screen.
 */
#include "features/expenses/ui/batch_expense_screen/batch_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/expenses/batch_entry_logic.h"
#include "features/expenses/ui/batch_expense_screen.h"
#include "shared/finance/income_source_types.h"
#include "shared/utils/color_parser.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_rows.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Table column widths; the heading uses the same.
constexpr int kGridDateWidth = 156;
constexpr int kNameWidth = 170;
// Width of the amount field alone. The heading and the table cell both add 20 for the sign, 92 +
// 20 = 112, so the two sums must stay equal or the columns drift apart.
constexpr int kGridAmountWidth = 92;
constexpr int kCategoryWidth = 140;
constexpr int kFlagWidth = 58;
constexpr int kColumnGap = 8;
constexpr int kMobileAmountWidth = 110;
constexpr int kPopupMaxWidth = 230;
constexpr int kPopupMaxHeight = 220;

// The sign is fixed when the label is made: it takes the flag as a plain value and does not follow
// the income box. `withBlank` adds a space for the table, where sign and field touch with spacing
// 0; the card has layout spacing of 6 instead.
QLabel* signLabel(bool income, bool withBlank) {
  const ColorScheme& c = appColors();
  auto* sign = makeBoldLabel(income ? (withBlank ? QStringLiteral("+ ") : QStringLiteral("+"))
                                    : (withBlank ? QStringLiteral("- ") : QStringLiteral("-")),
                             TextRole::BodyMedium);
  sign->setObjectName(QStringLiteral("amountSign"));
  sign->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(income ? c.primary : c.error)));
  return sign;
}

QLabel* gridHeadingLabel(const QString& text, int width) {
  QLabel* l = makeBoldLabel(text, TextRole::LabelMedium);
  if (width > 0) l->setFixedWidth(width);
  return l;
}

// `addItem` stores the value under Qt::UserRole, while connectBatchDropDown reads it back with
// kChoiceValueRole. An action is recognised only as long as both name the same role.
void addActionItem(QComboBox* combo, const QString& text, const char* value) {
  combo->addItem(materialIcon(MaterialIcon::Add, appColors().primary), text, QString::fromLatin1(value));
}

// The box has no text of its own, so the spoken name is what a screen reader gets. The state is
// set before the caller connects `toggled`, so filling in a row does not report a change.
QCheckBox* flagBox(const char* name, const QString& spoken, bool checked) {
  auto* box = new QCheckBox;
  box->setObjectName(QLatin1String(name));
  box->setAccessibleName(spoken);
  box->setChecked(checked);
  return box;
}

}  // namespace

// QLineEdit runs even text set by code through its validator, which may rewrite it. Taking the
// validator off for the one call avoids that, and putting it back leaves later typing formatted.
// The field does not own its validator, so setting null does not delete it. `textChanged` still
// fires if the text differs.
void setTextAsGiven(QLineEdit* edit, const QString& text) {
  const QValidator* formatting = edit->validator();
  edit->setValidator(nullptr);
  edit->setText(text);
  edit->setValidator(formatting);
}

// Card mode matters for income alone; an expense has a category in both modes. The order of the
// tests must match makeBatchRowDropDown, or the label would name another list than the one shown.
QString batchDropDownLabel(bool isCard, bool income) {
  if (!income) return QStringLiteral("Category");
  return isCard ? QStringLiteral("Credit Type") : QStringLiteral("Income Type");
}

// Picks one of three lists and records which in the "kind" property. connectBatchDropDown decides
// by that property which action a choice calls, so a new list needs a new kind in both places. The
// three current values are all passed in, but just the one that belongs to the list is used.
QComboBox* makeBatchRowDropDown(bool isCard, bool income, const std::vector<Category>& categories,
                                const QList<AppConfigDao::TextMap>& customTypes, bool withAddType,
                                const std::optional<QString>& categoryId, const QString& sourceType,
                                const QString& cashbackType) {
  QComboBox* combo = makeChoiceBox(QStringLiteral("rowDropDown"));
  combo->setAccessibleName(isCard || !income ? QStringLiteral("Category") : QStringLiteral("Type"));
  if (income && isCard) {
    combo->setProperty("kind", QStringLiteral("creditType"));
    for (const BatchTypeChoice& t : cardCreditTypes()) addColorItem(combo, t.label, t.color, t.code);
    selectChoice(combo, cashbackType);
  } else if (income) {
    combo->setProperty("kind", QStringLiteral("incomeType"));
    for (const BuiltInSourceType& t : builtInSourceTypes()) addColorItem(combo, t.label, colorToHex(t.color), t.code);
    for (const AppConfigDao::TextMap& t : customTypes)
      addColorItem(combo, t.value(QStringLiteral("label")), colorToHex(customSourceTypeColor(t)),
                   t.value(QStringLiteral("code")));
    // Offered on request only, since the handler does nothing for this entry when its caller gives
    // no `addSourceType`.
    if (withAddType) addActionItem(combo, QStringLiteral("Add Type"), kAddSourceTypeValue);
    selectChoice(combo, sourceType);
  } else {
    combo->setProperty("kind", QStringLiteral("category"));
    combo->setPlaceholderText(QStringLiteral("--"));
    // An invalid QVariant marks "None". The handler tells it apart with `isValid()` and passes on
    // nullopt rather than an empty id.
    combo->addItem(QStringLiteral("None"), QVariant());
    for (const Category& c : offeredBatchCategories(categories, false))
      addColorItem(combo, c.name, colorToHex(parseCategoryColor(c.color, appColors().outlineVariant.rgba())), c.id);
    addActionItem(combo, QStringLiteral("Add Category"), kAddCategoryValue);
    // An id that is not on offer selects nothing, so the box shows the "--" placeholder. Falling
    // back to "None" would claim a choice that was not made; the row's own id is not changed here.
    if (isBatchCategoryOffered(categories, false, categoryId)) selectChoice(combo, categoryId);
    else combo->setCurrentIndex(-1);
  }
  return combo;
}

// Call this after the box has its entries and its choice, because kind and index are read right
// away. It listens to `activated`, which fires for the user's choices and not for
// `setCurrentIndex`, so code can move the selection without calling an action. A category box
// needs both `setCategory` and `addCategory` filled in; `addSourceType` may be empty. The
// connection ends when `context` is destroyed.
void connectBatchDropDown(QComboBox* combo, QObject* context, BatchDropDownActions actions) {
  const QString kind = combo->property("kind").toString();
  combo->setProperty("shownIndex", combo->currentIndex());
  QObject::connect(combo, &QComboBox::activated, context, [combo, kind, actions = std::move(actions)](int index) {
    const QVariant value = combo->itemData(index, kChoiceValueRole);
    const QString code = value.toString();
    const bool addCategory = code == QLatin1String(kAddCategoryValue);
    if (addCategory || code == QLatin1String(kAddSourceTypeValue)) {
      // By now the box already shows the add entry. With choice 2 shown and "Add Category" pressed
      // at index 7, "shownIndex" is still 2 and the box goes back there. This comes before the
      // action because the action may replace the box.
      combo->setCurrentIndex(combo->property("shownIndex").toInt());
      if (addCategory) actions.addCategory();
      else if (actions.addSourceType) actions.addSourceType();
      return;
    }
    // Reached only by entries that are not actions, so an add entry can never become the choice to
    // go back to.
    combo->setProperty("shownIndex", index);
    if (kind == QLatin1String("category")) actions.setCategory(value.isValid() ? std::optional<QString>(code)
                                                                               : std::nullopt);
    else if (code.isEmpty()) return;  // an empty type is no choice
    else if (kind == QLatin1String("creditType")) actions.setCashbackType(code);
    else actions.setSourceType(code);
  });
}

// Lays out the screen's rows as they are at this moment. The class has no way to add or drop a row
// later, so a changed row list calls for a new grid. The heading exists in the table only; cards
// carry their own labels.
BatchGrid::BatchGrid(BatchExpenseScreen* screen, bool narrow, QWidget* parent)
    : QWidget(parent), screen_(screen), narrow_(narrow) {
  setObjectName(narrow ? QStringLiteral("batchCards") : QStringLiteral("batchTable"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 16);
  column->setSpacing(narrow ? 10 : 0);
  if (!narrow) {
    auto* heading = new QWidget;
    heading->setObjectName(QStringLiteral("batchHeading"));
    heading->setFixedHeight(36);
    heading->setAttribute(Qt::WA_StyledBackground);
    heading->setStyleSheet(QStringLiteral("#batchHeading { background: %1; border-radius: 8px; }")
                               .arg(cssColor(appColors().surfaceContainerLow)));
    auto* h = new QHBoxLayout(heading);
    h->setContentsMargins(4, 0, 4, 0);
    h->setSpacing(kColumnGap);
    h->addWidget(gridHeadingLabel(QStringLiteral("Date"), kGridDateWidth));
    h->addWidget(gridHeadingLabel(QStringLiteral("Name"), kNameWidth));
    auto* amount = gridHeadingLabel(QStringLiteral("Amount"), kGridAmountWidth + 20);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(amount);
    h->addWidget(gridHeadingLabel(QStringLiteral("Category"), kCategoryWidth));
    h->addWidget(
        gridHeadingLabel(screen->isCard() ? QStringLiteral("Cashback") : QStringLiteral("Income"), kFlagWidth));
    h->addWidget(gridHeadingLabel(QStringLiteral("Pending"), kFlagWidth));
    // Takes up the space over the edit, save and remove buttons, which have no heading, and keeps
    // the titles packed to the left like the cells below.
    h->addStretch(1);
    column->addWidget(heading);
  }
  for (const auto& row : screen->rows()) {
    QWidget* w = buildRowCells(row.get(), narrow);
    // Kept in the order of the screen's rows, which is what makes rowWidget(i) match row i. Layout
    // positions do not match in the table: heading and dividers count there, so row 2 sits at
    // position 1 + 2 * 2 = 5.
    rowWidgets_.push_back(w);
    column->addWidget(w);
    if (!narrow) column->addWidget(makeDivider());
  }
  column->addSpacing(12);
  column->addWidget(addRowButton());
  column->addStretch(1);
}

// Gives null for an index outside the rows present at construction: with three rows, both -1 and 3
// return null. The grid keeps ownership of the widget.
QWidget* BatchGrid::rowWidget(int index) const {
  if (index < 0 || index >= static_cast<int>(rowWidgets_.size())) return nullptr;
  return rowWidgets_[static_cast<size_t>(index)];
}

QWidget* BatchGrid::addRowButton() {
  QPushButton* add = makeButton(QStringLiteral("+ Add Row"), ButtonVariant::Outlined);
  add->setObjectName(QStringLiteral("addRow"));
  add->setIcon(materialIcon(MaterialIcon::AddCircleOutline, appColors().primary));
  add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The lambda carries its own guarded pointer and does not touch the grid. That way it still
  // holds if the screen is gone, or if adding a row replaces the grid during the click.
  QPointer<BatchExpenseScreen> screen(screen_);
  connect(add, &QPushButton::clicked, this, [screen] {
    if (screen) screen->addRow();
  });
  return add;
}

// Day back, date and day forward in one cell, used by both layouts. The handlers hold `row` as a
// raw pointer and the guard covers the screen alone, so a row must live as long as its cells can
// be clicked.
QWidget* BatchGrid::dateCell(BatchPendingRow* row) {
  const ColorScheme& c = appColors();
  auto* cell = new QWidget;
  cell->setObjectName(QStringLiteral("dateCell"));
  auto* h = new QHBoxLayout(cell);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  QPointer<BatchExpenseScreen> screen(screen_);
  QToolButton* minus = makeIconButton(MaterialIcon::Remove, QStringLiteral("-1 day"), true);
  minus->setObjectName(QStringLiteral("dayBack"));
  connect(minus, &QToolButton::clicked, this, [screen, row] {
    if (screen) screen->stepDate(row, -1);
  });
  // The text is a snapshot of the row's date. The step buttons just ask the screen to change the
  // date; they do not rewrite this text.
  auto* date = new QPushButton(formatDate(row->values.date.toMSecsSinceEpoch()));
  date->setObjectName(QStringLiteral("dateText"));
  date->setFlat(true);
  date->setCursor(Qt::PointingHandCursor);
  date->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 2px; color: %1; "
                                     "text-decoration: underline; background: transparent; }")
                          .arg(cssColor(c.primary)));
  connect(date, &QPushButton::clicked, this, [screen, row] {
    if (screen) screen->pickDate(row);
  });
  QToolButton* plus = makeIconButton(MaterialIcon::Add, QStringLiteral("+1 day"), true);
  plus->setObjectName(QStringLiteral("dayForward"));
  connect(plus, &QToolButton::clicked, this, [screen, row] {
    if (screen) screen->stepDate(row, 1);
  });
  h->addWidget(minus);
  h->addWidget(date);
  h->addWidget(plus);
  h->addStretch(1);
  return cell;
}

// Makes the drop-down from the row's present values and sends choices to the screen. The list
// depends on the income flag at this moment, so a flipped flag needs a newly made box.
QWidget* BatchGrid::dropDown(BatchPendingRow* row) {
  const BatchRowData& v = row->values;
  QComboBox* combo = makeBatchRowDropDown(screen_->isCard(), v.isIncome, screen_->categories(),
                                          screen_->customSourceTypes(), true, v.categoryId, v.sourceType,
                                          v.cashbackType);
  QPointer<BatchExpenseScreen> s(screen_);
  // Wraps a plain function so that it runs with this row and only while the screen exists. It
  // takes a function pointer, which is why the lambdas given to it may not capture anything. It
  // fits the two type actions, which take a code; the other three have different parameters and
  // carry the same check themselves.
  auto on = [s, row](void (*act)(BatchExpenseScreen*, BatchPendingRow*, const QString&)) {
    return [s, row, act](const QString& code) {
      if (s) act(s, row, code);
    };
  };
  connectBatchDropDown(
      combo, this,
      {.setCategory =
           [s, row](const std::optional<QString>& id) {
             if (s) s->setCategory(row, id);
           },
       .setSourceType = on([](BatchExpenseScreen* x, BatchPendingRow* r, const QString& c) { x->setSourceType(r, c); }),
       .setCashbackType =
           on([](BatchExpenseScreen* x, BatchPendingRow* r, const QString& c) { x->setCashbackType(r, c); }),
       .addCategory =
           [s, row] {
             if (s) s->addCategory(row);
           },
       .addSourceType =
           [s, row] {
             if (s) s->addSourceType(row);
           }});
  return combo;
}

// Makes the flag boxes and handlers once for both layouts, then places them in a table line or a
// card. The object names are the same in both, so a lookup by name works in either.
QWidget* BatchGrid::buildRowCells(BatchPendingRow* row, bool narrow) {
  const ColorScheme& c = appColors();
  QPointer<BatchExpenseScreen> screen(screen_);
  const BatchRowData& v = row->values;
  QCheckBox* income = flagBox("incomeBox", QStringLiteral("Income"), v.isIncome);
  QCheckBox* pending = flagBox("pendingBox", QStringLiteral("Pending"), v.isPending);
  connect(income, &QCheckBox::toggled, this, [screen, row](bool on) {
    if (screen) screen->setIncome(row, on);
  });
  connect(pending, &QCheckBox::toggled, this, [screen, row](bool on) {
    if (screen) screen->setPending(row, on);
  });
  // Joins a button to one of the three actions below. `act` and `row` are copied into the inner
  // lambda because it outlives this function.
  auto connectAction = [this, screen, row](QAbstractButton* b, void (*act)(BatchExpenseScreen*, BatchPendingRow*)) {
    connect(b, &QAbstractButton::clicked, this, [screen, row, act] {
      if (screen) act(screen, row);
    });
  };
  auto edit = [](BatchExpenseScreen* s, BatchPendingRow* r) { s->openEditor(r); };
  auto save = [](BatchExpenseScreen* s, BatchPendingRow* r) { s->saveSingleRow(r); };
  auto remove = [](BatchExpenseScreen* s, BatchPendingRow* r) { s->removeRow(r); };
  // The two text fields belong to the row and are only placed here. Adding them to a layout makes
  // the new cell their parent, and Qt deletes children with their parent, so fields that are to
  // outlive the grid must be taken out of it first.
  QLineEdit* merchant = row->merchantEdit();
  QLineEdit* amount = row->amountEdit();

  if (!narrow) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("batchRow"));
    line->setMinimumHeight(48);
    line->setMaximumHeight(56);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(kColumnGap);
    QWidget* date = dateCell(row);
    date->setFixedWidth(kGridDateWidth);
    h->addWidget(date);
    merchant->setPlaceholderText(QStringLiteral("Merchant..."));
    merchant->setFixedWidth(kNameWidth);
    h->addWidget(merchant);
    auto* amountBox = new QHBoxLayout;
    amountBox->setSpacing(0);
    amountBox->addStretch(1);
    amountBox->addWidget(signLabel(v.isIncome, true));
    amount->setFixedWidth(kGridAmountWidth);
    amountBox->addWidget(amount);
    auto* amountCell = new QWidget;
    // Room for the field (92) plus the sign (20). The stretch in front pushes both to the right,
    // under the right-aligned heading.
    amountCell->setFixedWidth(kGridAmountWidth + 20);
    amountCell->setLayout(amountBox);
    amountBox->setContentsMargins(0, 0, 0, 0);
    h->addWidget(amountCell);
    QWidget* combo = dropDown(row);
    combo->setFixedWidth(kCategoryWidth);
    h->addWidget(combo);
    // A check box is narrower than its column. The holder gives it the full 58 of the heading and
    // the stretch keeps it at the left edge, so the next column still lines up.
    for (QCheckBox* box : {income, pending}) {
      auto* holder = new QWidget;
      holder->setFixedWidth(kFlagWidth);
      auto* hl = new QHBoxLayout(holder);
      hl->setContentsMargins(0, 0, 0, 0);
      hl->addWidget(box);
      hl->addStretch(1);
      h->addWidget(holder);
    }
    QPushButton* editButton = makeButton(QStringLiteral("Edit"), ButtonVariant::Text);
    editButton->setObjectName(QStringLiteral("editRow"));
    connectAction(editButton, edit);
    h->addWidget(editButton);
    QToolButton* saveButton = makeIconButton(MaterialIcon::CheckCircleOutline, QStringLiteral("Save this row now"),
                                             true, c.primary);
    saveButton->setObjectName(QStringLiteral("saveRow"));
    connectAction(saveButton, save);
    h->addWidget(saveButton);
    QToolButton* removeButton =
        makeIconButton(MaterialIcon::RemoveCircleOutline, QStringLiteral("Remove row"), true, c.error);
    removeButton->setObjectName(QStringLiteral("removeRow"));
    connectAction(removeButton, remove);
    h->addWidget(removeButton);
    h->addStretch(1);
    return line;
  }

  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("batchRow"));
  // The selector names the card itself, which keeps the border off the labels and buttons inside
  // it.
  card->setStyleSheet(QStringLiteral("#batchRow { border: 1px solid %1; border-radius: 12px; }")
                          .arg(cssColor(c.outlineVariant)));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(12, 8, 12, 12);
  column->setSpacing(8);
  auto* top = new QHBoxLayout;
  top->addWidget(dateCell(row), 1);
  QToolButton* editButton = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit"), true);
  editButton->setObjectName(QStringLiteral("editRow"));
  connectAction(editButton, edit);
  QToolButton* saveButton = makeIconButton(MaterialIcon::CheckCircleOutline, QStringLiteral("Save row"), true, c.primary);
  saveButton->setObjectName(QStringLiteral("saveRow"));
  connectAction(saveButton, save);
  QToolButton* removeButton = makeIconButton(MaterialIcon::RemoveCircleOutline, QStringLiteral("Remove row"), true, c.error);
  removeButton->setObjectName(QStringLiteral("removeRow"));
  connectAction(removeButton, remove);
  top->addWidget(editButton);
  top->addWidget(saveButton);
  top->addWidget(removeButton);
  column->addLayout(top);
  merchant->setPlaceholderText(QStringLiteral("Merchant / description"));
  // The table gives this same field a fixed width of 170, which sets both minimum and maximum.
  // Both are released here, or a field that had been in the table would not fill the card.
  merchant->setMinimumWidth(0);
  merchant->setMaximumWidth(QWIDGETSIZE_MAX);
  column->addWidget(merchant);
  auto* amountLine = new QHBoxLayout;
  amountLine->setSpacing(6);
  amountLine->addWidget(signLabel(v.isIncome, false));
  amount->setFixedWidth(kMobileAmountWidth);
  amountLine->addWidget(amount);
  amountLine->addStretch(1);
  amountLine->addWidget(makeLabel(screen_->isCard() ? QStringLiteral("Cashback") : QStringLiteral("Income"),
                                  TextRole::BodySmall));
  amountLine->addWidget(income);
  amountLine->addSpacing(8);
  amountLine->addWidget(makeLabel(QStringLiteral("Pending"), TextRole::BodySmall));
  amountLine->addWidget(pending);
  column->addLayout(amountLine);
  column->addWidget(makeLabelledField(batchDropDownLabel(screen_->isCard(), v.isIncome), dropDown(row)));
  return card;
}

// A child of the screen rather than a window of its own, so it can open without taking the
// keyboard from the field. It starts hidden and is shown by showFor.
MerchantSuggestionPopup::MerchantSuggestionPopup(BatchExpenseScreen* screen) : QFrame(screen), screen_(screen) {
  setObjectName(QStringLiteral("merchantSuggestions"));
  setStyleSheet(QStringLiteral("#merchantSuggestions { background: %1; border: 1px solid %2; border-radius: 8px; }")
                    .arg(cssColor(appColors().surfaceContainerHigh), cssColor(appColors().outlineVariant)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("suggestionList"));
  // Without this, a press on the list would move the focus, the watch below would dismiss the
  // popup, and the entries would be gone before `itemClicked` arrives.
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setFrameShape(QFrame::NoFrame);
  QFont f = list_->font();
  f.setPixelSize(13);
  list_->setFont(f);
  column->addWidget(list_);
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(list_->row(item)); });
  // Leaving the field closes the list (a press on it keeps the focus there).
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (row_ && now != field_.data()) dismiss();
  });
  hide();
}

// Qt drops this connection itself only in the QObject destructor, after the members are gone. A
// focus change while the child widgets are being deleted could otherwise run the lambda on
// destroyed members.
MerchantSuggestionPopup::~MerchantSuggestionPopup() { disconnect(focusWatch_); }

// Fills the list for the text now in the row's merchant field and puts it right below. A null row,
// no match or a field that is not visible hides the popup. Meant to be called again as the text
// changes, since it replaces the earlier list.
void MerchantSuggestionPopup::showFor(BatchPendingRow* row, const std::vector<MerchantCategoryMapData>& maps) {
  QLineEdit* field = row ? row->merchantEdit() : nullptr;
  shown_ = field ? merchantSuggestions(maps, field->text()) : std::vector<MerchantCategoryMapData>{};
  row_ = row;
  field_ = field;
  list_->clear();
  // A null field always comes with an empty `shown_`, so the first test keeps the second from
  // using a null pointer.
  if (shown_.empty() || !field->isVisible()) {
    hide();
    return;
  }
  for (const MerchantCategoryMapData& m : shown_) list_->addItem(merchantDisplay(m.merchantNormalized));
  // The size hint is -1 or 0 when there is no usable row height, hence the 24. At 24 a line, three
  // entries give 3 * 24 + 10 = 82, and ten give 250, cut to 220.
  const int lineHeight = list_->sizeHintForRow(0) > 0 ? list_->sizeHintForRow(0) : 24;
  const int height = std::min(kPopupMaxHeight, lineHeight * static_cast<int>(shown_.size()) + 10);
  // Follows the field between 160 and 230: a field of 170 gives 170, one of 110 gives 160, one of
  // 400 gives 230.
  const int width = std::min(kPopupMaxWidth, std::max(field->width(), 160));
  // The popup's geometry is in the screen's coordinates, so the field's lower left corner is
  // mapped there. `mapTo` requires the screen to be an ancestor of the field.
  const QPoint at = field->mapTo(screen_, QPoint(0, field->height()));
  setGeometry(at.x(), at.y(), width, height);
  raise();
  show();
}

// Forgets the row as well as hiding, so that a late pick or focus change finds no row and does
// nothing.
void MerchantSuggestionPopup::dismiss() {
  row_ = nullptr;
  field_ = nullptr;
  shown_.clear();
  list_->clear();
  hide();
}

QStringList MerchantSuggestionPopup::shownTexts() const {
  QStringList out;
  // `isVisibleTo` also counts a popup that is open inside a screen not shown yet. Only a popup
  // that is itself hidden gives an empty list.
  if (!isVisible() && !isVisibleTo(parentWidget())) return out;
  for (int i = 0; i < list_->count(); ++i) out << list_->item(i)->text();
  return out;
}

void MerchantSuggestionPopup::pick(int index) {
  if (!row_ || index < 0 || index >= static_cast<int>(shown_.size())) return;
  // Row and suggestion are copied first because dismiss() clears both `row_` and `shown_`; a
  // reference into the vector would dangle.
  BatchPendingRow* row = row_;
  const MerchantCategoryMapData chosen = shown_[static_cast<size_t>(index)];
  dismiss();
  // The text goes in before the screen is told, so the screen finds the merchant already in the
  // row. It is formed as in the list, so the field gets what the user saw.
  row->setMerchantText(merchantDisplay(chosen.merchantNormalized));
  screen_->onMerchantSelected(row, chosen.categoryId);
}

}  // namespace cw
