/*
 * Builds the XML or the RDF source page. withFormats decides the object names and whether the
 * serialisation label and combo box exist. The toolbar's actions belong to the caller, and the
 * page's own F3 action only forwards to the find action. SelectedFormat returns the chosen item's
 * data, the format name, not its caption.
 */
#include "SourceView.h"

#include "SourceText.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace trevolo {

TSourceView::TSourceView(QAction* refreshAction, QAction* findAction, QAction* copyAllAction, bool withFormats,
                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(withFormats ? QStringLiteral("RDFView") : QStringLiteral("XMLView"));
    QVBoxLayout* layout = NewViewPageLayout(this);

    TopPanel = new QWidget(this);
    TopPanel->setObjectName(withFormats ? QStringLiteral("RDFTopPanel") : QStringLiteral("XMLTopPanel"));
    auto* top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(0, 0, 4, 0);
    // The null entry becomes a separator between the find action and copy-all.
    ToolBar = NewViewToolBar(TopPanel, {refreshAction, findAction, nullptr, copyAllAction});
    ToolBar->setObjectName(withFormats ? QStringLiteral("RDFToolBar") : QStringLiteral("XMLToolBar"));
    top->addWidget(ToolBar);
    if (withFormats) {
        FormatLabel = new QLabel(QStringLiteral("RDF serialisatie formaat"), TopPanel);
        FormatComboBox = new QComboBox(TopPanel);
        FormatComboBox->setObjectName(QStringLiteral("RDFSelectionComboBox"));
        FormatComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (const TRdfViewFormat& format : RdfViewFormats()) {
            // The caption is what the list shows; Format is kept as item data, and SelectedFormat
            // returns that.
            FormatComboBox->addItem(format.Caption, format.Format);
        }
        // The page starts on the first entry in the order RdfViewFormats gives.
        FormatComboBox->setCurrentIndex(0);
        top->addSpacing(8);
        top->addWidget(FormatLabel);
        top->addWidget(FormatComboBox);
    }
    top->addStretch();
    layout->addWidget(TopPanel);

    BrowserView = new TBrowserView(this);
    BrowserView->setObjectName(withFormats ? QStringLiteral("RDFBrowserView") : QStringLiteral("XMLBrowserView"));
    layout->addWidget(BrowserView, 1);

    // F3 anywhere on the page, the browser included, opens the find bar as the find button does: the browser does
    // nothing with the key itself.
    auto* findKey = new QAction(this);
    findKey->setShortcut(Qt::Key_F3);
    // With WidgetWithChildrenShortcut, F3 reaches this find action only while the focus is inside
    // this page or its children, so F3 on another page does not trigger it.
    findKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(findKey);
    connect(findKey, &QAction::triggered, findAction, &QAction::trigger);
}

QString TSourceView::SelectedFormat() const {
    // The XML page has no combo box, so it gets an empty string.
    return FormatComboBox != nullptr ? FormatComboBox->currentData().toString() : QString();
}

} // namespace trevolo
