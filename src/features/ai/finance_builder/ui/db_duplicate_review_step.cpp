#include "features/ai/finance_builder/ui/db_duplicate_review_step.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/ai/finance_builder/data/document_issue_texts.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/document_step_parts.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kDuplicateListMaxWidth = 900;

struct DbDuplicateGroup {
  QString label;
  std::vector<int> positions;  // into the session's candidates, in list order
};

// Groups by exact label, in the order of each label's first candidate.
std::vector<DbDuplicateGroup> groupDbDuplicates(const std::vector<DbDuplicateCandidate>& candidates) {
  std::vector<DbDuplicateGroup> groups;
  for (size_t i = 0; i < candidates.size(); ++i) {
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const DbDuplicateGroup& g) { return g.label == candidates[i].groupLabel; });
    if (it == groups.end()) it = groups.insert(groups.end(), DbDuplicateGroup{candidates[i].groupLabel, {}});
    it->positions.push_back(static_cast<int>(i));
  }
  return groups;
}

QPushButton* makeDuplicateBarButton(const QString& text, const char* name) {
  QPushButton* b = makeButton(text, ButtonVariant::Text);
  b->setObjectName(QLatin1String(name));
  return b;
}

QWidget* makeCandidateCard(int position, const DbDuplicateCandidate& candidate, FinanceBuilderProvider& provider) {
  const ColorScheme& c = appColors();
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("duplicateCandidateCard"));
  card->setProperty("position", position);
  const QColor border = candidate.decision == DbDuplicateDecision::skipIt     ? withAlpha(c.error, 0.4)
                        : candidate.decision == DbDuplicateDecision::importIt ? withAlpha(c.primary, 0.4)
                                                                              : c.outlineVariant;
  card->setProperty("borderColor", border);
  card->setStyleSheet(QStringLiteral("QFrame#duplicateCandidateCard { background: %1; border: 1px solid %2;"
                                     " border-radius: 12px; }")
                          .arg(cssColor(c.surface), cssColor(border)));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(4);
  auto caption = [&](MaterialIcon icon, const QString& text, const QColor& color) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(new IconView(icon, 14, color));
    QLabel* label = makeLabel(text, TextRole::LabelSmall);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
    row->addWidget(label);
    row->addStretch(1);
    column->addLayout(row);
  };
  caption(MaterialIcon::ArrowDownward, QStringLiteral("Incoming"), c.primary);
  QLabel* incoming = builder_docs::plainLabel(candidate.action ? describeIncomingAction(*candidate.action) : QString(),
                                TextRole::BodyMedium, false, true);
  incoming->setObjectName(QStringLiteral("incomingText"));
  column->addWidget(incoming);
  column->addSpacing(4);
  caption(builder_docs::kStorageIcon, QStringLiteral("Already in app"), c.outline);
  QLabel* stored = builder_docs::plainLabel(candidate.existingDescription, TextRole::BodyMedium, true, true);
  stored->setObjectName(QStringLiteral("storedText"));
  column->addWidget(stored);
  column->addSpacing(6);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  QPushButton* skip = makeButton(QStringLiteral("Skip"), ButtonVariant::Outlined);
  skip->setObjectName(QStringLiteral("skipCandidate"));
  if (candidate.decision == DbDuplicateDecision::skipIt)
    skip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; }")
                            .arg(cssColor(c.errorContainer), cssColor(c.onErrorContainer), cssColor(c.error)));
  QPushButton* import = makeButton(QStringLiteral("Import"), ButtonVariant::Tonal);
  import->setObjectName(QStringLiteral("importCandidate"));
  if (candidate.decision == DbDuplicateDecision::importIt)
    import->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                              .arg(cssColor(c.primaryContainer), cssColor(c.onPrimaryContainer)));
  QPointer<FinanceBuilderProvider> owner(&provider);
  QObject::connect(skip, &QPushButton::clicked, card, [owner, position] {
    if (owner) owner->setDbDuplicateDecision(position, DbDuplicateDecision::skipIt);
  });
  QObject::connect(import, &QPushButton::clicked, card, [owner, position] {
    if (owner) owner->setDbDuplicateDecision(position, DbDuplicateDecision::importIt);
  });
  buttons->addWidget(skip, 1);
  buttons->addWidget(import, 1);
  column->addLayout(buttons);
  return card;
}

}  // namespace

DbDuplicateReviewStep::DbDuplicateReviewStep(FinanceBuilderProvider& provider, QWidget* parent)
    : QWidget(parent), provider_(provider) {
  setObjectName(QStringLiteral("DbDuplicateReviewStep"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(builder_docs::makeStepBar(title_, [this] { confirmDiscard(); }));
  auto* topHolder = new QWidget;
  top_ = new QVBoxLayout(topHolder);
  top_->setContentsMargins(0, 0, 0, 0);
  top_->setSpacing(0);
  root->addWidget(topHolder);
  root->addWidget(makeDivider());

  root->addWidget(builder_docs::makeScrollingColumn(list_, QMargins(16, 12, 16, 16), 8, kDuplicateListMaxWidth), 1);

  root->addWidget(makeDivider());
  auto* bottom = new QWidget;
  auto* bottomColumn = new QVBoxLayout(bottom);
  bottomColumn->setContentsMargins(16, 12, 16, 16);
  bottomColumn->setSpacing(8);
  continueNote_ = makeWrappedLabel(QStringLiteral("Unresolved items are treated as duplicates and will not be imported."),
                                   TextRole::BodySmall, true);
  continueNote_->setObjectName(QStringLiteral("unresolvedNote"));
  continueNote_->setAlignment(Qt::AlignHCenter);
  bottomColumn->addWidget(continueNote_);
  continue_ = makeButton(QStringLiteral("Continue"), ButtonVariant::Filled);
  continue_->setObjectName(QStringLiteral("duplicatesContinue"));
  continue_->setFixedHeight(48);
  connect(continue_, &QPushButton::clicked, this, [this] {
    // A failed read leaves the step where it is.
    runReportingErrors(this, QStringLiteral("Error finding accounts"), [this] { provider_.proceedFromDbDuplicateReview(); });
  });
  bottomColumn->addWidget(continue_);
  root->addWidget(bottom);

  connect(&provider_, &FinanceBuilderProvider::changed, this, &DbDuplicateReviewStep::refresh);
  refresh();
}

void DbDuplicateReviewStep::confirmDiscard() { builder_docs::confirmDiscard(this, provider_); }

void DbDuplicateReviewStep::refresh() {
  const ColorScheme& c = appColors();
  BuilderSession* s = provider_.session();
  static const std::vector<DbDuplicateCandidate> none;
  const std::vector<DbDuplicateCandidate>& candidates = s ? s->dbDuplicates : none;
  const int n = static_cast<int>(candidates.size());
  const int unresolved = s ? s->unresolvedDbDuplicateCount() : 0;
  title_->setText(QStringLiteral("Possible Duplicates (%1)").arg(n));
  QPointer<FinanceBuilderProvider> owner(&provider_);

  clearLayoutLater(top_);
  auto* banner = new QFrame;
  banner->setObjectName(QStringLiteral("duplicateInfoBanner"));
  banner->setStyleSheet(QStringLiteral("QFrame#duplicateInfoBanner { background: %1; }")
                            .arg(cssColor(withAlpha(c.secondaryContainer, 0.5))));
  auto* bannerColumn = new QVBoxLayout(banner);
  bannerColumn->setContentsMargins(16, 12, 16, 12);
  bannerColumn->setSpacing(4);
  QLabel* headline = makeWrappedLabel(
      QString::number(n) + QStringLiteral(" incoming records closely match data already saved in your app."),
      TextRole::BodyMedium);
  headline->setObjectName(QStringLiteral("duplicateBannerText"));
  headline->setStyleSheet(QStringLiteral("font-weight: 600;"));
  bannerColumn->addWidget(headline);
  bannerColumn->addWidget(makeWrappedLabel(QStringLiteral("Decide for each: Import adds it anyway, Skip drops it. Nothing "
                                                          "is assumed -- unresolved items will be skipped."),
                                           TextRole::BodySmall, true));
  top_->addWidget(banner);

  auto* bulk = new QWidget;
  auto* bulkRow = new QHBoxLayout(bulk);
  bulkRow->setContentsMargins(8, 4, 16, 4);
  QPushButton* skipAll = makeDuplicateBarButton(QStringLiteral("Skip All"), "skipAll");
  QPushButton* importAll = makeDuplicateBarButton(QStringLiteral("Import All"), "importAll");
  connect(skipAll, &QPushButton::clicked, bulk, [owner] {
    if (owner) owner->setAllDbDuplicateDecisions(DbDuplicateDecision::skipIt);
  });
  connect(importAll, &QPushButton::clicked, bulk, [owner] {
    if (owner) owner->setAllDbDuplicateDecisions(DbDuplicateDecision::importIt);
  });
  bulkRow->addWidget(skipAll);
  bulkRow->addWidget(importAll);
  bulkRow->addStretch(1);
  if (unresolved > 0) {
    QLabel* count = makeLabel(QString::number(unresolved) + QStringLiteral(" unresolved"), TextRole::LabelSmall);
    count->setObjectName(QStringLiteral("unresolvedCount"));
    count->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
    bulkRow->addWidget(count);
  }
  top_->addWidget(bulk);

  clearLayoutLater(list_);
  for (const DbDuplicateGroup& group : groupDbDuplicates(candidates)) {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("duplicateGroupHeader"));
    header->setProperty("groupLabel", group.label);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 4, 0, 0);
    QLabel* label = builder_docs::plainLabel(group.label, TextRole::TitleSmall);
    label->setObjectName(QStringLiteral("groupLabel"));
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(cssColor(c.primary)));
    headerRow->addWidget(label, 1);
    QPushButton* skipGroup = makeDuplicateBarButton(QStringLiteral("Skip group"), "skipGroup");
    QPushButton* importGroup = makeDuplicateBarButton(QStringLiteral("Import group"), "importGroup");
    const QString key = group.label;
    connect(skipGroup, &QPushButton::clicked, header, [owner, key] {
      if (owner) owner->setGroupDbDuplicateDecisions(key, DbDuplicateDecision::skipIt);
    });
    connect(importGroup, &QPushButton::clicked, header, [owner, key] {
      if (owner) owner->setGroupDbDuplicateDecisions(key, DbDuplicateDecision::importIt);
    });
    headerRow->addWidget(skipGroup);
    headerRow->addWidget(importGroup);
    list_->addWidget(header);
    for (int position : group.positions)
      list_->addWidget(makeCandidateCard(position, candidates[size_t(position)], provider_));
    list_->addSpacing(16);
  }

  continueNote_->setVisible(unresolved > 0);
  continue_->setText(unresolved > 0 ? QStringLiteral("Continue (%1 unresolved will be skipped)").arg(unresolved)
                                    : QStringLiteral("Continue"));
}

void registerDbDuplicateReviewStep() {
  registerBuilderStepScreen(QStringLiteral("DbDuplicateReviewStep"), [](const BuilderStepContext& c) -> QWidget* {
    if (!c.provider) return nullptr;
    return new DbDuplicateReviewStep(*c.provider);
  });
}

}  // namespace cw
