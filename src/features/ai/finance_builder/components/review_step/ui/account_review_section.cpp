/*
 * Builds the card of one account group and fills it from the provider's session. The constructor
 * lays down the coloured frame once; refresh() then replaces the whole body inside it, taking
 * states, counts and texts from the review functions. Input goes the other way: a tap on the group
 * box or a choice on a duplicate card calls the provider, and the box keeps its look until the
 * next refresh(). The read-back methods search the current body by object name, dynamic property
 * or type, so those names tie the widget builders to them.
 */
#include "features/ai/finance_builder/components/review_step/ui/account_review_section.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/ai/finance_builder/components/review_step/ui/duplicate_pair_card.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The box shows the group's state; a tap never steps it by itself.
class GroupCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // Qt calls this on a tap before it emits clicked. Left empty, the mark stays as refresh() set it
  // while the signal still reaches toggleGroup(); the default would cycle through the three
  // states, apart from the session.
  void nextCheckState() override {}
};

// Maps a tone to a colour of the current theme or a fixed one. Muted leaves the switch for the
// final return, so a value outside the enumerators also gets the muted colour.
QColor toneColor(review::SummaryItem::Tone tone) {
  switch (tone) {
    case review::SummaryItem::Tone::green:
      return QColor::fromRgb(kSuccessGreen);
    case review::SummaryItem::Tone::error:
      return appColors().error;
    case review::SummaryItem::Tone::amber:
      return QColor::fromRgb(0xFFFF8F00);
    case review::SummaryItem::Tone::muted:
      break;
  }
  return appColors().onSurfaceVariant;
}

// Label above value. Both are also stored as dynamic properties, which chips() reads back, so a
// renamed property or object name would leave chips() with blanks or nothing.
QWidget* chipWidget(const review::MetadataChip& chip) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("metadataChip"));
  box->setProperty("chipLabel", chip.label);
  box->setProperty("chipValue", chip.value);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 12, 0);
  column->setSpacing(0);
  column->addWidget(makeLabel(chip.label, TextRole::LabelSmall, true));
  auto* value = makeLabel(chip.value, TextRole::BodyMedium);
  value->setStyleSheet(QStringLiteral("font-weight: 600;"));
  column->addWidget(value);
  return box;
}

// The text is kept in the property "summaryText" for summaryTexts(). Icon and text share one
// colour, and any tone but muted is also set in semibold.
QWidget* summaryWidget(const review::SummaryItem& item) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("summaryItem"));
  box->setProperty("summaryText", item.text);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(3);
  const QColor color = toneColor(item.tone);
  if (item.warningIcon) row->addWidget(new IconView(MaterialIcon::Warning, 14, color));
  auto* text = makeLabel(item.text, TextRole::BodySmall);
  text->setStyleSheet(item.tone == review::SummaryItem::Tone::muted
                          ? QStringLiteral("color: %1;").arg(cssColor(color))
                          : QStringLiteral("color: %1; font-weight: 600;").arg(cssColor(color)));
  row->addWidget(text);
  return box;
}

}  // namespace

// The group is copied, but the provider, stored lists, issues and saved set are kept as pointers
// and read again at each refresh, so they must outlive the section. All but `saved` are
// dereferenced without a check. refresh() comes last because it adds the body to frameColumn_.
AccountReviewSection::AccountReviewSection(const ReviewAccountGroup& group, FinanceBuilderProvider* provider,
                                           const StoredAccountLists* stored, const review::IssuesByAction* issues,
                                           const std::set<int>* saved, QWidget* parent)
    : QWidget(parent), group_(group), provider_(provider), stored_(stored), issues_(issues), saved_(saved) {
  setObjectName(QStringLiteral("AccountReviewSection"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new CardFrame;
  frame->setFill(appColors().surfaceContainerLow);
  frame->setBorder(appColors().outlineVariant, 1);
  frame->setLeftStripe(QColor::fromRgb(review::accountTypeColor(group_.accountType)), 4);
  outer->addWidget(frame);
  frameColumn_ = new QVBoxLayout(frame);
  frameColumn_->setContentsMargins(14, 10, 12, 10);
  refresh();
}

// Worked out from the session's flags on each call, not from the check box; without a session the
// group counts as unchecked.
review::GroupCheck AccountReviewSection::checkState() const {
  const BuilderSession* session = provider_->session();
  return session ? review::groupCheckState(group_, session->checked) : review::GroupCheck::unchecked;
}

// Only an unchecked group is turned on; a checked or mixed one is turned off. With one of three
// actions checked, the first tap clears that one and the next tap checks all three.
void AccountReviewSection::toggleGroup() {
  provider_->toggleGroupActions(group_.allIndices(), checkState() == review::GroupCheck::unchecked);
}

// Rebuilds everything below the frame. Without a session it returns before touching anything: an
// earlier body stays, and during construction body_ and check_ stay null.
void AccountReviewSection::refresh() {
  const BuilderSession* session = provider_->session();
  if (!session) return;
  if (body_) {
    // The old body may hold the very box or radio button whose click led here, so it is deleted
    // once control is back in the event loop, not at once. Until then it still exists as a child
    // of the frame; hiding it and taking it out of the layout keeps it from showing beside the new
    // one.
    body_->hide();
    frameColumn_->removeWidget(body_);
    body_->deleteLater();
  }
  body_ = new QWidget;
  frameColumn_->addWidget(body_);
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  const QColor typeColor = QColor::fromRgb(review::accountTypeColor(group_.accountType));

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  check_ = new GroupCheckBox;
  check_->setObjectName(QStringLiteral("groupCheck"));
  check_->setTristate(true);
  switch (checkState()) {
    case review::GroupCheck::checked:
      check_->setCheckState(Qt::Checked);
      break;
    case review::GroupCheck::mixed:
      check_->setCheckState(Qt::PartiallyChecked);
      break;
    case review::GroupCheck::unchecked:
      check_->setCheckState(Qt::Unchecked);
      break;
  }
  // clicked comes from the user's action and not from setCheckState(), so showing the state above
  // never toggles the group.
  connect(check_, &QCheckBox::clicked, this, &AccountReviewSection::toggleGroup);
  header->addWidget(check_);
  auto* badge = makeLabel(review::accountTypeBadge(group_.accountType), TextRole::LabelSmall);
  badge->setObjectName(QStringLiteral("typeBadge"));
  QColor tint = typeColor;
  tint.setAlphaF(0.12);
  badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 2px 6px; "
                                      "font-weight: bold;")
                           .arg(cssColor(typeColor), cssColor(tint)));
  header->addWidget(badge);
  auto* name = new ElidedLabel(group_.accountName);
  name->setObjectName(QStringLiteral("groupName"));
  // The name is shown literally; with automatic format detection, text that looks like HTML would
  // be rendered as markup.
  name->setTextFormat(Qt::PlainText);
  setTextRole(name, TextRole::TitleSmall);
  name->setStyleSheet(QStringLiteral("font-weight: 600;"));
  header->addWidget(name, 1);
  // Missing in two ways: the group may have no discovered account, or the account no last four.
  // Both end as an empty optional, and an empty string is left out as well.
  const std::optional<QString> lastFour =
      group_.discoveredAccount ? group_.discoveredAccount->lastFour : std::optional<QString>();
  if (lastFour && !lastFour->isEmpty()) {
    auto* digits = makeLabel(QStringLiteral("·· ") + *lastFour, TextRole::BodySmall, true);
    digits->setObjectName(QStringLiteral("groupLastFour"));
    digits->setTextFormat(Qt::PlainText);
    header->addWidget(digits);
  }
  // The previous icon went with the old body. Clearing the pointer first keeps
  // showsUnresolvedWarning() from answering for a widget about to be deleted.
  unresolvedIcon_ = nullptr;
  if (review::hasUnresolvedPairs(group_, session->duplicatePairs)) {
    unresolvedIcon_ = new IconView(MaterialIcon::Warning, 18, appColors().error);
    unresolvedIcon_->setObjectName(QStringLiteral("unresolvedWarning"));
    unresolvedIcon_->setToolTip(QStringLiteral("Unresolved duplicates"));
    header->addWidget(unresolvedIcon_);
  }
  // One summary serves both the low confidence icon here and the row of counts further down, so
  // the two agree.
  const review::GroupSummary summary = review::buildGroupSummary(group_, session->mergedActions, *issues_, saved_);
  if (summary.lowConfidence > 0) {
    auto* low = new IconView(MaterialIcon::Warning, 18, appColors().tertiary);
    low->setObjectName(QStringLiteral("lowConfidenceWarning"));
    low->setToolTip(QStringLiteral("Low confidence"));
    header->addWidget(low);
  }
  column->addLayout(header);

  const std::vector<review::MetadataChip> chips = review::metadataChips(group_, *stored_);
  // With no chips the box is left out, since even an empty widget would take up the column's
  // spacing.
  if (!chips.empty()) {
    auto* chipBox = new QWidget;
    auto* flow = new FlowLayout(chipBox, 12, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto& chip : chips) flow->addWidget(chipWidget(chip));
    column->addWidget(chipBox);
  }

  auto* summaryBox = new QWidget;
  auto* summaryFlow = new FlowLayout(summaryBox, 14, 4);
  summaryFlow->setContentsMargins(0, 0, 0, 0);
  for (const auto& item : review::summaryItems(summary)) summaryFlow->addWidget(summaryWidget(item));
  column->addWidget(summaryBox);

  if (session->interviewPath) {
    for (int i : group_.recurringIndices) {
      // Positions outside the merged actions are skipped before indexing. With 4 actions, 3 is the
      // last one accepted.
      if (i < 0 || i >= int(session->mergedActions.size())) continue;
      const auto* sub = actionAs<AddSubscriptionAction>(session->mergedActions[size_t(i)].get());
      // The recurring positions may hold other kinds of action; only subscriptions get a line
      // here.
      if (!sub) continue;
      auto* line = new QHBoxLayout;
      line->setSpacing(6);
      line->addWidget(new IconView(MaterialIcon::Repeat, 14, appColors().onSurfaceVariant));
      auto* subName = new ElidedLabel(sub->name.isEmpty() ? QStringLiteral("(unnamed)") : sub->name);
      subName->setTextFormat(Qt::PlainText);
      setTextRole(subName, TextRole::BodySmall);
      line->addWidget(subName, 1);
      auto* amount = makeLabel(review::subscriptionLineAmount(*sub), TextRole::BodySmall, true);
      amount->setTextFormat(Qt::PlainText);
      line->addWidget(amount);
      column->addLayout(line);
    }
  }

  if (!group_.duplicatePairIndices.empty()) {
    column->addWidget(makeDivider());
    // p is the pair's position in the session's list, not in this group's. With positions 0 and 3
    // and only two pairs in the session, 0 gets a card and 3 is passed over.
    for (int p : group_.duplicatePairIndices) {
      if (p < 0 || p >= int(session->duplicatePairs.size())) continue;
      const DuplicatePair& pair = session->duplicatePairs[size_t(p)];
      const int n = int(session->mergedActions.size());
      // Both actions are dereferenced below, so a pair with either end out of range gets no card.
      if (pair.indexA < 0 || pair.indexA >= n || pair.indexB < 0 || pair.indexB >= n) continue;
      FinanceBuilderProvider* provider = provider_;
      column->addWidget(new DuplicatePairCard(pair, *session->mergedActions[size_t(pair.indexA)],
                                              *session->mergedActions[size_t(pair.indexB)],
                                              [provider, p](DuplicateResolution r) { provider->resolveDuplicate(p, r); }));
    }
  }
}

// Reads the widgets of the current body rather than computing the summary again, so it returns
// what the card shows; empty before a first body exists.
QStringList AccountReviewSection::summaryTexts() const {
  QStringList texts;
  if (!body_) return texts;
  for (QWidget* w : body_->findChildren<QWidget*>(QStringLiteral("summaryItem")))
    texts << w->property("summaryText").toString();
  return texts;
}

std::vector<review::MetadataChip> AccountReviewSection::chips() const {
  std::vector<review::MetadataChip> chips;
  if (!body_) return chips;
  // The search starts at body_, not at the section, because a replaced body may still be waiting
  // for deletion and its chips would be counted too.
  for (QWidget* w : body_->findChildren<QWidget*>(QStringLiteral("metadataChip")))
    chips.push_back({w->property("chipLabel").toString(), w->property("chipValue").toString()});
  return chips;
}

// Finds the cards by type at any depth in the body. The pointers are good only until the next
// refresh() replaces that body.
QList<DuplicatePairCard*> AccountReviewSection::pairCards() const {
  return body_ ? body_->findChildren<DuplicatePairCard*>() : QList<DuplicatePairCard*>();
}

bool AccountReviewSection::showsUnresolvedWarning() const { return unresolvedIcon_ != nullptr; }

}  // namespace cw
