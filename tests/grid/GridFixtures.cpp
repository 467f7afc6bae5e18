/*
 * Supplies the grid tests with one shared model: its MIM XML text, the document the editor's
 * opening step makes of that text, and a lookup of a model element by kind and name. OpenGridModel
 * runs the text through OpenModelText and then takes back the empty name that opening gives the
 * nameless object type. Tests therefore meet an element with no mim:naam at all. Named searches
 * such an opened document. A failed lookup is reported as a test failure but still returns a null
 * node, so the calling test carries on.
 */
#include "GridFixtures.h"

#include <gtest/gtest.h>

namespace trevolo::test {

// Every element carries an id, and each reference is an xlink:href of '#' followed by such an id.
// Several generalisations hold an empty mim:supertype, so editors meet supertype slots with no
// target beside filled ones such as Code's and Persoon's. The attribute type weg refers to
// #dt-verdwenen, an id no element in this text carries. The external link perceel points into the
// View Basis rather than into a domain. The choice Vorm mixes a plain mim:Datatype with a
// construct reference.
QString GridModelXml() {
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<mim:Informatiemodel xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
    xmlns:mim-ref="http://www.geostandaarden.nl/mim/mim-ref/1.0"
    xmlns:mim-ext="http://www.geostandaarden.nl/mim/mim-ext/1.0"
    xmlns:xhtml="http://www.w3.org/1999/xhtml" xmlns:xlink="http://www.w3.org/1999/xlink">
  <mim:naam>Rasters</mim:naam>
  <mim:relatiemodelleringstype>Relatiesoort leidend</mim:relatiemodelleringstype>
  <mim:packages>
    <mim:Domein id="d-kern">
      <mim:naam>Kern</mim:naam>
      <mim:datatypen>
        <mim:PrimitiefDatatype id="dt-tekst"><mim:naam>Tekst</mim:naam></mim:PrimitiefDatatype>
        <mim:PrimitiefDatatype id="dt-code"><mim:naam>Code</mim:naam>
          <mim:supertypen><mim:GeneralisatieDatatypen id="g-code"><mim:supertype>
            <mim-ref:DatatypeRef xlink:href="#dt-tekst">Tekst</mim-ref:DatatypeRef></mim:supertype>
          </mim:GeneralisatieDatatypen></mim:supertypen>
        </mim:PrimitiefDatatype>
        <mim:GestructureerdDatatype id="dt-adresregel"><mim:naam>Adresregel</mim:naam>
          <mim:supertypen><mim:GeneralisatieDatatypen id="g-adresregel"><mim:supertype/></mim:GeneralisatieDatatypen></mim:supertypen>
        </mim:GestructureerdDatatype>
        <mim:Enumeratie id="dt-kleur"><mim:naam>Kleur</mim:naam>
          <mim:supertypen><mim:GeneralisatieDatatypen id="g-kleur"><mim:supertype/></mim:GeneralisatieDatatypen></mim:supertypen>
          <mim:waarden><mim:Waarde id="w-rood"><mim:naam>rood</mim:naam></mim:Waarde></mim:waarden>
        </mim:Enumeratie>
        <mim:Codelijst id="dt-landen"><mim:naam>Landen</mim:naam>
          <mim:supertypen><mim:GeneralisatieDatatypen id="g-landen"><mim:supertype/></mim:GeneralisatieDatatypen></mim:supertypen>
        </mim:Codelijst>
        <mim:Referentielijst id="dt-postcodes"><mim:naam>Postcodes</mim:naam>
          <mim:supertypen><mim:GeneralisatieDatatypen id="g-postcodes"><mim:supertype/></mim:GeneralisatieDatatypen></mim:supertypen>
          <mim:referentieElementen><mim:ReferentieElement id="re-code"><mim:naam>code</mim:naam>
            <mim:type><mim:Datatype>CharacterString</mim:Datatype></mim:type></mim:ReferentieElement></mim:referentieElementen>
        </mim:Referentielijst>
      </mim:datatypen>
      <mim:objecttypen>
        <mim:Objecttype id="ot-persoon"><mim:naam>Persoon</mim:naam>
          <mim:supertypen><mim:GeneralisatieObjecttypen id="g-persoon"><mim:supertype>
            <mim-ref:ObjecttypeRef xlink:href="#ot-adres">Adres</mim-ref:ObjecttypeRef></mim:supertype>
          </mim:GeneralisatieObjecttypen></mim:supertypen>
          <mim:attribuutsoorten>
            <mim:Attribuutsoort id="at-naam"><mim:naam>naam</mim:naam>
              <mim:type><mim:Datatype>Integer</mim:Datatype></mim:type></mim:Attribuutsoort>
            <mim:Attribuutsoort id="at-kleur"><mim:naam>kleur</mim:naam>
              <mim:type><mim-ref:DatatypeRef xlink:href="#dt-kleur">Kleur</mim-ref:DatatypeRef></mim:type></mim:Attribuutsoort>
            <mim:Attribuutsoort id="at-weg"><mim:naam>weg</mim:naam>
              <mim:type><mim-ref:DatatypeRef xlink:href="#dt-verdwenen">Verdwenen</mim-ref:DatatypeRef></mim:type></mim:Attribuutsoort>
          </mim:attribuutsoorten>
          <mim:gegevensgroepen>
            <mim:Gegevensgroep id="gg-geldig"><mim:naam>geldigheid</mim:naam>
              <mim:gegevensgroeptype><mim-ref:GegevensgroeptypeRef xlink:href="#ggt-periode">Periode</mim-ref:GegevensgroeptypeRef></mim:gegevensgroeptype>
            </mim:Gegevensgroep>
          </mim:gegevensgroepen>
          <mim:relatiesoorten>
            <mim:Relatiesoort id="rs-woont"><mim:naam>woont op</mim:naam>
              <mim:doel><mim-ref:ObjecttypeRef xlink:href="#ot-adres">Adres</mim-ref:ObjecttypeRef></mim:doel>
            </mim:Relatiesoort>
          </mim:relatiesoorten>
          <mim:externeKoppelingen>
            <mim:ExterneKoppeling id="ek-perceel"><mim:naam>perceel</mim:naam>
              <mim:doel><mim-ref:ObjecttypeRef xlink:href="#ot-perceel">Perceel</mim-ref:ObjecttypeRef></mim:doel>
            </mim:ExterneKoppeling>
          </mim:externeKoppelingen>
          <mim:keuzen><mim-ref:KeuzeRef xlink:href="#k-betaalwijze">Betaalwijze</mim-ref:KeuzeRef></mim:keuzen>
        </mim:Objecttype>
        <mim:Objecttype id="ot-adres"><mim:naam>Adres</mim:naam></mim:Objecttype>
        <mim:Objecttype id="ot-naamloos"/>
      </mim:objecttypen>
      <mim:gegevensgroeptypen>
        <mim:Gegevensgroeptype id="ggt-periode"><mim:naam>Periode</mim:naam>
          <mim:supertypen><mim:GeneralisatieGegevensgroeptypen id="g-periode"><mim:supertype/></mim:GeneralisatieGegevensgroeptypen></mim:supertypen>
        </mim:Gegevensgroeptype>
        <mim:Gegevensgroeptype id="ggt-bereik"><mim:naam>Bereik</mim:naam></mim:Gegevensgroeptype>
      </mim:gegevensgroeptypen>
      <mim:keuzen>
        <mim:Keuze id="k-vorm"><mim:naam>Vorm</mim:naam><mim:keuzeDatatypen>
          <mim:Datatype>Integer</mim:Datatype>
          <mim-ext:ConstructieRef xlink:href="#c-punt">Punt</mim-ext:ConstructieRef>
        </mim:keuzeDatatypen></mim:Keuze>
        <mim:Keuze id="k-betaler"><mim:naam>Betaler</mim:naam><mim:keuzeRelatiedoelen>
          <mim:Relatiedoel><mim-ref:ObjecttypeRef xlink:href="#ot-persoon">Persoon</mim-ref:ObjecttypeRef></mim:Relatiedoel>
          <mim:Relatiedoel><mim-ref:ObjecttypeRef xlink:href="#ot-adres">Adres</mim-ref:ObjecttypeRef></mim:Relatiedoel>
        </mim:keuzeRelatiedoelen></mim:Keuze>
        <mim:Keuze id="k-betaalwijze"><mim:naam>Betaalwijze</mim:naam><mim:keuzeAttributen>
          <mim:Attribuutsoort id="kb-a"><mim:naam>contant</mim:naam></mim:Attribuutsoort>
          <mim:Attribuutsoort id="kb-b"><mim:naam>pin</mim:naam></mim:Attribuutsoort>
        </mim:keuzeAttributen></mim:Keuze>
      </mim:keuzen>
      <mim-ext:constructies>
        <mim-ext:Constructie id="c-punt"><mim-ext:constructietype>Geometrie</mim-ext:constructietype><mim:naam>Punt</mim:naam></mim-ext:Constructie>
      </mim-ext:constructies>
    </mim:Domein>
    <mim:Domein id="d-extra">
      <mim:naam>Extra</mim:naam>
      <mim:datatypen>
        <mim:GestructureerdDatatype id="dt-bedrag"><mim:naam>Bedrag</mim:naam></mim:GestructureerdDatatype>
        <mim:Enumeratie id="dt-maat"><mim:naam>Maat</mim:naam></mim:Enumeratie>
      </mim:datatypen>
      <mim:objecttypen>
        <mim:Objecttype id="ot-zebra"><mim:naam>zebra</mim:naam></mim:Objecttype>
      </mim:objecttypen>
    </mim:Domein>
    <mim:View id="v-basis">
      <mim:naam>Basis</mim:naam>
      <mim:objecttypen>
        <mim:Objecttype id="ot-perceel"><mim:naam>Perceel</mim:naam></mim:Objecttype>
      </mim:objecttypen>
    </mim:View>
  </mim:packages>
</mim:Informatiemodel>)");
}

// The document is built afresh from the text on each call, so what one test changes is not seen by
// another call.
DomDocument OpenGridModel() {
    DomDocument doc = OpenModelText(GridModelXml());
    // Opening gives every element its items, an empty name included; the nameless one loses it again.
    DomNode nameless = doc.selectSingleNode(QStringLiteral("//mim:Objecttype[mim:naam = '']"));
    EXPECT_FALSE(nameless.isNull());
    // The child element itself is removed, not just emptied, so the object type is left with no
    // mim:naam child.
    nameless.removeChild(nameless.selectSingleNode(QStringLiteral("mim:naam")));
    return doc;
}

// kind is put after '//' unchanged, so it must be a qualified name such as mim:Objecttype, and it
// matches at any depth, inside packages and choices alike. The first element in document order
// whose mim:naam text equals name exactly, letter case included, is returned.
DomNode Named(const DomDocument& doc, const QString& kind, const QString& name) {
    for (const DomNode& element : doc.selectNodes(QStringLiteral("//") + kind)) {
        if (SelectNodeText(element, QStringLiteral("mim:naam")) == name) {
            return element;
        }
    }
    // No match is a non-fatal failure: the test is marked failed but runs on with the null node
    // returned below.
    ADD_FAILURE() << "no " << kind.toStdString() << " named " << name.toStdString();
    return {};
}

} // namespace trevolo::test
