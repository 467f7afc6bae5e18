// benchmodel: writes a generated model to a file, so that scripts and tests that run the program's tools in their
// own processes open the same models the benchmarks open.
//
// benchmodel OUT OBJECTTYPES [ATTRIBUTES [PACKAGES [ENUMERATIONS [rol]]]]

#include "ModelGenerator.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

using namespace trevolo;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bench::ModelShape shape;
    bool ok = args.size() >= 2 && args.size() <= 6;
    const auto number = [&](qsizetype index, int& field) {
        if (ok && index < args.size()) {
            field = args.at(index).toInt(&ok);
            ok = ok && field >= 0;
        }
    };
    number(1, shape.objectTypes);
    number(2, shape.attributesPerType);
    number(3, shape.packages);
    number(4, shape.enumerations);
    if (ok && args.size() == 6) {
        ok = args.at(5) == QStringLiteral("rol");
        shape.relatiemodelleringstype = QStringLiteral("Relatierol leidend");
    }
    if (!ok) {
        std::fprintf(stderr, "usage: benchmodel OUT OBJECTTYPES [ATTRIBUTES [PACKAGES [ENUMERATIONS [rol]]]]\n");
        return 2;
    }
    QSaveFile file(args.at(0));
    if (!file.open(QIODevice::WriteOnly) || file.write(bench::GenerateModel(shape).toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args.at(0)), qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
