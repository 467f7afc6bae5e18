/*
 * Builds the UML diagram page: refresh and export buttons, a scope list and a zoom slider above a
 * TBrowserView. The slider's position is a percentage. JvTrackBarChange turns it into the
 * browser's zoom factor and updates the label and the slider's tip. The constructor calls it once
 * so that label and zoom start at 100. Scope maps the list's index to a TDiagramScope.
 */
#include "UMLView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>

namespace trevolo {

TUMLView::TUMLView(QAction* refreshAction, QAction* exportAction, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UMLView"));
    QVBoxLayout* layout = NewViewPageLayout(this);

    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("UMLTopPanel"));
    auto* top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(0, 0, 4, 0);
    ToolBar = NewViewToolBar(TopPanel, {refreshAction, exportAction});
    ToolBar->setObjectName(QStringLiteral("UMLToolBar"));
    top->addWidget(ToolBar);

    top->addSpacing(8);
    top->addWidget(new QLabel(QStringLiteral("Scope:"), TopPanel));
    DiagramScopeComboBox = new QComboBox(TopPanel);
    DiagramScopeComboBox->setObjectName(QStringLiteral("DiagramScopeComboBox"));
    // The order of DiagramScopeCaptions matters: Scope reads index 1 as checked elements and every
    // other index as the package of the selection.
    DiagramScopeComboBox->addItems(DiagramScopeCaptions);
    DiagramScopeComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    DiagramScopeComboBox->setCurrentIndex(0);
    top->addWidget(DiagramScopeComboBox);

    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("Zoom:"), TopPanel));
    // The position stands to the slider's left, as a tip would.
    ZoomValueLabel = new QLabel(TopPanel);
    ZoomValueLabel->setObjectName(QStringLiteral("ZoomValueLabel"));
    // The minimum width fits "200 %", the widest text the 25–200 range produces, so the label
    // keeps its width and the slider does not shift as the number changes.
    ZoomValueLabel->setMinimumWidth(QFontMetrics(ZoomValueLabel->font()).horizontalAdvance(QStringLiteral("200 %")));
    ZoomValueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(ZoomValueLabel);
    JvTrackBar = new QSlider(Qt::Horizontal, TopPanel);
    JvTrackBar->setObjectName(QStringLiteral("JvTrackBar"));
    // Percentages: 25 gives a zoom factor of 0.25, and 200 gives 2.0.
    JvTrackBar->setRange(25, 200);
    JvTrackBar->setValue(100);
    JvTrackBar->setTickPosition(QSlider::NoTicks);
    JvTrackBar->setFixedWidth(200);
    top->addWidget(JvTrackBar);
    top->addStretch();
    layout->addWidget(TopPanel);

    BrowserView = new TBrowserView(this);
    BrowserView->setObjectName(QStringLiteral("UMLBrowserView"));
    layout->addWidget(BrowserView, 1);

    connect(JvTrackBar, &QSlider::valueChanged, this, &TUMLView::JvTrackBarChange);
    // setValue(100) ran before the connection existed, so no signal reached the handler; calling
    // it directly sets the label, the tip and the zoom.
    JvTrackBarChange(JvTrackBar->value());
}

TDiagramScope TUMLView::Scope() const {
    // Index 0, and any index other than 1, gives PackageOfSelection.
    return DiagramScopeComboBox->currentIndex() == 1 ? TDiagramScope::CheckedElements
                                                     : TDiagramScope::PackageOfSelection;
}

void TUMLView::JvTrackBarChange(int position) {
    ZoomValueLabel->setText(QStringLiteral("%1 %").arg(position));
    JvTrackBar->setToolTip(ZoomValueLabel->text());
    // For example, 150 gives 1.5. SetZoomFactor keeps the factor even while the browser does not
    // exist yet, and CreateBrowser applies it later.
    BrowserView->SetZoomFactor(position / 100.0);
}

} // namespace trevolo
