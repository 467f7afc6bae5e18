#pragma once

#include "XmlDom.h"

#include <QStringList>

namespace trevolo::test {

// What a model holds, without its ids: every element as its path of kinds (with the name of every named step above
// it, so an element under the wrong owner shows), its text with white space collapsed when it holds no elements, and
// for a reference the kind and name of what it points at. Sorted, because RDF keeps no order of elements. With
// maskUuids the UUIDs in texts (the identifications, which an import may make anew) read "UUID".
QStringList ModelContent(const DomDocument& doc, bool maskUuids = false);

} // namespace trevolo::test
