/*
 * Lets the user decide, for incoming records that resemble stored ones, which to import and which
 * to skip. refresh() reads the candidates from the provider's session, turns them into header,
 * candidate and gap rows and hands those to the list model; the delegate paints them, buttons
 * included, with no widget per row. A mouse release in the list is matched against the same button
 * rectangles the delegate paints and goes to the provider as a decision. The decisions live in the
 * session: the model's rows are a copy, renewed whenever the provider emits changed.
 */
#include "features/ai/finance_builder/ui/db_duplicate_review_step.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "features/ai/finance_builder/data/document_issue_texts.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/document_step_parts.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "shared/widgets/color_mix.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// In pixels. The rows span the whole list, but what they show stops growing at this width and is
// centred, see dupContentOf.
constexpr int kDuplicateListMaxWidth = 900;

struct DbDuplicateGroup {
  QString label;
  std::vector<int> positions;  // into the session's candidates, in list order
};

// Groups by exact label, in the order of each label's first candidate.
std::vector<DbDuplicateGroup> groupDbDuplicates(const std::vector<DbDuplicateCandidate>& candidates) {
  // Candidates labelled A, B, A give two groups: A with positions 0 and 2, then B with position 1.
  // A position is an index into the candidates, so it means nothing once that vector is reordered
  // or replaced.
  std::vector<DbDuplicateGroup> groups;
  for (size_t i = 0; i < candidates.size(); ++i) {
    // Searching the groups found so far keeps them in first-seen order, which a sorted map would
    // lose. The cost is candidates times groups, so it suits many records under few labels.
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const DbDuplicateGroup& g) { return g.label == candidates[i].groupLabel; });
    // insert() is used for its return value: it points at the new group even when the vector had
    // to reallocate, so the line below works for old and new groups alike.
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

}  // namespace

// The list's rows: a header per group, its candidates, a gap after it.
struct DbDuplicateListRow {
  int kind = duplicate_rows::gap;
  QString label;
  // Stays -1 on headers and gaps. Only candidate rows have an index that may be sent to the
  // provider.
  int position = -1;
  QString incoming;
  QString stored;
  // Headers and gaps stay unresolved, so when setRows compares decisions only candidate rows can
  // differ.
  DbDuplicateDecision decision = DbDuplicateDecision::unresolved;
};

namespace {

QColor dupBorderOf(DbDuplicateDecision decision) {
  // A decided card gets a faded border in the colour of its decision, and an undecided one the
  // neutral outline. The model hands this out as the BorderColor role, so the delegate need not
  // know the rule.
  const ColorScheme& c = appColors();
  return decision == DbDuplicateDecision::skipIt     ? withAlpha(c.error, 0.4)
         : decision == DbDuplicateDecision::importIt ? withAlpha(c.primary, 0.4)
                                                     : c.outlineVariant;
}

std::vector<DbDuplicateListRow> duplicateRows(const std::vector<DbDuplicateCandidate>& candidates) {
  // Each group adds two rows to its candidates. Labels A, B, A become header A, 0, 2, gap, header
  // B, 1, gap: three candidates and two groups make seven rows. A row number is therefore not a
  // candidate position.
  std::vector<DbDuplicateListRow> rows;
  for (const DbDuplicateGroup& group : groupDbDuplicates(candidates)) {
    rows.push_back({duplicate_rows::header, group.label, -1, {}, {}, DbDuplicateDecision::unresolved});
    for (int position : group.positions) {
      const DbDuplicateCandidate& c = candidates[size_t(position)];
      // A candidate without an action still gets its row, with an empty incoming text, so its
      // position stays reachable and it can be decided like the others.
      rows.push_back({duplicate_rows::candidate, group.label, position,
                      c.action ? describeIncomingAction(*c.action) : QString(), c.existingDescription, c.decision});
    }
    rows.push_back({duplicate_rows::gap, group.label, -1, {}, {}, DbDuplicateDecision::unresolved});
  }
  return rows;
}

// Sizes of a candidate card.
constexpr int kDupCardPadX = 14;
// This padding and kDupButtonHeight enter both the card height in sizeHint and the button position
// in skipButton. A number changed in only one of those places would push the buttons onto the text
// or out of the card.
constexpr int kDupCardPadY = 12;
constexpr int kDupRowPadX = 16;
constexpr int kDupButtonHeight = 36;
constexpr int kDupHeaderHeight = 40;
constexpr int kDupGapHeight = 16;

// The content of a row: at most the list's width, centred, padded.
QRect dupContentOf(const QRect& item) {
  // An item 400 wide leaves 400 - 32 = 368 for the content, starting 16 from the left. An item
  // 1200 wide would leave 1168, is capped at 900 and starts at 150. Below 32 the width would turn
  // negative, so it is held at 0.
  const int width = std::min(item.width() - 2 * kDupRowPadX, kDuplicateListMaxWidth);
  return QRect(item.left() + (item.width() - width) / 2, item.top(), std::max(width, 0), item.height());
}

int dupTextButtonWidth(const QString& text) {
  // The text is drawn centred in this width, so the extra 24 leaves 12 pixels on each side, which
  // belong to the clickable area as well.
  return QFontMetrics(textFont(TextRole::LabelLarge)).horizontalAdvance(text) + 24;
}

}  // namespace

namespace duplicate_rows {

QRect skipButton(const QRect& item) {
  const QRect card = dupContentOf(item).adjusted(kDupCardPadX, 0, -kDupCardPadX, 0);
  const int w = (card.width() - 8) / 2;
  // Measured up from the bottom of the item: 4 pixels outside the card, then the card's padding,
  // then the button. QRect::bottom() is the last row inside the rectangle, hence the + 1. In an
  // item from 0 to 165 the button starts at 165 - 4 - 12 - 36 + 1 = 114 and ends at 149.
  return QRect(card.left(), item.bottom() - 4 - kDupCardPadY - kDupButtonHeight + 1, w, kDupButtonHeight);
}

QRect importButton(const QRect& item) {
  const QRect skip = skipButton(item);
  const QRect card = dupContentOf(item).adjusted(kDupCardPadX, 0, -kDupCardPadX, 0);
  // Takes what Skip and the gap of 8 leave over, so an odd pixel lands here. An inner width of 341
  // gives Skip 166 and Import 167, and the right edge still meets the card's padding.
  return QRect(skip.right() + 1 + 8, skip.top(), card.right() - skip.right() - 8, kDupButtonHeight);
}

QRect groupImportButton(const QRect& item) {
  const QRect content = dupContentOf(item);
  const int w = dupTextButtonWidth(QStringLiteral("Import group"));
  // Right-aligned with the content. The + 1 is there because QRect::right() is the last column
  // inside, so the button ends exactly on that column.
  return QRect(content.right() - w + 1, item.top() + 4, w, item.height() - 8);
}

QRect groupSkipButton(const QRect& item) {
  const QRect import = groupImportButton(item);
  const int w = dupTextButtonWidth(QStringLiteral("Skip group"));
  // Ends where "Import group" begins. The two areas touch without overlapping, so a click hits at
  // most one of them.
  return QRect(import.left() - w, import.top(), w, import.height());
}

}  // namespace duplicate_rows

// Declared in cw and not in the unnamed namespace, because the header names this class for the
// page's model_ member.
class DuplicateListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  // The same rows with other decisions change in place (a repaint).
  void setRows(std::vector<DbDuplicateListRow> rows) {
    // The sizes are compared first, since std::equal walks rows_ by the length of rows. Decisions
    // are left out of the comparison on purpose: they are the difference that may be handled
    // without a reset.
    const bool same = rows.size() == rows_.size() &&
                      std::equal(rows.begin(), rows.end(), rows_.begin(), [](const DbDuplicateListRow& a, const DbDuplicateListRow& b) {
                        return a.kind == b.kind && a.position == b.position && a.label == b.label;
                      });
    if (same) {
      std::vector<int> changed;
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].decision != rows_[i].decision) changed.push_back(int(i));
      // The new rows go in before the signal, because views answer dataChanged by reading data()
      // again. One range covers the first to the last changed row: changes in rows 1, 2 and 5 are
      // reported as 1 to 5.
      rows_ = std::move(rows);
      if (!changed.empty()) Q_EMIT dataChanged(index(changed.front()), index(changed.back()));
      return;
    }
    // Rows were added, removed or moved, so indexes the view holds no longer fit. rows_ may only
    // be replaced between these two calls.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  // A flat list: a valid parent is a row, and rows have no children.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const DbDuplicateListRow& r = rows_[size_t(index.row())];
    switch (role) {
      case duplicate_rows::Kind:
        return r.kind;
      case duplicate_rows::GroupLabel:
        return r.label;
      case duplicate_rows::Position:
        return r.position;
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole:
        return r.kind == duplicate_rows::candidate ? r.incoming : r.label;
      case duplicate_rows::Incoming:
        return r.incoming;
      case duplicate_rows::Stored:
        return r.stored;
      case duplicate_rows::Decision:
        return int(r.decision);
      case duplicate_rows::BorderColor:
        return dupBorderOf(r.decision);
      default:
        return {};
    }
  }

 private:
  std::vector<DbDuplicateListRow> rows_;
};

namespace {

// Paints the headers with their two text buttons and the candidate cards
// (what comes in, what is stored, "Skip" and "Import").
class DbDuplicateRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The option may arrive without a usable rectangle. The width then falls back to 400, while
    // the height does not depend on it.
    const int width = option.rect.width() > 0 ? option.rect.width() : 400;
    switch (index.data(duplicate_rows::Kind).toInt()) {
      case duplicate_rows::header:
        return {width, kDupHeaderHeight};
      case duplicate_rows::candidate: {
        // Every card is as tall as the next: measured once.
        if (cardHeight_ == 0) {
          // The fixed parts add up to 94, plus two captions and two body lines. With a caption of
          // 16 and a body of 20 the card's item is 94 + 72 = 166 high. paint() walks down the same
          // steps: its text ends at 104 and the buttons start 10 below, at 114. A new line in
          // paint() needs its height added here.
          const int caption = QFontMetrics(textFont(TextRole::LabelSmall)).height();
          const int body = QFontMetrics(textFont(TextRole::BodyMedium)).height();
          cardHeight_ =
              4 + kDupCardPadY + caption + 4 + body + 8 + caption + 4 + body + 10 + kDupButtonHeight + kDupCardPadY + 4;
        }
        return {width, cardHeight_};
      }
      default:
        return {width, kDupGapHeight};
    }
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const ColorScheme& c = appColors();
    const QRect item = option.rect;
    // The view paints its rows with one painter, so pen, brush, font and hints set here are put
    // back at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const int kind = index.data(duplicate_rows::Kind).toInt();
    if (kind == duplicate_rows::header) {
      const QRect content = dupContentOf(item);
      const QFont title = textFont(TextRole::TitleSmall);
      QFont bold = title;
      bold.setBold(true);
      p->setFont(bold);
      p->setPen(c.primary);
      const QRect skip = duplicate_rows::groupSkipButton(item);
      // The label gets the room left of "Skip group" less 8 pixels and is elided to that same
      // width, so a long one ends in dots instead of running under the buttons.
      p->drawText(QRect(content.left(), item.top(), skip.left() - content.left() - 8, item.height()),
                  Qt::AlignLeft | Qt::AlignVCenter,
                  QFontMetrics(bold).elidedText(index.data(duplicate_rows::GroupLabel).toString(), Qt::ElideRight,
                                                skip.left() - content.left() - 8));
      p->setFont(textFont(TextRole::LabelLarge));
      p->drawText(skip, Qt::AlignCenter, QStringLiteral("Skip group"));
      p->drawText(duplicate_rows::groupImportButton(item), Qt::AlignCenter, QStringLiteral("Import group"));
    } else if (kind == duplicate_rows::candidate) {
      const auto decision = DbDuplicateDecision(index.data(duplicate_rows::Decision).toInt());
      const QRect card = dupContentOf(item).adjusted(0, 4, 0, -4);
      p->setPen(QPen(index.data(duplicate_rows::BorderColor).value<QColor>(), 1));
      p->setBrush(c.surface);
      // A 1 pixel pen is centred on its path. Moving the path in by half a pixel keeps the stroke
      // on whole pixels and inside the card.
      p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
      const QFont captionFont = textFont(TextRole::LabelSmall);
      const QFont bodyFont = textFont(TextRole::BodyMedium);
      const int caption = QFontMetrics(captionFont).height();
      const int body = QFontMetrics(bodyFont).height();
      const int x = card.left() + kDupCardPadX;
      const int w = card.width() - 2 * kDupCardPadX;
      // The running top of the next line. Both lambdas below capture it by reference and move it
      // down, so the order of their calls is the order on the card.
      int y = card.top() + kDupCardPadY;
      const auto captionLine = [&](MaterialIcon icon, const QString& text, const QColor& color) {
        paintGlyph(*p, QRectF(x, y + (caption - 14) / 2.0, 14, 14), icon, color);
        p->setFont(captionFont);
        p->setPen(color);
        p->drawText(QRect(x + 18, y, w - 18, caption), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += caption + 4;
      };
      const auto bodyLine = [&](const QString& text, const QColor& color) {
        p->setFont(bodyFont);
        p->setPen(color);
        p->drawText(QRect(x, y, w, body), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(bodyFont).elidedText(text, Qt::ElideRight, w));
        y += body;
      };
      captionLine(MaterialIcon::ArrowDownward, QStringLiteral("Incoming"), c.primary);
      bodyLine(index.data(duplicate_rows::Incoming).toString(), c.onSurface);
      y += 8;
      captionLine(builder_docs::kStorageIcon, QStringLiteral("Already in app"), c.outline);
      bodyLine(index.data(duplicate_rows::Stored).toString(), c.onSurfaceVariant);

      const auto button = [&](const QRect& r, const QString& text, const QColor& fill, const QColor& border,
                              const QColor& ink) {
        // A transparent border means no outline at all, which is how Import is drawn. Half the
        // height as radius gives fully round ends.
        p->setPen(border.alpha() ? QPen(border, 1) : Qt::NoPen);
        p->setBrush(fill);
        p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2.0, r.height() / 2.0);
        p->setFont(textFont(TextRole::LabelLarge));
        p->setPen(ink);
        p->drawText(r, Qt::AlignCenter, text);
      };
      const bool skipped = decision == DbDuplicateDecision::skipIt;
      const bool imported = decision == DbDuplicateDecision::importIt;
      // Skip is an outline until chosen and Import is filled from the start; the chosen one takes
      // the stronger colours. An unresolved card shows both in their resting colours.
      button(duplicate_rows::skipButton(item), QStringLiteral("Skip"), skipped ? c.errorContainer : Qt::transparent,
             skipped ? c.error : c.outline, skipped ? c.onErrorContainer : c.primary);
      button(duplicate_rows::importButton(item), QStringLiteral("Import"),
             imported ? c.primary : c.secondaryContainer, Qt::transparent,
             imported ? c.onPrimary : c.onSecondaryContainer);
    }
    p->restore();
  }

 private:
  mutable int cardHeight_ = 0;
};

}  // namespace

DbDuplicateReviewStep::DbDuplicateReviewStep(FinanceBuilderProvider& provider, QWidget* parent)
    : QWidget(parent), provider_(provider) {
  setObjectName(QStringLiteral("DbDuplicateReviewStep"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  // Fills title_, which refresh() writes to, so the bar has to exist before the first refresh().
  root->addWidget(builder_docs::makeStepBar(title_, [this] { confirmDiscard(); }));
  auto* topHolder = new QWidget;
  top_ = new QVBoxLayout(topHolder);
  top_->setContentsMargins(0, 0, 0, 0);
  top_->setSpacing(0);
  root->addWidget(topHolder);
  root->addWidget(makeDivider());

  list_ = new QListView;
  list_->setObjectName(QStringLiteral("duplicateCandidates"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Headers, cards and gaps differ in height, so the view has to ask the delegate for each row's
  // size.
  list_->setUniformItemSizes(false);
  list_->setResizeMode(QListView::Adjust);
  // Laid out a batch per turn: thousands of rows never hold the window.
  list_->setLayoutMode(QListView::Batched);
  list_->setBatchSize(200);
  list_->setSpacing(0);
  model_ = new DuplicateListModel(list_);
  list_->setModel(model_);
  list_->setItemDelegate(new DbDuplicateRowDelegate(list_));
  // A scroll area's mouse events arrive at its viewport, not at the list itself, so the filter
  // sits there.
  list_->viewport()->installEventFilter(this);
  root->addWidget(list_, 1);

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
  // Needs each of the widgets above. With rowsShown_ still false it fills the title, the banner
  // and the button, but leaves the list empty.
  refresh();
  // The rows are listed on the next turn: the turn that found the
  // candidates (and built this page) has done enough.
  QTimer::singleShot(0, this, [this] {
    rowsShown_ = true;
    refresh();
  });
}

void DbDuplicateReviewStep::confirmDiscard() { builder_docs::confirmDiscard(this, provider_); }

bool DbDuplicateReviewStep::eventFilter(QObject* watched, QEvent* event) {
  // The buttons are only painted, so clicks are worked out here from the release position. Other
  // events and other objects pass on unchanged.
  if (watched != list_->viewport() || event->type() != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, event);
  auto* me = static_cast<QMouseEvent*>(event);
  const QModelIndex index = list_->indexAt(me->position().toPoint());
  if (me->button() != Qt::LeftButton || !index.isValid()) return QWidget::eventFilter(watched, event);
  // visualRect() and the mouse position are both in viewport coordinates, so the result can go
  // straight into the duplicate_rows functions, which expect the rectangle the delegate painted
  // in.
  const QRect item = list_->visualRect(index);
  const QPoint at = me->position().toPoint();
  if (index.data(duplicate_rows::Kind).toInt() == duplicate_rows::header) {
    const QString label = index.data(duplicate_rows::GroupLabel).toString();
    if (duplicate_rows::groupSkipButton(item).contains(at))
      provider_.setGroupDbDuplicateDecisions(label, DbDuplicateDecision::skipIt);
    else if (duplicate_rows::groupImportButton(item).contains(at))
      provider_.setGroupDbDuplicateDecisions(label, DbDuplicateDecision::importIt);
    // The release counts as handled even when it missed both buttons. Gap rows fall through to the
    // base class instead.
    return true;
  }
  if (index.data(duplicate_rows::Kind).toInt() == duplicate_rows::candidate) {
    const int position = index.data(duplicate_rows::Position).toInt();
    if (duplicate_rows::skipButton(item).contains(at))
      provider_.setDbDuplicateDecision(position, DbDuplicateDecision::skipIt);
    else if (duplicate_rows::importButton(item).contains(at))
      provider_.setDbDuplicateDecision(position, DbDuplicateDecision::importIt);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void DbDuplicateReviewStep::refresh() {
  const ColorScheme& c = appColors();
  BuilderSession* s = provider_.session();
  // Gives the reference below something lasting to bind to when there is no session; the page then
  // shows zero candidates and nothing unresolved.
  static const std::vector<DbDuplicateCandidate> none;
  const std::vector<DbDuplicateCandidate>& candidates = s ? s->dbDuplicates : none;
  const int n = static_cast<int>(candidates.size());
  const int unresolved = s ? s->unresolvedDbDuplicateCount() : 0;
  title_->setText(QStringLiteral("Possible Duplicates (%1)").arg(n));
  QPointer<FinanceBuilderProvider> owner(&provider_);

  // The banner and the bulk row are rebuilt on each refresh, as their count and the unresolved
  // label change. Anything kept in top_ must be created again below.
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
  // The click can lead back into refresh(), which replaces this very button. The handler therefore
  // holds only a guarded pointer to the provider and nothing of the page.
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

  // Until the deferred turn has come, a changed signal updates the counts but not the list.
  // Afterwards each call passes the full set of rows and setRows picks a repaint or a reset.
  if (rowsShown_) model_->setRows(duplicateRows(candidates));

  continueNote_->setVisible(unresolved > 0);
  continue_->setText(unresolved > 0 ? QStringLiteral("Continue (%1 unresolved will be skipped)").arg(unresolved)
                                    : QStringLiteral("Continue"));
}

void registerDbDuplicateReviewStep() {
  registerBuilderStepScreen(QStringLiteral("DbDuplicateReviewStep"), [](const BuilderStepContext& c) -> QWidget* {
    // The page keeps the provider as a reference, so without one there is no page to build, and
    // the provider has to outlive the page. The widget is returned without a parent, for the
    // caller to place.
    if (!c.provider) return nullptr;
    return new DbDuplicateReviewStep(*c.provider);
  });
}

}  // namespace cw
