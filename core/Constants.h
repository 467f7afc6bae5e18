#pragma once

// What the whole program shares: the program folder, the namespace tables, the serialisation types with their RDF
// format names, the tree's icon indexes and the version numbers. Filled once at start-up, read-only afterwards.

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

namespace trevolo {

enum TMIMSerializationType {
    mtXMLorRDFXML, // a ".xml" file that may hold MIM XML or RDF/XML; the open path decides by the document element
    mtXML,
    mtRDFXML,
    mtRDFTurtle,
    mtRDFNTriples,
    mtRDFJsonLd,
    mtRDFNQuads,
    mtRDFTriG,
    mtRDFTriX,
};

namespace ns {
inline const QString Mim = QStringLiteral("http://www.geostandaarden.nl/mim/mim-core/1.2");
inline const QString Mim11 = QStringLiteral("http://www.geostandaarden.nl/mim/mim-core/1.1");
inline const QString MimRef = QStringLiteral("http://www.geostandaarden.nl/mim/mim-ref/1.0");
inline const QString MimExt = QStringLiteral("http://www.geostandaarden.nl/mim/mim-ext/1.0");
inline const QString Xhtml = QStringLiteral("http://www.w3.org/1999/xhtml");
inline const QString Xlink = QStringLiteral("http://www.w3.org/1999/xlink");
inline const QString Editor = QStringLiteral("urn:x-trevolo:editor");
inline const QString XsltExt = QStringLiteral("urn:x-trevolo:xslt-ext");
inline const QString ModelDefinitie = QStringLiteral("urn:x-trevolo:modeldefinitie");
inline const QString MimRdf = QStringLiteral("http://modellen.mim-standaard.nl/def/mim#");
inline const QString Rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
} // namespace ns

// Fixed addresses the program shows or recognises.
// The MIM 1.2 standard's documentation page: the Help menu opens it, the help of the tree and the grid at an anchor.
inline const QString MimDocumentationUrl = QStringLiteral("https://docs.geostandaarden.nl/mim/def-st-mim-20240613/");
inline QString MimDocumentationAddress(const QString& anchor) {
    return MimDocumentationUrl + QLatin1Char('#') + anchor;
}
inline const QString DiagramLinkBase = QStringLiteral("http://diagram.trevolo.invalid/");

// The editor namespace URI, under its own name because GetEditorAttribute looks attributes up by it.
inline const QString EditorNamespace = ns::Editor;
inline const QString XLinkNamespace = ns::Xlink;

// The folder of the running executable, with a trailing "/".
const QString& ProgramFolder();

// prefix -> namespace for mim, mim-ref, mim-ext, xhtml, xlink and me; and the reverse.
const QMap<QString, QString>& NamespacesByPrefix();
const QHash<QString, QString>& PrefixesByNamespace();

// The RDF format names the Java side takes; no entry for mtXMLorRDFXML and mtXML.
const QMap<TMIMSerializationType, QString>& SerializationFormats();

// Element local name -> index in the shared icon list.
const QHash<QString, int>& ElementImageIndexes();

// File version numbers of the program.
extern int VersionMajor;
extern int VersionMinor;
extern int VersionRelease;
extern int VersionBuild;

// The MIM primitive datatypes, in the order the type editors offer them.
extern const QStringList PrimitiveDatatypes;

// The top-level menu name passed to the hosted add-in.
inline const QString AddinMenuName = QStringLiteral("-&Valdrome SaaS (Quorvant)");

// Fills the tables; called once at start-up (idempotent). Tables are also filled on first use.
void InitializeConstants();

} // namespace trevolo
