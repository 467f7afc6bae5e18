package nl.quorvant.xml;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Set;

import javax.xml.XMLConstants;
import javax.xml.parsers.ParserConfigurationException;
import javax.xml.parsers.SAXParserFactory;

import org.xml.sax.Attributes;
import org.xml.sax.ContentHandler;
import org.xml.sax.DTDHandler;
import org.xml.sax.EntityResolver;
import org.xml.sax.ErrorHandler;
import org.xml.sax.InputSource;
import org.xml.sax.Locator;
import org.xml.sax.SAXException;
import org.xml.sax.SAXNotRecognizedException;
import org.xml.sax.SAXNotSupportedException;
import org.xml.sax.SAXParseException;
import org.xml.sax.XMLReader;

/**
 * The one XML parser set-up for every document that reaches the Java side, whatever library reads it (Saxon's
 * sources and parse-xml, Rio's RDF/XML and TriX parsers, schema validation). A model file comes from anywhere, so:
 * no external entity, external DTD or XInclude is read (a reference to an external entity is an error rather than a
 * silent gap in the text), entity expansion and element depth are bounded, and nothing that uses a reader can switch
 * these off again. A DOCTYPE with an internal subset stays allowed, as it is on the libxml2 side.
 */
public final class SecureXml {
    /** Expanded entity text of one document, in characters: far above what a hand-written model uses. */
    public static final int MAX_ENTITY_TEXT = 1_000_000;
    /** Entity references expanded in one document. */
    public static final int MAX_ENTITY_EXPANSIONS = 10_000;
    /** Element depth; deeper documents would exhaust the stack of the stylesheets that walk them. */
    public static final int MAX_ELEMENT_DEPTH = 1_000;

    private static final String ORACLE_PROPERTIES = "http://www.oracle.com/xml/jaxp/properties/";
    private static final String EXTERNAL_GENERAL_ENTITIES = "http://xml.org/sax/features/external-general-entities";
    private static final String EXTERNAL_PARAMETER_ENTITIES =
            "http://xml.org/sax/features/external-parameter-entities";
    private static final String LOAD_EXTERNAL_DTD = "http://apache.org/xml/features/nonvalidating/load-external-dtd";
    private static final String XINCLUDE = "http://apache.org/xml/features/xinclude";
    private static final String VALIDATION = "http://xml.org/sax/features/validation";

    /** Features whose safe value no user of a reader may change. */
    private static final Set<String> LOCKED_FEATURES = Set.of(XMLConstants.FEATURE_SECURE_PROCESSING,
            EXTERNAL_GENERAL_ENTITIES, EXTERNAL_PARAMETER_ENTITIES, LOAD_EXTERNAL_DTD, XINCLUDE, VALIDATION,
            "http://apache.org/xml/features/disallow-doctype-decl");

    private static final SAXParserFactory FACTORY = createFactory();

    private SecureXml() {
    }

    /** A new hardened, namespace-aware reader. */
    public static XMLReader newReader() {
        return new Reader();
    }

    /**
     * Refuses a path that is not a regular file (a device, a FIFO, a folder), so that no read can block or run on
     * without end.
     */
    public static void requireRegularFile(Path path) throws InputException {
        if (!Files.isRegularFile(path)) {
            throw new InputException(InputException.NOT_A_FILE, -1, path.toString(), null);
        }
    }

    private static SAXParserFactory createFactory() {
        // The platform's own parser: its limits and properties are known, whatever other parsers are on the class
        // path.
        SAXParserFactory factory = SAXParserFactory.newDefaultInstance();
        factory.setNamespaceAware(true);
        factory.setValidating(false);
        factory.setXIncludeAware(false);
        try {
            factory.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
            factory.setFeature(EXTERNAL_GENERAL_ENTITIES, false);
            factory.setFeature(EXTERNAL_PARAMETER_ENTITIES, false);
            factory.setFeature(LOAD_EXTERNAL_DTD, false);
            factory.setFeature("http://apache.org/xml/features/disallow-doctype-decl", false);
        } catch (ParserConfigurationException | SAXException e) {
            throw new IllegalStateException("The XML parser cannot be secured: " + e.getMessage(), e);
        }
        return factory;
    }

    private static XMLReader createReader() {
        try {
            XMLReader reader = FACTORY.newSAXParser().getXMLReader();
            reader.setProperty(XMLConstants.ACCESS_EXTERNAL_DTD, "");
            reader.setProperty(XMLConstants.ACCESS_EXTERNAL_SCHEMA, "");
            reader.setProperty(ORACLE_PROPERTIES + "entityExpansionLimit", String.valueOf(MAX_ENTITY_EXPANSIONS));
            reader.setProperty(ORACLE_PROPERTIES + "totalEntitySizeLimit", String.valueOf(MAX_ENTITY_TEXT));
            reader.setProperty(ORACLE_PROPERTIES + "maxGeneralEntitySizeLimit", String.valueOf(MAX_ENTITY_TEXT));
            reader.setProperty(ORACLE_PROPERTIES + "maxParameterEntitySizeLimit", String.valueOf(MAX_ENTITY_TEXT));
            reader.setProperty(ORACLE_PROPERTIES + "maxElementDepth", String.valueOf(MAX_ELEMENT_DEPTH));
            return reader;
        } catch (ParserConfigurationException | SAXException e) {
            throw new IllegalStateException("The XML parser cannot be secured: " + e.getMessage(), e);
        }
    }

    /**
     * A hardened reader that libraries may configure as they like, except for its safety: locked features keep their
     * value, every entity resolution is refused, and a skipped entity (one that would have come from outside the
     * document) ends the parse. Public with a no-argument constructor so that Saxon can make it by class name.
     */
    public static final class Reader implements XMLReader {
        private final XMLReader delegate = createReader();
        private ContentHandler contentHandler;

        public Reader() {
            delegate.setEntityResolver(REFUSING_RESOLVER);
        }

        @Override
        public boolean getFeature(String name) throws SAXNotRecognizedException, SAXNotSupportedException {
            return delegate.getFeature(name);
        }

        @Override
        public void setFeature(String name, boolean value) throws SAXNotRecognizedException, SAXNotSupportedException {
            if (LOCKED_FEATURES.contains(name)) {
                return;
            }
            delegate.setFeature(name, value);
        }

        @Override
        public Object getProperty(String name) throws SAXNotRecognizedException, SAXNotSupportedException {
            return delegate.getProperty(name);
        }

        @Override
        public void setProperty(String name, Object value) throws SAXNotRecognizedException, SAXNotSupportedException {
            if (name.startsWith(ORACLE_PROPERTIES) || name.startsWith("http://javax.xml.XMLConstants/property/")
                    || name.startsWith("jdk.xml.")) {
                return;
            }
            delegate.setProperty(name, value);
        }

        @Override
        public void setEntityResolver(EntityResolver resolver) {
            // Whatever resolver a library brings, nothing is resolved.
        }

        @Override
        public EntityResolver getEntityResolver() {
            return REFUSING_RESOLVER;
        }

        @Override
        public void setDTDHandler(DTDHandler handler) {
            delegate.setDTDHandler(handler);
        }

        @Override
        public DTDHandler getDTDHandler() {
            return delegate.getDTDHandler();
        }

        @Override
        public void setContentHandler(ContentHandler handler) {
            contentHandler = handler;
            delegate.setContentHandler(handler == null ? null : new RefusingSkips(handler));
        }

        @Override
        public ContentHandler getContentHandler() {
            return contentHandler;
        }

        @Override
        public void setErrorHandler(ErrorHandler handler) {
            delegate.setErrorHandler(handler);
        }

        @Override
        public ErrorHandler getErrorHandler() {
            return delegate.getErrorHandler();
        }

        /**
         * Reads the text or bytes handed over; a source that names its document by URI alone is refused, because
         * every document the program itself reads is opened by the program.
         */
        @Override
        public void parse(InputSource input) throws IOException, SAXException {
            if (input.getByteStream() == null && input.getCharacterStream() == null) {
                throw new UnreadDocumentException(input.getSystemId());
            }
            delegate.parse(input);
        }

        @Override
        public void parse(String systemId) throws IOException, SAXException {
            throw new UnreadDocumentException(systemId);
        }
    }

    private static final EntityResolver REFUSING_RESOLVER = (publicId, systemId) -> {
        throw new RefusedReferenceException(systemId, null);
    };

    /** A reference to something outside the document, which is never read. */
    static class RefusedReferenceException extends SAXParseException {
        private static final long serialVersionUID = 1L;

        RefusedReferenceException(String name, Locator locator) {
            super(REFUSED_REFERENCE + name, locator);
        }
    }

    private static final String REFUSED_REFERENCE = "Reference to an external entity or document not allowed: ";

    /**
     * What the hardened reader refused to read, found in the text of a failure that kept only the parser's words
     * (parse-xml() reports its parser's failure as text), or null when the text tells of no such refusal.
     */
    public static String refusedReferenceIn(String text) {
        int at = text == null ? -1 : text.indexOf(RefusedReferenceException.class.getName());
        if (at < 0) {
            return null;
        }
        int named = text.indexOf(REFUSED_REFERENCE, at);
        return named < 0 ? "" : text.substring(named + REFUSED_REFERENCE.length()).trim();
    }

    /** A document that a reader was asked to read by its URI (by a stylesheet, for one), which is never read. */
    public static final class UnreadDocumentException extends RefusedReferenceException {
        private static final long serialVersionUID = 1L;
        private final String uri;

        UnreadDocumentException(String uri) {
            super(uri, null);
            this.uri = uri == null ? "" : uri;
        }

        public String getUri() {
            return uri;
        }
    }

    /** Passes every event on, but fails on an entity that the parser skipped because it is external. */
    private static final class RefusingSkips implements ContentHandler {
        private final ContentHandler target;
        private Locator locator;

        RefusingSkips(ContentHandler target) {
            this.target = target;
        }

        @Override
        public void skippedEntity(String name) throws SAXException {
            throw new RefusedReferenceException("&" + name + ";", locator);
        }

        @Override
        public void setDocumentLocator(Locator locator) {
            this.locator = locator;
            target.setDocumentLocator(locator);
        }

        @Override
        public void startDocument() throws SAXException {
            target.startDocument();
        }

        @Override
        public void endDocument() throws SAXException {
            target.endDocument();
        }

        @Override
        public void startPrefixMapping(String prefix, String uri) throws SAXException {
            target.startPrefixMapping(prefix, uri);
        }

        @Override
        public void endPrefixMapping(String prefix) throws SAXException {
            target.endPrefixMapping(prefix);
        }

        @Override
        public void startElement(String uri, String localName, String qName, Attributes atts) throws SAXException {
            target.startElement(uri, localName, qName, atts);
        }

        @Override
        public void endElement(String uri, String localName, String qName) throws SAXException {
            target.endElement(uri, localName, qName);
        }

        @Override
        public void characters(char[] ch, int start, int length) throws SAXException {
            target.characters(ch, start, length);
        }

        @Override
        public void ignorableWhitespace(char[] ch, int start, int length) throws SAXException {
            target.ignorableWhitespace(ch, start, length);
        }

        @Override
        public void processingInstruction(String target, String data) throws SAXException {
            this.target.processingInstruction(target, data);
        }
    }
}
