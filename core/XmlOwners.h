#pragma once

// Owning pointers for libxml2 and libxslt objects, each released by the library's own function. For core's sources
// only: the C libraries are linked privately, so no header that other units include may include this one.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>

#include <memory>

namespace trevolo {

template <auto Release> struct XmlReleaseWith {
    template <typename T> void operator()(T* object) const noexcept { Release(object); }
};

// xmlFree is a variable (or a macro over one), not a function, so it cannot be a template argument.
struct XmlReleaseString {
    void operator()(xmlChar* text) const noexcept { xmlFree(text); }
};

using XmlDocOwner = std::unique_ptr<xmlDoc, XmlReleaseWith<xmlFreeDoc>>;
using XmlStringOwner = std::unique_ptr<xmlChar, XmlReleaseString>;
using XmlBufferOwner = std::unique_ptr<xmlBuffer, XmlReleaseWith<xmlBufferFree>>;
// Closing flushes into the target: reset it before reading what was written.
using XmlSaveOwner = std::unique_ptr<xmlSaveCtxt, XmlReleaseWith<xmlSaveClose>>;
using XmlParserContextOwner = std::unique_ptr<xmlParserCtxt, XmlReleaseWith<xmlFreeParserCtxt>>;
using XPathContextOwner = std::unique_ptr<xmlXPathContext, XmlReleaseWith<xmlXPathFreeContext>>;
using XPathObjectOwner = std::unique_ptr<xmlXPathObject, XmlReleaseWith<xmlXPathFreeObject>>;
using XmlSchemaOwner = std::unique_ptr<xmlSchema, XmlReleaseWith<xmlSchemaFree>>;
using XmlSchemaParserOwner = std::unique_ptr<xmlSchemaParserCtxt, XmlReleaseWith<xmlSchemaFreeParserCtxt>>;
using XmlSchemaValidOwner = std::unique_ptr<xmlSchemaValidCtxt, XmlReleaseWith<xmlSchemaFreeValidCtxt>>;
// Releasing a stylesheet releases the document it was compiled from.
using XsltStylesheetOwner = std::unique_ptr<xsltStylesheet, XmlReleaseWith<xsltFreeStylesheet>>;
using XsltTransformContextOwner = std::unique_ptr<xsltTransformContext, XmlReleaseWith<xsltFreeTransformContext>>;

} // namespace trevolo
