#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace cw {

class ModalOverlay;

// The frame every detail page fills (an account or card, a loan, an
// investment account, a goal): the app bar whose title follows the record,
// a body host holding one of four bodies (loading, missing, narrow, wide),
// the wide arrangement from a window width of 900 with a 370-pixel side
// panel (when the page itself has room for it), and the info-panel flag. The page builds the bodies; the frame
// decides which one is wanted and rebuilds when the window crosses the
// breakpoint, when it is shown, and when the info panel opens or closes.
class DetailPageShell : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideBreakpoint = 900;
  static constexpr int kSidePanelWidth = 370;
  // The least room of the wide arrangement: the side panel and a list whose
  // rows keep their names readable.
  static constexpr int kWideRoom = 820;

  enum class Body { loading, missing, narrow, wide };

  Body body() const { return body_; }
  bool infoOpen() const { return infoOpen_; }
  QString title() const;

  void toggleInfo();
  void closeInfo();

 Q_SIGNALS:
  // After each rebuild of the body by the page; sheets that follow the
  // record are built again then.
  void rebuilt();

 protected:
  // `titleLeft`: the title starts at the back control instead of centred.
  DetailPageShell(const QString& objectName, bool titleLeft, QWidget* parent);

  // Whether the record's streams have delivered, and whether the record exists.
  virtual bool recordLoaded() const = 0;
  virtual bool recordPresent() const = 0;
  // Builds the wanted body afresh (the page's own rebuild).
  virtual void rebuildBody() = 0;
  // Once, in the turn after the page was first shown (while still visible).
  virtual void firstShown() {}
  // After a resize or a show: by default a rebuild when another body is wanted.
  virtual void bodyMayHaveChanged();
  // Several streams may deliver in one turn: the body is rebuilt once, in the
  // next turn (a rebuild in between clears the request).
  void scheduleRebuild();

  Body wantedBody() const;
  void setTitleText(const QString& text);
  // Drops the current body (deleted later) and notes the wanted one.
  Body beginBody();
  void setBodyContent(QWidget* content);

  // The stock bodies: a spinner or a 160-pixel busy bar, and the text of a
  // record that is gone, each centred.
  static QWidget* centredBody(QWidget* w);
  static QWidget* spinnerBody();
  static QWidget* busyBarBody(const QString& objectName);
  static QWidget* missingBody(const QString& text, const QString& objectName);

  // What a sheet shows, made from the sheet's close action and its refill
  // action (which builds the content again in the next turn); null shows an
  // empty sheet.
  using SheetBuilder = std::function<QWidget*(std::function<void()> close, std::function<void()> refill)>;
  // The page's bottom sheet (the details and a row's detail on narrow
  // windows): 80% of the window's height, 600 pixels without a window. With
  // `followRebuilds` its content is built again after each rebuilt().
  ModalOverlay* openDetailSheet(const QString& objectName, SheetBuilder build, bool followRebuilds = false);
  // The record's details as a sheet that follows the record: the panel is
  // made from the sheet's close action and the one an archive runs (the
  // sheet closes, then onArchived()); nothing shows once the record is gone.
  using InfoPanelBuilder = std::function<QWidget*(std::function<void()> close, std::function<void()> archived)>;
  ModalOverlay* openInfoPanelSheet(const QString& objectName, InfoPanelBuilder panel);
  // After the record was archived from its details, while the page shows:
  // the page closes, unless it is the first page of its navigator (which
  // stays and shows that the record is gone).
  virtual void onArchived();

  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

  bool infoOpen_ = false;
  Body body_ = Body::loading;
  bool rebuildPending_ = false;

 private:
  QLabel* title_ = nullptr;
  QVBoxLayout* bodyHost_ = nullptr;
  QPointer<QWidget> content_;
  bool announced_ = false;
};

}  // namespace cw
