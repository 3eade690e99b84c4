/*
 * Builds the small widgets that account rows and list panels are made of, and opens the forms and
 * pages their buttons lead to. Widgets are returned without a parent and belong to the layout the
 * caller adds them to; functions that take a host or panel install a layout on it instead.
 * Callbacks may be empty and are tested before they run. Opening a form means a dialog, a route or
 * a call to the screen registry, and the income flow first asks a question in an overlay and
 * continues when that one finishes.
 */
#include "features/accounts/ui/components/account_list_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "features/accounts/ui/components/account_list_icons.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/utils/color_parser.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

TapArea::TapArea(std::function<void()> onTap, QWidget* parent) : QFrame(parent), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void TapArea::keyPressEvent(QKeyEvent* e) {
  // Enter on the number pad arrives with the keypad modifier set, so that flag is masked out; with
  // Shift, Ctrl or Alt the key goes to the base class.
  const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (onTap_ && plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
    e->accept();
    // Repeats are accepted without a tap, so a held key taps once and its repeats do not reach an
    // enclosing area.
    if (!e->isAutoRepeat()) tap();
    return;
  }
  QFrame::keyPressEvent(e);
}

void TapArea::setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

void TapArea::tap() {
  if (onTap_) onTap_();
}

void TapArea::mousePressEvent(QMouseEvent* e) {
  // Accepting the press stops it from travelling to the parent and brings the release here.
  // Without a callback the base class leaves it unaccepted, so an enclosing area can take the tap.
  if (e->button() == Qt::LeftButton && onTap_) e->accept();
  else QFrame::mousePressEvent(e);
}

void TapArea::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !onTap_) return QFrame::mouseReleaseEvent(e);
  e->accept();
  // Letting go outside the area cancels the tap, though the release is still consumed.
  if (rect().contains(e->position().toPoint())) {
    auto cb = onTap_;  // the tap may rebuild the area's owner
    cb();
  }
}

// Strength runs from 0, the plain surface, to 1, the full tint. A surface channel of 1.0 and a
// tint channel of 0.2 at strength 0.1 give 1.0 - 0.8 * 0.1 = 0.92.
void styleGradientTile(QWidget* tile, const QColor& tint, double strength) {
  const ColorScheme& c = appColors();
  const QColor s = c.surface;
  // The tint laid over the surface, as one colour for the gradient's top.
  const QColor top = QColor::fromRgbF(s.redF() + (tint.redF() - s.redF()) * strength,
                                      s.greenF() + (tint.greenF() - s.greenF()) * strength,
                                      s.blueF() + (tint.blueF() - s.blueF()) * strength);
  // The selector is built from the object name, which must therefore be set before this call and
  // not change later. It also keeps the border and gradient off the tile's children.
  tile->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 14px; background: "
                                     "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:1 %4); }")
                          .arg(tile->objectName(), cssColor(c.outlineVariant), cssColor(top), cssColor(s)));
}

void addListActionButtons(QWidget* host, const std::vector<ListAction>& actions, const QString& namePrefix,
                          int pointSize) {
  auto* flow = new FlowLayout(host, 4, 4);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const auto& [label, action] : actions) {
    QPushButton* b = makeButton(label, ButtonVariant::Text);
    // The label is copied because remove works in place: "Add Income" under the prefix "act" gives
    // "actAddIncome".
    b->setObjectName(namePrefix + QString(label).remove(QLatin1Char(' ')));
    if (pointSize > 0) {
      QFont f = b->font();
      f.setPointSize(pointSize);
      b->setFont(f);
    }
    // The action is copied into the connection, so the caller's vector need not outlive this call.
    QObject::connect(b, &QPushButton::clicked, host, [run = action] {
      if (run) run();
    });
    flow->addWidget(b);
  }
}

QToolButton* makeListHeaderAddButton(const QString& tooltip, const QString& objectName, QObject* context,
                                     std::function<void()> onTap) {
  QToolButton* add = makeIconButton(MaterialIcon::Add, tooltip, false, appColors().primary);
  add->setObjectName(objectName);
  // The connection ends when context is destroyed, so onTap can use context without a check of its
  // own.
  QObject::connect(add, &QToolButton::clicked, context, [run = std::move(onTap)] {
    if (run) run();
  });
  return add;
}

// Takes over lead and label through the layout and renames the label. A null lead drops its gap as
// well, and the stretch keeps a total at the right edge.
QWidget* makeListGroupCaption(QWidget* lead, QLabel* label, qsizetype count, const std::optional<QString>& total) {
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("groupHeader"));
  strip->setAttribute(Qt::WA_StyledBackground);
  strip->setStyleSheet(QStringLiteral("#groupHeader { background: %1; }").arg(cssColor(appColors().surfaceContainerLow)));
  auto* h = new QHBoxLayout(strip);
  h->setContentsMargins(14, 10, 14, 10);
  h->setSpacing(0);
  if (lead) {
    h->addWidget(lead);
    h->addSpacing(10);
  }
  label->setObjectName(QStringLiteral("groupName"));
  h->addWidget(label);
  QLabel* n = makeLabel(QStringLiteral("  · ") + QString::number(count), TextRole::BodySmall, true);
  n->setObjectName(QStringLiteral("groupCount"));
  h->addWidget(n);
  h->addStretch(1);
  if (total) {
    QLabel* t = makeBoldLabel(*total, TextRole::BodyMedium);
    t->setObjectName(QStringLiteral("groupTotal"));
    h->addWidget(t);
  }
  return strip;
}

// The panel must not have a layout yet, since a widget takes only one. Both returned layouts
// belong to children of the panel and are valid only as long as it lives.
ListPanelFrame buildListPanelFrame(QWidget* panel) {
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* headerHost = new QWidget;
  headerHost->setObjectName(QStringLiteral("panelHeaderHost"));
  auto* header = new QVBoxLayout(headerHost);
  header->setContentsMargins(16, 12, 16, 8);
  header->setSpacing(6);
  column->addWidget(headerHost);
  column->addWidget(makeDivider());
  column->addSpacing(12);
  auto* bodyWidget = new QWidget;
  auto* body = new QVBoxLayout(bodyWidget);
  body->setContentsMargins(0, 0, 0, 0);
  column->addWidget(bodyWidget, 1);
  return {header, body};
}

QGridLayout* makeTileGridLayout(QWidget* host) {
  auto* grid = new QGridLayout(host);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(14);
  grid->setVerticalSpacing(14);
  grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return grid;
}

QLabel* makeListNameLabel(const QString& text) { return makeListNameLabel(text, true); }

QLabel* makeListNameLabel(const QString& text, bool ownSheet) {
  auto* name = new ElidedLabel(text);
  setTextRole(name, TextRole::BodyMedium);
  // The property alone changes nothing: unless an ancestor's sheet holds the rule, the label gets
  // no semibold weight here. It is set before the label is shown, so the rule matches when the
  // style is first applied.
  if (ownSheet) name->setStyleSheet(QStringLiteral("font-weight: 600;"));
  else name->setProperty("listName", true);
  return name;
}

QLabel* makePill(const QString& text, const QColor& ink, const QColor& fill, int hPad, int vPad, int radius,
                 int pixelSize, int weight) {
  auto* l = new QLabel(text);
  QFont f = l->font();
  f.setPixelSize(pixelSize);
  f.setWeight(QFont::Weight(weight));
  l->setFont(f);
  // Each arg call fills the lowest numbers still open, so the order of the calls matters. The
  // vertical padding comes first, as style sheets expect: hPad 8 and vPad 2 give "padding: 2px
  // 8px".
  l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; padding: %4px %5px; }")
                       .arg(cssColor(ink), cssColor(fill))
                       .arg(radius)
                       .arg(vPad)
                       .arg(hPad));
  l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return l;
}

QColor bankInstitutionColor(const BankAccountWithSnapshot& account) {
  // The primary colour is the fallback handed to the parser. fromRgba keeps the alpha channel,
  // which the plain QRgb constructor of QColor would ignore.
  return QColor::fromRgba(parseCategoryColor(account.institutionPrimaryColor, appColors().primary.rgba()));
}

void pushBankSnapshotRoute(const QString& accountId, const std::optional<QString>& accountName) {
  AppNavigator* nav = AppNavigator::root();
  // Without a root navigator the call does nothing. An absent name is left out of the arguments,
  // not sent as an empty string.
  if (!nav) return;
  QVariantMap args{{QStringLiteral("accountId"), accountId}};
  if (accountName) args.insert(QStringLiteral("accountName"), *accountName);
  nav->pushNamed(QStringLiteral("/bank-snapshot/add"), args);
}

void openBankSnapshot(QWidget* context, const BankAccountWithSnapshot& account) {
  if (windowWidthOf(context) >= kFormDialogBreakpoint) {
    // The builder gets its own copies, as the account is only a reference and may be gone by the
    // time the builder runs.
    const QString id = account.id;
    const QString name = account.name;
    openFormAdaptive(context, [id, name](bool asDialog) {
      return new AddBankSnapshotScreen({id, name, std::nullopt, asDialog});
    });
    return;
  }
  pushBankSnapshotRoute(account.id, account.name);
}

void openBankExpense(QWidget* context, const QString& accountId) {
  ScreenRegistry::open(QStringLiteral("ExpenseForm"), context, {{QStringLiteral("initialBankAccountId"), accountId}});
}

namespace {

QWidget* incomeOption(MaterialIcon icon, const QString& title, const QString& subtitle, const QString& objectName,
                      std::shared_ptr<ModalOverlay*> overlay, const QString& answer) {
  // The rows exist before the overlay does, so they share a slot that is filled once the dialog is
  // shown. The slot is null before that and again after the finish, and a click then does nothing.
  auto* row = new ClickableRow;
  row->setObjectName(objectName);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(8, 10, 8, 10);
  h->setSpacing(16);
  h->addWidget(new IconView(icon, 24, appColors().primary));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeLabel(title, TextRole::BodyLarge));
  texts->addWidget(makeLabel(subtitle, TextRole::BodySmall, true));
  h->addLayout(texts, 1);
  QObject::connect(row, &ClickableRow::clicked, row, [overlay, answer] {
    if (*overlay) (*overlay)->finish(answer);
  });
  return row;
}

}  // namespace

void openBankIncome(QWidget* context, const QString& accountId) {
  auto overlay = std::make_shared<ModalOverlay*>(nullptr);
  auto* content = new QWidget;
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(incomeOption(listicons::Work, QStringLiteral("Log Paycheck"), QStringLiteral("Paycheck or recurring income"),
                            QStringLiteral("logPaycheck"), overlay, QStringLiteral("paycheck")));
  v->addWidget(incomeOption(MaterialIcon::AttachMoney, QStringLiteral("Log Money Received"),
                            QStringLiteral("Gift, reimbursement, etc."), QStringLiteral("logMoneyReceived"), overlay,
                            QStringLiteral("received")));
  AlertSpec spec;
  spec.title = QStringLiteral("Add Income");
  spec.content = content;
  *overlay = showAlertDialog(context, spec);
  if (!*overlay) return;
  QPointer<QWidget> ctx(context);
  QObject::connect(*overlay, &ModalOverlay::finished, context, [ctx, overlay, accountId](const QVariant& r) {
    *overlay = nullptr;
    // An answer without a value opens nothing. Of the others, "paycheck" leads to the paycheck
    // form and the rest to the money received form.
    if (!ctx || !r.isValid()) return;
    if (r.toString() == QLatin1String("paycheck")) {
      openNewPaycheckForm(ctx, accountId);
      return;
    }
    openFormAdaptive(ctx, [accountId](bool asDialog) {
      return ScreenRegistry::buildScreen(QStringLiteral("AddEditMoneyReceivedScreen"),
                                    {{QStringLiteral("accountId"), accountId}, {QStringLiteral("asDialog"), asDialog}});
    });
  });
}

void openBankPage(QWidget* context, const QString& accountId) { openAccountPage(context, accountId, AccountPageKind::bank); }

}  // namespace cw
