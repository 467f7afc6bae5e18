#pragma once

// A small model that reaches every place a reference or choice editor knows, opened the way File > Open opens a
// model, so the values see the editor attributes the metamodel gives them.

#include "ModelPipeline.h"
#include "XmlHelpers.h"

#include "TestSupport.h"

#include <QFileInfo>
#include <QString>

namespace trevolo::test {

// Domain "Kern": datatypes Tekst and Code (primitive, Code a subtype of Tekst), Adresregel (structured, with a
// supertype), Kleur (enumeration, with a supertype), Landen (code list, with a supertype), Postcodes (reference
// list with a reference element, with a supertype), the datatype choice Vorm; object types Persoon (supertype
// Adres, attribute types with every kind of type, a data group, a relation to Adres, a choice reference) and Adres;
// an object type without a name (not even an empty mim:naam); the group type Periode (with a supertype); the
// relation-target choice Betaler; the attribute choice Betaalwijze; the construct Punt. Domain "Extra": datatypes
// Bedrag (structured) and Maat (enumeration), object type zebra (lower case). View "Basis": object type Perceel and an
// external link in Persoon's domain pointing at it.
QString GridModelXml();
DomDocument OpenGridModel();

// The model element of a kind with the given name.
DomNode Named(const DomDocument& doc, const QString& kind, const QString& name);

} // namespace trevolo::test
