/*
 * Arranges the top line of an account list and the rounded card around list content, and paints
 * that card's shape for code that draws without widgets. The header builds its two groups once, in
 * the constructor; afterwards only their geometry changes. The size hint, the height for a width
 * and the placement all start from the same sum of the groups' hints, so the height told to a
 * parent layout matches what a resize then produces. The style switch works with string ids, which
 * become enum values before the owner's callback runs. The card widget and the painting function
 * share one mask and one surface routine.
 */
#include "features/accounts/ui/components/account_list_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "features/accounts/ui/components/account_list_icons.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Counts in the fit test too: groups 200 and 150 wide share a line from 362 on and wrap at 361.
constexpr int kGroupGap = 12;  // between the two groups on one line
constexpr int kHeaderLineGap = 8;    // between the lines once wrapped

// The card's surface and outline, with its content clipped to the shape.
class OutlinedCard : public QWidget {
 public:
  explicit OutlinedCard(QWidget* parent = nullptr) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintCardSurface(p, rect());
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // A mask does not follow the widget's size, so each resize makes a new one; without it,
    // children with square backgrounds would paint over the rounded corners.
    setMask(cardMask(rect()));
  }

 public:
  static QRegion cardMask(const QRect& r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(r), 12, 12);
    return QRegion(path.toFillPolygon().toPolygon());
  }
  static void paintCardSurface(QPainter& p, const QRect& r) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the 1-wide stroke inside the rect and on whole pixels: at a width
    // of 100 the path runs from 0.5 to 99.5, so the stroke covers 0 to 1 and 99 to 100.
    path.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(path, appColors().surface);
    p.setPen(QPen(appColors().outlineVariant, 1));
    p.drawPath(path);
  }
};

}  // namespace

// Saving and restoring gives the caller back its clip, pen and render hint, which all change here.
// The intersecting clip narrows one the caller has already set instead of replacing it.
void paintAccountListCardShape(QPainter& p, const QRect& r) {
  p.save();
  p.setClipRegion(OutlinedCard::cardMask(r), Qt::IntersectClip);
  OutlinedCard::paintCardSurface(p, r);
  p.restore();
}

QString accountListStyleLabel(AccountListStyle style) {
  switch (style) {
    case AccountListStyle::table: return QStringLiteral("Table");
    case AccountListStyle::tiles: return QStringLiteral("Tiles");
    case AccountListStyle::grouped: return QStringLiteral("Grouped");
  }
  return {};
}

AccountListHeader::AccountListHeader(const QString& title, const QString& summary, AccountListStyle style,
                                     std::function<void(AccountListStyle)> onStyleChanged,
                                     std::vector<QWidget*> trailing, QWidget* parent)
    : AccountListHeader(title, makeLabel(summary, TextRole::BodySmall, true), style, std::move(onStyleChanged),
                        std::move(trailing), parent) {
  if (auto* l = qobject_cast<QLabel*>(left_->findChild<QWidget*>(QStringLiteral("listSummary")))) l->setText(summary);
}

AccountListHeader::AccountListHeader(const QString& title, QWidget* summary, AccountListStyle style,
                                     std::function<void(AccountListStyle)> onStyleChanged,
                                     std::vector<QWidget*> trailing, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("accountListHeader"));
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);

  left_ = new QWidget(this);
  auto* lh = new QHBoxLayout(left_);
  lh->setContentsMargins(0, 0, 0, 0);
  lh->setSpacing(12);
  QLabel* t = makeLabel(title, TextRole::TitleLarge);
  t->setObjectName(QStringLiteral("listTitle"));
  QFont f = t->font();
  f.setWeight(QFont::Medium);
  t->setFont(f);
  lh->addWidget(t, 0, Qt::AlignBaseline);
  // A null summary leaves the title alone. A given widget is renamed and, through the layout,
  // becomes a child of left_, so the header deletes it.
  if (summary) {
    summary->setObjectName(QStringLiteral("listSummary"));
    lh->addWidget(summary, 0, Qt::AlignBaseline);
  }
  lh->addStretch(1);

  right_ = new QWidget(this);
  auto* rh = new QHBoxLayout(right_);
  rh->setContentsMargins(0, 0, 0, 0);
  rh->setSpacing(0);
  switch_ = new SegmentedButton({{QStringLiteral("table"), QStringLiteral("Table"), listicons::TableRows},
                                 {QStringLiteral("tiles"), QStringLiteral("Tiles"), MaterialIcon::GridView},
                                 {QStringLiteral("grouped"), QStringLiteral("Grouped"), listicons::AccountTree}});
  switch_->setObjectName(QStringLiteral("listStyleSwitch"));
  for (const char* v : {"table", "tiles", "grouped"}) {
    QPushButton* b = switch_->button(QString::fromLatin1(v));
    b->setIconSize(QSize(16, 16));
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  // Takes what follows the last dot, or the whole name if it has none, to get an id as listed
  // above. Selecting before the connection below is made keeps this first selection from reaching
  // the callback.
  switch_->setSelected(enumName(style).section(QLatin1Char('.'), -1));
  connect(switch_, &SegmentedButton::chosen, this, [cb = std::move(onStyleChanged)](const QString& v) {
    if (!cb) return;
    cb(v == QLatin1String("tiles") ? AccountListStyle::tiles
       : v == QLatin1String("grouped") ? AccountListStyle::grouped
                                       : AccountListStyle::table);
  });
  rh->addWidget(switch_);
  for (QWidget* w : trailing)
    if (w) rh->addWidget(w);
}

QSize AccountListHeader::sizeHint() const {
  const QSize l = left_->sizeHint();
  const QSize r = right_->sizeHint();
  return {l.width() + kGroupGap + r.width(), std::max(l.height(), r.height())};
}

// Hints of 200x28 and 150x32 give 32 at a width of 400, but 28 + 8 + 32 = 68 at 300.
int AccountListHeader::heightForWidth(int width) const {
  const QSize l = left_->sizeHint();
  const QSize r = right_->sizeHint();
  if (l.width() + kGroupGap + r.width() <= width) return std::max(l.height(), r.height());
  return l.height() + kHeaderLineGap + r.height();
}

void AccountListHeader::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  place(e->size().width());
}

// Sets the groups' geometry by hand, as the header itself has no layout. It runs on resize only,
// so a group whose hint changes in between is placed anew at the next resize.
void AccountListHeader::place(int width) {
  const QSize l = left_->sizeHint();
  const QSize r = right_->sizeHint();
  const bool wrap = l.width() + kGroupGap + r.width() > width;
  wrapped_ = wrap;
  // Parents that do not ask for the height at a width still leave room.
  const int needed = heightForWidth(width);
  if (minimumHeight() != needed) setMinimumHeight(needed);
  if (!wrap) {
    const int h = std::max(l.height(), r.height());
    // The lower group is centred vertically. At a width of 400 with a right group of 150, the left
    // one gets 238 and the right one starts at 250.
    left_->setGeometry(0, (h - l.height()) / 2, width - r.width() - kGroupGap, l.height());
    right_->setGeometry(width - r.width(), (h - r.height()) / 2, r.width(), r.height());
  } else {
    left_->setGeometry(0, 0, width, l.height());
    right_->setGeometry(0, l.height() + kHeaderLineGap, std::min(width, r.width()), r.height());
  }
}

QString ListStyleSavedNote::textFor(AccountListStyle style, const std::optional<QString>& extra) {
  QString t = QStringLiteral("Opens as ") + accountListStyleLabel(style) + QStringLiteral(" next time");
  // Only absence is tested, so an extra that is present but empty still adds the separator.
  if (extra) t += QStringLiteral(" · ") + *extra;
  return t;
}

ListStyleSavedNote::ListStyleSavedNote(AccountListStyle style, std::optional<QString> extra, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("listStyleSavedNote"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  h->addWidget(new IconView(listicons::Bookmark, 14, appColors().primary));
  label_ = makeLabel(textFor(style, extra), TextRole::LabelSmall, true);
  label_->setObjectName(QStringLiteral("savedNoteText"));
  h->addWidget(label_, 1);
}

QString ListStyleSavedNote::text() const { return label_->text(); }

AccountListCard::AccountListCard(QWidget* child, std::optional<QMargins> margin, QWidget* parent)
    : QWidget(parent), child_(child) {
  setObjectName(QStringLiteral("accountListCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(margin.value_or(QMargins()));
  outer->setSpacing(0);
  auto* card = new OutlinedCard;
  card->setObjectName(QStringLiteral("accountListCardShape"));
  auto* inner = new QVBoxLayout(card);
  // Leaves the outline's pixel free on each side; a child flush with the edge would cover it.
  inner->setContentsMargins(1, 1, 1, 1);
  inner->setSpacing(0);
  if (child) inner->addWidget(child);
  outer->addWidget(card);
}

}  // namespace cw
