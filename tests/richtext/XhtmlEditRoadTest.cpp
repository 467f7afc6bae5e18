// The rich-text editor in the main window on the real Fietsenwinkel model: an edit through the page is shown in the
// grid, saved as a file our schema accepts and exported to RDF as markup text.

#include "Application.h"
#include "GridFixtures.h"
#include "GridTestSupport.h"
#include "GuiTestSupport.h"
#include "Helpers.h"
#include "MainFrm.h"
#include "MetadataGridFrame.h"
#include "ModelTreeFrame.h"
#include "RecordingDialogs.h"
#include "RichTextSupport.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "XhtmlContent.h"
#include "XhtmlEditFrame.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace trevolo;
using namespace trevolo::test;

// One copy of the model goes through four stages in order: OK with no changes, an edit typed by
// script, a save checked against the 1.2 schemas, and an n-triples export. Each stage reads the
// state the stage before it left.
TEST(XhtmlEditRoad, AnEditIsShownSavedValidAndExportedAsMarkup) {
    const QString source = RealDataPath(QStringLiteral("models/mim-1.2/Fietsenwinkel.xml"));
    SKIP_WITHOUT_REAL_DATA(source);
    // QtWebEngine reads this variable when its browser process starts, so it has to be set before
    // the main window exists.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    TemporaryHome home;
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    ResetResourceState();
    // Settings go to the temporary home, so the run does not read or write the user's own
    // settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/.config"));
    const QString path = dir.filePath(QStringLiteral("Fietsenwinkel.xml"));
    // The test edits and saves the model, so it works on a copy in the temporary folder and never
    // on the real-data file.
    ASSERT_TRUE(QFile::copy(source, path));

    std::unique_ptr<TMainForm> window = StartMainWindow();
    ASSERT_TRUE(window->isActiveWindow());
    window->OpenModel(path, mtXML);
    const DomDocument doc = window->ModelDoc();

    // A definition with a paragraph and bold text.
    const DomNodeList candidates =
        doc.selectNodes(QStringLiteral("//*[@me:nodeType = 'modelelement']/mim:definitie[xhtml:body//xhtml:strong]"));
    ASSERT_FALSE(candidates.isEmpty());
    const DomNode definitie = candidates.first();
    auto& tree = *FindChild<TModelTreeFram>(*window, QStringLiteral("ModelTree"));
    auto& grid = *FindChild<TMetadataGrid>(*window, QStringLiteral("MetadataGrid"));
    // Selecting the definition's parent element in the tree fills the grid with that element's
    // rows. Settle lets the grid finish before the row is looked up.
    tree.SelectElement(definitie.parentNode(), false);
    Settle();
    const int row = RowOf(grid, QStringLiteral("Definitie"));
    ASSERT_GE(row, 0);
    // Making the Definitie row current puts that row's editor in place, and ActiveEdit then
    // returns it.
    grid.MetadataTree->selectionModel()->setCurrentIndex(
        grid.GridModel()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Settle();
    auto* edit = qobject_cast<TXhtmlEdit*>(grid.ActiveEdit());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->JvComboEdit->text(), XhtmlPlainText(definitie));
    // The box shows only plain text and is read-only, so the markup can change only through the
    // dialog.
    EXPECT_TRUE(edit->JvComboEdit->isReadOnly());

    // OK without changes: the same XHTML in meaning, after the way through both stylesheets and the page.
    const QString meaningBefore = BodyMeaning(definitie);
    bool unchanged = false;
    // The step has to be registered before ButtonClick, because the dialog runs while ButtonClick
    // is on the stack. Once ButtonClick returns, unchanged has been set.
    WhenDialogOpens([&](QDialog& opened) {
        auto& dialog = static_cast<TXhtmlEditDialog&>(opened);
        EXPECT_TRUE(waitUntil([&] { return dialog.IsContentPosted(); }));
        // Quill's getLength counts the trailing newline, so an empty editor gives 1. More than 1
        // means the definition's text has reached the page.
        EXPECT_TRUE(waitUntil([&] { return script(dialog, QStringLiteral("quill.getLength()")).toInt() > 1; }));
        dialog.OKButton->click();
        unchanged = true;
    });
    edit->ButtonClick();
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(BodyMeaning(definitie), meaningBefore);

    QString semanticHtml;
    bool stepped = false;
    WhenDialogOpens([&](QDialog& opened) {
        auto& dialog = static_cast<TXhtmlEditDialog&>(opened);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Definitie"));
        EXPECT_TRUE(waitUntil([&] { return dialog.IsContentPosted(); }));
        EXPECT_TRUE(waitUntil([&] { return script(dialog, QStringLiteral("quill.getLength()")).toInt() > 1; }));
        // TypeBoldAndList runs in the page, and its return value, the page's own HTML, is kept so
        // the bold word can be checked below.
        semanticHtml = script(dialog, TypeBoldAndList).toString();
        dialog.OKButton->click();
        stepped = true;
    });
    // The box has the focus again after the dialog; its click key opens the dialog as the button does.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Settle();
    ASSERT_EQ(grid.ActiveEdit(), edit);
    edit->SetFocusToEdit();
    QTest::keyClick(edit->JvComboEdit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(stepped);
    // RecordingDialogs records every message box, so an empty list means no error or question came
    // up while the edit was stored.
    ASSERT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();

    // The element holds the page's content as one xhtml:body.
    EXPECT_TRUE(semanticHtml.contains(QStringLiteral("<strong>vet</strong>"))) << semanticHtml.toStdString();
    // Selecting with "*" counts only element children, so a count of one means the old body was
    // replaced rather than added to.
    const DomNodeList bodies = definitie.selectNodes(QStringLiteral("*"));
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies[0].localName(), QStringLiteral("body"));
    EXPECT_EQ(bodies[0].namespaceUri(), ns::Xhtml);
    EXPECT_TRUE(definitie.selectSingleNode(QStringLiteral("xhtml:body/xhtml:p/xhtml:strong[. = 'vet']")));
    EXPECT_TRUE(definitie.selectSingleNode(QStringLiteral("xhtml:body/xhtml:ul/xhtml:li[. = 'Eerste punt']")));
    EXPECT_TRUE(window->IsModelChanged());

    // The box and the grid show the plain text.
    const QString plain = XhtmlPlainText(definitie);
    // Only the end of the text is checked, because this test does not fix the text that comes
    // before the typed words.
    EXPECT_TRUE(plain.endsWith(QStringLiteral("Nieuwe zin met vet woord. Eerste punt"))) << plain.toStdString();
    EXPECT_EQ(edit->JvComboEdit->text(), plain);
    EXPECT_EQ(grid.GridModel()->index(row, TMetadataGridModel::ColWaarde).data().toString(), plain);

    // Saved, the file is one our schema accepts and holds the same XHTML.
    FindChild<QAction>(*window, QStringLiteral("FileSaveAction"))->trigger();
    Settle();
    // Saving through the action clears the model's changed flag.
    EXPECT_FALSE(window->IsModelChanged());
    LoadSchemaCollections(SourcePath(QStringLiteral("xsd/1.2")));
    const DomDocument saved = LoadDocumentFromFile(path);
    // Each schema error is reported with its line, so a single run shows all of them instead of
    // stopping at the first.
    const QList<SchemaError> errors = RelatierolSchemas().validate(saved);
    for (const SchemaError& error : errors) {
        ADD_FAILURE() << error.line << ": " << error.message.toStdString();
    }
    const QString id = definitie.parentNode().attribute(QStringLiteral("id"));
    // The element is looked up again in the reloaded file by its id, because nodes of the window's
    // document do not belong to that file.
    const DomNode savedDefinitie = FindElementById(saved, id).selectSingleNode(QStringLiteral("mim:definitie"));
    EXPECT_EQ(Meaning(savedDefinitie.selectSingleNode(QStringLiteral("xhtml:body"))), BodyMeaning(definitie));

    // Exported to RDF, the definition is the markup text, without namespaces.
    const QString nt = dir.filePath(QStringLiteral("model.nt"));
    QString stderrText;
    // Modelpipe runs the command-line exporter on the saved file. Its exit code has to be 0, and
    // its stderr is printed when it is not.
    ASSERT_EQ(Modelpipe({QStringLiteral("export"), path, QStringLiteral("n-triples"), nt}, &stderrText), 0)
        << stderrText.toStdString();
    const QString triples = QString::fromUtf8(ReadBytes(nt));
    const QString subject =
        QStringLiteral("<urn:uuid:%1> <http://modellen.mim-standaard.nl/def/mim#definitie> ").arg(id);
    const qsizetype at = triples.indexOf(subject);
    ASSERT_GE(at, 0);
    // The triple is cut from its subject up to the next newline, since n-triples put each triple
    // on a line of its own.
    const QString line = triples.mid(at, triples.indexOf(u'\n', at) - at);
    EXPECT_TRUE(line.contains(QStringLiteral("<strong>vet</strong>"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("<ul><li>Eerste punt</li></ul></body>"))) << line.toStdString();
    // The literal opens with a quote followed directly by the body, so the markup itself is the
    // object's text.
    EXPECT_TRUE(line.contains(QStringLiteral("\"<body><p>"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("xmlns"))) << line.toStdString();

    // Every question CloseModel might ask is answered yes, so closing never waits on a dialog.
    dialogs.answers = {true, true, true};
    window->CloseModel();
    window.reset();
    // The resource state is reset again, so whatever runs next starts from the same state this
    // test did.
    ResetResourceState();
}
