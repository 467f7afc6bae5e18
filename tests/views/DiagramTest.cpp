// The UML view's diagram for a scope, its links back into the model, and the export, which writes the user's file
// only when there is a whole picture to write.

#include "Diagram.h"
#include "Constants.h"
#include "DiagramDrawing.h"
#include "Errors.h"
#include "JavaAPI.h"
#include "ModelPipeline.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"
#include "ViewFixtures.h"
#include "XmlHelpers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <functional>

#include <signal.h>

using namespace trevolo;

namespace {

const QString& P = test::ViewsIdPrefix;

TEST(DiagramView, SelectionGivesThePackageAndTheBoxToHighlight) {
    const DomDocument model = test::ReferencesModel();
    const DomNode attribute = FindElementById(model, P + "05");
    const struct {
        const char* name;
        DomNode element;
        QString packageId;
        QString selectedId;
    } cases[] = {
        {"nothing", DomNode(), "", ""},
        {"information model", model.documentElement(), "", ""},
        {"package", FindElementById(model, P + "02"), P + "02", ""},
        {"object type", FindElementById(model, P + "04"), P + "02", P + "04"},
        {"attribute type", attribute, P + "02", P + "04"},
        {"wrapper in an object type", attribute.parentNode(), P + "02", P + "04"},
        {"datatype", FindElementById(model, P + "03"), P + "02", P + "03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TDiagramSelection selection = DiagramSelectionOf(c.element);
        EXPECT_EQ(selection.PackageId, c.packageId);
        EXPECT_EQ(selection.SelectedElementId, c.selectedId);
    }
}

TEST(DiagramView, ScopesDrawThePackageOrTheCheckedElements) {
    test::RecordingDialogs dialogs;
    const DomDocument model = test::ReferencesModel();
    const DomNode attribute = FindElementById(model, P + "05");
    EXPECT_EQ(MakeScopeDiagram(model, TDiagramScope::PackageOfSelection, attribute, {}),
              MakeDiagram(model, P + "02", P + "04"));
    EXPECT_EQ(MakeScopeDiagram(model, TDiagramScope::PackageOfSelection, DomNode(), {}), MakeDiagram(model));
    const QString checked = MakeScopeDiagram(model, TDiagramScope::CheckedElements, attribute,
                                             {FindElementById(model, P + "07"), FindElementById(model, P + "03")});
    EXPECT_EQ(checked, MakeCheckedDiagram(model, {P + "07", P + "03"}));
    EXPECT_TRUE(checked.contains(u"Bundel"));
    EXPECT_FALSE(checked.contains(u"Boek"));
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

TEST(DiagramView, LinksSelectTheirElementWithoutTrustingTheId) {
    const DomDocument model = test::ReferencesModel();
    const struct {
        const char* name;
        QString url;
        bool isLink;
        QString elementId;
    } cases[] = {
        {"element", DiagramLinkBase + "#" + P + "04", true, P + "04"},
        {"gone from the model", DiagramLinkBase + "#" + P + "99", true, ""},
        {"no id", DiagramLinkBase, true, ""},
        {"quotes", DiagramLinkBase + "#\"]|//*[@id=\"" + P + "04", true, ""},
        {"not a uuid", DiagramLinkBase + "#Boek", true, ""},
        {"other page", "http://example.invalid/#" + P + "04", false, ""},
        {"base in another case", DiagramLinkBase.toUpper() + "#" + P + "04", false, ""},
        {"blank page", "about:blank", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TDiagramLink link = DiagramLinkTarget(model, c.url);
        EXPECT_EQ(link.IsDiagramLink, c.isLink);
        EXPECT_EQ(link.Element.attribute(QStringLiteral("id")), c.elementId);
    }
}

TEST(DiagramView, ExportFileNameIsSettledBeforeAnythingIsAsked) {
    const struct {
        QString chosen;
        int entry;
        QString expected;
    } cases[] = {
        {"/d/Diagram.SVG", 1, "/d/Diagram.svg"}, {"/d/Diagram", 2, "/d/Diagram.png"},
        {"/D.X/model", 3, "/D.X/model.puml"},    {"/d/Model.Puml", 3, "/d/Model.puml"},
        {"/d/model.svg", 2, "/d/model.svg"},     {"/d/model", 9, "/d/model"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DiagramExportFileName(c.chosen, c.entry), c.expected) << c.chosen.toStdString();
    }
}

// Texts the renderer cannot draw: a box left open, and a line break inside a member, on which it breaks down and
// draws its own crash report instead of the diagram.
const struct {
    const char* name;
    QString puml;
    QString reason;
} Undrawable[] = {
    {"syntax error", QStringLiteral("@startuml\nclass A {\n@enduml\n"),
     QStringLiteral("Het UML diagram kon niet worden getekend: PlantUML kon de diagramtekst niet lezen (")},
    {"renderer crash", QStringLiteral("@startuml\nclass A {\n  +a\u2028b: c\n}\n@enduml\n"),
     QStringLiteral("Het UML diagram kon niet worden getekend: PlantUML meldde een fout bij het tekenen (status ")},
};

// The UML page's drawing runs while the event loop turns: only the picture of the drawing started last is delivered,
// a dropped drawing never is, and a text that PlantUML refuses is reported with the message of the drawing in one
// step, for the window to show.
TEST(DiagramView, DrawingDeliversOnlyThePictureStartedLast) {
    test::RecordingDialogs dialogs;
    TDiagramDrawing drawing;
    QStringList delivered;
    QStringList failed;
    QObject::connect(&drawing, &TDiagramDrawing::Drawn, [&](const QString& svg) { delivered.append(svg); });
    QObject::connect(&drawing, &TDiagramDrawing::Failed, [&](const QString& message) { failed.append(message); });
    const auto delivers = [&](qsizetype count) {
        QDeadlineTimer deadline(60000);
        while (delivered.size() + failed.size() < count && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return delivered.size() + failed.size() == count;
    };
    const auto diagramOf = [](const char* name) { return QStringLiteral("@startuml\nclass %1\n@enduml\n").arg(name); };

    drawing.Start(diagramOf("Alfa"));
    EXPECT_TRUE(drawing.IsDrawing());
    drawing.Start(diagramOf("Beta"));
    ASSERT_TRUE(delivers(1));
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_TRUE(delivered[0].contains(u"Beta"));
    EXPECT_FALSE(drawing.IsDrawing());

    drawing.Start(diagramOf("Gamma"));
    drawing.Cancel();
    EXPECT_FALSE(drawing.IsDrawing());
    drawing.Start(diagramOf("Delta"));
    ASSERT_TRUE(delivers(2));
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_TRUE(delivered[1].contains(u"Delta"));

    const QString refused = QStringLiteral("@startuml\nclass \"Alfa\nBeta -->\n@enduml\n");
    // The renderer's reason, as an export of the same text gives it.
    QTemporaryDir dir;
    QString expected;
    try {
        ExportDiagram(refused, dir.filePath(QStringLiteral("d.svg")), TDiagramFormat::Svg);
    } catch (const EJavaFailure& failure) {
        expected = failure.message();
    }
    ASSERT_FALSE(expected.isEmpty());
    drawing.Start(refused);
    ASSERT_TRUE(delivers(3));
    EXPECT_EQ(delivered.size(), 2);
    EXPECT_EQ(failed, QStringList{expected});
    EXPECT_TRUE(dialogs.entries.isEmpty()) << "the window shows the failure, once";
}

TEST(DiagramView, ExportWritesAWholePictureOrNothing) {
    test::RecordingDialogs dialogs;
    QTemporaryDir dir;
    const QString puml = MakeDiagram(test::ReferencesModel());

    const QString text = dir.filePath(QStringLiteral("d.puml"));
    ExportDiagram(puml, text, TDiagramFormat::PlantUml);
    EXPECT_EQ(test::ReadBytes(text), QByteArray("\xEF\xBB\xBF") + puml.toUtf8());
    const QString svg = dir.filePath(QStringLiteral("d.svg"));
    ExportDiagram(puml, svg, TDiagramFormat::Svg);
    // An SVG file is XML: the relation arrows ("-->") must not end up inside a comment.
    EXPECT_EQ(LoadDocumentFromFile(svg).documentElement().nodeName(), QStringLiteral("svg"));
    const QString png = dir.filePath(QStringLiteral("d.png"));
    ExportDiagram(puml, png, TDiagramFormat::Png);
    EXPECT_TRUE(test::ReadBytes(png).startsWith("\x89PNG"));
    EXPECT_TRUE(dialogs.entries.isEmpty());

    // Nothing to draw, or a text the renderer refuses: the files stay as they were.
    const QByteArray before = test::ReadBytes(png);
    try {
        ExportDiagram(QStringLiteral(" \n"), png, TDiagramFormat::Png);
        ADD_FAILURE() << "an empty diagram was exported";
    } catch (const ETransformError& error) {
        EXPECT_EQ(error.message(), NoDiagramToExportMessage);
    }
    for (const auto& c : Undrawable) {
        SCOPED_TRACE(c.name);
        for (const TDiagramFormat format : {TDiagramFormat::Png, TDiagramFormat::Svg}) {
            const QString target = format == TDiagramFormat::Png ? png : svg;
            const QByteArray old = test::ReadBytes(target);
            try {
                ExportDiagram(c.puml, target, format);
                ADD_FAILURE() << "a broken diagram was exported";
            } catch (const EJavaFailure& error) {
                // The renderer's reason is the one message, for the caller to show.
                EXPECT_TRUE(error.message().startsWith(c.reason)) << error.message().toStdString();
            }
            EXPECT_EQ(test::ReadBytes(target), old);
        }
        // The page shows no picture either, for the same reason.
        try {
            test::DrawnForTheView(c.puml);
            ADD_FAILURE() << "a broken diagram was drawn";
        } catch (const EJavaFailure& error) {
            EXPECT_TRUE(error.message().startsWith(c.reason)) << error.message().toStdString();
        }
        EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    }
    EXPECT_EQ(test::ReadBytes(png), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

// A model of one package with `count` object types of five attributes each, every one related to the next (drawn
// one below the other) or the first related to all others (drawn side by side).
enum class TLayout { Chain, Star };
QString ObjectTypesModel(int count, TLayout layout) {
    const QString mim = QStringLiteral("http://www.geostandaarden.nl/mim/mim-core/1.2");
    const QString ref = QStringLiteral("http://www.geostandaarden.nl/mim/mim-ref/1.0");
    const QString xlink = QStringLiteral("http://www.w3.org/1999/xlink");
    const auto id = [](int n) { return QStringLiteral("6d1a0c00-0000-4000-8000-%1").arg(n, 12, 10, QChar(u'0')); };
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(mim, QStringLiteral("mim"));
    w.writeNamespace(ref, QStringLiteral("mim-ref"));
    w.writeNamespace(xlink, QStringLiteral("xlink"));
    w.writeStartElement(mim, QStringLiteral("Informatiemodel"));
    w.writeAttribute(QStringLiteral("id"), id(900000));
    w.writeTextElement(mim, QStringLiteral("naam"), QStringLiteral("Groot"));
    w.writeTextElement(mim, QStringLiteral("relatiemodelleringstype"), QStringLiteral("Relatiesoort leidend"));
    w.writeTextElement(mim, QStringLiteral("MIMVersie"), QStringLiteral("1.2"));
    w.writeStartElement(mim, QStringLiteral("packages"));
    w.writeStartElement(mim, QStringLiteral("Domein"));
    w.writeAttribute(QStringLiteral("id"), id(900001));
    w.writeTextElement(mim, QStringLiteral("naam"), QStringLiteral("Alles"));
    w.writeStartElement(mim, QStringLiteral("objecttypen"));
    for (int o = 0; o < count; ++o) {
        w.writeStartElement(mim, QStringLiteral("Objecttype"));
        w.writeAttribute(QStringLiteral("id"), id(o * 100));
        w.writeTextElement(mim, QStringLiteral("naam"), QStringLiteral("Objecttype %1").arg(o));
        w.writeTextElement(mim, QStringLiteral("indicatieAbstractObject"), QStringLiteral("false"));
        w.writeStartElement(mim, QStringLiteral("attribuutsoorten"));
        for (int a = 1; a <= 5; ++a) {
            w.writeStartElement(mim, QStringLiteral("Attribuutsoort"));
            w.writeAttribute(QStringLiteral("id"), id(o * 100 + a));
            w.writeTextElement(mim, QStringLiteral("naam"), QStringLiteral("attribuut %1").arg(a));
            w.writeStartElement(mim, QStringLiteral("type"));
            w.writeTextElement(mim, QStringLiteral("Datatype"), QStringLiteral("CharacterString"));
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
        QList<int> targets;
        if (layout == TLayout::Chain && o + 1 < count) {
            targets.append(o + 1);
        } else if (layout == TLayout::Star && o == 0) {
            for (int t = 1; t < count; ++t) {
                targets.append(t);
            }
        }
        w.writeStartElement(mim, QStringLiteral("relatiesoorten"));
        for (int i = 0; i < targets.size(); ++i) {
            const int t = targets.at(i);
            w.writeStartElement(mim, QStringLiteral("Relatiesoort"));
            w.writeAttribute(QStringLiteral("id"), id(o * 100 + 50 + i));
            w.writeTextElement(mim, QStringLiteral("naam"), QStringLiteral("naar %1").arg(t));
            w.writeStartElement(mim, QStringLiteral("doel"));
            w.writeStartElement(ref, QStringLiteral("ObjecttypeRef"));
            w.writeAttribute(xlink, QStringLiteral("href"), u'#' + id(t * 100));
            w.writeCharacters(QStringLiteral("Objecttype %1").arg(t));
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndDocument();
    return out;
}

QSize SvgSize(const QByteArray& svg) {
    static const QRegularExpression viewBox(QStringLiteral("viewBox=\"0 0 (\\d+) (\\d+)\""));
    const QRegularExpressionMatch match = viewBox.match(QString::fromUtf8(svg.left(2000)));
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
}

// From the header chunk that opens every PNG file.
QSize PngSize(const QByteArray& png) {
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n")) {
        return {};
    }
    const auto number = [&](int at) {
        return (uchar(png[at]) << 24) | (uchar(png[at + 1]) << 16) | (uchar(png[at + 2]) << 8) | uchar(png[at + 3]);
    };
    return {number(16), number(20)};
}

// PlantUML cuts a PNG at 4,096 pixels unless told otherwise; the export holds the whole diagram.
TEST(DiagramView, PngExportHoldsTheWholeDiagram) {
    test::RecordingDialogs dialogs;
    QTemporaryDir dir;
    const struct {
        const char* name;
        TLayout layout;
        int objectTypes;
    } cases[] = {
        {"tall", TLayout::Chain, 40},
        {"wide", TLayout::Star, 40},
        // Longer than a side of the square that the renderer draws in first.
        {"very wide", TLayout::Star, 60},
    };
    for (const auto& [name, layout, objectTypes] : cases) {
        SCOPED_TRACE(name);
        const QString puml = MakeDiagram(test::OpenModelText(ObjectTypesModel(objectTypes, layout)));
        const QString svg = dir.filePath(QStringLiteral("%1.svg").arg(name));
        const QString png = dir.filePath(QStringLiteral("%1.png").arg(name));
        ExportDiagram(puml, svg, TDiagramFormat::Svg);
        ExportDiagram(puml, png, TDiagramFormat::Png);
        const QSize svgSize = SvgSize(test::ReadBytes(svg));
        const QSize pngSize = PngSize(test::ReadBytes(png));
        EXPECT_GT(std::max(svgSize.width(), svgSize.height()), 4096 + 500) << "the diagram is not large enough";
        // The two renderers round the picture's size each their own way.
        EXPECT_NEAR(pngSize.width(), svgSize.width(), 2);
        EXPECT_NEAR(pngSize.height(), svgSize.height(), 2);
    }
    EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.entries.value(0).text.toStdString();
}

// A picture that would need more memory than the renderer may take is refused, not written cut off.
TEST(DiagramView, PngTooLargeToDrawIsRefused) {
    test::RecordingDialogs dialogs;
    QTemporaryDir dir;
    // About 7,900 by 16,900 pixels: 133 million. A sequence diagram needs no Graphviz, so it is drawn quickly.
    QString puml = QStringLiteral("@startuml\nskinparam shadowing false\n");
    for (int i = 0; i < 1200; ++i) {
        puml += QStringLiteral("a%1 -> a%2\n").arg(i % 150).arg((i + 1) % 150);
    }
    puml += QStringLiteral("@enduml\n");
    const QString png = dir.filePath(QStringLiteral("groot.png"));
    try {
        ExportDiagram(puml, png, TDiagramFormat::Png);
        ADD_FAILURE() << "the picture was written";
    } catch (const EJavaFailure& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Het UML diagram is te groot om als PNG")))
            << error.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_TRUE(dialogs.entries.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 0);
}

// A system property of the Java side, set for the life of the object. PlantUML looks for Graphviz's program there
// before it looks in the environment, at every diagram.
class ScopedJavaProperty {
public:
    ScopedJavaProperty(const char* name, const QString& value) : m_name(name) {
        GetJavaAPI();
        JavaBridgeInstance->SetJavaVmCreated(true);
        call("setProperty", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", value);
    }
    ~ScopedJavaProperty() { call("clearProperty", "(Ljava/lang/String;)Ljava/lang/String;", QString()); }

private:
    void call(const char* method, const char* signature, const QString& value) {
        const jclass system = FindJavaClass("java/lang/System");
        const jmethodID id = GetJavaStaticMethodID(system, method, signature);
        const jstring name = StringToJString(QString::fromLatin1(m_name));
        const jstring text = value.isNull() ? nullptr : StringToJString(value);
        JNIEnv* environment = JavaBridgeInstance->Environment();
        const jobject previous = text ? environment->CallStaticObjectMethod(system, id, name, text)
                                      : environment->CallStaticObjectMethod(system, id, name);
        CheckJavaException();
        for (const jobject reference : {jobject(system), jobject(name), jobject(text), previous}) {
            if (reference) {
                environment->DeleteLocalRef(reference);
            }
        }
    }

    const char* m_name;
};

// A renderer that breaks off while it lays out the diagram (Graphviz killed) leaves PlantUML with a picture of its
// failure and a status. The modeller reads in Dutch that the diagram could not be drawn, once, with no name of a Java
// class in it; nothing is written.
TEST(DiagramView, ARendererThatBreaksOffIsToldInDutch) {
    test::RecordingDialogs dialogs;
    QTemporaryDir dir;
    const QString dot = dir.filePath(QStringLiteral("dot"));
    test::WriteTextFile(dot, QStringLiteral("#!/bin/sh\nkill -9 $$\n"));
    ASSERT_TRUE(QFile::setPermissions(dot, QFile::ReadOwner | QFile::ExeOwner));
    const QString puml = MakeDiagram(test::ReferencesModel());
    const ScopedJavaProperty killedRenderer("GRAPHVIZ_DOT", dot);

    const QString expected = QStringLiteral(
        "Het UML diagram kon niet worden getekend: PlantUML meldde een fout bij het tekenen (status 503).");
    const QString target = dir.filePath(QStringLiteral("diagram.svg"));
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"view", [&] { test::DrawnForTheView(puml); }},
        {"export", [&] { ExportDiagram(puml, target, TDiagramFormat::Svg); }},
    };
    for (const auto& [name, road] : roads) {
        SCOPED_TRACE(name);
        try {
            road();
            ADD_FAILURE() << "the diagram was drawn";
        } catch (const ETrevoloError& error) {
            EXPECT_EQ(error.message(), expected);
        }
    }
    EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(target));
}

// The process of the program `name` that `parent` started, or 0.
pid_t ChildProcess(qint64 parent, const QByteArray& name) {
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!entry.front().isDigit() || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (comm) state ppid ...": the name may hold blanks and parentheses, so the last ")" ends it.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open || line.mid(open + 1, close - open - 1) != name) {
            continue;
        }
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == parent) {
            return static_cast<pid_t>(entry.toInt());
        }
    }
    return 0;
}

// An export that is killed while the renderer draws leaves nothing in the temporary folder, nor at the target.
TEST(DiagramView, KilledExportLeavesNothingBehind) {
    QTemporaryDir work;
    QTemporaryDir temporary;
    const QString model = work.filePath(QStringLiteral("groot.xml"));
    test::WriteTextFile(model, ObjectTypesModel(40, TLayout::Chain));
    for (const char* extension : {"png", "svg"}) {
        SCOPED_TRACE(extension);
        const QString target = work.filePath(QStringLiteral("diagram.%1").arg(extension));
        QProcess pipe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        pipe.setProcessEnvironment(environment);
        pipe.start(test::ModelpipePath(), {QStringLiteral("diagram"), model, target});
        ASSERT_TRUE(pipe.waitForStarted());
        // Graphviz runs while the picture is made: the moment to kill the export.
        pid_t dot = 0;
        while (dot == 0 && pipe.state() == QProcess::Running) {
            pipe.waitForFinished(5);
            dot = ChildProcess(pipe.processId(), "dot");
        }
        ASSERT_NE(dot, 0) << "the export ended before the renderer was seen at work, with exit code " << pipe.exitCode()
                          << ": " << pipe.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(pipe.processId()), SIGKILL);
        ::kill(dot, SIGKILL);
        pipe.waitForFinished();
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

} // namespace
