// What every read road reads: the file is opened once and the bytes read there are all that the roads use, so a path
// swapped for something else (a FIFO that blocks) after it was checked is never opened; the bytes are taken alike
// on every road, whatever their encoding marks; and a temporary file that can't be made names its folder.

#include "JavaAPI.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

using namespace trevolo;

namespace {

const QString Model = QStringLiteral("voorbeelden/fietsenstalling-relatiesoort.xml");
const QString Naam = QStringLiteral("Fietsenstalling");

class ReadRoads : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(inputs.isValid() && outputs.isValid()); }

    QString input(const QString& name, const QByteArray& content) {
        QFile file(inputs.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }
    QString output(const QString& name) { return outputs.filePath(name); }

    // The model as MIM XML, as RDF in `format` (written by the program itself), or as TriX.
    QByteArray modelAs(const QString& format) {
        if (format == QStringLiteral("xml")) {
            return test::ReadBytes(test::SourcePath(Model));
        }
        const QString exported = output(QStringLiteral("export.%1").arg(format));
        EXPECT_EQ(test::Modelpipe({"export", test::SourcePath(Model), format == "trix" ? "turtle" : format, exported}),
                  0);
        if (format != QStringLiteral("trix")) {
            return test::ReadBytes(exported);
        }
        test::RecordingDialogs dialogs;
        return GetJavaAPI().ConvertRDF(test::ReadTextFile(exported), "turtle", "trix").toUtf8();
    }

    QTemporaryDir inputs;
    QTemporaryDir outputs;
};

// The name of the model that `modelpipe import` made of `file` read as `format`, or the messages when it failed.
QString openedName(const QString& file, const QString& format, const QString& target) {
    QString errors;
    if (test::Modelpipe({"import", file, format, target}, &errors) != 0) {
        return errors.trimmed();
    }
    return SelectNodeText(LoadDocumentFromFile(target).documentElement(), "mim:naam");
}

// Counts, with inotify on the folder, how often each road opens the file it reads: once. A second open, after the
// first one checked what the path is, could meet another file put there in between.
TEST_F(ReadRoads, EveryRoadOpensTheFileOnce) {
    QByteArray mim11 = modelAs("xml");
    mim11.replace("mim-core/1.2", "mim-core/1.1").replace("relatiemodelleringstype>", "relatiemodelleringtype>");
    const QByteArray rdfXml = modelAs("rdf-xml");
    const struct {
        QString file;
        QStringList arguments; // after the input file
    } roads[] = {
        {input("model.xml", modelAs("xml")), {"xml", output("1.xml")}},
        {input("model-1.1.xml", mim11), {"mim11", output("2.xml")}},
        {input("model.rdf", rdfXml), {"rdf-xml", output("3.xml")}},
        {input("model-rdf.xml", rdfXml), {"xml", output("4.xml")}}, // the document element decides
        {input("model.ttl", modelAs("turtle")), {"turtle", output("5.xml")}},
        {input("model.trix", modelAs("trix")), {"trix", output("6.xml")}},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE((QFileInfo(road.file).fileName() + " as " + road.arguments.first()).toStdString());
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        // With the closes watched too, two opens are never the identical consecutive events that inotify merges.
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(inputs.path()).constData(), IN_OPEN | IN_CLOSE_NOWRITE),
                  0);
        QString errors;
        const QString format = road.arguments.first();
        const QStringList arguments = format == QStringLiteral("xml")
                                          ? QStringList{"export", road.file, "xml", road.arguments.last()}
                                          : QStringList{"import", road.file, format, road.arguments.last()};
        const int exitCode = test::Modelpipe(arguments, &errors);
        int opens = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t got = ::read(watch, buffer, sizeof buffer); got > 0; got = ::read(watch, buffer, sizeof buffer)) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_OPEN) != 0 && event->len > 0 &&
                    QFile::decodeName(event->name) == QFileInfo(road.file).fileName()) {
                    ++opens;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        ::close(watch);
        ASSERT_EQ(exitCode, 0) << errors.toStdString();
        EXPECT_EQ(SelectNodeText(LoadDocumentFromFile(road.arguments.last()).documentElement(), "mim:naam"), Naam);
        EXPECT_EQ(opens, 1);
    }
}

// A byte-order mark written twice (a tool that added one to a file that had one) and an XML format in UTF-16 open
// alike on every road that reads them.
TEST_F(ReadRoads, EncodingMarksAreTakenAlikeOnEveryRoad) {
    const QByteArray utf8Mark = "\xEF\xBB\xBF";
    const auto utf16 = [](const QByteArray& utf8) {
        QString text = QString::fromUtf8(utf8);
        if (text.startsWith(QChar(0xFEFF))) {
            text.remove(0, 1);
        }
        text.replace(QRegularExpression(R"(^<\?xml[^>]*\?>)"),
                     QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"));
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(text));
    };
    const auto twiceMarked = [&](const QByteArray& bytes) {
        return utf8Mark + utf8Mark + (bytes.startsWith(utf8Mark) ? bytes.mid(3) : bytes);
    };
    const struct {
        QString name;
        const char* format;
        QByteArray bytes;
    } cases[] = {
        {"dubbel.xml", "xml", twiceMarked(modelAs("xml"))},
        {"dubbel.rdf", "rdf-xml", twiceMarked(modelAs("rdf-xml"))},
        {"dubbel.trix", "trix", twiceMarked(modelAs("trix"))},
        {"dubbel.ttl", "turtle", twiceMarked(modelAs("turtle"))},
        {"dubbel.nt", "n-triples", twiceMarked(modelAs("n-triples"))},
        {"dubbel.jsonld", "json-ld", twiceMarked(modelAs("json-ld"))},
        {"utf16.xml", "xml", utf16(modelAs("xml"))},
        {"utf16.rdf", "rdf-xml", utf16(modelAs("rdf-xml"))},
        {"utf16.trix", "trix", utf16(modelAs("trix"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(openedName(input(c.name, c.bytes), c.format, output(c.name + ".xml")), Naam);
    }
}

// A folder for temporary files that can't take one: the message names the folder (the file has no name yet) and
// why, and nothing is written anywhere else (a folder that is not there is no reason to use the working folder).
TEST_F(ReadRoads, TemporaryFolderThatTakesNoFileIsNamed) {
    const QString notAFolder = input("geen-map", "");
    const struct {
        const char* name;
        QString folder;
        QString reason;
    } cases[] = {
        {"not a folder", notAFolder, "dat is geen map"},
        {"no such folder", inputs.filePath("weg"), "die map bestaat niet"},
        {"below no such folder", inputs.filePath("weg/tmp"), "die map bestaat niet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir working;
        // Watched while the command runs: a file made there and removed again is seen as well.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(working.path()).constData(), IN_CREATE), 0);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", c.folder);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(working.path());
        process.start(test::ModelpipePath(), {"export", test::SourcePath(Model), "turtle", output("model.ttl")});
        ASSERT_TRUE(process.waitForFinished(120000));
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        EXPECT_NE(process.exitCode(), 0);
        EXPECT_EQ(errors,
                  QStringLiteral("Het model kon niet worden weggeschreven: er kon geen tijdelijk bestand worden "
                                 "aangemaakt in de map voor tijdelijke bestanden %1 (%2).")
                      .arg(c.folder, c.reason));
        EXPECT_FALSE(QFile::exists(output("model.ttl")));
        alignas(inotify_event) char buffer[4096];
        EXPECT_LT(::read(watch, buffer, sizeof buffer), 0) << "a file was made in the working folder";
        ::close(watch);
    }
}

} // namespace
