// The Java side as Save uses it: starting the virtual machine, the first save-structure transformation (class
// loading and compiling included) and a warm one, beside Saxon's own command line on the same model and stylesheet
// (a new virtual machine for every run, as a script would call it).
//
// Run from the build folder: ./bench_java [--benchmark_filter=...]

#include "Constants.h"
#include "Helpers.h"
#include "JavaAPI.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

using namespace trevolo;

namespace {

constexpr int ObjectTypes = 5000;
constexpr int AttributesPerType = 5;
const QString SaveStructureKey = QStringLiteral("XSLT_TO_SAVE_STRUCTURE");

// A model document in the edit structure: every element carries the editor's attributes, as the open model does.
QString GenerateEditModel(int objectTypes) {
    const QString mim = ns::Mim;
    const QString me = ns::Editor;
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(mim, QStringLiteral("mim"));
    w.writeNamespace(ns::MimRef, QStringLiteral("mim-ref"));
    w.writeNamespace(ns::Xhtml, QStringLiteral("xhtml"));
    w.writeNamespace(ns::Xlink, QStringLiteral("xlink"));
    w.writeNamespace(me, QStringLiteral("me"));

    auto element = [&](const QString& name, const char* nodeType) {
        w.writeStartElement(mim, name);
        w.writeAttribute(me, QStringLiteral("nodeType"), QString::fromLatin1(nodeType));
    };
    auto metadata = [&](const QString& name, const QString& value, bool mandatory = true) {
        element(name, "metadata");
        w.writeAttribute(me, QStringLiteral("minOccurs"), mandatory ? QStringLiteral("1") : QStringLiteral("0"));
        w.writeCharacters(value);
        w.writeEndElement();
    };
    auto definition = [&](const QString& sentence) {
        element(QStringLiteral("definitie"), "metadata");
        w.writeStartElement(ns::Xhtml, QStringLiteral("body"));
        w.writeTextElement(ns::Xhtml, QStringLiteral("p"), sentence);
        w.writeEndElement();
        w.writeEndElement();
    };
    auto id = [](const char* kind, int i, int j = 0) {
        return QStringLiteral("00000000-0000-4000-%1-%2")
            .arg(QLatin1String(kind))
            .arg(i * 100 + j, 12, 10, QChar(u'0'));
    };

    element(QStringLiteral("Informatiemodel"), "modelelement");
    w.writeAttribute(QStringLiteral("id"), id("8000", 0));
    metadata(QStringLiteral("naam"), QStringLiteral("Groot model"));
    definition(QStringLiteral("Een gegenereerd model om mee te meten."));
    metadata(QStringLiteral("alias"), QString(), false);
    element(QStringLiteral("domeinen"), "wrapper");
    element(QStringLiteral("Domein"), "modelelement");
    w.writeAttribute(QStringLiteral("id"), id("8001", 0));
    metadata(QStringLiteral("naam"), QStringLiteral("Domein"));
    element(QStringLiteral("objecttypen"), "wrapper");
    for (int i = 0; i < objectTypes; ++i) {
        element(QStringLiteral("Objecttype"), "modelelement");
        w.writeAttribute(QStringLiteral("id"), id("8002", i));
        metadata(QStringLiteral("naam"), QStringLiteral("Objecttype %1").arg(i));
        definition(QStringLiteral("Definitie van objecttype %1.").arg(i));
        metadata(QStringLiteral("herkomst"), QString());
        metadata(QStringLiteral("toelichting"), QString(), false);
        element(QStringLiteral("attribuutsoorten"), "wrapper");
        for (int j = 0; j < AttributesPerType; ++j) {
            element(QStringLiteral("Attribuutsoort"), "modelelement");
            w.writeAttribute(QStringLiteral("id"), id("8003", i, j));
            metadata(QStringLiteral("naam"), QStringLiteral("attribuut%1").arg(j));
            definition(QStringLiteral("Attribuut %1 van objecttype %2.").arg(j).arg(i));
            element(QStringLiteral("type"), "metadata");
            w.writeTextElement(mim, QStringLiteral("Datatype"), QStringLiteral("CharacterString"));
            w.writeEndElement();
            metadata(QStringLiteral("kardinaliteit"), QStringLiteral("1"));
            w.writeEndElement();
        }
        w.writeEndElement(); // attribuutsoorten
        if (i > 0) {
            element(QStringLiteral("relatiesoorten"), "wrapper");
            element(QStringLiteral("Relatiesoort"), "modelelement");
            w.writeAttribute(QStringLiteral("id"), id("8004", i));
            metadata(QStringLiteral("naam"), QStringLiteral("hoortBij"));
            element(QStringLiteral("doel"), "metadata");
            w.writeStartElement(ns::MimRef, QStringLiteral("ObjecttypeRef"));
            w.writeAttribute(ns::Xlink, QStringLiteral("href"), u'#' + id("8002", i - 1));
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement(); // Relatiesoort
            w.writeEndElement(); // relatiesoorten
        }
        w.writeEndElement(); // Objecttype
    }
    w.writeEndElement(); // objecttypen
    w.writeEndElement(); // Domein
    w.writeEndElement(); // domeinen
    metadata(QStringLiteral("MIMVersie"), QStringLiteral("1.2"));
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

struct Inputs {
    QTemporaryDir dir;
    QString model;
    QString stylesheet;
    QString modelPath;
    QString stylesheetPath;
};

Inputs& TheInputs() {
    static Inputs inputs = [] {
        Inputs result;
        result.model = GenerateEditModel(ObjectTypes);
        result.stylesheet = GetResourceText(SaveStructureKey);
        result.modelPath = result.dir.filePath(QStringLiteral("model.xml"));
        result.stylesheetPath = result.dir.filePath(QStringLiteral("to-save-structure.xsl"));
        for (const auto& [path, text] :
             {std::pair{result.modelPath, result.model}, std::pair{result.stylesheetPath, result.stylesheet}}) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) {
                qFatal("cannot write %s", qPrintable(path));
            }
            file.write(text.toUtf8());
        }
        return result;
    }();
    return inputs;
}

QString SaveStructure() {
    return GetJavaAPI().Transform(1, TheInputs().model, TheInputs().stylesheet, nullptr, nullptr, nullptr,
                                  SaveStructureKey);
}

// Once per process: the first Java call starts the machine.
void JvmStart(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(JavaBridgeInstance->GetVersion());
    }
}

// Once per process: loads the facade and Saxon, compiles the stylesheet, runs it.
void FirstTransform(benchmark::State& state) {
    TheInputs();
    QString output;
    for (auto _ : state) {
        output = SaveStructure();
    }
    if (!output.contains(QStringLiteral("Objecttype 4999"))) {
        state.SkipWithError("the save structure is incomplete");
    }
    state.counters["output_MB"] = output.toUtf8().size() / 1e6;
}

void WarmTransform(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveStructure());
    }
}

// The same with the model read from its file by the Java side (mode 2, as opening a file does): the difference
// to WarmTransform is the cost of handing the model text through JNI.
void WarmTransformFromFile(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetJavaAPI().Transform(2, TheInputs().modelPath, TheInputs().stylesheet, nullptr,
                                                        nullptr, nullptr, SaveStructureKey));
    }
}

// Saxon's command line: a new JVM, Saxon's start and the compile for every run.
void SaxonCommandLine(benchmark::State& state) {
    const Inputs& inputs = TheInputs();
    const QString output = inputs.dir.filePath(QStringLiteral("saxon-out.xml"));
    for (auto _ : state) {
        const int code =
            QProcess::execute(JavaRuntimeFolder() + QStringLiteral("/bin/java"),
                              {QStringLiteral("-cp"), QStringLiteral("/usr/share/java/Saxon-HE.jar"),
                               QStringLiteral("net.sf.saxon.Transform"), QStringLiteral("-s:") + inputs.modelPath,
                               QStringLiteral("-xsl:") + inputs.stylesheetPath, QStringLiteral("-o:") + output});
        if (code != 0) {
            state.SkipWithError("Saxon's command line failed");
            break;
        }
    }
}

// Saxon's own figure for a warm run: one command line that repeats the transformation, in which Saxon reports the
// average of its last runs (parse of the file, transformation, serialisation to the file). The floor for a warm
// Transform, which adds passing the texts through JNI.
void SaxonCommandLineRepeated(benchmark::State& state) {
    const Inputs& inputs = TheInputs();
    const QString output = inputs.dir.filePath(QStringLiteral("saxon-out.xml"));
    double averageMs = 0;
    for (auto _ : state) {
        QProcess saxon;
        saxon.start(JavaRuntimeFolder() + QStringLiteral("/bin/java"),
                    {QStringLiteral("-cp"), QStringLiteral("/usr/share/java/Saxon-HE.jar"),
                     QStringLiteral("net.sf.saxon.Transform"), QStringLiteral("-t"), QStringLiteral("-repeat:10"),
                     QStringLiteral("-s:") + inputs.modelPath, QStringLiteral("-xsl:") + inputs.stylesheetPath,
                     QStringLiteral("-o:") + output});
        saxon.waitForFinished(-1);
        const QString report = QString::fromLocal8Bit(saxon.readAllStandardError());
        const QRegularExpressionMatch average =
            QRegularExpression(QStringLiteral("Average execution time over last \\d+ runs: ([0-9.]+)ms")).match(report);
        if (saxon.exitCode() != 0 || !average.hasMatch()) {
            state.SkipWithError("Saxon's command line failed");
            break;
        }
        averageMs = average.captured(1).toDouble();
    }
    state.counters["saxon_average_ms"] = averageMs;
}

BENCHMARK(JvmStart)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstTransform)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WarmTransform)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(WarmTransformFromFile)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(SaxonCommandLine)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SaxonCommandLineRepeated)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    InitializeConstants();
    GetJavaAPI();
    if (!JavaBridgeInstance) {
        qFatal("no Java bridge (is a debugger attached?)");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
