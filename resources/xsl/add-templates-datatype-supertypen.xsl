<?xml version="1.0" encoding="UTF-8"?>
<!--
  What may be added to the "Supertypen" wrapper of a datatype: its generalisation, and only while the wrapper is
  empty, so that a datatype gets at most one supertype this way.

  Runs on the metamodel description. Parameter "context-node": the wrapper in the model, a node of another document.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
    xmlns:me="urn:x-trevolo:editor"
    exclude-result-prefixes="mim me">

    <xsl:output method="xml" indent="no" encoding="UTF-8"/>

    <!-- The description is loaded without layout text; a copy of it must not gain any either. -->
    <xsl:strip-space elements="*"/>

    <xsl:param name="context-node" select="/.."/>

    <xsl:template match="/*">
        <template-elements>
            <xsl:if test="not($context-node/*)">
                <xsl:copy-of select="mim:GeneralisatieDatatypen"/>
            </xsl:if>
        </template-elements>
    </xsl:template>

</xsl:stylesheet>
