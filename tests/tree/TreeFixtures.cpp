#include "TreeFixtures.h"

#include <gtest/gtest.h>

namespace trevolo::test {

QString ShopModelXml(const QString& variant) {
    const QString type =
        variant.isEmpty()
            ? QString()
            : QStringLiteral("<mim:relatiemodelleringstype>%1</mim:relatiemodelleringstype>").arg(variant);
    const QString roles = variant == RelatierolLeidend
                              ? QStringLiteral("<mim:Doel id='rol-doel'><mim:naam>bezitter</mim:naam></mim:Doel>")
                              : QString();
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<mim:Informatiemodel xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
    xmlns:mim-ref="http://www.geostandaarden.nl/mim/mim-ref/1.0" xmlns:xlink="http://www.w3.org/1999/xlink" id="m">
  <mim:naam>Winkel</mim:naam>
  %1
  <mim:packages>
    <mim:Domein id="d-kern">
      <mim:naam>Kern</mim:naam>
      <mim:datatypen>
        <mim:PrimitiefDatatype id="dt-tekst"><mim:naam>Tekst</mim:naam></mim:PrimitiefDatatype>
        <mim:PrimitiefDatatype id="dt-code"><mim:naam>Code</mim:naam>
          <mim:supertypen><mim:GeneralisatieDatatypen id="gen-code"><mim:supertype>
            <mim-ref:DatatypeRef xlink:href="#dt-tekst">Tekst</mim-ref:DatatypeRef></mim:supertype></mim:GeneralisatieDatatypen>
          </mim:supertypen>
        </mim:PrimitiefDatatype>
      </mim:datatypen>
      <mim:objecttypen>
        <mim:Objecttype id="ot-fiets"><mim:naam>Fiets</mim:naam>
          <mim:attribuutsoorten>
            <mim:Attribuutsoort id="at-merk"><mim:naam>merk</mim:naam>
              <mim:type><mim-ref:DatatypeRef xlink:href="#dt-code">Code</mim-ref:DatatypeRef></mim:type></mim:Attribuutsoort>
            <mim:Attribuutsoort id="at-kleur"><mim:naam>kleur</mim:naam></mim:Attribuutsoort>
            <mim:Attribuutsoort id="at-maat"><mim:naam>maat</mim:naam></mim:Attribuutsoort>
          </mim:attribuutsoorten>
          <mim:relatiesoorten>
            <mim:Relatiesoort id="rs-eigenaar"><mim:naam>eigenaar</mim:naam>
              <mim:doel><mim-ref:ObjecttypeRef xlink:href="#ot-klant">Klant</mim-ref:ObjecttypeRef></mim:doel>
              <mim:relatierollen>%2</mim:relatierollen>
            </mim:Relatiesoort>
          </mim:relatiesoorten>
        </mim:Objecttype>
        <mim:Objecttype id="ot-klant"><mim:naam>Klant</mim:naam></mim:Objecttype>
      </mim:objecttypen>
      <mim:keuzen>
        <mim:Keuze id="k-twee"><mim:naam>twee</mim:naam><mim:keuzeAttributen>
          <mim:Attribuutsoort id="k2-a"><mim:naam>a</mim:naam></mim:Attribuutsoort>
          <mim:Attribuutsoort id="k2-b"><mim:naam>b</mim:naam></mim:Attribuutsoort>
        </mim:keuzeAttributen></mim:Keuze>
        <mim:Keuze id="k-drie"><mim:naam>drie</mim:naam><mim:keuzeAttributen>
          <mim:Attribuutsoort id="k3-a"><mim:naam>a</mim:naam></mim:Attribuutsoort>
          <mim:Attribuutsoort id="k3-b"><mim:naam>b</mim:naam></mim:Attribuutsoort>
          <mim:Attribuutsoort id="k3-c"><mim:naam>c</mim:naam></mim:Attribuutsoort>
        </mim:keuzeAttributen></mim:Keuze>
      </mim:keuzen>
    </mim:Domein>
    <mim:Domein id="d-extra">
      <mim:naam>Extra</mim:naam>
      <mim:objecttypen>
        <mim:Objecttype id="ot-winkel"><mim:naam>Winkel</mim:naam>
          <mim:attribuutsoorten>
            <mim:Attribuutsoort id="at-adres"><mim:naam>adres</mim:naam>
              <mim:type><mim-ref:DatatypeRef xlink:href="#dt-tekst">Tekst</mim-ref:DatatypeRef></mim:type></mim:Attribuutsoort>
          </mim:attribuutsoorten>
        </mim:Objecttype>
      </mim:objecttypen>
    </mim:Domein>
  </mim:packages>
</mim:Informatiemodel>)")
        .arg(type, roles);
}

DomDocument OpenShopModel(const QString& variant) {
    return OpenModelText(ShopModelXml(variant));
}

void ExpectTreeMirrorsDocument(const TModelTreeModel& model, const QModelIndex& parent) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        const DomNode element = model.ElementAt(child);
        if (!model.canFetchMore(child)) {
            const DomNodeList expected = TreeChildElements(element);
            ASSERT_EQ(model.rowCount(child), expected.size()) << element.nodeName().toStdString();
            for (int i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(model.ElementAt(model.index(i, 0, child)), expected[i]);
            }
        }
        ExpectTreeMirrorsDocument(model, child);
    }
}

QStringList ChildNames(const DomNode& node) {
    QStringList names;
    for (const DomNode& child : node.childElements()) {
        names.append(SelectNodeText(child, QStringLiteral("mim:naam")));
    }
    return names;
}

} // namespace trevolo::test
