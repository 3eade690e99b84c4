/*
 * Shows a searchable list of one scope's tags and hands back the one picked or newly created. A
 * watch on the database fills the tag list, and both its updates and typing in the search field
 * rebuild the rows. Picking a row, or creating a tag through the name dialog, ends in finish,
 * which closes the enclosing overlay with the tag wrapped in a QVariant. The opener unwraps that
 * result and passes it to the caller's callback.
 */
#include "shared/widgets/tag_picker_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/widgets/tag_dialogs.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

// Lets a Tag travel inside a QVariant. It has to stand outside the namespace and ahead of the code
// below that wraps and unwraps tags.
Q_DECLARE_METATYPE(cw::Tag)

namespace cw {

// Keeps the order of the input. An empty search returns the whole list; "OO" becomes "oo" and
// finds "Food".
std::vector<Tag> filterTagsBySearch(const std::vector<Tag>& tags, const QString& search) {
  const QString needle = search.toLower();
  if (needle.isEmpty()) return tags;
  std::vector<Tag> out;
  for (const Tag& t : tags)
    if (t.name.toLower().contains(needle)) out.push_back(t);
  return out;
}

TagPickerSheet::TagPickerSheet(QString scope, QStringList chosenIds, bool dialogLayout, QWidget* parent)
    : QWidget(parent), scope_(std::move(scope)), chosen_(std::move(chosenIds)) {
  setObjectName(QStringLiteral("TagPickerSheet"));
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, dialogLayout ? 12 : 8, 16, dialogLayout ? 12 : 0);
  column->setSpacing(8);
  if (!dialogLayout) {
    column->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);
  }
  auto* head = new QHBoxLayout;
  QLabel* title = makeLabel(QStringLiteral("Select Tag"), TextRole::TitleMedium);
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  head->addWidget(title, 1);
  if (dialogLayout) {
    QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Close"), true);
    close->setObjectName(QStringLiteral("closePicker"));
    connect(close, &QToolButton::clicked, this, [this] {
      if (ModalOverlay* o = ModalOverlay::enclosing(this)) o->finish();
    });
    head->addWidget(close);
  }
  column->addLayout(head);
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("tagSearch"));
  search_->setPlaceholderText(QStringLiteral("Search tags..."));
  search_->addAction(materialIcon(MaterialIcon::Search, c.outline), QLineEdit::LeadingPosition);
  connect(search_, &QLineEdit::textChanged, this, &TagPickerSheet::rebuild);
  column->addWidget(search_);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  list_ = new QVBoxLayout(body);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(0);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  // The search field and the list layout are made before the watch starts, because its callback
  // rebuilds the rows from both. While the session is locked there is no watch and the list stays
  // without tags.
  if (AppSession::isUnlocked())
    watch_ = tagsDao(AppSession::current()->database()).watchTagsByScope(scope_, [this](std::vector<Tag> tags) {
      tags_ = std::move(tags);
      rebuild();
    });
  // Gives the sheet its create row even when no tags have been delivered.
  rebuild();
}

void TagPickerSheet::rebuild() {
  clearLayoutLater(list_);
  const ColorScheme& c = appColors();
  for (const Tag& t : filterTagsBySearch(tags_, search_->text())) {
    const QColor color = storedColorOr(t.color, c.primary);
    ClickableRow* row =
        makePickerRow(CategoryColorCircle::filled(color, 6), t.name, QString(), chosen_.contains(t.id));
    row->setProperty("tagId", t.id);
    // The handler holds its own copy of the tag, since the filtered list is temporary and tags_ is
    // replaced on each update.
    connect(row, &ClickableRow::clicked, this, [this, t] { finish(t); });
    list_->addWidget(row);
  }
  list_->addWidget(makeDivider());
  auto* create = new ClickableRow;
  create->setObjectName(QStringLiteral("createTagRow"));
  auto* h = new QHBoxLayout(create);
  h->setContentsMargins(16, 10, 16, 10);
  h->setSpacing(16);
  h->addWidget(new IconView(MaterialIcon::AddCircleOutline, 22, c.primary));
  h->addWidget(makeLabel(QStringLiteral("Create new tag"), TextRole::BodyLarge), 1);
  connect(create, &ClickableRow::clicked, this, &TagPickerSheet::createNewTag);
  list_->addWidget(create);
  // The stretch comes last so that a short list stays at the top.
  list_->addStretch();
}

void TagPickerSheet::createNewTag() {
  QPointer<TagPickerSheet> self(this);
  showNewTagNameDialog(this, [self](const QString& name) {
    // If the session was locked while the dialog was open, nothing is created and true lets the
    // dialog close.
    if (!AppSession::isUnlocked()) return true;
    TagsDao& dao = tagsDao(AppSession::current()->database());
    std::optional<Tag> tag;
    // createTag yields the id and getTagById reads the stored row back. A reported error returns
    // false, which keeps the name dialog open with the typed text.
    if (!runReportingErrors(self, QStringLiteral("Error creating tag"),
                            [&] { tag = dao.getTagById(dao.createTag(name, self->scope_)); }))
      return false;
    // The picker closes with the new tag once the name dialog above it has closed.
    if (tag)
      QTimer::singleShot(0, self, [self, t = *tag] {
        if (self) self->finish(t);
      });
    return true;
  });
}

void TagPickerSheet::finish(const Tag& tag) {
  if (ModalOverlay* o = ModalOverlay::enclosing(this)) o->finish(QVariant::fromValue(tag));
}

// A picker closed without a choice carries no Tag, which becomes nullopt here.
std::optional<Tag> TagPickerSheet::tagOf(const QVariant& result) {
  if (!result.isValid() || !result.canConvert<Tag>()) return std::nullopt;
  return result.value<Tag>();
}

ModalOverlay* TagPickerSheet::show(QWidget* context, const QString& scope, const QStringList& chosenIds,
                                   TagCallback onPicked) {
  // The same breakpoint goes to openPickerAdaptive below, so the sheet's layout and its container
  // are chosen by one limit: 900 gives the dialog, 899 the sheet.
  const bool dialog = windowWidthOf(context) >= kTagPickerDialogBreakpoint;
  auto* sheet = new TagPickerSheet(scope, chosenIds, dialog);
  if (dialog) {
    sheet->setMaximumHeight(520);
    // The dialog is 520 high where the window allows it, otherwise 48 less than the window: a
    // height of 600 gives 520, a height of 500 gives 452.
    sheet->setMinimumHeight(std::min(520, context->window()->height() - 48));
  } else {
    sheet->setFixedHeight(int(context->window()->height() * 0.55));
  }
  return openPickerAdaptive(
      context, sheet,
      [onPicked = std::move(onPicked)](const QVariant& r) {
        if (onPicked) onPicked(tagOf(r));
      },
      kTagPickerDialogBreakpoint, 400, 320);
}

}  // namespace cw
