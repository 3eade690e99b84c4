/*
 * Shows the tags in two sections, expense and income, and lets the user add, edit and delete them.
 * The screen keeps no list of its own: the watch set up in the constructor delivers the tags, and
 * render rebuilds the whole body from them. The add, edit and delete actions open a dialog and
 * write through the DAO, without touching the rows themselves. Changes therefore show up when the
 * watch calls render again.
 */
#include "features/tags/ui/tags_management_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/tag_dialogs.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// A round badge in the tag's colour with the name's first letter.
class TagBadge : public QWidget {
 public:
  // The letter is worked out once, so "food" gives "F". An empty name gives an empty letter and
  // leaves just the coloured circle.
  TagBadge(const QColor& color, const QString& name) : color_(color), letter_(name.left(1).toUpper()) {
    setFixedSize(32, 32);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawEllipse(rect());
    p.setPen(Qt::white);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, letter_);
  }

 private:
  QColor color_;
  QString letter_;
};

// The result is null while the session is locked, and callers have to check for it. They ask again
// for each action instead of keeping the pointer, since the session can lock while a dialog is
// open.
TagsDao* openTags() { return AppSession::isUnlocked() ? &tagsDao(AppSession::current()->database()) : nullptr; }

}  // namespace

TagsManagementScreen::TagsManagementScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TagsManagementScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Tags"), true));
  auto* bodyWidget = new QWidget;
  body_ = new QVBoxLayout(bodyWidget);
  body_->setContentsMargins(16, 16, 16, 16);
  column->addWidget(makeScrollArea(bodyWidget), 1);
  // Draws both sections with their empty texts first, so the page has content before the watch
  // delivers. With no open session there is no watch and this is what stays. body_ must be set by
  // now, because render fills it.
  render({});
  if (TagsDao* d = openTags()) watch_ = d->watchAllTags([this](std::vector<Tag> tags) { render(tags); });
}

void TagsManagementScreen::render(const std::vector<Tag>& tags) {
  clearLayoutLater(body_);
  const ColorScheme& c = appColors();
  // This helper captures by reference because it runs only inside render. The click handlers it
  // connects outlive the call, so they take their own copies of the tag or scope.
  auto section = [&](const QString& title, bool income, const QString& emptyText, const QString& addLabel,
                     const QString& scope) {
    QLabel* head = makeLabel(title, TextRole::TitleSmall);
    head->setObjectName(QStringLiteral("sectionHeader"));
    QFont f = head->font();
    f.setBold(true);
    head->setFont(f);
    body_->addWidget(head);
    int n = 0;
    for (const Tag& t : tags) {
      // Only the exact scope "income" goes to the income section; everything else counts as
      // expense. A tag with scope "all" makes the left side false, so it is listed when income is
      // false and skipped when it is true. Each tag thus appears exactly once.
      if ((t.tagScope == QLatin1String("income")) != income) continue;
      ++n;
      auto* tile = new QWidget;
      tile->setObjectName(income ? QStringLiteral("incomeTag") : QStringLiteral("expenseTag"));
      tile->setProperty("tagId", t.id);
      auto* h = new QHBoxLayout(tile);
      h->setContentsMargins(0, 4, 0, 4);
      auto* badge = new TagBadge(storedColorOr(t.color, c.primary), t.name);
      markDecorative(badge);  // its initial; the name follows
      h->addWidget(badge);
      h->addWidget(makeLabel(t.name, TextRole::BodyLarge), 1);
      QToolButton* edit = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit"), true);
      edit->setObjectName(QStringLiteral("editTag"));
      // The tag's name is added so that a screen reader can tell the buttons of different rows
      // apart; on screen they look the same.
      edit->setAccessibleName(QStringLiteral("Edit ") + t.name);
      connect(edit, &QToolButton::clicked, this, [this, t] { editTag(t); });
      QToolButton* del = makeIconButton(MaterialIcon::Delete, QStringLiteral("Delete"), true);
      del->setObjectName(QStringLiteral("deleteTag"));
      del->setAccessibleName(QStringLiteral("Delete ") + t.name);
      connect(del, &QToolButton::clicked, this, [this, t] { deleteTag(t); });
      h->addWidget(edit);
      h->addWidget(del);
      body_->addWidget(tile);
    }
    if (n == 0) {
      QLabel* none = makeLabel(emptyText, TextRole::BodyMedium, true);
      none->setObjectName(QStringLiteral("emptyText"));
      body_->addWidget(none);
    }
    QPushButton* add = makeButton(addLabel, ButtonVariant::Text);
    add->setObjectName(income ? QStringLiteral("addIncomeTag") : QStringLiteral("addExpenseTag"));
    add->setIcon(materialIcon(MaterialIcon::Add, c.primary));
    // The scope is fixed by the section whose button was pressed; the dialog itself does not ask
    // for it.
    connect(add, &QPushButton::clicked, this, [this, scope] { addTag(scope); });
    body_->addWidget(add, 0, Qt::AlignLeft);
  };
  section(QStringLiteral("Expense Tags"), false, QStringLiteral("No expense tags yet."),
          QStringLiteral("Add expense tag"), QStringLiteral("expense"));
  body_->addWidget(makeDivider());
  section(QStringLiteral("Income Tags"), true, QStringLiteral("No income tags yet."), QStringLiteral("Add income tag"),
          QStringLiteral("income"));
  body_->addStretch();
}

ModalOverlay* TagsManagementScreen::addTag(const QString& scope) {
  return showTagDialog(this, std::nullopt, std::nullopt, [this, scope](const TagDialogResult& r) {
    TagsDao* d = openTags();
    // The callback returns true without writing when no database is open. Otherwise its result is
    // that of runReportingErrors, which is given the text to report for a failed write.
    return !d || runReportingErrors(this, QStringLiteral("Error creating tag"), [&] { d->createTag(r.name, scope, r.color); });
  });
}

ModalOverlay* TagsManagementScreen::editTag(const Tag& tag) {
  // The id is copied because the dialog answers after this function has returned, when the tag
  // reference may no longer be valid. Scope is not passed on, so an edit changes name and colour
  // only.
  const QString id = tag.id;
  return showTagDialog(this, tag.name, tag.color, [this, id](const TagDialogResult& r) {
    TagsDao* d = openTags();
    return !d || runReportingErrors(this, QStringLiteral("Error updating tag"), [&] { d->renameTag(id, r.name, r.color); });
  });
}

ModalOverlay* TagsManagementScreen::deleteTag(const Tag& tag) {
  const QString id = tag.id;
  QPointer<TagsManagementScreen> self(this);
  return showConfirmDialog(
      this, QStringLiteral("Delete tag?"),
      QStringLiteral("\"%1\" will be removed from the tag list. Existing assignments are preserved.").arg(tag.name),
      QStringLiteral("Delete"), [self, id](bool yes) {
        // The DAO is fetched when the user answers, not when the dialog opens. Nothing is deleted
        // unless the answer is yes and the session is still unlocked at that moment.
        if (TagsDao* d = openTags(); yes && d)
          runReportingErrors(self, QStringLiteral("Error deleting tag"), [&] { d->softDeleteTag(id); });
      });
}

void registerTagsManagementScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("TagsManagementScreen"),
                            [](const RouteArgs&) -> QWidget* { return new TagsManagementScreen; });
}

}  // namespace cw
