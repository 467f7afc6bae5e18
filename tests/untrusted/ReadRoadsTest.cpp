// Files the roads use besides the model's own: a temporary file that can't be made names its folder.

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

// A folder for temporary files that can't take one: the message names the folder (the file has no name yet) and
// why.
TEST_F(ReadRoads, TemporaryFolderThatTakesNoFileIsNamed) {
    const QString notAFolder = input("geen-map", "");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", notAFolder);
    process.setProcessEnvironment(environment);
    process.start(test::ModelpipePath(), {"export", test::SourcePath(Model), "turtle", output("model.ttl")});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_EQ(errors, QStringLiteral("Het model kon niet worden weggeschreven: er kon geen tijdelijk bestand worden "
                                     "aangemaakt in de map voor tijdelijke bestanden %1 (dat is geen map).")
                          .arg(notAFolder));
    EXPECT_FALSE(QFile::exists(output("model.ttl")));
}

} // namespace
