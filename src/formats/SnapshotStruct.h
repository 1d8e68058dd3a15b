#pragma once

namespace Tavno::Document::FileFormat {

// The native writer's record of one document state, filled by the native format's finaliser.
// Empty until the native format is written.
struct SnapshotStruct { };

} // namespace Tavno::Document::FileFormat
