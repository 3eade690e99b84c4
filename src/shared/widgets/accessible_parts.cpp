/*
 * Decides what a screen reader is told about the program's widgets where Qt's own answer would not
 * do. The marking functions store a role or text as a property on the widget, install the factory,
 * and drop an interface made too early; the factory then picks a class by widget type, properties
 * and name. Lists and tab bars make interfaces for painted rows and tabs on demand and keep their
 * ids to delete them later. The notifying functions only send events, after which a reader asks
 * the interface again, so the new state must be in place first.
 */
#include "shared/widgets/accessible_parts.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>

#include "shared/widgets/input_behaviour.h"

namespace cw {

namespace {

// Dynamic properties let a plain Qt widget carry these marks without a subclass. The interfaces
// look them up at each ask, so a changed value needs no copying.
const char* const kRoleProperty = "cwAccessibleRole";
const char* const kHeadingFace = "cwHeadingFace";
const char* const kRowsWithWidgets = "cwRowsWithIndexWidgets";
const char* const kDecorative = "cwDecorative";
// On a slider read in its shown units: the unit, the shown text, whether set.
const char* const kSliderUnit = "cwSliderUnit";
const char* const kSliderShown = "cwSliderShown";
const char* const kSliderSet = "cwSliderSet";

QString plainText(const QLabel* label) {
  const QString text = label->text();
  // Markup is parsed only where the label itself would show it as rich text, so tags are not read
  // out. Both ways end in spokenText, which turns a masked amount into words.
  if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
    return spokenText(QTextDocumentFragment::fromHtml(text).toPlainText().simplified());
  return spokenText(text.simplified());
}

QString buttonText(const QAbstractButton* button) {
  QString text = button->text();
  // A mnemonic's marker is not read; a doubled one is a plain "&".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  // With the doubled ones parked as a control character, only single markers are left to remove:
  // "Save && &Close" ends as "Save & Close".
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text.simplified();
}

// Empty for other kinds of widget, which sends the callers on to their next source of a name.
QString roleTitle(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return plainText(label);
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return buttonText(button);
  return {};
}

// The role Qt gives a button.
QAccessible::Role buttonRole(const QAbstractButton* button) {
  if (auto* push = qobject_cast<const QPushButton*>(button); push && push->menu()) return QAccessible::ButtonMenu;
  // A delayed popup opens only when the button is held, so a plain press is still the button's own
  // action and it stays a button.
  if (auto* tool = qobject_cast<const QToolButton*>(button);
      tool && tool->menu() && tool->popupMode() != QToolButton::DelayedPopup)
    return QAccessible::ButtonMenu;
  if (button->isCheckable()) return button->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
  return QAccessible::Button;
}

bool showsFigure(const QString& text) {
  if (moneyFigureIn(text).start >= 0) return true;
  // A text without letters counts as a figure, and so does an empty one.
  return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// The role set on `w`, a heading face's, or none (0).
QAccessible::Role setRole(const QWidget* w) {
  // The order settles conflicts: a role set outright beats the decorative mark, and that beats a
  // heading face.
  const QVariant set = w->property(kRoleProperty);
  if (set.isValid()) return QAccessible::Role(set.toInt());
  if (w->property(kDecorative).toBool()) return QAccessible::Graphic;
  // Judged by the text of the moment: a heading-faced label that changes from a title to "12.00"
  // changes from heading to static text.
  if (auto* label = qobject_cast<const QLabel*>(w); label && label->property(kHeadingFace).toBool())
    return showsFigure(label->text()) ? QAccessible::StaticText : QAccessible::Heading;
  return QAccessible::NoRole;
}

// The first heading inside `w` that shows (a dialog's title).
QString firstHeading(const QWidget* w) {
  for (const QWidget* child : w->findChildren<QWidget*>()) {
    // A child of a dialog not yet shown is not visible but does not count as hidden either, so the
    // title can be found before the dialog appears.
    if (child->isHidden()) continue;
    const auto* spoken = dynamic_cast<const SpokenWidget*>(child);
    if ((spoken ? spoken->spokenRole() : setRole(child)) != QAccessible::Heading) continue;
    QString text = child->accessibleName();
    // A name set on the heading goes first, then its own words; a heading with neither is passed
    // over for the next one.
    if (text.isEmpty()) text = spoken ? spoken->spokenName() : roleTitle(child);
    if (!text.isEmpty()) return text;
  }
  return {};
}

// A layer's title where none is marked a heading: its first words, at the
// top (a dialog's title line).
QString firstWords(const QWidget* w) {
  QList<QWidget*> labels;
  for (QLabel* label : w->findChildren<QLabel*>())
    if (label->isVisibleTo(w) && !label->property(kDecorative).toBool()) labels << label;
  for (QWidget* label : inReadingOrder(labels)) {
    const QString text = plainText(static_cast<QLabel*>(label));
    // A label without a letter, such as a bare number or a "×", is not taken for a title.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); })) return text;
  }
  return {};
}

// A widget read with the role and texts given above, and pressed as it is
// pressed with the mouse.
class PartAccessible : public QAccessibleWidget {
 public:
  // `spoken` is null for widgets that are known only by their properties or their type.
  PartAccessible(QWidget* w, SpokenWidget* spoken) : QAccessibleWidget(w), spoken_(spoken) {}

  // A SpokenWidget's answer is final; the role property and the button type count only for the
  // others.
  QAccessible::Role role() const override {
    if (spoken_) return spoken_->spokenRole();
    if (const QAccessible::Role set = setRole(widget())) return set;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget())) return buttonRole(button);
    return QAccessible::Client;
  }

  // A name comes from the first source that has one, from the most deliberate to the weakest. An
  // accessible name set on the widget therefore overrides everything it shows, and the tooltip
  // counts only once Qt's own answer is empty too.
  QString text(QAccessible::Text t) const override {
    const QWidget* w = widget();
    if (t == QAccessible::Name) {
      if (!w->accessibleName().isEmpty()) return w->accessibleName();
      QString name = spoken_ ? spoken_->spokenName() : roleTitle(w);
      // A dialog is named by a marked heading if it has one, and only otherwise by the first words
      // found in it.
      if (name.isEmpty() && role() == QAccessible::Dialog) name = firstHeading(w);
      if (name.isEmpty() && role() == QAccessible::Dialog) name = firstWords(w);
      if (name.isEmpty()) name = QAccessibleWidget::text(t);
      if (name.isEmpty()) name = w->toolTip();
      // A button made of labels is named by them.
      if (name.isEmpty() && qobject_cast<const QAbstractButton*>(w)) name = childTexts(w);
      return name;
    }
    if (t == QAccessible::Description) {
      if (!w->accessibleDescription().isEmpty()) return w->accessibleDescription();
      // Returned even when empty, so Qt's own description is not asked for on a spoken widget.
      if (spoken_) return spoken_->spokenDescription();
    }
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget())) {
      s.pressed = button->isDown();
      if (button->isCheckable()) {
        s.checkable = true;
        s.checked = button->isChecked();
        // A checkable button given the tab role also reads as selected while checked, because
        // readers announce tabs by selection rather than by a check mark.
        if (role() == QAccessible::PageTab) {
          s.selectable = true;
          s.selected = button->isChecked();
        }
      }
    }
    if (spoken_ && spoken_->spokenSelected()) {
      s.selectable = true;
      s.selected = true;
    }
    // No value means the widget has no check state at all, while false means it can be checked and
    // is not. The expanded state below works the same way.
    if (const std::optional<bool> checked = spoken_ ? spoken_->spokenChecked() : std::nullopt) {
      s.checkable = true;
      s.checked = *checked;
    }
    if (const std::optional<bool> expanded = spoken_ ? spoken_->spokenExpanded() : std::nullopt) {
      s.expandable = true;
      s.expanded = *expanded;
      s.collapsed = !*expanded;
    }
    if (role() == QAccessible::Dialog) s.modal = true;
    // A decorative widget is reported invisible so that readers pass over it, though it still
    // shows on screen.
    if (widget()->property(kDecorative).toBool()) s.invisible = true;
    return s;
  }

  // An index widget of a list read as rows is one of the list's children.
  QAccessibleInterface* parent() const override {
    // Index widgets sit on the list's viewport, so Qt would name the viewport as parent, while the
    // list hands out the same widgets as its own children. Both directions have to agree for a
    // reader to walk up and down the tree.
    if (QWidget* up = widget()->parentWidget())
      if (auto* list = qobject_cast<QListView*>(up->parentWidget());
          list && list->viewport() == up && list->property(kRowsWithWidgets).toBool())
        return QAccessible::queryAccessibleInterface(list);
    return QAccessibleWidget::parent();
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    // The press goes first, ahead of the actions Qt lists for the widget.
    if (pressable()) names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& action) override {
    // A reader can ask for the action on a disabled widget too, and spokenPress() is called
    // directly, so the enabled state is tested here. When the widget is no button, pressable() has
    // already made sure that spoken_ is set.
    if (action == pressAction() && pressable() && widget()->isEnabled()) {
      if (auto* button = qobject_cast<QAbstractButton*>(widget())) button->click();
      else spoken_->spokenPress();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  bool pressable() const {
    return qobject_cast<const QAbstractButton*>(widget()) || (spoken_ && spoken_->spokenPressable());
  }

  // The same object as widget(), seen through its other base class, so it is not owned here.
  SpokenWidget* spoken_;
};

// One painted row of such a list.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  RowAccessible(QListView* view, int row) : view_(view), row_(row) {}
  // A reader may hold on to a row after the list has gone or become shorter, so the methods that
  // need the model test this first.
  bool isValid() const override { return view_ && view_->model() && row_ < view_->model()->rowCount(); }
  // A painted row has no object of its own. The list's indexOfChild relies on this null to tell
  // painted rows from index widgets.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    const QModelIndex index = view_->model()->index(row_, 0);
    // The accessible text lets a model say more than the row shows; the display text serves where
    // the model gives none.
    const QString said = index.data(Qt::AccessibleTextRole).toString();
    return said.isEmpty() ? index.data(Qt::DisplayRole).toString() : said;
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = view_->visualRect(view_->model()->index(row_, 0));
    // visualRect answers in viewport coordinates, while readers expect screen coordinates.
    return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    // A row with nothing to say is hidden from readers instead of being read as a blank item.
    if (!isValid() || text(QAccessible::Name).isEmpty()) {
      s.invisible = true;
      return s;
    }
    // A row scrolled out of view is still a child of the list and is only flagged as off screen.
    s.offscreen = !view_->viewport()->rect().intersects(view_->visualRect(view_->model()->index(row_, 0)));
    // The list's current row while the list has the focus.
    s.focused = view_->hasFocus() && view_->currentIndex().row() == row_;
    return s;
  }
  // Qt finds the actions through this cast; without it the row would read but could not be
  // pressed.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action != pressAction() || !isValid()) return;
    // Only the clicked signal is sent. The view's current row and selection do not move unless a
    // connected slot moves them.
    const QModelIndex index = view_->model()->index(row_, 0);
    // As a click on the row.
    Q_EMIT view_->clicked(index);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QListView> view_;
  // A position, not a model index, so it would mean another row after an insertion above it. That
  // is why RowInterfaces drops these objects when rows come or go.
  int row_;
};

// The row interfaces a list handed out, dropped when its rows change.
class RowInterfaces : public QObject {
 public:
  // As a child of the list it is destroyed along with it, and the object name is how the list's
  // interface finds it again.
  explicit RowInterfaces(QListView* view) : QObject(view), view_(view) { setObjectName(kName); }
  static constexpr const char* kName = "cwRowInterfaces";
  ~RowInterfaces() override { drop(); }
  // Makes the interface at the first ask and gives the same one until the next drop(). Once
  // registered, it belongs to Qt's cache, so the id is kept here and looked up each time.
  QAccessibleInterface* row(int i) {
    auto it = ids_.constFind(i);
    if (it == ids_.constEnd()) it = ids_.insert(i, QAccessible::registerAccessibleInterface(new RowAccessible(view_, i)));
    return QAccessible::accessibleInterface(*it);
  }
  // Gives -1 for an interface that was not handed out here or has been dropped since.
  int rowOf(const QAccessibleInterface* iface) const {
    for (auto it = ids_.constBegin(); it != ids_.constEnd(); ++it)
      if (QAccessible::accessibleInterface(it.value()) == iface) return it.key();
    return -1;
  }
  void drop() {
    for (QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
    ids_.clear();
  }
  // Runs each time the list's interface needs its rows, so an unchanged model has to return at
  // once; otherwise the rows would be dropped at each ask and the signals connected again.
  void watch(QAbstractItemModel* model) {
    if (model == watched_) return;
    // Signals of the model left behind must no longer drop the rows of the new one.
    if (watched_) disconnect(watched_, nullptr, this, nullptr);
    watched_ = model;
    drop();
    if (!model) return;
    // Changes of data need no connection, because a row reads its text from the model at each ask.
    // Only row numbers that may no longer fit call for a drop.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { drop(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { drop(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { drop(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { drop(); });
  }

 private:
  QListView* view_;
  QPointer<QAbstractItemModel> watched_;
  QHash<int, QAccessible::Id> ids_;
};

// A list whose children are its model's rows, in row order: an index widget stands for the row it
// covers, and a RowAccessible for a row that is only painted.
class RowsWithWidgetsAccessible : public QAccessibleWidget {
 public:
  explicit RowsWithWidgetsAccessible(QListView* view) : QAccessibleWidget(view, QAccessible::List) {}
  // Counts the model's rows, on screen or not, so a child number is the same as a row number.
  int childCount() const override { return model() ? model()->rowCount() : 0; }
  QAccessibleInterface* child(int i) const override {
    if (!model() || i < 0 || i >= model()->rowCount()) return nullptr;
    // Index widgets are looked up in column 0, here and in the other methods, so they have to be
    // set there to be found.
    if (QWidget* w = view()->indexWidget(model()->index(i, 0))) return QAccessible::queryAccessibleInterface(w);
    return rows()->row(i);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child || !model()) return -1;
    // An index widget has an object and is found by searching the rows; a painted row has none and
    // is found among the interfaces handed out.
    if (auto* w = qobject_cast<QWidget*>(child->object())) {
      for (int i = 0; i < model()->rowCount(); ++i)
        if (view()->indexWidget(model()->index(i, 0)) == w) return i;
      return -1;
    }
    return rows()->rowOf(child);
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // The point arrives in screen coordinates, while indexAt expects those of the viewport.
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
  }
  // The current row while the list has the focus: it reads focused, the
  // list itself not, so a reader meets one focused object.
  QAccessibleInterface* focusChild() const override {
    if (QAccessibleInterface* row = focusedRow()) return row;
    return QAccessibleWidget::focusChild();
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (focusedRow()) s.focused = false;
    return s;
  }

 private:
  // A painted row that reads focused (a caption's widget reads its own state).
  QAccessibleInterface* focusedRow() const {
    const QModelIndex current = view()->currentIndex();
    if (!view()->hasFocus() || !current.isValid() || view()->indexWidget(current.siblingAtColumn(0))) return nullptr;
    QAccessibleInterface* row = rows()->row(current.row());
    // A row without text reads as invisible and not as focused. Null is returned for it, and the
    // list then keeps the focus in its own state.
    return row && row->state().focused ? row : nullptr;
  }
  QListView* view() const { return static_cast<QListView*>(widget()); }
  QAbstractItemModel* model() const { return view()->model(); }
  RowInterfaces* rows() const {
    // Found by name: the class has no meta-object of its own.
    auto* kept = dynamic_cast<RowInterfaces*>(
        view()->findChild<QObject*>(QLatin1String(RowInterfaces::kName), Qt::FindDirectChildrenOnly));
    if (!kept) kept = new RowInterfaces(view());
    // Tested at each ask, so a list that was given another model loses its old row interfaces
    // before a new one is made.
    kept->watch(model());
    return kept;
  }
};

// A scroll area's surface: read as the plain pane it is, focused never (its area is).
class SurfaceAccessible : public QAccessibleWidget {
 public:
  explicit SurfaceAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focused = false;
    return s;
  }
};

// A slider read in the units it shows, with the shown text as its description.
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SliderAccessible(QAbstractSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}
  // Readers reach the number and its range through this cast; other kinds are left to Qt.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description) return slider()->property(kSliderShown).toString();
    if (t == QAccessible::Value) return slider()->property(kSliderShown).toString();
    return QAccessibleWidget::text(t);
  }
  QVariant currentValue() const override {
    // An empty value for a slider not set yet keeps its resting position from being read as a
    // chosen number.
    if (!slider()->property(kSliderSet).toBool()) return {};
    return slider()->value() * unit();
  }
  void setCurrentValue(const QVariant& value) override {
    // The slider counts in whole steps, so the value is rounded to the nearest: with a unit of
    // 0.5, 3.7 becomes step 7 and reads back as 3.5. The unit must not be zero, since it divides
    // here. setValue keeps the result within the slider's range.
    slider()->setValue(int(std::lround(value.toDouble() / unit())));
  }
  QVariant maximumValue() const override { return slider()->maximum() * unit(); }
  QVariant minimumValue() const override { return slider()->minimum() * unit(); }
  QVariant minimumStepSize() const override { return slider()->singleStep() * unit(); }

 private:
  QAbstractSlider* slider() const { return static_cast<QAbstractSlider*>(widget()); }
  double unit() const { return slider()->property(kSliderUnit).toDouble(); }
};

// One tab of a tab bar: selected while current, focused only while the bar
// has the focus (Qt's reads the current tab as focused wherever the focus is).
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // Stands for a position in the bar, not for a certain tab. Its texts and states are read from
  // the bar at each ask, so a renamed tab reads correctly without a new interface.
  TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}
  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) {
      QString text = bar_->accessibleTabName(index_);
      if (text.isEmpty()) text = bar_->tabText(index_);
      // Markers are taken out as in buttonText: "R&&D" is read as "R&D".
      text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
      text.remove(QLatin1Char('&'));
      text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
      return text;
    }
    if (t == QAccessible::Description) return bar_->tabToolTip(index_);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = bar_->tabRect(index_);
    return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    // A hidden tab keeps its place among the children and reads as invisible, so child numbers go
    // on matching the bar's indexes.
    if (!isValid() || !bar_->isTabVisible(index_)) {
      s.invisible = true;
      return s;
    }
    s.disabled = !bar_->isTabEnabled(index_);
    s.selectable = true;
    s.selected = bar_->currentIndex() == index_;
    s.focusable = bar_->focusPolicy() != Qt::NoFocus;
    s.focused = s.selected && bar_->hasFocus();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    // A disabled tab ignores the press, as it does with the mouse.
    if (action == pressAction() && isValid() && bar_->isTabEnabled(index_)) bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

// A tab bar with one child per tab, made when first asked for. The focus is reported on the
// current tab instead of the bar, so a reader meets one focused object.
class TabBarAccessible : public QAccessibleWidget {
 public:
  explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  // The tab interfaces have no object behind them whose end would remove them from Qt's cache, so
  // they are deleted here.
  ~TabBarAccessible() override { drop(); }
  // Named by the open tab, as Qt's own.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && bar()->accessibleName().isEmpty() && bar()->currentIndex() >= 0)
      if (QAccessibleInterface* current = child(bar()->currentIndex())) return current->text(t);
    return QAccessibleWidget::text(t);
  }
  int childCount() const override { return bar()->count(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= bar()->count()) return nullptr;
    // A changed count means that tabs came or went, so all the interfaces are made again. The
    // count starts at -1, which makes the first ask drop an empty list, harmlessly.
    if (made_ != bar()->count()) drop();
    made_ = bar()->count();
    auto it = ids_.constFind(index);
    if (it == ids_.constEnd())
      it = ids_.insert(index, QAccessible::registerAccessibleInterface(new TabAccessible(bar(), index)));
    return QAccessible::accessibleInterface(*it);
  }
  // Knows only the tabs already handed out by child(); for others it gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (auto it = ids_.constBegin(); it != ids_.constEnd(); ++it)
      if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
    return index >= 0 ? child(index) : nullptr;
  }
  // The current tab reads as focused while the bar has the focus, not the bar too.
  QAccessibleInterface* focusChild() const override {
    // Null while the focus is elsewhere, so the current tab is not announced as focused behind the
    // reader's back.
    return bar()->hasFocus() && bar()->currentIndex() >= 0 ? child(bar()->currentIndex()) : nullptr;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // A bar without a current tab has no child to carry the focus and keeps it itself.
    if (bar()->currentIndex() >= 0) s.focused = false;
    return s;
  }

 private:
  QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
  void drop() const {
    for (QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
    ids_.clear();
  }
  // Mutable because child() is const in Qt's interface, yet makes and drops tabs as it answers.
  mutable QHash<int, QAccessible::Id> ids_;
  mutable int made_ = -1;
};

// A drop-down named by its label whatever it shows (Qt names one on Linux by
// its current text, so "Network, required" went once "Visa" was chosen):
// the choice is its value, the list its one child.
class NamedComboAccessible : public QAccessibleWidget {
 public:
  explicit NamedComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {
    // Widgets connected to this signal are reported to readers as controlled by the drop-down.
    addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
  }
  QString text(QAccessible::Text t) const override {
    // The choice is given as the value, which leaves the name free for the label.
    if (t == QAccessible::Value) return combo()->currentText();
    if (t == QAccessible::Name && !combo()->accessibleName().isEmpty()) return combo()->accessibleName();
    return QAccessibleWidget::text(t);
  }
  int childCount() const override { return combo()->view() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && combo()->view() ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Compared by the object behind the interface, so it does not matter which interface for the
    // list is passed in.
    return child && combo()->view() && child->object() == combo()->view() ? 0 : -1;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    // Taken from whether the list shows, so it is right however the popup was opened or closed.
    s.expanded = combo()->view() && combo()->view()->isVisible();
    s.collapsed = !s.expanded;
    return s;
  }
  // Both actions open the list; neither changes the choice.
  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) combo()->showPopup();
  }

 private:
  QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

// The first match wins, so the order matters: drop-downs, tab bars and sliders are tested before
// the spoken and role checks that would also accept them. The choice is made once, from what is
// set on the widget at that moment, which is why the setters below call readAnew.
QAccessibleInterface* partsFactory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* w = static_cast<QWidget*>(object);
  // Only a drop-down that already has a name is taken, so nameField has to set the name before it
  // asks for a new interface.
  if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable() && !combo->accessibleName().isEmpty())
    return new NamedComboAccessible(combo);
  if (auto* bar = qobject_cast<QTabBar*>(w)) return new TabBarAccessible(bar);
  // The unit is there only after readSliderAs; until then the slider is not read through
  // SliderAccessible.
  if (auto* slider = qobject_cast<QAbstractSlider*>(w); slider && slider->property(kSliderUnit).isValid())
    return new SliderAccessible(slider);
  if (auto* spoken = dynamic_cast<SpokenWidget*>(w)) return new PartAccessible(w, spoken);
  if (setRole(w)) return new PartAccessible(w, nullptr);
  // Every list reads its current row focused only while the list has the
  // focus, and then not itself (Qt's reads a current row focused wherever
  // the focus is, a closed drop-down's list among them).
  if (auto* list = qobject_cast<QListView*>(w)) return new RowsWithWidgetsAccessible(list);
  // A scroll area's surface has the area as its focus proxy: Qt reads it
  // focused beside the area, a second focused object for a reader.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w && w->focusProxy())
    return new SurfaceAccessible(w);
  // A button that shows only an icon (or is made of labels) is named by its
  // tooltip, else by its labels; Qt's own would leave it unnamed.
  if (auto* button = qobject_cast<QAbstractButton*>(w);
      button && button->accessibleName().isEmpty() && buttonText(button).isEmpty() &&
      !qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button))
    return new PartAccessible(w, nullptr);
  // Null leaves the object to other factories and in the end to Qt's own interface.
  return nullptr;
}

}  // namespace

// Joins the texts found inside a widget with commas, so a row made of two labels can read
// "Groceries, 12.00". A child that has a text is taken as a whole and not searched further; one
// without is searched in turn.
QString childTexts(const QWidget* widget) {
  QList<QWidget*> parts;
  QHash<QWidget*, QString> said;
  const std::function<void(const QWidget*)> collect = [&](const QWidget* in) {
    for (QWidget* c : in->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Visibility is judged relative to the widget, so the texts are found even while its window
      // is not showing. Child windows such as popups are no part of it.
      if (!c->isVisibleTo(widget) || c->isWindow()) continue;
      // An enabled child that Tab reaches is read when the focus gets there, so its text is left
      // out here and not said twice.
      if (c->focusPolicy() & Qt::TabFocus && c->isEnabled()) continue;
      QString text = c->accessibleName();
      if (text.isEmpty()) {
        if (auto* spoken = dynamic_cast<const SpokenWidget*>(c)) text = spoken->spokenName();
        else if (auto* label = qobject_cast<const QLabel*>(c)) text = plainText(label);
      }
      if (text.isEmpty()) {
        collect(c);
        continue;
      }
      parts << c;
      // Sorting returns only the widgets, so the texts found are kept by widget and picked up
      // afterwards.
      said.insert(c, text);
    }
  };
  collect(widget);
  QStringList out;
  for (QWidget* w : inReadingOrder(parts)) out << said.value(w);
  return out.join(QStringLiteral(", "));
}

// Worked out from the children at each ask, so no stored name has to follow a changed label.
QString PressableSpoken::spokenName() const { return childTexts(spokenWidget()); }

namespace {

// An interface made for `w` before what is now set on it (Qt makes one as a
// text is set, reader or not) goes, and the next ask makes it anew through
// the factory.
void readAnew(QWidget* w) {
  // The query itself makes an interface where there was none. The callers have installed the
  // factory and set their properties by now, so such a new one is already of the right kind.
  QAccessibleInterface* had = QAccessible::queryAccessibleInterface(w);
  // Interfaces of these classes stay: they look up the properties at each ask and so already
  // follow the new values. Others are deleted, and the next query goes through the factory again.
  if (had && !dynamic_cast<PartAccessible*>(had) && !dynamic_cast<RowsWithWidgetsAccessible*>(had) &&
      !dynamic_cast<SliderAccessible*>(had) && !dynamic_cast<NamedComboAccessible*>(had))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(had));
}

}  // namespace

void installAccessibleParts() {
  // The initialiser of the static runs at the first call only, so each marking function can call
  // this freely without installing the factory twice.
  static const bool installed = [] {
    QAccessible::installFactory(&partsFactory);
    return true;
  }();
  (void)installed;
}

void announceMessage(QWidget* widget, const QString& text) {
  // Setting the role can replace the interface, so it is done for the first message only and not
  // repeated for each one that follows.
  if (widget->property(kRoleProperty).toInt() != int(QAccessible::AlertMessage))
    setAccessibleRole(widget, QAccessible::AlertMessage);
  // The name is set before the event, since a reader fetches it on hearing the alert. It is stored
  // even when nobody listens, so the message can still be read later.
  widget->setAccessibleName(spokenText(text));
  if (!QAccessible::isActive() || !widget->isVisible()) return;
  // Readers say an alert as it appears: the event tells them it did.
  QAccessibleEvent alert(widget, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

void spokenTextChanged(QWidget* widget) {
  // Without a reader there is nobody to tell, and the event is not built.
  if (!QAccessible::isActive()) return;
  QAccessibleEvent named(widget, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
}

void spokenCheckChanged(QWidget* widget) {
  if (!QAccessible::isActive()) return;
  // In a state change event a set flag means "this changed", not "this is now on". The reader then
  // asks the interface for the new value, so the widget must have changed before this call.
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent checked(widget, changed);
  QAccessible::updateAccessibility(&checked);
}

void spokenExpandChanged(QWidget* widget) {
  if (!QAccessible::isActive()) return;
  QAccessible::State changed;
  // Both flags are named because PartAccessible::state() always turns them together, one the
  // opposite of the other.
  changed.expanded = true;
  changed.collapsed = true;
  QAccessibleStateChangeEvent expanded(widget, changed);
  QAccessible::updateAccessibility(&expanded);
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
  installAccessibleParts();
  // The property has to be set before readAnew, whose query may make the interface at once and
  // pick its class from what it finds.
  widget->setProperty(kRoleProperty, int(role));
  readAnew(widget);
}

void markDecorative(QWidget* widget) {
  installAccessibleParts();
  // The widget reads as a graphic unless a role was set on it as well; it is reported invisible in
  // either case when read through PartAccessible.
  widget->setProperty(kDecorative, true);
  readAnew(widget);
}

void markHeadingFace(QWidget* label) {
  // Other widgets are ignored, because whether the face is a heading or a figure depends on a
  // label's text.
  if (!qobject_cast<QLabel*>(label)) return;
  installAccessibleParts();
  label->setProperty(kHeadingFace, true);
  readAnew(label);
}

void readRowsWithIndexWidgets(QListView* view) {
  installAccessibleParts();
  // Lets the index widgets name this list as their parent, matching the children the list hands
  // out.
  view->setProperty(kRowsWithWidgets, true);
  readAnew(view);
}

QString spokenText(const QString& shown) {
  if (!shown.contains(QStringLiteral("***"))) return shown;
  // Stars not followed by a digit: a mask over a whole figure.
  static const QRegularExpression mask(QStringLiteral("[-+\u2212]?\\$?\\*{3,}(?![\\d*])"));
  QString out = shown;
  // An optional sign and "$" go with the stars: "-$***" becomes "Amount hidden", while "****1234"
  // stays. The pattern also refuses a star as the next character; otherwise it could match the
  // first three of those four stars.
  out.replace(mask, QStringLiteral("Amount hidden"));
  return out;
}

void readMasksAsHidden(QLabel* label) {
  if (!label) return;
  const QString spoken = spokenText(label->text().simplified());
  // A text without a mask clears the name, so the label is read by its own text again. After each
  // change of text this has to be called anew, or the old name would stay. It also replaces a name
  // set by other means.
  label->setAccessibleName(spoken == label->text().simplified() ? QString() : spoken);
}

void readSliderAs(QAbstractSlider* slider, double unit, const QString& shown, bool set) {
  QString said = set ? shown : QStringLiteral("not set");
  // Said as a word, so "12%" is read as "12 percent".
  said.replace(QStringLiteral("%"), QStringLiteral(" percent"));
  // Both comparisons need the old properties, so they come before the new values are stored.
  const bool first = !slider->property(kSliderUnit).isValid();
  const bool changed = slider->property(kSliderShown).toString() != said;
  slider->setProperty(kSliderUnit, unit);
  slider->setProperty(kSliderShown, said);
  slider->setProperty(kSliderSet, set);
  // The first call has to replace an interface made before the unit was known. Later calls only
  // report the new text, since SliderAccessible reads the properties at each ask.
  if (first) {
    installAccessibleParts();
    readAnew(slider);
  } else if (changed && QAccessible::isActive()) {
    QAccessibleEvent described(slider, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
  }
}

void nameField(QWidget* field, const QString& name) {
  if (!field || name.isEmpty()) return;
  // A name the field already has is kept.
  if (field->accessibleName().isEmpty()) {
    field->setAccessibleName(name);
    // The factory picks its drop-down class only for one with a name, so an interface made before
    // the name was set has to go.
    if (qobject_cast<QComboBox*>(field)) {
      installAccessibleParts();
      readAnew(field);
    }
  }
  // A field that passes the focus on is read through the widget that receives it, so that one
  // needs the name too, unless it has its own.
  if (QWidget* proxy = field->focusProxy(); proxy && proxy->accessibleName().isEmpty()) proxy->setAccessibleName(name);
}

void labelField(QLabel* label, QWidget* field) {
  if (!label || !field) return;
  // A buddy makes "&" a mnemonic's marker: a text that shows one keeps its look.
  if (!label->text().contains(QLatin1Char('&'))) label->setBuddy(field);
  // Taken without markup. A label "Network *" gives "Network, required": the last two characters
  // are cut off and the word is added.
  QString name = plainText(label);
  // "Nickname *": the mark of a required field is not read as a star.
  if (name.endsWith(QStringLiteral(" *"))) name = name.chopped(2) + QStringLiteral(", required");
  nameField(field, name);
}

}  // namespace cw
