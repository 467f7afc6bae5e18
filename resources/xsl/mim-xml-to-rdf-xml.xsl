<?xml version="1.0" encoding="UTF-8"?>
<!--
  MIM 1.2 XML (the save structure) to RDF/XML in the MIM RDF vocabulary.

  The run goes through four intermediate trees: the merged metamodel (model definition templates with the
  definitions of their names folded in), the UUID map (old id to new id), the renumbered copy of the input and the
  instrumented copy, in which every model element carries the attributes of its template and holds exactly the
  entries of that template, in template order, with defaults filled in for required entries left empty. The RDF
  descriptions are written from the instrumented copy only.

  rdf-xml-to-mim-xml.xsl is the way back; what one writes the other must read, so the two share the vocabulary
  properties used below (also mim:constraint for constraints and mim:begrip for begrip URIs).
-->
<xsl:stylesheet version="3.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xs="http://www.w3.org/2001/XMLSchema"
                xmlns:map="http://www.w3.org/2005/xpath-functions/map"
                xmlns:mm="urn:x-trevolo:modeldefinitie"
                xmlns:ext="urn:x-trevolo:xslt-ext"
                xmlns:local="urn:x-trevolo:xslt-local"
                xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
                xmlns:mim-ext="http://www.geostandaarden.nl/mim/mim-ext/1.0"
                xmlns:mim-ref="http://www.geostandaarden.nl/mim/mim-ref/1.0"
                xmlns:xhtml="http://www.w3.org/1999/xhtml"
                xmlns:xlink="http://www.w3.org/1999/xlink"
                xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
                exclude-result-prefixes="#all">

  <xsl:output method="xml" indent="yes" encoding="UTF-8"/>

  <!-- The program never sets this; without the uuid function the ids are kept and the URIs become relative. -->
  <xsl:param name="generate-uuids" as="xs:boolean" select="true()"/>

  <!-- Tested at compile time, so that the stylesheet also compiles where the host offers no uuid function. -->
  <xsl:variable name="uuid-function-available" static="yes" as="xs:boolean"
                select="function-available('ext:uuid', 0)"/>

  <xsl:variable name="vocabulary" as="xs:string" select="'http://modellen.mim-standaard.nl/def/mim#'"/>
  <xsl:variable name="xsd-namespace" as="xs:string" select="'http://www.w3.org/2001/XMLSchema#'"/>
  <xsl:variable name="mim-namespaces" as="xs:string+"
                select="('http://www.geostandaarden.nl/mim/mim-core/1.2',
                         'http://www.geostandaarden.nl/mim/mim-ext/1.0',
                         'http://www.geostandaarden.nl/mim/mim-ref/1.0')"/>
  <!-- Base of the relative URIs written when no UUIDs are made. -->
  <xsl:variable name="base-uri-without-uuids" as="xs:string" select="'urn:x-trevolo:model'"/>
  <xsl:variable name="uuid-pattern" as="xs:string"
                select="'^[0-9a-f]{8}-[0-9a-f]{4}-[0-5][0-9a-f]{3}-[089ab][0-9a-f]{3}-[0-9a-f]{12}$'"/>

  <xsl:variable name="use-uuids" as="xs:boolean" select="$generate-uuids and $uuid-function-available"/>

  <xsl:variable name="input" as="document-node()" select="/"/>

  <!-- 1. Relation modelling type: it chooses the variant of the Relatiesoort, Bron and Doel templates. -->
  <xsl:variable name="relatiemodelleringstype" as="xs:string"
                select="normalize-space(string(/*/mim:relatiemodelleringstype[1]))"/>

  <!-- 2. UUID map: ids that already are UUIDs keep their value (and case); every other id gets a new UUID. -->
  <xsl:variable name="uuid-map" as="map(xs:string, xs:string)">
    <xsl:variable name="ids" select="//@id"/>
    <xsl:for-each-group select="$ids" group-by="string(.)">
      <xsl:if test="count(current-group()) gt 1">
        <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'DuplicateId'),
                                    concat('Het model kan niet als RDF worden geschreven: het id &quot;',
                                           current-grouping-key(), '&quot; komt meer dan eens voor.'))"/>
      </xsl:if>
    </xsl:for-each-group>
    <xsl:map>
      <xsl:for-each select="$ids">
        <xsl:map-entry key="string(.)"
                       select="if (matches(., $uuid-pattern, 'i')) then string(.) else local:new-uuid()"/>
      </xsl:for-each>
    </xsl:map>
  </xsl:variable>

  <!-- 3. Renumbered copy. -->
  <xsl:variable name="renumbered" as="document-node()">
    <xsl:choose>
      <xsl:when test="$use-uuids">
        <xsl:document>
          <xsl:apply-templates select="$input/node()" mode="renumber"/>
        </xsl:document>
      </xsl:when>
      <xsl:otherwise>
        <xsl:sequence select="$input"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <!-- 4. Merged metamodel. -->
  <xsl:variable name="model-definition" as="element(model-definitie)"
                select="document('../xml/mim-modeldefinitie-rdf-1.2.xml')/model-definitie"/>

  <xsl:variable name="metamodel" as="element(metamodel)">
    <metamodel>
      <xsl:apply-templates select="$model-definition/structuur/*" mode="merge"/>
    </metamodel>
  </xsl:variable>

  <!-- 5. Instrumented copy. -->
  <xsl:variable name="instrumented" as="document-node()">
    <xsl:document>
      <xsl:apply-templates select="$renumbered/node()" mode="instrument"/>
    </xsl:document>
  </xsl:variable>

  <xsl:key name="element-by-id" match="*[@id]" use="string(@id)"/>

  <!-- ============================================================================================================
       6. Output
       ============================================================================================================ -->

  <xsl:template match="/">
    <!-- Checked here, before anything is written: a template lookup need not read the relation modelling type. -->
    <xsl:if test="empty(/*/mim:relatiemodelleringstype)">
      <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'NoRelatiemodelleringstype'),
                                  'Het model kan niet als RDF worden geschreven: het heeft geen relatiemodelleringstype.')"/>
    </xsl:if>
    <xsl:comment>
      <xsl:text>&#10;</xsl:text>
      <xsl:value-of select="string-join(for $i in 1 to 89 return '=', '')"/>
      <xsl:text>&#10;Dit bestand bevat een RDF/XML serialisatie van een informatiemodel dat is gemodelleerd &#10;</xsl:text>
      <xsl:text>volgens de "Metamodel Informatie Modellering (MIM)" standaard versie 1.2. Deze&#10;</xsl:text>
      <xsl:text>serialisatie is gegenereerd uit een MIM XML serialisatie. &#10;</xsl:text>
      <xsl:text>&#10;</xsl:text>
      <xsl:text>Zie: https://docs.geostandaarden.nl/mim/mim/ voor de laatste versie van de standaard.&#10;</xsl:text>
      <xsl:value-of select="string-join(for $i in 1 to 93 return '=', '')"/>
      <xsl:text>&#10;</xsl:text>
    </xsl:comment>
    <rdf:RDF>
      <xsl:namespace name="mim" select="$vocabulary"/>
      <xsl:if test="not($use-uuids)">
        <xsl:attribute name="xml:base" select="$base-uri-without-uuids"/>
      </xsl:if>
      <xsl:apply-templates select="$instrumented/*" mode="describe"/>
    </rdf:RDF>
  </xsl:template>

  <!-- ============================================================================================================
       Helpers
       ============================================================================================================ -->

  <xsl:function name="local:new-uuid" as="xs:string">
    <xsl:sequence use-when="$uuid-function-available" select="string(ext:uuid())"/>
    <xsl:sequence use-when="not($uuid-function-available)" select="''"/>
  </xsl:function>

  <!-- URI of a model element's id (or, for an element without id such as a Constraint, of a node identifier). -->
  <xsl:function name="local:uri-of-id" as="xs:string">
    <xsl:param name="id" as="xs:string"/>
    <xsl:sequence select="if ($use-uuids) then concat('urn:uuid:', encode-for-uri($id))
                          else concat('#', encode-for-uri($id))"/>
  </xsl:function>

  <xsl:function name="local:uri" as="xs:string">
    <xsl:param name="element" as="element()"/>
    <xsl:sequence select="local:uri-of-id(if ($element/@id) then string($element/@id) else generate-id($element))"/>
  </xsl:function>

  <!-- Resolved target of a reference: the element whose id is the xlink:href without its first character. -->
  <xsl:function name="local:resolved-uri" as="xs:string">
    <xsl:param name="reference" as="element()?"/>
    <xsl:variable name="href" select="string($reference/@xlink:href)"/>
    <xsl:variable name="target" select="if ($reference) then key('element-by-id', substring($href, 2), root($reference))
                                        else ()"/>
    <xsl:if test="empty($target)">
      <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'UnresolvedReference'),
                                  concat('Het model kan niet als RDF worden geschreven: de verwijzing &quot;', $href,
                                         '&quot; in ', if ($reference) then name($reference/..) else 'het model',
                                         ' wijst naar geen element van het model.'))"/>
    </xsl:if>
    <xsl:sequence select="local:uri($target[1])"/>
  </xsl:function>

  <xsl:function name="local:enclosing" as="element()">
    <xsl:param name="element" as="element()"/>
    <xsl:param name="names" as="xs:string+"/>
    <xsl:variable name="found" select="$element/ancestor::*[local-name() = $names][namespace-uri() = $mim-namespaces][1]"/>
    <xsl:if test="empty($found)">
      <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'NoEnclosingElement'),
                                  concat('Het model kan niet als RDF worden geschreven: ', name($element), ' ',
                                         local:uri($element), ' staat buiten elk ', string-join($names, ' of '), '.'))"/>
    </xsl:if>
    <xsl:sequence select="$found"/>
  </xsl:function>

  <xsl:function name="local:resource-property" as="element()">
    <xsl:param name="name" as="xs:string"/>
    <xsl:param name="resource" as="xs:string"/>
    <xsl:element name="mim:{$name}" namespace="{$vocabulary}">
      <xsl:attribute name="rdf:resource" select="$resource"/>
    </xsl:element>
  </xsl:function>

  <xsl:function name="local:literal-property" as="element()">
    <xsl:param name="name" as="xs:string"/>
    <xsl:param name="datatype" as="xs:string?"/>
    <xsl:param name="value" as="xs:string"/>
    <xsl:element name="mim:{$name}" namespace="{$vocabulary}">
      <xsl:if test="$datatype">
        <xsl:attribute name="rdf:datatype" select="concat($xsd-namespace, $datatype)"/>
      </xsl:if>
      <xsl:value-of select="$value"/>
    </xsl:element>
  </xsl:function>

  <!-- Template of an element: chosen by local name alone, among those without variant or of the model's variant. -->
  <xsl:function name="local:template" as="element()?">
    <xsl:param name="element" as="element()"/>
    <xsl:sequence select="$metamodel/*[local-name() = local-name($element)]
                                      [not(@mm:rmtVariant) or @mm:rmtVariant = $relatiemodelleringstype][1]"/>
  </xsl:function>

  <!-- Datatype or reference inside a type-like metagegeven: vocabulary + datatype name, else the URI of the element
       it refers to. A reference whose target is missing ends the run, as for every other reference: its URI would be
       made of nothing ("urn:uuid:"), which is no element and which no reader takes back. -->
  <xsl:function name="local:type-uri" as="xs:string?">
    <xsl:param name="child" as="element()"/>
    <xsl:sequence select="if ($child/self::mim:Datatype) then concat($vocabulary, normalize-space($child))
                          else local:resolved-uri($child)"/>
  </xsl:function>

  <!-- ============================================================================================================
       Renumbering
       ============================================================================================================ -->

  <xsl:template match="@id" mode="renumber">
    <xsl:attribute name="id" select="$uuid-map(string(.))"/>
  </xsl:template>

  <xsl:template match="@xlink:href" mode="renumber">
    <xsl:variable name="old" select="substring(string(.), 2)"/>
    <xsl:attribute name="xlink:href" select="concat('#', if (map:contains($uuid-map, $old)) then $uuid-map($old) else '')"/>
  </xsl:template>

  <!-- A Kenmerk has no id in MIM XML but needs a URI of its own; it gets a new one in every run. -->
  <xsl:template match="mim-ext:Kenmerk" mode="renumber">
    <xsl:copy>
      <xsl:apply-templates select="@* except @id" mode="renumber"/>
      <xsl:attribute name="id" select="local:new-uuid()"/>
      <xsl:apply-templates select="node()" mode="renumber"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="@* | node()" mode="renumber">
    <xsl:copy>
      <xsl:apply-templates select="@* | node()" mode="renumber"/>
    </xsl:copy>
  </xsl:template>

  <!-- ============================================================================================================
       Merged metamodel
       ============================================================================================================ -->

  <xsl:template match="*" mode="merge">
    <xsl:variable name="definitions" select="$model-definition/elementen/*[node-name() eq node-name(current())]"/>
    <xsl:if test="empty($definitions)">
      <xsl:message terminate="yes" select="concat('No element found for ', name())"/>
    </xsl:if>
    <xsl:if test="count($definitions) gt 1">
      <xsl:message terminate="yes"
                   select="concat('More than one element found for ', name(), ': ',
                                  string-join(for $d in $definitions return serialize($d), ' '))"/>
    </xsl:if>
    <xsl:element name="{name()}" namespace="{namespace-uri()}">
      <xsl:copy-of select="@*"/>
      <xsl:copy-of select="$definitions/@*"/>
      <xsl:value-of select="string($definitions)"/>
      <xsl:apply-templates select="*" mode="merge"/>
    </xsl:element>
  </xsl:template>

  <!-- ============================================================================================================
       Instrumenting
       ============================================================================================================ -->

  <xsl:template match="*[namespace-uri() = $mim-namespaces]" mode="instrument">
    <xsl:variable name="template" select="local:template(.)"/>
    <xsl:choose>
      <xsl:when test="self::mim-ext:Kenmerk">
        <xsl:copy>
          <xsl:attribute name="mm:nodeType" select="'modelelement'"/>
          <xsl:copy-of select="@* | node()"/>
        </xsl:copy>
      </xsl:when>
      <xsl:when test="$template/@mm:nodeType = 'modelelement'">
        <xsl:variable name="element" select="."/>
        <xsl:copy>
          <xsl:copy-of select="@*"/>
          <xsl:copy-of select="$template/@*"/>
          <!-- The content follows the template, not the element: children that no entry names are left out. -->
          <xsl:for-each select="$template/*">
            <xsl:variable name="entry" select="."/>
            <xsl:variable name="matching" select="$element/*[local-name() = local-name($entry)]"/>
            <xsl:choose>
              <!-- An entry that may repeat (begrip) keeps every value apart; merged, two URIs became one. -->
              <xsl:when test="$entry/@mm:maxOccurs = 'unbounded' and exists($matching[local:has-content(.)])">
                <xsl:for-each select="$matching[local:has-content(.)]">
                  <xsl:call-template name="instrumented-entry">
                    <xsl:with-param name="entry" select="$entry"/>
                    <xsl:with-param name="matching" select="."/>
                  </xsl:call-template>
                </xsl:for-each>
              </xsl:when>
              <xsl:otherwise>
                <xsl:call-template name="instrumented-entry">
                  <xsl:with-param name="entry" select="$entry"/>
                  <xsl:with-param name="matching" select="$matching"/>
                </xsl:call-template>
              </xsl:otherwise>
            </xsl:choose>
          </xsl:for-each>
        </xsl:copy>
      </xsl:when>
      <xsl:otherwise>
        <xsl:copy>
          <xsl:copy-of select="@*"/>
          <xsl:apply-templates select="node()" mode="instrument"/>
        </xsl:copy>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="node()" mode="instrument">
    <xsl:copy-of select="."/>
  </xsl:template>

  <xsl:function name="local:has-content" as="xs:boolean">
    <xsl:param name="elements" as="element()*"/>
    <xsl:sequence select="exists($elements/*) or exists($elements/text()[normalize-space()])"/>
  </xsl:function>

  <!-- The entry's element for the model children it names: their attributes, then the entry's, and their content
       or else the entry's default; nothing for an optional entry without content. -->
  <xsl:template name="instrumented-entry">
    <xsl:param name="entry" as="element()"/>
    <xsl:param name="matching" as="element()*"/>
    <xsl:variable name="has-content" as="xs:boolean" select="local:has-content($matching)"/>
    <xsl:if test="$has-content or $entry/@mm:minOccurs = '1'">
      <xsl:element name="{name($entry)}" namespace="{namespace-uri($entry)}">
        <xsl:copy-of select="$matching/@*"/>
        <xsl:copy-of select="$entry/@*"/>
        <xsl:choose>
          <xsl:when test="$has-content">
            <xsl:apply-templates select="$matching/node()" mode="instrument"/>
          </xsl:when>
          <xsl:otherwise>
            <xsl:value-of select="string($entry)"/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:element>
    </xsl:if>
  </xsl:template>

  <!-- ============================================================================================================
       Descriptions
       ============================================================================================================ -->

  <xsl:template match="*[@mm:nodeType = 'modelelement']" mode="describe">
    <rdf:Description rdf:about="{local:uri(.)}">
      <rdf:type rdf:resource="{concat($vocabulary, (@mm:rdfName, local-name())[1])}"/>
      <xsl:apply-templates select="." mode="links"/>
      <xsl:for-each select="mim-ext:kenmerken/mim-ext:Kenmerk">
        <xsl:sequence select="local:resource-property('kenmerk', local:uri(.))"/>
      </xsl:for-each>
      <xsl:apply-templates select="*[@mm:nodeType = 'metagegeven']" mode="metagegeven"/>
    </rdf:Description>
    <xsl:apply-templates select="*[@mm:nodeType = 'wrapper']" mode="describe"/>
  </xsl:template>

  <xsl:template match="*[@mm:nodeType = 'wrapper']" mode="describe">
    <xsl:apply-templates select="*" mode="describe"/>
  </xsl:template>

  <xsl:template match="node()" mode="describe"/>

  <!-- ============================================================================================================
       Link properties, per kind
       ============================================================================================================ -->

  <xsl:template match="mim:Informatiemodel | mim:Domein | mim:View | mim:Extern" mode="links">
    <xsl:variable name="contained"
                  select="(mim:packages | mim:datatypen | mim:objecttypen | mim:gegevensgroeptypen | mim:keuzen
                           | mim-ext:constructies)/*
                          | (if (self::mim:Informatiemodel) then () else .//mim:relatieklasse/*)"/>
    <xsl:for-each select="$contained">
      <xsl:sequence select="local:resource-property('bevatModelelement', local:uri(.))"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="mim:Gegevensgroep" mode="links">
    <xsl:for-each select="mim:gegevensgroeptype/mim-ref:GegevensgroeptypeRef">
      <xsl:variable name="target" select="local:resolved-uri(.)"/>
      <xsl:sequence select="local:resource-property('gegevensgroeptype', $target)"/>
      <xsl:sequence select="local:resource-property('type', $target)"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="mim:Gegevensgroeptype" mode="links">
    <xsl:for-each select="mim:attribuutsoorten/mim:Attribuutsoort">
      <xsl:sequence select="local:resource-property('attribuut', local:uri(.))"/>
    </xsl:for-each>
    <xsl:for-each select="mim:gegevensgroepen/mim:Gegevensgroep">
      <xsl:sequence select="local:resource-property('gegevensgroep', local:uri(.))"/>
    </xsl:for-each>
    <xsl:call-template name="constraint-links"/>
  </xsl:template>

  <xsl:template match="mim:Objecttype" mode="links">
    <xsl:for-each select="mim:attribuutsoorten/mim:Attribuutsoort">
      <xsl:sequence select="local:resource-property('attribuut', local:uri(.))"/>
    </xsl:for-each>
    <xsl:for-each select="mim:gegevensgroepen/mim:Gegevensgroep">
      <xsl:sequence select="local:resource-property('gegevensgroep', local:uri(.))"/>
    </xsl:for-each>
    <!-- A choice between attribute types is linked twice: as a choice and as an attribute. -->
    <xsl:for-each select="mim:keuzen/mim-ref:KeuzeRef">
      <xsl:variable name="target" select="local:resolved-uri(.)"/>
      <xsl:sequence select="local:resource-property('attribuutkeuze', $target)"/>
      <xsl:sequence select="local:resource-property('attribuut', $target)"/>
    </xsl:for-each>
    <xsl:for-each select="mim-ext:constructies/mim-ext:Constructie">
      <xsl:sequence select="local:resource-property('constructie', local:uri(.))"/>
    </xsl:for-each>
    <xsl:call-template name="constraint-links"/>
  </xsl:template>

  <!-- A type not chosen yet gives no triple: an empty rdf:resource would be the document's own URI, and no element. -->
  <xsl:template match="mim:Attribuutsoort | mim:ReferentieElement | mim:DataElement" mode="links">
    <xsl:for-each select="(mim:type/mim:Datatype, mim:type/*)[1]">
      <xsl:sequence select="local:resource-property('type', local:type-uri(.))"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="mim:GestructureerdDatatype" mode="links">
    <xsl:for-each select="mim:dataElementen/mim:DataElement">
      <xsl:sequence select="local:resource-property('dataElement', local:uri(.))"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="mim:Referentielijst" mode="links">
    <xsl:for-each select="mim:referentieElementen/mim:ReferentieElement">
      <xsl:sequence select="local:resource-property('referentieElement', local:uri(.))"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="mim:Enumeratie" mode="links">
    <xsl:for-each select="mim:waarden/mim:Waarde">
      <xsl:sequence select="local:resource-property('waarde', local:uri(.))"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="mim:Keuze" mode="links">
    <xsl:for-each select="mim:keuzeAttributen/mim:Attribuutsoort">
      <xsl:sequence select="local:resource-property('attribuut', local:uri(.))"/>
    </xsl:for-each>
    <xsl:for-each select="mim:keuzeDatatypen/*">
      <xsl:sequence select="local:resource-property('type', local:type-uri(.))"/>
    </xsl:for-each>
    <xsl:for-each select="mim:keuzeRelatiedoelen/mim:Relatiedoel">
      <xsl:sequence select="local:resource-property('doel', local:resolved-uri(*[1]))"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="mim:GeneralisatieObjecttypen | mim:GeneralisatieGegevensgroeptypen | mim:GeneralisatieDatatypen"
                mode="links">
    <xsl:sequence select="local:resource-property('subtype',
                            local:uri(ancestor::*[@mm:nodeType = 'modelelement'][1]))"/>
    <xsl:variable name="supertype-child" select="(mim:supertype/mim:Datatype, mim:supertype/mim-ref:*)[1]"/>
    <xsl:if test="empty($supertype-child)">
      <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'NoSupertype'),
                                  concat('Het model kan niet als RDF worden geschreven: de generalisatie ', local:uri(.),
                                         ' heeft in mim:supertype geen datatype en geen verwijzing.'))"/>
    </xsl:if>
    <xsl:sequence select="local:resource-property('supertype', local:type-uri($supertype-child))"/>
  </xsl:template>

  <xsl:template match="mim:Relatiesoort" mode="links">
    <xsl:for-each select="mim:relatierollen/(mim:Bron | mim:Doel)">
      <xsl:sequence select="local:resource-property('relatierol', local:uri(.))"/>
    </xsl:for-each>
    <xsl:sequence select="local:resource-property('bron',
                            local:uri(local:enclosing(., ('Objecttype', 'Gegevensgroeptype'))))"/>
    <xsl:sequence select="local:resource-property('doel', local:resolved-uri(mim:doel/*[1]))"/>
    <!-- The association class belongs to this relation; source and target alone cannot tell two relations between
         the same object types apart when neither has roles. -->
    <xsl:for-each select="mim:relatieklasse/mim:Relatieklasse">
      <xsl:sequence select="local:resource-property('bevatModelelement', local:uri(.))"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="mim:ExterneKoppeling" mode="links">
    <xsl:sequence select="local:resource-property('bron',
                            local:uri(local:enclosing(., ('Objecttype', 'Gegevensgroeptype'))))"/>
    <xsl:sequence select="local:resource-property('doel', local:resolved-uri(mim:doel/*[1]))"/>
  </xsl:template>

  <!-- The source of an association class is the source of its relation, which may also be a Gegevensgroeptype;
       the way back matches association classes to relations on source and target. -->
  <xsl:template match="mim:Relatieklasse" mode="links">
    <xsl:variable name="relatiesoort" select="local:enclosing(., 'Relatiesoort')"/>
    <xsl:sequence select="local:resource-property('bron',
                            local:uri(local:enclosing(., ('Objecttype', 'Gegevensgroeptype'))))"/>
    <xsl:sequence select="local:resource-property('doel', local:resolved-uri($relatiesoort/mim:doel/*[1]))"/>
    <xsl:for-each select="$relatiesoort/mim:relatierollen/mim:Doel[1]">
      <xsl:sequence select="local:resource-property('relatiedoel', local:uri(.))"/>
    </xsl:for-each>
    <xsl:for-each select="mim:gegevensgroepen/mim:Gegevensgroep">
      <xsl:sequence select="local:resource-property('gegevensgroep', local:uri(.))"/>
    </xsl:for-each>
    <xsl:for-each select="mim:attribuutsoorten/mim:Attribuutsoort">
      <xsl:sequence select="local:resource-property('attribuut', local:uri(.))"/>
    </xsl:for-each>
    <xsl:call-template name="constraint-links"/>
  </xsl:template>

  <xsl:template match="mim-ext:Kenmerk" mode="links">
    <xsl:sequence select="local:literal-property('naam', (), string(@naam))"/>
    <xsl:sequence select="local:literal-property('waarde', (), string(.))"/>
  </xsl:template>

  <!-- Codelijst, PrimitiefDatatype, Waarde, Bron, Doel, Constraint, Constructie: no links of their own. -->
  <xsl:template match="*" mode="links"/>

  <!-- Constraints are linked from their owner with the vocabulary's mim:constraint, so that they can be read back. -->
  <xsl:template name="constraint-links">
    <xsl:for-each select="mim:constraints/mim:Constraint">
      <xsl:sequence select="local:resource-property('constraint', local:uri(.))"/>
    </xsl:for-each>
  </xsl:template>

  <!-- ============================================================================================================
       Metagegevens
       ============================================================================================================ -->

  <!-- Written as links above. -->
  <xsl:template match="mim:type | mim:gegevensgroeptype | mim:supertype | mim:doel | mim:keuzeDatatypen
                       | mim:keuzeRelatiedoelen" mode="metagegeven"/>

  <!-- A begrip that is a URI is a resource (mim:begrip), any other a term (mim:begripsterm). A text with blanks in it
       is no URI, whatever it starts with. -->
  <xsl:template match="mim:begrip" mode="metagegeven">
    <xsl:variable name="text" select="normalize-space(.)"/>
    <xsl:choose>
      <xsl:when test="matches($text, '^https?://\S*$', 'i')">
        <xsl:sequence select="local:resource-property('begrip', $text)"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:sequence select="local:literal-property('begripsterm', (), string(.))"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="mim:relatiemodelleringstype | mim:informatiemodeltype | mim:authentiek | mim:aggregatietype"
                mode="metagegeven">
    <xsl:variable name="value-map" as="map(xs:string, xs:string)">
      <xsl:choose>
        <xsl:when test="self::mim:relatiemodelleringstype">
          <xsl:sequence select="map {
            'Relatiesoort leidend' : 'RelatiesoortLeidend',
            'Relatierol leidend'   : 'RelatierolLeidend' }"/>
        </xsl:when>
        <xsl:when test="self::mim:informatiemodeltype">
          <xsl:sequence select="map {
            'Conceptueel' : 'ConceptueelInformatiemodel',
            'Logisch'     : 'LogischInformatiemodel',
            'Technisch'   : 'TechnischInformatiemodel' }"/>
        </xsl:when>
        <xsl:when test="self::mim:authentiek">
          <xsl:sequence select="map {
            'Authentiek'            : 'Authentiek',
            'Basisgegeven'          : 'Basisgegeven',
            'Wettelijk gegeven'     : 'WettelijkGegeven',
            'Landelijk kerngegeven' : 'LandelijkKerngegeven',
            'Overig'                : 'OverigeAuthenticiteit' }"/>
        </xsl:when>
        <xsl:otherwise>
          <!-- Each value keeps its meaning: mim:Compositie and mim:Geen are the vocabulary's own concepts. -->
          <xsl:sequence select="map {
            'Compositie' : 'Compositie',
            'Gedeeld'    : 'Gedeeld',
            'Geen'       : 'Geen' }"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="value" select="normalize-space(.)"/>
    <!-- A value the modeller has not filled in yet is no value: the bare vocabulary namespace would be a class that
         no model has. -->
    <xsl:if test="$value">
      <xsl:sequence select="local:resource-property(local-name(),
                              concat($vocabulary, if (map:contains($value-map, $value)) then $value-map($value) else ''))"/>
    </xsl:if>
  </xsl:template>

  <!-- Definitions and explanations that hold markup travel as the markup's text, without namespaces; a text without
       markup travels as that text, line breaks and all, so that "<" and "&" in it keep their meaning on the way back
       and its lines stay lines. -->
  <xsl:template match="mim:definitie[normalize-space()] | mim:toelichting[normalize-space()]" mode="metagegeven">
    <xsl:choose>
      <xsl:when test="*">
        <xsl:variable name="markup" as="node()*">
          <xsl:apply-templates select="node()" mode="markup"/>
        </xsl:variable>
        <xsl:sequence select="local:literal-property(local-name(), (),
                                normalize-space(serialize($markup,
                                  map { 'method' : 'xml', 'omit-xml-declaration' : true(), 'indent' : false() })))"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:sequence select="local:literal-property(local-name(), (), replace(string(.), '^\s+|\s+$', ''))"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="*[@mm:rdfBinding]" mode="metagegeven" priority="-1"/>

  <xsl:template match="*" mode="metagegeven" priority="-2">
    <xsl:sequence select="local:literal-property((@mm:rdfName, local-name())[1], @mm:rdfType, string(.))"/>
  </xsl:template>

  <!-- Markup of definitions: XHTML elements lose their namespace, other elements give way to their content. -->
  <xsl:template match="xhtml:*" mode="markup">
    <xsl:element name="{local-name()}" namespace="">
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates select="node()" mode="markup"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="*" mode="markup">
    <xsl:apply-templates select="node()" mode="markup"/>
  </xsl:template>

  <!-- White space between two pieces of inline content is the blank between two words ("<b>kern</b> <i>domein</i>");
       elsewhere, as between two paragraphs, it is layout. -->
  <xsl:template match="text()[not(normalize-space())]" mode="markup">
    <xsl:if test="local:inline(preceding-sibling::node()[1]) and local:inline(following-sibling::node()[1])">
      <xsl:text> </xsl:text>
    </xsl:if>
  </xsl:template>

  <xsl:variable name="xhtml-blocks" as="xs:string+"
                select="('body', 'div', 'p', 'ul', 'ol', 'li', 'dl', 'dt', 'dd', 'table', 'caption', 'thead', 'tbody',
                         'tfoot', 'tr', 'td', 'th', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'pre', 'blockquote', 'hr', 'br')"/>

  <xsl:function name="local:inline" as="xs:boolean">
    <xsl:param name="node" as="node()?"/>
    <xsl:sequence select="($node instance of text() and normalize-space($node) != '')
                          or ($node instance of element() and not(local-name($node) = $xhtml-blocks))"/>
  </xsl:function>

  <xsl:template match="text()" mode="markup">
    <xsl:copy/>
  </xsl:template>

  <xsl:template match="comment() | processing-instruction()" mode="markup"/>

</xsl:stylesheet>
