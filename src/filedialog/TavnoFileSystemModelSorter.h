#pragma once

#include "filedialog/TavnoFileSystemModel.h"

namespace Tavno::Document::FileFormat {

// The order of one column: Name ignores case (digits as characters), Size and Image
// Properties put folders first, Kind compares by code unit, Date by modification time.
class TavnoFileSystemModelSorter {
public:
    explicit TavnoFileSystemModelSorter(int column) : sortColumn_(column) { }

    // Whether `r` goes before `l` (the sort puts l before r when compareNodes(r, l) holds).
    bool compareNodes(const TavnoFileSystemModel::TavnoFileSystemNode* l,
                      const TavnoFileSystemModel::TavnoFileSystemNode* r) const;

private:
    int sortColumn_;
};

} // namespace Tavno::Document::FileFormat
