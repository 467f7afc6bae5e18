// benchfloor: the least each large-model step costs in this design, each in a process of its own so that its peak
// memory can be read beside the step's:
//   benchfloor parse FILE                 libxml2 parsing a document as the program loads one (the open's floor)
//   benchfloor convert IN FROM TO OUT     RDF4J reading IN in one RDF format and writing it in another (the floor of
//                                         export and import)
// The step's wall time goes to stderr as "time floor MILLISECONDS".

#include "BenchSupport.h"
#include "Constants.h"
#include "Helpers.h"
#include "JavaAPI.h"
#include "XmlHelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

using namespace trevolo;

namespace {

int run(const QStringList& args) {
    QElapsedTimer timer;
    if (args.size() == 2 && args.at(0) == QStringLiteral("parse")) {
        timer.start();
        const DomDocument doc = LoadDocumentFromFile(args.at(1));
        std::fprintf(stderr, "time floor %lld\n", static_cast<long long>(timer.elapsed()));
        return doc.isNull() ? 1 : 0;
    }
    if (args.size() == 5 && args.at(0) == QStringLiteral("convert")) {
        QFile in(args.at(1));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args.at(1)), qPrintable(in.errorString()));
            return 1;
        }
        const QString text = QString::fromUtf8(in.readAll());
        // The virtual machine's start is no part of the conversion.
        GetJavaAPI().ConvertRDF(QStringLiteral("<urn:a> <urn:b> <urn:c> ."), "n-triples", "turtle");
        timer.start();
        const QString result = GetJavaAPI().ConvertRDF(text, args.at(2), args.at(3));
        std::fprintf(stderr, "time floor %lld\n", static_cast<long long>(timer.elapsed()));
        if (result.isEmpty()) {
            return 1;
        }
        WriteUserFile(args.at(4), result, false);
        return 0;
    }
    std::fprintf(stderr, "usage: benchfloor parse FILE | benchfloor convert IN FROM TO OUT\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    SetMessageDialogs(&bench::Dialogs());
    InitializeConstants();
    try {
        return run(app.arguments().mid(1));
    } catch (const ETrevoloError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
