// The "Rich Text Editor" with its page in a browser: what the page is given, what OK stores, and what "Annuleren"
// and a broken answer leave alone.

#include "GridFixtures.h"
#include "GridTestSupport.h"
#include "RecordingDialogs.h"
#include "RichTextSupport.h"
#include "StartUp.h"
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "XhtmlContent.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <iterator>

#include <unistd.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

class XhtmlEditDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        doc = OpenGridModel();
        definitie = Named(doc, "mim:Objecttype", "Persoon").selectSingleNode(QStringLiteral("mim:definitie"));
        ASSERT_FALSE(definitie.isNull());
    }

    // The dialog shown on the definition, once the page has its content.
    std::unique_ptr<TXhtmlEditDialog> open() {
        auto dialog = std::make_unique<TXhtmlEditDialog>(nullptr);
        dialog->setWindowTitle(GetEditorAttribute(definitie, QStringLiteral("title")));
        dialog->SetXHTMLParentElem(definitie);
        dialog->show();
        EXPECT_FALSE(dialog->OKButton->isEnabled()) << "OK before the page has the content";
        EXPECT_TRUE(waitUntil([&] { return dialog->IsContentPosted(); })) << "the page never got the content";
        // The page has shown it once Quill holds more than its empty line.
        EXPECT_TRUE(waitUntil([&] { return script(*dialog, QStringLiteral("quill.getLength()")).toInt() > 1; }));
        return dialog;
    }
    // OK, and the answer handled: true when the dialog closed with OK.
    static bool ok(TXhtmlEditDialog& dialog) {
        dialog.OKButton->click();
        waitUntil([&] { return !dialog.isVisible() || !dialogsEntries().isEmpty(); });
        return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    }
    static QList<RecordingDialogs::Entry>& dialogsEntries() { return current->entries; }

    TemporaryHome home;
    RecordingDialogs dialogs;
    DomDocument doc;
    DomNode definitie;
    static RecordingDialogs* current;

public:
    XhtmlEditDialogTest() { current = &dialogs; }
};
RecordingDialogs* XhtmlEditDialogTest::current = nullptr;

// A picture of one pixel.
const QByteArray TinyPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

} // namespace

TEST_F(XhtmlEditDialogTest, OkWithoutChangesKeepsTheMeaningOfParagraphsBoldAListAndALink) {
    SetXhtml(definitie, RichFixture);
    const QString before = BodyMeaning(definitie);
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Definitie"));
    EXPECT_TRUE(dialog->OKButton->isEnabled());
    const QString shown = script(*dialog, QStringLiteral("quill.getText()")).toString();
    EXPECT_EQ(shown, QStringLiteral("Een fiets met trappers.\nwiel\nstuur\nZie de norm & meer.\n"));
    ASSERT_TRUE(ok(*dialog)) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(BodyMeaning(definitie), before);
    EXPECT_EQ(definitie.selectNodes(QStringLiteral("*")).size(), 1) << "one xhtml:body";
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

TEST_F(XhtmlEditDialogTest, PlainTextIsShownAsTextAndBecomesXhtmlOnlyWithAnEditAndOk) {
    definitie.setText(QStringLiteral("Een <fiets> & \"trappers\""));
    const QString before = doc.xml();
    {
        auto dialog = open();
        EXPECT_EQ(script(*dialog, QStringLiteral("quill.getText()")).toString(),
                  QStringLiteral("Een <fiets> & \"trappers\"\n"));
        dialog->CancelButton->click();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    EXPECT_EQ(doc.xml(), before) << "Annuleren writes nothing";
    {
        auto dialog = open();
        ASSERT_TRUE(ok(*dialog));
    }
    EXPECT_EQ(doc.xml(), before) << "OK without an edit writes nothing";
    auto dialog = open();
    script(*dialog, QStringLiteral("quill.insertText(quill.getLength() - 1, '!', 'user'); true"));
    ASSERT_TRUE(ok(*dialog));
    EXPECT_EQ(BodyMeaning(definitie), QStringLiteral("<body><p>Een <fiets> & \"trappers\"!</p></body>"));
    EXPECT_EQ(XhtmlPlainText(definitie), QStringLiteral("Een <fiets> & \"trappers\"!"));
}

TEST_F(XhtmlEditDialogTest, AnnulerenAfterEditsLeavesTheElementByteIdentical) {
    SetXhtml(definitie, RichFixture);
    const QString before = doc.xml();
    auto dialog = open();
    script(*dialog, TypeBoldAndList);
    dialog->CancelButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // An answer the page might still send is not stored either.
    script(*dialog, QStringLiteral("sendHTMLToHostApp()"));
    QTest::qWait(200);
    EXPECT_EQ(doc.xml(), before);
}

TEST_F(XhtmlEditDialogTest, AnAnswerThatIsNotWellFormedChangesNothingIsReportedAndIsNoReadyAnswer) {
    SetXhtml(definitie, RichFixture);
    const QString before = doc.xml();
    auto dialog = open();
    script(*dialog, TypeBoldAndList);
    script(*dialog, QStringLiteral("window.goodAnswer = sendHTMLToHostApp;"
                                   "sendHTMLToHostApp = function () {"
                                   "  window.chrome.webview.postMessage('<content><body><p>half</body>'); };"));
    dialog->OKButton->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs.entries.isEmpty(); }));
    ASSERT_EQ(dialogs.entries.size(), 1);
    EXPECT_EQ(dialogs.entries[0].type, TMsgDlgType::mtError);
    EXPECT_TRUE(dialogs.entries[0].text.startsWith(
        QStringLiteral("De tekst uit de editor kon niet worden overgenomen; het metagegeven is niet gewijzigd.")))
        << dialogs.entries[0].text.toStdString();
    EXPECT_TRUE(dialog->isVisible()) << "a broken answer does not close the dialog";
    EXPECT_FALSE(dialog->IsReady());
    EXPECT_EQ(doc.xml(), before);

    // The next OK asks the page again, and only a good answer closes the dialog with OK.
    dialogs.entries.clear();
    script(*dialog, QStringLiteral("sendHTMLToHostApp = window.goodAnswer;"));
    ASSERT_TRUE(ok(*dialog)) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(definitie.selectSingleNode(QStringLiteral("xhtml:body//xhtml:strong[. = 'vet']")));
}

// A definition is someone else's text: what it embeds from an address (a page in a frame, a picture) is never fetched
// while the page shows it. On OK after an edit the editor gives a frame as a link to its address, which stays as text;
// a picture from an address is dropped, and the user is told. A picture held in the text itself stays.
TEST_F(XhtmlEditDialogTest, ThePageFetchesNothingAndOkDropsWhatEmbedsAnAddress) {
    TestHttpServer server;
    server.setAnswer(QStringLiteral("/x"), 200, "<html><body><script>parent.postMessage('binnen', '*')</script>");
    server.setAnswer(QStringLiteral("/y.png"), 200, QByteArray::fromBase64(TinyPng));
    SetXhtml(definitie, QStringLiteral("<xhtml:p>Voor</xhtml:p><xhtml:iframe src=\"%1/x\"/>"
                                       "<xhtml:p><xhtml:img src=\"%1/y.png\"/> en <xhtml:img src=\"data:image/png;"
                                       "base64,%2\"/></xhtml:p><xhtml:p>Na</xhtml:p>")
                            .arg(server.baseUrl(), QString::fromLatin1(TinyPng)));
    auto dialog = open();
    // Quill holds the frame and both pictures, as it would show them.
    EXPECT_EQ(script(*dialog, QStringLiteral("quill.root.querySelectorAll('iframe, img').length")).toInt(), 3);
    QTest::qWait(1500); // time enough for a fetch to reach the server
    EXPECT_TRUE(server.requests().isEmpty()) << server.requests().join(u' ').toStdString();

    // Untouched, the text stays as it was; after an edit it is stored as the editor holds it.
    script(*dialog, QStringLiteral("quill.insertText(quill.getLength() - 1, '!', 'user'); true"));
    ASSERT_TRUE(ok(*dialog)) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(server.requests().isEmpty()) << server.requests().join(u' ').toStdString();
    EXPECT_EQ(BodyMeaning(definitie),
              QStringLiteral("<body><p>Voor</p><a href=%1/x>%1/x</a><p>en <img src=data:image/png;base64,%2></img>"
                             "</p><p>Na!</p></body>")
                  .arg(server.baseUrl(), QString::fromLatin1(TinyPng)));
    ASSERT_EQ(dialogs.entries.size(), 1);
    EXPECT_EQ(dialogs.entries[0].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(dialogs.entries[0].text, ExternalContentDroppedMessage);
}

// A link keeps the address it was written or pasted with, whatever its kind (an anchor, a relative page, a URN, an
// old protocol, a word processor's footnote); only an address that runs script goes, in the page as in what OK
// stores, however it is written. Each is opened with, pasted, and typed into the editor's link box.
TEST_F(XhtmlEditDialogTest, LinksKeepTheirAddressesAndOnlyScriptGoes) {
    // The stylesheet that gives the page a stored text writes an address in HTML's way, with what a URI cannot hold
    // (a blank, a tab, a letter outside ASCII) escaped: the same address, spelled as the page then keeps it.
    const struct {
        const char* href;
        bool kept;
        const char* opened = nullptr; // how the address reads after opening, where that differs
    } cases[] = {
        {"#anker-1", true},
        {"../andere.html", true},
        {"urn:nl:bag:1", true},
        {"ftp://ftp.example.org/bestand.txt", true},
        {"#_ftn1", true},
        {"mailto:info@example.org", true},
        {"https://example.org/?a=1&b=2", true},
        {"data:image/png;base64,iVBORw0KGgo=", true},
        {"javascript:alert(1)", false},
        {" JavaScript:alert(1)", false},
        {"java\tscript:alert(1)", false, "java%09script:alert(1)"},
        {"https://nl.wikipedia.org/wiki/Caf\xC3\xA9", true, "https://nl.wikipedia.org/wiki/Caf%C3%A9"},
        {"vbscript:msgbox(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"data:image/svg+xml,<svg onload=alert(1)>", false},
    };
    // Written as XHTML and as HTML alike: markup characters and the tab as references.
    const auto attribute = [](const char* href) {
        return QString::fromUtf8(href).toHtmlEscaped().replace(u'\t', QStringLiteral("&#9;"));
    };
    QString links;
    QStringList expected;
    QStringList expectedOpened;
    for (const auto& c : cases) {
        links += QStringLiteral("<p><a href=\"%1\">link</a></p>").arg(attribute(c.href));
        expected.append(c.kept ? QString::fromUtf8(c.href) : QStringLiteral("about:blank"));
        expectedOpened.append(c.opened != nullptr ? QString::fromUtf8(c.opened) : expected.last());
    }
    const QString linksInThePage = QStringLiteral("Array.from(quill.root.querySelectorAll('a'), "
                                                  "function (a) { return a.getAttribute('href'); })");
    const struct {
        const char* name;
        bool opensWithLinks;
        std::function<void(TXhtmlEditDialog&)> put;
    } routes[] = {
        // An edit, so that OK stores the text (an untouched OK stores nothing); typed through the page's own editor,
        // where a key sent to the window is lost when the page has not taken the focus yet.
        {"opened with", true,
         [](TXhtmlEditDialog& dialog) {
             script(dialog, QStringLiteral("quill.insertText(quill.getLength() - 1, 'x', 'user'); true"));
         }},
        {"pasted", false,
         [&](TXhtmlEditDialog& dialog) {
             auto* data = new QMimeData;
             data->setHtml(links);
             data->setText(QStringLiteral("link"));
             QGuiApplication::clipboard()->setMimeData(data);
             dialog.Browser()->page()->triggerAction(QWebEnginePage::Paste);
         }},
        {"typed into the link box", false,
         [&](TXhtmlEditDialog& dialog) {
             for (const auto& c : cases) {
                 const QJsonArray href{QString::fromUtf8(c.href)};
                 script(dialog, QStringLiteral("quill.insertText(quill.getLength() - 1, '\\nlink', 'user');"
                                               "quill.setSelection(quill.getLength() - 5, 4, 'user');"
                                               "quill.theme.tooltip.edit('link', '');"
                                               "quill.theme.tooltip.textbox.value = %1[0];"
                                               "quill.theme.tooltip.save(); true")
                                    .arg(QString::fromUtf8(QJsonDocument(href).toJson(QJsonDocument::Compact))));
             }
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        if (route.opensWithLinks) {
            SetXhtml(definitie, QString(links)
                                    .replace(QStringLiteral("<p>"), QStringLiteral("<xhtml:p>"))
                                    .replace(QStringLiteral("</p>"), QStringLiteral("</xhtml:p>"))
                                    .replace(QStringLiteral("<a "), QStringLiteral("<xhtml:a "))
                                    .replace(QStringLiteral("</a>"), QStringLiteral("</xhtml:a>")));
        } else {
            definitie.setText(QStringLiteral("Begin."));
        }
        auto dialog = open();
        script(*dialog, QStringLiteral("quill.setSelection(quill.getLength() - 1, 0); true"));
        route.put(*dialog);
        ASSERT_TRUE(waitUntil([&] {
            return script(*dialog, QStringLiteral("quill.root.querySelectorAll('a').length")).toInt() ==
                   int(std::size(cases));
        }));
        const QStringList& want = route.opensWithLinks ? expectedOpened : expected;
        EXPECT_EQ(script(*dialog, linksInThePage).toStringList(), want) << "in the page";
        ASSERT_TRUE(ok(*dialog)) << dialogs.texts().join(u'\n').toStdString();
        QStringList stored;
        for (const DomNode& link : definitie.selectNodes(QStringLiteral("xhtml:body//xhtml:a"))) {
            stored.append(link.attribute(QStringLiteral("href")));
        }
        EXPECT_EQ(stored, want) << "stored";
        EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    }
}

// Italic switched on and off again, and bold switched on with nothing typed after it, leave the editor's cursor (a span
// around U+FEFF) in its content, and its content as HTML holds the span or the bold element left empty. OK stores
// what was typed and nothing of the cursor.
TEST_F(XhtmlEditDialogTest, FormatsSwitchedOnAndOffStoreNoCursorMarkup) {
    for (const bool boldAfter : {false, true}) {
        SCOPED_TRACE(boldAfter ? "then bold on" : "italic on and off");
        SetXhtml(definitie, QStringLiteral("<xhtml:p>Tekst</xhtml:p>"));
        auto dialog = open();
        QWindow* window = dialog->windowHandle();
        QTest::keyClick(window, Qt::Key_End);
        QTest::keyClick(window, Qt::Key_I, Qt::ControlModifier);
        for (const char c : {' ', 's', 'c', 'h', 'u', 'i', 'n'}) {
            QTest::keyClick(window, c);
        }
        QTest::keyClick(window, Qt::Key_I, Qt::ControlModifier);
        if (boldAfter) {
            QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier);
        }
        ASSERT_TRUE(waitUntil([&] {
            return script(*dialog, QStringLiteral("quill.root.innerHTML"))
                .toString()
                .contains(QStringLiteral("ql-cursor"));
        })) << "the editor holds no cursor of its own";
        ASSERT_TRUE(ok(*dialog)) << dialogs.texts().join(u'\n').toStdString();
        const QString stored = definitie.xml();
        EXPECT_FALSE(stored.contains(QStringLiteral("ql-cursor"))) << stored.toStdString();
        EXPECT_FALSE(stored.contains(QChar(0xFEFF))) << stored.toStdString();
        EXPECT_EQ(BodyMeaning(definitie), QStringLiteral("<body><p>Tekst<em> schuin</em></p></body>"));
    }
}

// Escape leaves the editor as it leaves every dialog of the program, also before its page is there, and stores
// nothing. In the editor's own link box it closes that box first.
TEST_F(XhtmlEditDialogTest, EscapeCancels) {
    SetXhtml(definitie, RichFixture);
    const QString before = doc.xml();
    {
        TXhtmlEditDialog dialog(nullptr);
        dialog.SetXHTMLParentElem(definitie);
        dialog.show();
        QueuedInput(dialog).key(Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !dialog.isVisible(); })) << "Escape while the page loads";
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    }
    auto dialog = open();
    QWindow* window = dialog->windowHandle();
    QTest::keyClick(window, 'x');
    ASSERT_TRUE(
        waitUntil([&] { return script(*dialog, QStringLiteral("quill.getText()")).toString().startsWith(u'x'); }));
    const QString linkBoxShown = QStringLiteral("!quill.theme.tooltip.root.classList.contains('ql-hidden')");
    script(*dialog, QStringLiteral("quill.theme.tooltip.edit('link', ''); true"));
    ASSERT_TRUE(waitUntil([&] { return script(*dialog, linkBoxShown).toBool(); }));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !script(*dialog, linkBoxShown).toBool(); }));
    EXPECT_TRUE(dialog->isVisible()) << "Escape in the link box left the editor";
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !dialog->isVisible(); })) << "Escape in the text";
    EXPECT_EQ(dialog->result(), int(QDialog::Rejected));
    EXPECT_EQ(doc.xml(), before);
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

// Alt with a letter is a menu's key, in the editor as in the rest of the program; the modeller who presses it (say
// Alt+M after bringing the main window to the front) finds no letter of it in the text.
TEST_F(XhtmlEditDialogTest, AltWithALetterTypesNothing) {
    SetXhtml(definitie, QStringLiteral("<xhtml:p>Tekst</xhtml:p>"));
    auto dialog = open();
    QWindow* window = dialog->windowHandle();
    QTest::keyClick(window, Qt::Key_M, Qt::AltModifier);
    QTest::keyClick(window, Qt::Key_B, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(window, 'x');
    ASSERT_TRUE(
        waitUntil([&] { return script(*dialog, QStringLiteral("quill.getText()")).toString().contains(u'x'); }));
    EXPECT_EQ(script(*dialog, QStringLiteral("quill.getText()")).toString(), QStringLiteral("xTekst\n"));
}

// Text from a word processor or a PDF reader holds line breaks as vertical tabs and page breaks as form feeds, which
// no XML file can hold. The editor makes each a new line as it comes in, pasted as plain text or as HTML or committed
// by an input method, and drops any other such character: the page never shows one, the caret stands where the text
// that went in ends (not as far on as the characters that went), and OK stores the lines.
TEST_F(XhtmlEditDialogTest, ControlCharactersBecomeNewLinesOrGo) {
    const QString pasted = QStringLiteral("een\vtwee\fdrie") + QChar(1) + QStringLiteral(" ");
    const struct {
        const char* name;
        std::function<void(TXhtmlEditDialog&)> put;
    } routes[] = {
        {"pasted as text",
         [&](TXhtmlEditDialog& dialog) {
             QGuiApplication::clipboard()->setText(pasted);
             dialog.Browser()->page()->triggerAction(QWebEnginePage::Paste);
         }},
        {"pasted as HTML",
         [&](TXhtmlEditDialog& dialog) {
             auto* data = new QMimeData;
             data->setHtml(QStringLiteral("<span>%1</span>").arg(pasted));
             data->setText(pasted);
             QGuiApplication::clipboard()->setMimeData(data);
             dialog.Browser()->page()->triggerAction(QWebEnginePage::Paste);
         }},
        {"committed by an input method",
         [&](TXhtmlEditDialog& dialog) {
             QInputMethodEvent commit;
             commit.setCommitString(pasted);
             QCoreApplication::sendEvent(dialog.Browser()->focusProxy(), &commit);
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        definitie.setText(QStringLiteral("Begin."));
        auto dialog = open();
        script(*dialog, QStringLiteral("quill.setSelection(0, 0); true"));
        route.put(*dialog);
        ASSERT_TRUE(waitUntil([&] {
            return script(*dialog, QStringLiteral("quill.getText()")).toString().contains(u"drie");
        })) << script(*dialog, QStringLiteral("quill.getText()")).toString().toStdString();
        EXPECT_EQ(script(*dialog, QStringLiteral("quill.getText()")).toString(),
                  QStringLiteral("een\ntwee\ndrie Begin.\n"));
        EXPECT_EQ(script(*dialog, QStringLiteral("quill.getSelection().index")).toInt(), 14);
        ASSERT_TRUE(ok(*dialog)) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(BodyMeaning(definitie), QStringLiteral("<body><p>een</p><p>twee</p><p>drie Begin.</p></body>"));
        EXPECT_TRUE(dialogs.entries.isEmpty());
    }
}

// As root without the sandbox variable the browser engine would end the process when the dialog made its page: the
// dialog says why instead, OK stays off and "Annuleren" leaves the element as it was.
TEST_F(XhtmlEditDialogTest, WithoutABrowserEngineTheDialogSaysWhyAndChangesNothing) {
    if (getuid() != 0) {
        GTEST_SKIP() << "runs as root only";
    }
    const QString before = doc.xml();
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    TXhtmlEditDialog dialog(nullptr);
    dialog.SetXHTMLParentElem(definitie);
    dialog.show();
    QApplication::processEvents();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    EXPECT_EQ(dialog.Browser(), nullptr);
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("BrowserProblemLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), BrowserEngineAsRootMessage);
    EXPECT_FALSE(dialog.OKButton->isEnabled());
    dialog.CancelButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_EQ(doc.xml(), before);
    EXPECT_TRUE(dialogs.entries.isEmpty());
}
