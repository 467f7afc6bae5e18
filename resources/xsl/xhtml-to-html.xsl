<?xml version="1.0" encoding="UTF-8"?>
<!-- The XHTML of a metadatum as HTML for the rich-text editor page: the metadata element goes, its xhtml:body becomes
     the div with id "body" and every XHTML element an HTML element of the same local name. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:xhtml="http://www.w3.org/1999/xhtml"
    xmlns:msxsl="urn:schemas-microsoft-com:xslt"
    exclude-result-prefixes="msxsl">

  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:template match="*[not(ancestor-or-self::xhtml:body)]">
    <xsl:apply-templates/>
  </xsl:template>

  <xsl:template match="xhtml:body" priority="2.0">
    <div id="body">
      <xsl:apply-templates/>
    </div>
  </xsl:template>

  <xsl:template match="xhtml:*" priority="1.0">
    <xsl:element name="{local-name()}">
      <xsl:apply-templates select="@*|node()"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

</xsl:stylesheet>
