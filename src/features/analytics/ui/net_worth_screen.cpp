/*
 * Shows net worth as a headline figure, a card of assets, a card of debts and a trend chart, and
 * registers the review screens by name. load() asks the ReviewSource for the figures; showBody()
 * then puts an empty scrolling column in place with setBody(), and fillBody() adds the parts to it
 * from top to bottom. The chart is made once and moved from one body to the next, while everything
 * else in the body is built anew. A number from generation_ marks each load, so a late answer to
 * an older one is ignored.
 */
#include "features/analytics/ui/net_worth_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "features/analytics/ui/components/error_state.h"
#include "features/analytics/ui/components/net_worth_trend_chart.h"
#include "features/analytics/ui/components/review_page.h"
#include "features/analytics/ui/monthly_summary_screen.h"
#include "features/analytics/ui/year_in_review_screen.h"
#include "shared/widgets/tinted_label.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr MaterialIcon kIconMoneyOff = MaterialIcon(0xe25c);
constexpr int kNetWorthMaxWidth = 760;

CardFrame* plainCard() { return dressFigureCard(new CardFrame); }

// Amounts above 0 carry the row's tone; zero or less is muted. Added to
// `rows` before its children go in (see fillBody).
void addNetWorthRow(QVBoxLayout* rows, const QString& label, double amount, MaterialIcon icon, bool asset, bool total) {
  const ColorScheme& c = appColors();
  // Judged by what the layout already holds, so callers need not say which row is the first.
  if (rows->count() > 0) rows->addWidget(makeDivider());
  // The layout must already be installed on its card, because parentWidget() is where the row gets
  // its parent from.
  auto* row = new QWidget(rows->parentWidget());
  row->setObjectName(QStringLiteral("row_") + label);
  rows->addWidget(row);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(16, 12, 16, 12);
  h->setSpacing(12);
  h->addWidget(new IconView(icon, 20, c.onSurfaceVariant));
  QLabel* name = total ? makeBoldLabel(label, TextRole::BodyMedium) : makeLabel(label, TextRole::BodyMedium);
  h->addWidget(name, 1);
  QLabel* value = total ? makeBoldLabel(formatCurrency(amount), TextRole::BodyMedium)
                        : makeLabel(formatCurrency(amount), TextRole::BodyMedium);
  value->setObjectName(QStringLiteral("amount"));
  // `asset` matters only above 0: a loan of 1200 takes the error colour and savings of 1200 the
  // green, while a loan of 0 or a total of -50 is muted.
  const QColor tone = amount > 0 ? (asset ? QColor(kSuccessGreen) : c.error) : c.outline;
  tintLabel(value, tone);
  value->setProperty("toneRgb", tone.rgb());
  h->addWidget(value);
}

// A card for rows, in place at the end of `column`.
QVBoxLayout* addRowsCard(QVBoxLayout* column) {
  // The card joins the column before it has any content, and its layout is installed at once, so
  // rows added through the returned layout are built under a card already in place.
  CardFrame* card = plainCard();
  column->addWidget(card);
  auto* rows = new QVBoxLayout(card);
  rows->setContentsMargins(0, 2, 0, 2);
  rows->setSpacing(0);
  return rows;
}

// A card that opens and closes on a tap. Its state lives only in its widgets and fillBody() makes
// a new card each time, so it is closed again after a reload.
void addEducationCard(QVBoxLayout* page) {
  const ColorScheme& c = appColors();
  auto* card = new CardFrame;
  card->setObjectName(QStringLiteral("netWorthEducation"));
  card->setRadius(14);
  card->setFill(c.surfaceContainerLow);
  page->addWidget(card);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(10);
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  header->addWidget(new IconView(MaterialIcon::School, 20, c.primary));
  header->addWidget(makeBoldLabel(QStringLiteral("What is net worth?"), TextRole::BodyMedium), 1);
  auto* chevron = new IconView(MaterialIcon::ExpandMore, 20, c.onSurfaceVariant);
  header->addWidget(chevron);
  column->addLayout(header);
  auto* details = new QWidget(card);
  details->setObjectName(QStringLiteral("educationDetails"));
  // An explicitly hidden child stays hidden when its parents are shown, so the card starts closed.
  details->hide();
  column->addWidget(details);
  auto* text = new QVBoxLayout(details);
  text->setContentsMargins(0, 0, 0, 0);
  text->setSpacing(8);
  for (const char* p :
       {"Net worth = everything you own (assets) minus everything you owe (debts).",
        "Assets include: cash in bank accounts, savings, and investments.\nDebts include: student loans, car loans, "
        "and mortgages.",
        "A negative net worth is common early in life -- it just means your debts are currently larger than your "
        "assets. What matters is the direction: is your number going up over time?"})
    text->addWidget(makeWrappedLabel(QString::fromUtf8(p), TextRole::BodySmall, true));
  // The plain pointers are valid because both widgets are children of this card and go with it.
  // isVisible() also depends on the parents being visible, which is the case whenever the card can
  // be tapped.
  card->setOnTap([details, chevron] {
    details->setVisible(!details->isVisible());
    chevron->setGlyph(details->isVisible() ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore);
  });
}

}  // namespace

NetWorthScreen::NetWorthScreen(std::shared_ptr<ReviewSource> source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {
  setObjectName(QStringLiteral("netWorthScreen"));
  setAutoFillBackground(true);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  // Made before the load() at the end of the constructor, which switches this button off straight
  // away.
  recalculate_ = makeIconButton(MaterialIcon::Refresh, QStringLiteral("Recalculate"), false, appColors().onSurface);
  recalculate_->setObjectName(QStringLiteral("recalculate"));
  connect(recalculate_, &QToolButton::clicked, this, [this] { load(); });
  page->addWidget(makeScreenAppBar(this, QStringLiteral("Net Worth"), true, {recalculate_}));
  slot_ = new QVBoxLayout;
  slot_->setContentsMargins(0, 0, 0, 0);
  page->addLayout(slot_, 1);
  load();
}

void NetWorthScreen::setBody(QWidget* body) {
  // The chart outlives each body so its range choice survives reloads.
  if (body_ && chart_ && body_->isAncestorOf(chart_)) {
    // Under the screen itself the chart is outside the tree discarded next. It stays hidden there
    // until fillBody() puts it into the new chart card. If the old body is a spinner or an error
    // state, the chart is already parked and the test above skips this step.
    chart_->hide();
    chart_->setParent(this);
  }
  // Must follow the rescue of the chart, which would otherwise be discarded along with its card
  // and leave chart_ dangling.
  discardWidget(body_);
  body_ = body;
  if (body_) slot_->addWidget(body_);
}

// Runs from the constructor, the Recalculate button and the retry of the error state, and is
// public as well, so loads can overlap.
void NetWorthScreen::load() {
  loading_ = true;
  error_.reset();
  // Off while the load runs. The answer that is still current switches it on again, whether it
  // brings figures or an error; an outdated one leaves it alone, because a newer load is still
  // running or has already dealt with it.
  recalculate_->setEnabled(false);
  const int generation = ++generation_;
  QPointer<NetWorthScreen> self(this);
  auto current = [self, generation] { return self && self->generation_ == generation; };
  source_->loadNetWorth(
      [self, current](NetWorthLoad load) {
        if (!current()) return;
        self->loading_ = false;
        self->recalculate_->setEnabled(true);
        // `load` is the callback's own object, so fillBody() is free to move the history out of
        // it.
        self->showBody(load);
      },
      [self, current](const std::exception&) {
        if (!current()) return;
        self->loading_ = false;
        self->recalculate_->setEnabled(true);
        self->error_ = QString::fromLatin1(kLoadError);
        self->setBody(new AnalyticsErrorState(*self->error_, [self] {
          if (self) self->load();
        }));
      });
  // A load answered at once has shown its body: no spinner made and dropped.
  if (self && loading_ && generation_ == generation) setBody(makeLoadingBody());
}

void NetWorthScreen::showBody(NetWorthLoad& load) {
  // The empty column goes in first, so each part is styled once as it is
  // added; the chart is built in its card the first time.
  auto [scroll, column] = makeCenteredColumn(QStringLiteral("netWorthBody"), kNetWorthMaxWidth, 12, 10);
  setBody(scroll);
  fillBody(column, load);
}

void NetWorthScreen::fillBody(QVBoxLayout* column, NetWorthLoad& load) {
  const NetWorthData& d = load.figures;
  // The labels are polished once, when placed, and their own sheets are set
  // once they are in place.
  const DeferFirstPolish deferPolish;
  // Both helpers last until the end of this function, so the parts added by addNetWorthRow() and
  // addEducationCard() come under them too.
  StyleSheetBatch sheets;

  // Header: a negative figure is a warning, not an error.
  QLabel* caption = makeLabel(QStringLiteral("Net Worth"), TextRole::TitleSmall, true);
  caption->setAlignment(Qt::AlignCenter);
  column->addWidget(caption);
  QLabel* amount = makeLabel(formatCurrency(d.netWorth), TextRole::DisplaySmall);
  amount->setObjectName(QStringLiteral("netWorthAmount"));
  amount->setAlignment(Qt::AlignCenter);
  // Exactly 0 counts as positive, both for this colour and for the wording below the figure.
  const QColor headerTone = d.netWorth >= 0 ? QColor(kSuccessGreen) : QColor(kWarningAmber);
  setOwnStyleSheet(amount, QStringLiteral("font-weight: 700;"));
  tintLabel(amount, headerTone);
  amount->setProperty("toneRgb", headerTone.rgb());
  column->addWidget(amount);
  QLabel* sign = makeLabel(d.netWorth >= 0 ? QStringLiteral("Positive net worth") : QStringLiteral("Negative net worth"),
                           TextRole::BodySmall, true);
  sign->setObjectName(QStringLiteral("netWorthSign"));
  sign->setAlignment(Qt::AlignCenter);
  column->addWidget(sign);
  column->addSpacing(8);

  // Summed here for the total row only; the headline shows netWorth as it was loaded. Cash of
  // 3000, savings of 2000 and investments of 5000 give 10000.
  const double assets = d.bankTotal + d.savingsTotal + d.investmentTotal;
  column->addWidget(makeBoldLabel(QStringLiteral("Assets"), TextRole::TitleSmall));
  QVBoxLayout* assetRows = addRowsCard(column);
  addNetWorthRow(assetRows, QStringLiteral("Cash"), d.bankTotal, MaterialIcon::AccountBalance, true, false);
  addNetWorthRow(assetRows, QStringLiteral("Savings"), d.savingsTotal, MaterialIcon::Savings, true, false);
  addNetWorthRow(assetRows, QStringLiteral("Investments"), d.investmentTotal, MaterialIcon::TrendingUp, true, false);
  addNetWorthRow(assetRows, QStringLiteral("Total Assets"), assets, MaterialIcon::AddCircleOutline, assets >= 0, true);
  column->addSpacing(6);
  column->addWidget(makeBoldLabel(QStringLiteral("Liabilities"), TextRole::TitleSmall));
  QVBoxLayout* debtRows = addRowsCard(column);
  // Loans are the one kind of debt listed, so this row and the total below carry the same figure.
  addNetWorthRow(debtRows, QStringLiteral("Loans"), d.loanTotal, kIconMoneyOff, false, false);
  addNetWorthRow(debtRows, QStringLiteral("Total Liabilities"), d.loanTotal, MaterialIcon::RemoveCircleOutline, false,
                 true);
  column->addSpacing(6);
  column->addWidget(makeBoldLabel(QStringLiteral("Net Worth Over Time"), TextRole::TitleSmall));
  column->addWidget(makeWrappedLabel(QStringLiteral("Your trend matters more than any single number. A rising line -- "
                                                    "even slowly -- means you are building wealth."),
                                     TextRole::BodySmall, true));
  CardFrame* chartCard = plainCard();
  auto* chartColumn = new QVBoxLayout(chartCard);
  chartColumn->setContentsMargins(12, 12, 12, 12);
  column->addWidget(chartCard);
  if (chart_) {
    // A reload reuses the chart. The history is moved out, so load.history must not be read after
    // this point.
    chart_->setHistory(std::move(load.history));
    // Adding the chart to this layout also moves it from the screen back under the card.
    chartColumn->addWidget(chart_);
    // setBody() hid the chart explicitly and a new layout does not undo that; without this call
    // the card would look empty after a reload.
    chart_->show();
  } else {
    // Reached only for the first figures: chart_ is not cleared again, so later loads take the
    // branch above.
    chart_ = new NetWorthTrendChart(std::move(load.history), chartCard);
    chartColumn->addWidget(chart_);
  }
  QLabel* note = makeLabel(QStringLiteral("Snapshots are recorded once per day when you view this screen."),
                           TextRole::LabelSmall, true);
  note->setAlignment(Qt::AlignCenter);
  note->setWordWrap(true);
  column->addWidget(note);
  addEducationCard(column);
  column->addStretch(1);
}

// Has to run before anything asks the registry for these names. Each factory returns a new screen
// without a parent, which the caller has to place.
void registerReviewScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("NetWorthScreen"), [](const RouteArgs&) -> QWidget* {
    return new NetWorthScreen;
  });
  // The only one of these routes that reads its arguments: asDialog chooses between the dialog and
  // the page form of the screen.
  ScreenRegistry::registerScreen(QStringLiteral("MonthlySummaryScreen"), [](const RouteArgs& a) -> QWidget* {
    return new MonthlySummaryScreen(a.value(QStringLiteral("asDialog")).toBool());
  });
  ScreenRegistry::registerScreen(QStringLiteral("YearInReviewScreen"), [](const RouteArgs&) -> QWidget* {
    return new YearInReviewScreen;
  });
}

}  // namespace cw
