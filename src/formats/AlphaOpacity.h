#pragma once

namespace Tavno::DataStorage {
class DataChannel;
}

namespace Tavno::Document::FileFormat {

// Whether the channel holds one value everywhere and that value is full opacity for its
// element type (255, 65535, 1.0).
bool IsUniformlyOpaque(const Tavno::DataStorage::DataChannel& alpha);

} // namespace Tavno::Document::FileFormat
