/*
 * Shows the analytics tab: a title bar with a view switch over either the insights page or the
 * quests page, and a category view that takes the place of both while open. An AnalyticsProvider
 * holds the period and its figures; its changed signal leads to rebuildBody, which compares a text
 * key of what is shown and replaces the body only when that key differs. The tile board comes from
 * a builder set from outside, is made once and is carried from body to body. The provider may be
 * absent at first, since loading can be spread over later event loop turns, so the methods that
 * use it check for it.
 */
#include "features/analytics/ui/analytics_screen.h"

#include <utility>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "features/analytics/analytics_provider.h"
#include "features/analytics/ui/category_spending/category_spending_screen.h"
#include "features/analytics/ui/components/analytics_app_bar.h"
#include "features/analytics/ui/components/analytics_colors.h"
#include "features/analytics/ui/components/analytics_icons.h"
#include "features/analytics/ui/components/analytics_stat_tile.h"
#include "features/analytics/ui/components/category_row.h"
#include "features/analytics/ui/components/error_state.h"
#include "features/analytics/ui/components/period_bar.h"
#include "features/analytics/ui/quests_progress_tab.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// A function-local static is built on first call, so the builder can be set during another file's
// static initialisation as well.
AnalyticsBoardBuilder& boardBuilder() {
  static AnalyticsBoardBuilder builder;
  return builder;
}

const QString kInsights = QStringLiteral("insights");
const QString kQuests = QStringLiteral("quests");

// Stands in for the tile board: the period's spending and the way into
// the category view.
QWidget* spendingCard(AnalyticsProvider& p, const OpenCategoriesFn& open) {
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  const CategoryGroups g = p.groups();
  QLabel* total = makeBoldLabel(formatCurrency(g.spentTotal()), TextRole::TitleSmall);
  col->addWidget(new TileLabel(kIconDonut, QStringLiteral("Spending by category · ") + p.period().shortLabel(clockNow()),
                               std::nullopt, total));
  const auto top = g.collapsed();
  // An empty period still gets the card with a line of text, and the link below stays available.
  if (top.empty()) col->addWidget(makeLabel(QStringLiteral("No spending recorded for this period."), TextRole::BodyMedium, true));
  for (const auto& r : top) {
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(categoryDot(categoryColor(r)));
    auto* name = new ElidedLabel(r.name);
    // Category names are data; left to detect the format, a label would render a name containing
    // tags as rich text.
    name->setTextFormat(Qt::PlainText);
    line->addWidget(name, 1);
    line->addWidget(makeLabel(formatCurrency(r.thisTotal), TextRole::BodyMedium));
    col->addLayout(line);
  }
  // With nullopt the category view opens without a category in focus.
  col->addWidget(new TileLink(QStringLiteral("All categories"), [open] { open(std::nullopt); }));
  auto* card = new BentoCard(content);
  card->setObjectName(QStringLiteral("spendingByCategoryCard"));
  return card;
}

}  // namespace

// A board that a screen has already made stays in use. A screen still showing the spending card
// picks the builder up at its next rebuild.
void setAnalyticsBoardBuilder(AnalyticsBoardBuilder builder) { boardBuilder() = std::move(builder); }

// Headline figures -------------------------------------------------------------

AnalyticsStatRow::AnalyticsStatRow(const AnalyticsProvider& p, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("analyticsStatRow"));
  const ColorScheme& c = appColors();
  // A missing summary is shown as zeros, so the row has its four tiles in any case.
  const MonthlySummary s = p.summary().value_or(MonthlySummary{});
  const double income = s.income, spending = s.spending, savings = s.savings, net = income - spending;
  const int n = p.incomeSummary() ? p.incomeSummary()->paycheckCount : 0;

  StatTileData in{QStringLiteral("Income"), formatCurrency(income),
                  n == 0 ? QStringLiteral("money received")
                         : QString::number(n) + (n == 1 ? QStringLiteral(" paycheck") : QStringLiteral(" paychecks"))};
  in.valueColor = QColor::fromRgba(kAnalyticsGreen);

  StatTileData spent{QStringLiteral("Spent"), formatCurrency(spending), QString()};
  spent.valueColor = c.error;
  const double prior = p.priorSpent();
  // With nothing spent in either period there is nothing to compare, and the tile goes without a
  // chip.
  if (prior > 0 || spending > 0) {
    // Spending 320 after 400 gives -80: the chip shows a minus sign, the amount 80 and the ok
    // tone. More spending than before gets the warn tone. A difference under a cent counts as the
    // same, which absorbs rounding in the sums.
    const double d = spending - prior;
    const QString label = p.period().priorChipLabel();
    MiniChip* chip = nullptr;
    if (std::abs(d) < 0.01)
      chip = new MiniChip(QStringLiteral("Same as ") + label, MiniTone::mute);
    else
      chip = new MiniChip((d > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + formatCurrencyCompact(std::abs(d)) +
                              QStringLiteral(" vs ") + label,
                          d > 0 ? MiniTone::warn : MiniTone::ok);
    chip->setObjectName(QStringLiteral("spentChip"));
    spent.badge = chip;
  }

  // Net is divided by income only when income is above zero: 4000 in and 3000 out leave 1000, a
  // share of 0.25. Otherwise the caption explains the figure instead.
  StatTileData netTile{QStringLiteral("Net"), formatCurrency(net),
                       income > 0 ? QString::number(wholePercent(net / income)) + QStringLiteral("% of income kept")
                                  : QStringLiteral("income minus spending")};
  netTile.emphasized = true;
  if (net < 0) netTile.valueColor = c.error;

  // Without income the share is set to 0, which avoids dividing by zero.
  StatTileData saved{QStringLiteral("Saved"), formatCurrency(savings),
                     QString::number(income > 0 ? wholePercent(savings / income) : 0) + QStringLiteral("% of income")};

  std::vector<QWidget*> tiles;
  // The entries point at the local tile data above, so they are valid only until the constructor
  // ends; the loop uses them up before that. The names become object names by which the tiles can
  // be found.
  const std::pair<const char*, StatTileData*> all[] = {
      {"statIncome", &in}, {"statSpent", &spent}, {"statNet", &netTile}, {"statSaved", &saved}};
  for (const auto& [name, tileData] : all) {
    auto* t = new PaintedStatTile(*tileData);
    t->setObjectName(QString::fromLatin1(name));
    tiles.push_back(t);
  }
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(new StatTileRow(std::move(tiles), kBreakpoint, this));
}

// Screen -----------------------------------------------------------------------

AnalyticsScreen::AnalyticsScreen(std::shared_ptr<AnalyticsSource> source, QWidget* parent, bool deferLoads)
    : QWidget(parent) {
  setObjectName(QStringLiteral("AnalyticsScreen"));
  // Its keys (Escape, Back) reach it from any control inside; a click gives
  // it the focus, Tab does not (a stop the size of the page put every
  // control of its header and tiles in one row of the reading order).
  setFocusPolicy(Qt::ClickFocus);
  setAccessibleName(QStringLiteral("Analytics"));
  const ColorScheme& c = appColors();
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  insights_ = new QWidget;
  auto* frame = new QVBoxLayout(insights_);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->setSpacing(0);
  page->addWidget(insights_);

  // Title bar: caption over headline, the view switch, monthly summary.
  headline_ = analyticsHeading(QStringLiteral("Where your money went"));
  headline_->setObjectName(QStringLiteral("analyticsHeadline"));
  switch_ = new SegmentedButton({{kInsights, QStringLiteral("Insights"), kIconInsights},
                                 {kQuests, QStringLiteral("Quests"), kIconQuestsStar}});
  switch_->setObjectName(QStringLiteral("analyticsViewSwitch"));
  switch_->setSelected(kInsights);
  // The switch only reports the choice; setShowQuests changes the view and ignores a choice that
  // is already shown.
  connect(switch_, &SegmentedButton::chosen, this, [this](const QString& v) { setShowQuests(v == kQuests); });
  QToolButton* summary = makeIconButton(MaterialIcon::CalendarToday, QStringLiteral("Monthly summary"), false,
                                        c.onSurfaceVariant);
  summary->setObjectName(QStringLiteral("monthlySummaryButton"));
  connect(summary, &QToolButton::clicked, this, [this] { openMonthlySummary(); });
  frame->addWidget(makeAnalyticsAppBar(QStringLiteral("Analytics"), {headline_}, {}, {switch_, summary}));

  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("insightsScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* canvas = new QWidget;
  auto* center = new QHBoxLayout(canvas);
  center->setContentsMargins(16, 4, 16, 48);
  columnHost_ = new QWidget;
  columnHost_->setMaximumWidth(kMaxContentWidth);
  // The host takes the free width up to its maximum and sits at the top, so a short body is not
  // stretched over the viewport.
  center->addWidget(columnHost_, 1, Qt::AlignTop);
  column_ = new QVBoxLayout(columnHost_);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  scroll_->setWidget(canvas);
  frame->addWidget(scroll_, 1);

  if (deferLoads) {
    // The side figures, the period's figures and the body with its board
    // each take a turn of their own, so none holds the window's thread for
    // the others; the board is made once, with all of them in.
    QTimer::singleShot(0, this, [this, source] {
      // startProvider may have run before this turn came; its provider is kept and the remaining
      // deferred steps are dropped.
      if (provider_) return;
      provider_ = std::make_unique<AnalyticsProvider>(source, nullptr, nullptr, false);
      provider_->loadSideFigures();
      // Passing this as the context cancels a pending turn when the screen is destroyed, so the
      // captured pointer is not used afterwards.
      QTimer::singleShot(0, this, [this] {
        provider_->load();
        QTimer::singleShot(0, this, [this] {
          // Connected only after both loads have been started, so a change signalled during those
          // calls does not build the body early. The direct call below then draws whatever has
          // arrived.
          connect(provider_.get(), &AnalyticsProvider::changed, this, &AnalyticsScreen::rebuildBody);
          rebuildBody();
        });
      });
    });
    // There is no provider yet, so this draws the placeholder body with the current month and a
    // spinner.
    rebuildBody();
  } else {
    startProvider(std::move(source));
  }
  // Needs the switch and the scroll area, so it comes after both are built.
  applyWidth();
}

void AnalyticsScreen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The flag is cleared before the rebuild. The widget already counts as visible here, so
  // rebuildBody does not postpone the work again.
  if (std::exchange(bodyWhenShown_, false)) rebuildBody();
}

// Only the first call has an effect, as a second provider would leave the board reading a
// destroyed one. Signals sent while the provider is being constructed come before the connection,
// so buildBody draws the state reached by then; without it the body waits for the next change.
void AnalyticsScreen::startProvider(std::shared_ptr<AnalyticsSource> source, bool buildBody) {
  if (provider_) return;
  provider_ = std::make_unique<AnalyticsProvider>(std::move(source));
  connect(provider_.get(), &AnalyticsProvider::changed, this, &AnalyticsScreen::rebuildBody);
  if (buildBody) rebuildBody();
}

AnalyticsScreen::~AnalyticsScreen() {
  // The category view and the body read the provider: gone before it.
  delete category_;
  category_ = nullptr;
  // rebuildBody can leave the board without a parent while an error or spinner is shown, and then
  // no parent would delete it. Deleting a null pointer does nothing.
  delete board_;
  if (provider_) provider_->dispose();
}

namespace {

// Everything the period bar, the headline figures and the state shown read.
QString bodyKeyOf(const AnalyticsProvider* p, bool hasBoard) {
  // The day is part of the key because labels depend on the current date: the first rebuild after
  // midnight replaces the body even with equal figures.
  const QString day = clockNow().date().toString(Qt::ISODate);
  if (!p) return QStringLiteral("pending ") + day;
  const AnalyticsPeriod& period = p->period();
  // Kind and both bounds are all included, so two kinds of period that cover the same dates still
  // differ.
  QString key = QStringLiteral("%1 %2 %3 %4 ").arg(int(period.kind())).arg(period.fromMs()).arg(period.toMs()).arg(day);
  if (p->error()) return key + QStringLiteral("error ") + *p->error();
  // Loading counts only while there is no summary. During a reload the key is made of the figures
  // at hand, so the body stays up instead of giving way to a spinner.
  if (p->loading() && !p->summary()) return key + QStringLiteral("loading");
  // The stand-in card reads the categories too: made again each time.
  if (!hasBoard) return {};
  const MonthlySummary s = p->summary().value_or(MonthlySummary{});
  // 17 significant digits tell any two different doubles apart, so even a tiny change in a figure
  // yields a new key.
  auto n = [](double v) -> QString { return QString::number(v, 'g', 17) + u' '; };
  return key + n(s.income) + n(s.spending) + n(s.savings) + n(p->priorSpent()) +
         QString::number(p->incomeSummary() ? p->incomeSummary()->paycheckCount : 0);
}

}  // namespace

// Safe to call for each change: it returns early when the screen is hidden or the key is
// unchanged. Otherwise it rescues the board, drops the old body and fills a new one with the
// placeholder, the error, the spinner or the figures.
void AnalyticsScreen::rebuildBody() {
  // Hidden in a window on screen (its tab was left): made when shown again.
  if (provider_ && !isVisible() && window()->isVisible()) {
    // Several changes while hidden collapse into one rebuild, made by showEvent.
    bodyWhenShown_ = true;
    return;
  }
  bodyWhenShown_ = false;
  const QString key = bodyKeyOf(provider_.get(), bool(boardBuilder()));
  // An empty key means the body must be made again, so it is not accepted as a match; content_ is
  // tested because the first call has nothing to keep.
  if (!key.isEmpty() && key == bodyKey_ && content_) return;
  bodyKey_ = key;
  if (board_) {
    // Out of the old body before it goes; put back below when figures show.
    board_->hide();
    // Taken out so that it does not go down with content_. A widget without a parent is a window
    // of its own, hence the hiding first.
    board_->setParent(nullptr);
  }
  discardWidget(content_);
  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("insightsBody"));
  auto* col = new QVBoxLayout(content_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  column_->addWidget(content_);
  if (!provider_) {
    // Not started yet: the current month is what it will show.
    col->addWidget(new PeriodBar(AnalyticsPeriod::month(clockNow()), {}));
    col->addSpacing(14);
    col->addWidget(analyticsSpinner(QStringLiteral("insightsLoading")));
    col->addStretch(1);
    return;
  }
  AnalyticsProvider& p = *provider_;
  // Own sheets of the bar and the figures are set once both are in the body;
  // the board sets its own.
  std::optional<StyleSheetBatch> sheets(std::in_place);
  // Made inside the body, which is in the window already: styled once.
  col->addWidget(
      new PeriodBar(p.period(), [this](const AnalyticsPeriod& next) { provider_->setPeriod(next); }, content_));
  col->addSpacing(14);
  if (p.error()) {
    // The retry loads the same period again through the provider.
    col->addWidget(new AnalyticsErrorState(*p.error(), [this] { provider_->load(); }));
  } else if (p.loading() && !p.summary()) {
    col->addWidget(analyticsSpinner(QStringLiteral("insightsLoading")));
  } else {
    col->addWidget(new AnalyticsStatRow(p, content_));
    col->addSpacing(12);
    // Ends the batch here instead of at the end of the function, so the board below is created
    // outside it.
    sheets.reset();
    // The callback is handed to widgets and may be stored by them; the guarded pointer turns it
    // into a no-op once the screen is gone.
    QPointer<AnalyticsScreen> self(this);
    const OpenCategoriesFn open = [self](const std::optional<QString>& id) {
      if (self) self->openCategories(id);
    };
    if (!boardBuilder()) {
      col->addWidget(spendingCard(p, open));
    } else {
      // Made only once and reused by later bodies, so it holds on to the provider reference and
      // callback from its first build. If the builder returns null, the next rebuild asks again.
      if (!board_) board_ = boardBuilder()(p, open, content_);
      if (board_) {
        col->addWidget(board_);
        // Needed because an earlier rebuild hid it explicitly, and adding it to a layout does not
        // undo that.
        board_->show();
      }
    }
  }
  col->addStretch(1);
}

void AnalyticsScreen::setShowQuests(bool on) {
  if (on == showQuests_) return;
  showQuests_ = on;
  switch_->setSelected(on ? kQuests : kInsights);
  headline_->setText(on ? QStringLiteral("Quests & progress") : QStringLiteral("Where your money went"));
  // The quests page is made the first time it is opened and then kept. Without a session nothing
  // is made, and a later switch to it tries again.
  if (on && !quests_) {
    if (AppSession* s = AppSession::current()) {
      quests_ = new QuestsProgressTab(s->database());
      quests_->setObjectName(QStringLiteral("questsView"));
      // It joins the layout that holds the scroll area, so the title bar stays above both; the
      // visibility calls below show one or the other.
      insights_->layout()->addWidget(quests_);
    }
  }
  scroll_->setVisible(!on);
  if (quests_) quests_->setVisible(on);
}

void AnalyticsScreen::openCategories(const std::optional<QString>& focusId) {
  // A second request while the view is open is ignored, and without a provider there is no period
  // to open it for.
  if (category_ || !provider_) return;
  // A copy, so a later period change in the provider does not alter the one the view was opened
  // with.
  categoryPeriod_ = provider_->period();
  QPointer<AnalyticsScreen> self(this);
  category_ = new CategorySpendingScreen(*categoryPeriod_, focusId, [self] {
    if (self) self->closeCategories();
  });
  // The category view is a sibling of the whole insights page in the outer layout, so hiding the
  // page also removes the title bar.
  insights_->hide();
  layout()->addWidget(category_);
  category_->show();
}

void AnalyticsScreen::closeCategories() {
  if (!category_) return;
  // This can run from the view's own close callback, with the view's code still on the call stack,
  // so a plain delete here would destroy it in mid-call. Clearing the pointer next lets
  // openCategories work again.
  discardWidget(category_);
  category_ = nullptr;
  categoryPeriod_.reset();
  insights_->show();
  // Reads the figures again on return. With a board in use, equal figures give an equal key and
  // the body stays as it is.
  if (provider_) provider_->load();
}

void AnalyticsScreen::openMonthlySummary() {
  // The screen is looked up by name and told through a route argument whether it sits in a dialog,
  // so its class need not be known here.
  openFormAdaptive(this, [](bool asDialog) -> QWidget* {
    return ScreenRegistry::buildScreen(QStringLiteral("MonthlySummaryScreen"), {{QStringLiteral("asDialog"), asDialog}});
  });
}

void AnalyticsScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  applyWidth();
}

void AnalyticsScreen::applyWidth() {
  const int w = width();
  // Below this width the switch shows icons only, and the labels move to tooltips so that the
  // meaning stays reachable.
  const bool narrow = w < kNarrowBelow;
  for (const QString& v : {kInsights, kQuests}) {
    QPushButton* b = switch_->button(v);
    const QString label = v == kInsights ? QStringLiteral("Insights") : QStringLiteral("Quests");
    b->setText(narrow ? QString() : label);
    b->setToolTip(narrow ? label : QString());
  }
  const int margin = w >= kWideFrom ? 24 : 16;
  // Resizing calls this often; remembering the last margin avoids invalidating the layout when the
  // width stays on the same side of the threshold.
  if (margin != appliedMargin_) {
    appliedMargin_ = margin;
    scroll_->widget()->layout()->setContentsMargins(margin, 4, margin, 48);
  }
}

void AnalyticsScreen::keyPressEvent(QKeyEvent* e) {
  // The modifiers must equal Alt exactly, so Ctrl+Alt+Left is not taken as going back.
  const bool backKey = e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back ||
                       (e->key() == Qt::Key_Left && e->modifiers() == Qt::AltModifier);
  if (backKey && category_) {
    closeCategories();
    e->accept();
    return;
  }
  // With no category view open, the back keys are left to the base class, which ignores them so
  // that a parent widget can act on them.
  QWidget::keyPressEvent(e);
}

void registerAnalyticsScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("AnalyticsScreen"),
                            [](const RouteArgs&) -> QWidget* { return new AnalyticsScreen; });
  ShellServices& shell = shellServices();
  // Tabs another feature fills keep their screen.
  std::function<QWidget*(int)> previous = shell.tabScreen;
  // The earlier function is captured by value and asked for the other tabs, so features can
  // register one after another. For the analytics tab the latest registration wins.
  shell.tabScreen = [previous](int tab) -> QWidget* {
    // Not shown at unlock: its reads wait for Home's first paint.
    if (tab == kTabAnalytics) return new AnalyticsScreen({}, nullptr, true);
    // A tab that no one has claimed gives null.
    return previous ? previous(tab) : nullptr;
  };
}

}  // namespace cw
