/*
 * Turns a parsed plan into a scrollable summary that the user checks before it goes on to the
 * finance builder. Helpers without widgets first reduce the plan's actions to counts, account
 * hints and reward lines, and build() lays these out once, from the constructor, together with the
 * model's own summary, warnings and questions. Proceed and Cancel only run the callbacks given at
 * construction, so leaving the view is up to its owner. After building, the one thing that changes
 * is the copy button, which follows the copied_ flag.
 */
#include "features/ai/ui/excel_import/import_summary_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "features/ai/finance_builder/data/finance_builder_analysis.h"
#include "features/ai/ui/excel_import/excel_import_services.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace import_summary {

// The label also serves as the grouping key in countByType, so two kinds given the same text would
// share one count. With no default case, a compiler that checks switches can point out a newly
// added kind; a value outside the list falls through to "Other".
QString kindLabel(ActionKind kind) {
  switch (kind) {
    case ActionKind::add401kContribution: return QStringLiteral("401k contributions");
    case ActionKind::addLoanPayment: return QStringLiteral("Loan payments");
    case ActionKind::addCcPayment: return QStringLiteral("CC payments");
    case ActionKind::addIncome: return QStringLiteral("Income entries");
    case ActionKind::addCcCharge: return QStringLiteral("CC charges");
    case ActionKind::addExpense: return QStringLiteral("Expenses");
    case ActionKind::updateLoanApr: return QStringLiteral("APR updates");
    case ActionKind::updateAccountApy: return QStringLiteral("APY updates");
    case ActionKind::addInvestmentSnapshot: return QStringLiteral("Investment snapshots");
    case ActionKind::addSavingsSnapshot: return QStringLiteral("Savings snapshots");
    case ActionKind::addBankSnapshot: return QStringLiteral("Bank snapshots");
    case ActionKind::addScheduledTransfer: return QStringLiteral("Scheduled transfers");
    case ActionKind::addSubscription: return QStringLiteral("Subscriptions");
    case ActionKind::addCreditCardProfile: return QStringLiteral("Card profiles");
  }
  return QStringLiteral("Other");
}

// Labels come out in the order they are first met, and null actions are skipped. An expense, an
// income and another expense give Expenses 2, then Income entries 1.
LabelCounts countByType(const std::vector<ParsedActionPtr>& actions) {
  LabelCounts counts;
  for (const ParsedActionPtr& a : actions) {
    if (!a) continue;
    const QString label = kindLabel(a->kind());
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& e) { return e.first == label; });
    if (it == counts.end())
      counts.emplace_back(label, 1);
    else
      ++it->second;
  }
  return counts;
}

LabelCounts sortedForTiles(LabelCounts counts) {
  // The sort is stable so that equal counts keep their first-met order. Income entries 1, Expenses
  // 3, Subscriptions 1 becomes Expenses 3, Income entries 1, Subscriptions 1.
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return counts;
}

namespace {

// The hints a record names accounts or cards with, in the order they are read.
std::vector<std::optional<QString>> hintsOf(const ParsedAction& a) {
  // Each case must name the action type belonging to its kind, because the cast result is
  // dereferenced directly.
  switch (a.kind()) {
    case ActionKind::addCcCharge: return {actionAs<AddCcChargeAction>(&a)->cardHint};
    case ActionKind::addCcPayment: return {actionAs<AddCcPaymentAction>(&a)->cardHint};
    case ActionKind::addExpense: return {actionAs<AddExpenseAction>(&a)->accountHint};
    case ActionKind::addIncome: return {actionAs<AddIncomeAction>(&a)->accountHint};
    case ActionKind::addBankSnapshot: return {actionAs<AddBankSnapshotAction>(&a)->accountHint};
    case ActionKind::addSavingsSnapshot: return {actionAs<AddSavingsSnapshotAction>(&a)->accountHint};
    case ActionKind::addInvestmentSnapshot: return {actionAs<AddInvestmentSnapshotAction>(&a)->accountHint};
    case ActionKind::add401kContribution: return {actionAs<Add401kContributionAction>(&a)->accountHint};
    case ActionKind::updateAccountApy: return {actionAs<UpdateAccountApyAction>(&a)->accountHint};
    case ActionKind::addLoanPayment: return {actionAs<AddLoanPaymentAction>(&a)->loanHint};
    case ActionKind::updateLoanApr: return {actionAs<UpdateLoanAprAction>(&a)->loanHint};
    // A subscription can name both a card and an account; the card is listed first.
    case ActionKind::addSubscription: {
      const auto* s = actionAs<AddSubscriptionAction>(&a);
      return {s->cardHint, s->accountHint};
    }
    // These add no hints. A card named by nothing but its profile therefore gets no chip in the
    // summary.
    case ActionKind::addScheduledTransfer:
    case ActionKind::addCreditCardProfile: return {};
  }
  return {};
}


}  // namespace

QStringList extractAccounts(const std::vector<ParsedActionPtr>& actions) {
  QStringList out;
  for (const ParsedActionPtr& a : actions) {
    if (!a) continue;
    // Missing and empty hints are dropped and the rest keep their first-met order. Repeats are
    // found by exact, case-sensitive comparison, so "Visa" and "visa" would both be listed.
    for (const std::optional<QString>& hint : hintsOf(*a))
      if (hint && !hint->isEmpty() && !out.contains(*hint)) out.append(*hint);
  }
  return out;
}

// Gives one entry per card profile that has rewards, with its number of rates. Profiles are not
// merged, so two for the same card give two entries.
std::vector<std::pair<QString, int>> detectRewards(const std::vector<ParsedActionPtr>& actions) {
  std::vector<std::pair<QString, int>> out;
  for (const AddCreditCardProfileAction* p : cardProfilesOf(actions))
    if (!p->rewards.empty()) out.emplace_back(p->cardHint, static_cast<int>(p->rewards.size()));
  return out;
}

// Just 1 takes the singular: 1 gives "(1 record)", while 0 gives "(0 records)".
QString proceedLabel(int records) {
  return QStringLiteral("Proceed to Import (%1 record%2)").arg(records).arg(records == 1 ? "" : "s");
}

}  // namespace import_summary

namespace {

QFrame* makeBox(const QColor& fill, const QString& name) {
  auto* box = new QFrame;
  box->setObjectName(name);
  // The selector includes the object name because QLabel is itself a QFrame: a plain QFrame rule
  // would also paint the background and rounded corners on each label inside the box. The name
  // must therefore be usable as a style sheet identifier, without spaces.
  box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }").arg(name, fill.name()));
  return box;
}

// An icon followed by a wrapping line of text.
QWidget* makeIconLine(MaterialIcon glyph, const QColor& color, const QString& text, const QString& name = QString()) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 2, 0, 2);
  h->setSpacing(8);
  auto* icon = new QLabel;
  icon->setPixmap(materialPixmap(glyph, 18, color));
  icon->setFixedSize(18, 18);
  // Top alignment keeps the icon beside the first line when the text wraps.
  h->addWidget(icon, 0, Qt::AlignTop);
  QLabel* label = makeWrappedLabel(text, TextRole::BodyMedium);
  if (!name.isEmpty()) label->setObjectName(name);
  h->addWidget(label, 1);
  return row;
}

QLabel* makeHeading(const QString& text) {
  QLabel* h = makeBoldLabel(text, TextRole::TitleSmall);
  h->setObjectName(QStringLiteral("summaryHeading"));
  return h;
}

// A box with a leading icon, a lead line and "- " lines under it.
QFrame* makeListBox(const QString& name, const QColor& fill, MaterialIcon glyph, const QString& lead,
                    const QStringList& items, QWidget* trailing = nullptr) {
  QFrame* box = makeBox(fill, name);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(14, 12, 14, 12);
  h->setSpacing(10);
  auto* icon = new QLabel;
  icon->setPixmap(materialPixmap(glyph, 20, appColors().onSurface));
  icon->setFixedSize(20, 20);
  h->addWidget(icon, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  col->addWidget(makeWrappedLabel(lead, TextRole::BodyMedium));
  for (const QString& item : items) {
    QLabel* line = makeWrappedLabel(QStringLiteral("- ") + item, TextRole::BodySmall);
    // Lines are named after their box, so those in "questionsBox" are "questionsBoxItem".
    line->setObjectName(name + QStringLiteral("Item"));
    line->setContentsMargins(12, 0, 0, 0);
    col->addWidget(line);
  }
  h->addLayout(col, 1);
  // Adding it to the layout makes the box the parent of `trailing`, which then is deleted with the
  // box.
  if (trailing) h->addWidget(trailing, 0, Qt::AlignTop);
  return box;
}

}  // namespace

ImportSummaryView::ImportSummaryView(ActionPlanResult result, QString fileName, std::function<void()> onProceed,
                                     std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent),
      result_(std::move(result)),
      fileName_(std::move(fileName)),
      onProceed_(std::move(onProceed)),
      onCancel_(std::move(onCancel)) {
  // Runs after the initializers because it reads the stored plan and file name. The widgets are
  // not rebuilt later, so another plan needs a new view.
  build();
}

// Sections without content are left out together with their heading, except "What was found",
// which appears even when no action was parsed. Each section is appended to one column, so the
// order of the code is the order on screen.
void ImportSummaryView::build() {
  using namespace import_summary;
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  // Lets the content follow the viewport's width, so that long labels wrap to it.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* content = new QWidget;
  scroll->setWidget(content);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(20, 16, 20, 20);
  col->setSpacing(12);

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(10);
  auto* check = new QLabel;
  check->setPixmap(materialPixmap(MaterialIcon::CheckCircle, 28, c.primary));
  check->setFixedSize(28, 28);
  titleRow->addWidget(check, 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  QLabel* title = makeBoldLabel(QStringLiteral("AI Parsing Complete"), TextRole::TitleLarge);
  title->setObjectName(QStringLiteral("summaryTitle"));
  titles->addWidget(title);
  QLabel* file = makeLabel(fileName_, TextRole::BodySmall, true);
  file->setObjectName(QStringLiteral("summaryFileName"));
  titles->addWidget(file);
  titleRow->addLayout(titles, 1);
  col->addLayout(titleRow);

  if (!result_.summary.isEmpty()) {
    QFrame* box = makeBox(c.surfaceContainerHigh, QStringLiteral("summaryText"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(14, 12, 14, 12);
    v->addWidget(makeWrappedLabel(result_.summary, TextRole::BodyMedium));
    col->addWidget(box);
  }

  col->addWidget(makeHeading(QStringLiteral("What was found")));
  auto* grid = new QWidget;
  grid->setObjectName(QStringLiteral("countGrid"));
  auto* flow = new FlowLayout(grid, 8, 8);
  flow->setContentsMargins(0, 0, 0, 0);
  // The tiles count the plan's actions by kind, including those the builder leaves out, so their
  // sum need not match the number on the proceed button.
  for (const auto& [label, count] : sortedForTiles(countByType(result_.actions))) {
    QFrame* tile = makeBox(c.primaryContainer, QStringLiteral("countTile"));
    tile->setMinimumWidth(120);
    auto* v = new QVBoxLayout(tile);
    v->setContentsMargins(14, 10, 14, 10);
    v->setSpacing(2);
    QLabel* n = makeBoldLabel(QString::number(count), TextRole::HeadlineSmall);
    n->setObjectName(QStringLiteral("countValue"));
    QLabel* l = makeLabel(label, TextRole::BodySmall);
    l->setObjectName(QStringLiteral("countLabel"));
    v->addWidget(n);
    v->addWidget(l);
    flow->addWidget(tile);
  }
  col->addWidget(grid);

  const QStringList hints = extractAccounts(result_.actions);
  if (!hints.isEmpty()) {
    col->addWidget(makeHeading(QStringLiteral("Accounts & cards referenced")));
    auto* chips = new QWidget;
    auto* chipFlow = new FlowLayout(chips, 6, 6);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    for (const QString& hint : hints) {
      QLabel* chip = makeLabel(hint, TextRole::LabelMedium);
      chip->setObjectName(QStringLiteral("hintChip"));
      chip->setStyleSheet(QStringLiteral("QLabel#hintChip { border: 1px solid %1; border-radius: 8px; padding: 4px 10px; }")
                              .arg(c.outlineVariant.name()));
      chipFlow->addWidget(chip);
    }
    col->addWidget(chips);
  }

  const auto rewards = detectRewards(result_.actions);
  if (!rewards.empty()) {
    col->addWidget(makeHeading(QStringLiteral("Rewards detected")));
    // The arg() calls apply to the suffix alone, before it is joined to the hint, so a "%1" inside
    // a hint stays as written. Three rates give the hint followed by " -- 3 reward rates".
    for (const auto& [hint, n] : rewards)
      col->addWidget(makeIconLine(MaterialIcon::Star, c.primary,
                                  hint + QStringLiteral(" -- %1 reward rate%2").arg(n).arg(n == 1 ? "" : "s"),
                                  QStringLiteral("rewardLine")));
  }

  // These warnings are worked out from the parsed actions, unlike the model's own warnings in the
  // next section. Either list is enough to bring up the shared heading.
  const auto colors = detectDuplicateColors(result_.actions);
  const QStringList duplicateRewards = detectDuplicateRewards(result_.actions);
  if (!colors.empty() || !duplicateRewards.isEmpty()) {
    col->addWidget(makeHeading(QStringLiteral("Card warnings")));
    for (const auto& [color, cards] : colors)
      col->addWidget(makeIconLine(MaterialIcon::Warning, c.error, duplicateColorLine(color, cards),
                                  QStringLiteral("cardWarning")));
    for (const QString& line : duplicateRewards)
      col->addWidget(makeIconLine(MaterialIcon::Warning, c.error, line, QStringLiteral("cardWarning")));
  }

  if (!result_.warnings.isEmpty()) {
    col->addWidget(makeHeading(QStringLiteral("Warnings from AI")));
    for (const QString& w : result_.warnings)
      col->addWidget(makeIconLine(MaterialIcon::Warning, c.error, w, QStringLiteral("aiWarning")));
  }

  if (!result_.questions.isEmpty()) {
    col->addWidget(makeHeading(QStringLiteral("AI had questions")));
    col->addWidget(makeListBox(QStringLiteral("questionsBox"), c.secondaryContainer, MaterialIcon::Info,
                               QStringLiteral("The AI was uncertain about some items. Review these before proceeding, "
                                              "and re-run with more context if needed:"),
                               result_.questions));
  }

  if (!result_.parserNotices.isEmpty()) {
    col->addWidget(makeHeading(QStringLiteral("Parser Notices")));
    // The button is made only when there are notices, and copyButton_ must be set before
    // updateCopyButton() runs, since that gives it its first text and icon. It has no parent until
    // makeListBox places it.
    copyButton_ = makeButton(QString(), ButtonVariant::Text);
    copyButton_->setObjectName(QStringLiteral("copyNotices"));
    connect(copyButton_, &QPushButton::clicked, this, &ImportSummaryView::copyNotices);
    updateCopyButton();
    col->addWidget(makeListBox(QStringLiteral("noticesBox"), c.tertiaryContainer, MaterialIcon::InfoOutline,
                               QStringLiteral("The AI response included fields this app does not use. Your import "
                                              "worked, but to clean up future responses, copy and send these back to "
                                              "the AI:"),
                               result_.parserNotices, copyButton_));
  }

  // The builder this hands to sets up accounts and recurring items only:
  // the user learns before proceeding what it leaves out, and the button
  // counts what it applies.
  const BuilderImportOutlook outlook = builderImportOutlook(result_.actions, result_.heldBack);
  // The box appears only when the builder would leave something out.
  if (outlook.leftOut() > 0) {
    const QString notice = transactionsLeftOutNotice(outlook);
    QFrame* box = makeListBox(QStringLiteral("transactionsLeftOut"), c.secondaryContainer, MaterialIcon::InfoOutline,
                              notice, {});
    // makeListBox does not return its lead label, so it is found again by its text. The icon label
    // shows a pixmap and has no text, so it does not match.
    for (QLabel* line : box->findChildren<QLabel*>())
      if (line->text() == notice) line->setObjectName(QStringLiteral("transactionsLeftOutText"));
    col->addWidget(box);
  }
  col->addSpacing(4);
  QPushButton* proceed = makeButton(proceedLabel(outlook.applied), ButtonVariant::Filled);
  proceed->setObjectName(QStringLiteral("proceedToImport"));
  proceed->setIcon(materialIcon(MaterialIcon::ArrowForward, c.onPrimary));
  // The callback may discard this view, but the deletion must be deferred as discardLater does,
  // because the function being run is a member of the view. An empty callback leaves the click
  // without effect.
  connect(proceed, &QPushButton::clicked, this, [this] {
    if (onProceed_) onProceed_();
  });
  col->addWidget(proceed);
  QPushButton* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Outlined);
  cancel->setObjectName(QStringLiteral("summaryCancel"));
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (onCancel_) onCancel_();
  });
  col->addWidget(cancel);
  // The stretch takes up spare height, keeping the sections at the top in a tall window. New
  // labels belong above the loop that follows: a QLabel starts with automatic format detection,
  // and one added after that pass would keep it.
  col->addStretch(1);
  // The summary, notices, questions, hints and file name come from the model
  // or the file: none of it may render as markup.
  for (QLabel* label : content->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
}

void ImportSummaryView::copyNotices() {
  // The notices are copied one per line. Both the flag and the update callback belong to this
  // view, which is also the owner, so the delayed reset cannot reach them after the view is
  // destroyed.
  excel_import::copyWithFeedback(this, result_.parserNotices.join(QLatin1Char('\n')), copied_, [this] { updateCopyButton(); });
}

void ImportSummaryView::updateCopyButton() {
  // Without parser notices there is no button to update.
  if (!copyButton_) return;
  // Text and icon are both derived from copied_, so this serves for the first setup, after a copy
  // and when the flag resets.
  copyButton_->setText(copied_ ? QStringLiteral("Copied!") : QStringLiteral("Copy notices"));
  copyButton_->setIcon(materialIcon(copied_ ? MaterialIcon::Check : MaterialIcon::ContentCopy, appColors().primary));
}

}  // namespace cw
