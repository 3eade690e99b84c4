/*
 * Opens the desktop's sound settings by trying a fixed list of programs in order until one starts.
 * The page picks the list, and finding and starting go through two replaceable functions, so the
 * loop itself touches neither PATH nor processes.
 */
#include "platform/sound_settings.h"

#include <QProcess>
#include <QStandardPaths>

namespace cw {

std::vector<SoundSettingsCommand> soundSettingsCommands(SoundSettingsPage page) {
  std::vector<SoundSettingsCommand> commands;
  if (page == SoundSettingsPage::microphonePrivacy) {
    commands.push_back({QStringLiteral("gnome-control-center"), {QStringLiteral("microphone")}});
    commands.push_back({QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}});
  } else {
    commands.push_back({QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}});
    commands.push_back({QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}});
  }
  // The mixer's "Input Devices" tab.
  commands.push_back({QStringLiteral("pavucontrol"), {QStringLiteral("--tab=4")}});
  return commands;
}

SoundSettingsSeams systemSoundSettingsSeams() {
  return {[](const QString& name) { return QStandardPaths::findExecutable(name); },
          [](const QString& path, const QStringList& arguments) { return QProcess::startDetached(path, arguments); }};
}

bool openSoundSettings(SoundSettingsPage page, const SoundSettingsSeams& seams) {
  // Calling an empty std::function throws, so a missing seam counts as nothing opened.
  if (!seams.findProgram || !seams.startDetached) return false;
  for (const SoundSettingsCommand& command : soundSettingsCommands(page)) {
    const QString path = seams.findProgram(command.program);
    if (path.isEmpty()) continue;
    // A program that is found but does not start leaves the search running: after
    // gnome-control-center fails, systemsettings is tried.
    if (seams.startDetached(path, command.arguments)) return true;
  }
  return false;
}

}  // namespace cw
