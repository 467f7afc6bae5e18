/*
 * Holds program-wide constants: the version numbers, the primitive datatype names, and lookup
 * tables for namespace prefixes (both directions), serialisation format names and element image
 * indexes. Each table is a function-local static, built once on first call. InitializeConstants
 * calls every accessor so the tables exist before use, and reads the version again. A
 * namespace-scope initializer also reads the version during static initialisation.
 */
#include "Constants.h"

#include "Helpers.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace trevolo {

// These stay zero until ReadModuleVersion fills them, both during static initialisation and in
// InitializeConstants.
int VersionMajor = 0;
int VersionMinor = 0;
int VersionRelease = 0;
int VersionBuild = 0;

const QStringList PrimitiveDatatypes = {
    QStringLiteral("CharacterString"), QStringLiteral("Integer"), QStringLiteral("Real"),
    QStringLiteral("Decimal"),         QStringLiteral("Boolean"), QStringLiteral("Date"),
    QStringLiteral("DateTime"),        QStringLiteral("Year"),    QStringLiteral("Day"),
    QStringLiteral("Month"),           QStringLiteral("URI"),
};

const QString& ProgramFolder() {
    static const QString folder = [] {
        // /proc/self/exe is a Linux link to the running executable, and canonicalFilePath resolves
        // it to the real file.
        const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        QString dir = QFileInfo(exe).absolutePath();
        // The trailing slash lets callers append a file name directly, e.g. "/opt/app" becomes
        // "/opt/app/".
        if (!dir.endsWith(u'/')) {
            dir += u'/';
        }
        return dir;
    }();
    return folder;
}

const QMap<QString, QString>& NamespacesByPrefix() {
    static const QMap<QString, QString> table = {
        {QStringLiteral("mim"), ns::Mim},        {QStringLiteral("mim-ref"), ns::MimRef},
        {QStringLiteral("mim-ext"), ns::MimExt}, {QStringLiteral("xhtml"), ns::Xhtml},
        {QStringLiteral("xlink"), ns::Xlink},    {QStringLiteral("me"), ns::Editor},
    };
    return table;
}

const QHash<QString, QString>& PrefixesByNamespace() {
    // Derived from NamespacesByPrefix, so the two tables cannot disagree; if two prefixes shared a
    // URI, the later one in key order would overwrite the earlier.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> reverse;
        for (const auto& [prefix, uri] : NamespacesByPrefix().asKeyValueRange()) {
            reverse.insert(uri, prefix);
        }
        return reverse;
    }();
    return table;
}

const QMap<TMIMSerializationType, QString>& SerializationFormats() {
    static const QMap<TMIMSerializationType, QString> table = {
        {mtRDFXML, QStringLiteral("rdf-xml")},        {mtRDFTurtle, QStringLiteral("turtle")},
        {mtRDFNTriples, QStringLiteral("n-triples")}, {mtRDFJsonLd, QStringLiteral("json-ld")},
        {mtRDFNQuads, QStringLiteral("n-quads")},     {mtRDFTriG, QStringLiteral("trig")},
        {mtRDFTriX, QStringLiteral("trix")},
    };
    return table;
}

const QHash<QString, int>& ElementImageIndexes() {
    static const QHash<QString, int> table = {
        {QStringLiteral("Informatiemodel"), 3},  {QStringLiteral("Attribuutsoort"), 5},
        {QStringLiteral("Relatiesoort"), 4},     {QStringLiteral("Objecttype"), 28},
        {QStringLiteral("Domein"), 29},          {QStringLiteral("View"), 30},
        {QStringLiteral("Enumeratie"), 34},      {QStringLiteral("Codelijst"), 34},
        {QStringLiteral("Referentielijst"), 34}, {QStringLiteral("KeuzeDatatypen"), 35},
    };
    return table;
}

void InitializeConstants() {
    // Each call builds its table now rather than at first use; the return values are not needed.
    ProgramFolder();
    NamespacesByPrefix();
    PrefixesByNamespace();
    SerializationFormats();
    ElementImageIndexes();
    ReadModuleVersion(QString(), VersionMajor, VersionMinor, VersionRelease, VersionBuild);
}

namespace {
// Version numbers are there before main runs, like a version resource is.
const bool versionRead = [] {
    // This runs during static initialisation, so the numbers are set before main.
    ReadModuleVersion(QString(), VersionMajor, VersionMinor, VersionRelease, VersionBuild);
    return true;
}();
} // namespace

} // namespace trevolo
