#pragma once

#include <QString>
#include <optional>

#include "core/storage/storage_problem.h"

namespace cw {

class FileSystemPort;

// A chosen data folder (not the default one) as it stands now. An empty
// folder at its path proves nothing: the mount point of a drive or share
// that is away is an empty writable folder too. So the place this account's
// bundle was last seen in is recorded (the folder and its device and inode,
// in "coinwren.folder" beside the working file), and a folder that held the
// bundle and now holds none is written to only once it is shown to be that
// same place and the user said it was emptied on purpose.
class ChosenFolder {
 public:
  enum class State {
    usable,       // holds the bundle, or never held it
    unreachable,  // missing, read-only, full: `problem` says which
    away,         // held the bundle, holds none, and is not the same place: a drive or share away
    emptied,      // held the bundle, holds none, and is the same place: emptied (the user is asked)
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

  // The bundle of this account was seen in `folder` (a checkpoint landed
  // there, or a session opened on its copy): the place is recorded when it
  // differs from the record. Never throws (a failure is logged).
  static void noteBundleSeen(FileSystemPort& fs, const QString& folder, const QString& defaultFolder) noexcept;
  // The user said the folder was emptied on purpose: the record goes, so the
  // next checkpoint writes the bundle there again (and records it anew).
  static void forget(FileSystemPort& fs, const QString& defaultFolder) noexcept;

  // "<device>:<inode>" of the folder, empty when it cannot be read.
  static QString identityOf(const QString& folder);
};

}  // namespace cw
