// modelpipe: the editor's own open, save, export, import, diagram and validation code run on files, without a
// window.
// Every command exits non-zero with the error message on stderr when the operation fails.
// With --times first, each step's wall time goes to stderr as "time STEP MILLISECONDS" (open, and the command's own
// step: write, save, export, diagram or validate), so the large-model benchmark can tell the steps of one process
// apart.

#include "CombinedValidator.h"
#include "Constants.h"
#include "Diagram.h"
#include "Dialogs.h"
#include "Errors.h"
#include "Helpers.h"
#include "OpenModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <cstdio>

using namespace trevolo;

namespace {

// Messages the program would show in a dialog go to stderr; questions are answered "Ja" (a MIM 1.1 file given to
// `import mim11` is meant to be converted). Any error message makes the command fail.
class PipeDialogs : public IMessageDialogs {
public:
    void ShowMessage(TMsgDlgType type, const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        if (type == TMsgDlgType::mtError) {
            failed = true;
        }
    }
    bool AskYesNo(TMsgDlgType, const QString& text) override {
        std::fprintf(stderr, "%s Ja\n", text.toLocal8Bit().constData());
        return true;
    }
    bool failed = false;
};

const QHash<QString, TMIMSerializationType>& formats() {
    static const QHash<QString, TMIMSerializationType> table = {
        {"xml", mtXML},           {"rdf-xml", mtRDFXML},    {"turtle", mtRDFTurtle}, {"n-triples", mtRDFNTriples},
        {"json-ld", mtRDFJsonLd}, {"n-quads", mtRDFNQuads}, {"trig", mtRDFTriG},     {"trix", mtRDFTriX},
    };
    return table;
}

TMIMSerializationType format(const QString& name) {
    const auto it = formats().constFind(name);
    if (it == formats().constEnd()) {
        throw ETrevoloError(QStringLiteral("onbekend formaat: %1").arg(name));
    }
    return it.value();
}

bool ReportTimes = false;

// Runs one step, and reports its time when asked to.
template <typename Step> void timed(const char* name, Step&& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    if (ReportTimes) {
        std::fprintf(stderr, "time %s %lld\n", name, static_cast<long long>(timer.elapsed()));
    }
}

// Opens as File > Open does, through the object the main window holds; the model is then open in it. A file that is
// no model, or a conversion the user declined, opens nothing.
void open(TOpenModel& model, const QString& fileName, TMIMSerializationType type) {
    timed("open", [&] {
        if (!model.Open(fileName, type)) {
            throw ETrevoloError(QStringLiteral("het model is niet geopend"));
        }
    });
}

// One message a line, "CODE<TAB>text", as the conversion report shows it: a message's line and column are those of
// its xsl:message in the program's stylesheet, no place in the modeller's file.
void printMessages(const TMessageList& messages) {
    for (const auto& message : messages) {
        std::fprintf(stderr, "%s\t%s\n", message->getErrorCode().toLocal8Bit().constData(),
                     message->getText().toLocal8Bit().constData());
    }
}

int usage() {
    std::fprintf(stderr, "usage: modelpipe [--times] edit IN OUT\n"
                         "       modelpipe save IN OUT\n"
                         "       modelpipe export IN FORMAT OUT\n"
                         "       modelpipe import IN FORMAT OUT   (FORMAT: mim11, rdf-xml, turtle, n-triples, json-ld, "
                         "n-quads, trig)\n"
                         "       modelpipe diagram IN OUT.(puml|svg|png)\n"
                         "       modelpipe validate IN\n");
    return 2;
}

// One finding a line: location, critical (Ja/Nee), source, message; then the two counts.
void validate(TOpenModel& model) {
    std::unique_ptr<TCombinedValidator> validator;
    timed("validate", [&] { validator = model.Validate(); });
    QTextStream out(stdout);
    for (const TValidationResult& result : validator->ValidationResults()) {
        out << ValidationResultLocation(result) << '\t' << (result.IsCritical() ? "Ja" : "Nee") << '\t'
            << result.Source() << '\t' << result.Msg() << '\n';
    }
    out << validator->CriticalErrorCount() << '\t' << validator->NonCriticalErrorCount() << '\n';
}

int run(const QStringList& args, PipeDialogs& dialogs) {
    TOpenModel model;
    model.LoadResources();
    if (args.size() == 2 && args.at(0) == "validate") {
        open(model, args.at(1), mtXMLorRDFXML);
        validate(model);
        return dialogs.failed ? 1 : 0;
    }
    if (args.size() < 3) {
        return usage();
    }
    const QString command = args.at(0);
    const QString in = args.at(1);
    if (command == "edit" && args.size() == 3) {
        open(model, in, mtXML);
        timed("write", [&] { WriteUserFile(args.at(2), model.ModelDoc().xml(), false); });
    } else if (command == "save" && args.size() == 3) {
        open(model, in, mtXML);
        timed("save", [&] { model.Save(args.at(2)); });
    } else if (command == "export" && args.size() == 4) {
        const TMIMSerializationType type = format(args.at(2));
        open(model, in, mtXMLorRDFXML);
        timed("export", [&] { model.Export(args.at(3), type); });
    } else if (command == "diagram" && args.size() == 3) {
        open(model, in, mtXMLorRDFXML);
        timed("diagram", [&] {
            ExportDiagram(MakeDiagram(model.ModelDoc()), args.at(2), DiagramFormatFromExtension(args.at(2)));
        });
    } else if (command == "import" && args.size() == 4) {
        const TMIMSerializationType type = args.at(2) == "mim11" ? mtXML : format(args.at(2));
        try {
            open(model, in, type);
        } catch (...) {
            printMessages(model.TakeMessages());
            throw;
        }
        printMessages(model.TakeMessages());
        timed("save", [&] { model.Export(args.at(3), mtXML); });
    } else {
        return usage();
    }
    return dialogs.failed ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    PipeDialogs dialogs;
    SetMessageDialogs(&dialogs);
    InitializeConstants();
    try {
        RegisterExternalDocuments();
        QStringList args = app.arguments().mid(1);
        ReportTimes = !args.isEmpty() && args.constFirst() == QStringLiteral("--times");
        return run(args.mid(ReportTimes ? 1 : 0), dialogs);
    } catch (const ETrevoloError& error) {
        std::fprintf(stderr, "%s\n", error.message().toLocal8Bit().constData());
        return 1;
    }
}
