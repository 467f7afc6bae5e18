/*
 * Shared helpers behind the benchmark programs: a dialog sink that prints to stderr and keeps
 * error texts for Run and RunWarmUp to check, a process-wide list of files deleted at exit, a
 * per-shape cache of generated model files, and argument handling. GeneratedModelFile writes each
 * shape's file once and adds it to GeneratedFiles, so the static Generated destructor removes it
 * when the program ends.
 */
#include "BenchSupport.h"

#include "Constants.h"
#include "ModelGenerator.h"
#include "XmlHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstring>

namespace trevolo::bench {

// Every message is printed; only an error text is kept, and Run clears the list before a step and
// fails the benchmark if it is non-empty afterwards.
void BenchDialogs::ShowMessage(TMsgDlgType type, const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (type == TMsgDlgType::mtError) {
        errors.append(text);
    }
}

// Each question is answered no, printed beside its text, so no step ever waits for input.
bool BenchDialogs::AskYesNo(TMsgDlgType, const QString& text) {
    std::fprintf(stderr, "%s Nee\n", text.toLocal8Bit().constData());
    return false;
}

void UseOffscreenUnlessChosen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

BenchDialogs& Dialogs() {
    static BenchDialogs dialogs;
    return dialogs;
}

DomNode ElementOfKind(const DomNode& objecttype, int64_t kind) {
    switch (kind) {
    case 0:
        return objecttype;
    case 1:
        return objecttype.selectSingleNode(QStringLiteral("mim:attribuutsoorten/mim:Attribuutsoort"));
    default:
        return objecttype.selectSingleNode(QStringLiteral("mim:relatiesoorten/mim:Relatiesoort"));
    }
}

// Only the first match is taken out, by shifting the later arguments down one place: {"bench",
// "--include-slow", "--x"} leaves argc 2 with "--x" at index 1.
bool TakeFlag(int& argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) {
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            return true;
        }
    }
    return false;
}

namespace {
struct Generated {
    QStringList files;
    ~Generated() {
        for (const QString& path : files) {
            QFile::remove(path);
        }
    }
};
} // namespace

QStringList& GeneratedFiles() {
    static Generated generated;
    return generated.files;
}

QString GeneratedModelFile(const ModelShape& shape) {
    static QHash<QString, QString> made;
    // The key joins the counts with the first nine characters of relatiemodelleringstype, which
    // still tells the two kinds apart: "Relatieso" against "Relatiero".
    const QString key = QStringLiteral("%1-%2-%3-%4-%5")
                            .arg(shape.objectTypes)
                            .arg(shape.attributesPerType)
                            .arg(shape.packages)
                            .arg(shape.enumerations)
                            .arg(shape.relatiemodelleringstype.left(9).simplified().replace(u' ', u'_'));
    if (const auto it = made.constFind(key); it != made.constEnd()) {
        return it.value();
    }
    // The process id in the name keeps two runs at once from writing the same file.
    const QString path = QDir::temp().filePath(
        QStringLiteral("trevolo-bench-%1-%2.xml").arg(QCoreApplication::applicationPid()).arg(key));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(GenerateModel(shape).toUtf8());
    }
    made.insert(key, path);
    GeneratedFiles().append(path);
    return path;
}

void MeasureModelWalk(benchmark::State& state, const DomNode& document, const char* label) {
    qsizetype found = 0;
    for (auto _ : state) {
        // Only the last iteration's count survives into the counter.
        found = SelectDescendantElements(document, {{ns::Mim, QStringLiteral("Objecttype")}}).size();
    }
    state.counters["found"] = double(found);
    state.SetLabel(label);
}

} // namespace trevolo::bench
