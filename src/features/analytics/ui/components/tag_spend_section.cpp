/*
 * Lists tags with what went out and came in under each during one month; a tap on a row opens the
 * transactions for that tag and month. Tags enter through setTags, which has rebuild ask fetch_
 * for the totals, and showRows makes the rows from both. Fetches are numbered, so that a late
 * answer to an older one is dropped and an answer given inside the call is noticed. Fetching and
 * opening are functions passed in; the shorter constructor supplies ones that use the session and
 * the navigator, and watches the tags.
 */
#include "features/analytics/ui/components/tag_spend_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/widgets/tinted_label.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

TagSpendSection::FetchTotals sessionTotals() {
  return [](int month, int year, std::function<void(TagSpendSection::Totals)> done,
            std::function<void(const std::exception&)> fail) {
    // Declared outside the try so that done runs after it: an exception thrown while the rows are
    // made is not reported as a failed read. Both callbacks run inside the call.
    TagSpendSection::Totals totals;
    try {
      AppSession* session = AppSession::current();
      if (!session) return;  // locked: nothing to show
      totals = tagsDao(session->database()).getTagTotalsForMonth(month, year);
    } catch (const std::exception& e) {
      if (fail) fail(e);
      return;
    }
    if (done) done(std::move(totals));
  };
}

TagSpendSection::OpenLedger pushLedger() {
  return [](const QVariantMap& values) {
    if (AppNavigator* nav = AppNavigator::root())
      nav->push(ScreenRegistry::buildScreen(QStringLiteral("AllTransactionsScreen"), values));
  };
}

// Equal in all a row shows or opens.
bool sameTags(const std::vector<Tag>& a, const std::vector<Tag>& b) {
  // The form with both ends also compares lengths. Order counts too, so the same tags in another
  // order are a change.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Tag& x, const Tag& y) {
    return x.id == y.id && x.name == y.name && x.color == y.color && x.tagScope == y.tagScope;
  });
}

QLabel* tagAmountLabel(const QString& text, const QColor& color) {
  QLabel* l = makeLabel(text, TextRole::BodyMedium);
  setOwnStyleSheet(l, QStringLiteral("font-weight: 600;"));
  tintLabel(l, color);
  return l;
}

}  // namespace

TagSpendSection::TagSpendSection(int year, int month, QWidget* parent)
    : TagSpendSection(year, month, sessionTotals(), pushLedger(), parent) {
  if (AppSession* session = AppSession::current()) {
    // Made inside its tile: rows at once, so the frame they appear in is the
    // first one; the watch's first answer repeats this read and is passed
    // over when equal. Alone it waits, or showing it would open a window.
    bool first = false;
    if (parent) {
      try {
        // If this read throws, first stays false and the watch's first answer is used whatever it
        // holds.
        setTags(tagsDao(session->database()).getAllTags());
        first = true;
      } catch (const std::exception&) {
      }
    }
    QPointer<TagSpendSection> self(this);
    subscription_ = tagsDao(session->database()).watchAllTags([self, first](const std::vector<Tag>& tags) mutable {
      if (!self) return;
      // The exchange clears the flag on the first answer, equal or not. Later answers rebuild even
      // with equal tags, which fetches the totals again.
      if (std::exchange(first, false) && sameTags(tags, self->tags_)) return;
      self->setTags(tags);
    });
  }
}

TagSpendSection::TagSpendSection(int year, int month, FetchTotals fetch, OpenLedger open, QWidget* parent)
    : QWidget(parent), year_(year), month_(month), fetch_(std::move(fetch)), open_(std::move(open)) {
  setObjectName(QStringLiteral("tagSpendSection"));
  rows_ = new QVBoxLayout(this);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(2);
  setVisible(false);  // nothing until tags arrive
}

quint32 TagSpendSection::tagColor(const Tag& tag) { return parseCategoryColor(tag.color, kFallbackColor); }

void TagSpendSection::setTags(std::vector<Tag> tags) {
  tags_ = std::move(tags);
  rebuild();
}

void TagSpendSection::rebuild() {
  // If tags arrive twice, the fetches are numbered 1 and 2, and an answer to 1 is dropped because
  // request_ is already 2. The number goes up before the test for empty tags, so clearing the list
  // also discards a pending answer.
  const int request = ++request_;
  if (tags_.empty() || !fetch_) {
    showRows({});
    return;
  }
  QPointer<TagSpendSection> self(this);
  // Month comes before year here, the reverse of the constructor; both are int, so a swap would
  // compile.
  fetch_(
      month_, year_,
      [self, request](Totals totals) {
        if (!self || self->request_ != request) return;
        // Tells the code after the fetch that the rows for this request exist. When the fetch
        // fails it is left as it was, and the "No activity" rows stay.
        self->shownRequest_ = request;
        self->showRows(totals);
      },
      [](const std::exception&) {});
  // Every row reads "No activity" until this request answers; an answer
  // inside the call has made the rows already, so they are not made twice.
  if (self && request_ == request && shownRequest_ != request) showRows({});
}

void TagSpendSection::showRows(const Totals& totals) {
  // Out of the tree at once, so lookups see only the new rows.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    // Deleting a layout item does not delete its widget, so the widget is dealt with separately
    // and first.
    discardWidget(item->widget());
    delete item;
  }
  setVisible(!tags_.empty());
  // The rows are put in after they are made: their sheets are set after that.
  StyleSheetBatch sheets;
  const ColorScheme& c = appColors();
  for (const Tag& tag : tags_) {
    auto* row = new CardFrame;
    row->setObjectName(QStringLiteral("tagRow"));
    row->setRadius(10);
    row->setFill(Qt::transparent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 8, 4, 8);
    h->setSpacing(10);
    auto* dot = new QLabel;
    dot->setPixmap(colorDotIcon(QColor::fromRgba(tagColor(tag)), 16).pixmap(16, 16));
    h->addWidget(dot);
    auto* name = new ElidedLabel(tag.name);
    name->setObjectName(QStringLiteral("tagName"));
    // Tag names are free text; as plain text, markup in a name is shown letter for letter.
    name->setTextFormat(Qt::PlainText);
    setTextRole(name, TextRole::BodyMedium);
    h->addWidget(name, 1);
    // A tag without an entry gets a default total, which is how an empty map gives rows without
    // amounts.
    const TagMonthTotal t = totals.value(tag.id);
    if (t.outflow > 0) {
      QLabel* out = tagAmountLabel(QStringLiteral("-") + formatCurrency(t.outflow), c.error);
      out->setObjectName(QStringLiteral("tagOutflow"));
      h->addWidget(out);
    }
    // The wider gap is needed just when both amounts are there.
    if (t.outflow > 0 && t.inflow > 0) h->addSpacing(6);
    if (t.inflow > 0) {
      QLabel* in = tagAmountLabel(QStringLiteral("+") + formatCurrency(t.inflow), QColor(kSuccessGreen));
      in->setObjectName(QStringLiteral("tagInflow"));
      h->addWidget(in);
    }
    if (t.outflow == 0 && t.inflow == 0) {
      QLabel* none = makeLabel(QStringLiteral("No activity"), TextRole::LabelSmall, true);
      none->setObjectName(QStringLiteral("tagNoActivity"));
      h->addWidget(none);
    }
    h->addWidget(new IconView(MaterialIcon::ChevronRight, 18, c.onSurfaceVariant));
    const QVariantMap values{{QStringLiteral("initialYear"), year_},
                             {QStringLiteral("initialMonth"), month_},
                             {QStringLiteral("initialTagIds"), QStringList{tag.id}},
                             {QStringLiteral("initialIncomeMode"), tag.tagScope == QStringLiteral("income")}};
    // The function and the values are captured by copy, so the tap does not go through the
    // section, and the row opens the month and tag it was made for.
    row->setOnTap([open = open_, values] {
      if (open) open(values);
    });
    rows_->addWidget(row);
  }
}

}  // namespace cw
