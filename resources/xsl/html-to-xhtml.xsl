<?xml version="1.0" encoding="UTF-8"?>
<!-- The answer of the rich-text editor page (a content element holding the page's body) as the stored form of a
     metadatum: one xhtml:body, into which the page's body and the div with id "body" melt, and every other element
     re-created in the XHTML namespace under its local name, with its attributes and text. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:xhtml="http://www.w3.org/1999/xhtml"
    xmlns:msxsl="urn:schemas-microsoft-com:xslt"
    exclude-result-prefixes="msxsl">

  <xsl:output method="xml" encoding="UTF-8" indent="no"/>

  <xsl:template match="content" priority="2.0">
    <xhtml:body>
      <xsl:apply-templates/>
    </xhtml:body>
  </xsl:template>

  <xsl:template match="xhtml:body|body|div[@id = 'body']" priority="2.0">
    <xsl:apply-templates/>
  </xsl:template>

  <xsl:template match="*" priority="1.0">
    <xsl:element name="{concat('xhtml:', local-name())}" namespace="http://www.w3.org/1999/xhtml">
      <xsl:apply-templates select="@*|node()"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

</xsl:stylesheet>
