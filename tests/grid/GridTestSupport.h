#pragma once

// What the tests of the grid in a window share.

#include "Application.h"
#include "BaseMetadataEditFrame.h"
#include "MainFrm.h"
#include "MetadataGridFrame.h"
#include "XmlHelpers.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace trevolo::test {

// Lets posted events (the editor that opens after a selection, keys handed to the grid) run.
inline void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

// The main window as start-up makes it, without splash and diagram browser, shown and active; the modal dialogs it
// runs itself are cancelled.
inline std::unique_ptr<TMainForm> StartMainWindow() {
    TStartUpOptions options;
    options.SplashMilliseconds = 0;
    options.CreateDiagramBrowser = false;
    std::unique_ptr<TMainForm> window = std::move(StartTrevolo(options).MainForm);
    window->ExecuteModal = [](QDialog&) { return int(QDialog::Rejected); };
    window->resize(1400, 900);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Settle();
    return window;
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
