#pragma once

// The " XML " and " RDF " pages: a tool bar with the page's refresh, find and copy-all actions (the RDF page adds
// its serialisation list) above the browser that shows the highlighted code page.

#include "BrowserView.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QToolBar;

namespace trevolo {

class TSourceView : public QWidget {
    Q_OBJECT
public:
    // The actions belong to the main window; withFormats adds the RDF serialisation list.
    TSourceView(QAction* refreshAction, QAction* findAction, QAction* copyAllAction, bool withFormats,
                QWidget* parent = nullptr);

    // The format name of the chosen serialisation.
    QString SelectedFormat() const;

    QWidget* TopPanel = nullptr;
    QToolBar* ToolBar = nullptr;
    QLabel* FormatLabel = nullptr;       // RDF page only
    QComboBox* FormatComboBox = nullptr; // RDF page only: RDFSelectionComboBox
    TBrowserView* BrowserView = nullptr;
};

} // namespace trevolo
