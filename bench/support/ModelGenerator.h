#pragma once

// Large MIM XML 1.2 models for benchmarks: object types with attribute types, relations between them,
// enumerations and several packages, in the shape of the published models.

#include <QString>

namespace trevolo::bench {

struct ModelShape {
    int objectTypes = 1000;
    int attributesPerType = 10;
    int packages = 10;
    int enumerations = 20;
    QString relatiemodelleringstype = QStringLiteral("Relatiesoort leidend");
};

// The model as MIM XML 1.2 text (UTF-8 when written).
QString GenerateModel(const ModelShape& shape);

// Writes the model to a file in the temporary folder (once per shape and process) and returns its path; with the
// benchmarks' support library (BenchSupport.cpp), which removes the file when the program ends.
QString GeneratedModelFile(const ModelShape& shape);

} // namespace trevolo::bench
