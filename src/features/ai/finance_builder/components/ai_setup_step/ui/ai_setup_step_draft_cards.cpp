/*
 * Shows the drafts of the active tab as cards and lets the user add, edit and remove them, next to
 * the details field and the card rewards row. The builders only read the model; the add and remove
 * buttons lead to methods that change it and then call changed() to redraw and save. Editing goes
 * through a separate form: openDraftForm hands it a copy of the draft with two callbacks, and
 * these look the live draft up again by sameDraft, because cards can move or vanish while the form
 * is open.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "features/ai/finance_builder/components/ai_setup_step/draft_cards.h"
#include "features/ai/finance_builder/components/ai_setup_step/draft_form_request.h"
#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QLabel* draftIcon(MaterialIcon glyph, const QColor& color, int px = 18) {
  auto* icon = new QLabel;
  icon->setPixmap(materialPixmap(glyph, px, color));
  icon->setFixedSize(px, px);
  return icon;
}

QColor draftGreen() { return QColor(kSuccessGreen); }

// Only the four account kinds and subscriptions have a form.
bool draftHasForm(const AiDraft& draft) {
  // Other account kinds and other draft types can be listed and removed, but openDraftForm returns
  // for them without opening anything.
  if (const auto* a = std::get_if<DiscoveredAccount>(&draft)) {
    static const QStringList kinds{QStringLiteral("bank"), QStringLiteral("credit_card"), QStringLiteral("loan"),
                                   QStringLiteral("investment")};
    return kinds.contains(a->accountType);
  }
  return std::holds_alternative<AddSubscriptionAction>(draft);
}

// The draft a form was opened for: an account by its id, a subscription at
// its position while it is unchanged since (else the first equal one).
AiDraft* sameDraft(std::vector<AiDraft>& drafts, int position, const AiDraft& opened) {
  // An account is found by discoveryId alone, so it is still found after its fields were edited or
  // its place changed. The pointer returned points into the vector and holds only until an entry
  // is added or removed.
  if (const auto* a = std::get_if<DiscoveredAccount>(&opened)) {
    for (AiDraft& d : drafts)
      if (const auto* b = std::get_if<DiscoveredAccount>(&d); b && b->discoveryId == a->discoveryId) return &d;
    return nullptr;
  }
  // The position is tried first so that, of two equal subscriptions, the one opened is taken.
  // Opened at 2 with card 0 since removed, the draft now sits at 1: the entry at 2 no longer
  // matches and the search below finds it.
  if (position >= 0 && position < static_cast<int>(drafts.size()) && drafts[static_cast<size_t>(position)] == opened)
    return &drafts[static_cast<size_t>(position)];
  for (AiDraft& d : drafts)
    if (d == opened) return &d;
  return nullptr;
}

}  // namespace

// Runs on each edit of the details field, so it saves without a redraw: changed() would replace
// the field being typed in.
void AiSetupStep::setDetailsText(const QString& text) {
  model_.tab(model_.activeTab).text2 = text;
  store_->scheduleSave();
}

// Refused while model_.building is set and for a tab out of range; a tab for which emptyDraft
// gives nothing adds nothing.
void AiSetupStep::addEmptyDraft(int tab) {
  if (model_.building || tab < 0 || tab >= static_cast<int>(model_.tabs.size())) return;
  auto draft = emptyDraft(tab, &InterviewStore::newDraftId);
  if (!draft) return;
  model_.tab(tab).drafts.push_back(std::move(*draft));
  changed();
  // The new draft is the last one, so with three drafts now in the list its form opens for
  // position 2.
  openDraftForm(tab, static_cast<int>(model_.tab(tab).drafts.size()) - 1);
}

void AiSetupStep::removeDraft(int tab, int position) {
  if (left_ || !model_.removeDraft(tab, position)) return;
  changed();
}

// Opens the form for one draft. Edits come back as functions that are applied to the live draft,
// so the form works without a pointer into the list.
void AiSetupStep::openDraftForm(int tab, int position) {
  if (left_ || tab < 0 || tab >= static_cast<int>(model_.tabs.size())) return;
  const auto& drafts = model_.tab(tab).drafts;
  if (position < 0 || position >= static_cast<int>(drafts.size())) return;
  // A copy, since the reference above could dangle once drafts are added or removed while the form
  // is open.
  const AiDraft opened = drafts[static_cast<size_t>(position)];
  if (!draftHasForm(opened)) return;
  QPointer<AiSetupStep> self(this);
  // Each write moves the draft on; later writes look for it as it now is.
  auto current = std::make_shared<AiDraft>(opened);
  // The pointer current is shared by both callbacks and by copies of the request. A subscription
  // has only equality to be found by: after one edit the list holds the new version, and a search
  // for the opened one would miss it.
  DraftFormRequest request;
  request.draft = opened;
  if (std::holds_alternative<AddSubscriptionAction>(opened)) {
    // What the subscription can be paid from: the accounts and cards drafted
    // on the earlier tabs, as the pattern step offers the session's.
    for (const auto& [tabIndex, names] : {std::pair{0, &request.pendingBankAccountNames},
                                          std::pair{1, &request.pendingCardNames}})
      for (const AiDraft& d : model_.tab(tabIndex).drafts)
        if (const auto* a = std::get_if<DiscoveredAccount>(&d); a && !a->suggestedName.trimmed().isEmpty())
          *names << a->suggestedName.trimmed();
  }
  request.onEdited = [self, tab, position, current](const std::function<void(AiDraft&)>& write) {
    if (!self || self->left_) return;
    AiDraft* target = sameDraft(self->model_.tab(tab).drafts, position, *current);
    if (!target) return;
    // Edited in place, then remembered, and only then announced: changed() starts a redraw and a
    // save, and the next write must already find the new version.
    write(*target);
    *current = *target;
    self->changed();
  };
  request.onRemove = [self, tab, position, current] {
    if (!self || self->left_) return;
    auto& list = self->model_.tab(tab).drafts;
    // The pointer's distance from the start of the list is its current position, which may differ
    // from the one the form was opened with. Removing by the old number could take away a
    // different draft.
    if (AiDraft* target = sameDraft(list, position, *current)) self->removeDraft(tab, static_cast<int>(target - list.data()));
  };
  openFormAdaptive(this, [request](bool asDialog) {
    DraftFormRequest r = request;
    r.asDialog = asDialog;
    return ScreenRegistry::buildScreen(QLatin1String(kInterviewDraftFormScreen),
                                       {{QStringLiteral("request"), QVariant::fromValue(r)}});
  });
}

QWidget* AiSetupStep::buildDetails() {
  const int i = model_.activeTab;
  const InterviewTab& t = model_.tab(i);
  const InterviewTabTexts texts = interviewTabTexts(i);
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("interviewDetails"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 4, 0, 0);
  col->setSpacing(8);
  QLabel* heading = makeBoldLabel(detailsHeading(i, t.drafts), TextRole::TitleSmall);
  heading->setObjectName(QStringLiteral("interviewDetailsHeading"));
  col->addWidget(heading);
  // The same key names the field for dictation and ties the notes below to it, for example
  // tab2.text2 for tab index 2; if the two differed, recording and mic errors would not show under
  // this field.
  const QString detailsKey = QStringLiteral("tab%1.text2").arg(i);
  col->addLayout(buildFieldRow(t.text2, texts.detailsHint, t.text2Expanded, QStringLiteral("interviewDetailsField"),
                               detailsKey, [this](const QString& text) { setDetailsText(text); },
                               [this, i] { model_.tab(i).text2Expanded = !model_.tab(i).text2Expanded; }));
  col->addWidget(voice_->makeFieldNotes(detailsKey));
  auto* update = makeButton(QStringLiteral("Update Preview"), ButtonVariant::Filled);
  update->setObjectName(QStringLiteral("interviewUpdatePreview"));
  update->setIcon(materialIcon(MaterialIcon::Refresh, appColors().onPrimary));
  update->setEnabled(!model_.building && t.status != InterviewTabStatus::processing);
  // The callback is empty when the step has no provider, and calling an empty std::function would
  // throw.
  connect(update, &QPushButton::clicked, this, [this] {
    if (generateDraftsForTab) generateDraftsForTab(model_.activeTab, true);
  });
  col->addWidget(update, 0, Qt::AlignRight);
  return box;
}

QWidget* AiSetupStep::buildDraftCards() {
  const int i = model_.activeTab;
  const InterviewTab& t = model_.tab(i);
  const auto complete = [this](const AiDraft& d) { return model_.draftComplete(d); };
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("interviewDraftCards"));
  auto* col = new QVBoxLayout(list);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);

  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  header->addWidget(draftIcon(MaterialIcon::CheckCircle, draftGreen()));
  header->addWidget(makeBoldLabel(QStringLiteral("AI Preview -- edit if needed"), TextRole::TitleSmall), 1);
  auto* add = makeButton(addDraftLabel(i), ButtonVariant::Text);
  add->setObjectName(QStringLiteral("interviewAddDraft"));
  add->setEnabled(!model_.building);
  connect(add, &QPushButton::clicked, this, [this, i] { addEmptyDraft(i); });
  header->addWidget(add);
  col->addLayout(header);

  if (auto banner = draftBanner(i, t, complete)) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("interviewDraftBanner"));
    box->setProperty("incomplete", banner->incomplete);
    const QColor ink = banner->incomplete ? appColors().error : draftGreen();
    // The object name in the selector keeps the style to this box. QLabel derives from QFrame, so
    // a bare QFrame rule would also give the labels inside a background and rounded corners.
    box->setStyleSheet(banner->incomplete
                           ? QStringLiteral("QFrame#interviewDraftBanner { background: %1; border-radius: 8px; }")
                                 .arg(cssColor(appColors().errorContainer))
                           : QStringLiteral("QFrame#interviewDraftBanner { background: #E8F5E9; border: 1px solid %1;"
                                            " border-radius: 8px; }")
                                 .arg(cssColor(draftGreen())));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 12, 8);
    row->addWidget(draftIcon(banner->incomplete ? MaterialIcon::Warning : MaterialIcon::CheckCircle, ink), 0,
                   Qt::AlignTop);
    auto* text = makeWrappedLabel(banner->text, TextRole::BodySmall);
    text->setObjectName(QStringLiteral("interviewDraftBannerText"));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(banner->incomplete ? appColors().onErrorContainer : ink)));
    row->addWidget(text, 1);
    col->addWidget(box);
  }
  // Cards are numbered by position in the list and their buttons capture that number, so each
  // change to the list has to be followed by a redraw.
  for (int p = 0; p < static_cast<int>(t.drafts.size()); ++p) col->addWidget(buildDraftCard(i, p));
  // Tab 1 holds the cards, the same tab openDraftForm takes its pending card names from.
  if (i == 1)
    if (QWidget* rewards = buildRewardsRow()) col->addWidget(rewards);
  return list;
}

QWidget* AiSetupStep::buildDraftCard(int tab, int position) {
  const AiDraft& draft = model_.tab(tab).drafts[static_cast<size_t>(position)];
  const bool complete = model_.draftComplete(draft);
  const DraftSummary summary = draftSummary(draft);
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("draftCard%1").arg(position));
  card->setProperty("complete", complete);
  // The position fills %1 first, so card 0 is styled by QFrame#draftCard0 and the rule reaches
  // neither a neighbouring card nor the labels inside.
  card->setStyleSheet(QStringLiteral("QFrame#draftCard%1 { background: %2; border: 1.5px solid %3; border-radius: 10px; }")
                          .arg(position)
                          .arg(cssColor(appColors().surfaceContainerLowest),
                               cssColor(complete ? draftGreen() : appColors().error)));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(14, 10, 6, 10);
  row->setSpacing(8);
  if (!complete) {
    auto* warning = draftIcon(MaterialIcon::Warning, appColors().error, 20);
    warning->setObjectName(QStringLiteral("draftCardWarning"));
    warning->setToolTip(QStringLiteral("Missing required info -- tap Edit"));
    row->addWidget(warning);
  }
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = makeBoldLabel(summary.title.isEmpty() ? QStringLiteral("(untitled)") : summary.title,
                              TextRole::BodyMedium);
  title->setObjectName(QStringLiteral("draftCardTitle"));
  title->setTextFormat(Qt::PlainText);  // names come from the model
  title->setWordWrap(true);
  texts->addWidget(title);
  if (!summary.subtitle.isEmpty()) {
    auto* subtitle = makeWrappedLabel(summary.subtitle, TextRole::BodySmall, true);
    subtitle->setObjectName(QStringLiteral("draftCardSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    texts->addWidget(subtitle);
  }
  row->addLayout(texts, 1);
  auto* edit = makeButton(QStringLiteral("Edit"), ButtonVariant::Text);
  edit->setObjectName(QStringLiteral("draftCardEdit"));
  edit->setEnabled(!model_.building);
  connect(edit, &QPushButton::clicked, this, [this, tab, position] { openDraftForm(tab, position); });
  row->addWidget(edit);
  auto* remove = makeIconButton(MaterialIcon::Close, QStringLiteral("Remove"), true);
  remove->setObjectName(QStringLiteral("draftCardRemove"));
  remove->setEnabled(!model_.building);
  connect(remove, &QToolButton::clicked, this, [this, tab, position] { removeDraft(tab, position); });
  row->addWidget(remove);
  return card;
}

// Returns null when rewardsRow has nothing to offer, and the caller then adds no row.
QWidget* AiSetupStep::buildRewardsRow() {
  const int i = model_.activeTab;
  const auto rewards = rewardsRow(model_.tab(i));
  if (!rewards) return nullptr;
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("interviewRewardsRow"));
  box->setStyleSheet(QStringLiteral("QFrame#interviewRewardsRow { background: %1; border-radius: 8px; }")
                         .arg(cssColor(appColors().tertiaryContainer)));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 6, 6, 6);
  row->addWidget(draftIcon(MaterialIcon::AutoAwesome, appColors().onTertiaryContainer));
  auto* text = makeWrappedLabel(rewards->text, TextRole::BodySmall);
  text->setObjectName(QStringLiteral("interviewRewardsText"));
  row->addWidget(text, 1);
  // The spinner takes the button's place while a fetch runs, so no second one can be started from
  // here.
  if (model_.fetchingRewards) {
    row->addWidget(new BusySpinner(18, appColors().primary));
  } else {
    auto* action = makeButton(rewards->action, ButtonVariant::Text);
    action->setObjectName(QStringLiteral("interviewRewardsAction"));
    action->setEnabled(!model_.building);
    connect(action, &QPushButton::clicked, this, [this, i] {
      if (fetchCardRewards) fetchCardRewards(i);
    });
    row->addWidget(action);
  }
  return box;
}

}  // namespace cw
