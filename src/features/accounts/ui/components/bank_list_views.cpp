/*
 * Builds the three looks of the bank account list: a table grouped by account type, a grid of
 * tiles, and expandable cards grouped by institution, along with the shared add row and the empty
 * state. The list classes keep a BankListInput in BankListView and turn it into widgets in
 * build(), which rebuild() runs; a constructor rebuilds once and setInput() does so again with new
 * data. Table rows and tiles open the account's page through pageTap, while the cards hand their
 * presses to BankGroupedActions. Masks and estimates are read from the input during a build, so a
 * change to them shows after the next one. Expanded ids and the tour flag live in BankGroupedList
 * itself and so outlast a rebuild.
 */
#include "features/accounts/ui/components/bank_list_views.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "features/accounts/ui/components/account_list_header.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "features/accounts/ui/components/bank_account_widgets.h"
#include "features/accounts/ui/components/empty_state.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/services/demo_state.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The inks and the snapshot fills are used as they stand; apyChip thins the APY fill to 15 percent
// before painting it.
constexpr QRgb kApyChipInk = 0xFF2E7D32;
constexpr QRgb kApyChipFill = 0xFF4CAF50;
constexpr QRgb kVerifiedInk = 0xFF166534;
constexpr QRgb kVerifiedFill = 0xFFDCFCE7;
constexpr QRgb kUnverifiedInk = 0xFF7A4D00;
constexpr QRgb kUnverifiedFill = 0xFFFFF3CD;

// A weight of zero or less leaves font-weight out of the style sheet, so the text role's own
// weight stays in force.
QLabel* bankListLabel(const QString& text, TextRole role, const QColor& color, int weight = -1) {
  QLabel* l = makeLabel(text, role);
  QString css = QStringLiteral("color: %1;").arg(cssColor(color));
  if (weight > 0) css += QStringLiteral(" font-weight: %1;").arg(weight);
  l->setStyleSheet(css);
  return l;
}

// A width of 0 leaves the caption free to stretch, as the ACCOUNT caption does; a positive width
// pins it to a table column.
QLabel* bankListCaption(const QString& text, int width, Qt::Alignment align = Qt::AlignLeft) {
  QLabel* l = bankListLabel(text, TextRole::LabelSmall, appColors().onSurfaceVariant, 600);
  QFont f = l->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  l->setFont(f);
  if (width > 0) l->setFixedWidth(width);
  l->setAlignment(align | Qt::AlignVCenter);
  return l;
}

QWidget* typeChip(const QString& label) {
  const ColorScheme& c = appColors();
  QLabel* l = makePill(label.toLower(), c.onPrimaryContainer, c.primaryContainer, 8, 2, 6);
  l->setObjectName(QStringLiteral("typeChip"));
  return l;
}

QWidget* apyChip(double apy) {
  // QColor built from a QRgb ignores the alpha byte, so the translucency has to be set separately.
  QColor fill(kApyChipFill);
  fill.setAlphaF(0.15);
  // Two decimals are always printed: 4.5 reads "APY 4.50%".
  QLabel* l = makePill(QStringLiteral("APY ") + QString::number(apy, 'f', 2) + QLatin1Char('%'), QColor(kApyChipInk),
                       fill, 6, 2, 6, 11, 600);
  l->setObjectName(QStringLiteral("apyChip"));
  return l;
}

// The tick and the green pair go with a verified balance, the amber pair without a tick with the
// rest. The flag is also kept as a property, so it can be read without parsing the text.
QWidget* snapChip(const QString& label, bool verified) {
  QLabel* l = verified ? makePill(QStringLiteral("✓ ") + label, QColor(kVerifiedInk), QColor(kVerifiedFill), 8, 2, 6,
                                  11, 600)
                       : makePill(label, QColor(kUnverifiedInk), QColor(kUnverifiedFill), 8, 2, 6, 11, 600);
  l->setObjectName(QStringLiteral("snapChip"));
  l->setProperty("verified", verified);
  return l;
}

// An empty optional never equals "checking", so an account without a type gets the savings icon,
// like every other type.
MaterialIcon tableTypeIcon(const std::optional<QString>& type) {
  return type == QLatin1String("checking") ? MaterialIcon::AccountBalance : MaterialIcon::Savings;
}

// The group caption of the table: "CHECKING · 2" and the total.
QWidget* bankGroupLabel(const QString& text, const std::optional<QString>& total) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("groupLabel"));
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(16, 14, 16, 6);
  auto make = [](const QString& t) {
    QLabel* l = bankListLabel(t, TextRole::LabelSmall, appColors().primary, 700);
    QFont f = l->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    l->setFont(f);
    return l;
  };
  QLabel* l = make(text);
  l->setObjectName(QStringLiteral("groupText"));
  h->addWidget(l);
  h->addStretch(1);
  // Without a total the caption stands alone; the stretch before it keeps it at the left edge
  // either way.
  if (total) {
    QLabel* t = make(*total);
    t->setObjectName(QStringLiteral("groupTotal"));
    h->addWidget(t);
  }
  return w;
}

// The table's fixed columns, in order: type, balance, last update, APY.
constexpr int kBankTableColumns = 4;
// The index into this array is the column number that the header and the rows pass to
// BankTableColumnFit::add, so a new order here must be followed in headerStrip and in
// BankTableList::build.
constexpr int kBankTableSpecWidths[kBankTableColumns] = {110, 120, 150, 90};
// What a row holds besides its name and fixed columns: 16 + 16 of margin,
// the 36-pixel icon and 12 after it, 16 before the last update, the chevron.
constexpr int kBankTableRowChrome = 16 + 16 + 36 + 12 + 16 + 20;

// Keeps the columns at their widths while the longest account name fits
// beside them; else each column narrows to what it shows (never more than
// its width), so the name is not cut while the columns have room to spare.
class BankTableColumnFit : public QObject {
 public:
  // The header stands for all rows: it shares one layout without margins with them, so its width
  // is theirs. Being its parent, the header also deletes this object, and nobody else has to.
  BankTableColumnFit(QWidget* header, int nameWidth) : QObject(header), nameWidth_(nameWidth) {
    header->installEventFilter(this);
  }
  // Registers a cell and raises the column's shown width to the widest content so far. The caption
  // counts as well, so a narrowed column still has room for its heading.
  void add(int column, QWidget* cell, int shown) {
    cells_[column].push_back(cell);
    shown_[column] = std::max(shown_[column], shown);
  }
  // Returning false lets the header handle its resize as usual; this filter just listens.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) fit(static_cast<QWidget*>(watched)->width());
    return false;
  }

 private:
  // The fixed widths add up to 470 and the chrome to 116, so with a longest name of 200 the full
  // widths need a row of 786 pixels. At 700 the name would get 114, so the columns narrow: a
  // balance column showing 64 pixels becomes 64 + 12 = 76, while one showing 130 stays at its cap
  // of 120. The pixels given up go to the name, the one stretching part of the row.
  void fit(int rowWidth) {
    int fixed = 0;
    for (int w : kBankTableSpecWidths) fixed += w;
    const bool roomy = rowWidth - kBankTableRowChrome - fixed >= nameWidth_;
    for (int c = 0; c < kBankTableColumns; ++c) {
      const int width = roomy ? kBankTableSpecWidths[c] : std::min(kBankTableSpecWidths[c], shown_[c] + kColumnGap);
      for (const QPointer<QWidget>& cell : cells_[c])
        if (cell && (cell->width() != width || cell->minimumWidth() != width)) cell->setFixedWidth(width);
    }
  }
  // Added to the measured content when a column narrows, so that neighbouring columns do not
  // touch.
  static constexpr int kColumnGap = 12;
  int nameWidth_;
  // The rows are the header's siblings: one may go first.
  std::vector<QPointer<QWidget>> cells_[kBankTableColumns];
  // Starts at zero and only grows; a rebuild makes a new object along with the new header, so old
  // widths do not linger.
  int shown_[kBankTableColumns] = {};
};

// The widget has not been shown yet, so its style must be applied first; otherwise the size hint
// could come from the unstyled font and padding.
int shownWidth(QWidget* w) {
  w->ensurePolished();
  return w->sizeHint().width();
}

// The narrow table keeps just the ACCOUNT and BALANCE captions and sets *fit to null, leaving the
// balance column at its fixed width. In the wide table *fit belongs to the returned header and
// must not be used after that is gone.
QWidget* headerStrip(bool wide, BankTableColumnFit** fit, int nameWidth) {
  const ColorScheme& c = appColors();
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tableHeaderRow"));
  w->setAttribute(Qt::WA_StyledBackground);
  w->setStyleSheet(QStringLiteral("#tableHeaderRow { background: %1; }").arg(cssColor(c.surfaceContainerLow)));
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(16, 10, 16, 10);
  h->setSpacing(0);
  *fit = wide ? new BankTableColumnFit(w, nameWidth) : nullptr;
  // Reads *fit, so the assignment above has to come first. The text is measured by its font
  // because the label itself is already pinned to the full column width.
  auto caption = [&](const QString& text, int column, Qt::Alignment align = Qt::AlignLeft) {
    QLabel* l = bankListCaption(text, kBankTableSpecWidths[column], align);
    if (*fit) (*fit)->add(column, l, QFontMetrics(l->font()).horizontalAdvance(text));
    h->addWidget(l);
  };
  h->addWidget(bankListCaption(QStringLiteral("ACCOUNT"), 0), 1);
  if (wide) caption(QStringLiteral("TYPE"), 0);
  caption(QStringLiteral("BALANCE"), 1, Qt::AlignRight);
  if (wide) {
    // The same gap stands before the last update in the rows and is counted in
    // kBankTableRowChrome; change all three together.
    h->addSpacing(16);
    caption(QStringLiteral("LAST UPDATE"), 2);
    caption(QStringLiteral("APY"), 3);
  }
  h->addSpacing(24);
  return w;
}

}  // namespace

QWidget* makeListAddRow(const QString& label, std::function<void()> onTap) {
  const ColorScheme& c = appColors();
  auto* outer = new QWidget;
  outer->setObjectName(QStringLiteral("listAddRow"));
  auto* ov = new QVBoxLayout(outer);
  ov->setContentsMargins(16, 4, 16, 4);
  auto* row = new TapArea(std::move(onTap));
  row->setObjectName(QStringLiteral("listAddRowTap"));
  row->setStyleSheet(QStringLiteral("#listAddRowTap { border: 1px solid %1; border-radius: 8px; }")
                         .arg(cssColor(c.outlineVariant)));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(12, 12, 12, 12);
  h->setSpacing(6);
  // This stretch and the one after the label share the spare width, which centres the icon and
  // text.
  h->addStretch(1);
  h->addWidget(new IconView(MaterialIcon::Add, 16, c.outline));
  auto* text = new ElidedLabel(label);
  text->setObjectName(QStringLiteral("listAddRowLabel"));
  text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  QFont f = text->font();
  f.setPixelSize(13);
  f.setWeight(QFont::Normal);
  text->setFont(f);
  text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  h->addWidget(text);
  h->addStretch(1);
  ov->addWidget(row);
  return outer;
}

BankAccountsEmptyState::BankAccountsEmptyState(std::function<void()> onAdd, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BankAccountsEmptyState"));
  buildEmptyState(this,
                  {.icon = MaterialIcon::AccountBalance,
                   .title = QStringLiteral("No bank accounts yet."),
                   .titleRole = TextRole::TitleLarge,
                   .body = QStringLiteral("Add your first account to start tracking your True Available Balance."),
                   .buttonText = QStringLiteral("Add Bank Account"),
                   .buttonName = QStringLiteral("addBankAccount"),
                   .margin = 24},
                  std::move(onAdd));
}

BankListView::BankListView(BankListInput input, QWidget* parent) : WidthLayoutList(parent), input_(std::move(input)) {}

// The input is replaced as a whole. Pointers from estimateOf refer into the old one and end here,
// which is why the builders use them just within a single build.
void BankListView::setInput(BankListInput input) {
  input_ = std::move(input);
  rebuild();
}

// Returns null when the account has no estimate. The pointer refers into input_, so copy the value
// if it must outlive the build.
const AccountEstimatedBalance* BankListView::estimateOf(const QString& id) const {
  const auto it = input_.estimates.constFind(id);
  return it == input_.estimates.constEnd() ? nullptr : &*it;
}

// Collects the masked ids of this group alone and leaves to bankGroupTotal whether there is a
// total; no result means no text, and the caption then goes without one.
std::optional<QString> BankListView::groupTotalText(const std::vector<BankAccountWithSnapshot>& accounts) const {
  QSet<QString> maskedIds;
  for (const BankAccountWithSnapshot& a : accounts)
    if (masked(a.id)) maskedIds.insert(a.id);
  const auto total = bankGroupTotal(accounts, input_.estimates, maskedIds);
  return total ? std::optional(formatCurrency(*total)) : std::nullopt;
}

// The handler keeps its own copy of the id, since setInput replaces the accounts, and a guarded
// pointer to the view, so a press that arrives after the view is gone does nothing.
TapArea* BankListView::pageTap(const QString& objectName, const QString& accountId) {
  QPointer<BankListView> self(this);
  auto* tap = new TapArea([self, accountId] {
    if (self) openBankPage(self, accountId);
  });
  tap->setObjectName(objectName);
  tap->setProperty("accountId", accountId);
  return tap;
}

BankTableList::BankTableList(BankListInput input, QWidget* parent) : BankListView(std::move(input), parent) {
  setObjectName(QStringLiteral("BankTableList"));
  // Called here and not in the BankListView constructor, because a virtual call made while the
  // base is being constructed would not reach this class's build(). The other two lists do the
  // same.
  rebuild();
}

void BankTableList::build(QVBoxLayout* column, int width) {
  wide_ = width >= kWideWidth;
  column->setContentsMargins(16, 0, 16, 24);
  const ColorScheme& c = appColors();
  auto* inner = new QWidget;
  auto* v = new QVBoxLayout(inner);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // The frame first, then the rows into it (a moved subtree is restyled again).
  column->addWidget(new AccountListCard(inner));
  // The longest name is taken over all accounts before any row exists, because the header needs it
  // at construction and the groups share one set of columns.
  int nameWidth = 0;
  for (const BankAccountWithSnapshot& a : input_.accounts) {
    // Measured as the row's name and detail lines are drawn.
    std::unique_ptr<QLabel> probe(makeListNameLabel(a.name));
    // The probe has no parent, so the unique_ptr deletes it at the end of each pass.
    nameWidth = std::max(nameWidth, shownWidth(probe.get()));
    QFont small = textFont(TextRole::BodySmall);
    nameWidth = std::max(nameWidth, QFontMetrics(small).horizontalAdvance(bankTableDetail(a)));
  }
  // Stays null in the narrow table. Inside the wide_ branches below it is set, so they use it
  // unchecked; the balance cell exists in both layouts and has to test it.
  BankTableColumnFit* fit = nullptr;
  v->addWidget(headerStrip(wide_, &fit, nameWidth));
  for (const BankTypeGroup& g : groupBanksByType(input_.accounts)) {
    v->addWidget(bankGroupLabel(g.label.toUpper() + QStringLiteral(" · ") + QString::number(g.accounts.size()),
                                groupTotalText(g.accounts)));
    for (const BankAccountWithSnapshot& a : g.accounts) {
      const AccountEstimatedBalance* e = estimateOf(a.id);
      TapArea* row = pageTap(QStringLiteral("bankTableRow"), a.id);
      QColor line = c.outlineVariant;
      line.setAlphaF(0.5);
      row->setStyleSheet(QStringLiteral("#bankTableRow { border-top: 1px solid %1; }").arg(cssColor(line)));
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(16, 10, 16, 10);
      h->setSpacing(0);
      const QColor inst = bankInstitutionColor(a);
      QColor veil = inst;
      veil.setAlphaF(0.15);
      h->addWidget(makeIconTile(tableTypeIcon(a.accountType), 36, 10, veil, inst, 20));
      h->addSpacing(12);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(0);
      QLabel* name = makeListNameLabel(a.name);
      texts->addWidget(name);
      auto* detail = new ElidedLabel(bankTableDetail(a));
      detail->setObjectName(QStringLiteral("rowDetail"));
      setTextRole(detail, TextRole::BodySmall);
      setMutedText(detail);
      texts->addWidget(detail);
      h->addLayout(texts, 1);
      if (wide_) {
        auto* typeCell = new QWidget;
        typeCell->setFixedWidth(kBankTableSpecWidths[0]);
        auto* th = new QHBoxLayout(typeCell);
        th->setContentsMargins(0, 0, 0, 0);
        QWidget* chip = typeChip(bankAccountTypeLabel(a.accountType));
        th->addWidget(chip);
        th->addStretch(1);
        h->addWidget(typeCell);
        // Measures the chip and not the cell, whose width is pinned and says nothing about its
        // content.
        fit->add(0, typeCell, shownWidth(chip));
      }
      // A masked balance is replaced before the label is made, so the amount never reaches the
      // widget, and the column width below is measured from the stars.
      QLabel* bal = makeLabel(masked(a.id) ? QStringLiteral("****") : formatCurrency(bankDisplayBalance(a, e)),
                              TextRole::BodyMedium);
      bal->setObjectName(QStringLiteral("rowBalance"));
      readMasksAsHidden(bal);
      QFont bf = bal->font();
      bf.setBold(true);
      bal->setFont(bf);
      bal->setFixedWidth(kBankTableSpecWidths[1]);
      bal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      h->addWidget(bal);
      // Measured with the bold font set above; the regular one would give too small a width and
      // cut the amount once the column narrows.
      if (fit) fit->add(1, bal, QFontMetrics(bf).horizontalAdvance(bal->text()));
      if (wide_) {
        h->addSpacing(16);
        auto* snapCell = new QWidget;
        snapCell->setFixedWidth(kBankTableSpecWidths[2]);
        auto* sh = new QHBoxLayout(snapCell);
        sh->setContentsMargins(0, 0, 0, 0);
        auto* snap = new ElidedLabel(bankSnapshotLabel(a, e));
        snap->setObjectName(QStringLiteral("rowLastUpdate"));
        setTextRole(snap, TextRole::BodySmall);
        setMutedText(snap);
        sh->addWidget(snap, 1);
        h->addWidget(snapCell);
        fit->add(2, snapCell, QFontMetrics(snap->font()).horizontalAdvance(snap->text()));
        auto* apyCell = new QWidget;
        apyCell->setObjectName(QStringLiteral("apyCell"));
        apyCell->setFixedWidth(kBankTableSpecWidths[3]);
        auto* ah = new QHBoxLayout(apyCell);
        ah->setContentsMargins(0, 0, 0, 0);
        if (a.apy) {
          QWidget* apy = apyChip(*a.apy);
          ah->addWidget(apy);
          fit->add(3, apyCell, shownWidth(apy));
        } else {
          // A cell without an APY is registered too, with no content width, so that it narrows
          // with its column. If no account has an APY, the caption alone decides the width.
          fit->add(3, apyCell, 0);
        }
        ah->addStretch(1);
        h->addWidget(apyCell);
      }
      h->addWidget(new IconView(MaterialIcon::ChevronRight, 20, c.onSurfaceVariant));
      v->addWidget(row);
    }
  }
  column->addWidget(makeListAddRow(input_.addLabel, input_.onAdd));
}

BankTileGrid::BankTileGrid(BankListInput input, QWidget* parent) : BankListView(std::move(input), parent) {
  setObjectName(QStringLiteral("BankTileGrid"));
  rebuild();
}

void BankTileGrid::build(QVBoxLayout* column, int width) {
  columns_ = tileColumns(width);
  // relayout walks these raw pointers, so they must name just the tiles of the latest build.
  tiles_.clear();
  column->setContentsMargins(16, 4, 16, 24);
  auto* gridHost = new QWidget;
  QGridLayout* grid = makeTileGridLayout(gridHost);
  int i = 0;
  for (const BankAccountWithSnapshot& a : input_.accounts) {
    const AccountEstimatedBalance* e = estimateOf(a.id);
    TapArea* tile = pageTap(QStringLiteral("bankTile"), a.id);
    const QColor inst = bankInstitutionColor(a);
    styleGradientTile(tile, inst, 0.10);
    auto* v = new QVBoxLayout(tile);
    v->setContentsMargins(14, 14, 14, 14);
    v->setSpacing(0);
    auto* top1 = new QHBoxLayout;
    top1->setSpacing(10);
    top1->addWidget(makeIconTile(tableTypeIcon(a.accountType), 36, 10, inst, Qt::white, 20));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel* name = makeListNameLabel(a.name);
    texts->addWidget(name);
    auto* inst2 = new ElidedLabel(bankInstitutionText(a).value_or(QString()));
    setTextRole(inst2, TextRole::BodySmall);
    setMutedText(inst2);
    texts->addWidget(inst2);
    top1->addLayout(texts, 1);
    v->addLayout(top1);
    v->addSpacing(10);
    QLabel* bal = makeLabel(masked(a.id) ? QStringLiteral("****") : formatCurrency(bankDisplayBalance(a, e)),
                            TextRole::HeadlineSmall);
    bal->setObjectName(QStringLiteral("tileBalance"));
    readMasksAsHidden(bal);
    QFont bf = bal->font();
    bf.setWeight(QFont::ExtraBold);
    bal->setFont(bf);
    v->addWidget(bal);
    v->addSpacing(8);
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(chips, 6, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(typeChip(bankAccountTypeLabel(a.accountType)));
    flow->addWidget(snapChip(bankSnapshotLabel(a, e), bankVerified(a, e)));
    if (a.apy) flow->addWidget(apyChip(*a.apy));
    v->addWidget(chips);
    v->addStretch(1);
    // Fills row by row in input order: with three columns the tile at index 4 lands in row 1,
    // column 1. Aligned to the top, a tile keeps its own height beside a taller neighbour whose
    // chips wrap.
    grid->addWidget(tile, i / columns_, i % columns_, Qt::AlignTop);
    tiles_.push_back(tile);
    ++i;
  }
  column->addWidget(gridHost);
  column->addSpacing(kTileGap);
  auto* add = makeListAddRow(input_.addLabel, input_.onAdd);
  // The column already insets its content by 16, so the add row drops its own side margins and
  // lines up with the tiles.
  add->layout()->setContentsMargins(0, 4, 0, 4);
  column->addWidget(add);
}

// Changes tile widths only; the column count stays as build() set it. Rounding down keeps a row
// within its space: three tiles of 213.33 become 213 each, while 214 would run two pixels over
// 640.
void BankTileGrid::relayout(int width) {
  const int w = int(std::floor(tileWidth(width)));
  for (QWidget* t : tiles_) t->setFixedWidth(w);
}

BankGroupedList::BankGroupedList(BankListInput input, BankGroupedActions actions, QWidget* parent)
    : BankListView(std::move(input), parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("BankGroupedList"));
  // Covers a tour that starts after the list was built. Once an account has been opened for it,
  // later changes no longer rebuild; while the list is empty the flag stays false, so the first
  // account to arrive can still be opened. With this list as context, the connection ends with it.
  connect(&DemoState::instance(), &DemoState::changed, this, [this] {
    if (!tourOpened_ && DemoState::instance().tourActive()) rebuild();
  });
  rebuild();
}

void BankGroupedList::build(QVBoxLayout* column, int) {
  column->setContentsMargins(16, 0, 16, 24);
  const ColorScheme& c = appColors();
  QPointer<BankGroupedList> self(this);
  const std::vector<BankInstitutionGroup> groups = groupBanksByInstitution(input_.accounts);
  // The tour names the Expense and Snapshot buttons of a row: the first
  // account opens once, so they are on screen (the person may close it).
  if (!tourOpened_ && DemoState::instance().tourActive() && !groups.empty() && !groups.front().accounts.empty()) {
    // Set before the card is made and not cleared again here, so a card the person closes stays
    // closed through later rebuilds.
    tourOpened_ = true;
    // This is the first account in the grouped order, which need not be the first of the input.
    expandedIds_.insert(groups.front().accounts.front().id);
  }
  for (const BankInstitutionGroup& g : groups) {
    auto* inner = new QWidget;
    auto* v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* square = new QLabel;
    square->setFixedSize(12, 12);
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;")
                              .arg(cssColor(QColor::fromRgba(parseCategoryColor(g.color, c.primary.rgba())))));
    QLabel* label = makeLabel(g.label, TextRole::BodyMedium);
    QFont lf = label->font();
    lf.setWeight(QFont::DemiBold);
    label->setFont(lf);
    v->addWidget(makeListGroupCaption(square, label, qsizetype(g.accounts.size()), groupTotalText(g.accounts)));
    for (const BankAccountWithSnapshot& a : g.accounts) {
      const AccountEstimatedBalance* e = estimateOf(a.id);
      const QString id = a.id;
      // The callbacks outlive this build, while `a` refers into the local groups, so they need
      // copies of the account and its id.
      auto account = a;
      ExpandableAccountCardCallbacks cb;
      cb.onToggleExpanded = [self, id] {
        if (!self) return;
        // QSet::remove tells whether the id was there: an open card is closed, and otherwise the
        // id is added and the card opens. The rebuild then draws the new state.
        if (!self->expandedIds_.remove(id)) self->expandedIds_.insert(id);
        self->rebuild();
      };
      // Makes a handler from a member pointer to one of the actions. The action is looked up when
      // pressed, and an empty one is skipped, so BankGroupedActions may be filled in part.
      auto forward = [self, account](std::function<void(const BankAccountWithSnapshot&)> BankGroupedActions::*m) {
        return [self, account, m] {
          if (self && self->actions_.*m) (self->actions_.*m)(account);
        };
      };
      cb.onEdit = forward(&BankGroupedActions::openEdit);
      // Passes on the id alone and changes nothing in this list; the card shows the other state
      // after a rebuild with a new input.
      cb.onToggleBalanceVisible = [self, id] {
        if (self && self->actions_.toggleMask) self->actions_.toggleMask(id);
      };
      cb.onAddExpense = forward(&BankGroupedActions::openExpense);
      cb.onAddIncome = forward(&BankGroupedActions::openIncome);
      cb.onAddSnapshot = forward(&BankGroupedActions::openSnapshot);
      // The estimate is copied into an optional because `e` points into input_, which the next
      // setInput replaces. The card takes visibility, the opposite of masked.
      v->addWidget(new ExpandableAccountCard(a, e ? std::optional(*e) : std::nullopt, expandedIds_.contains(id),
                                             !masked(id), std::move(cb)));
    }
    column->addWidget(new AccountListCard(inner, QMargins(0, 0, 0, 12)));
  }
  column->addWidget(makeListAddRow(input_.addLabel, input_.onAdd));
}

}  // namespace cw
