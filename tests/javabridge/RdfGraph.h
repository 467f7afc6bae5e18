#pragma once

#include <QString>
#include <QStringList>

namespace trevolo::test {

// An RDF graph given as N-Triples, as a sorted list of lines in which every blank node is named after the triples
// it takes part in. Two serialisations of one graph give the same list; the naming is sound as long as no two blank
// nodes of a graph have the same triples (problem is set otherwise, and for lines that are no triple).
QStringList CanonicalTriples(const QString& nTriples, QString* problem);

} // namespace trevolo::test
