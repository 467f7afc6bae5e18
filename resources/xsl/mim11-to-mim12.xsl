<?xml version="1.0" encoding="UTF-8"?>
<!--
  MIM 1.1 XML to MIM 1.2 XML: renames, it does not restructure.

  Every element of the MIM 1.1 core namespace moves into the MIM 1.2 core namespace (prefix mim); the 1.1 name
  relatiemodelleringtype becomes relatiemodelleringstype; the MIM version becomes 1.2. The root element is rebuilt
  as mim:Informatiemodel whatever its name, pointing at the MIM 1.2 schema. Everything else, among which the
  mim-ref and mim-ext elements and their xlink:href references, is copied as it is, so references keep their ids.
  A file that already is MIM 1.2 passes through with only its root rebuilt.
-->
<xsl:stylesheet version="3.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xs="http://www.w3.org/2001/XMLSchema"
                xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
                xmlns:mim11="http://www.geostandaarden.nl/mim/mim-core/1.1"
                exclude-result-prefixes="#all">

  <xsl:output method="xml" indent="no" encoding="UTF-8"/>

  <xsl:variable name="mim11-namespace" as="xs:string" select="'http://www.geostandaarden.nl/mim/mim-core/1.1'"/>
  <xsl:variable name="mim12-namespace" as="xs:string" select="'http://www.geostandaarden.nl/mim/mim-core/1.2'"/>

  <xsl:template match="/">
    <xsl:apply-templates select="node()"/>
  </xsl:template>

  <xsl:template match="/*" priority="10">
    <xsl:variable name="old-root" select="."/>
    <xsl:element name="mim:Informatiemodel" namespace="{$mim12-namespace}">
      <!-- The old root's namespaces stay declared under their prefixes, except MIM 1.1 itself and any other
           binding of the prefix mim, which now stands for MIM 1.2. -->
      <xsl:for-each select="in-scope-prefixes($old-root)[not(. = ('xml', 'mim'))]">
        <xsl:variable name="uri" select="namespace-uri-for-prefix(., $old-root)"/>
        <xsl:if test="$uri ne $mim11-namespace">
          <xsl:namespace name="{.}" select="$uri"/>
        </xsl:if>
      </xsl:for-each>
      <xsl:attribute name="xsi:schemaLocation"
                     select="concat($mim12-namespace, ' xsd/1.2/MIMFORMAT_Mim_relatiesoort.xsd')"/>
      <xsl:apply-templates select="@*[local-name() ne 'schemaLocation']"/>
      <xsl:apply-templates select="node()"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="mim11:MIMVersie">
    <xsl:element name="mim:MIMVersie" namespace="{$mim12-namespace}">
      <xsl:apply-templates select="@*"/>
      <xsl:text>1.2</xsl:text>
    </xsl:element>
  </xsl:template>

  <!-- The MIM 1.1 name lacks the s after "relatiemodellering". -->
  <xsl:template match="mim11:relatiemodelleringtype">
    <xsl:element name="mim:relatiemodelleringstype" namespace="{$mim12-namespace}">
      <xsl:apply-templates select="node()"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="mim11:*">
    <xsl:element name="mim:{local-name()}" namespace="{$mim12-namespace}">
      <xsl:apply-templates select="@* | node()"/>
    </xsl:element>
  </xsl:template>

  <!-- Elements of other namespaces: copied without re-declaring the MIM 1.1 namespace they inherited. -->
  <xsl:template match="*">
    <xsl:copy copy-namespaces="no">
      <xsl:apply-templates select="@* | node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="@* | text() | comment() | processing-instruction()">
    <xsl:copy/>
  </xsl:template>

</xsl:stylesheet>
