#pragma once

namespace cw {

class AppDatabase;
class KnownFolders;

// Moves documents of the older layout (plain files in the application-support
// folder's "documents" folder, rows with byte_size 0) into the encrypted
// layout. Runs after every unlock; a document that fails is left as it was
// and tried again next time. Does nothing without a session or without the
// legacy folder; a failure to list the rows propagates.
void reencryptLegacyDocuments(AppDatabase& db, const KnownFolders& folders);

}  // namespace cw
