#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace cw {

// The user's data is the owner's alone: folders 0700, files 0600 (POSIX
// modes; on Windows the folder's inherited rights stand and these do nothing).
inline constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
inline constexpr QFile::Permissions kOwnerOnlyDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Creates `dir` with its parents; each folder it creates is owner-only
// (existing ones keep their mode). False when it cannot.
[[nodiscard]] bool makeOwnerOnlyPath(const QString& dir);
// Gives a plain file 0600 or a folder 0700; symbolic links and missing paths
// are left alone. False when the mode could not be set.
bool restrictToOwner(const QString& path);
// `dir` 0700 and each plain file directly inside it matching `patterns`
// (all when empty) 0600. Never throws; missing folders are no error.
void restrictFolderToOwner(const QString& dir, const QStringList& patterns = {});

}  // namespace cw
