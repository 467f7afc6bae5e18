#pragma once

// The " UML " page: the refresh and export actions, the scope list and the zoom slider above the diagram browser.

#include "BrowserView.h"
#include "Diagram.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QSlider;
class QToolBar;

namespace trevolo {

class TUMLView : public QWidget {
    Q_OBJECT
public:
    TUMLView(QAction* refreshAction, QAction* exportAction, QWidget* parent = nullptr);

    TDiagramScope Scope() const;

    QWidget* TopPanel = nullptr;
    QToolBar* ToolBar = nullptr;
    QComboBox* DiagramScopeComboBox = nullptr;
    QSlider* JvTrackBar = nullptr; // the zoom in percent, 25 to 200
    QLabel* ZoomValueLabel = nullptr;
    TBrowserView* BrowserView = nullptr;

private:
    void JvTrackBarChange(int position);
};

} // namespace trevolo
