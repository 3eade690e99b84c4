/*
 * Paints the import progress column and the data completeness card of the builder pages. Each
 * rebuild() derives the steps from the provider's session and current step and turns them into
 * tiles, whose taps go back to the provider through navigateTo(). For the card,
 * completenessResult() packs a read into a finished future, setResult() hands a future to the
 * watcher, and showEntries() swaps the rows once that reports. Tiles and rows are replaced whole,
 * so don't keep pointers to them across a refresh.
 */
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPromise>
#include <QVBoxLayout>

#include "features/ai/finance_builder/finance_builder_provider.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

MaterialIcon stageIcon(SidebarStage stage) {
  switch (stage) {
    case SidebarStage::documents: return MaterialIcon::FileUpload;
    case SidebarStage::accountSetup: return MaterialIcon::AccountBalance;
    case SidebarStage::incomeSetup: return MaterialIcon::Payments;
    case SidebarStage::patterns: return MaterialIcon::Repeat;
    case SidebarStage::review: return MaterialIcon::Receipt;
  }
  return MaterialIcon::Receipt;
}

QWidget* errorDot() {
  auto* dot = new IconView(MaterialIcon::FilledCircle, 10, appColors().error);
  dot->setObjectName(QStringLiteral("sidebarAlertDot"));
  return dot;
}

// An active step has a filled tile, a DemiBold label and its stage icon in the primary colour. A
// done step swaps the icon for a check mark at 70% opacity, and an upcoming one mutes it at 50%.
CardFrame* makeSidebarTile(const SidebarStep& step, FinanceBuilderProvider* provider) {
  const ColorScheme& c = appColors();
  auto* tile = new CardFrame;
  tile->setObjectName(QStringLiteral("sidebarStep"));
  // tile() finds a tile by this property, so the name and value must stay in step with that
  // lookup.
  tile->setProperty("stepLabel", step.label);
  tile->setProperty("stepStatus", static_cast<int>(step.status));
  tile->setRadius(8);
  tile->setFill(step.status == SidebarStepStatus::active ? c.primaryContainer : QColor(Qt::transparent));
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(8, 7, 4, 7);
  row->setSpacing(6);
  QColor ink = c.primary;
  MaterialIcon glyph = stageIcon(step.stage);
  if (step.status == SidebarStepStatus::done) {
    glyph = MaterialIcon::CheckCircle;
    ink.setAlphaF(0.7);
  } else if (step.status == SidebarStepStatus::upcoming) {
    ink = c.onSurfaceVariant;
    ink.setAlphaF(0.5);
  }
  row->addWidget(new IconView(glyph, 18, ink));
  auto* label = new QLabel(step.label);
  label->setObjectName(QStringLiteral("sidebarStepLabel"));
  QFont f = textFont(TextRole::LabelMedium);
  f.setWeight(step.status == SidebarStepStatus::active ? QFont::DemiBold : QFont::Normal);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ink)));
  row->addWidget(label, 1);
  if (step.hasAlert)
    row->addWidget(errorDot());
  else if (step.status == SidebarStepStatus::done)
    row->addWidget(new IconView(MaterialIcon::ChevronLeft, 14, ink));
  // The target is copied because step refers to an element of steps_, which the next rebuild()
  // overwrites. The provider is captured as a raw pointer and has to outlive the tile.
  if (step.tapTarget) {
    const SessionStep target = *step.tapTarget;
    tile->setOnTap([provider, target] { provider->navigateTo(target); });
    tile->setCursor(Qt::PointingHandCursor);
  }
  return tile;
}

}  // namespace

BuilderProgressSidebar::BuilderProgressSidebar(FinanceBuilderProvider* provider, QWidget* parent)
    : QWidget(parent), provider_(provider) {
  setObjectName(QStringLiteral("BuilderProgressSidebar"));
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 16, 7, 16);
  column->setSpacing(4);
  auto* heading = new QLabel(QStringLiteral("Import Progress"));
  QFont f = textFont(TextRole::LabelSmall);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  heading->setFont(f);
  setMutedText(heading);
  heading->setContentsMargins(10, 0, 0, 8);
  column->addWidget(heading);
  // The tiles get a layout of their own so that rebuild() can clear them without touching the
  // heading or the stretch below.
  tiles_ = new QVBoxLayout;
  tiles_->setSpacing(2);
  column->addLayout(tiles_);
  column->addStretch(1);
  rebuild();
}

// If the provider notifies from inside navigateTo(), this runs while the tapped tile's handler is
// still on the stack, so the old tiles must outlive this call.
void BuilderProgressSidebar::rebuild() {
  steps_ = builderSidebarSteps(provider_->session(), provider_->step());
  clearLayoutLater(tiles_);
  for (const auto& step : steps_) tiles_->addWidget(makeSidebarTile(step, provider_));
}

CardFrame* BuilderProgressSidebar::tile(const QString& label) const {
  for (int i = 0; i < tiles_->count(); ++i)
    if (auto* t = qobject_cast<CardFrame*>(tiles_->itemAt(i)->widget()))
      if (t->property("stepLabel").toString() == label) return t;
  return nullptr;
}

// At the fixed width of 168 the divider lies at x = 167, inside the 7-pixel right margin, so no
// tile covers it.
void BuilderProgressSidebar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(appColors().outlineVariant, 1));
  p.drawLine(width() - 1, 0, width() - 1, height());
}

CompletenessBar::CompletenessBar(double fraction, QWidget* parent) : QWidget(parent), fraction_(fraction) {
  setFixedHeight(4);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The fill is painted over the full track: a fraction of 0.25 on a width of 120 covers 30 pixels.
// Zero or less leaves the bare track, and anything above 1 is cut off at the widget's edge.
void CompletenessBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(appColors().surfaceContainerHighest);
  p.drawRoundedRect(rect(), 2, 2);
  if (fraction_ <= 0) return;
  p.setBrush(appColors().primary);
  p.drawRoundedRect(QRectF(0, 0, width() * fraction_, height()), 2, 2);
}

ProfileCompletenessView::ProfileCompletenessView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ProfileCompletenessView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new CardFrame;
  card->setFill(appColors().surfaceContainerLow);
  card->setBorder(appColors().outlineVariant, 1);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(10);
  column->addWidget(makeBoldLabel(QStringLiteral("Data completeness"), TextRole::TitleSmall));
  rows_ = new QVBoxLayout;
  rows_->setSpacing(12);
  column->addLayout(rows_);
  outer->addWidget(card);
  setVisible(false);
  // result() rethrows what the read threw, hence the try. The signal comes through the event loop
  // even for a future that is already finished, so the rows appear after setResult() has returned.
  connect(&watcher_, &QFutureWatcherBase::finished, this, [this] {
    try {
      showEntries(watcher_.future().result());
    } catch (...) {
      // A failed read shows nothing.
      showEntries({});
    }
  });
}

// A new future replaces the watched one, so an older read that ends late can't overwrite newer
// rows.
void ProfileCompletenessView::setResult(QFuture<Entries> result) { watcher_.setFuture(std::move(result)); }

void ProfileCompletenessView::showEntries(const Entries& entries) {
  entries_ = entries;
  clearLayoutLater(rows_);
  for (const auto& e : entries) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("completenessRow"));
    auto* v = new QVBoxLayout(row);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    const MaterialIcon glyph = e.kind == QLatin1String("credit_card")  ? MaterialIcon::CreditCard
                               : e.kind == QLatin1String("investment") ? MaterialIcon::TrendingUp
                               : e.kind == QLatin1String("loan")       ? MaterialIcon::AccountBalance
                                                                       : MaterialIcon::AccountBalanceWallet;
    top->addWidget(new IconView(glyph, 16, appColors().onSurfaceVariant));
    auto* name = new ElidedLabel(e.accountName);
    setTextRole(name, TextRole::BodyMedium);
    top->addWidget(name, 1);
    auto* count = makeLabel(completenessCountText(e.recordCount), TextRole::LabelMedium, true);
    count->setObjectName(QStringLiteral("completenessCount"));
    top->addWidget(count);
    v->addLayout(top);
    auto* bar = new CompletenessBar(completenessFraction(e.recordCount));
    bar->setObjectName(QStringLiteral("completenessBar"));
    v->addWidget(bar);
    rows_->addWidget(row);
  }
  setVisible(!entries.empty());
}

// The read runs here, on the caller's thread, and blocks it. An exception is stored in the future
// instead of leaving this function. finish() must come before the promise is destroyed, or its
// destructor would cancel the future.
QFuture<ProfileCompletenessView::Entries> completenessResult(const FinanceBuilderProvider& provider) {
  QPromise<ProfileCompletenessView::Entries> promise;
  promise.start();
  try {
    promise.addResult(provider.buildCompletenessData());
  } catch (...) {
    promise.setException(std::current_exception());
  }
  promise.finish();
  return promise.future();
}

// The page must not have a layout yet, as Qt refuses a second one. The explicit hide() keeps the
// sidebar hidden when the page is shown, so the step has to show it itself.
QVBoxLayout* addBuilderStepFrame(QWidget* page, BuilderProgressSidebar* sidebar) {
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  sidebar->hide();
  outer->addWidget(sidebar);
  auto* main = new QWidget;
  auto* column = new QVBoxLayout(main);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  outer->addWidget(main, 1);
  return column;
}

}  // namespace cw
