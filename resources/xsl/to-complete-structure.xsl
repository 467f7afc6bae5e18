<?xml version="1.0" encoding="UTF-8"?>
<!--
  Second step of opening a model: every model element gets the editor attributes of its template in the
  metamodel description, and exactly the metadata items and wrappers that template lists, in its order.
  From here on the tree, the grid and validation read the model document alone.

  Parameter "metamodel": the document element of the metamodel description, a node of another document.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:mim="http://www.geostandaarden.nl/mim/mim-core/1.2"
    xmlns:mim-ref="http://www.geostandaarden.nl/mim/mim-ref/1.0"
    xmlns:mim-ext="http://www.geostandaarden.nl/mim/mim-ext/1.0"
    xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:me="urn:x-trevolo:editor"
    xmlns:xhtml="http://www.w3.org/1999/xhtml"
    exclude-result-prefixes="xs xsi xhtml">

    <xsl:output method="xml" indent="no" encoding="UTF-8"/>

    <!-- Models are loaded without white-space-only text; a document loaded otherwise gets the same result. -->
    <xsl:strip-space elements="*"/>
    <!-- A blank between two inline XHTML elements is text of the definition, not layout. -->
    <xsl:preserve-space elements="xhtml:*"/>

    <xsl:param name="metamodel" select="/.."/>

    <xsl:variable name="relatiemodelleringstype" select="string(/*/mim:relatiemodelleringstype)"/>

    <!--
      "|Extern|Domein|...|": the kinds that have a template. Most elements of a model are metadata items without
      one; this lets them skip the walk over the metamodel's templates, which dominated opening large models.
    -->
    <xsl:variable name="template-kinds-list">
        <xsl:text>|</xsl:text>
        <xsl:for-each select="$metamodel/*[@me:nodeType = 'modelelement']">
            <xsl:value-of select="local-name()"/>
            <xsl:text>|</xsl:text>
        </xsl:for-each>
    </xsl:variable>
    <xsl:variable name="template-kinds" select="string($template-kinds-list)"/>

    <xsl:template match="mim:*|mim-ref:*|mim-ext:*" priority="2">
        <xsl:variable name="kind" select="local-name()"/>
        <!-- Three kinds have a template per relation-modelling variant; a model without a variant gets neither. -->
        <xsl:variable name="template"
            select="$metamodel[contains($template-kinds, concat('|', $kind, '|'))]/*[local-name() = $kind]
                                [not(@me:rmtVariant) or @me:rmtVariant = $relatiemodelleringstype]
                                [@me:nodeType = 'modelelement'][1]"/>
        <xsl:copy>
            <xsl:apply-templates select="@*"/>
            <xsl:choose>
                <xsl:when test="$template">
                    <xsl:copy-of select="$template/@*"/>
                    <xsl:call-template name="template-children">
                        <xsl:with-param name="element" select="."/>
                        <xsl:with-param name="template" select="$template"/>
                    </xsl:call-template>
                </xsl:when>
                <xsl:otherwise>
                    <xsl:apply-templates select="node()"/>
                </xsl:otherwise>
            </xsl:choose>
        </xsl:copy>
    </xsl:template>

    <!--
      The template's children, in the template's order, decide what the element holds: children it does not
      name are left out, missing ones are made from the template itself (with its default text).
    -->
    <xsl:template name="template-children">
        <xsl:param name="element"/>
        <xsl:param name="template"/>
        <xsl:for-each select="$template/*">
            <xsl:variable name="item" select="local-name()"/>
            <xsl:variable name="present" select="$element/*[local-name() = $item]"/>
            <xsl:choose>
                <!-- An item that may repeat (a begrip) keeps each value as an item of its own. -->
                <xsl:when test="$present and @me:maxOccurs = 'unbounded'">
                    <xsl:variable name="item-template" select="."/>
                    <xsl:for-each select="$present">
                        <xsl:element name="{name($item-template)}" namespace="{namespace-uri($item-template)}">
                            <xsl:copy-of select="@*"/>
                            <xsl:copy-of select="$item-template/@*"/>
                            <xsl:choose>
                                <xsl:when test="normalize-space(.) = '' and normalize-space($item-template) != ''">
                                    <xsl:value-of select="$item-template"/>
                                </xsl:when>
                                <xsl:otherwise>
                                    <xsl:apply-templates select="node()"/>
                                </xsl:otherwise>
                            </xsl:choose>
                        </xsl:element>
                    </xsl:for-each>
                </xsl:when>
                <xsl:when test="$present">
                    <xsl:copy>
                        <xsl:copy-of select="$present/@*"/>
                        <xsl:copy-of select="@*"/>
                        <xsl:choose>
                            <xsl:when test="not($present[normalize-space(.) != '']) and normalize-space(.) != ''">
                                <xsl:value-of select="."/>
                            </xsl:when>
                            <xsl:otherwise>
                                <xsl:apply-templates select="$present/node()"/>
                            </xsl:otherwise>
                        </xsl:choose>
                    </xsl:copy>
                </xsl:when>
                <xsl:otherwise>
                    <xsl:apply-templates select="."/>
                </xsl:otherwise>
            </xsl:choose>
        </xsl:for-each>
    </xsl:template>

    <xsl:template match="@*|node()" priority="1">
        <xsl:copy>
            <xsl:apply-templates select="@*|node()"/>
        </xsl:copy>
    </xsl:template>

</xsl:stylesheet>
