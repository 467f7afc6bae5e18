<?xml version="1.0" encoding="UTF-8"?>
<!--
  MIM XML 1.2 to the editor's edit structure, first of the two steps that open a model.

  Only the shape changes here; the editor attributes and the missing metadata are added by
  to-complete-structure.xsl, which needs the packages in their containers and every choice
  under the name of its kind to find the right template.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
    xmlns:mim-ref="http://www.geostandaarden.nl/mim/mim-ref/1.0"
    xmlns:mim-ext="http://www.geostandaarden.nl/mim/mim-ext/1.0"
    xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:xhtml="http://www.w3.org/1999/xhtml"
    xmlns:xlink="http://www.w3.org/1999/xlink"
    xmlns:me="urn:x-trevolo:editor">

    <xsl:output method="xml" indent="no" encoding="UTF-8"/>

    <!-- Models are loaded without white-space-only text; a document loaded otherwise gets the same result. -->
    <xsl:strip-space elements="*"/>
    <!-- A blank between two inline XHTML elements is text of the definition, not layout. -->
    <xsl:preserve-space elements="xhtml:*"/>

    <xsl:variable name="relatiemodelleringstype" select="string(/*/mim:relatiemodelleringstype)"/>

    <!-- A new element, so that the model document declares every prefix the editor's XPath uses. -->
    <xsl:template match="mim:Informatiemodel">
        <mim:Informatiemodel>
            <xsl:apply-templates select="@*|node()"/>
        </mim:Informatiemodel>
    </xsl:template>

    <!-- The tree shows the three kinds of package under their own wrappers; anything else in packages is dropped. -->
    <xsl:template match="mim:Informatiemodel/mim:packages">
        <mim:domeinen>
            <xsl:apply-templates select="mim:Domein"/>
        </mim:domeinen>
        <mim:views>
            <xsl:apply-templates select="mim:View"/>
        </mim:views>
        <mim:extern>
            <xsl:apply-templates select="mim:Extern"/>
        </mim:extern>
    </xsl:template>

    <!-- A choice is told apart by its content, so the metamodel can hold one template per kind of choice. -->
    <xsl:template match="mim:Keuze[mim:keuzeAttributen or mim:keuzeDatatypen or mim:keuzeRelatiedoelen]">
        <xsl:variable name="kind">
            <xsl:choose>
                <xsl:when test="mim:keuzeAttributen">KeuzeAttributen</xsl:when>
                <xsl:when test="mim:keuzeDatatypen">KeuzeDatatypen</xsl:when>
                <xsl:otherwise>KeuzeRelatiedoelen</xsl:otherwise>
            </xsl:choose>
        </xsl:variable>
        <xsl:element name="mim:{$kind}" namespace="http://www.geostandaarden.nl/mim/mim-core/1.2">
            <xsl:apply-templates select="@*|node()"/>
        </xsl:element>
    </xsl:template>

    <!-- Name and value become metadata items, so that the grid edits them like any other. -->
    <xsl:template match="mim-ext:Kenmerk">
        <xsl:copy>
            <mim:naam>
                <xsl:value-of select="@naam"/>
            </mim:naam>
            <mim:waarde>
                <xsl:value-of select="."/>
            </mim:waarde>
        </xsl:copy>
    </xsl:template>

    <!--
      Files from other tools may hold "TODO" for an unknown source cardinality. A relation type needs a
      value and gets the usual one; with relation roles the item has no place on the roles at all.
    -->
    <xsl:template match="mim:kardinaliteitBron[. = 'TODO']">
        <xsl:choose>
            <xsl:when test="$relatiemodelleringstype = 'Relatiesoort leidend'">
                <xsl:copy>
                    <xsl:apply-templates select="@*"/>
                    <xsl:text>1</xsl:text>
                </xsl:copy>
            </xsl:when>
            <xsl:when test="$relatiemodelleringstype = 'Relatierol leidend'"/>
            <xsl:otherwise>
                <xsl:copy>
                    <xsl:apply-templates select="@*|node()"/>
                </xsl:copy>
            </xsl:otherwise>
        </xsl:choose>
    </xsl:template>

    <xsl:template match="@*|node()">
        <xsl:copy>
            <xsl:apply-templates select="@*|node()"/>
        </xsl:copy>
    </xsl:template>

</xsl:stylesheet>
