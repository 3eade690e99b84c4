#pragma once

namespace cw {

class DbPaths;
class LocationPointer;

// Decides the primary data folder once at start-up, before the first
// screen: the pointer's folder when it is usable, else the default folder
// with locationFallbackPending raised (the pointer stays for the next try).
// Throws only when the default folder cannot be determined.
void bootstrapDbLocation(const DbPaths& paths, const LocationPointer& pointer);

}  // namespace cw
