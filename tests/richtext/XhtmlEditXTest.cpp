// The "Rich Text Editor" in the main window on a real X server with a window manager, typed at with xdotool the way a
// modeller types: the keys go to whatever window the window system has made active, and the window manager lets a
// click on the main window's title bar make that window active while the editor is open. Offscreen neither happens.
// The test starts an X server (Xvfb) and a window manager (openbox) of its own and runs itself again on them; without
// those programs it is skipped.

#include "Application.h"
#include "FakeFileChooser.h"
#include "GridTestSupport.h"
#include "GuiTestSupport.h"
#include "MainFrm.h"
#include "MetadataGridFrame.h"
#include "ModelTreeFrame.h"
#include "OwnXServer.h"
#include "RecordingDialogs.h"
#include "RichTextSupport.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "XhtmlContent.h"
#include "XhtmlEditFrame.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace trevolo;
using namespace trevolo::test;

namespace {

void ClickAt(const QPoint& global) {
    Xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

// Runs the step in the next rich-text dialog once it runs. (The browser makes the dialog's window system window anew,
// after which Qt no longer counts the dialog as its active modal widget.)
void WhenEditorRuns(std::function<void(TXhtmlEditDialog&)> step) {
    WhenEditorShown([step = std::move(step)](TXhtmlEditDialog& dialog) {
        QTimer::singleShot(0, &dialog, [shown = &dialog, step] { step(*shown); });
    });
}

QString EditorText(const TXhtmlEditDialog& dialog) {
    return script(dialog, QStringLiteral("quill.getText()")).toString();
}

// The session of a test that shows the editor's page, which needs OpenGL.
TOwnXSession WithBrowser() {
    TOwnXSession session;
    session.OpenGl = true;
    return session;
}

// Keys pressed on the keyboard into the editor (xdotool's names, such as "ctrl+z"); returns once the page has had
// every one of them.
void PressInEditor(const TXhtmlEditDialog& dialog, const QStringList& keys) {
    script(dialog, QStringLiteral("window.keysSeen = 0;"
                                  "if (!window.countingKeys) {"
                                  "  window.countingKeys = true;"
                                  "  document.addEventListener('keydown', function (event) {"
                                  "    if (!['Control', 'Shift', 'Alt', 'Meta'].includes(event.key)) { ++keysSeen; }"
                                  "  }, true);"
                                  "}"
                                  "true"));
    Xdotool(QStringList{QStringLiteral("key")} + keys);
    EXPECT_TRUE(waitUntil([&] { return script(dialog, QStringLiteral("window.keysSeen")).toInt() >= keys.size(); }))
        << keys.join(u' ').toStdString();
}

// A click into the editor's first line of text.
void ClickIntoText(const TXhtmlEditDialog& dialog) {
    const QVariantList at = script(dialog, QStringLiteral("(function () {"
                                                          "  const box = quill.root.firstElementChild"
                                                          "    .getBoundingClientRect();"
                                                          "  return [box.left, box.top];"
                                                          "})()"))
                                .toList();
    ASSERT_EQ(at.size(), 2);
    ClickAt(dialog.Browser()->mapToGlobal(QPoint(int(at[0].toDouble()) + 4, int(at[1].toDouble()) + 4)));
}

void ClickOk(const TXhtmlEditDialog& dialog) {
    ClickAt(dialog.OKButton->mapToGlobal(dialog.OKButton->rect().center()));
}

// A copy of a model in the main window, the definition of one of its object types holding the given content and
// saved, so that the model counts as unchanged; Alt+Down in the definition's row opens the editor.
class DefinitieEditor {
public:
    DefinitieEditor(const QString& source, const QString& objecttype, const std::function<void(DomNode)>& fill) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        ResetResourceState();
        path = dir.filePath(QFileInfo(source).fileName());
        EXPECT_TRUE(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        window = StartMainWindow();
        window->OpenModel(path, mtXML);
        model = window->ModelDoc();
        element = model.selectSingleNode(QStringLiteral("//mim:Objecttype[mim:naam = '%1']").arg(objecttype));
        definitie = element.selectSingleNode(QStringLiteral("mim:definitie"));
        fill(definitie);
        window->SaveModel(path);
        tree = FindChild<TModelTreeFram>(*window, QStringLiteral("ModelTree"));
        grid = FindChild<TMetadataGrid>(*window, QStringLiteral("MetadataGrid"));
        tree->SelectElement(element, false);
        Settle();
        row = RowOf(*grid, QStringLiteral("Definitie"));
    }
    ~DefinitieEditor() {
        dialogs.answers = {false, false, false};
        window->CloseModel();
        window.reset();
        ResetResourceState();
    }

    // Alt+Down in the definition's box, as the user opens the editor, with the given xdotool words after it.
    void openEditor(const QStringList& typedAtOnce = {}) {
        grid->MetadataTree->selectionModel()->setCurrentIndex(
            grid->GridModel()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Settle();
        auto* edit = qobject_cast<TXhtmlEdit*>(grid->ActiveEdit());
        ASSERT_NE(edit, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        edit->SetFocusToEdit();
        Settle();
        Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("alt+Down")} + typedAtOnce);
    }

    // Opens the editor (with the given xdotool words typed at once after Alt+Down), runs the step in it once it shows
    // the text, and waits for the dialog's end: its result.
    int edit(const std::function<void(TXhtmlEditDialog&)>& step, const QStringList& typedAtOnce = {}) {
        int result = -1;
        WhenEditorRuns([&](TXhtmlEditDialog& dialog) {
            QObject::connect(&dialog, &QDialog::finished, [&](int code) { result = code; });
            EXPECT_TRUE(waitUntil([&] { return dialog.IsContentPosted(); }));
            EXPECT_TRUE(waitUntil([&] { return script(dialog, QStringLiteral("quill.getLength()")).toInt() > 1; }));
            step(dialog);
        });
        openEditor(typedAtOnce);
        EXPECT_TRUE(waitUntil([&] { return result >= 0; }));
        Settle();
        return result;
    }

    TemporaryHome home;
    RecordingDialogs dialogs;
    FakeFileChooser chooser;
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TMainForm> window;
    DomDocument model;
    DomNode element;
    DomNode definitie;
    TModelTreeFram* tree = nullptr;
    TMetadataGrid* grid = nullptr;
    int row = -1;
};

// What a modeller's definition may hold beyond what the editor knows: links to an anchor, a relative page and a URN,
// a table with a header cell, a quotation, an abbreviation with its title and a line break.
const QString HeldBeyondTheEditor = QStringLiteral(
    "<xhtml:p>Zie <xhtml:a href=\"#anker-1\">het anker</xhtml:a>, <xhtml:a href=\"../andere.html\">de andere "
    "pagina</xhtml:a> en <xhtml:a href=\"urn:nl:bag:1\">de BAG</xhtml:a>.</xhtml:p>"
    "<xhtml:table><xhtml:tr><xhtml:th>Kop</xhtml:th><xhtml:td>Waarde</xhtml:td></xhtml:tr></xhtml:table>"
    "<xhtml:p>Hij zei <xhtml:q>trappen</xhtml:q> bij de <xhtml:abbr title=\"Basisregistratie Adressen en "
    "Gebouwen\">BAG</xhtml:abbr>.<xhtml:br/>Tweede regel.</xhtml:p>");

} // namespace

// Alt+Down on the definition and "NIEUW " typed at once, one millisecond apart: every key lands, in order, at the
// start of the text. Then the main window's title bar is clicked and Ctrl+N, Ctrl+O, Ctrl+S and Alt+M are pressed:
// nothing of the window runs (no question, no file dialog, no write, no menu), and what is typed next still goes into
// the editor. OK stores the typed text in the model that was open all along. At last Escape leaves the editor, also
// when it is pressed at once after Alt+Down, and stores nothing.
TEST(XhtmlEditOnX, EveryKeyLandsAndTheWindowUnderTheEditorRunsNothing) {
    const QString source = RealDataPath(QStringLiteral("models/mim-1.2/Fietsenwinkel.xml"));
    SKIP_WITHOUT_REAL_DATA(source);
    RUN_ON_OWN_X_SERVER(WithBrowser());

    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    TemporaryHome home;
    RecordingDialogs dialogs;
    FakeFileChooser chooser;
    QTemporaryDir dir;
    ResetResourceState();
    const QString path = dir.filePath(QStringLiteral("Fietsenwinkel.xml"));
    ASSERT_TRUE(QFile::copy(source, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    std::unique_ptr<TMainForm> window = StartMainWindow();
    window->OpenModel(path, mtXML);
    const DomDocument model = window->ModelDoc();
    const QByteArray fileBefore = ReadBytes(path);
    const QDateTime writtenBefore = QFileInfo(path).lastModified();
    chooser.answers = {{path}};

    const DomNode winkel = model.selectSingleNode(QStringLiteral("//mim:Objecttype[mim:naam = 'Winkel']"));
    ASSERT_FALSE(winkel.isNull());
    const DomNode definitie = winkel.selectSingleNode(QStringLiteral("mim:definitie"));
    SetXhtml(definitie, QStringLiteral("<xhtml:p>Bestaande tekst.</xhtml:p>"));
    auto& tree = *FindChild<TModelTreeFram>(*window, QStringLiteral("ModelTree"));
    auto& grid = *FindChild<TMetadataGrid>(*window, QStringLiteral("MetadataGrid"));
    tree.SelectElement(winkel, false);
    Settle();
    const int row = RowOf(grid, QStringLiteral("Definitie"));
    ASSERT_GE(row, 0);
    // Alt+Down in the definition's box, as the user opens the editor.
    const auto openEditor = [&](const QStringList& typedAtOnce, bool meanwhile = false) {
        grid.MetadataTree->selectionModel()->setCurrentIndex(
            grid.GridModel()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Settle();
        auto* edit = qobject_cast<TXhtmlEdit*>(grid.ActiveEdit());
        ASSERT_NE(edit, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        edit->SetFocusToEdit();
        Settle();
        const QStringList keys = QStringList{QStringLiteral("key"), QStringLiteral("alt+Down")} + typedAtOnce;
        meanwhile ? XdotoolMeanwhile(keys) : Xdotool(keys);
    };

    bool ran = false;
    int result = -1;
    WhenEditorRuns([&](TXhtmlEditDialog& dialog) {
        QObject::connect(&dialog, &QDialog::finished, [&](int code) { result = code; });
        ran = true;
        EXPECT_TRUE(waitUntil([&] { return EditorText(dialog) == QStringLiteral("NIEUW Bestaande tekst.\n"); }))
            << EditorText(dialog).toStdString();

        const QRect frame = window->frameGeometry();
        ClickAt({frame.left() + 80, frame.top() + (window->geometry().top() - frame.top()) / 2});
        Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+n"), QStringLiteral("ctrl+o"), QStringLiteral("ctrl+s"),
                 QStringLiteral("alt+m")});
        // Typed after the rest: once it is in the editor, the keys before it have been handled.
        Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"), QStringLiteral("nog ")});
        EXPECT_TRUE(waitUntil([&] { return EditorText(dialog) == QStringLiteral("NIEUW nog Bestaande tekst.\n"); }))
            << EditorText(dialog).toStdString();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        if (QWidget* menu = QApplication::activePopupWidget()) {
            menu->close();
        }
        EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_TRUE(chooser.requests.isEmpty()) << "a file dialog was asked for";
        EXPECT_EQ(window->ModelDoc(), model);
        EXPECT_TRUE(dialog.isVisible());

        ClickAt(dialog.OKButton->mapToGlobal(dialog.OKButton->rect().center()));
    });
    openEditor({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"), QStringLiteral("NIEUW ")});
    ASSERT_TRUE(waitUntil([&] { return ran && result >= 0; }));
    EXPECT_EQ(result, int(QDialog::Accepted));
    Settle();
    EXPECT_EQ(window->ModelDoc(), model);
    EXPECT_EQ(XhtmlPlainText(definitie), QStringLiteral("NIEUW nog Bestaande tekst."));
    EXPECT_EQ(BodyMeaning(definitie), QStringLiteral("<body><p>NIEUW nog Bestaande tekst.</p></body>"));
    EXPECT_EQ(ReadBytes(path), fileBefore) << "the model was written";
    EXPECT_EQ(QFileInfo(path).lastModified(), writtenBefore) << "the model was written";
    EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(chooser.requests.isEmpty()) << "a file dialog was asked for";

    // Escape: in the editor once it shows the text, and at once after Alt+Down; tapped, and held down a moment as a
    // modeller presses it, so that it comes up after the editor has gone.
    const QString stored = model.xml();
    for (const auto& [atOnce, held] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(atOnce ? "at once" : "in the text");
        SCOPED_TRACE(held ? "held" : "tapped");
        const QStringList escape =
            held ? QStringList{QStringLiteral("keydown"), QStringLiteral("Escape"), QStringLiteral("sleep"),
                               QStringLiteral("0.3"),     QStringLiteral("keyup"),  QStringLiteral("Escape")}
                 : QStringList{QStringLiteral("key"), QStringLiteral("Escape")};
        int result = -1;
        bool endedByTheTest = false;
        WhenEditorShown([&](TXhtmlEditDialog& dialog) {
            QObject::connect(&dialog, &QDialog::finished, [&](int code) { result = code; });
            // Should Escape not end it, the test goes on all the same.
            QTimer::singleShot(60000, &dialog, [&endedByTheTest, shown = &dialog] {
                endedByTheTest = true;
                shown->reject();
            });
        });
        if (!atOnce) {
            WhenEditorRuns([&](TXhtmlEditDialog& dialog) {
                EXPECT_TRUE(waitUntil([&] { return dialog.IsContentPosted(); }));
                Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"), QStringLiteral("x")});
                EXPECT_TRUE(waitUntil([&] { return EditorText(dialog).startsWith(u'x'); }));
                held ? XdotoolMeanwhile(escape) : Xdotool(escape);
            });
        }
        openEditor(atOnce ? escape : QStringList(), held);
        ASSERT_TRUE(waitUntil([&] { return result >= 0; }));
        EXPECT_FALSE(endedByTheTest) << "Escape did not leave the editor";
        EXPECT_EQ(result, int(QDialog::Rejected));
        EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(model.xml(), stored);

        // The row is left as "Annuleren" leaves it: its box with the button stays, and the next Alt+Down opens the
        // same row's editor again, not the row below.
        Settle();
        auto* edit = qobject_cast<TXhtmlEdit*>(grid.ActiveEdit());
        ASSERT_NE(edit, nullptr) << "the row lost its edit box";
        EXPECT_EQ(edit->MetadataElement(), definitie);
        EXPECT_TRUE(edit->EditButton->isVisible());
        DomNode reopened;
        WhenEditorRuns([&](TXhtmlEditDialog& dialog) {
            reopened = dialog.XHTMLParentElem();
            dialog.reject();
        });
        Xdotool({QStringLiteral("key"), QStringLiteral("alt+Down")});
        EXPECT_TRUE(waitUntil([&] { return !reopened.isNull(); })) << "Alt+Down opened no editor";
        EXPECT_EQ(reopened, definitie);
        Settle();
        EXPECT_EQ(model.xml(), stored);
    }

    window->CloseModel();
    window.reset();
    ResetResourceState();
}

// The text the editor opens with is where its history starts: Ctrl+Z at once changes nothing, undo after edits stops
// at that text, and Ctrl+Y redoes as Ctrl+Shift+Z does. OK on the text as it was opened (untouched, or with every
// edit undone) stores nothing: the model stays byte for byte what it was, unchanged and unmarked, with the links,
// the table, the quotation and the line break the editor could not hold as they were written. After a real edit the
// links keep their addresses.
TEST(XhtmlEditOnX, UndoStopsAtTheOpenedTextAndOkOnItStoresNothing) {
    SKIP_WITHOUT_REAL_DATA(RealDataPath(QStringLiteral("models/mim-1.2/Fietsenwinkel.xml")));
    RUN_ON_OWN_X_SERVER(WithBrowser());

    DefinitieEditor winkel(RealDataPath(QStringLiteral("models/mim-1.2/Fietsenwinkel.xml")), QStringLiteral("Winkel"),
                           [](const DomNode& definitie) { SetXhtml(definitie, HeldBeyondTheEditor); });
    ASSERT_GE(winkel.row, 0);
    TMainForm& window = *winkel.window;
    const QString modelBefore = winkel.model.xml();
    const QByteArray fileBefore = ReadBytes(winkel.path);
    const quint64 generationBefore = window.Model().Changes().Generation();
    ASSERT_FALSE(window.IsModelChanged());
    const auto expectUntouched = [&] {
        EXPECT_EQ(winkel.model.xml(), modelBefore);
        EXPECT_FALSE(window.IsModelChanged());
        EXPECT_EQ(window.Model().Changes().Generation(), generationBefore) << "a change was reported";
        EXPECT_TRUE(winkel.dialogs.entries.isEmpty()) << winkel.dialogs.texts().join(u'\n').toStdString();
    };

    // Untouched.
    EXPECT_EQ(winkel.edit([](TXhtmlEditDialog& dialog) { ClickOk(dialog); }), int(QDialog::Accepted));
    expectUntouched();

    QString opened;
    // Ctrl+Z at once, twice.
    EXPECT_EQ(winkel.edit([&](TXhtmlEditDialog& dialog) {
        opened = EditorText(dialog);
        ClickIntoText(dialog);
        PressInEditor(dialog, {QStringLiteral("ctrl+z")});
        EXPECT_EQ(EditorText(dialog), opened);
        PressInEditor(dialog, {QStringLiteral("ctrl+z")});
        EXPECT_EQ(EditorText(dialog), opened);
        ClickOk(dialog);
    }),
              int(QDialog::Accepted));
    expectUntouched();
    EXPECT_TRUE(opened.startsWith(QStringLiteral("Zie het anker, de andere pagina en de BAG.\n")))
        << opened.toStdString();

    // Edits, undone and redone, and at last undone.
    const auto typeAtTheStart = [](TXhtmlEditDialog& dialog, const QString& text, const QString& expected) {
        ClickIntoText(dialog);
        PressInEditor(dialog, {QStringLiteral("ctrl+Home")});
        Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"), text});
        EXPECT_TRUE(waitUntil([&] { return EditorText(dialog) == expected; })) << EditorText(dialog).toStdString();
    };
    EXPECT_EQ(winkel.edit([&](TXhtmlEditDialog& dialog) {
        typeAtTheStart(dialog, QStringLiteral("NIEUW "), QStringLiteral("NIEUW ") + opened);
        PressInEditor(dialog, {QStringLiteral("ctrl+z")});
        EXPECT_EQ(EditorText(dialog), opened);
        PressInEditor(dialog, {QStringLiteral("ctrl+z"), QStringLiteral("ctrl+z")});
        EXPECT_EQ(EditorText(dialog), opened) << "undo went past the opened text";
        PressInEditor(dialog, {QStringLiteral("ctrl+y")});
        EXPECT_EQ(EditorText(dialog), QStringLiteral("NIEUW ") + opened) << "Ctrl+Y";
        PressInEditor(dialog, {QStringLiteral("ctrl+z")});
        EXPECT_EQ(EditorText(dialog), opened);
        PressInEditor(dialog, {QStringLiteral("ctrl+shift+z")});
        EXPECT_EQ(EditorText(dialog), QStringLiteral("NIEUW ") + opened) << "Ctrl+Shift+Z";
        PressInEditor(dialog, {QStringLiteral("ctrl+z")});
        EXPECT_EQ(EditorText(dialog), opened);
        ClickOk(dialog);
    }),
              int(QDialog::Accepted));
    expectUntouched();
    window.SaveModel(winkel.path);
    EXPECT_EQ(ReadBytes(winkel.path), fileBefore);

    // An edit, stored.
    EXPECT_EQ(winkel.edit([&](TXhtmlEditDialog& dialog) {
        typeAtTheStart(dialog, QStringLiteral("NIEUW "), QStringLiteral("NIEUW ") + opened);
        ClickOk(dialog);
    }),
              int(QDialog::Accepted));
    EXPECT_TRUE(window.IsModelChanged());
    const DomNode definitie = winkel.definitie;
    EXPECT_TRUE(XhtmlPlainText(definitie).startsWith(QStringLiteral("NIEUW Zie het anker")))
        << XhtmlPlainText(definitie).toStdString();
    QStringList addresses;
    for (const DomNode& link : definitie.selectNodes(QStringLiteral("xhtml:body//xhtml:a"))) {
        addresses.append(link.attribute(QStringLiteral("href")));
    }
    EXPECT_EQ(addresses, (QStringList{QStringLiteral("#anker-1"), QStringLiteral("../andere.html"),
                                      QStringLiteral("urn:nl:bag:1")}));
}

// A plain text with line breaks (as an RDF file gives it) opens with its lines; OK on it untouched keeps it as it
// is, and after an edit every line is a paragraph of its own.
TEST(XhtmlEditOnX, PlainTextOpensWithItsLines) {
    SKIP_WITHOUT_REAL_DATA(RealDataPath(QStringLiteral("models/mim-1.2/Fietsenwinkel.xml")));
    RUN_ON_OWN_X_SERVER(WithBrowser());

    const QString text = QStringLiteral("Informatiemodel van de fietsenwinkel.\nTweede regel.");
    DefinitieEditor winkel(RealDataPath(QStringLiteral("models/mim-1.2/Fietsenwinkel.xml")), QStringLiteral("Winkel"),
                           [&](DomNode definitie) { definitie.setText(text); });
    ASSERT_GE(winkel.row, 0);
    const QString modelBefore = winkel.model.xml();

    QString shown;
    EXPECT_EQ(winkel.edit([&](TXhtmlEditDialog& dialog) {
        shown = EditorText(dialog);
        ClickOk(dialog);
    }),
              int(QDialog::Accepted));
    EXPECT_EQ(shown, text + u'\n');
    EXPECT_EQ(winkel.model.xml(), modelBefore);
    EXPECT_EQ(winkel.definitie.text(), text);

    EXPECT_EQ(winkel.edit([&](TXhtmlEditDialog& dialog) {
        ClickIntoText(dialog);
        PressInEditor(dialog, {QStringLiteral("ctrl+End")});
        Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"), QStringLiteral(" Meer.")});
        EXPECT_TRUE(waitUntil([&] { return EditorText(dialog) == text + QStringLiteral(" Meer.\n"); }))
            << EditorText(dialog).toStdString();
        ClickOk(dialog);
    }),
              int(QDialog::Accepted));
    EXPECT_EQ(BodyMeaning(winkel.definitie),
              QStringLiteral("<body><p>Informatiemodel van de fietsenwinkel.</p><p>Tweede regel. Meer.</p></body>"));
    EXPECT_TRUE(winkel.dialogs.entries.isEmpty()) << winkel.dialogs.texts().join(u'\n').toStdString();
}

// Texts that no single key types, from a compose file of the test's own: a word and a flag of two characters typed at
// once with Alt+Down, before the page shows the text, then a control character, markup and a page break. Each lands
// whole and in order, as a paste would: the control character goes, with the key typed after it landing where the
// text ends, and the page break starts a new line. Before, the browser ended the program at the first of them, with the
// open model unsaved.
TEST(XhtmlEditOnX, ComposedTextsOfAnyLengthLandWholeInTheText) {
    const QTemporaryDir composeDir;
    TOwnXSession session = ComposeFileSession(composeDir);
    session.OpenGl = true;
    RUN_ON_OWN_X_SERVER(session);
    UseLayoutWithComposeKey({QStringLiteral("us"), QStringLiteral("-variant"), QStringLiteral("intl")});

    DefinitieEditor fiets(
        SourcePath(QStringLiteral("voorbeelden/fietsenstalling-relatiesoort.xml")), QStringLiteral("Fiets"),
        [](const DomNode& definitie) { SetXhtml(definitie, QStringLiteral("<xhtml:p>Tekst.</xhtml:p>")); });
    ASSERT_GE(fiets.row, 0);

    EXPECT_EQ(fiets.edit(
                  [](TXhtmlEditDialog& dialog) {
                      EXPECT_TRUE(waitUntil([&] { return EditorText(dialog) == QStringLiteral("abcd🇳🇱Tekst.\n"); }))
                          << EditorText(dialog).toStdString();
                      Xdotool(
                          QStringLiteral("key --delay 100 Multi_key j c z Multi_key j m Multi_key j p").split(u' '));
                      EXPECT_TRUE(waitUntil([&] {
                          return EditorText(dialog) == QStringLiteral("abcd🇳🇱xyz<b>&amp;een\ntweeTekst.\n");
                      })) << EditorText(dialog).toStdString();
                      ClickOk(dialog);
                  },
                  QStringLiteral("Multi_key j w Multi_key j f").split(u' ')),
              int(QDialog::Accepted));
    EXPECT_EQ(XhtmlPlainText(fiets.definitie), QStringLiteral("abcd🇳🇱xyz<b>&amp;een tweeTekst."));
    EXPECT_TRUE(fiets.dialogs.entries.isEmpty()) << fiets.dialogs.texts().join(u'\n').toStdString();
}
