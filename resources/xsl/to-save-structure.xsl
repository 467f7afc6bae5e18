<?xml version="1.0" encoding="UTF-8"?>
<!--
  The model document (edit structure) back to MIM XML 1.2: what is saved, exported, validated against the
  schemas and shown in the XML, RDF and UML views.

  Parameter "selected-modelelement-id": when given, only the model element with that id is written, as the
  root of the output; an id that matches nothing gives an empty result.
-->
<xsl:stylesheet version="3.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
    xmlns:mim-ref="http://www.geostandaarden.nl/mim/mim-ref/1.0"
    xmlns:mim-ext="http://www.geostandaarden.nl/mim/mim-ext/1.0"
    xmlns:me="urn:x-trevolo:editor"
    xmlns:xhtml="http://www.w3.org/1999/xhtml"
    exclude-result-prefixes="#all">

    <!-- Definitions and explanations hold rich text: indenting inside them would put line breaks between two inline
         elements that had none, or replace the blank between them. -->
    <xsl:output method="xml" indent="yes" encoding="UTF-8" suppress-indentation="mim:definitie mim:toelichting"/>

    <xsl:strip-space elements="*"/>

    <!-- A blank between two inline XHTML elements is text of the definition, not layout. -->

    <xsl:preserve-space elements="xhtml:*"/>

    <xsl:param name="selected-modelelement-id" as="xs:string?" select="()"/>

    <!-- An empty id selects nothing in a normalised model, so it is read as "the whole model". -->
    <xsl:variable name="selected-id" as="xs:string?"
        select="$selected-modelelement-id[. ne '']"/>

    <xsl:variable name="fout-comment"
        select="' FOUT: De waarde voor dit verplichte metagegeven is niet gespecificeerd '"/>

    <!-- The root of the output, whole model or selected element, carries every prefix a reader may meet. -->
    <xsl:template name="add-namespaces">
        <xsl:if test="self::mim:Informatiemodel or (exists($selected-id) and @id = $selected-id)">
            <xsl:namespace name="xs" select="'http://www.w3.org/2001/XMLSchema'"/>
            <xsl:namespace name="xsi" select="'http://www.w3.org/2001/XMLSchema-instance'"/>
            <xsl:namespace name="mim" select="'http://www.geostandaarden.nl/mim/mim-core/1.2'"/>
            <xsl:namespace name="mim-ref" select="'http://www.geostandaarden.nl/mim/mim-ref/1.0'"/>
            <xsl:namespace name="mim-ext" select="'http://www.geostandaarden.nl/mim/mim-ext/1.0'"/>
            <xsl:namespace name="xhtml" select="'http://www.w3.org/1999/xhtml'"/>
            <xsl:namespace name="xlink" select="'http://www.w3.org/1999/xlink'"/>
            <xsl:namespace name="me" select="'urn:x-trevolo:editor'"/>
        </xsl:if>
    </xsl:template>

    <xsl:template match="/">
        <xsl:choose>
            <xsl:when test="exists($selected-id)">
                <xsl:apply-templates select="descendant::*[@id = $selected-id]"/>
            </xsl:when>
            <xsl:otherwise>
                <xsl:apply-templates select="node()"/>
            </xsl:otherwise>
        </xsl:choose>
    </xsl:template>

    <!-- MIM XML keeps all packages in one mim:packages, after the model's own metadata and before its features. -->
    <xsl:template match="mim:Informatiemodel">
        <xsl:copy>
            <xsl:call-template name="add-namespaces"/>
            <xsl:apply-templates select="@*"/>
            <xsl:apply-templates select="* except (mim:domeinen, mim:views, mim:extern, mim-ext:kenmerken)"/>
            <mim:packages>
                <xsl:apply-templates select="mim:domeinen/node(), mim:views/node(), mim:extern/node()"/>
            </mim:packages>
            <xsl:apply-templates select="mim-ext:kenmerken"/>
        </xsl:copy>
    </xsl:template>

    <xsl:template match="mim:KeuzeAttributen | mim:KeuzeDatatypen | mim:KeuzeRelatiedoelen">
        <mim:Keuze>
            <xsl:call-template name="add-namespaces"/>
            <xsl:apply-templates select="@*, node()"/>
        </mim:Keuze>
    </xsl:template>

    <xsl:template match="mim-ext:Kenmerk">
        <xsl:copy>
            <xsl:call-template name="add-namespaces"/>
            <xsl:attribute name="naam" select="string(mim:naam)"/>
            <xsl:value-of select="mim:waarde"/>
        </xsl:copy>
    </xsl:template>

    <!-- The schemas want the source role before the target role. -->
    <xsl:template match="mim:relatierollen">
        <xsl:copy>
            <xsl:call-template name="add-namespaces"/>
            <xsl:apply-templates select="@*"/>
            <xsl:apply-templates select="mim:Bron"/>
            <xsl:apply-templates select="mim:Doel"/>
        </xsl:copy>
    </xsl:template>

    <xsl:template match="*[@me:minOccurs = '0'][not(*)][normalize-space(.) = '']" priority="1"/>

    <!-- An empty mandatory value stays visible in the file, for schema validation and for the reader. -->
    <xsl:template match="*[@me:nodeType = 'metadata'][not(@me:minOccurs = '0')][not(*)][normalize-space(.) = '']"
        priority="1">
        <xsl:copy>
            <xsl:call-template name="add-namespaces"/>
            <xsl:apply-templates select="@*"/>
            <xsl:comment select="$fout-comment"/>
        </xsl:copy>
    </xsl:template>

    <xsl:template match="@me:*" priority="1"/>

    <xsl:template match="*">
        <xsl:copy>
            <xsl:call-template name="add-namespaces"/>
            <xsl:apply-templates select="@*, node()"/>
        </xsl:copy>
    </xsl:template>

    <xsl:template match="@* | text() | comment() | processing-instruction()">
        <xsl:copy/>
    </xsl:template>

</xsl:stylesheet>
