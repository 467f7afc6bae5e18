#pragma once

// What the tests of the grid in a window share.

#include "BaseMetadataEditFrame.h"
#include "MetadataGridFrame.h"
#include "XmlHelpers.h"

#include <QCoreApplication>

namespace trevolo::test {

// Lets posted events (the editor that opens after a selection, keys handed to the grid) run.
inline void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

// The row whose metadatum has the title; -1 when there is none.
inline int RowOf(const TMetadataGrid& grid, const QString& title) {
    for (int row = 0; row < grid.RowCount(); ++row) {
        if (GetEditorAttribute(grid.EditAt(row)->MetadataElement(), QStringLiteral("title")) == title) {
            return row;
        }
    }
    return -1;
}

} // namespace trevolo::test
