// Text from a model is someone else's text. Wherever a widget shows it (the grid's hint, a message, a tree caption)
// it reads literally: markup in it is not drawn, a picture it names is not read (a FIFO named in it does not stop the
// program), and a very long text gives a hint of a readable size.

#include "Application.h"
#include "GridFixtures.h"
#include "GuiTestSupport.h"
#include "MetadataGridModel.h"
#include "ModelTree.h"
#include "TestSupport.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// What a label shows, read back as text: its text as such, or what its rich text draws.
QString shownText(const QLabel& label) {
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (!rich) {
        return label.text();
    }
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

struct Shown {
    QString text;
    QSize size;
};

// The hint of the "Waarde" cell of the element's name, as a hover over it shows it.
Shown gridHint(const QString& naam) {
    const DomDocument doc = OpenGridModel();
    const DomNode persoon = Named(doc, QStringLiteral("mim:Objecttype"), QStringLiteral("Persoon"));
    persoon.selectSingleNode(QStringLiteral("mim:naam")).setText(naam);
    TMetadataGridModel model;
    model.SetRows(BuildMetadataRows(persoon));
    int row = 0;
    while (row < model.rowCount() && model.Row(row).MetadataElem.localName() != QLatin1String("naam")) {
        ++row;
    }
    QTableView view;
    view.setModel(&model);
    view.resize(900, 600);
    view.show();
    const QRect cell = view.visualRect(model.index(row, TMetadataGridModel::ColWaarde));
    QHelpEvent hover(QEvent::ToolTip, cell.center(), view.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view.viewport(), &hover);
    Shown shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* label = qobject_cast<QLabel*>(widget);
            label != nullptr && label->objectName() == QLatin1String("qtooltip_label") && label->isVisible()) {
            shown = {shownText(*label), label->sizeHint()};
        }
    }
    QToolTip::hideText();
    return shown;
}

// A message that names the text, as the program's message box shows it.
Shown messageBox(const QString& naam) {
    Shown shown;
    WhenDialogOpens([&](QDialog& dialog) {
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown = {shownText(*label), label->sizeHint()};
        }
        dialog.accept();
    });
    TMessageBoxDialogs().ShowMessage(TMsgDlgType::mtError, naam);
    return shown;
}

// The caption of a model element in the tree, drawn as the tree's delegate draws it.
Shown treeCaption(const QString& naam) {
    const DomDocument doc = OpenGridModel();
    const DomNode persoon = Named(doc, QStringLiteral("mim:Objecttype"), QStringLiteral("Persoon"));
    persoon.selectSingleNode(QStringLiteral("mim:naam")).setText(naam);
    QTextDocument document;
    document.setHtml(TreeCaption(persoon, false));
    const QString text = document.toPlainText();
    return {text.mid(text.indexOf(QStringLiteral(": ")) + 2), document.size().toSize()};
}

TEST(ModelTextInWidgets, ShowsTheTextLiterallyAndReadsNothingItNames) {
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("groot.png"));
    QImage image(900, 900, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    WatchedFifo fifo(dir.filePath(QStringLiteral("fifo")));

    const QString markup = QStringLiteral("<b>Vet</b> & \"aanhalingstekens\" <i>schuin</i>");
    const QString localPicture = QStringLiteral("Fiets<img src=\"%1\">").arg(picture);
    const QString fifoPicture = QStringLiteral("<img src=\"%1\">").arg(dir.filePath(QStringLiteral("fifo")));
    const QString longName = QString(100000, u'x');

    const struct {
        const char* surface;
        std::function<Shown(const QString&)> show;
        bool cutsLongText;
    } surfaces[] = {
        {"grid hint", gridHint, true},
        {"message box", messageBox, false},
        {"tree caption", treeCaption, false},
    };
    for (const auto& surface : surfaces) {
        for (const QString& naam : {markup, localPicture, fifoPicture}) {
            SCOPED_TRACE((surface.surface + (u' ' + naam)).toStdString());
            const Shown shown = surface.show(naam);
            EXPECT_EQ(shown.text, naam);
            EXPECT_LT(shown.size.height(), 200) << "a picture was drawn";
        }
        if (surface.cutsLongText) {
            SCOPED_TRACE(surface.surface);
            const Shown shown = surface.show(longName);
            EXPECT_TRUE(shown.text.startsWith(QStringLiteral("xxxxxxxxxx")));
            EXPECT_LT(shown.text.size(), 2000);
            EXPECT_LT(shown.size.height(), 600);
        }
    }
    EXPECT_FALSE(fifo.opened()) << "a file named in the text was read";
}

} // namespace
