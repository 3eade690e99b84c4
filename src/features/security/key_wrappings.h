#pragma once

#include <QString>

#include "core/security/secure_bytes.h"

namespace cw {

class AppDatabase;
class KeyManager;

// The PIN change: the master key wrapped under the new PIN replaces the old
// wrapping in one store write, so a crash leaves the old PIN or the new one
// working. The database and its key are untouched. Throws.
void changePin(const KeyManager& keys, const SecureBytes& masterKey, const QString& newPin);

// The master phrase: the master key wrapped under the phrase's key is
// stored, and the unwrapped key deleted only where a PIN wrapping already
// is another way in (nothing unwraps the phrase's wrapping); then the flag
// "master_phrase_set" is recorded. Throws.
void setMasterPhrase(const KeyManager& keys, AppDatabase& db, const SecureBytes& masterKey, const QString& phrase);

// The PIN removal: the PIN wrapping and the Windows Hello enrolment go and
// both flags are recorded as off. A removal that fails part-way is run again
// from the first step. Throws.
void removePin(const KeyManager& keys, AppDatabase& db);

}  // namespace cw
