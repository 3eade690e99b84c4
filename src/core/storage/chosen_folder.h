#pragma once

#include <QString>
#include <optional>

#include "core/storage/storage_problem.h"

namespace cw {

class FileSystemPort;

// A chosen data folder (not the default one) as it stands now. An empty
// folder at its path proves nothing: the mount point of a drive or share
// that is away is an empty writable folder too. So the place this account's
// bundle is kept is recorded ("coinwren.folder" beside the working file):
// the folder, its device and inode, and whether it was a mount point (on
// another device than its parent). A chosen folder that holds no bundle is
// written to only when the record says a bundle is awaited there (the user
// chose it, or said it was emptied on purpose); otherwise it is away (it
// was a mount point and is one no more) or holds no data (emptied, made
// again, or never recorded), and the user is asked.
class ChosenFolder {
 public:
  enum class State {
    usable,       // holds the bundle, or a bundle is awaited there
    unreachable,  // missing, read-only, full: `problem` says which
    away,         // was a mount point, holds no bundle, and is a mount point no more: a drive or share away
    emptied,      // holds no bundle and none is awaited: emptied, made again or never recorded (the user is asked)
  };
  struct Look {
    State state = State::usable;
    std::optional<StorageProblem> problem;  // the words for each state but usable
    bool blocksWrites() const { return state != State::usable; }
  };

  static constexpr char kRecordFileName[] = "coinwren.folder";

  // `folder` as the start, the unlock and each checkpoint look at it;
  // `defaultFolder` holds the record. The default folder itself is always
  // usable here (its own problems are the unlock's). File work only, safe on
  // a worker; never throws.
  static Look look(FileSystemPort& fs, const QString& folder, const QString& defaultFolder);

  // The bundle of this account was seen in `folder` (a checkpoint or the
  // move landed it there, a start or a session found it): the place is
  // recorded when it differs from the record. Answers false when it could
  // not be (the failure is logged); never throws.
  static bool noteBundleSeen(FileSystemPort& fs, const QString& folder, const QString& defaultFolder) noexcept;
  // A bundle is awaited in `folder`, which holds none (the user chose it, or
  // said it was emptied on purpose; a restore set a damaged one aside): the
  // next checkpoint writes it there, unless the place turns out to be a
  // mount point whose drive went away. Throws when it cannot be recorded.
  static void noteBundleAwaited(FileSystemPort& fs, const QString& folder, const QString& defaultFolder);
  // The record goes (a reset). Never throws.
  static void forget(FileSystemPort& fs, const QString& defaultFolder) noexcept;
};

}  // namespace cw
