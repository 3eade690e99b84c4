#pragma once

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/onboarding/onboarding_data_steps.h"
#include "features/onboarding/ui/shared/onboarding_forms.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/error_snackbar.h"

class QLabel;

namespace cw {

class BusySpinner;
class OnboardingContinueButton;
class OnboardingSkipButton;

// The page of a data-entry step: the setup shell with the step's key and
// title around a column of the step's content, its Continue (and skip)
// button, and a footer under them.
class DataEntryStepFrame : public QWidget {
  Q_OBJECT
 public:
  explicit DataEntryStepFrame(const DataEntryStepInfo& info, QWidget* parent = nullptr);
  const DataEntryStepInfo& info() const { return info_; }
  QVBoxLayout* content() const { return content_; }
  QVBoxLayout* footer() const { return footer_; }
  OnboardingContinueButton* continueButton() const { return continue_; }
  OnboardingSkipButton* skipButton() const { return skip_; }  // null without a skip label
  bool saving() const { return saving_; }
  // Whether Continue may run (besides saving); skip shows per the step.
  void setContinueAllowed(bool allowed);
  void setSkipShown(bool shown);

  // Continue: runs `save` while saving, then pushes the next route when the
  // page is still shown. A failure is logged under the step's save context
  // and said as "Error saving: <error>". True when saved.
  bool runContinue(const std::function<void()>& save);
  // For the steps that go straight on once done: replaces this route by the
  // next one and gives true when the step is already complete.
  bool replaceIfComplete();

 Q_SIGNALS:
  void continueRequested();
  void skipRequested();

 private:
  void refreshButtons();
  DataEntryStepInfo info_;
  QVBoxLayout* content_;
  QVBoxLayout* footer_;
  OnboardingContinueButton* continue_;
  OnboardingSkipButton* skip_ = nullptr;
  bool skipping_ = false;  // while the skip button is being handled
  bool saving_ = false;
  bool allowed_ = true;
};

// What a listing step shows until its rows are loaded: a spinner, or the
// error text in its place when the load failed.
class StepLoadingPage : public QWidget {
  Q_OBJECT
 public:
  explicit StepLoadingPage(QWidget* parent = nullptr);
  void showError(const QString& text);
  QString error() const;  // empty while loading

 private:
  BusySpinner* spinner_;
  QLabel* error_;
};

// The colour family of a draft tile: primary, or tertiary (secondary when
// the theme has no tertiary colour) for a second kind of item on one page.
enum class DraftTileTone { primary, tertiary };

// The 28-pixel circle holding a draft's number, in the tone's colour.
QLabel* makeNumberBadge(int number, DraftTileTone tone = DraftTileTone::primary);

// One draft of a listing step: its number, name, subtitle parts joined by
// " · " (none when there are none), and edit and remove buttons.
class OnboardingDraftTile : public CardFrame {
  Q_OBJECT
 public:
  OnboardingDraftTile(int number, const QString& title, const QStringList& subtitleParts,
                      std::function<void()> onEdit, std::function<void()> onRemove, QWidget* parent = nullptr,
                      DraftTileTone tone = DraftTileTone::primary);
  QString subtitle() const;

 private:
  QLabel* subtitle_ = nullptr;
};

// The tiles of type T laid out in a step's column, in order.
template <class T = OnboardingDraftTile>
std::vector<OnboardingDraftTile*> tilesInColumn(QVBoxLayout* column) {
  std::vector<OnboardingDraftTile*> list;
  for (int i = 0; i < column->count(); ++i)
    if (auto* tile = qobject_cast<T*>(column->itemAt(i)->widget())) list.push_back(tile);
  return list;
}

// Runs an edit's write: a failure is logged under the step's edit context
// (when it has one) and said as "<edit failure text>: <error>".
bool runEditWrite(QWidget* screen, const DataEntryStepInfo& info, const std::function<void()>& write);

// " · "-joined parts, the empty ones left out.
QString joinSubtitleParts(const QStringList& parts);

// The list of a listing step's drafts and its life: add through the step's
// sheet with a presave, edit through the sheet with an update written
// before the list changes, remove with an archive, all without asking.
// Drafts travel through the sheets as QVariant::fromValue<Draft>; a Draft
// has `std::optional<QString> id` and `withId(id)`.
template <class Draft>
class DraftList {
 public:
  using Changed = std::function<void()>;
  explicit DraftList(QWidget* screen, Changed onChanged) : screen_(screen), onChanged_(std::move(onChanged)) {}

  const std::vector<Draft>& drafts() const { return drafts_; }
  bool empty() const { return drafts_.empty(); }
  void setDrafts(std::vector<Draft> drafts) {
    drafts_ = std::move(drafts);
    onChanged_();
  }

  // Opens the add sheet; a presaved draft is appended carrying its new id.
  void add(const FormBuilder& sheet, const QString& errorPrefix, std::function<QString(const Draft&)> presave) {
    QPointer<QWidget> screen(screen_);
    showAndPresave(
        screen_, sheet, errorPrefix, [presave = std::move(presave)](const QVariant& v) { return presave(v.value<Draft>()); },
        [this, screen](const QVariant& v, const QString& id) {
          if (!screen) return;
          drafts_.push_back(v.value<Draft>().withId(id));
          onChanged_();
        });
  }

  // Opens the edit sheet pre-filled with the draft at `index`. The edited
  // draft keeps the listed id (or the one the sheet gives); a stored row is
  // written first, and a failed write leaves the list as it was.
  void edit(int index, const FormBuilder& sheet, const DataEntryStepInfo& info, std::function<void(const Draft&)> update) {
    editWith(index, sheet, info, [update = std::move(update)](const Draft& d) -> std::optional<QString> {
      update(d);
      return d.id;
    });
  }

  // The same, for rows that an edit replaces: `replace` stores the edited
  // draft as a new row and gives its id, which the listed draft then carries.
  void editReplacing(int index, const FormBuilder& sheet, const DataEntryStepInfo& info,
                     std::function<QString(const Draft&)> replace) {
    editWith(index, sheet, info, [replace = std::move(replace)](const Draft& d) -> std::optional<QString> {
      return replace(d);
    });
  }

  // Archives the stored row of the draft at `index`, then takes the draft
  // out. A failed archive is logged under the step's save context, said as
  // "Error saving: <error>", and the draft stays.
  bool remove(int index, const DataEntryStepInfo& info, const std::function<void(const QString& id)>& archive) {
    if (index < 0 || index >= int(drafts_.size())) return false;
    if (const auto id = drafts_[size_t(index)].id)
      if (!runReportingErrors(screen_, info.saveLogContext, kDataStepSaveError, [&] { archive(*id); })) return false;
    drafts_.erase(drafts_.begin() + index);
    onChanged_();
    return true;
  }

 private:
  // `write` stores a draft that has an id and gives the id it then carries.
  void editWith(int index, const FormBuilder& sheet, const DataEntryStepInfo& info,
                std::function<std::optional<QString>(const Draft&)> write) {
    if (index < 0 || index >= int(drafts_.size())) return;
    QPointer<QWidget> screen(screen_);
    const std::optional<QString> listedId = drafts_[size_t(index)].id;
    showAdaptiveOnboardingDialog(screen_, sheet, [this, screen, index, listedId, info, write = std::move(write)](
                                                     const QVariant& v) {
      if (!screen || !v.isValid() || index >= int(drafts_.size())) return;
      Draft edited = v.value<Draft>();
      if (!edited.id) edited = edited.withId(listedId);
      if (edited.id) {
        std::optional<QString> storedId;
        if (!runEditWrite(screen, info, [&] { storedId = write(edited); })) return;
        edited = edited.withId(storedId);
      }
      drafts_[size_t(index)] = edited;
      onChanged_();
    });
  }

  QWidget* screen_;
  Changed onChanged_;
  std::vector<Draft> drafts_;
};

}  // namespace cw
