/*
 * Lists the stored documents grouped by type and registers the three document screens by name. The
 * constructor opens a DAO and starts a watch whose callback hands the documents to render, which
 * shows either the empty state or one section per type. Menu actions go to the shared export and
 * delete helpers and do not touch the list themselves; a new list arrives through the watch.
 */
#include "features/documents/ui/financial_documents_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/navigator_lookup.h"
#include "features/documents/document_vault.h"
#include "features/documents/ui/add_document_screen.h"
#include "features/documents/ui/document_actions.h"
#include "features/documents/ui/document_detail_screen.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/floating_add_button.h"
#include "shared/widgets/list_page_parts.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

FinancialDocumentsScreen::FinancialDocumentsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FinancialDocumentsScreen"));
  frame_.attach(this, QStringLiteral("Financial Documents"));

  auto* add = new FloatingAddButton(this, QStringLiteral("Add document"));
  add->setObjectName(QStringLiteral("addDocument"));
  connect(add, &QPushButton::clicked, this, [this] { openNamedInFront(this, QStringLiteral("/documents/add")); });

  // While the session is locked dao_ stays empty and no watch is started, so the constructor sets
  // up no call to render. The DAO and the watch are both kept in members, beyond the constructor.
  if (auto opened = openDocumentsDao()) dao_.emplace(*opened);
  if (dao_) watch_ = dao_->watchAllDocuments([this](std::vector<DocumentFile> docs) { render(docs); });
}

// Takes the full set of documents on each call, not a change to the previous one, and builds the
// sections from scratch.
void FinancialDocumentsScreen::render(const std::vector<DocumentFile>& documents) {
  if (documents.empty()) {
    frame_.showEmpty(MaterialIcon::Folder, QStringLiteral("No documents yet"),
                     QStringLiteral("Store bank statements, tax returns, receipts, and other financial documents here."),
                     QStringLiteral("documentsEmpty"));
    return;
  }
  const ColorScheme& c = appColors();
  QVBoxLayout* column = frame_.showList(80);
  // Sections and the tiles inside them keep the order groupDocumentsByType gives; nothing is
  // sorted here.
  for (const auto& [type, docs] : groupDocumentsByType(documents)) {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("documentGroup"));
    // The stored type is kept as a property because the label shows only its upper-case display
    // name.
    header->setProperty("documentType", type);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 4);
    row->setSpacing(8);
    row->addWidget(new IconView(documentTypeIcon(type), 18, c.primary));
    QLabel* label = makeBoldLabel(documentTypeLabel(type).toUpper(), TextRole::LabelMedium);
    label->setObjectName(QStringLiteral("groupLabel"));
    QFont f = label->font();
    // Absolute spacing adds 1.1 pixels between letters whatever the font size, where percentage
    // spacing would scale with it.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.primary)));
    row->addWidget(label, 1);
    column->addWidget(header);
    for (const DocumentFile& d : docs) column->addWidget(buildTile(d));
    column->addWidget(makeDivider());
  }
  column->addStretch();
}

// One tile per document: name over date and size, with a menu button at the end. The row carries
// the detail route and the document's id, while the menu works on a copy of the whole record.
QWidget* FinancialDocumentsScreen::buildTile(const DocumentFile& d) {
  auto* tile = new RouteRow(QStringLiteral("/documents/detail"), d.id, QStringLiteral("documentTile"));
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(16, 6, 8, 6);
  row->setSpacing(8);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  auto* title = new ElidedLabel(d.fileName);
  title->setObjectName(QStringLiteral("documentName"));
  setTextRole(title, TextRole::BodyLarge);
  text->addWidget(title);
  // This is the document's own date, not the upload date, so a document without one says so even
  // though its upload time is known.
  const QString date = d.documentDate ? formatDate(*d.documentDate) : QStringLiteral("No date");
  QLabel* sub = makeLabel(date + QStringLiteral(" · ") + wholeKilobytesLabel(d.fileSizeBytes), TextRole::BodySmall, true);
  sub->setObjectName(QStringLiteral("documentSubtitle"));
  text->addWidget(sub);
  row->addLayout(text, 1);
  QToolButton* more = makeIconButton(MaterialIcon::MoreVert, QStringLiteral("More"), true);
  more->setObjectName(QStringLiteral("documentMenu"));
  // setMenu does not take ownership, so the button is made the menu's parent and the menu is
  // destroyed along with it.
  auto* menu = new QMenu(more);
  QPointer<FinancialDocumentsScreen> self(this);
  // Each pair holds the visible label and the key handleAction compares, so a label can be
  // reworded without changing the behaviour. A new key needs a branch there too.
  for (const auto& [label, action] : {std::pair{QStringLiteral("Export / Share"), QStringLiteral("export")},
                                      std::pair{QStringLiteral("Delete"), QStringLiteral("delete")}}) {
    QAction* a = menu->addAction(label);
    a->setData(action);
    // d is captured by value because the reference points into the list being rendered, which may
    // be gone when the menu is used. action = action makes a copy of the structured binding, which
    // C++17 does not let a lambda capture by plain name.
    connect(a, &QAction::triggered, this, [self, d, action = action] {
      if (self) self->handleAction(d, action);
    });
  }
  more->setMenu(menu);
  // The menu opens on press without a delay, and the style below hides the arrow Qt would draw for
  // it.
  more->setPopupMode(QToolButton::InstantPopup);
  more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  row->addWidget(more);
  return tile;
}

// Gives back the confirmation overlay for a delete. Null means an export, whose consent dialog is
// not returned, or an unknown key, which does nothing.
ModalOverlay* FinancialDocumentsScreen::handleAction(const DocumentFile& document, const QString& action) {
  if (action == u"export") {
    exportDocument(this, document);
    return nullptr;
  }
  // The empty callback is allowed, as confirmDeleteDocument tests it before calling. Nothing is
  // reloaded here, because render is driven by the watch.
  if (action == u"delete") return confirmDeleteDocument(this, document, {});
  return nullptr;
}

// Must run before any of these screens is requested by name. Each factory returns a new widget
// without a parent, so whoever asks for it has to take it over.
void registerDocumentScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("FinancialDocumentsScreen"),
                            [](const RouteArgs&) -> QWidget* { return new FinancialDocumentsScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("AddDocumentScreen"),
                            [](const RouteArgs&) -> QWidget* { return new AddDocumentScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("DocumentDetailScreen"), [](const RouteArgs& args) -> QWidget* {
    // The detail screen needs the document's id under the key "id"; the other two factories ignore
    // their arguments.
    return new DocumentDetailScreen(args.value(QStringLiteral("id")).toString());
  });
}

}  // namespace cw
