#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace cw {

enum class SoundSettingsPage { sound, microphonePrivacy };

// A settings program and its fixed arguments.
struct SoundSettingsCommand {
  QString program;
  QStringList arguments;
};

// The desktop programs that show the page, in the order they are tried.
std::vector<SoundSettingsCommand> soundSettingsCommands(SoundSettingsPage page);

struct SoundSettingsSeams {
  // The program's full path on PATH, or empty.
  std::function<QString(const QString& name)> findProgram;
  // Starts it on its own (no shell); answers whether it started.
  std::function<bool(const QString& path, const QStringList& arguments)> startDetached;
};
SoundSettingsSeams systemSoundSettingsSeams();

// Starts the first of those programs found on PATH, through no shell; false
// when none is installed or none starts (then nothing happens).
bool openSoundSettings(SoundSettingsPage page, const SoundSettingsSeams& seams = systemSoundSettingsSeams());

}  // namespace cw
