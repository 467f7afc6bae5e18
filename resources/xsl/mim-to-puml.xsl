<?xml version="1.0" encoding="UTF-8"?>
<!--
  Turns a MIM 1.2 XML model into the text of a PlantUML class diagram.

  The text is built in two passes over the model: the "box" pass declares packages, classes, datatypes and
  enumerations with their members, the "rel" pass draws generalisations, relations and dependencies. PlantUML needs
  every box declared before a line refers to it, otherwise it invents a bare class under the alias.

  Every clickable element carries a link to the diagram link base followed by "#" and its id; the UML view recognises
  clicks by that prefix and selects the element in the model tree.
-->
<xsl:stylesheet version="3.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xs="http://www.w3.org/2001/XMLSchema"
                xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
                xmlns:mim-ref="http://www.geostandaarden.nl/mim/mim-ref/1.0"
                xmlns:mim-ext="http://www.geostandaarden.nl/mim/mim-ext/1.0"
                xmlns:xlink="http://www.w3.org/1999/xlink"
                xmlns:puml="urn:x-trevolo:puml"
                exclude-result-prefixes="#all">

  <xsl:output method="text" encoding="UTF-8"/>

  <!-- Id of the one package to draw; empty or absent draws every package. -->
  <xsl:param name="package-id" as="xs:string?" select="()"/>
  <!-- Id of the box to draw highlighted. -->
  <xsl:param name="selected-modelelement-id" as="xs:string?" select="()"/>
  <xsl:param name="linetype-ortho" as="xs:string" select="'false'"/>
  <xsl:param name="strict-uml" as="xs:string" select="'false'"/>

  <xsl:variable name="link-base" as="xs:string" select="'http://diagram.trevolo.invalid/'"/>
  <xsl:variable name="link-tooltip" as="xs:string" select="'{klik om in model te selecteren}'"/>
  <xsl:variable name="mim-ref-ns" as="xs:string" select="'http://www.geostandaarden.nl/mim/mim-ref/1.0'"/>
  <xsl:variable name="LF" as="xs:string" select="'&#10;'"/>

  <xsl:variable name="scope-id" as="xs:string?" select="$package-id[. ne '']"/>
  <xsl:variable name="highlight-id" as="xs:string?" select="$selected-modelelement-id[. ne '']"/>

  <xsl:key name="by-id" match="*[@id]" use="string(@id)"/>

  <!-- Every pass skips what no rule names and descends into its children; text never reaches the diagram. -->
  <xsl:mode on-no-match="shallow-skip"/>
  <xsl:mode name="box" on-no-match="shallow-skip"/>
  <xsl:mode name="rel" on-no-match="shallow-skip"/>

  <!-- ================================================================================================ -->
  <!-- Text helpers                                                                                      -->
  <!-- ================================================================================================ -->

  <xsl:function name="puml:line" as="xs:string">
    <xsl:param name="indent" as="xs:integer"/>
    <xsl:param name="text" as="xs:string"/>
    <xsl:sequence select="concat(substring('    ', 1, $indent), $text, $LF)"/>
  </xsl:function>

  <!--
    Model text goes into the diagram source as PlantUML's <U+XXXX> escapes wherever it could change the meaning of
    the line: quotes would end a quoted name, a trailing backslash joins the next line, "%" calls preprocessor
    functions (%getenv reads the environment), brackets and braces end or open links and tool tips, "~" escapes the
    next character, "<" and "&" start markup such as <img:...>, and parentheses turn a member into a method.
    Doubled "/", "*", "_" and "-" are text markup (italic, bold, underlined, struck out) and are escaped wherever two
    meet; a trailing "-" too, because a package name also ends up in an SVG comment, which may not end in "-".
    Every line separator becomes a blank: the source is read a line at a time, and PlantUML breaks down on the
    separators it does not take for a line end (U+0085, U+2028, U+2029). So does a tab, which would split the text
    at a tab stop. A first character that is not a letter or
    digit is escaped as well, so that no name that starts a line can read as a directive ("!", "@"), a comment
    ("'"), a separator ("..", "==") or a visibility mark ("-", "#", "+").
  -->
  <xsl:function name="puml:safe" as="xs:string">
    <xsl:param name="text" as="xs:string?"/>
    <xsl:variable name="flat" as="xs:string" select="replace(puml:cut(string($text)), '\r\n|[\t\r\n&#x85;&#x2028;&#x2029;]', ' ')"/>
    <xsl:variable name="codes" as="xs:integer*" select="string-to-codepoints($flat)"/>
    <xsl:sequence select="string-join(
        for $i in 1 to count($codes)
        return
          let $c := $codes[$i]
          return
            if ($c = (34, 37, 38, 40, 41, 60, 62, 91, 92, 93, 123, 125, 126)
                or ($i = 1 and $c lt 128 and not(matches(codepoints-to-string($c), '[A-Za-z0-9]')))
                or ($c = (42, 45, 47, 95) and ($codes[$i - 1] = $c or $codes[$i + 1] = $c))
                or ($c = 45 and $i = count($codes)))
            then concat('&lt;U+', puml:hex4($c), '&gt;')
            else codepoints-to-string($c), '')"/>
  </xsl:function>

  <!--
    A text longer than anyone reads in a diagram is cut, and marked as cut with an ellipsis, as the program's hints are:
    PlantUML's time grows faster than a text's length (a name of a million characters took minutes to draw). The cut
    counts characters, before any escaping, so it splits neither a character nor an escape.
  -->
  <xsl:variable name="max-text-length" as="xs:integer" select="500"/>

  <xsl:function name="puml:cut" as="xs:string">
    <xsl:param name="text" as="xs:string"/>
    <xsl:sequence select="if (string-length($text) gt $max-text-length)
                          then concat(substring($text, 1, $max-text-length), '&#x2026;')
                          else $text"/>
  </xsl:function>

  <xsl:function name="puml:hex4" as="xs:string">
    <xsl:param name="value" as="xs:integer"/>
    <xsl:variable name="digits" as="xs:string" select="'0123456789ABCDEF'"/>
    <xsl:sequence select="string-join(
        for $shift in (4096, 256, 16, 1)
        return substring($digits, ($value idiv $shift) mod 16 + 1, 1), '')"/>
  </xsl:function>

  <xsl:function name="puml:quote" as="xs:string">
    <xsl:param name="text" as="xs:string"/>
    <xsl:sequence select="concat('&quot;', $text, '&quot;')"/>
  </xsl:function>

  <xsl:function name="puml:id" as="xs:string">
    <xsl:param name="e" as="element()"/>
    <xsl:sequence select="string($e/@id)"/>
  </xsl:function>

  <!-- The element's name, made safe for the diagram source. -->
  <xsl:function name="puml:name" as="xs:string">
    <xsl:param name="e" as="element()?"/>
    <xsl:sequence select="puml:safe(string($e/mim:naam[1]))"/>
  </xsl:function>

  <!--
    The quoted name in a box head. PlantUML reads a trailing "<...>" of a class name as generic parameters, which
    would swallow an escape that happens to end the name, and it rejects a box whose name is empty (a name not yet
    filled in); a blank after the name keeps both drawable.
  -->
  <xsl:function name="puml:box-name" as="xs:string">
    <xsl:param name="e" as="element()"/>
    <xsl:variable name="name" as="xs:string" select="puml:name($e)"/>
    <xsl:sequence select="puml:quote(if ($name eq '' or ends-with($name, '&gt;')) then concat($name, ' ') else $name)"/>
  </xsl:function>

  <!--
    PlantUML alias of an element: its id with "-" as "_". Any other character that PlantUML would not take in an
    alias ("." reads as a package path) also becomes "_". Elements without an id (models that did not pass the id
    normaliser) get a generated alias, so they can still be drawn and joined by lines.
  -->
  <xsl:function name="puml:alias" as="xs:string">
    <xsl:param name="e" as="element()"/>
    <xsl:variable name="id" as="xs:string" select="puml:id($e)"/>
    <xsl:sequence select="if ($id ne '')
                          then replace($id, '[^\p{L}\p{Nd}_]', '_')
                          else concat('e_', generate-id($e))"/>
  </xsl:function>

  <!-- The link target of an element: the link base, "#" and the id; ids are URI-escaped so no id can end the link. -->
  <xsl:function name="puml:href" as="xs:string">
    <xsl:param name="e" as="element()"/>
    <xsl:sequence select="concat($link-base, '#', encode-for-uri(puml:id($e)), $link-tooltip)"/>
  </xsl:function>

  <!-- The box or package link; an element without an id has nothing to select and gets no link. -->
  <xsl:function name="puml:link" as="xs:string">
    <xsl:param name="e" as="element()"/>
    <xsl:sequence select="if (puml:id($e) ne '') then concat('[[', puml:href($e), ']]') else ''"/>
  </xsl:function>

  <xsl:function name="puml:highlight" as="xs:string">
    <xsl:param name="e" as="element()"/>
    <xsl:sequence select="if (exists($highlight-id) and puml:id($e) eq $highlight-id) then '#yellow' else ''"/>
  </xsl:function>

  <xsl:function name="puml:placeholder" as="xs:string">
    <xsl:param name="e" as="element()"/>
    <xsl:sequence select="if ($e/@is-placeholder = 'true') then '&lt;&lt;Placeholder&gt;&gt;' else ''"/>
  </xsl:function>

  <!--
    The element that a reference points at. Only "#" references point into the document; anything else (a file
    name, an external URI) and an id that matches nothing resolve to nothing, and the line that needed it is left
    out rather than failing the whole diagram.
  -->
  <xsl:function name="puml:ref" as="element()?">
    <xsl:param name="r" as="element()?"/>
    <xsl:variable name="href" as="xs:string" select="string($r/@xlink:href)"/>
    <xsl:sequence select="if (starts-with($href, '#'))
                          then key('by-id', substring($href, 2), root($r))[1]
                          else ()"/>
  </xsl:function>

  <xsl:function name="puml:dependency" as="xs:string">
    <xsl:param name="owner" as="element()?"/>
    <xsl:param name="target" as="element()?"/>
    <xsl:sequence select="if (exists($owner) and exists($target))
                          then puml:line(2, concat(puml:alias($owner), ' ..&gt; ', puml:alias($target)))
                          else ''"/>
  </xsl:function>

  <xsl:function name="puml:in-scope" as="xs:boolean">
    <xsl:param name="package" as="element()"/>
    <xsl:sequence select="empty($scope-id) or puml:id($package) eq $scope-id"/>
  </xsl:function>

  <!-- ================================================================================================ -->
  <!-- Overall text                                                                                      -->
  <!-- ================================================================================================ -->

  <xsl:template match="mim:Informatiemodel" priority="1">
    <xsl:call-template name="diagram">
      <xsl:with-param name="content" select="*"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A single model element saved on its own, without a model around it, is the diagram's only content. -->
  <xsl:template match="/*">
    <xsl:call-template name="diagram">
      <xsl:with-param name="content" select="."/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="diagram">
    <xsl:param name="content" as="element()*"/>
    <xsl:value-of select="puml:line(0, '@startuml')"/>
    <xsl:if test="$linetype-ortho = 'true'">
      <xsl:value-of select="puml:line(0, 'skinparam linetype ortho')"/>
    </xsl:if>
    <xsl:if test="$strict-uml = 'true'">
      <xsl:value-of select="puml:line(0, 'skinparam style strictuml')"/>
    </xsl:if>
    <xsl:value-of select="puml:line(0, 'skinparam NoteBorderColor black')"/>
    <xsl:value-of select="puml:line(0, 'skinparam NoteFontSize 12')"/>
    <xsl:value-of select="puml:line(0, 'hide empty members')"/>
    <!-- "_self" makes a click navigate the page that shows the diagram, where the UML view catches it. -->
    <xsl:value-of select="puml:line(0, 'skinparam svgLinkTarget _self')"/>
    <xsl:value-of select="puml:line(0, 'skinparam hyperlinkColor Black')"/>
    <xsl:value-of select="puml:line(0, 'skinparam hyperlinkUnderline false')"/>
    <xsl:value-of select="$LF"/>
    <xsl:apply-templates select="$content" mode="box"/>
    <xsl:value-of select="$LF"/>
    <xsl:apply-templates select="$content" mode="rel"/>
    <xsl:value-of select="$LF"/>
    <xsl:value-of select="puml:line(0, '@enduml')"/>
  </xsl:template>

  <!-- ================================================================================================ -->
  <!-- Packages (both passes)                                                                            -->
  <!-- ================================================================================================ -->

  <xsl:template match="mim:Domein | mim:View | mim:Extern" mode="box">
    <xsl:if test="puml:in-scope(.)">
      <xsl:value-of select="$LF"/>
      <xsl:variable name="lines" as="xs:string">
        <xsl:value-of>
          <xsl:apply-templates select="*" mode="box">
            <xsl:with-param name="foreign" select="false()" tunnel="yes"/>
            <xsl:with-param name="exempt" select="false()" tunnel="yes"/>
          </xsl:apply-templates>
        </xsl:value-of>
      </xsl:variable>
      <xsl:if test="$lines ne ''">
        <xsl:value-of select="puml:line(0, concat('package ', puml:quote(puml:name(.)), ' ', puml:link(.), ' {'))"/>
        <xsl:value-of select="$lines"/>
        <xsl:if test="exists($scope-id)">
          <xsl:apply-templates select="puml:foreign-boxes(.)" mode="box">
            <xsl:with-param name="foreign" select="true()" tunnel="yes"/>
            <xsl:with-param name="exempt" select="false()" tunnel="yes"/>
          </xsl:apply-templates>
        </xsl:if>
        <xsl:value-of select="puml:line(0, '}')"/>
      </xsl:if>
    </xsl:if>
  </xsl:template>

  <xsl:template match="mim:Domein | mim:View | mim:Extern" mode="rel">
    <xsl:if test="puml:in-scope(.)">
      <xsl:value-of select="$LF"/>
      <xsl:variable name="lines" as="xs:string">
        <xsl:value-of>
          <xsl:apply-templates select="*" mode="rel"/>
        </xsl:value-of>
      </xsl:variable>
      <xsl:if test="$lines ne ''">
        <xsl:value-of select="puml:line(0, concat('package ', puml:quote(puml:name(.)), ' ', puml:link(.), ' {'))"/>
        <xsl:value-of select="$lines"/>
        <xsl:value-of select="puml:line(0, '}')"/>
      </xsl:if>
    </xsl:if>
  </xsl:template>

  <!--
    Elements of the other packages that the drawn package refers to, in document order. They are declared inside
    the drawn package so that its lines have something to point at, each marked with the package it comes from.
    Only elements that are drawn as boxes qualify: anything else would put member lines outside a box.
  -->
  <xsl:function name="puml:foreign-boxes" as="element()*">
    <xsl:param name="package" as="element()"/>
    <xsl:variable name="others" as="element()*"
                  select="$package/../(mim:Domein | mim:View | mim:Extern) except $package"/>
    <xsl:variable name="targets" as="xs:string*"
                  select="distinct-values($package//@xlink:href[starts-with(., '#')]/substring(., 2))"/>
    <xsl:sequence select="key('by-id', $targets, root($package))
                          [ancestor::* intersect $others]
                          [puml:is-box(.)]"/>
  </xsl:function>

  <xsl:function name="puml:is-box" as="xs:boolean">
    <xsl:param name="e" as="element()"/>
    <xsl:sequence select="exists($e[self::mim:Objecttype or self::mim:Gegevensgroeptype or self::mim:Relatieklasse
                                   or self::mim-ext:Constructie or self::mim:PrimitiefDatatype
                                   or self::mim:GestructureerdDatatype or self::mim:Codelijst
                                   or self::mim:Referentielijst or self::mim:Enumeratie
                                   or self::mim:Keuze[mim:keuzeAttributen/* or mim:keuzeRelatiedoelen/*
                                                      or mim:keuzeDatatypen/*]])"/>
  </xsl:function>

  <!-- ================================================================================================ -->
  <!-- Box pass                                                                                          -->
  <!-- ================================================================================================ -->

  <xsl:template match="mim:Objecttype | mim:Gegevensgroeptype | mim-ext:Constructie
                       | mim:Keuze[mim:keuzeAttributen/* or mim:keuzeRelatiedoelen/*]"
                mode="box" priority="3">
    <xsl:call-template name="class-box"/>
  </xsl:template>

  <!-- A relation class below an object type is drawn with its relation in the "rel" pass. -->
  <xsl:template match="mim:Relatieklasse" mode="box" priority="3">
    <xsl:param name="exempt" as="xs:boolean" select="false()" tunnel="yes"/>
    <xsl:if test="not($exempt)">
      <xsl:call-template name="class-box"/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="mim:PrimitiefDatatype | mim:GestructureerdDatatype | mim:Codelijst | mim:Referentielijst
                       | mim:Keuze[mim:keuzeDatatypen/*]"
                mode="box" priority="2">
    <xsl:variable name="kind" as="xs:string"
                  select="if (self::mim:PrimitiefDatatype) then 'Primitief datatype'
                          else if (self::mim:GestructureerdDatatype) then 'Gestructureerd datatype'
                          else local-name()"/>
    <xsl:value-of select="$LF"/>
    <!-- (D,#FF7700) is PlantUML's spot: the letter D on an orange circle. -->
    <xsl:value-of select="puml:line(2, concat('class ', puml:box-name(.), ' as ', puml:alias(.),
                                              ' &lt;&lt;(D,#FF7700) ', $kind, '&gt;&gt;', puml:placeholder(.),
                                              ' ', puml:link(.), ' ', puml:highlight(.), ' {'))"/>
    <xsl:call-template name="box-body"/>
    <xsl:value-of select="puml:line(2, '}')"/>
  </xsl:template>

  <xsl:template match="mim:Enumeratie" mode="box" priority="2">
    <xsl:value-of select="$LF"/>
    <xsl:value-of select="puml:line(2, concat('enum ', puml:box-name(.), ' as ', puml:alias(.),
                                              ' &lt;&lt;Enumeratie&gt;&gt;', puml:placeholder(.),
                                              ' ', puml:link(.), ' ', puml:highlight(.), ' {'))"/>
    <xsl:call-template name="box-body"/>
    <xsl:value-of select="puml:line(2, '}')"/>
  </xsl:template>

  <xsl:template name="class-box">
    <xsl:variable name="construct-type" as="xs:string"
                  select="if (mim-ext:constructietype)
                          then concat('&lt;&lt;', puml:safe(string(mim-ext:constructietype[1])), '&gt;&gt;')
                          else ''"/>
    <xsl:value-of select="$LF"/>
    <xsl:value-of select="puml:line(2, concat(if (mim:indicatieAbstractObject = 'true') then 'abstract ' else '',
                                              'class ', puml:box-name(.), ' as ', puml:alias(.),
                                              ' &lt;&lt;', local-name(), '&gt;&gt;', puml:placeholder(.),
                                              $construct-type, ' ', puml:link(.), ' ', puml:highlight(.), ' {'))"/>
    <xsl:call-template name="box-body"/>
    <xsl:value-of select="puml:line(2, '}')"/>
  </xsl:template>

  <xsl:template name="box-body">
    <xsl:param name="foreign" as="xs:boolean" select="false()" tunnel="yes"/>
    <xsl:choose>
      <xsl:when test="$foreign">
        <xsl:variable name="package" as="element()?"
                      select="(ancestor::mim:Domein | ancestor::mim:View | ancestor::mim:Extern)[last()]"/>
        <xsl:value-of select="puml:line(4, concat('(from package ', puml:quote(puml:name($package)), ')'))"/>
      </xsl:when>
      <xsl:when test="@is-placeholder = 'true'"/>
      <xsl:otherwise>
        <xsl:apply-templates select="*" mode="box">
          <xsl:with-param name="exempt" select="exists(self::mim:Objecttype)" tunnel="yes"/>
        </xsl:apply-templates>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Section headers inside a box. -->

  <xsl:template match="mim:attribuutsoorten[mim:Attribuutsoort]" mode="box">
    <xsl:value-of select="puml:line(4, '&lt;&lt;Attribuutsoort&gt;&gt;')"/>
    <xsl:apply-templates select="*" mode="box"/>
  </xsl:template>

  <xsl:template match="mim:gegevensgroepen[mim:Gegevensgroep]" mode="box">
    <xsl:value-of select="$LF"/>
    <xsl:value-of select="puml:line(4, '&lt;&lt;Gegevensgroep&gt;&gt;')"/>
    <xsl:apply-templates select="*" mode="box"/>
  </xsl:template>

  <xsl:template match="mim:referentieElementen[mim:ReferentieElement]" mode="box">
    <xsl:value-of select="puml:line(4, '&lt;&lt;Referentie-element&gt;&gt;')"/>
    <xsl:apply-templates select="*" mode="box"/>
  </xsl:template>

  <xsl:template match="mim:dataElementen[mim:DataElement]" mode="box">
    <xsl:value-of select="puml:line(4, '&lt;&lt;Data-element&gt;&gt;')"/>
    <xsl:apply-templates select="*" mode="box"/>
  </xsl:template>

  <xsl:template match="mim:waarden[mim:Waarde]" mode="box">
    <xsl:value-of select="puml:line(4, '&lt;&lt;Enumeratiewaarde&gt;&gt;')"/>
    <xsl:apply-templates select="*" mode="box"/>
  </xsl:template>

  <xsl:template match="mim:keuzen[mim-ref:KeuzeRef]" mode="box">
    <xsl:value-of select="$LF"/>
    <xsl:value-of select="puml:line(4, '&lt;&lt;Keuze&gt;&gt;')"/>
    <xsl:apply-templates select="*" mode="box"/>
  </xsl:template>

  <!-- Members. -->

  <xsl:template match="mim:Attribuutsoort | mim:DataElement | mim:ReferentieElement | mim:Gegevensgroep" mode="box">
    <xsl:variable name="type" as="xs:string"
                  select="if (mim:type/mim:Datatype)
                          then puml:safe(string(mim:type/mim:Datatype[1]))
                          else puml:name(puml:ref((mim:type/* | mim:gegevensgroeptype/*)[1]))"/>
    <xsl:variable name="label" as="xs:string" select="concat(puml:name(.), ': ', $type)"/>
    <xsl:value-of select="puml:line(4, if (puml:id(.) ne '')
                                       then concat('+[[', puml:href(.), ' ', $label, ']]')
                                       else concat('+', $label))"/>
    <!-- A member typed by a choice is followed by the choice's own line. -->
    <xsl:apply-templates select="*" mode="box"/>
  </xsl:template>

  <xsl:template match="mim:Waarde" mode="box">
    <xsl:value-of select="puml:line(4, if (puml:id(.) ne '')
                                       then concat('[[', puml:href(.), ' ', puml:name(.), ']]')
                                       else puml:name(.))"/>
  </xsl:template>

  <!-- Choices. -->

  <xsl:template match="mim:keuzeDatatypen[*]" mode="box">
    <xsl:value-of select="puml:line(4, '&lt;&lt;Datatype&gt;&gt;')"/>
    <xsl:for-each select="*">
      <xsl:call-template name="choice-member"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="mim-ref:KeuzeRef" mode="box">
    <xsl:call-template name="choice-member"/>
  </xsl:template>

  <!--
    A relation that targets a choice is drawn as a line to the choice's box; as a member line it would only repeat
    that line, under whatever section header happened to come before it.
  -->
  <xsl:template match="mim:doel/mim-ref:KeuzeRef" mode="box"/>

  <xsl:template name="choice-member">
    <xsl:variable name="label" as="xs:string"
                  select="if (@label) then puml:safe(string(@label)) else puml:name(puml:ref(.))"/>
    <xsl:value-of select="puml:line(4, concat('+', $label, ': ', puml:safe(string(.))))"/>
  </xsl:template>

  <!-- ================================================================================================ -->
  <!-- Relation pass                                                                                     -->
  <!-- ================================================================================================ -->

  <!-- Generalisation, drawn dashed. Generalisations between data group types are not drawn. -->
  <xsl:template match="mim:GeneralisatieObjecttypen
                       | mim:GeneralisatieDatatypen[mim:supertype/*[namespace-uri() = $mim-ref-ns]]"
                mode="rel">
    <xsl:variable name="owner" as="element()?"
                  select="(ancestor::mim:Objecttype | ancestor::mim:Gegevensgroeptype
                           | ancestor::mim:PrimitiefDatatype | ancestor::mim:GestructureerdDatatype
                           | ancestor::mim:Enumeratie | ancestor::mim:Codelijst | ancestor::mim:Referentielijst
                           | ancestor::mim-ext:Constructie)[last()]"/>
    <xsl:variable name="super" as="element()?" select="puml:ref(mim:supertype/*[1])"/>
    <xsl:if test="exists($owner) and exists($super)">
      <xsl:value-of select="puml:line(2, concat(puml:alias($super), ' &lt;|.. ', puml:alias($owner),
                                                if (mim:mixin = 'true') then ' : mixed' else ''))"/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="mim:Relatiesoort | mim:ExterneKoppeling" mode="rel">
    <xsl:variable name="source" as="element()?"
                  select="(ancestor::mim:Objecttype[1], ancestor::mim:Gegevensgroeptype[1],
                           ancestor::mim-ext:Constructie[1])[1]"/>
    <xsl:variable name="target" as="element()?" select="puml:ref(mim:doel/*[1])"/>
    <xsl:if test="exists($source) and exists($target)">
      <xsl:variable name="source-card" as="xs:string" select="puml:source-cardinality(.)"/>
      <xsl:variable name="target-card-item" as="element()?"
                    select="(mim:kardinaliteit, mim:relatierollen/mim:Doel/mim:kardinaliteit)[1]"/>
      <xsl:variable name="target-card" as="xs:string"
                    select="if (normalize-space($target-card-item) ne '')
                            then puml:quote(puml:safe(string($target-card-item))) else ''"/>
      <xsl:variable name="symbol" as="xs:string"
                    select="if (mim:aggregatietype = 'Compositie') then '*--'
                            else if (mim:aggregatietype = 'Gedeeld') then 'o--'
                            else '--&gt;'"/>
      <xsl:variable name="stereotype" as="xs:string"
                    select="if (self::mim:ExterneKoppeling) then 'Externe Koppeling' else 'Relatiesoort'"/>
      <!-- A relation without any name still gets its line, with an empty label. -->
      <xsl:variable name="label" as="xs:string"
                    select="puml:safe(string((mim:naam, mim:relatierollen/mim:Doel/mim:naam,
                                              mim:relatierollen/mim:Bron/mim:naam)[1]))"/>
      <xsl:value-of select="puml:line(2, concat(puml:alias($source), ' ', $source-card, ' ', $symbol, ' ',
                                                $target-card, ' ', puml:alias($target),
                                                ' : &lt;&lt;', $stereotype, '&gt;&gt;\n', $label))"/>
    </xsl:if>
    <xsl:apply-templates select="*" mode="rel"/>
  </xsl:template>

  <!--
    Source cardinality: the relation's own, unless it is missing, blank or the "TODO" that some tools write.
    Role-led models keep the source end's cardinality on the Bron role, so that is shown next.
  -->
  <xsl:function name="puml:source-cardinality" as="xs:string">
    <xsl:param name="relation" as="element()"/>
    <xsl:variable name="candidates" as="element()*"
                  select="($relation/mim:kardinaliteitBron,
                           $relation/mim:relatierollen/mim:Bron/mim:kardinaliteitBron,
                           $relation/mim:relatierollen/mim:Bron/mim:kardinaliteit)
                          [string(.) ne 'TODO' and normalize-space(.) ne '']"/>
    <xsl:sequence select="if (exists($candidates)) then puml:quote(puml:safe(string($candidates[1]))) else ''"/>
  </xsl:function>

  <xsl:template match="mim:keuzen/mim-ref:KeuzeRef" mode="rel">
    <xsl:value-of select="puml:dependency((ancestor::mim:Objecttype[1], ancestor::mim:Gegevensgroeptype[1])[1],
                                          puml:ref(.))"/>
  </xsl:template>

  <xsl:template match="mim:keuzeRelatiedoelen/mim:Relatiedoel" mode="rel">
    <xsl:value-of select="puml:dependency(ancestor::mim:Keuze[1], puml:ref(*[1]))"/>
  </xsl:template>

  <xsl:template match="mim:keuzeDatatypen/*[@xlink:href]" mode="rel">
    <xsl:value-of select="puml:dependency(ancestor::mim:Keuze[1], puml:ref(.))"/>
  </xsl:template>

  <xsl:template match="mim:Gegevensgroep" mode="rel">
    <xsl:value-of select="puml:dependency((ancestor::mim:Objecttype[1], ancestor::mim:Gegevensgroeptype[1])[1],
                                          puml:ref(mim:gegevensgroeptype/mim-ref:GegevensgroeptypeRef[1]))"/>
    <xsl:apply-templates select="*" mode="rel"/>
  </xsl:template>

  <xsl:template match="mim:Attribuutsoort[mim:type/*[namespace-uri() = $mim-ref-ns or self::mim-ext:ConstructieRef]]"
                mode="rel">
    <xsl:value-of select="puml:dependency((ancestor::mim:Relatieklasse[1], ancestor::mim:Keuze[1],
                                           ancestor::mim:Objecttype[1], ancestor::mim:Gegevensgroeptype[1],
                                           ancestor::mim-ext:Constructie[1])[1],
                                          puml:ref(mim:type/*[namespace-uri() = $mim-ref-ns
                                                              or self::mim-ext:ConstructieRef][1]))"/>
  </xsl:template>

  <!--
    A relation class: its box, then the line that hangs it on its relation. The box comes first because PlantUML
    keeps the alias as the caption of a class that a line named before its declaration. A relation class outside an
    object type was already drawn by the "box" pass and cannot be hung on an object type, so it adds nothing here.
  -->
  <xsl:template match="mim:Relatieklasse[ancestor::mim:Objecttype]" mode="rel">
    <xsl:call-template name="class-box">
      <xsl:with-param name="foreign" select="false()" tunnel="yes"/>
    </xsl:call-template>
    <xsl:variable name="owner" as="element()" select="ancestor::mim:Objecttype[1]"/>
    <xsl:variable name="target" as="element()?"
                  select="puml:ref(ancestor::*[self::mim:Relatiesoort or self::mim:ExterneKoppeling][1]/mim:doel/*[1])"/>
    <xsl:if test="exists($target)">
      <xsl:value-of select="puml:line(2, concat('(', puml:alias($owner), ', ', puml:alias($target), ') .. ',
                                                puml:alias(.)))"/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="mim:Relatieklasse" mode="rel"/>

</xsl:stylesheet>
