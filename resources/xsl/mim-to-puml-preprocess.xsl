<?xml version="1.0" encoding="UTF-8"?>
<!--
  Cuts a MIM 1.2 XML model down to the elements checked in the model tree, before the diagram stylesheet draws it.

  The model and its packages always stay. A checked element stays complete with everything below it (a checked
  package therefore brings its whole content). An element that a checked element refers to stays as a placeholder:
  its name and just enough of its content to tell what kind of box it is. Every other element with an id goes.
-->
<xsl:stylesheet version="3.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xs="http://www.w3.org/2001/XMLSchema"
                xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
                xmlns:xlink="http://www.w3.org/1999/xlink"
                exclude-result-prefixes="#all">

  <xsl:output method="xml" indent="yes" encoding="UTF-8"/>
  <xsl:strip-space elements="*"/>

  <!-- The checked elements' ids, each preceded by ";"; empty when nothing is checked. -->
  <xsl:param name="selected-model-element-ids" as="xs:string" select="''"/>

  <xsl:key name="by-id" match="*[@id]" use="string(@id)"/>

  <xsl:variable name="selected-ids" as="xs:string*"
                select="tokenize($selected-model-element-ids, ';')[. ne '']"/>

  <xsl:variable name="selected" as="element()*" select="key('by-id', $selected-ids, /)"/>

  <!-- Only "#" references point into the model; anything else names no element here. -->
  <xsl:variable name="referred-ids" as="xs:string*"
                select="distinct-values($selected/descendant-or-self::*/@xlink:href[starts-with(., '#')]
                                        /substring(., 2))"/>

  <!-- Copy what no rule below names, dropping comments; a whole copy keeps them. -->
  <xsl:mode on-no-match="shallow-copy"/>

  <xsl:template match="comment()"/>

  <xsl:template match="mim:Informatiemodel | mim:Domein | mim:View | mim:Extern" priority="4">
    <xsl:copy>
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates/>
    </xsl:copy>
  </xsl:template>

  <!--
    Checked, or below a checked element. This outranks the placeholder and drop rules: an element with an id that
    sits directly in a checked package is part of that package's content and stays whole.
  -->
  <xsl:template match="*[ancestor-or-self::*/@id = $selected-ids]" priority="3">
    <xsl:copy-of select="."/>
  </xsl:template>

  <xsl:template match="*[@id = $referred-ids]" priority="2">
    <xsl:copy>
      <xsl:copy-of select="@*"/>
      <xsl:attribute name="is-placeholder" select="'true'"/>
      <xsl:copy-of select="mim:naam"/>
      <!-- A choice is drawn by what it chooses between, so a placeholder choice keeps that, with one dummy. -->
      <xsl:variable name="marker" as="element()?"
                    select="(mim:keuzeDatatypen[*], mim:keuzeAttributen[*], mim:keuzeRelatiedoelen[*])[1]"/>
      <xsl:if test="exists($marker)">
        <xsl:element name="{name($marker)}" namespace="{namespace-uri($marker)}">
          <dummy/>
        </xsl:element>
      </xsl:if>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="*[@id]" priority="1"/>

</xsl:stylesheet>
