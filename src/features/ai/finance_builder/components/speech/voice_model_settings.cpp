/*
 * Reads the voice model settings from build constants and tells whether they allow a download,
 * checking digest and size before the address itself.
 */
#include "features/ai/finance_builder/components/speech/voice_model_settings.h"

#include <QRegularExpression>
#include <QUrl>

#include "features/ai/finance_builder/components/speech/voice_model_build_settings.h"

namespace cw {

VoiceModelSettings VoiceModelSettings::fromBuild() {
  return {QString::fromUtf8(COINWREN_VOICE_MODEL_URL), QString::fromUtf8(COINWREN_VOICE_MODEL_SHA256),
          qint64(COINWREN_VOICE_MODEL_MAX_BYTES)};
}

std::optional<QString> VoiceModelSettings::problem() const {
  static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
  // Surrounding spaces are ignored here, though the stored fields keep them. The default maxBytes
  // of 0 counts as unconfigured.
  if (downloadUrl.trimmed().isEmpty() || !hex.match(sha256.trimmed()).hasMatch() || maxBytes <= 0)
    return QStringLiteral("Voice model download is not configured in this build");
  const QUrl url(downloadUrl.trimmed(), QUrl::StrictMode);
  // A name or password inside the address is refused too.
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty())
    return QStringLiteral("Voice model download address must be an https address");
  return std::nullopt;
}

}  // namespace cw
