<?xml version="1.0" encoding="UTF-8"?>
<!--
  What may be added to the "Relatiesoorten" wrapper of an object type or data-group type: the relation type of the
  model's relation-modelling variant. Where the role leads, a relation type cannot exist without its target role, so
  the new one comes with it.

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

    <xsl:variable name="variant"
        select="string($context-node/ancestor::mim:Informatiemodel[1]/mim:relatiemodelleringstype)"/>

    <xsl:template match="/*">
        <template-elements>
            <xsl:apply-templates select="mim:Relatiesoort[@me:rmtVariant = $variant]" mode="copy"/>
        </template-elements>
    </xsl:template>

    <xsl:template match="@* | node()" mode="copy">
        <xsl:copy>
            <xsl:apply-templates select="@* | node()" mode="copy"/>
        </xsl:copy>
    </xsl:template>

    <xsl:template match="mim:Relatiesoort/mim:relatierollen" mode="copy">
        <xsl:copy>
            <xsl:copy-of select="@*"/>
            <xsl:if test="$variant = 'Relatierol leidend'">
                <xsl:copy-of select="/*/mim:Doel[@me:rmtVariant = $variant]"/>
            </xsl:if>
        </xsl:copy>
    </xsl:template>

</xsl:stylesheet>
