<?xml version="1.0" encoding="UTF-8"?>
<!--
  What may be added to the "Keuzen" wrapper of a domain or view: the three kinds of choice. A choice between
  attribute types is only meaningful with at least two of them, so a new one comes with two unnamed attribute types.

  Runs on the metamodel description. Needs no context: every package may hold every kind of choice.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
    xmlns:me="urn:x-trevolo:editor"
    exclude-result-prefixes="mim me">

    <xsl:output method="xml" indent="no" encoding="UTF-8"/>

    <!-- The description is loaded without layout text; a copy of it must not gain any either. -->
    <xsl:strip-space elements="*"/>

    <xsl:template match="/*">
        <template-elements>
            <xsl:apply-templates select="mim:KeuzeAttributen" mode="copy"/>
            <xsl:copy-of select="mim:KeuzeRelatiedoelen"/>
            <xsl:copy-of select="mim:KeuzeDatatypen"/>
        </template-elements>
    </xsl:template>

    <xsl:template match="@* | node()" mode="copy">
        <xsl:copy>
            <xsl:apply-templates select="@* | node()" mode="copy"/>
        </xsl:copy>
    </xsl:template>

    <xsl:template match="mim:KeuzeAttributen/mim:keuzeAttributen" mode="copy">
        <xsl:copy>
            <xsl:copy-of select="@*"/>
            <xsl:apply-templates select="/*/mim:Attribuutsoort" mode="unnamed"/>
            <xsl:apply-templates select="/*/mim:Attribuutsoort" mode="unnamed"/>
        </xsl:copy>
    </xsl:template>

    <xsl:template match="@* | node()" mode="unnamed">
        <xsl:copy>
            <xsl:apply-templates select="@* | node()" mode="unnamed"/>
        </xsl:copy>
    </xsl:template>

    <xsl:template match="mim:Attribuutsoort/mim:naam" mode="unnamed">
        <xsl:copy>
            <xsl:copy-of select="@*"/>
        </xsl:copy>
    </xsl:template>

</xsl:stylesheet>
