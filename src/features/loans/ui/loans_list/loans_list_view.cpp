/*
 * Draws one side of the loans list at a time, the loans owed or the loans given, as a table, tiles
 * or grouped cards. A change of side, of saved style, of provider data or of the wide/narrow state
 * ends in rebuild(), which empties column_ and makes the header, side switch, totals and body
 * anew, so no widget is updated in place. The rows are built from a list of items that lives only
 * as long as that rebuild, so click handlers keep copies of the id and kind. Without an unlocked
 * session there is no provider, and the view shows zero counts and a spinner. Adding, editing,
 * settling and archiving start here, but the redraw comes from the provider's changed signal.
 */
#include "features/loans/ui/loans_list/loans_list_view.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <map>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/loans/ui/add_edit_loan_given_screen.h"
#include "features/loans/ui/add_edit_loan_screen.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/chart_legend_item.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Both are opaque ARGB values. kindColor() passes them to the QColor constructor that ignores
// alpha, so a translucent tint has to go through withAlpha(), as the tiles and icon backgrounds
// do.
constexpr QRgb kOweColor = 0xFFC62828;
constexpr QRgb kGivenColor = 0xFF7B1FA2;
// headRow() and row() both take their widths from these constants, which is what keeps each
// heading above its values. A width written directly into one of the two would shift the columns
// against each other.
constexpr int kColumnWidth = 110;
constexpr int kLoanAmountWidth = 120;
constexpr int kTileWidth = 300;
constexpr int kMenuWidth = 40;

QColor kindColor(LoanPageKind kind) { return QColor(kind == LoanPageKind::owe ? kOweColor : kGivenColor); }

// The strings must equal the option keys given to the SegmentedButton in rebuild(), or no side
// would show as selected there. The handler of that button maps "owe" back to the owed side and
// any other value to the given side.
QString sideValue(LoansSide side) { return side == LoansSide::owe ? QStringLiteral("owe") : QStringLiteral("owedToMe"); }

// The outline colour is read when the label is made, so a label keeps it until the next rebuild
// creates a new one.
QLabel* muted(const QString& text, TextRole role = TextRole::LabelSmall) {
  QLabel* l = makeLabel(text, role);
  setOwnStyleSheet(l, QStringLiteral("color: %1;").arg(cssColor(appColors().outline)));
  return l;
}

// The bar filled to the fraction and the whole percent below it.
QWidget* progress(double fraction, const QColor& color) {
  // The bar counts in thousandths, so it moves in steps of a tenth of a percent while the label
  // rounds to whole ones: 0.456 sets the bar to 456 and the text to "46%". The clamp applies to
  // the bar alone; a fraction of 1.2 fills it and the label reads "120%".
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("loanProgress"));
  auto* col = new QVBoxLayout(host);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* bar = new QProgressBar;
  bar->setRange(0, 1000);
  bar->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
  bar->setTextVisible(false);
  bar->setFixedHeight(6);
  setOwnStyleSheet(bar, QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                    "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                         .arg(cssColor(appColors().surfaceContainerHighest), cssColor(color)));
  col->addWidget(bar);
  QLabel* pct = muted(QString::number(std::lround(fraction * 100)) + QStringLiteral("%"));
  pct->setObjectName(QStringLiteral("loanPercent"));
  col->addWidget(pct);
  return host;
}

// Separates the finished loans from the open ones inside the table. Its left margin of 16 equals
// that of the rows, so the text starts on the same edge as their icons.
QLabel* loanGroupLabel(const QString& text) {
  QLabel* l = makeSectionLabel(text);
  l->setObjectName(QStringLiteral("loanGroupLabel"));
  l->setContentsMargins(16, 10, 16, 4);
  return l;
}

}  // namespace

// The kind travels as the text "owe" or "given", the form the "LoanPage" screen takes. A payment
// id is put in only when there is one, so the key is absent, not empty, for a plain opening.
void openLoanPage(QWidget* context, const QString& id, LoanPageKind kind,
                  const std::optional<QString>& selectedPaymentId) {
  // The builder lambda captures this map by value, because it may run after the caller's
  // references to the id and payment id have ended.
  QVariantMap values{{QStringLiteral("id"), id},
                     {QStringLiteral("kind"), kind == LoanPageKind::owe ? QStringLiteral("owe") : QStringLiteral("given")}};
  if (selectedPaymentId) values.insert(QStringLiteral("selectedPaymentId"), *selectedPaymentId);
  // The page belongs to the loan page screens (a placeholder until registered).
  openAccountsWorkspacePage(
      context, false, [values] { return ScreenRegistry::buildScreen(QStringLiteral("LoanPage"), values); },
      AccountSection::loans);
}

// The preference signal is connected before load(), so a style that arrives through it is not
// missed. The rebuild() at the end draws the first state whether or not loading changed anything.
LoansListView::LoansListView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LoansListView"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(8);
  // Whether there is a provider is settled once, at construction. A view made while the session is
  // locked keeps a null provider_, so code that uses it must either test it or run only for items
  // that came from it.
  if (AppSession::isUnlocked()) {
    provider_ = std::make_unique<LoansListProvider>(AppSession::current()->database());
    // Goes through rebuildSoon_ and not straight to rebuild(), so several changes within one turn
    // of the event loop cost one redraw.
    connect(provider_.get(), &LoansListProvider::changed, this, [this] { rebuildSoon_.request(); });
  }
  AccountListStylePref& pref = AccountListStylePref::instance();
  connect(&pref, &AccountListStylePref::loanStyleChanged, this, &LoansListView::rebuild);
  pref.load();
  rebuild();
}

LoansListView::~LoansListView() = default;

// The early return keeps a repeated choice of the current side from tearing down and rebuilding
// the whole view, which would also lose the scroll position.
void LoansListView::setSide(LoansSide side) {
  if (side == side_) return;
  side_ = side;
  rebuild();
}

// Only crossing kWideColumns matters: going from 819 to 820 pixels rebuilds with the extra
// columns, while going from 820 to 1000 leaves the layouts to stretch. wide_ holds the state of
// the last build, so the comparison is against what is on screen.
void LoansListView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if ((width() >= kWideColumns) != wide_) rebuild();
}

// Cancels a queued rebuild first, since this one already reads the newest data. wide_ is set
// before any row is made because headRow() and row() both read it, and they must agree on whether
// the middle columns exist.
void LoansListView::rebuild() {
  rebuildSoon_.cancel();
  wide_ = width() >= kWideColumns;
  clearLayoutLater(column_);
  // Own sheets are set once the rows are in this view, not at every level
  // the body is assembled in.
  StyleSheetBatch sheets;
  // Both counts are read whichever side is showing, because the header and the side switch display
  // the two together. The given count covers the active loans only, so it can be lower than the
  // number of rows on that side when settled ones are listed.
  const AccountListStyle style = AccountListStylePref::instance().loanStyle();
  const int oweCount = provider_ ? int(provider_->loans().size()) : 0;
  const int givenCount = provider_ ? int(provider_->activeGiven().size()) : 0;
  const QString owe = QStringLiteral("I owe · ") + QString::number(oweCount);
  const QString given = QStringLiteral("Owed to me · ") + QString::number(givenCount);

  QPushButton* addButton = makeButton(side_ == LoansSide::owe ? QStringLiteral("New loan") : QStringLiteral("New loan given"),
                                      ButtonVariant::Tonal);
  addButton->setObjectName(QStringLiteral("newLoan"));
  addButton->setIcon(materialIcon(MaterialIcon::Add, appColors().onSecondaryContainer));
  connect(addButton, &QPushButton::clicked, this, &LoansListView::add);
  // The style callback only hands the choice to the shared preference. This view redraws on
  // loanStyleChanged, as any other open loans list does, so no rebuild is called here.
  auto* header = new AccountListHeader(
      QStringLiteral("Loans"), owe + QStringLiteral("   ") + given, style,
      [](AccountListStyle s) { AccountListStylePref::instance().setLoanStyle(s); }, {addButton});
  header->setObjectName(QStringLiteral("loansHeader"));
  auto* headerHost = new QWidget;
  auto* headerRow = new QHBoxLayout(headerHost);
  headerRow->setContentsMargins(16, 8, 16, 0);
  headerRow->addWidget(header);
  column_->addWidget(headerHost);

  auto* sides = new SegmentedButton({{QStringLiteral("owe"), owe, std::nullopt},
                                     {QStringLiteral("owedToMe"), given, std::nullopt}});
  sides->setObjectName(QStringLiteral("loansSide"));
  // Selected before the signal is connected, so setting the starting value cannot reach setSide()
  // in the middle of a rebuild.
  sides->setSelected(sideValue(side_));
  connect(sides, &SegmentedButton::chosen, this, [this](const QString& v) {
    setSide(v == QLatin1String("owe") ? LoansSide::owe : LoansSide::owedToMe);
  });
  auto* sidesRow = new QHBoxLayout;
  sidesRow->setContentsMargins(16, 0, 16, 0);
  sidesRow->addWidget(sides);
  sidesRow->addStretch(1);
  column_->addLayout(sidesRow);

  // This vector owns the items for the rest of the rebuild. The builders may hold pointers into it
  // while they run, but nothing that outlives this method may, so the handlers copy what they
  // need.
  const std::vector<LoanListItem> items = provider_ ? provider_->items(side_) : std::vector<LoanListItem>{};
  // Items can only come from a provider, so this test also guarantees buildStrip() a non-null
  // provider_. While loading or with nothing on this side the strip is left out, so no row of zero
  // totals appears.
  if (!items.empty()) column_->addWidget(buildStrip(items));
  auto* note = new ListStyleSavedNote(style);
  note->setContentsMargins(16, 0, 16, 0);
  column_->addWidget(note);
  // The table puts itself in place before it is filled.
  QWidget* body = buildBody(items);
  // buildTable() has already added its area to the column, and a second add is avoided by looking
  // it up. The other bodies come back unplaced and get the same stretch of 1 here, so each style
  // takes up the remaining height.
  if (column_->indexOf(body) < 0) column_->addWidget(body, 1);
}

// The totals come from the provider and not from adding up the rows, so they follow its rules on
// which loans count. The caller must have made sure that provider_ is set.
QWidget* LoansListView::buildStrip(const std::vector<LoanListItem>&) {
  const ColorScheme& c = appColors();
  auto* strip = new CardFrame;
  strip->setObjectName(QStringLiteral("loansSummaryStrip"));
  strip->setRadius(12);
  strip->setFill(c.surfaceContainerLow);
  strip->setBorder(c.outlineVariant, 1);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(16, 10, 16, 10);
  // Each figure gets a stretch of 1, which shares the strip's width equally. The value labels all
  // carry the same object name, so the "stripLabel" property is what tells one from another.
  const auto figure = [&](const QString& label, const QString& value) {
    auto* v = new QVBoxLayout;
    v->setSpacing(2);
    QLabel* amount = makeBoldLabel(value, TextRole::TitleSmall);
    amount->setObjectName(QStringLiteral("stripValue"));
    amount->setProperty("stripLabel", label);
    v->addWidget(amount);
    v->addWidget(muted(label));
    row->addLayout(v, 1);
  };
  if (side_ == LoansSide::owe) {
    // The summary is computed for a given day, taken from the application clock and turned into
    // the local date, so it depends on the same clock as the rest of the app.
    const LoansSummary s = provider_->summary(QDateTime::fromMSecsSinceEpoch(nowMs()).date());
    figure(QStringLiteral("You owe"), formatCurrency(s.totalOwed));
    figure(QStringLiteral("Monthly minimums"), formatCurrency(s.monthlyMinimums));
    figure(QStringLiteral("Interest per month"), formatCurrency(s.monthlyInterest));
    // The date is optional. Without one the figure shows "--"; otherwise it is converted to
    // milliseconds at the start of its day, since the formatter takes a timestamp.
    figure(QStringLiteral("Debt-free"), s.debtFreeDate ? formatMonthYear(s.debtFreeDate->startOfDay().toMSecsSinceEpoch())
                                                       : QStringLiteral("--"));
  } else {
    const OwedToMeTotals t = provider_->owedToMeTotals();
    figure(QStringLiteral("Owed to you"), formatCurrency(t.owedToYou));
    figure(QStringLiteral("Open loans"), QString::number(t.openLoans));
    figure(QStringLiteral("Received so far"), formatCurrency(t.receivedSoFar));
    figure(QStringLiteral("Settled"), QString::number(t.settled));
  }
  // The outer widget exists for its side margins: margins on the card's own layout would move the
  // text inside the card, not the card away from the edges.
  auto* host = new QWidget;
  auto* h = new QHBoxLayout(host);
  h->setContentsMargins(16, 0, 16, 0);
  h->addWidget(strip);
  return host;
}

// The loaded test has to come before the empty test. An unloaded provider may have no items yet,
// and the reversed order would flash "No loans tracked yet." at someone who has loans.
QWidget* LoansListView::buildBody(const std::vector<LoanListItem>& items) {
  if (!provider_ || !provider_->loaded()) {
    auto* host = new QWidget;
    auto* col = new QVBoxLayout(host);
    col->addStretch();
    col->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
    col->addStretch();
    return host;
  }
  if (items.empty()) return buildEmpty();
  // The table is the fallback for each style that is not tiles or grouped, so a newly added style
  // still shows a usable list.
  switch (AccountListStylePref::instance().loanStyle()) {
    case AccountListStyle::tiles: return buildTiles(items);
    case AccountListStyle::grouped: return buildGrouped(items);
    default: return buildTable(items);
  }
}

// Mirrors row() piece by piece: 36 for the icon, the stretching title, three columns of 110 when
// wide, 120 for the amount, a gap of 16, 110 for the progress and 40 for the menu. A change to the
// sequence, margins or spacing in one method has to be made in the other.
QWidget* LoansListView::headRow() {
  const bool owe = side_ == LoansSide::owe;
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("loansHeadRow"));
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(16, 8, 8, 8);
  row->setSpacing(12);
  // Blank widgets, not spacers, so the layout's spacing matches the rows'.
  const auto blank = [](int w) {
    auto* b = new QWidget;
    b->setFixedWidth(w);
    return b;
  };
  row->addWidget(blank(36));
  row->addWidget(muted(owe ? QStringLiteral("LOAN") : QStringLiteral("BORROWER")), 1);
  if (wide_) {
    // The headings match item.cols by position, so their order here must follow the order in which
    // the provider fills that list for the same side.
    const QStringList heads = owe ? QStringList{"TYPE", "APR", "MINIMUM"} : QStringList{"LENT ON", "LENT", "RECEIVED"};
    for (const QString& h : heads) {
      QLabel* l = muted(h);
      l->setFixedWidth(kColumnWidth);
      row->addWidget(l);
    }
  }
  QLabel* amount = muted(owe ? QStringLiteral("LEFT") : QStringLiteral("STILL OWED"));
  amount->setFixedWidth(kLoanAmountWidth);
  amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(amount);
  row->addSpacing(16);
  QLabel* prog = muted(owe ? QStringLiteral("PAID OFF") : QStringLiteral("REPAID"));
  prog->setFixedWidth(kColumnWidth);
  row->addWidget(prog);
  row->addWidget(blank(kMenuWidth));
  return host;
}

// Used by both the table and the grouped cards. The whole row is one tap target that opens the
// loan, with the menu button as a child inside it.
QWidget* LoansListView::row(const LoanListItem& item) {
  const ColorScheme& c = appColors();
  const QColor color = kindColor(item.kind);
  // Copied out because the tap handler runs long after the item passed in is gone.
  const QString id = item.id;
  const LoanPageKind kind = item.kind;
  auto* tap = new TapArea([this, id, kind] { openLoanPage(this, id, kind); });
  tap->setObjectName(QStringLiteral("loanRow"));
  tap->setProperty("loanId", id);
  tap->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(tap);
  row->setContentsMargins(16, 8, 8, 8);
  row->setSpacing(12);
  row->addWidget(makeIconTile(kind == LoanPageKind::owe ? MaterialIcon::Payments : MaterialIcon::PersonAdd, 36, 8,
                              withAlpha(color, 0.15), color, 20));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new ElidedLabel(item.title);
  title->setObjectName(QStringLiteral("loanTitle"));
  setTextRole(title, TextRole::BodyLarge);
  texts->addWidget(title);
  auto* subtitle = new ElidedLabel(item.subtitle);
  subtitle->setObjectName(QStringLiteral("loanSubtitle"));
  setTextRole(subtitle, TextRole::BodySmall);
  setOwnStyleSheet(subtitle, QStringLiteral("color: %1;").arg(cssColor(c.onSurfaceVariant)));
  texts->addWidget(subtitle);
  row->addLayout(texts, 1);
  // The same wide_ test as in headRow() decides on these columns. When narrow their text is
  // dropped, not wrapped, and is reached by opening the loan.
  if (wide_)
    for (const QString& col : item.cols) {
      QLabel* l = makeLabel(col, TextRole::BodySmall);
      l->setObjectName(QStringLiteral("loanColumn"));
      l->setFixedWidth(kColumnWidth);
      row->addWidget(l);
    }
  QLabel* amount = makeBoldLabel(formatCurrency(item.amount), TextRole::BodyLarge);
  amount->setObjectName(QStringLiteral("loanAmount"));
  amount->setFixedWidth(kLoanAmountWidth);
  amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(amount);
  row->addSpacing(16);
  QWidget* prog = progress(item.fraction, color);
  prog->setFixedWidth(kColumnWidth);
  row->addWidget(prog);

  row->addWidget(rowMenu(item));
  return tap;
}

// Shared by rows and tiles, so both offer the same actions. The menu is a child of the button, so
// it is deleted with the button when the list is rebuilt.
QToolButton* LoansListView::rowMenu(const LoanListItem& item) {
  const QString id = item.id;
  const LoanPageKind kind = item.kind;
  QToolButton* more = makeIconButton(MaterialIcon::MoreVert, QStringLiteral("Loan actions"), true);
  more->setObjectName(QStringLiteral("loanActions"));
  more->setFixedWidth(kMenuWidth);
  auto* menu = new QMenu(more);
  const bool isGiven = kind == LoanPageKind::given;
  QAction* edit = menu->addAction(QStringLiteral("Edit"));
  edit->setData(QStringLiteral("edit"));
  connect(edit, &QAction::triggered, this, [this, id, isGiven] {
    // Whether the form opens as a dialog is decided by openFormAdaptive(), which passes the answer
    // to this builder. The two kinds have separate editors, and the id only makes sense in the one
    // of its kind.
    openFormAdaptive(this, [id, isGiven](bool asDialog) -> QWidget* {
      if (isGiven) return new AddEditLoanGivenScreen(id, asDialog);
      return new AddEditLoanScreen({.loanId = id, .asDialog = asDialog});
    });
  });
  // Settling exists only for a loan given that is still open. A loan owed, or one already settled,
  // gets just Edit and Archive.
  if (isGiven && !item.done) {
    QAction* settle = menu->addAction(QStringLiteral("Mark settled"));
    settle->setData(QStringLiteral("settle"));
    connect(settle, &QAction::triggered, this, [this, id] {
      // The reference capture relies on the action running before this call returns. provider_ is
      // set, because a menu exists only for items that came from it.
      runReportingErrors(this, QStringLiteral("Error settling loan"), [&] { provider_->settle(id); });
    });
  }
  QAction* archive = menu->addAction(QStringLiteral("Archive"));
  archive->setData(QStringLiteral("archive"));
  connect(archive, &QAction::triggered, this, [this, id, isGiven] {
    // The flag goes along with the id so that the provider knows which kind of loan to archive.
    runReportingErrors(this, QStringLiteral("Error archiving loan"), [&] { provider_->archive(id, isGiven); });
  });
  more->setMenu(menu);
  // InstantPopup opens the menu on a plain click, without a default action or a delay. The arrow
  // Qt draws for a button with a menu is removed by the sheet below, leaving only the icon.
  more->setPopupMode(QToolButton::InstantPopup);
  setOwnStyleSheet(more, QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  return more;
}

// Lists the open loans first and the finished ones below a counted label, keeping the given order
// within each part. The area is added to column_ here and also returned, and rebuild() relies on
// finding it there.
QWidget* LoansListView::buildTable(const std::vector<LoanListItem>& items) {
  auto* list = new QWidget;
  auto* col = new QVBoxLayout(list);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 16);
  v->addWidget(new AccountListCard(list, QMargins(16, 0, 16, 0)));
  v->addStretch(1);
  QWidget* area = makeScrollArea(body);
  // In place before it is filled: a built subtree moved in is restyled.
  column_->addWidget(area, 1);
  col->addWidget(headRow());
  // Pointers, not copies: they point into the caller's vector, which is not changed while this
  // method runs.
  std::vector<const LoanListItem*> done;
  // Index 0 may be a finished loan that is set aside, so the position cannot tell which row comes
  // first. The flag puts dividers only between open rows: three open loans get two dividers.
  bool first = true;
  for (const LoanListItem& item : items) {
    if (item.done) {
      done.push_back(&item);
      continue;
    }
    if (!first) col->addWidget(makeDivider());
    first = false;
    col->addWidget(row(item));
  }
  // The finished part starts its own divider count, since its label already separates it from the
  // rows above. With no finished loans the label is left out, so "PAID OFF · 0" never appears.
  if (!done.empty()) {
    col->addWidget(
        loanGroupLabel((side_ == LoansSide::owe ? QStringLiteral("PAID OFF · ") : QStringLiteral("SETTLED · ")) +
                       QString::number(done.size())));
    for (size_t i = 0; i < done.size(); ++i) {
      if (i > 0) col->addWidget(makeDivider());
      col->addWidget(row(*done[i]));
    }
  }
  return area;
}

// Tiles keep the order of the items and do not set finished loans apart. Each has a fixed width of
// 300, so a wider window fits more tiles per line instead of stretching them.
QWidget* LoansListView::buildTiles(const std::vector<LoanListItem>& items) {
  const ColorScheme& c = appColors();
  auto* body = new QWidget;
  auto* flow = new FlowLayout(body, 12, 12);
  flow->setContentsMargins(16, 0, 16, 16);
  for (const LoanListItem& item : items) {
    const QColor color = kindColor(item.kind);
    const QString id = item.id;
    const LoanPageKind kind = item.kind;
    auto* tile = new TapArea([this, id, kind] { openLoanPage(this, id, kind); });
    tile->setObjectName(QStringLiteral("loanTile"));
    tile->setProperty("loanId", id);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setFixedWidth(kTileWidth);
    // The selector names the tile's object name, which limits the border and fill to the tile
    // itself. A bare rule would also apply to the labels and buttons inside it, and renaming the
    // object would drop the style.
    setOwnStyleSheet(tile, QStringLiteral("#loanTile { background: %1; border: 1px solid %2; border-radius: 14px; }")
                            .arg(cssColor(withAlpha(color, 0.08)), cssColor(withAlpha(color, 0.25))));
    auto* col = new QVBoxLayout(tile);
    // The right margin is 8 instead of 14 so that the menu button sits nearer the edge. The
    // progress row adds 6 on its right, and 8 + 6 = 14 makes the bar end as far from the edge as
    // it starts.
    col->setContentsMargins(14, 12, 8, 12);
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    auto* title = new ElidedLabel(item.title);
    title->setObjectName(QStringLiteral("loanTitle"));
    setTextRole(title, TextRole::TitleSmall);
    setOwnStyleSheet(title, QStringLiteral("font-weight: 600;"));
    head->addWidget(title, 1);
    head->addWidget(rowMenu(item));
    col->addLayout(head);
    col->addWidget(muted(item.subtitle, TextRole::BodySmall));
    QLabel* amount = makeBoldLabel(formatCurrency(item.amount), TextRole::HeadlineSmall);
    amount->setObjectName(QStringLiteral("loanAmount"));
    col->addWidget(amount);
    col->addWidget(muted(item.kind == LoanPageKind::owe ? QStringLiteral("left to pay") : QStringLiteral("still owed to you")));
    auto* progRow = new QHBoxLayout;
    progRow->setContentsMargins(0, 0, 6, 0);
    progRow->addWidget(progress(item.fraction, color));
    col->addLayout(progRow);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    for (const QString& text : item.cols) {
      // "--" marks a column with no value. In the table it holds the place under its heading, but
      // as a chip without a heading it would say nothing, so it is skipped.
      if (text == QLatin1String("--")) continue;
      QLabel* chip = makePill(text, c.onSurfaceVariant, c.surfaceContainerHigh, 8, 2, 8);
      chip->setObjectName(QStringLiteral("loanChip"));
      chips->addWidget(chip);
    }
    chips->addStretch(1);
    col->addLayout(chips);
    flow->addWidget(tile);
  }
  return makeScrollArea(body);
}

// Collects the items by group and makes one card for each, with the group's count and total in its
// head. Finished loans stay inside their group and count in both.
QWidget* LoansListView::buildGrouped(const std::vector<LoanListItem>& items) {
  // Groups in the order of their first item.
  std::vector<QString> order;
  // The map sorts by key, so the display order is kept separately. Items in groups B, A, B give
  // the order B, A, with two members under B.
  std::map<QString, std::vector<const LoanListItem*>> groups;
  for (const LoanListItem& item : items) {
    // The test must come before groups[...] below, because that access creates the key and the
    // group would then never be added to the order.
    if (!groups.count(item.group)) order.push_back(item.group);
    groups[item.group].push_back(&item);
  }
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(0, 0, 0, 16);
  v->setSpacing(12);
  for (const QString& key : order) {
    const auto& members = groups[key];
    // Adds up the same amounts the rows show, so the head equals the sum of the rows under it
    // apart from rounding in the display.
    double sum = 0;
    for (const LoanListItem* m : members) sum += m->amount;
    auto* card = new QWidget;
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(16, 10, 16, 6);
    QLabel* title = makeSectionLabel(key.toUpper() + QStringLiteral(" · ") + QString::number(members.size()));
    title->setObjectName(QStringLiteral("loanGroupTitle"));
    head->addWidget(title, 1);
    head->addWidget(makeBoldLabel(formatCurrency(sum), TextRole::BodyMedium));
    col->addLayout(head);
    for (size_t i = 0; i < members.size(); ++i) {
      if (i > 0) col->addWidget(makeDivider());
      col->addWidget(row(*members[i]));
    }
    v->addWidget(new AccountListCard(card, QMargins(16, 0, 16, 0)));
  }
  v->addStretch(1);
  return makeScrollArea(body);
}

// Shown only once loading has finished with no items on the current side. The text and icon follow
// that side, and its button leads to the same add() as the one in the header.
QWidget* LoansListView::buildEmpty() {
  const bool owe = side_ == LoansSide::owe;
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("loansEmpty"));
  auto* col = new QVBoxLayout(host);
  col->addStretch();
  col->addWidget(new IconView(owe ? MaterialIcon::AccountBalance : MaterialIcon::Handshake, 56, appColors().outline), 0,
                 Qt::AlignCenter);
  QLabel* title = makeBoldLabel(owe ? QStringLiteral("No loans tracked yet.") : QStringLiteral("No loans given yet."),
                                TextRole::TitleMedium);
  title->setObjectName(QStringLiteral("loansEmptyTitle"));
  col->addWidget(title, 0, Qt::AlignCenter);
  col->addWidget(muted(owe ? QStringLiteral("Add a mortgage, car loan, student loan or any debt.")
                           : QStringLiteral("Track money you've lent to friends or family."),
                       TextRole::BodyMedium),
                 0, Qt::AlignCenter);
  QPushButton* add = makeButton(owe ? QStringLiteral("Add a loan") : QStringLiteral("Add a loan given"),
                                ButtonVariant::Filled);
  add->setObjectName(QStringLiteral("addLoanEmpty"));
  add->setIcon(materialIcon(MaterialIcon::Add, appColors().onPrimary));
  connect(add, &QPushButton::clicked, this, &LoansListView::add);
  col->addWidget(add, 0, Qt::AlignCenter);
  col->addStretch();
  return host;
}

// The side is copied at the click, so the form that opens matches the button that was pressed even
// if the side changes before the builder runs. Neither form receives an id, which makes it a new
// loan.
void LoansListView::add() {
  const bool owe = side_ == LoansSide::owe;
  openFormAdaptive(this, [owe](bool asDialog) -> QWidget* {
    if (owe) return new AddEditLoanScreen({.asDialog = asDialog});
    return new AddEditLoanGivenScreen(std::nullopt, asDialog);
  });
}

// Has its own LoansListView, and with it its own provider and chosen side. Only the list style is
// shared with other loans lists, through the preference.
LoansInlineBody::LoansInlineBody(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LoansInlineBody"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(new LoansListView);
}

// The bar keeps its natural height and the list takes the rest through its stretch of 1.
LoansScreen::LoansScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LoansScreen"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(makeScreenAppBar(this, QStringLiteral("Loans"), true));
  col->addWidget(new LoansListView, 1);
}

// The names are looked up as plain strings by whoever opens these screens, so they must match
// exactly. Each opening runs the factory and gets a new widget.
void registerLoansListScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("LoansScreen"), [](const RouteArgs&) -> QWidget* { return new LoansScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("LoansInlineBody"),
                            [](const RouteArgs&) -> QWidget* { return new LoansInlineBody; });
}

}  // namespace cw
