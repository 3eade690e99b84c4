/*
 * Puts text on the clipboard and takes secrets off it again. setSecretText writes the secret,
 * keeps its SHA-256 hash and starts a one-shot timer. Either that timer or clearSecretsEverywhere,
 * through the set of live objects, leads to clearSecretIfUnchanged, which compares hashes before
 * it empties anything.
 */
#include "platform/gui/clipboard.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <set>

namespace cw {

namespace {
QByteArray hashOf(const QString& text) { return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256); }

// The clipboard objects alive (UI thread only).
std::set<Clipboard*>& liveClipboards() {
  static std::set<Clipboard*> all;
  return all;
}
}  // namespace

Clipboard::Clipboard() : timer_(std::make_unique<QTimer>()) {
  timer_->setSingleShot(true);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { clearSecretIfUnchanged(); });
  liveClipboards().insert(this);
}

Clipboard::~Clipboard() { liveClipboards().erase(this); }

void Clipboard::clearSecretsEverywhere() {
  // Walks a copy, so the loop's iterators stay valid if the set changes during a clear.
  const std::set<Clipboard*> all = liveClipboards();
  for (Clipboard* clipboard : all) clipboard->clearSecretIfUnchanged();
}

void Clipboard::setSecretText(const QString& text) {
  writeSecret(text);
  secretHash_ = hashOf(text);
  // Starting a running timer restarts it, so a second secret gets the full delay.
  timer_->start(delayMs_);
}

void Clipboard::clearSecretIfUnchanged() {
  timer_->stop();
  // Even empty text hashes to 32 bytes, so an empty value can only mean that no secret is pending.
  if (secretHash_.isEmpty()) return;
  // Something the user copied since is theirs to keep.
  if (hashOf(text()) == secretHash_) clear();
  secretHash_.clear();
}

void SystemClipboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString SystemClipboard::text() const { return QGuiApplication::clipboard()->text(); }

void SystemClipboard::writeSecret(const QString& text) {
  auto* data = new QMimeData;
  data->setText(text);
  data->setData(QString::fromLatin1(kSecretHintMime), QByteArrayLiteral("secret"));
  // The clipboard takes ownership of data.
  QGuiApplication::clipboard()->setMimeData(data);
}

void SystemClipboard::clear() { QGuiApplication::clipboard()->clear(); }

}  // namespace cw
