<?xml version="1.0" encoding="UTF-8"?>
<!--
  What may be added to the "Relatieklasse" wrapper of a relation type: a relation class, only while it has none.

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
            <xsl:if test="not($context-node/mim:Relatieklasse)">
                <xsl:copy-of select="mim:Relatieklasse"/>
            </xsl:if>
        </template-elements>
    </xsl:template>

</xsl:stylesheet>
