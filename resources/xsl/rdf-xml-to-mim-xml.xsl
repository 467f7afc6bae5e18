<?xml version="1.0" encoding="UTF-8"?>
<!--
  RDF/XML in the MIM RDF vocabulary to MIM 1.2 XML.

  Reads the form that the program's own RDF writer produces: one rdf:Description per resource, with rdf:about (or,
  for a blank node, rdf:nodeID), its class in an rdf:type child with rdf:resource, and its properties as child
  elements holding an rdf:resource (or rdf:nodeID) or text. Typed node elements are not recognised.

  The run first makes a validation copy of the input (warnings for what is left out, a refusal for what cannot be
  left out), then builds the model element by element, starting at the one Informatiemodel description and
  following the containment properties. The content of every element follows its template in the merged metamodel,
  so the order of the result is the model definition's order.

  Messages carry the error code "WARN" (the run goes on) or "FATAL" (the run ends); they reach the conversion report.
  Every element of the file that the result does not hold, and every value of a single-valued property that it does
  not keep, is named there, so that nothing is left out unsaid. A refusal is one Dutch sentence raised with error().
  Each names an element by its mim:naam and IRI, and by the element that refers to it; never by the IRI that a blank
  node gets here.
-->
<xsl:stylesheet version="3.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xs="http://www.w3.org/2001/XMLSchema"
                xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
                xmlns:map="http://www.w3.org/2005/xpath-functions/map"
                xmlns:mm="urn:x-trevolo:modeldefinitie"
                xmlns:local="urn:x-trevolo:xslt-local"
                xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
                xmlns:mim-ext="http://www.geostandaarden.nl/mim/mim-ext/1.0"
                xmlns:mim-ref="http://www.geostandaarden.nl/mim/mim-ref/1.0"
                xmlns:xhtml="http://www.w3.org/1999/xhtml"
                xmlns:xlink="http://www.w3.org/1999/xlink"
                xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
                xmlns:rdfs="http://www.w3.org/2000/01/rdf-schema#"
                xmlns:mimv="http://modellen.mim-standaard.nl/def/mim#"
                exclude-result-prefixes="#all">

  <!-- No indentation inside rich text, where it would add or replace the blanks between inline elements. -->
  <xsl:output method="xml" indent="yes" encoding="UTF-8" suppress-indentation="mim:definitie mim:toelichting"/>

  <xsl:variable name="vocabulary" as="xs:string" select="'http://modellen.mim-standaard.nl/def/mim#'"/>
  <xsl:variable name="mim-namespace" as="xs:string" select="'http://www.geostandaarden.nl/mim/mim-core/1.2'"/>
  <xsl:variable name="mim-ext-namespace" as="xs:string" select="'http://www.geostandaarden.nl/mim/mim-ext/1.0'"/>
  <xsl:variable name="mim-ref-namespace" as="xs:string" select="'http://www.geostandaarden.nl/mim/mim-ref/1.0'"/>
  <xsl:variable name="xhtml-namespace" as="xs:string" select="'http://www.w3.org/1999/xhtml'"/>
  <!-- The IRIs that blank nodes get here: a modeller never saw them. -->
  <xsl:variable name="blank-node-namespace" as="xs:string" select="'urn:x-trevolo:blank#'"/>

  <xsl:variable name="datatype-kinds" as="xs:string+"
                select="('GestructureerdDatatype', 'PrimitiefDatatype', 'Enumeratie', 'Codelijst', 'Referentielijst')"/>

  <!-- Resource identifiers that a modelling tool writes for its primitive datatypes; keys are compared in lower case. -->
  <xsl:variable name="datatype-identifiers" as="map(xs:string, xs:string)" select="map {
    'urn:uuid:18bfba8d-e3f4-4d8c-9a8f-4429fa54b041' : 'CharacterString',
    'urn:uuid:b1953163-0287-430c-b5d9-179028f43297' : 'CharacterString',
    'urn:uuid:f38912fb-7856-4a9d-af96-cb2238371c04' : 'Integer',
    'urn:uuid:2bbe4547-2439-4013-9d40-1c2780efd529' : 'Integer',
    'urn:uuid:3c4bbf7a-20ec-4a62-a172-f00a6d73fd5e' : 'Real',
    'urn:uuid:16ebf44d-b891-4e4a-a736-ddaacc540c2b' : 'Real',
    'urn:uuid:4b14aa67-7035-465b-b4a5-aacab944175e' : 'Decimal',
    'urn:uuid:70fbdb70-4b81-46ab-97bb-058195812ecb' : 'Boolean',
    'urn:uuid:cc54bacb-6454-4393-b54d-18a9b1197be7' : 'Boolean',
    'urn:uuid:3e6f5023-bf71-4da0-8747-0b8d334a8d04' : 'Date',
    'urn:uuid:c9777762-0321-46bc-9966-d5bd6f7826f1' : 'Date',
    'urn:uuid:366435a3-6e41-4add-a833-21873b97d7c7' : 'DateTime',
    'urn:uuid:772dba4b-dd3a-4e12-97a9-e5085b8bd840' : 'DateTime',
    'urn:uuid:4da242c6-3972-4f1e-86f0-bbb8046f4bc9' : 'Year',
    'urn:uuid:003d6b85-bf53-4e51-acb3-cd818f987d56' : 'Year',
    'urn:uuid:427c0973-e12d-47f8-a326-aacbadee5ae6' : 'Day',
    'urn:uuid:c52f8099-a9c0-4f31-ab6f-a0b1f6669efd' : 'Day',
    'urn:uuid:fc8cfd1f-45a2-4507-90da-82453e61834b' : 'Month',
    'urn:uuid:8712c86f-2032-41ff-9d17-992b0ed46afd' : 'Month',
    'urn:uuid:dab6a78c-1fe9-4ecf-9db3-45b541679d62' : 'URI',
    'urn:uuid:147bfb75-5103-4cd9-b535-3ce1c023bda1' : 'URI' }"/>

  <!-- Value maps: the part after "#" of the vocabulary resource to the MIM XML value. -->
  <xsl:variable name="relatiemodelleringstype-values" as="map(xs:string, xs:string)" select="map {
    'RelatiesoortLeidend' : 'Relatiesoort leidend',
    'RelatierolLeidend'   : 'Relatierol leidend' }"/>
  <xsl:variable name="value-maps" as="map(xs:string, map(xs:string, xs:string))" select="map {
    'relatiemodelleringstype' : $relatiemodelleringstype-values,
    'informatiemodeltype' : map {
      'ConceptueelInformatiemodel' : 'Conceptueel',
      'LogischInformatiemodel'     : 'Logisch',
      'TechnischInformatiemodel'   : 'Technisch' },
    'authentiek' : map {
      'Authentiek'            : 'Authentiek',
      'Basisgegeven'          : 'Basisgegeven',
      'WettelijkGegeven'      : 'Wettelijk gegeven',
      'LandelijkKerngegeven'  : 'Landelijk kerngegeven',
      'OverigeAuthenticiteit' : 'Overig' },
    'aggregatietype' : map {
      'Compositie' : 'Compositie',
      'Gedeeld'    : 'Gedeeld',
      'Geen'       : 'Geen' } }"/>

  <!-- The input, in which every blank node (rdf:nodeID, as the RDF side writes one) is a resource with an IRI of its
       own: without it, every blank node would be the one description whose rdf:about is empty. -->
  <xsl:variable name="input" as="document-node()">
    <xsl:choose>
      <xsl:when test="exists(//@rdf:nodeID)">
        <xsl:document>
          <xsl:apply-templates select="/node()" mode="name-blank-nodes"/>
        </xsl:document>
      </xsl:when>
      <xsl:otherwise>
        <xsl:sequence select="/"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <xsl:template match="rdf:Description/@rdf:nodeID" mode="name-blank-nodes">
    <xsl:attribute name="rdf:about" select="concat($blank-node-namespace, .)"/>
  </xsl:template>

  <xsl:template match="@rdf:nodeID" mode="name-blank-nodes">
    <xsl:attribute name="rdf:resource" select="concat($blank-node-namespace, .)"/>
  </xsl:template>

  <xsl:template match="@* | node()" mode="name-blank-nodes">
    <xsl:copy>
      <xsl:apply-templates select="@* | node()" mode="name-blank-nodes"/>
    </xsl:copy>
  </xsl:template>

  <!-- ============================================================================================================
       Lookups
       ============================================================================================================ -->

  <xsl:key name="description-by-about" match="rdf:Description" use="string(@rdf:about)"/>
  <xsl:key name="descriptions-by-bron" match="rdf:Description" use="mimv:bron/@rdf:resource"/>
  <xsl:key name="descriptions-by-subtype" match="rdf:Description" use="mimv:subtype/@rdf:resource"/>
  <xsl:key name="descriptions-by-relatierol" match="rdf:Description" use="mimv:relatierol/@rdf:resource"/>
  <xsl:key name="descriptions-by-constructie" match="rdf:Description" use="mimv:constructie/@rdf:resource"/>
  <xsl:key name="relations-by-contained" match="rdf:Description[local:kind(.) = 'Relatiesoort']"
           use="mimv:bevatModelelement/@rdf:resource"/>
  <!-- The descriptions that refer to a resource by a property of MIM: only those need it to be a model element. -->
  <xsl:key name="referrers" match="rdf:Description" use="*[local:is-mim-property(.)]/@rdf:resource/string()"/>
  <!-- The descriptions that use a resource by a property of MIM: not a generalisation or relation that points at the
       element it belongs to (mim:subtype, and the mim:bron of a relation), which the element holds instead. -->
  <xsl:key name="users" match="rdf:Description"
           use="*[local:is-mim-property(.)][not(local:points-at-owner(.))]/@rdf:resource/string()"/>
  <!-- Looked up once per relation: a scan of all descriptions there made imports slow down with the square of the
       number of relations. -->
  <xsl:key name="descriptions-by-kind" match="rdf:Description" use="local:kind(.)"/>

  <xsl:function name="local:points-at-owner" as="xs:boolean">
    <xsl:param name="property" as="element()"/>
    <xsl:sequence select="local-name($property) = 'subtype'
                          or (local-name($property) = 'bron'
                              and local:kind($property/..) = ('Relatiesoort', 'ExterneKoppeling', 'Relatieklasse'))"/>
  </xsl:function>

  <xsl:function name="local:kind" as="xs:string">
    <xsl:param name="description" as="element(rdf:Description)"/>
    <xsl:sequence select="substring-after(local:class($description), '#')"/>
  </xsl:function>

  <!-- The kinds of model element, by the names the vocabulary gives them. -->
  <xsl:variable name="element-kinds" as="xs:string+"
                select="for $definition in $model-definition/elementen/*[@mm:nodeType = 'modelelement']
                        return string(($definition/@mm:rdfName, local-name($definition))[1])"/>

  <!-- The kinds of model element that the types of a description name: those of this vocabulary, else those of another
       MIM vocabulary. Tools that write MIM and OWL together give an element its OWL or RDFS type beside its kind, and
       some the vocabulary's own superclasses (mim:Modelelement) as well: neither is a kind. -->
  <xsl:function name="local:kind-classes" as="xs:string*">
    <xsl:param name="description" as="element(rdf:Description)"/>
    <xsl:variable name="known" as="xs:string*"
                  select="$description/rdf:type/@rdf:resource/string()
                            [local:is-mim-class(.)][substring-after(., '#') = $element-kinds]"/>
    <xsl:sequence select="if (some $class in $known satisfies starts-with($class, $vocabulary))
                          then $known[starts-with(., $vocabulary)] else $known"/>
  </xsl:function>

  <!-- The type that gives a description its kind: a kind of model element; else a class of this vocabulary or another
       MIM one, which is named as a kind MIM does not know; else its first type. Asked for every description many
       times over: the one type that nearly every description has is its answer at once. -->
  <xsl:function name="local:class" as="xs:string">
    <xsl:param name="description" as="element(rdf:Description)"/>
    <xsl:variable name="types" select="$description/rdf:type/@rdf:resource/string()"/>
    <xsl:sequence select="if (count($types) le 1) then string($types)
                          else string((local:kind-classes($description), $types[starts-with(., $vocabulary)],
                                       $types[local:is-mim-class(.)], $types)[1])"/>
  </xsl:function>

  <!-- The id that the text of a URI gives: the rest after "urn:uuid:", else the rest after "#", else the whole. -->
  <xsl:function name="local:id-of-uri" as="xs:string">
    <xsl:param name="uri" as="xs:string"/>
    <xsl:sequence select="if (starts-with($uri, 'urn:uuid:')) then substring-after($uri, 'urn:uuid:')
                          else if (contains($uri, '#')) then substring-after($uri, '#')
                          else $uri"/>
  </xsl:function>

  <!-- The id of every description. Two URIs may give one id (ot:order and role:order), or one URI's id may be another
       URI whole; each of those keeps its whole URI as its id instead, so that two elements never share one. -->
  <xsl:variable name="ids" as="map(xs:string, xs:string)">
    <xsl:map>
      <xsl:for-each-group select="distinct-values($input/rdf:RDF/rdf:Description/@rdf:about/string())"
                          group-by="local:id-of-uri(.)">
        <xsl:variable name="id" select="current-grouping-key()"/>
        <xsl:variable name="uris" select="current-group()"/>
        <xsl:for-each select="$uris">
          <xsl:map-entry key="." select="if (count($uris) eq 1
                                             and ($id eq . or empty(key('description-by-about', $id, $input))))
                                         then $id else ."/>
        </xsl:for-each>
      </xsl:for-each-group>
    </xsl:map>
  </xsl:variable>

  <!-- Texts as a set: a map whose keys they are, for looking one up at once. -->
  <xsl:function name="local:set" as="map(xs:string, xs:boolean)">
    <xsl:param name="texts" as="xs:string*"/>
    <xsl:sequence select="map:merge(for $text in $texts return map:entry($text, true()), map {'duplicates': 'use-first'})"/>
  </xsl:function>

  <xsl:function name="local:id" as="xs:string">
    <xsl:param name="uri" as="xs:string"/>
    <xsl:sequence select="if (map:contains($ids, $uri)) then $ids($uri) else local:id-of-uri($uri)"/>
  </xsl:function>

  <xsl:function name="local:quoted" as="xs:string">
    <xsl:param name="text" as="xs:string?"/>
    <xsl:sequence select="concat('&quot;', $text, '&quot;')"/>
  </xsl:function>

  <!-- A description as the modeller knows it: its name (mim:naam, else rdfs:label) and its IRI. -->
  <xsl:function name="local:named" as="xs:string">
    <xsl:param name="description" as="element(rdf:Description)"/>
    <xsl:variable name="name"
                  select="string((local:kept-text($description/mimv:naam),
                                  local:kept-text($description/rdfs:label))[1])"/>
    <xsl:variable name="about" select="string($description/@rdf:about)"/>
    <xsl:sequence select="concat(if ($name) then local:quoted($name) else 'zonder naam', ' (',
                                 if (starts-with($about, $blank-node-namespace)) then 'zonder IRI'
                                 else local:quoted($about), ')')"/>
  </xsl:function>

  <!-- The element that refers to a description by a property of MIM, for a message that names the description: a
       blank node has no other name, and one without mim:naam none the modeller knows. Written as a clause between
       commas (", waarnaar het element ... verwijst met mim:attribuut,"); empty when no element refers to it. -->
  <xsl:function name="local:referred-by" as="xs:string">
    <xsl:param name="description" as="element(rdf:Description)"/>
    <xsl:variable name="about" select="string($description/@rdf:about)"/>
    <xsl:variable name="referrer" select="key('users', $about, $input)[not(@rdf:about = $about)][1]"/>
    <xsl:sequence select="if (empty($referrer)) then ''
                          else concat(', waarnaar het element ', local:named($referrer), ' verwijst met ',
                                      local:property-as-written(
                                        $referrer/*[local:is-mim-property(.)][not(local:points-at-owner(.))]
                                                   [@rdf:resource = $about][1]), ',')"/>
  </xsl:function>

  <!-- A property of this MIM vocabulary or of another one. -->
  <xsl:function name="local:is-mim-property" as="xs:boolean">
    <xsl:param name="property" as="element()"/>
    <xsl:sequence select="local:is-mim-class(concat(namespace-uri($property), local-name($property)))"/>
  </xsl:function>

  <!-- A property as the file writes it: mim:naam, or its whole IRI in another vocabulary. -->
  <xsl:function name="local:property-as-written" as="xs:string">
    <xsl:param name="property" as="element()"/>
    <xsl:sequence select="if (namespace-uri($property) = $vocabulary) then concat('mim:', local-name($property))
                          else local:quoted(concat(namespace-uri($property), local-name($property)))"/>
  </xsl:function>

  <!-- A value as the file writes it: "text", "text"@en, mim:Gedeeld, "IRI", or the element a blank node is. -->
  <xsl:function name="local:value-as-written" as="xs:string">
    <xsl:param name="value" as="element()"/>
    <xsl:variable name="resource" select="string($value/@rdf:resource)"/>
    <xsl:variable name="target" select="key('description-by-about', $resource, $input)[1]"/>
    <xsl:sequence select="if (empty($value/@rdf:resource))
                          then concat(local:quoted(string($value)),
                                      if ($value/@xml:lang) then concat('@', $value/@xml:lang) else '')
                          else if (starts-with($resource, $vocabulary)) then concat('mim:', substring-after($resource, '#'))
                          else if (not(starts-with($resource, $blank-node-namespace))) then local:quoted($resource)
                          else if ($target) then concat('het element ', local:named($target))
                          else 'een element zonder IRI'"/>
  </xsl:function>

  <!-- Of the values of a property that holds one value in MIM, the one kept: the first without a language tag or
       tagged Dutch, else the first; a value that holds nothing only when no value holds anything. -->
  <xsl:function name="local:kept" as="element()?">
    <xsl:param name="values" as="element()*"/>
    <xsl:variable name="filled" select="$values[normalize-space() or @rdf:resource or *]"/>
    <xsl:sequence select="if (count($values) le 1) then $values
                          else ($filled[local:is-untagged-or-dutch(.)], $filled, $values)[1]"/>
  </xsl:function>

  <!-- Of the values of a property that holds text, the one kept: text wins over an IRI, which is no text. -->
  <xsl:function name="local:kept-text" as="element()?">
    <xsl:param name="values" as="element()*"/>
    <xsl:sequence select="local:kept($values[empty(@rdf:resource)])"/>
  </xsl:function>

  <xsl:function name="local:is-untagged-or-dutch" as="xs:boolean">
    <xsl:param name="value" as="element()"/>
    <xsl:variable name="language" select="lower-case(string($value/@xml:lang))"/>
    <xsl:sequence select="$language = ('', 'nl') or starts-with($language, 'nl-')"/>
  </xsl:function>

  <!-- What the values of a single-valued property lose, for the report: every value that the model does not keep (a
       value with the kept text, or none, loses nothing), and the language tag of the one it keeps. Messages are made
       where the element is built, and told once the model knows which of its elements it keeps. -->
  <xsl:template name="what-the-values-lose">
    <xsl:param name="D" as="element(rdf:Description)"/>
    <xsl:param name="values" as="element()*"/>
    <xsl:param name="kept" as="element()?"/>
    <xsl:for-each select="$values except $kept">
      <xsl:choose>
        <xsl:when test="local:value-text($kept) eq '' and @rdf:resource">
          <xsl:call-template name="iri-not-read">
            <xsl:with-param name="D" select="$D"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:when test="local:value-text(.) ne '' and local:value-text(.) ne local:value-text($kept)">
          <local:message>
            <xsl:value-of select="concat('Het element ', local:named($D), local:referred-by($D), ' heeft meer dan één ',
                                         local:property-as-written(.), '; alleen ', local:value-as-written($kept),
                                         ' is ingelezen, niet ', local:value-as-written(.), '.')"/>
          </local:message>
        </xsl:when>
      </xsl:choose>
    </xsl:for-each>
    <xsl:call-template name="language-of">
      <xsl:with-param name="value" select="$kept"/>
    </xsl:call-template>
  </xsl:template>

  <!-- An IRI where MIM holds text (a name, a cardinality, a definition): nothing the model can hold, so it is named. -->
  <xsl:template name="iri-not-read">
    <xsl:param name="D" as="element(rdf:Description)"/>
    <local:message>
      <xsl:value-of select="concat('Het element ', local:named($D), local:referred-by($D), ' heeft als ',
                                   local:property-as-written(.), ' de IRI ', local:quoted(@rdf:resource),
                                   ', waar MIM tekst verwacht; die is niet ingelezen.')"/>
    </local:message>
  </xsl:template>

  <!-- A value that the model keeps with its language tag named, for the one line that says the model keeps none. -->
  <xsl:template name="language-of">
    <xsl:param name="value" as="element()?"/>
    <xsl:if test="$value/@xml:lang and normalize-space(local:value-text($value))">
      <local:language>
        <xsl:value-of select="local:value-as-written($value)"/>
      </local:language>
    </xsl:if>
  </xsl:template>

  <xsl:function name="local:value-text" as="xs:string">
    <xsl:param name="value" as="element()?"/>
    <xsl:sequence select="string(($value/@rdf:resource, $value)[1])"/>
  </xsl:function>

  <!-- Several texts as one: "a", "a en b", "a, b en c". -->
  <xsl:function name="local:listed" as="xs:string">
    <xsl:param name="texts" as="xs:string*"/>
    <xsl:sequence select="if (count($texts) le 2) then string-join($texts, ' en ')
                          else concat(string-join($texts[position() lt last()], ', '), ' en ', $texts[last()])"/>
  </xsl:function>

  <!-- A class of this MIM vocabulary or of another one: a namespace that ends in "/mim#". -->
  <xsl:function name="local:is-mim-class" as="xs:boolean">
    <xsl:param name="class" as="xs:string"/>
    <xsl:sequence select="starts-with($class, $vocabulary) or matches($class, '/mim#[^/#]+$')"/>
  </xsl:function>

  <!-- The kind the file gives a description, as the file writes it: mim:Objecttype. -->
  <xsl:function name="local:kind-as-written" as="xs:string">
    <xsl:param name="description" as="element(rdf:Description)"/>
    <xsl:sequence select="local:class-as-written(local:class($description))"/>
  </xsl:function>

  <xsl:function name="local:class-as-written" as="xs:string">
    <xsl:param name="class" as="xs:string"/>
    <xsl:sequence select="if (starts-with($class, $vocabulary)) then concat('mim:', substring-after($class, '#'))
                          else if (starts-with($class, $blank-node-namespace)) then 'zonder IRI'
                          else local:quoted($class)"/>
  </xsl:function>

  <!-- ============================================================================================================
       Validation copy
       ============================================================================================================ -->

  <xsl:variable name="validated" as="document-node()">
    <xsl:document>
      <xsl:apply-templates select="$input/node()" mode="validate"/>
    </xsl:document>
  </xsl:variable>

  <xsl:template match="rdf:Description[empty(rdf:type)]" mode="validate">
    <!-- Only a property of MIM makes it a model element: the nodes of another vocabulary's statements (the cells of an
         OWL list) go without a type, and without a word. -->
    <xsl:choose>
      <xsl:when test="exists(key('referrers', string(@rdf:about), $input))">
        <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'Untyped'),
                                    concat('Het element ', local:named(.), local:referred-by(.),
                                           ' heeft geen rdf:type; zonder soort kan het niet worden ingelezen.'))"/>
      </xsl:when>
      <xsl:when test="*[local:is-mim-property(.)]">
        <xsl:message error-code="WARN"
                     select="concat('Het element ', local:named(.), ' is niet ingelezen: het heeft geen rdf:type.')"/>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- The generic class "Datatype" says nothing about the actual type. -->
  <xsl:template match="rdf:Description/mimv:type[ends-with(@rdf:resource, '#Datatype')]" mode="validate" priority="2"/>

  <!-- Outside a choice, a vocabulary datatype wins over any other type given beside it. Two vocabulary datatypes both
       stay, so that the type says it has two values instead of losing both. -->
  <xsl:template match="rdf:Description[not(local:kind(.) = 'Keuze')]
                         /mimv:type[not(starts-with(@rdf:resource, $vocabulary))]
                                   [../mimv:type[not(ends-with(@rdf:resource, '#Datatype'))]
                                                [starts-with(@rdf:resource, $vocabulary)]]"
                mode="validate" priority="1">
    <xsl:if test="not(map:contains($datatype-identifiers, lower-case(../@rdf:about)))">
      <xsl:message error-code="WARN"
                   select="concat('Het element ', local:named(..), local:referred-by(..), ' heeft meer dan één ',
                                  'mim:type; alleen het datatype van MIM wordt ingelezen, niet ',
                                  local:value-as-written(.), '.')"/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="@* | node()" mode="validate">
    <xsl:copy>
      <xsl:apply-templates select="@* | node()" mode="validate"/>
    </xsl:copy>
  </xsl:template>

  <!-- ============================================================================================================
       The model, its relation modelling type and the merged metamodel
       ============================================================================================================ -->

  <xsl:variable name="model" as="element(rdf:Description)">
    <xsl:variable name="found" select="$validated/rdf:RDF/rdf:Description[local:kind(.) = 'Informatiemodel']"/>
    <xsl:if test="count($found) ne 1">
      <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'NoSingleModel'),
                                  concat('Het bestand bevat ', count($found),
                                         ' informatiemodellen in plaats van één.'))"/>
    </xsl:if>
    <xsl:sequence select="$found"/>
  </xsl:variable>

  <xsl:variable name="relatiemodelleringstype" as="xs:string">
    <xsl:variable name="value"
                  select="substring-after(string(local:kept-mapped($model/mimv:relatiemodelleringstype,
                                                                   $relatiemodelleringstype-values)/@rdf:resource), '#')"/>
    <xsl:if test="not(map:contains($relatiemodelleringstype-values, $value))">
      <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'UnknownRelatiemodelleringstype'),
                                  local:unknown-relatiemodelleringstype($model))"/>
    </xsl:if>
    <xsl:sequence select="$relatiemodelleringstype-values($value)"/>
  </xsl:variable>

  <!-- Of the values of a property whose value is one of a map's resources, the one kept: one the map knows, by the
       rule of local:kept. -->
  <xsl:function name="local:kept-mapped" as="element()?">
    <xsl:param name="values" as="element()*"/>
    <xsl:param name="map" as="map(xs:string, xs:string)"/>
    <xsl:sequence select="(local:kept($values[map:contains($map, substring-after(string(@rdf:resource), '#'))]),
                           local:kept($values))[1]"/>
  </xsl:function>

  <!-- The errors raised here by the stylesheet's own code are told to the modeller as they are: one Dutch sentence
       that names the cause. -->
  <xsl:function name="local:unknown-relatiemodelleringstype" as="xs:string">
    <xsl:param name="model" as="element(rdf:Description)"/>
    <xsl:variable name="property"
                  select="local:kept-mapped($model/mimv:relatiemodelleringstype, $relatiemodelleringstype-values)"/>
    <xsl:sequence select="if (empty($property))
                          then 'Het model heeft geen relatiemodelleringstype (de eigenschap mim:relatiemodelleringstype ontbreekt).'
                          else concat('Het model heeft geen bekend relatiemodelleringstype: ',
                                      local:quoted(string(($property/@rdf:resource, $property)[1])),
                                      ' is geen mim:RelatiesoortLeidend of mim:RelatierolLeidend.')"/>
  </xsl:function>

  <xsl:variable name="model-definition" as="element(model-definitie)"
                select="document('../xml/mim-modeldefinitie-rdf-1.2.xml')/model-definitie"/>

  <xsl:variable name="metamodel" as="element(metamodel)">
    <metamodel>
      <xsl:apply-templates select="$model-definition/structuur/*" mode="merge"/>
    </metamodel>
  </xsl:variable>

  <!-- Name maps. To RDF: local name to RDF name. To XML: RDF name to local name, except for the generalisations,
       whose element name follows from their supertype. -->
  <xsl:variable name="to-rdf" as="map(xs:string, xs:string)">
    <xsl:map>
      <xsl:for-each-group select="$model-definition/elementen/*" group-by="local-name()">
        <xsl:map-entry key="current-grouping-key()" select="string((@mm:rdfName, local-name())[1])"/>
      </xsl:for-each-group>
    </xsl:map>
  </xsl:variable>

  <!-- The kinds of element that MIM knows, by the names the vocabulary gives them. -->
  <xsl:variable name="kinds" as="xs:string+" select="(map:keys($to-xml), 'Generalisatie', 'Kenmerk')"/>

  <xsl:variable name="to-xml" as="map(xs:string, xs:string)">
    <xsl:map>
      <xsl:for-each-group select="$model-definition/elementen/*[not(@mm:rdfName = 'Generalisatie')]"
                          group-by="string((@mm:rdfName, local-name())[1])">
        <xsl:map-entry key="current-grouping-key()" select="local-name()"/>
      </xsl:for-each-group>
    </xsl:map>
  </xsl:variable>

  <!-- ============================================================================================================
       Output
       ============================================================================================================ -->

  <xsl:template match="/">
    <!-- The validation copy first: its messages come before anything else. Types of other vocabularies beside one
         kind do not count; two kinds leave no way to tell which element is meant. -->
    <xsl:variable name="multiply-typed"
                  select="$validated/rdf:RDF/rdf:Description[count(local:kind-classes(.)) gt 1][1]"/>
    <xsl:if test="$multiply-typed">
      <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'MultipleKinds'),
                                  concat('Het element ', local:named($multiply-typed), local:referred-by($multiply-typed),
                                         ' heeft meer dan één rdf:type van MIM: ',
                                         local:listed(for $class in local:kind-classes($multiply-typed)
                                                      return local:class-as-written($class)), '.'))"/>
    </xsl:if>
    <!-- Read here so that an unknown relation modelling type always ends the run, also where no template
         lookup needs it. -->
    <!-- A model in another vocabulary (an older MIM namespace) would fail on the first property it lacks, which
         says nothing about the real cause. -->
    <xsl:variable name="model-class" select="local:class($model)"/>
    <xsl:if test="not(starts-with($model-class, $vocabulary))">
      <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'ForeignVocabulary'),
                                  concat('Het model gebruikt de MIM-vocabulaire met namespace ',
                                         local:quoted(concat(substring-before($model-class, '#'), '#')),
                                         '; alleen de vocabulaire van MIM 1.2 (', local:quoted($vocabulary),
                                         ') kan worden ingelezen.'))"/>
    </xsl:if>
    <xsl:if test="not($relatiemodelleringstype = ('Relatiesoort leidend', 'Relatierol leidend'))">
      <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'UnknownRelatiemodelleringstype'),
                                  local:unknown-relatiemodelleringstype($model))"/>
    </xsl:if>
    <xsl:variable name="result" as="document-node()">
      <xsl:call-template name="model-with-what-it-refers-to"/>
    </xsl:variable>
    <!-- An element that the file places under two parents (two object types list one attribute type, two packages one
         object type, two properties one blank node) is built under each: it is written under the first of them in
         the model's order only, and the others are named in the report. Its copies are equal, so the first one
         holds all that any copy holds. -->
    <xsl:variable name="first" as="map(xs:string, element())"
                  select="map:merge(for $element in $result//*[@source-description]
                                    return map:entry(string($element/@source-description), $element),
                                    map {'duplicates': 'use-first'})"/>
    <!-- Most files place every element once: their result is written without looking for copies. -->
    <xsl:variable name="copies" select="map:size($first) lt count($result//*[@source-description])"/>
    <xsl:choose>
      <xsl:when test="$copies">
        <xsl:apply-templates select="$result/*" mode="report">
          <xsl:with-param name="first" select="$first" tunnel="yes"/>
        </xsl:apply-templates>
      </xsl:when>
      <xsl:otherwise>
        <xsl:apply-templates select="$result//local:message" mode="report"/>
      </xsl:otherwise>
    </xsl:choose>
    <xsl:call-template name="report-left-out">
      <xsl:with-param name="read" select="(map:keys($first), $result//local:message/@left-out/string())"/>
    </xsl:call-template>
    <xsl:variable name="read" select="local:set(map:keys($first))"/>
    <!-- Left only where the model has no domain or view at all to read an element in. -->
    <xsl:for-each select="$result//*[@target-description][not(map:contains($read, string(@target-description)))]
                                   [local:is-kept(., $first)]">
      <xsl:variable name="target" select="local:mim-element(@target-description)"/>
      <xsl:message error-code="WARN"
                   select="concat('Het element ', local:named($target), ' van soort ', local:kind-as-written($target),
                                  ', waarnaar het element ',
                                  local:named(local:description(ancestor::*[@source-description][1])),
                                  ' verwijst, is niet ingelezen: het model heeft geen domein of view waarin het kan ',
                                  'staan. Wat ernaar verwijst, is weggelaten.')"/>
    </xsl:for-each>
    <xsl:call-template name="report-what-the-model-cannot-hold">
      <xsl:with-param name="result" select="$result"/>
      <xsl:with-param name="first" select="$first"/>
    </xsl:call-template>
    <xsl:apply-templates select="$result/*" mode="unmark">
      <xsl:with-param name="first" select="if ($copies) then $first else map {}" tunnel="yes"/>
      <xsl:with-param name="read" select="$read" tunnel="yes"/>
    </xsl:apply-templates>
  </xsl:template>

  <!-- The model, built from the packages that list its elements. An element that a read element refers to, and that
       no read package lists, is then read in the package (domain or view) of the first element that refers to it in
       the model's order, and the model is built again; what that element refers to is read so in the next round.
       Without it a reference would point at nothing, and the model could not be saved. -->
  <xsl:template name="model-with-what-it-refers-to" as="document-node()">
    <xsl:param name="placements" as="map(*)*" select="()"/>
    <xsl:variable name="result" as="document-node()">
      <xsl:document>
        <xsl:apply-templates select="$model" mode="element">
          <xsl:with-param name="placements" select="$placements" tunnel="yes"/>
        </xsl:apply-templates>
      </xsl:document>
    </xsl:variable>
    <xsl:variable name="read" select="local:set($result//@source-description/string())"/>
    <xsl:variable name="placed" as="xs:string*" select="for $p in $placements return string($p?target/@rdf:about)"/>
    <xsl:variable name="first-package" select="($result//(mim:Domein | mim:View))[1]"/>
    <xsl:variable name="new" as="map(*)*">
      <xsl:for-each-group group-by="string(?target/@rdf:about)"
                          select="for $element in $result//*[@source-description],
                                      $description in local:description($element),
                                      $property in $description/*[local:is-mim-property(.)][@rdf:resource]
                                                                [not(local:points-at-owner(.))],
                                      $target in local:mim-element($property/@rdf:resource)
                                                   [local:kind(.) = $packaged-kinds]
                                                   [not(map:contains($read, string(@rdf:about)))]
                                                   [not(string(@rdf:about) = $placed)]
                                                   [not(starts-with(@rdf:about, $vocabulary))]
                                                   [not(map:contains($datatype-identifiers, lower-case(@rdf:about)))],
                                      $package in local:home($element, $target, $first-package)
                                  return map {'target': $target, 'referrer': $description, 'property': $property,
                                              'package': string($package/@source-description)}">
        <xsl:sequence select="current-group()[1]"/>
      </xsl:for-each-group>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="empty($new)">
        <xsl:sequence select="$result"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="model-with-what-it-refers-to">
          <xsl:with-param name="placements" select="($placements, $new)"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The kinds of element that a package holds and that others refer to. -->
  <xsl:variable name="packaged-kinds" as="xs:string+"
                select="('Objecttype', 'Gegevensgroeptype', 'Keuze', 'Constructie', $datatype-kinds)"/>

  <!-- Where an element that a read element refers to is read: in the domain or view that holds the referring element.
       An element outside them (in an external package) that refers to it by a reference of the model has it read in the
       model's first domain or view; any other property of an external package leads to nothing the model can hold. -->
  <xsl:function name="local:home" as="element()?">
    <xsl:param name="referrer" as="element()"/>
    <xsl:param name="target" as="element(rdf:Description)"/>
    <xsl:param name="first-package" as="element()?"/>
    <xsl:variable name="package" select="$referrer/ancestor-or-self::*[self::mim:Domein or self::mim:View][1]"/>
    <xsl:sequence select="if ($package) then $package
                          else if ($referrer//*[@target-description = $target/@rdf:about]
                                               [ancestor::*[@source-description][1] is $referrer])
                          then $first-package else ()"/>
  </xsl:function>

  <!-- The messages of the elements that the model keeps, in the model's order, and a message for every copy it does
       not keep. -->
  <xsl:template match="*[@source-description]" mode="report">
    <xsl:param name="first" as="map(xs:string, element())" tunnel="yes"/>
    <xsl:variable name="kept" select="$first(string(@source-description))"/>
    <xsl:choose>
      <xsl:when test="$kept is .">
        <xsl:apply-templates select="*" mode="report"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="D" select="local:description(.)"/>
        <xsl:variable name="under" select="local:description($kept/ancestor::*[@source-description][1])"/>
        <xsl:variable name="not-under" select="local:description(ancestor::*[@source-description][1])"/>
        <xsl:message error-code="WARN"
                     select="concat('Het element ', local:named($D), ' van soort ', local:kind-as-written($D),
                                    if ($under is $not-under)
                                    then concat(' staat meer dan eens in het element ', local:named($under),
                                                '; het is daar één keer ingelezen.')
                                    else concat(' hoort bij meer dan één element; het is alleen ingelezen bij het ',
                                                'element ', local:named($under), ', niet bij het element ',
                                                local:named($not-under), '.'))"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="local:message" mode="report">
    <xsl:message error-code="WARN" select="string(.)"/>
  </xsl:template>

  <xsl:template match="*" mode="report">
    <xsl:apply-templates select="*" mode="report"/>
  </xsl:template>

  <xsl:function name="local:description" as="element(rdf:Description)">
    <xsl:param name="element" as="element()"/>
    <xsl:sequence select="key('description-by-about', string($element/@source-description), $validated)[1]"/>
  </xsl:function>

  <!-- Every description of a MIM element that the result does not hold, named with the kind the file gave it: a kind
       of this vocabulary, or of another MIM vocabulary (an older namespace), whose elements are read by the kind's
       name where an element of the model holds them. Not counted: the vocabulary's own terms and the datatypes a
       modelling tool names by identifiers, which the result holds as datatype names. -->
  <xsl:template name="report-left-out">
    <xsl:param name="read" as="xs:string*"/>
    <xsl:variable name="kept" select="local:set($read)"/>
    <xsl:for-each select="$validated/rdf:RDF/rdf:Description
                            [local:is-mim-class(local:class(.))]
                            [not(map:contains($kept, string(@rdf:about)))]
                            [not(starts-with(@rdf:about, $vocabulary))]
                            [not(starts-with(@rdf:about, concat(substring-before(local:class(.), '#'), '#')))]
                            [not(map:contains($datatype-identifiers, lower-case(@rdf:about)))]">
      <xsl:message error-code="WARN"
                   select="concat('Het element ', local:named(.), ' van soort ', local:kind-as-written(.),
                                  local:referred-by(.), ' is niet ingelezen: ',
                                  if (local:kind(.) = $kinds) then 'het hoort bij geen element dat is ingelezen.'
                                  else 'MIM kent die soort niet.')"/>
    </xsl:for-each>
  </xsl:template>

  <!-- What the file holds that the model cannot, each kind named once for the whole file, since a save writes none of
       it: the language tags of the values read, the statements of other vocabularies (an ontology header, labels,
       OWL types), and the properties and types of MIM that the kind of the element holding them does not have. -->
  <xsl:template name="report-what-the-model-cannot-hold">
    <xsl:param name="result" as="document-node()"/>
    <xsl:param name="first" as="map(xs:string, element())"/>
    <xsl:variable name="languages" select="$result//local:language[local:is-kept(., $first)]"/>
    <xsl:if test="exists($languages)">
      <xsl:message error-code="WARN"
                   select="if (count($languages) eq 1)
                           then concat('Het model bewaart geen taalcodes: de waarde ', $languages,
                                       ' is zonder taalcode ingelezen, en opslaan schrijft haar zonder.')
                           else concat('Het model bewaart geen taalcodes: ', count($languages), ' waarden, zoals ',
                                       $languages[1], ', zijn zonder taalcode ingelezen, en opslaan schrijft ze ',
                                       'zonder.')"/>
    </xsl:if>
    <xsl:variable name="foreign" as="xs:string*">
      <xsl:for-each select="$input/rdf:RDF/rdf:Description/*">
        <xsl:choose>
          <xsl:when test="self::rdf:type">
            <xsl:if test="not(local:is-mim-class(string(@rdf:resource)))">
              <xsl:sequence select="concat('rdf:type ', local:term(string(@rdf:resource)))"/>
            </xsl:if>
          </xsl:when>
          <xsl:when test="not(local:is-mim-property(.))">
            <xsl:sequence select="if (prefix-from-QName(node-name(.))) then name()
                                  else local:term(concat(namespace-uri(), local-name()))"/>
          </xsl:when>
        </xsl:choose>
      </xsl:for-each>
    </xsl:variable>
    <xsl:if test="exists($foreign)">
      <xsl:message error-code="WARN"
                   select="concat('Het bestand bevat uitspraken van andere vocabulaires dan MIM, die het model niet ',
                                  'kan bevatten: ', local:listed(local:counted($foreign)),
                                  '; ze zijn niet ingelezen, en opslaan schrijft ze niet.')"/>
    </xsl:if>
    <xsl:variable name="unheld" as="xs:string*">
      <xsl:for-each select="$result//*[@source-description][$first(string(@source-description)) is .]">
        <xsl:variable name="D" select="local:description(.)"/>
        <xsl:variable name="read" select="local:properties-read(., local:kind($D))"/>
        <xsl:for-each select="$D/*[local:is-mim-property(.)][not(local-name() = $read)]">
          <xsl:sequence select="concat(local:property-as-written(.), ' bij ', local:kind-as-written($D))"/>
        </xsl:for-each>
        <xsl:for-each select="$D/rdf:type/@rdf:resource[local:is-mim-class(.)][. ne local:class($D)]">
          <xsl:sequence select="concat('rdf:type ', local:class-as-written(.))"/>
        </xsl:for-each>
      </xsl:for-each>
    </xsl:variable>
    <xsl:if test="exists($unheld)">
      <xsl:message error-code="WARN"
                   select="concat('Het bestand bevat uitspraken van MIM die het model op die plaats niet kan ',
                                  'bevatten: ', local:listed(local:counted($unheld)),
                                  '; ze zijn niet ingelezen, en opslaan schrijft ze niet.')"/>
    </xsl:if>
  </xsl:template>

  <!-- Texts in order, each once, with how often it occurs when that is more than once: "rdfs:label (3 keer)". -->
  <xsl:function name="local:counted" as="xs:string*">
    <xsl:param name="texts" as="xs:string*"/>
    <xsl:for-each-group select="$texts" group-by=".">
      <xsl:sort select="current-grouping-key()"/>
      <xsl:sequence select="concat(current-grouping-key(),
                                   if (count(current-group()) gt 1) then concat(' (', count(current-group()), ' keer)')
                                   else '')"/>
    </xsl:for-each-group>
  </xsl:function>

  <!-- An IRI as a modeller reads it: with the prefix the file gives its namespace, else the usual one, else whole. -->
  <xsl:function name="local:term" as="xs:string">
    <xsl:param name="iri" as="xs:string"/>
    <xsl:variable name="namespace" select="if (matches($iri, '[#/]')) then replace($iri, '^(.*[#/]).*$', '$1') else ''"/>
    <xsl:variable name="local" select="substring($iri, string-length($namespace) + 1)"/>
    <xsl:variable name="root" select="$input/rdf:RDF"/>
    <xsl:variable name="prefix"
                  select="(for $prefix in in-scope-prefixes($root)[not(. = ('', 'xml'))]
                           return $prefix[namespace-uri-for-prefix($prefix, $root) = $namespace],
                           $usual-prefixes($namespace))[1]"/>
    <xsl:sequence select="if ($prefix and $local) then concat($prefix, ':', $local)
                          else if (starts-with($iri, $blank-node-namespace)) then 'zonder IRI'
                          else local:quoted($iri)"/>
  </xsl:function>

  <xsl:variable name="usual-prefixes" as="map(xs:string, xs:string)" select="map {
    'http://www.w3.org/1999/02/22-rdf-syntax-ns#' : 'rdf',
    'http://www.w3.org/2000/01/rdf-schema#' : 'rdfs',
    'http://www.w3.org/2002/07/owl#' : 'owl',
    'http://www.w3.org/2001/XMLSchema#' : 'xsd',
    'http://www.w3.org/2004/02/skos/core#' : 'skos',
    'http://purl.org/dc/terms/' : 'dcterms',
    'http://purl.org/dc/elements/1.1/' : 'dc',
    'http://xmlns.com/foaf/0.1/' : 'foaf',
    'http://www.w3.org/ns/prov#' : 'prov',
    'http://www.w3.org/ns/shacl#' : 'sh',
    'http://www.w3.org/ns/dcat#' : 'dcat',
    'http://purl.org/vocab/vann/' : 'vann',
    'http://schema.org/' : 'schema',
    'https://schema.org/' : 'schema' }"/>

  <!-- The properties of MIM that the model reads for an element of the result: those of its template's entries and
       those its kind is linked by. -->
  <xsl:function name="local:properties-read" as="xs:string*">
    <xsl:param name="element" as="element()"/>
    <xsl:param name="kind" as="xs:string"/>
    <xsl:variable name="template" select="$metamodel/*[node-name() eq node-name($element)]
                                            [not(@mm:rmtVariant) or @mm:rmtVariant = $relatiemodelleringstype]"/>
    <xsl:sequence select="$kind-properties($kind),
                          for $entry in $template/*
                          return if (map:contains($entry-properties, local-name($entry)))
                                 then $entry-properties(local-name($entry))
                                 else $to-rdf(local-name($entry))"/>
  </xsl:function>

  <!-- What each entry reads where that is not the property of its own name. -->
  <xsl:variable name="entry-properties" as="map(xs:string, xs:string*)" select="map {
    'packages' : 'bevatModelelement',
    'datatypen' : 'bevatModelelement',
    'objecttypen' : 'bevatModelelement',
    'gegevensgroeptypen' : 'bevatModelelement',
    'keuzen' : ('bevatModelelement', 'attribuut'),
    'constructies' : ('bevatModelelement', 'constructie'),
    'kenmerken' : 'kenmerk',
    'attribuutsoorten' : 'attribuut',
    'keuzeAttributen' : 'attribuut',
    'keuzeDatatypen' : 'type',
    'keuzeRelatiedoelen' : 'doel',
    'gegevensgroepen' : 'gegevensgroep',
    'gegevensgroeptype' : ('gegevensgroeptype', 'type'),
    'dataElementen' : 'dataElement',
    'referentieElementen' : 'referentieElement',
    'waarden' : 'waarde',
    'relatierollen' : 'relatierol',
    'relatieklasse' : ('bevatModelelement', 'relatierol', 'bron', 'doel'),
    'constraints' : 'constraint',
    'begrip' : ('begripsterm', 'begrip'),
    'supertypen' : (),
    'relatiesoorten' : (),
    'externeKoppelingen' : () }"/>

  <!-- What each kind reads besides its entries: the element it belongs to, and the links the model keeps elsewhere. -->
  <xsl:variable name="kind-properties" as="map(xs:string, xs:string*)" select="map {
    'Relatiesoort' : 'bron',
    'ExterneKoppeling' : 'bron',
    'Relatieklasse' : ('bron', 'doel', 'relatiedoel'),
    'Generalisatie' : ('subtype', 'supertype'),
    'Objecttype' : 'attribuutkeuze',
    'Kenmerk' : ('naam', 'waarde') }"/>

  <!-- The result as it is written: without the marks that said which description each element of the model came
       from. The rich text inside it keeps every attribute it has. -->
  <xsl:template match="mim:* | mim-ext:* | mim-ref:*" mode="unmark">
    <xsl:param name="first" as="map(xs:string, element())" tunnel="yes"/>
    <xsl:param name="read" as="map(xs:string, xs:boolean)" tunnel="yes"/>
    <xsl:choose>
      <xsl:when test="not(local:is-written(., $first, $read))"/>
      <!-- A wrapper written only for what it holds goes with its last element. -->
      <xsl:when test="@written-if-any and * and empty(*[local:is-written(., $first, $read)])"/>
      <xsl:otherwise>
        <xsl:copy>
          <xsl:apply-templates select="@* except (@source-description, @written-if-any, @target-description), node()"
                               mode="unmark"/>
        </xsl:copy>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Whether an element of the result is written: every element but the messages, the copies that $first does not
       keep (without copies $first is empty), a reference to an element that the model could not read, and a
       generalisation that loses its supertype so. -->
  <xsl:function name="local:is-written" as="xs:boolean">
    <xsl:param name="element" as="element()"/>
    <xsl:param name="first" as="map(xs:string, element())"/>
    <xsl:param name="read" as="map(xs:string, xs:boolean)"/>
    <xsl:sequence select="not($element/(self::local:message | self::local:language))
                          and (map:size($first) eq 0 or empty($element/@source-description)
                               or $first(string($element/@source-description)) is $element)
                          and not($element/(self::* | mim:supertype/*)/@target-description
                                    [not(map:contains($read, string(.)))])"/>
  </xsl:function>

  <!-- Whether an element of the result belongs to the model that is written: it is no part of a copy left out. -->
  <xsl:function name="local:is-kept" as="xs:boolean">
    <xsl:param name="element" as="element()"/>
    <xsl:param name="first" as="map(xs:string, element())"/>
    <xsl:sequence select="every $owner in $element/ancestor-or-self::*[@source-description]
                          satisfies $first(string($owner/@source-description)) is $owner"/>
  </xsl:function>

  <xsl:template match="local:message | local:language" mode="unmark"/>

  <xsl:template match="*" mode="unmark">
    <xsl:copy-of select="."/>
  </xsl:template>

  <xsl:template match="@* | text() | comment() | processing-instruction()" mode="unmark">
    <xsl:copy-of select="."/>
  </xsl:template>

  <!-- ============================================================================================================
       Merged metamodel
       ============================================================================================================ -->

  <xsl:template match="*" mode="merge">
    <xsl:variable name="definitions" select="$model-definition/elementen/*[node-name() eq node-name(current())]"/>
    <xsl:if test="empty($definitions)">
      <xsl:message terminate="yes" error-code="FATAL" select="concat('No element found for ', name())"/>
    </xsl:if>
    <xsl:if test="count($definitions) gt 1">
      <xsl:message terminate="yes" error-code="FATAL"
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
       Element for a description
       ============================================================================================================ -->

  <!-- R(p): the descriptions that the properties p of a description point at, in property order. -->
  <xsl:function name="local:targets" as="element(rdf:Description)*">
    <xsl:param name="description" as="element(rdf:Description)"/>
    <xsl:param name="property" as="xs:string"/>
    <xsl:for-each select="$description/*[local-name() = $property][namespace-uri() = $vocabulary]">
      <xsl:sequence select="key('description-by-about', string(@rdf:resource), $validated)[1]"/>
    </xsl:for-each>
  </xsl:function>

  <xsl:function name="local:element-name" as="xs:string">
    <xsl:param name="description" as="element(rdf:Description)"/>
    <xsl:variable name="kind" select="local:kind($description)"/>
    <xsl:choose>
      <xsl:when test="$kind = 'Generalisatie'">
        <xsl:variable name="supertype" select="local:targets($description, 'supertype')[1]"/>
        <xsl:sequence select="if ($supertype and local:kind($supertype) = 'Objecttype') then 'GeneralisatieObjecttypen'
                              else if ($supertype and local:kind($supertype) = 'Gegevensgroeptype')
                              then 'GeneralisatieGegevensgroeptypen'
                              else 'GeneralisatieDatatypen'"/>
      </xsl:when>
      <xsl:when test="map:contains($to-xml, $kind)">
        <xsl:sequence select="$to-xml($kind)"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'UnknownKind'),
                                    concat('Het element ', local:named($description),
                                           local:referred-by($description), ' is van soort ',
                                           local:kind-as-written($description), ', die MIM niet kent.'))"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:function>

  <xsl:template match="rdf:Description[empty(rdf:type)]" mode="element" priority="2"/>

  <xsl:template match="rdf:Description[local:kind(.) = 'Kenmerk']" mode="element" priority="1">
    <xsl:variable name="naam" select="local:kept-text(mimv:naam)"/>
    <xsl:variable name="waarde" select="local:kept-text(mimv:waarde)"/>
    <mim-ext:Kenmerk naam="{$naam}" source-description="{@rdf:about}">
      <xsl:value-of select="$waarde"/>
      <xsl:call-template name="what-the-values-lose">
        <xsl:with-param name="D" select="."/>
        <xsl:with-param name="values" select="mimv:naam"/>
        <xsl:with-param name="kept" select="$naam"/>
      </xsl:call-template>
      <xsl:call-template name="what-the-values-lose">
        <xsl:with-param name="D" select="."/>
        <xsl:with-param name="values" select="mimv:waarde"/>
        <xsl:with-param name="kept" select="$waarde"/>
      </xsl:call-template>
    </mim-ext:Kenmerk>
  </xsl:template>

  <xsl:template match="rdf:Description" mode="element">
    <xsl:param name="path" as="xs:string*" tunnel="yes" select="()"/>
    <xsl:variable name="about" select="string(@rdf:about)"/>
    <xsl:if test="$about = $path">
      <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'Cycle'),
                                  concat('Het element ', local:named(.), local:referred-by(.), ' bevat zichzelf.'))"/>
    </xsl:if>
    <xsl:variable name="kind" select="local:kind(.)"/>
    <!-- A relation without its target, or a generalisation without its supertype, is nothing MIM can hold or write. -->
    <xsl:variable name="required" select="if ($kind = ('Relatiesoort', 'ExterneKoppeling')) then 'doel'
                                          else if ($kind = 'Generalisatie') then 'supertype' else ()"/>
    <xsl:variable name="required-values" select="mimv:*[local-name() = $required]"/>
    <xsl:choose>
      <xsl:when test="exists($required) and count($required-values) le 1
                      and empty(local:reference($required-values))">
        <local:message left-out="{$about}">
          <xsl:value-of select="concat('Het element ', local:named(.), ' van soort ', local:kind-as-written(.),
                                       local:referred-by(.), ' is niet ingelezen: ',
                                       if (empty($required-values))
                                       then concat('het heeft geen mim:', $required, '.')
                                       else concat('het verwijst met mim:', $required, ' naar ',
                                                   local:value-as-written($required-values),
                                                   ', maar het bestand beschrijft daar geen element van MIM.'))"/>
        </local:message>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="element">
          <xsl:with-param name="about" select="$about"/>
          <xsl:with-param name="kind" select="$kind"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The links of MIM whose resource is an element of the model; the others are values. -->
  <xsl:variable name="link-properties" as="xs:string+"
                select="('bevatModelelement', 'attribuut', 'attribuutkeuze', 'gegevensgroep', 'constructie', 'kenmerk',
                         'type', 'supertype', 'doel', 'gegevensgroeptype', 'dataElement', 'referentieElement', 'waarde',
                         'relatierol', 'constraint')"/>

  <xsl:template name="element">
    <xsl:param name="path" as="xs:string*" tunnel="yes" select="()"/>
    <xsl:param name="about" as="xs:string"/>
    <xsl:param name="kind" as="xs:string"/>
    <xsl:variable name="name" select="local:element-name(.)"/>
    <xsl:variable name="template" select="$metamodel/*[local-name() = $name]
                                            [not(@mm:rmtVariant) or @mm:rmtVariant = $relatiemodelleringstype]"/>
    <xsl:if test="count($template) ne 1 or not($template/@mm:nodeType = 'modelelement')">
      <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'NoTemplate'),
                                  concat('Het element ', local:named(.), ' van soort ', local:kind-as-written(.),
                                         local:referred-by(.), ' komt in een model met relatiemodelleringstype ',
                                         local:quoted($relatiemodelleringstype), ' niet voor.'))"/>
    </xsl:if>
    <xsl:element name="{if ($kind = 'Constructie') then 'mim-ext' else 'mim'}:{$name}"
                 namespace="{if ($kind = 'Constructie') then $mim-ext-namespace else $mim-namespace}">
      <xsl:if test=". is $model">
        <xsl:namespace name="xs" select="'http://www.w3.org/2001/XMLSchema'"/>
        <xsl:namespace name="xsi" select="'http://www.w3.org/2001/XMLSchema-instance'"/>
        <xsl:namespace name="mim" select="$mim-namespace"/>
        <xsl:namespace name="mim-ref" select="$mim-ref-namespace"/>
        <xsl:namespace name="mim-ext" select="$mim-ext-namespace"/>
        <xsl:namespace name="xhtml" select="$xhtml-namespace"/>
        <xsl:namespace name="xlink" select="'http://www.w3.org/1999/xlink'"/>
      </xsl:if>
      <xsl:attribute name="source-description" select="$about"/>
      <!-- Kinds without an id in MIM XML (a Constraint) get none; their URI was made up for the RDF alone. -->
      <xsl:if test="$template/@mm:hasIdAttr = 'true'">
        <xsl:attribute name="id" select="local:id($about)"/>
      </xsl:if>
      <xsl:apply-templates select="$template/*" mode="entry">
        <xsl:with-param name="D" select="." tunnel="yes"/>
        <xsl:with-param name="path" select="($path, $about)" tunnel="yes"/>
      </xsl:apply-templates>
      <!-- A link to a resource that the file does not describe as an element of MIM leads nowhere: named here, where
           the element that holds it is read. -->
      <xsl:for-each select="mimv:*[local-name() = $link-properties][@rdf:resource]
                                  [not(starts-with(@rdf:resource, $vocabulary))]
                                  [not(map:contains($datatype-identifiers, lower-case(@rdf:resource)))]
                                  [empty(local:mim-element(@rdf:resource))]">
        <local:message>
          <xsl:value-of select="concat('Het element ', local:named(..), local:referred-by(..), ' verwijst met ',
                                       local:property-as-written(.), ' naar ', local:value-as-written(.),
                                       ', maar het bestand beschrijft daar geen element van MIM; die verwijzing is ',
                                       'niet ingelezen.')"/>
        </local:message>
      </xsl:for-each>
    </xsl:element>
  </xsl:template>

  <!-- Elements for descriptions, each through the element rule. -->
  <xsl:template name="elements">
    <xsl:param name="descriptions" as="element(rdf:Description)*"/>
    <xsl:apply-templates select="$descriptions" mode="element"/>
  </xsl:template>

  <!-- Writes the entry's element only when it receives content; marked so, for the element may lose its content again
       when its elements are kept under another parent. -->
  <xsl:template name="if-any">
    <xsl:param name="content" as="node()*"/>
    <xsl:if test="exists($content)">
      <xsl:call-template name="always">
        <xsl:with-param name="content" select="$content"/>
        <xsl:with-param name="optional" select="true()"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template name="always">
    <xsl:param name="content" as="node()*"/>
    <xsl:param name="optional" as="xs:boolean" select="false()"/>
    <xsl:element name="{name()}" namespace="{namespace-uri()}">
      <xsl:if test="$optional">
        <xsl:attribute name="written-if-any" select="'true'"/>
      </xsl:if>
      <xsl:sequence select="$content"/>
    </xsl:element>
  </xsl:template>

  <!-- ============================================================================================================
       Entries
       ============================================================================================================ -->

  <xsl:template match="mim:packages" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:variable name="contained" select="local:targets($D, 'bevatModelelement')"/>
    <xsl:call-template name="always">
      <xsl:with-param name="content" as="node()*">
        <xsl:apply-templates select="$contained[local:kind(.) = 'Domein']" mode="element"/>
        <xsl:apply-templates select="$contained[local:kind(.) = 'View']" mode="element"/>
        <xsl:apply-templates select="$contained[local:kind(.) = 'Extern']" mode="element"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim-ext:constructies" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:apply-templates mode="element"
                             select="(local:targets($D, 'bevatModelelement') | local:targets($D, 'constructie'))
                                       [local:kind(.) = 'Constructie']"/>
        <xsl:call-template name="placed">
          <xsl:with-param name="kinds" select="'Constructie'"/>
        </xsl:call-template>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim-ext:kenmerken" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:apply-templates select="local:targets($D, 'kenmerk')" mode="element"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim:type | mim:supertype | mim:doel" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:variable name="properties" select="$D/mimv:*[local-name() = local-name(current())]"/>
    <xsl:if test="count($properties) gt 1">
      <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'MultipleValues'),
                                  concat('Het element ', local:named($D), local:referred-by($D), ' heeft meer dan één ',
                                         'mim:', local-name(), '; in MIM heeft het er één.'))"/>
    </xsl:if>
    <xsl:call-template name="always">
      <xsl:with-param name="content" select="local:reference($properties)"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The elements of these kinds that the model reads in this package though no package lists them, each after the
       line that says so. -->
  <xsl:template name="placed">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:param name="placements" as="map(*)*" tunnel="yes" select="()"/>
    <xsl:param name="kinds" as="xs:string+"/>
    <xsl:for-each select="$placements[?package eq string($D/@rdf:about)][local:kind(?target) = $kinds]">
      <local:message>
        <xsl:value-of select="concat('Het element ', local:named(?target), ' van soort ', local:kind-as-written(?target),
                                     ' staat in geen package dat is ingelezen; het is ingelezen in het package ',
                                     local:named($D), ', waar het element ', local:named(?referrer),
                                     ' ernaar verwijst met ', local:property-as-written(?property), '.')"/>
      </local:message>
      <xsl:apply-templates select="?target" mode="element"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="mim:attribuutsoorten" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:apply-templates select="local:targets($D, 'attribuut')[local:kind(.) = 'Attribuutsoort']" mode="element"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim:aggregatietype | mim:authentiek | mim:informatiemodeltype | mim:relatiemodelleringstype"
                mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:variable name="values" select="$value-maps(local-name())"/>
    <xsl:variable name="properties" select="$D/mimv:*[local-name() = local-name(current())]"/>
    <xsl:variable name="kept" select="local:kept-mapped($properties, $values)"/>
    <xsl:variable name="value" select="substring-after(string($kept/@rdf:resource), '#')"/>
    <xsl:call-template name="always">
      <xsl:with-param name="content" as="node()*">
        <xsl:if test="map:contains($values, $value)">
          <xsl:value-of select="$values($value)"/>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:if test="exists($kept) and not(map:contains($values, $value)) and local:value-text($kept) ne ''">
      <local:message>
        <xsl:value-of select="concat('Het element ', local:named($D), local:referred-by($D), ' heeft als ',
                                     local:property-as-written($kept), ' ', local:value-as-written($kept),
                                     ', geen waarde die MIM kent; die is niet ingelezen.')"/>
      </local:message>
    </xsl:if>
    <xsl:call-template name="what-the-values-lose">
      <xsl:with-param name="D" select="$D"/>
      <xsl:with-param name="values" select="$properties"/>
      <xsl:with-param name="kept" select="$kept"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim:supertypen" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:apply-templates select="key('descriptions-by-subtype', string($D/@rdf:about), $validated)" mode="element"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim:keuzeAttributen" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:apply-templates select="local:targets($D, 'attribuut')" mode="element"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim:keuzeDatatypen" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:for-each select="$D/mimv:type">
          <xsl:sequence select="local:reference(.)"/>
        </xsl:for-each>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim:keuzeRelatiedoelen" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:for-each select="$D/mimv:doel">
          <mim:Relatiedoel>
            <xsl:sequence select="local:reference(.)"/>
          </mim:Relatiedoel>
        </xsl:for-each>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim:datatypen | mim:objecttypen | mim:gegevensgroeptypen" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:variable name="kinds" select="if (self::mim:datatypen) then $datatype-kinds
                                       else if (self::mim:objecttypen) then 'Objecttype'
                                       else 'Gegevensgroeptype'"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:apply-templates select="local:targets($D, 'bevatModelelement')[local:kind(.) = $kinds]" mode="element"/>
        <xsl:call-template name="placed">
          <xsl:with-param name="kinds" select="$kinds"/>
        </xsl:call-template>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim:gegevensgroepen | mim:dataElementen | mim:referentieElementen | mim:waarden" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:variable name="property" select="if (self::mim:gegevensgroepen) then 'gegevensgroep'
                                          else if (self::mim:dataElementen) then 'dataElement'
                                          else if (self::mim:referentieElementen) then 'referentieElement'
                                          else 'waarde'"/>
    <xsl:variable name="content" as="node()*">
      <xsl:apply-templates select="local:targets($D, $property)" mode="element"/>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="self::mim:waarden">
        <xsl:call-template name="always">
          <xsl:with-param name="content" select="$content"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="if-any">
          <xsl:with-param name="content" select="$content"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- In a package the choices are model elements of their own; in an object type they are references. -->
  <xsl:template match="mim:keuzen" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:choose>
          <xsl:when test="parent::mim:Objecttype">
            <xsl:for-each select="$D/mimv:attribuut">
              <xsl:if test="local:kind-of-target(.) = 'Keuze'">
                <xsl:sequence select="local:reference(.)"/>
              </xsl:if>
            </xsl:for-each>
          </xsl:when>
          <xsl:otherwise>
            <xsl:apply-templates select="local:targets($D, 'bevatModelelement')[local:kind(.) = 'Keuze']"
                                 mode="element"/>
            <xsl:call-template name="placed">
              <xsl:with-param name="kinds" select="'Keuze'"/>
            </xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim:relatiesoorten | mim:externeKoppelingen" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:variable name="kind" select="if (self::mim:relatiesoorten) then 'Relatiesoort' else 'ExterneKoppeling'"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:apply-templates select="key('descriptions-by-bron', string($D/@rdf:about), $validated)[local:kind(.) = $kind]"
                             mode="element"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim:relatierollen" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:variable name="roles" select="local:targets($D, 'relatierol')"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:apply-templates select="$roles[local:kind(.) = 'RelatierolBron']" mode="element"/>
        <xsl:apply-templates select="$roles[local:kind(.) = 'RelatierolDoel']" mode="element"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- An association class belongs to the relation that contains it (mim:bevatModelelement, as this program
       writes it), else to the relation whose target role it names in mim:relatiedoel. One that neither places is
       matched on source and target; when several relations match it goes with the first of them only, so that no
       element of the model is written twice. -->
  <xsl:template match="mim:relatieklasse" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:variable name="roles" select="$D/mimv:relatierol/@rdf:resource/string()"/>
    <xsl:variable name="bron" select="string($D/mimv:bron[1]/@rdf:resource)"/>
    <xsl:variable name="doel" select="string($D/mimv:doel[1]/@rdf:resource)"/>
    <xsl:variable name="classes" select="key('descriptions-by-kind', 'Relatieklasse', $validated)"/>
    <xsl:variable name="contained" select="local:targets($D, 'bevatModelelement')[local:kind(.) = 'Relatieklasse']"/>
    <xsl:variable name="by-role"
                  select="$classes[not(local:is-contained(.))][mimv:relatiedoel/@rdf:resource = $roles]"/>
    <xsl:variable name="matched"
                  select="$classes[not(local:is-contained(.))][not(local:has-known-role(.))]
                                  [string(mimv:bron[1]/@rdf:resource) = $bron]
                                  [string(mimv:doel[1]/@rdf:resource) = $doel]"/>
    <xsl:variable name="relations" as="element(rdf:Description)*"
                  select="if (empty($matched)) then ()
                          else key('descriptions-by-kind', 'Relatiesoort', $validated)
                                 [string(mimv:bron[1]/@rdf:resource) = $bron]
                                 [string(mimv:doel[1]/@rdf:resource) = $doel]"/>
    <xsl:variable name="by-ends" select="if ($relations[1] is $D) then $matched else ()"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:apply-templates select="$contained | $by-role | $by-ends" mode="element"/>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:if test="count($relations) gt 1">
      <xsl:for-each select="$by-ends">
        <local:message>
          <xsl:value-of select="concat('De relatieklasse ', local:named(.), local:referred-by(.), ' past bij meer dan ',
                                       'één relatiesoort met dezelfde mim:bron en mim:doel; ze is alleen ingelezen bij ',
                                       'de relatiesoort ', local:named($D), '.')"/>
        </local:message>
      </xsl:for-each>
    </xsl:if>
  </xsl:template>

  <xsl:function name="local:is-contained" as="xs:boolean">
    <xsl:param name="class" as="element(rdf:Description)"/>
    <xsl:sequence select="exists(key('relations-by-contained', string($class/@rdf:about), $validated))"/>
  </xsl:function>

  <xsl:function name="local:has-known-role" as="xs:boolean">
    <xsl:param name="class" as="element(rdf:Description)"/>
    <xsl:sequence select="some $role in $class/mimv:relatiedoel/@rdf:resource
                          satisfies exists(key('descriptions-by-relatierol', string($role), $validated))"/>
  </xsl:function>

  <!-- The program writes the type of a data group twice, as mim:gegevensgroeptype and as mim:type; a second type that
       says otherwise is named in the report. -->
  <xsl:template match="mim:gegevensgroeptype" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:variable name="properties" select="($D/mimv:gegevensgroeptype, $D/mimv:type)"/>
    <xsl:call-template name="always">
      <xsl:with-param name="content" select="local:reference($properties[1])"/>
    </xsl:call-template>
    <xsl:call-template name="what-the-values-lose">
      <xsl:with-param name="D" select="$D"/>
      <xsl:with-param name="values" select="$properties"/>
      <xsl:with-param name="kept" select="$properties[1]"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim:constraints" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:apply-templates select="local:targets($D, 'constraint')[local:kind(.) = 'Constraint']" mode="element"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="mim:kardinaliteit | mim:kardinaliteitBron" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:variable name="property" select="if (self::mim:kardinaliteit) then 'kardinaliteit' else 'kardinaliteitRelatieBron'"/>
    <xsl:variable name="values" select="$D/mimv:*[local-name() = $property]"/>
    <xsl:variable name="kept" select="local:kept-text($values)"/>
    <xsl:variable name="text" select="string($kept)"/>
    <xsl:call-template name="if-any">
      <xsl:with-param name="content" as="node()*">
        <xsl:if test="$text ne ''">
          <xsl:value-of select="replace($text, '-1', '*')"/>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="what-the-values-lose">
      <xsl:with-param name="D" select="$D"/>
      <xsl:with-param name="values" select="$values"/>
      <xsl:with-param name="kept" select="$kept"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A begrip comes back from its terms (mim:begripsterm) and from its URIs (mim:begrip), each value an element of
       its own. -->
  <xsl:template match="mim:begrip" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:variable name="values" as="xs:string*"
                  select="($D/*[local-name() = 'begripsterm']/local:value-text(.),
                           $D/mimv:begrip/local:value-text(.))[normalize-space()]"/>
    <xsl:for-each select="$values">
      <xsl:element name="mim:begrip" namespace="{$mim-namespace}">
        <xsl:value-of select="."/>
      </xsl:element>
    </xsl:for-each>
    <xsl:for-each select="$D/*[local-name() = 'begripsterm'] | $D/mimv:begrip">
      <xsl:call-template name="language-of">
        <xsl:with-param name="value" select="."/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="mim:definitie | mim:toelichting" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:variable name="values" select="$D/mimv:*[local-name() = local-name(current())]"/>
    <xsl:variable name="kept" select="local:kept-text($values)"/>
    <xsl:variable name="V" select="string($kept)"/>
    <xsl:variable name="T" select="normalize-space($V)"/>
    <xsl:variable name="looks-like-markup"
                  select="starts-with($T, '&lt;body&gt;') or (contains($T, '&lt;') and contains($T, '&gt;'))"/>
    <xsl:variable name="markup" as="document-node()?">
      <xsl:if test="$looks-like-markup">
        <xsl:try>
          <xsl:sequence select="parse-xml(if (starts-with($T, '&lt;body&gt;')) then $V
                                          else concat('&lt;body&gt;', $V, '&lt;/body&gt;'))"/>
          <xsl:catch/>
        </xsl:try>
      </xsl:if>
    </xsl:variable>
    <xsl:if test="$T ne '' or not(@mm:minOccurs = '0')">
      <xsl:call-template name="always">
        <xsl:with-param name="content" as="node()*">
          <xsl:choose>
            <xsl:when test="$T eq ''"/>
            <xsl:when test="exists($markup)">
              <xsl:apply-templates select="$markup/node()" mode="xhtml"/>
            </xsl:when>
            <!-- Text without markup stays text, its line breaks with it: the plain definition a modeller
                 entered comes back as it was, not as paragraphs whose text runs the lines together. -->
            <xsl:otherwise>
              <xsl:value-of select="$V"/>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$looks-like-markup and empty($markup)">
      <local:message>
        <xsl:value-of select="concat('De mim:', local-name(), ' van het element ', local:named($D), local:referred-by($D),
                                     ' is geen goedgevormde XML en is als tekst ingelezen.')"/>
      </local:message>
    </xsl:if>
    <xsl:call-template name="what-the-values-lose">
      <xsl:with-param name="D" select="$D"/>
      <xsl:with-param name="values" select="$values"/>
      <xsl:with-param name="kept" select="$kept"/>
    </xsl:call-template>
  </xsl:template>

  <!-- Every other entry: the plain metagegevens, read from the properties of the entry's RDF name. One that holds
       one value in MIM (the model definition says so) keeps one; one that may repeat keeps each value as an element
       of its own. -->
  <xsl:template match="*" mode="entry">
    <xsl:param name="D" tunnel="yes"/>
    <xsl:variable name="entry" select="."/>
    <xsl:variable name="rdf-name" select="$to-rdf(local-name())"/>
    <xsl:variable name="values" select="$D/*[local-name() = $rdf-name]"/>
    <xsl:variable name="single" select="@mm:maxOccurs = '1'"/>
    <!-- An IRI is text only where MIM holds a URI (a base URI, an identification). -->
    <xsl:variable name="texts" select="if (@mm:rdfType = 'anyURI') then $values else $values[empty(@rdf:resource)]"/>
    <!-- Nearly every entry has one value or none: it is kept without asking which. -->
    <xsl:variable name="kept" select="if (not($single)) then $texts[normalize-space(local:value-text(.)) or *]
                                      else if (count($texts) le 1) then $texts
                                      else local:kept($texts)"/>
    <xsl:choose>
      <xsl:when test="exists($kept[normalize-space(local:value-text(.)) or *])">
        <xsl:for-each select="$kept">
          <xsl:element name="{name($entry)}" namespace="{namespace-uri($entry)}">
            <xsl:value-of select="local:value-text(.)"/>
          </xsl:element>
        </xsl:for-each>
      </xsl:when>
      <xsl:when test="@mm:minOccurs = '1'">
        <xsl:call-template name="always">
          <xsl:with-param name="content" as="node()*">
            <xsl:value-of select="$kept[1]"/>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
    <xsl:choose>
      <xsl:when test="$single">
        <xsl:call-template name="what-the-values-lose">
          <xsl:with-param name="D" select="$D"/>
          <xsl:with-param name="values" select="$values"/>
          <xsl:with-param name="kept" select="$kept"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:for-each select="$values except $texts">
          <xsl:call-template name="iri-not-read">
            <xsl:with-param name="D" select="$D"/>
          </xsl:call-template>
        </xsl:for-each>
        <xsl:for-each select="$kept">
          <xsl:call-template name="language-of">
            <xsl:with-param name="value" select="."/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Parsed markup of a definition or explanation: every element moves into the XHTML namespace. -->
  <xsl:template match="*" mode="xhtml">
    <xsl:element name="xhtml:{local-name()}" namespace="{$xhtml-namespace}">
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates select="node()" mode="xhtml"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="text()" mode="xhtml">
    <xsl:copy/>
  </xsl:template>

  <xsl:template match="comment() | processing-instruction()" mode="xhtml"/>

  <!-- ============================================================================================================
       References
       ============================================================================================================ -->

  <!-- The description of an element of MIM that a resource names; none for a resource that the file does not describe,
       or describes only with the types of another vocabulary. -->
  <xsl:function name="local:mim-element" as="element(rdf:Description)?">
    <xsl:param name="resource" as="xs:string"/>
    <xsl:sequence select="key('description-by-about', $resource, $validated)[1][local:is-mim-class(local:class(.))]"/>
  </xsl:function>

  <xsl:function name="local:kind-of-target" as="xs:string?">
    <xsl:param name="property" as="element()"/>
    <xsl:variable name="target" select="key('description-by-about', string($property/@rdf:resource), $validated)[1]"/>
    <xsl:sequence select="if ($target) then local:kind($target) else ()"/>
  </xsl:function>

  <!-- The reference of MIM XML that a property stands for: a vocabulary datatype, a datatype of a modelling tool,
       or a reference element to the description it points at. -->
  <xsl:function name="local:reference" as="element()?">
    <xsl:param name="property" as="element()?"/>
    <xsl:variable name="resource" select="string($property/@rdf:resource)"/>
    <xsl:choose>
      <xsl:when test="empty($property)"/>
      <xsl:when test="starts-with($resource, $vocabulary)">
        <mim:Datatype>
          <xsl:value-of select="substring-after($resource, '#')"/>
        </mim:Datatype>
      </xsl:when>
      <xsl:when test="map:contains($datatype-identifiers, lower-case($resource))">
        <mim:Datatype>
          <xsl:value-of select="$datatype-identifiers(lower-case($resource))"/>
        </mim:Datatype>
      </xsl:when>
      <xsl:otherwise>
        <!-- A resource that the file describes only in another vocabulary is no element to refer to: the reference is
             left out, and named where its element is built. -->
        <xsl:variable name="target" select="local:mim-element($resource)"/>
        <xsl:if test="$target">
          <xsl:variable name="kind" select="local:kind($target)"/>
          <xsl:variable name="name" select="if ($kind = 'Objecttype') then 'mim-ref:ObjecttypeRef'
                                            else if ($kind = $datatype-kinds) then 'mim-ref:DatatypeRef'
                                            else if ($kind = 'Keuze') then 'mim-ref:KeuzeRef'
                                            else if ($kind = 'Gegevensgroeptype') then 'mim-ref:GegevensgroeptypeRef'
                                            else if ($kind = 'Constructie') then 'mim-ext:ConstructieRef'
                                            else ''"/>
          <xsl:if test="$name = ''">
            <xsl:sequence select="error(QName('urn:x-trevolo:xslt-local', 'UnknownReferenceKind'),
                                        concat('Het element ', local:named($property/..), ' verwijst met mim:',
                                               local-name($property), ' naar het element ', local:named($target),
                                               ' van soort ', local:kind-as-written($target),
                                               if ($kind = $kinds) then ', waarnaar in MIM niet kan worden verwezen.'
                                               else ', die MIM niet kent.'))"/>
          </xsl:if>
          <xsl:variable name="naam" select="string(local:kept-text($target/mimv:naam))"/>
          <xsl:element name="{$name}"
                       namespace="{if ($kind = 'Constructie') then $mim-ext-namespace else $mim-ref-namespace}">
            <!-- Which description the reference points at, until the model knows which elements it reads. -->
            <xsl:attribute name="target-description" select="$resource"/>
            <xsl:attribute name="label" select="lower-case($naam)"/>
            <xsl:attribute name="xlink:href" select="concat('#', local:id($resource))"/>
            <xsl:value-of select="$naam"/>
          </xsl:element>
        </xsl:if>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:function>

</xsl:stylesheet>
