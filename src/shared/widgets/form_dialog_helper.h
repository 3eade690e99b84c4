#pragma once

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/route_settings.h"

class QLabel;

namespace cw {

class ModalOverlay;

// Forms open as a dialog from this window width on, else as a page.
inline constexpr int kFormDialogBreakpoint = 700;
inline constexpr int kFormDialogMaxWidth = 520;
// The dialog keeps this much of the window height free.
inline constexpr int kFormDialogHeightMargin = 40;

// How a form frame behaves: whether a press outside or Escape closes the
// dialog, whether a narrow window gets a bottom sheet instead of a page,
// the dialog's width, and whether what it holds is a form whose input is
// asked about before it goes (a screen of lists or options is not).
struct FormFrameStyle {
  bool dismissible = false;
  bool narrowAsSheet = false;
  int dialogWidth = kFormDialogMaxWidth;
  bool asksBeforeDiscard = true;
};

// The frame an adaptive form lives in. A form closes itself through it,
// with its result (an invalid QVariant when closed without one).
class FormRoute : public QObject {
  Q_OBJECT
 public:
  bool asDialog() const { return asDialog_; }
  const RouteSettings& settings() const { return settings_; }
  bool isClosed() const { return closed_; }
  void close(const QVariant& result = {});

  // The route whose frame holds `inside`, or null.
  static FormRoute* of(const QWidget* inside);

 Q_SIGNALS:
  void finished(const QVariant& result);

 private:
  friend FormRoute* openRoute(QWidget*, const std::function<QWidget*(bool)>&, bool, const FormFrameStyle&,
                              const RouteSettings&);
  FormRoute(QObject* parent, bool asDialog, RouteSettings settings);
  void markClosed(const QVariant& result);

  bool asDialog_;
  RouteSettings settings_;
  bool closed_ = false;
  QPointer<ModalOverlay> overlay_;
  QPointer<QWidget> page_;
};

// A form view built for its frame: asDialog is true inside the dialog.
using FormBuilder = std::function<QWidget*(bool asDialog)>;
using RouteResultCallback = std::function<void(const QVariant& result)>;

// At a window width of 700 or more: a modal dialog (a press outside does not
// close it) at most 520 wide and the window height − 40 high. Below: a full
// page, pushed on the nearest PageHost (or laid over the window when there
// is none). onClosed runs once with the form's result, and only while
// `context` still exists.
FormRoute* openFormAdaptive(QWidget* context, const FormBuilder& builder, RouteResultCallback onClosed = {},
                            const RouteSettings& settings = {});

// The same form as a page whatever the window width.
FormRoute* openFormAsPage(QWidget* context, const FormBuilder& builder, RouteResultCallback onClosed = {},
                          const RouteSettings& settings = {});

// A named form in an overlay of its own making: reported pushed now and
// popped once when the overlay closes or goes (nothing without a name).
void reportNamedOverlay(ModalOverlay* overlay, const QString& routeName);

// The same dialog, except that a press outside closes it; below 700 a bottom
// sheet that may take the full height, built with asDialog false.
FormRoute* openAdaptiveSheet(QWidget* context, const FormBuilder& builder, RouteResultCallback onClosed = {});

// A form in a dialog (a press outside does not close it) from a window width
// of `breakpoint`, else a bottom sheet that may take the full height.
FormRoute* openFormDialogOrSheet(QWidget* context, const FormBuilder& builder, int breakpoint, int dialogWidth,
                                 RouteResultCallback onClosed = {});

// Width that decides dialog or page: the window's.
int windowWidthOf(const QWidget* context);

// Marks a container as a form dialog: fields inside it are filled as well
// as outlined (the style sheet reads the property).
void applyDialogInputTheme(QWidget* container);

// A picker or drop-down field dressed like the text fields around it: the
// label above, an outlined frame with optional leading and trailing icons,
// the focus ring while anything inside has focus, and an error line.
class DecoratedField : public QWidget {
  Q_OBJECT
 public:
  DecoratedField(QWidget* field, const QString& label, std::optional<MaterialIcon> prefixIcon = std::nullopt,
                 std::optional<MaterialIcon> suffixIcon = std::nullopt, QWidget* parent = nullptr);
  ~DecoratedField() override;
  QWidget* field() const { return field_; }
  void setErrorText(const QString& text);
  void setHelperText(const QString& text);
  QString errorText() const;

 private:
  void updateFocus();
  void updateNote();

  QWidget* field_;
  QFrame* frame_;
  QLabel* note_;
  QString error_;
  QString helper_;
  QMetaObject::Connection focusWatch_;
};

DecoratedField* selectFieldDecoration(QWidget* field, const QString& label,
                                      std::optional<MaterialIcon> prefixIcon = std::nullopt,
                                      std::optional<MaterialIcon> suffixIcon = std::nullopt);

}  // namespace cw
