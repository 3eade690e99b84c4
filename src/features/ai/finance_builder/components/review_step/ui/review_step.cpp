/*
 * Shows a builder session for review before it is applied, as one page at a time under an app bar:
 * spinner, load error, interview summary, document review or empty notice. The first show event
 * starts a load whose result is kept, and rebuild() then picks the page from that result and the
 * provider's session. Each change signal of the provider leads back to rebuild(). The document
 * page is kept and refreshed in place, while the other pages are made anew. The free functions
 * above the class build detached widgets that the caller adds to a layout, and apply() and
 * cancel() hand control back to the provider and the builder.
 */
#include "features/ai/finance_builder/components/review_step/ui/review_step.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>

#include "core/error_logger.h"
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"
#include "features/ai/finance_builder/components/review_step/ui/account_review_section.h"
#include "features/ai/finance_builder/components/review_step/ui/duplicate_pair_card.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/document_queue_item.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "features/ai/finance_builder/ui/finance_builder_ui_services.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Caps in pixels for centredColumn(): a narrower window gives the column nearly its whole width, a
// wider one leaves equal margins at both sides.
constexpr int kDocumentMaxWidth = 900;
constexpr int kBarMaxWidth = 640;
constexpr int kInterviewMaxWidth = 640;
constexpr int kEmptyMaxWidth = 520;
// A QRgb reads as AARRGGBB. QColor::fromRgb() ignores the alpha byte, so the check mark is opaque
// whatever stands there.
constexpr QRgb kInterviewCheckGreen = 0xFF43A047;

// `inner` centred, as wide as the row up to maxWidth.
QWidget* centredColumn(QWidget* inner, int maxWidth) {
  // The 1:1000:1 stretch gives `inner` practically the whole row until its maximum stops it; the
  // outer stretches then share what is left. In a row of 1200 with a maximum of 900, each side
  // gets 150.
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  inner->setMaximumWidth(maxWidth);
  h->addStretch(1);
  h->addWidget(inner, 1000);
  h->addStretch(1);
  return row;
}

// Takes text from outside the code too, such as exception messages and provider errors. Plain text
// format keeps QLabel from reading anything in it as markup.
QLabel* errorLabel(const QString& text, const char* name) {
  auto* label = makeWrappedLabel(text, TextRole::BodyMedium);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
  return label;
}

// A full-width filled button; while busy, a spinner stands in for the arrow
// (or, without a busy text, for the label).
QPushButton* actionButtonFor(const QString& label, const QString& busyLabel, bool busy, bool trailingArrow,
                             bool enabled) {
  // An empty busyLabel leaves the button without text, which is what makes room for the centred
  // spinner below. `enabled` is separate from `busy`, so the caller has to work out both.
  auto* button = makeButton(busy ? busyLabel : label, ButtonVariant::Filled);
  button->setObjectName(QStringLiteral("reviewAction"));
  button->setMinimumHeight(44);
  button->setEnabled(enabled);
  if (busy) {
    // A layout on the button itself: it places the spinner over the button's face, while the text
    // is still painted by the button and takes no part in this layout.
    auto* inside = new QHBoxLayout(button);
    inside->setContentsMargins(12, 0, 16, 0);
    if (busyLabel.isEmpty()) {
      inside->addStretch(1);
      inside->addWidget(new BusySpinner(18, appColors().onSurfaceVariant));
      inside->addStretch(1);
    } else {
      // One stretch in front pushes the spinner to the right end, 16 pixels in from the edge,
      // where it leaves the centred busy text readable.
      inside->addStretch(1);
      inside->addWidget(new BusySpinner(16, appColors().onSurfaceVariant));
    }
  } else if (trailingArrow) {
    button->setIcon(materialIcon(MaterialIcon::ArrowForward, appColors().onPrimary));
    // A button draws its icon before the text; reversing the direction puts the arrow after it.
    button->setLayoutDirection(Qt::RightToLeft);
  }
  return button;
}

// One ink colour makes the whole pill: the text at full strength and the background at 10% of it.
// Without a colour the muted surface ink is used.
QLabel* statPill(const QString& text, const std::optional<QColor>& color) {
  const QColor ink = color.value_or(appColors().onSurfaceVariant);
  QColor fill = ink;
  fill.setAlphaF(0.1);
  auto* pill = makeLabel(text, TextRole::LabelSmall);
  pill->setObjectName(QStringLiteral("statPill"));
  pill->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px; "
                                     "font-weight: 600;")
                          .arg(cssColor(ink), cssColor(fill)));
  return pill;
}

// The pill of a document's issue count, which opens the issues it counts.
QPushButton* issuesPill(int count, std::function<void()> onOpen) {
  const QColor ink = appColors().error;
  QColor fill = ink;
  fill.setAlphaF(0.1);
  QColor hover = ink;
  hover.setAlphaF(0.18);
  auto* pill = new QPushButton(review::countText(count, QStringLiteral("issue")));
  pill->setObjectName(QStringLiteral("documentIssues"));
  // The look of the other pills: the style sheet sets the size the theme's
  // button rule would otherwise override.
  const QFont font = textFont(TextRole::LabelSmall);
  // The font is set on the widget as well as in the style sheet below, so both have to come from
  // the same text role.
  pill->setFont(font);
  pill->setCursor(Qt::PointingHandCursor);
  pill->setToolTip(QStringLiteral("Show issues"));
  // The first arg() call fills %1 to %3 together and the second fills the remaining %4, so the
  // size can stand before %3 in the text. pixelSize() is -1 for a font sized in points, in which
  // case 11 is used.
  pill->setStyleSheet(QStringLiteral("QPushButton#documentIssues { color: %1; background: %2; border: none; "
                                     "border-radius: 8px; padding: 2px 8px; font-weight: 600; font-size: %4px; "
                                     "min-height: 0; }"
                                     "QPushButton#documentIssues:hover, QPushButton#documentIssues:focus { "
                                     "background: %3; }")
                          .arg(cssColor(ink), cssColor(fill), cssColor(hover))
                          .arg(font.pixelSize() > 0 ? font.pixelSize() : 11));
  // The callback is moved into the connection and lives as long as the pill. It must not rely on
  // anything local to the caller.
  QObject::connect(pill, &QPushButton::clicked, pill, [onOpen = std::move(onOpen)] { onOpen(); });
  return pill;
}

// Builds the card from the document as it is now and keeps no link to it; a later change shows
// when refreshDocumentBody() makes new cards. `records` is the count the caller took from the
// current plan.
QWidget* documentOverviewCard(const QueuedDocument& doc, int records, std::function<void()> onOpenIssues) {
  const review::DocumentState state = review::documentState(doc, records);
  const review::DocTypeInfo info = review::documentTypeInfo(doc.result);
  // Refusal wins over the document type: a refused document is red even if its type has a colour.
  // An accepted one without a type colour falls back to the primary colour. Stripe, badge and icon
  // all use this one value.
  const QColor color = state.refused ? appColors().error
                       : info.color  ? QColor::fromRgb(*info.color)
                                     : appColors().primary;
  auto* card = new CardFrame;
  card->setObjectName(QStringLiteral("documentOverviewCard"));
  card->setProperty("refused", state.refused);
  card->setFill(appColors().surfaceContainerLow);
  card->setRadius(8);
  card->setLeftStripe(color, 3);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(8);
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  if (state.refused) first->addWidget(new IconView(MaterialIcon::ErrorOutline, 16, color));
  auto* badge = makeLabel(state.badge, TextRole::LabelSmall);
  badge->setObjectName(QStringLiteral("documentTypeBadge"));
  QColor tint = color;
  tint.setAlphaF(0.12);
  badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 1px 6px; "
                                      "font-weight: bold;")
                           .arg(cssColor(color), cssColor(tint)));
  first->addWidget(badge);
  // Both the result and its hint may be absent. Either case gives an empty string, as does an
  // empty hint, and the row is then built without a hint label.
  const QString hint = doc.result && doc.result->accountHint ? *doc.result->accountHint : QString();
  if (!hint.isEmpty()) {
    auto* hintLabel = new ElidedLabel(hint);
    hintLabel->setObjectName(QStringLiteral("documentHint"));
    hintLabel->setTextFormat(Qt::PlainText);
    setTextRole(hintLabel, TextRole::BodyMedium);
    first->addWidget(hintLabel, 1);
  } else {
    // Something has to take the spare width in place of the hint, or the badge would not stay at
    // its own size on the left.
    first->addStretch(1);
  }
  left->addLayout(first);
  auto* file = new ElidedLabel(doc.fileName);
  file->setObjectName(QStringLiteral("documentFileName"));
  file->setTextFormat(Qt::PlainText);
  setTextRole(file, TextRole::BodySmall);
  setMutedText(file);
  left->addWidget(file);
  if (!state.detail.isEmpty()) {
    // Why it was refused, as the queue said it.
    auto* reason = makeWrappedLabel(state.detail, TextRole::BodySmall);
    reason->setObjectName(QStringLiteral("documentRefusal"));
    reason->setTextFormat(Qt::PlainText);
    reason->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().error)));
    left->addWidget(reason);
  }
  row->addLayout(left, 1);
  const QString period =
      doc.result ? review::periodText(doc.result->statementFrom, doc.result->statementTo) : QString();
  if (!period.isEmpty()) {
    auto* periodLabel = makeLabel(period, TextRole::BodySmall, true);
    periodLabel->setObjectName(QStringLiteral("documentPeriod"));
    periodLabel->setTextFormat(Qt::PlainText);
    row->addWidget(periodLabel);
  }
  row->addWidget(statPill(state.pill, state.refused ? std::optional<QColor>(appColors().error) : std::nullopt));
  // The callback is used just here, so a document without validation issues offers no way to open
  // the report.
  if (!doc.validationIssues.empty()) row->addWidget(issuesPill(int(doc.validationIssues.size()), std::move(onOpenIssues)));
  return card;
}

// A card of the "in the app" kind: its icon and title, a note under them,
// and the column its lines go into.
QVBoxLayout* inAppCardFrame(CardFrame* card, const char* name, MaterialIcon glyph, const QColor& ink,
                            const QString& title, const QString& note) {
  // Fills a card the caller has created and returns its column, which belongs to the card. The
  // caller goes on adding lines below the note and can still override what is set here, as
  // alreadyInAppCard() does with the border.
  const ColorScheme& c = appColors();
  card->setObjectName(QLatin1String(name));
  card->setFill(c.surfaceContainerLow);
  card->setBorder(ink, 1);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(14, 10, 14, 10);
  column->setSpacing(4);
  auto* head = new QHBoxLayout;
  head->setSpacing(6);
  head->addWidget(new IconView(glyph, 16, ink));
  QLabel* heading = makeBoldLabel(title, TextRole::TitleSmall);
  // The title's object name derives from the card's: "alsoInApp" gives "alsoInAppTitle". Renaming
  // a card therefore renames its title for style sheets and for texts().
  heading->setObjectName(QLatin1String(name) + QStringLiteral("Title"));
  head->addWidget(heading, 1);
  column->addLayout(head);
  column->addWidget(makeWrappedLabel(note, TextRole::BodySmall, true));
  return column;
}

// What the database already holds: listed, and not written again.
QWidget* alreadyInAppCard(const QStringList& lines) {
  // With nothing to list there is no card at all, so callers must test the result before adding it
  // to a layout.
  if (lines.isEmpty()) return nullptr;
  auto* card = new CardFrame;
  QVBoxLayout* column = inAppCardFrame(
      card, "alreadyInApp", MaterialIcon::CheckCircle, appColors().primary, QStringLiteral("Already in app"),
      QStringLiteral("These are saved in the app already and will not be added again."));
  // Has to follow inAppCardFrame(), which draws the border in the icon's ink; here the icon stays
  // in the primary colour and the border becomes neutral.
  card->setBorder(appColors().outlineVariant, 1);
  for (const QString& line : lines) {
    QLabel* row = makeWrappedLabel(line, TextRole::BodySmall);
    row->setObjectName(QStringLiteral("alreadyInAppItem"));
    row->setTextFormat(Qt::PlainText);
    column->addWidget(row);
  }
  return card;
}

// Items applying adds beside the stored ones they look like, each with its
// own box: the user unticks one that is the same.
QWidget* alsoInAppCard(const std::vector<apply_plan::Resemblance>& items, std::function<void(int, bool)> onTick) {
  // Null for no items, as with alreadyInAppCard(). Unticking a box here changes nothing by itself;
  // it reports the action's index and the new state through onTick.
  if (items.empty()) return nullptr;
  auto* card = new CardFrame;
  QVBoxLayout* column = inAppCardFrame(
      card, "alsoInApp", MaterialIcon::Info, appColors().tertiary, QStringLiteral("Similar items in the app"),
      QStringLiteral("These will be added as new items. Untick any that is the one already saved."));
  for (const apply_plan::Resemblance& item : items) {
    auto* box = new QCheckBox(item.adds);
    box->setObjectName(QStringLiteral("alsoInAppItem"));
    // Set before the connection below, so that giving the box its first state does not count as a
    // tick by the user.
    box->setChecked(item.added);
    box->setAccessibleDescription(item.resembles);
    // Copied out because `item` belongs to a plan that is gone once the refresh has ended, while
    // the box stays on screen and may be toggled much later.
    const int index = item.actionIndex;
    QObject::connect(box, &QCheckBox::toggled, box, [onTick, index](bool on) { onTick(index, on); });
    column->addWidget(box);
    QLabel* note = makeWrappedLabel(item.resembles, TextRole::BodySmall, true);
    note->setObjectName(QStringLiteral("alsoInAppNote"));
    note->setTextFormat(Qt::PlainText);
    // The left margin of 26 moves the note in from the edge, to stand under the box's text and not
    // under its tick mark.
    note->setContentsMargins(26, 0, 0, 4);
    column->addWidget(note);
  }
  return card;
}

QWidget* interviewGroupHeader(MaterialIcon glyph, const QString& label, int count) {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("interviewGroupHeader"));
  // The label "Subscriptions" with a count of 3 becomes "Subscriptions (3)". The same string goes
  // into the headerText property, where it can be read without searching for the label.
  const QString text = label + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
  header->setProperty("headerText", text);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 12, 0, 2);
  row->setSpacing(8);
  row->addWidget(new IconView(glyph, 20, appColors().primary));
  auto* title = makeLabel(text, TextRole::TitleSmall);
  title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(cssColor(appColors().primary)));
  row->addWidget(title, 1);
  return header;
}

// The name takes the free width and is elided when short of room, so the detail on the right keeps
// its full text. An empty detail adds no label.
QWidget* interviewRow(const QString& name, const QString& detail) {
  auto* line = new QWidget;
  line->setObjectName(QStringLiteral("interviewRow"));
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(8);
  row->addWidget(new IconView(MaterialIcon::Check, 18, QColor::fromRgb(kInterviewCheckGreen)));
  auto* nameLabel = new ElidedLabel(name);
  nameLabel->setTextFormat(Qt::PlainText);
  setTextRole(nameLabel, TextRole::BodyMedium);
  row->addWidget(nameLabel, 1);
  if (!detail.isEmpty()) {
    auto* detailLabel = makeLabel(detail, TextRole::BodySmall, true);
    detailLabel->setTextFormat(Qt::PlainText);
    row->addWidget(detailLabel);
  }
  return line;
}

MaterialIcon interviewTypeIcon(const QString& type) {
  if (type == QLatin1String("credit_card")) return MaterialIcon::CreditCard;
  if (type == QLatin1String("loan")) return MaterialIcon::AccountBalanceWallet;
  if (type == QLatin1String("investment")) return MaterialIcon::TrendingUp;
  // The fallback for whatever the three tests above do not match, an empty type included. The
  // comparison is exact and case-sensitive.
  return MaterialIcon::AccountBalance;
}

// Shows the cells in the order interviewCells() returns them. Label and value are also set as
// properties on each box, so a cell can be identified without going through its child labels.
QWidget* interviewSummaryPanel(const BuilderSession& session) {
  auto* panel = new CardFrame;
  panel->setObjectName(QStringLiteral("interviewSummary"));
  panel->setFill(appColors().surfaceContainer);
  panel->setRadius(12);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(12, 12, 12, 12);
  for (const review::SummaryCell& cell : review::interviewCells(session)) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("summaryCell"));
    box->setProperty("cellLabel", cell.label);
    box->setProperty("cellValue", cell.value);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* value = makeLabel(cell.value, TextRole::TitleMedium);
    // The error colour takes precedence over a cell's own colour. With neither, the style sets
    // just the weight and the text keeps its inherited colour.
    QString style = QStringLiteral("font-weight: bold;");
    if (cell.errorColor)
      style += QStringLiteral("color: %1;").arg(cssColor(appColors().error));
    else if (cell.color)
      style += QStringLiteral("color: %1;").arg(cssColor(QColor::fromRgb(*cell.color)));
    value->setStyleSheet(style);
    value->setAlignment(Qt::AlignCenter);
    column->addWidget(value);
    auto* label = makeLabel(cell.label, TextRole::LabelSmall, true);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    // Equal stretch for each cell, so the columns line up evenly however long the values are.
    row->addWidget(box, 1);
  }
  return panel;
}

}  // namespace

// The provider must not be null: it is passed to the sidebar and connected to here. Nothing is
// loaded yet; the constructor puts up the frame and the spinner, and showEvent() starts the load.
ReviewStep::ReviewStep(FinanceBuilderProvider* provider, bool fromOnboarding, QWidget* parent)
    : QWidget(parent), provider_(provider), fromOnboarding_(fromOnboarding) {
  setObjectName(QStringLiteral("ReviewStep"));
  sidebar_ = new BuilderProgressSidebar(provider_);
  auto* column = addBuilderStepFrame(this, sidebar_);
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("reviewAppBar"));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 8, 16, 8);
  barRow->setSpacing(8);
  // During onboarding there is no way to cancel from here, and a gap of the same size as the row's
  // spacing takes the button's place before the title.
  if (!fromOnboarding_) {
    QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Cancel"));
    close->setObjectName(QStringLiteral("reviewCancel"));
    connect(close, &QToolButton::clicked, this, &ReviewStep::cancel);
    barRow->addWidget(close);
  } else {
    barRow->addSpacing(8);
  }
  barRow->addWidget(makeLabel(QStringLiteral("Review"), TextRole::TitleLarge), 1);
  column->addWidget(bar);
  // bodyHost_ holds one page at a time. Pages should go in through showBody(), which also removes
  // the one before.
  auto* host = new QWidget;
  bodyHost_ = new QVBoxLayout(host);
  bodyHost_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(host, 1);

  auto* spinnerPage = new QWidget;
  spinnerPage->setObjectName(QStringLiteral("reviewLoading"));
  auto* spinnerColumn = new QVBoxLayout(spinnerPage);
  spinnerColumn->addStretch(1);
  spinnerColumn->addWidget(new BusySpinner(36, appColors().primary), 0, Qt::AlignHCenter);
  spinnerColumn->addStretch(1);
  showBody(Body::loading, spinnerPage);

  // A change signal that comes before the load has finished does little harm to the page:
  // rebuild() then updates the sidebar and leaves the spinner standing.
  connect(provider_, &FinanceBuilderProvider::changed, this, &ReviewStep::rebuild);
  sidebar_->rebuild();
}

// Runs each time the step is shown, but loadStarted_ lets it schedule the load once. After a
// failure, a new attempt comes from the Retry button and not from showing the step again.
void ReviewStep::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  updateSidebar();
  if (loadStarted_) return;
  loadStarted_ = true;
  // The load runs synchronously in the interface thread. Posting it to the event loop lets this
  // show event finish first, with the spinner page in place. By then the step may be gone or
  // hidden, or a load may have succeeded, hence the three tests.
  QPointer<ReviewStep> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->isVisible() && !self->load_) self->runLoad();
  });
}

void ReviewStep::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  updateSidebar();
}

// Goes by the width of the window and not of this step. Showing or hiding the sidebar changes the
// room inside the step but not the window, so the result cannot flip back and forth between resize
// events.
void ReviewStep::updateSidebar() { sidebar_->setVisible(windowWidthOf(this) >= kSidebarBreakpoint); }

// Ends in one of two states: load_ is set, or loadError_ holds a text. rebuild() relies on that to
// choose between the review and the failed page. The old error is cleared first, so a successful
// retry leaves none behind.
void ReviewStep::runLoad() {
  loadStarted_ = true;
  loadError_.clear();
  if (!provider_->session()) {
    loadError_ = QStringLiteral("No active session.");
  } else {
    try {
      // load_ is assigned after loadReview() has returned. If it throws, load_ stays unset and the
      // caught message leads to the failed page with its Retry button.
      review::ReviewLoad loaded = review::loadReview(*provider_);
      load_ = std::move(loaded);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading review"), e);
      loadError_ = QString::fromUtf8(e.what());
    }
  }
  rebuild();
}

// Called after the load and on each provider change. The order of the tests matters: load state
// first, then the session, then the interview path, which wins even when the session has merged
// actions.
void ReviewStep::rebuild() {
  sidebar_->rebuild();
  updateSidebar();
  // Neither a result nor an error means the load is still to come, and the current page, the
  // spinner, stays.
  if (!load_) {
    if (!loadError_.isEmpty()) showBody(Body::failed, buildFailedBody());
    return;
  }
  const BuilderSession* session = provider_->session();
  // The session can end while the step is still open. The page last shown then stays as it is,
  // since the builders below dereference the session without a test.
  if (!session) return;
  if (session->interviewPath) {
    showBody(Body::interview, buildInterviewBody());
  } else if (!session->mergedActions.empty()) {
    // Built once and then refreshed, so that a tick or an edit keeps the scroll position, the
    // account sections and the banners the user has dismissed.
    if (!documentPage_) documentPage_ = buildDocumentContent();
    showBody(Body::document, documentPage_);
    refreshDocumentBody();
  } else {
    showBody(Body::empty, buildEmptyBody());
  }
}

void ReviewStep::showBody(Body body, QWidget* page) {
  body_ = body;
  // The document page is passed in again on each refresh. Without this return it would be removed
  // and deleted as its own predecessor.
  if (bodyPage_ == page) return;
  if (bodyPage_) {
    bodyPage_->hide();
    bodyHost_->removeWidget(bodyPage_);
    // Deferred because the call may come from a click on a button inside this very page, such as
    // Retry; deleting at once would destroy the sender while its signal is still being delivered.
    bodyPage_->deleteLater();
  }
  bodyPage_ = page;
  bodyHost_->addWidget(page);
  page->show();
}

// Reads the labels of the current page by object name. A label that is hidden itself is skipped;
// one inside a hidden parent still counts. Without a page the list is empty.
QStringList ReviewStep::texts(const QString& objectName) const {
  QStringList found;
  if (!bodyPage_) return found;
  for (QLabel* l : bodyPage_->findChildren<QLabel*>(objectName))
    if (!l->isHidden()) found << l->text();
  return found;
}

// Needs both a session and load_. It lays out the fixed parts and leaves header, cards and action
// bar empty, so refreshDocumentBody() must follow before the page says anything useful.
QWidget* ReviewStep::buildDocumentContent() {
  const BuilderSession& session = *provider_->session();
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("reviewDocumentBody"));
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(0, 0, 0, 0);
  pageColumn->setSpacing(0);

  documentScroll_ = new QScrollArea;
  documentScroll_->setFrameShape(QFrame::NoFrame);
  documentScroll_->setWidgetResizable(true);
  documentScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(16, 8, 16, 8);
  list->setSpacing(10);
  header_ = makeLabel(QString(), TextRole::TitleSmall, true);
  header_->setObjectName(QStringLiteral("reviewHeaderLine"));
  list->addWidget(header_);
  writes_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  writes_->setObjectName(QStringLiteral("reviewWrites"));
  list->addWidget(writes_);
  auto* overview = new QWidget;
  overviewColumn_ = new QVBoxLayout(overview);
  overviewColumn_->setContentsMargins(0, 0, 0, 0);
  overviewColumn_->setSpacing(6);
  list->addWidget(overview);
  auto* inApp = new QWidget;
  inAppColumn_ = new QVBoxLayout(inApp);
  inAppColumn_->setContentsMargins(0, 0, 0, 0);
  inAppColumn_->setSpacing(10);
  list->addWidget(inApp);
  banners_.clear();
  // Taken from the session once, when the page is built. A refresh neither adds nor removes
  // banners, which is why a dismissed one stays away.
  for (const QString& warning : session.reconciliationWarnings) {
    auto* banner = new ReconciliationBanner(warning);
    banners_.append(banner);
    list->addWidget(banner);
  }
  sections_.clear();
  for (const ReviewAccountGroup& group : load_->groups) {
    // The section gets pointers into load_ and to saved_, not copies. Both must stay where they
    // are for as long as the sections live, and a new value in saved_ reaches them through
    // refresh().
    auto* section = new AccountReviewSection(group, provider_, &load_->stored, &load_->issuesByAction, &saved_);
    sections_.append(section);
    list->addWidget(section);
  }
  list->addSpacing(24);
  list->addStretch(1);
  auto* holder = new QWidget;
  auto* holderColumn = new QVBoxLayout(holder);
  holderColumn->setContentsMargins(0, 0, 0, 0);
  holderColumn->addWidget(centredColumn(content, kDocumentMaxWidth));
  documentScroll_->setWidget(holder);
  pageColumn->addWidget(documentScroll_, 1);
  pageColumn->addWidget(makeDivider());

  auto* barBox = new QWidget;
  barBox->setObjectName(QStringLiteral("reviewActionBar"));
  documentBar_ = new QVBoxLayout(barBox);
  documentBar_->setContentsMargins(16, 10, 16, 12);
  documentBar_->setSpacing(6);
  // The bar is added beside the scroll area and not inside it, so the apply button stays in view
  // however long the list is.
  pageColumn->addWidget(centredColumn(barBox, kBarMaxWidth));
  return page;
}

// Worked out anew on each call from the session as it stands and the stored records, so it follows
// the user's ticks. Without a session or a load the plan is empty and its callers list nothing.
apply_plan::Plan ReviewStep::currentPlan() const {
  const BuilderSession* session = provider_->session();
  if (!session || !load_) return {};
  return apply_plan::plan(*session, load_->records);
}

void ReviewStep::refreshDocumentBody() {
  const BuilderSession& session = *provider_->session();
  // One plan serves the whole refresh: header, cards, sections and button label then agree on the
  // same totals. Calling currentPlan() for each part would repeat the work.
  const apply_plan::Plan plan = currentPlan();
  const int read = session.readDocumentCount();
  const int refused =
      int(std::count_if(session.documents.begin(), session.documents.end(),
                        [](const QueuedDocumentPtr& d) { return d && d->status == DocParseStatus::error; }));
  if (header_) header_->setText(review::headerLine(read, refused, plan.tally.total()));
  if (writes_) writes_->setText(review::writesLine(plan.tally));
  if (inAppColumn_) {
    clearLayoutLater(inAppColumn_);
    if (QWidget* stored = alreadyInAppCard(plan.inAppLines)) inAppColumn_->addWidget(stored);
    QPointer<ReviewStep> self(this);
    if (QWidget* similar = alsoInAppCard(plan.resemblances, [self](int index, bool on) {
          // After the box's own handler: the refresh replaces it.
          QTimer::singleShot(0, self, [self, index, on] {
            if (self) self->provider_->toggleGroupActions({index}, on);
          });
        }))
      inAppColumn_->addWidget(similar);
  }
  if (overviewColumn_) {
    clearLayoutLater(overviewColumn_);
    for (const QueuedDocumentPtr& doc : session.documents) {
      // The step is held weakly and the document pointer by value, since the click comes long
      // after this loop has ended.
      QPointer<ReviewStep> self(this);
      overviewColumn_->addWidget(documentOverviewCard(*doc, review::documentRecords(*doc, session, plan), [self, doc] {
        if (self) openValidationReport(self, doc, *self->provider_);
      }));
    }
  }
  // Must come before the loop below: the sections read saved_ through the pointer they were given
  // and would otherwise show the state of the previous plan.
  saved_ = plan.saved;
  for (const auto& section : sections_)
    if (section) section->refresh();
  if (!documentBar_) return;
  clearLayoutLater(documentBar_);
  if (session.hasUnresolvedDuplicates())
    documentBar_->addWidget(errorLabel(QStringLiteral("Resolve all duplicate pairs before applying."),
                                       "reviewUnresolved"));
  if (provider_->error()) documentBar_->addWidget(errorLabel(*provider_->error(), "reviewError"));
  const bool applying = provider_->isApplying();
  // The empty busy text makes the spinner replace the label while applying. The button is made
  // anew on each refresh, so action_ must be read afresh and not kept across one.
  action_ = actionButtonFor(recordsApplyLabel(plan.tally.total(), session.checkedCount()), QString(), applying, false,
                            review::canApply(applying, session, plan.tally.total()));
  connect(action_, &QPushButton::clicked, this, &ReviewStep::apply);
  documentBar_->addWidget(action_);
  // Merged actions less the ticked ones: 12 actions with 9 ticked give 3. The line is left out
  // when the helper returns no text for the number.
  const QString unchecked = uncheckedItemsText(int(session.mergedActions.size()) - session.checkedCount());
  if (!unchecked.isEmpty()) {
    auto* line = makeLabel(unchecked, TextRole::BodySmall, true);
    line->setObjectName(QStringLiteral("reviewUnchecked"));
    line->setAlignment(Qt::AlignCenter);
    documentBar_->addWidget(line);
  }
}

// A snapshot of the session. No part of it is refreshed; each provider change builds a new page,
// and that is how the button switches to "Saving..." and an error appears.
QWidget* ReviewStep::buildInterviewBody() {
  const BuilderSession& session = *provider_->session();
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("reviewInterviewBody"));
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(0, 0, 0, 0);
  pageColumn->setSpacing(0);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(16, 12, 16, 12);
  list->setSpacing(6);
  list->addWidget(new IconView(MaterialIcon::Checklist, 48, appColors().primary), 0, Qt::AlignHCenter);
  auto* heading = makeBoldLabel(QStringLiteral("Review Your Setup"), TextRole::HeadlineSmall);
  heading->setAlignment(Qt::AlignCenter);
  list->addWidget(heading);
  auto* subtitle = makeWrappedLabel(review::interviewSubtitle(review::interviewAccountCount(session)),
                                    TextRole::BodyMedium, true);
  subtitle->setObjectName(QStringLiteral("interviewSubtitle"));
  subtitle->setAlignment(Qt::AlignCenter);
  list->addWidget(subtitle);
  list->addSpacing(8);
  list->addWidget(interviewSummaryPanel(session));
  if (QWidget* stored = alreadyInAppCard(currentPlan().inAppLines)) list->addWidget(stored);
  for (const review::InterviewBlock& block : review::interviewBlocks(session)) {
    list->addWidget(interviewGroupHeader(interviewTypeIcon(block.type), block.label, int(block.accounts.size())));
    for (const DiscoveredAccount* a : block.accounts)
      list->addWidget(interviewRow(a->suggestedName.isEmpty() ? QStringLiteral("(untitled)") : a->suggestedName,
                                   review::interviewAccountDetail(*a)));
  }
  const auto subs = review::interviewSubscriptions(session);
  if (!subs.empty()) {
    list->addWidget(interviewGroupHeader(MaterialIcon::Repeat, QStringLiteral("Subscriptions"), int(subs.size())));
    // An amount of 9.5 with the cycle "monthly" reads "$9.50/monthly"; the cycle is shown as
    // stored. An empty name is replaced, so that no row appears blank.
    for (const AddSubscriptionAction* s : subs)
      list->addWidget(interviewRow(s->name.isEmpty() ? QStringLiteral("(untitled)") : s->name,
                                   QLatin1Char('$') + QString::number(s->amount, 'f', 2) + QLatin1Char('/') +
                                       s->billingCycle));
  }
  list->addStretch(1);
  scroll->setWidget(centredColumn(content, kInterviewMaxWidth));
  pageColumn->addWidget(scroll, 1);

  auto* barBox = new QWidget;
  auto* bar = new QVBoxLayout(barBox);
  bar->setContentsMargins(16, 10, 16, 12);
  bar->setSpacing(6);
  if (provider_->error()) bar->addWidget(errorLabel(*provider_->error(), "reviewError"));
  const bool applying = provider_->isApplying();
  action_ = actionButtonFor(QStringLiteral("Go to Dashboard"), QStringLiteral("Saving..."), applying, true,
                            review::canApply(applying, session));
  connect(action_, &QPushButton::clicked, this, &ReviewStep::apply);
  bar->addWidget(action_);
  pageColumn->addWidget(centredColumn(barBox, kInterviewMaxWidth));
  return page;
}

// Reached when the session has neither the interview path nor merged actions. Finishing still goes
// through apply(), like the buttons of the other pages.
QWidget* ReviewStep::buildEmptyBody() {
  const BuilderSession& session = *provider_->session();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(12);
  column->addStretch(1);
  column->addWidget(new IconView(MaterialIcon::CheckCircle, 64, appColors().primary), 0, Qt::AlignHCenter);
  auto* heading = makeBoldLabel(QStringLiteral("Accounts Set Up Successfully"), TextRole::HeadlineSmall);
  heading->setAlignment(Qt::AlignCenter);
  column->addWidget(heading);
  auto* text = makeWrappedLabel(QStringLiteral("Your accounts have been configured. You can import bank statements "
                                               "or transaction history later from the Finance Builder."),
                                TextRole::BodyMedium, true);
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  if (QWidget* stored = alreadyInAppCard(currentPlan().inAppLines)) column->addWidget(stored);
  if (provider_->error()) column->addWidget(errorLabel(*provider_->error(), "reviewError"));
  const bool applying = provider_->isApplying();
  action_ = actionButtonFor(QStringLiteral("Finish Setup"), QStringLiteral("Finishing..."), applying, true,
                            review::canApply(applying, session));
  connect(action_, &QPushButton::clicked, this, &ReviewStep::apply);
  column->addWidget(action_, 0, Qt::AlignHCenter);
  // Two parts of stretch here against one at the top place the content above the middle, with a
  // third of the spare height over it.
  column->addStretch(2);
  QWidget* page = centredColumn(content, kEmptyMaxWidth);
  page->setObjectName(QStringLiteral("reviewEmptyBody"));
  return page;
}

QWidget* ReviewStep::buildFailedBody() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("reviewLoadFailed"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(12);
  column->addStretch(1);
  column->addWidget(new IconView(MaterialIcon::ErrorOutline, 48, appColors().error), 0, Qt::AlignHCenter);
  column->addWidget(errorLabel(QStringLiteral("Error loading your accounts: ") + loadError_, "reviewLoadError"));
  action_ = makeButton(QStringLiteral("Retry"), ButtonVariant::Outlined);
  action_->setObjectName(QStringLiteral("reviewRetry"));
  // Calls runLoad() directly, past the loadStarted_ test in showEvent(). A second failure builds
  // this page again with the new message.
  connect(action_, &QPushButton::clicked, this, &ReviewStep::runLoad);
  column->addWidget(action_, 0, Qt::AlignHCenter);
  column->addStretch(2);
  return centredColumn(content, kEmptyMaxWidth);
}

// Checks again what the button's enabled state already expressed, because the session may have
// changed since the button was made. The outcome is not returned here: the pages read isApplying()
// and error() from the provider when they are rebuilt.
void ReviewStep::apply() {
  const BuilderSession* session = provider_->session();
  if (!session || !review::canApply(provider_->isApplying(), *session, currentPlan().tally.total())) return;
  provider_->applySession();
}

void ReviewStep::cancel() { finance_builder_ui::popBuilder(this); }

// Registers a factory under the review step's name. It returns null without a provider or a
// session, so a step starts out with both; rebuild() and currentPlan() still test the session
// because it can end later.
void registerReviewStep() {
  registerBuilderStepScreen(builderStepScreenName(SessionStep::review), [](const BuilderStepContext& c) -> QWidget* {
    if (!c.provider || !c.provider->session()) return nullptr;
    return new ReviewStep(c.provider, c.fromOnboarding);
  });
}

}  // namespace cw
