// Text from a model is someone else's text. Wherever a widget shows it (the grid's hint, a message, a tree caption)
// it reads literally: markup in it is not drawn, a picture it names is not read (a FIFO named in it does not stop the
// program), and a very long text gives a hint and a message of a readable size, that fit on the screen.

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
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>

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
            shown = {shownText(*label), label->size()};
        }
    }
    QToolTip::hideText();
    return shown;
}

// How far right of its left edge the label draws its text: a word longer than a line runs past the line's end.
int drawnWidth(const QLabel& label) {
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return label.contentsRect().left() + qCeil(widest);
}

// A message that names the text, as the program's message box shows it; its size is the box's, or wider when text
// runs past it.
Shown messageBox(const QString& naam) {
    Shown shown;
    WhenDialogOpens([&](QDialog& dialog) {
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            const int textRight = label->mapTo(&dialog, QPoint(drawnWidth(*label), 0)).x();
            shown = {shownText(*label), QSize(std::max(dialog.width(), textRight), dialog.height())};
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

    const struct {
        const char* surface;
        std::function<Shown(const QString&)> show;
    } surfaces[] = {
        {"grid hint", gridHint},
        {"message box", messageBox},
        {"tree caption", treeCaption},
    };
    for (const auto& surface : surfaces) {
        for (const QString& naam : {markup, localPicture, fifoPicture}) {
            SCOPED_TRACE((surface.surface + (u' ' + naam)).toStdString());
            const Shown shown = surface.show(naam);
            EXPECT_EQ(shown.text, naam);
            EXPECT_LT(shown.size.height(), 200) << "a picture was drawn";
        }
    }
    EXPECT_FALSE(fifo.opened()) << "a file named in the text was read";
}

// What is shown of a very long text, the breaks that let it wrap left out.
QString withoutBreaks(QString text) {
    return text.remove(QChar(0x200B));
}

// A very long text is cut to a part a reader takes in, and what shows it fits on the screen: a hint wraps also a word
// without blanks, and a message keeps its own words around the text it quotes (the question at its end).
TEST(ModelTextInWidgets, VeryLongTextIsCutAndFitsOnTheScreen) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QString word = QString(1000000, u'x');
    const QString words = QStringLiteral("Wwwwwwwwww ").repeated(100000);
    const QString lines = QStringLiteral("regel\n").repeated(100000);
    const auto inMessage = [](const QString& naam) {
        return messageBox(QStringLiteral("Het element \"%1\" bestaat al. Wil je het vervangen?").arg(naam));
    };
    const struct {
        const char* surface;
        std::function<Shown(const QString&)> show;
        QString end; // what the surface shows after the text
    } surfaces[] = {
        {"grid hint", gridHint, QString(QChar(0x2026))},
        {"message box", inMessage, QStringLiteral("\" bestaat al. Wil je het vervangen?")},
    };
    for (const auto& surface : surfaces) {
        for (const QString& naam : {word, words, lines}) {
            SCOPED_TRACE(surface.surface + (u' ' + naam.left(12)).toStdString());
            const Shown shown = surface.show(naam);
            const QString text = withoutBreaks(shown.text);
            EXPECT_TRUE(text.contains(naam.left(60))) << text.left(200).toStdString();
            EXPECT_TRUE(text.endsWith(surface.end)) << text.right(200).toStdString();
            EXPECT_LT(text.size(), 2000);
            EXPECT_LE(shown.size.width(), screen.width());
            EXPECT_LE(shown.size.height(), screen.height());
        }
    }
}

} // namespace
