// What the program writes for the published models and for generated ones, compared with what it wrote when the
// outputs under tests/fixtures/recorded were recorded: the edit structure, the save, the validation findings and
// the Turtle export (as a graph) and its import. Work on speed or memory must leave every byte as it was.
//
// The UUIDs that an open gives to ids of another form differ from run to run; each output names them by the order in
// which they first appear in the save of the same run (or in the output itself), which keeps every difference.
//
// To record anew (only when an output is meant to change): TREVOLO_RECORD_OUTPUTS=1 ctest -R RecordedOutputs

#include "JavaAPI.h"
#include "ModelGenerator.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

const QRegularExpression& UuidPattern() {
    static const QRegularExpression uuid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    return uuid;
}

// Every UUID of `text` named by its first place in `reference` ("u1", "u2", ...); one that `reference` lacks is
// named by its first place in `text` ("n1", ...), or "NEW" when `unknownAsNew` (an RDF export sorted afterwards).
QString NameUuids(const QString& text, const QString& reference, bool unknownAsNew = false) {
    QHash<QString, QString> names;
    for (const QRegularExpressionMatch& match : UuidPattern().globalMatch(reference)) {
        if (!names.contains(match.captured())) {
            names.insert(match.captured(), QStringLiteral("u%1").arg(names.size() + 1));
        }
    }
    int unknown = 0;
    QString result;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : UuidPattern().globalMatch(text)) {
        result += QStringView(text).mid(last, match.capturedStart() - last);
        auto it = names.find(match.captured());
        if (it == names.end()) {
            it = names.insert(match.captured(),
                              unknownAsNew ? QStringLiteral("NEW") : QStringLiteral("n%1").arg(++unknown));
        }
        result += it.value();
        last = match.capturedEnd();
    }
    return result + text.mid(last);
}

// The graph as sorted N-Triples, blank nodes unnamed: two isomorphic exports give the same lines.
QString GraphText(const QString& turtle, const QString& reference) {
    const QString nTriples = GetJavaAPI().ConvertRDF(turtle, "turtle", "n-triples");
    static const QRegularExpression blank("_:[A-Za-z0-9]+");
    QStringList lines = NameUuids(nTriples, reference, true).replace(blank, "_:b").split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines.join(u'\n') + u'\n';
}

// Where two texts first part, with the line on each side.
std::string FirstDifference(const QString& actual, const QString& expected) {
    const QStringList a = actual.split(u'\n');
    const QStringList e = expected.split(u'\n');
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        if (a.value(i) != e.value(i) || i >= a.size() || i >= e.size()) {
            return QStringLiteral("line %1 of %2 (recorded %3 lines)\n  now:      %4\n  recorded: %5")
                .arg(i + 1)
                .arg(a.size())
                .arg(e.size())
                .arg(a.value(i).left(300), e.value(i).left(300))
                .toStdString();
        }
    }
    return "same";
}

bool Recording() {
    return !qEnvironmentVariableIsEmpty("TREVOLO_RECORD_OUTPUTS");
}

// Compares with the recorded file, or records it.
void ExpectRecorded(const QString& folder, const QString& name, const QString& actual) {
    SCOPED_TRACE(name.toStdString());
    const QString path = test::FixturePath(QStringLiteral("recorded/%1/%2").arg(folder, name));
    if (Recording()) {
        QDir().mkpath(QFileInfo(path).path());
        test::WriteTextFile(path, actual);
        return;
    }
    ASSERT_TRUE(QFileInfo::exists(path)) << "nothing recorded: " << path.toStdString();
    const QString expected = test::ReadTextFile(path);
    EXPECT_TRUE(actual == expected) << FirstDifference(actual, expected);
}

struct Model {
    const char* folder;   // under tests/fixtures/recorded
    const char* realData; // a published model under ../shared/realdata, or null for a generated one
    bool relatierol;      // the generated model's variant
};

class RecordedOutputs : public testing::TestWithParam<Model> {};

std::string ModelName(const testing::TestParamInfo<Model>& info) {
    return QString::fromLatin1(info.param.folder).replace(u'-', u'_').toStdString();
}

TEST_P(RecordedOutputs, SameAsRecorded) {
    const Model model = GetParam();
    test::RecordingDialogs dialogs; // what the Java side would show while the graph is read
    QTemporaryDir dir;
    QString input;
    if (model.realData != nullptr) {
        input = test::RealDataPath(QString::fromLatin1(model.realData));
        SKIP_WITHOUT_REAL_DATA(input);
    } else {
        bench::ModelShape shape;
        shape.objectTypes = 8;
        shape.attributesPerType = 3;
        shape.packages = 2;
        shape.enumerations = 2;
        if (model.relatierol) {
            shape.relatiemodelleringstype = QStringLiteral("Relatierol leidend");
        }
        input = dir.filePath("generated.xml");
        test::WriteTextFile(input, bench::GenerateModel(shape));
    }
    const QString folder = QString::fromLatin1(model.folder);
    const auto path = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    QString errors;
    QString output;

    ASSERT_EQ(test::Modelpipe({"edit", input, path("edit.xml")}, &errors), 0) << errors.toStdString();
    const QString edit = test::ReadTextFile(path("edit.xml"));
    ExpectRecorded(folder, "edit.xml", NameUuids(edit, edit));

    ASSERT_EQ(test::Modelpipe({"save", input, path("save.xml")}, &errors), 0) << errors.toStdString();
    const QString saved = test::ReadTextFile(path("save.xml"));
    ExpectRecorded(folder, "save.xml", NameUuids(saved, saved));

    // The saved file's ids are UUIDs already, which a second open keeps: what follows is named after the save.
    ASSERT_EQ(test::Modelpipe({"validate", path("save.xml")}, &errors, &output), 0) << errors.toStdString();
    ExpectRecorded(folder, "validate.txt", NameUuids(output, saved));

    ASSERT_EQ(test::Modelpipe({"export", path("save.xml"), "turtle", path("export.ttl")}, &errors), 0)
        << errors.toStdString();
    ExpectRecorded(folder, "export.nt", GraphText(test::ReadTextFile(path("export.ttl")), saved));

    ASSERT_EQ(test::Modelpipe({"import", path("export.ttl"), "turtle", path("import.xml")}, &errors), 0)
        << errors.toStdString();
    ExpectRecorded(folder, "import.xml", NameUuids(test::ReadTextFile(path("import.xml")), saved));
    ExpectRecorded(folder, "import-messages.txt", NameUuids(errors, saved));
}

INSTANTIATE_TEST_SUITE_P(
    Models, RecordedOutputs,
    testing::Values(Model{"fietsenwinkel", "models/mim-1.2/Fietsenwinkel.xml", false},
                    Model{"fietsenwinkel-relatiesoort", "models/mim-1.2/Fietsenwinkel-relatiesoort.xml", false},
                    Model{"generated-relatiesoort", nullptr, false}, Model{"generated-relatierol", nullptr, true}),
    ModelName);

} // namespace
