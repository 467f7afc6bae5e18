package nl.quorvant.saxon;

import java.io.File;
import java.io.StringReader;
import java.nio.file.Path;
import java.io.StringWriter;
import java.net.URI;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.UUID;

import javax.xml.transform.ErrorListener;
import javax.xml.transform.Source;
import javax.xml.transform.SourceLocator;
import javax.xml.transform.TransformerException;
import javax.xml.transform.URIResolver;
import javax.xml.transform.sax.SAXSource;
import javax.xml.transform.stream.StreamSource;

import net.sf.saxon.Configuration;
import net.sf.saxon.expr.XPathContext;
import net.sf.saxon.lib.ExtensionFunctionCall;
import net.sf.saxon.lib.ExtensionFunctionDefinition;
import net.sf.saxon.lib.Feature;
import net.sf.saxon.lib.UnparsedTextURIResolver;
import net.sf.saxon.om.Sequence;
import net.sf.saxon.om.StructuredQName;
import net.sf.saxon.s9api.MessageListener2;
import net.sf.saxon.s9api.Processor;
import net.sf.saxon.s9api.QName;
import net.sf.saxon.s9api.SaxonApiException;
import net.sf.saxon.s9api.Serializer;
import net.sf.saxon.s9api.XdmAtomicValue;
import net.sf.saxon.s9api.XsltCompiler;
import net.sf.saxon.s9api.XsltExecutable;
import net.sf.saxon.s9api.XsltTransformer;
import net.sf.saxon.trans.XPathException;
import net.sf.saxon.value.SequenceType;
import net.sf.saxon.value.StringValue;

import nl.quorvant.xml.InputException;
import nl.quorvant.xml.SecureXml;

import org.xml.sax.InputSource;

/**
 * Runs XSLT 3.0 stylesheets. Compiled stylesheets are kept per cache key for the life of the process, because the
 * large stylesheets take far longer to compile than to run.
 */
public class SaxonAPI {
    /** Shared with the stylesheets, which bind it to the prefix "ext". */
    static final String EXTENSION_NAMESPACE = "urn:x-trevolo:xslt-ext";

    private static final int MODE_XML_TEXT = 1;
    private static final int MODE_XML_FILE = 2;

    // One processor for all runs: a compiled stylesheet can only be run by the processor that compiled it.
    private static final Processor PROCESSOR = createProcessor();
    private static final Map<String, XsltExecutable> COMPILED = new HashMap<>();

    public SaxonAPI() {
    }

    /**
     * @param mode         1: {@code xml} is the document text; 2: {@code xml} is the path of the document file
     * @param params       stylesheet parameter name to value (each set as xs:string), or null
     * @param externalDocs relative URI, as the stylesheet writes it, to the text of the document served for it, or
     *                     null
     * @param xslCacheKey  names the stylesheet text; the same key must always come with the same text. Empty: the
     *                     stylesheet is compiled for this call only
     * @throws TransformerException when the stylesheet does not compile, the run fails or an xsl:message terminates it
     * @throws InputException      when the document is refused for a known reason (see there)
     */
    public TransformationResult transform(int mode, String xml, String xsl, HashMap<?, ?> params,
                                          HashMap<?, ?> externalDocs, String xslCacheKey)
            throws TransformerException, InputException {
        Map<String, String> docs = toStringMap(externalDocs);
        Source source = documentSource(mode, xml);
        XsltExecutable executable = executableFor(xsl, xslCacheKey, docs);

        XsltTransformer transformer = executable.load();
        ExternalDocumentResolver resolver = new ExternalDocumentResolver(docs);
        transformer.setURIResolver(resolver);
        // A stylesheet may be a copy from the server: it writes no file of its own.
        transformer.getUnderlyingController().setResultDocumentResolver((context, href, base, properties) -> {
            throw new XPathException("Result documents are not written: " + href);
        });
        // Failures reach the caller as the exception below; nothing is printed.
        transformer.setErrorListener(new CollectingErrorListener());
        for (Map.Entry<String, String> param : toStringMap(params).entrySet()) {
            transformer.setParameter(new QName(param.getKey()), new XdmAtomicValue(param.getValue()));
        }

        TransformationResult result = new TransformationResult();
        List<Message> messages = result.getMessages();
        transformer.setMessageListener((MessageListener2) (content, errorCode, terminate, locator) ->
                messages.add(new Message(content.getStringValue(), errorCode == null ? "" : errorCode.getLocalName(),
                        terminate, locator == null ? -1 : locator.getLineNumber(),
                        locator == null ? -1 : locator.getColumnNumber())));

        StringWriter output = new StringWriter();
        // A serializer as destination takes its defaults from the stylesheet's xsl:output.
        Serializer serializer = PROCESSOR.newSerializer(output);
        transformer.setSource(source);
        transformer.setDestination(serializer);
        try {
            transformer.transform();
        } catch (SaxonApiException e) {
            InputException known = knownFailure(e);
            if (known != null) {
                throw known;
            }
            Message last = messages.isEmpty() ? null : messages.get(messages.size() - 1);
            if (last != null && last.isTerminate() && "FATAL".equals(last.getErrorCode())) {
                // The RDF import stops this way for input it cannot map; its text says why.
                throw new InputException(InputException.TERMINATED, -1, last.getText(), e);
            }
            if (last != null && last.isTerminate()) {
                throw new TransformerException("Transformation terminated by xsl:message [" + last.getErrorCode()
                        + "] at line " + last.getLine() + ", column " + last.getColumn() + ": " + last.getText(), e);
            }
            throw new TransformerException("Transformation failed: " + describe(e), e);
        }
        result.setOutput(output.toString());
        return result;
    }

    /** The namespace of the error codes that the program's stylesheets raise themselves. */
    static final String LOCAL_ERROR_NAMESPACE = "urn:x-trevolo:xslt-local";

    // The failures that the program explains to the modeller itself: the hardened parser's refusals and the errors
    // that the program's stylesheets raise by their own code, whose description is a sentence for the modeller.
    private static InputException knownFailure(SaxonApiException e) {
        QName code = e.getErrorCode();
        if (code != null && "NoSingleModel".equals(code.getLocalName())) {
            String count = e.getMessage() == null ? "" : e.getMessage().replaceAll("(?s)^\\D*(\\d+).*$", "$1");
            return new InputException(InputException.NO_MODEL, -1, count, e);
        }
        if (code != null && LOCAL_ERROR_NAMESPACE.equals(code.getNamespaceURI())) {
            return new InputException(InputException.NOT_MIM, -1, ownDescription(e), e);
        }
        if (code != null && "SXLM0001".equals(code.getLocalName())) {
            return new InputException(InputException.NESTING, -1, e.getMessage(), e);
        }
        return InputException.fromXml(e);
    }

    // The text given to error(), without what Saxon puts around it.
    private static String ownDescription(SaxonApiException e) {
        for (Throwable t = e; t != null; t = t.getCause() == t ? null : t.getCause()) {
            if (t instanceof XPathException) {
                return ((XPathException) t).getMessage();
            }
        }
        return e.getMessage();
    }

    private static Processor createProcessor() {
        Processor processor = new Processor(false);
        // A document() that cannot be loaded is an error, not an empty sequence: a missing model definition must
        // not turn into a silently wrong result.
        processor.setConfigurationProperty(Feature.RECOVERY_POLICY, Configuration.DO_NOT_RECOVER);
        // Every document Saxon parses, parse-xml() included, goes through the hardened reader; nothing a document or
        // stylesheet names is read from a file or the network except the documents the program serves itself.
        processor.setConfigurationProperty(Feature.SOURCE_PARSER_CLASS, SecureXml.Reader.class.getName());
        processor.setConfigurationProperty(Feature.STYLE_PARSER_CLASS, SecureXml.Reader.class.getName());
        processor.setConfigurationProperty(Feature.XINCLUDE, false);
        processor.setConfigurationProperty(Feature.DTD_VALIDATION, false);
        processor.setConfigurationProperty(Feature.UNPARSED_TEXT_URI_RESOLVER, REFUSING_TEXT_RESOLVER);
        processor.getUnderlyingConfiguration().setCollectionFinder((context, uri) -> {
            throw new XPathException("Collections are not read: " + uri);
        });
        processor.registerExtensionFunction(new UuidFunction());
        return processor;
    }

    private static final UnparsedTextURIResolver REFUSING_TEXT_RESOLVER = (absoluteURI, encoding, config) -> {
        throw new XPathException("Text resources are not read: " + absoluteURI);
    };

    private static Source documentSource(int mode, String xml) throws InputException {
        if (xml == null) {
            throw new IllegalArgumentException("No XML document given");
        }
        switch (mode) {
            case MODE_XML_TEXT:
                return new SAXSource(SecureXml.newReader(),
                        new InputSource(new StringReader(withoutByteOrderMark(xml))));
            case MODE_XML_FILE: {
                Path path = new File(xml).toPath();
                SecureXml.requireRegularFile(path);
                return new SAXSource(SecureXml.newReader(), new InputSource(path.toUri().toString()));
            }
            default:
                throw new IllegalArgumentException(
                        "Unknown transformation mode " + mode + " (1: XML text, 2: file path)");
        }
    }

    // Text that was decoded from a file with a BOM may still carry it, and a parser rejects it before the prolog.
    private static String withoutByteOrderMark(String text) {
        return text.startsWith("\uFEFF") ? text.substring(1) : text;
    }

    private static XsltExecutable executableFor(String xsl, String cacheKey, Map<String, String> docs)
            throws TransformerException {
        if (xsl == null) {
            throw new IllegalArgumentException("No stylesheet given");
        }
        if (cacheKey == null || cacheKey.isEmpty()) {
            return compile(xsl, docs);
        }
        synchronized (COMPILED) {
            XsltExecutable executable = COMPILED.get(cacheKey);
            if (executable == null) {
                executable = compile(xsl, docs);
                COMPILED.put(cacheKey, executable);
            }
            return executable;
        }
    }

    private static XsltExecutable compile(String xsl, Map<String, String> docs) throws TransformerException {
        XsltCompiler compiler = PROCESSOR.newXsltCompiler();
        compiler.setURIResolver(new ExternalDocumentResolver(docs));
        CollectingErrorListener errors = new CollectingErrorListener();
        compiler.setErrorListener(errors);
        try {
            return compiler.compile(new StreamSource(new StringReader(withoutByteOrderMark(xsl))));
        } catch (SaxonApiException e) {
            String details = errors.errors.isEmpty() ? describe(e) : String.join("; ", errors.errors);
            throw new TransformerException("Stylesheet does not compile: " + details, e);
        }
    }

    private static Map<String, String> toStringMap(HashMap<?, ?> map) {
        if (map == null) {
            return Collections.emptyMap();
        }
        Map<String, String> result = new HashMap<>();
        for (Map.Entry<?, ?> entry : map.entrySet()) {
            if (entry.getKey() != null) {
                result.put(entry.getKey().toString(), entry.getValue() == null ? "" : entry.getValue().toString());
            }
        }
        return result;
    }

    private static String describe(SaxonApiException e) {
        StringBuilder text = new StringBuilder();
        if (e.getErrorCode() != null) {
            text.append(e.getErrorCode().getLocalName()).append(' ');
        }
        if (e.getLineNumber() > 0) {
            text.append("at line ").append(e.getLineNumber()).append(' ');
        }
        if (text.length() > 0) {
            text.setLength(text.length() - 1);
            text.append(": ");
        }
        return text.append(e.getMessage()).toString();
    }

    private static String describe(TransformerException e) {
        StringBuilder text = new StringBuilder();
        if (e instanceof XPathException && ((XPathException) e).getErrorCodeLocalPart() != null) {
            text.append(((XPathException) e).getErrorCodeLocalPart()).append(' ');
        }
        SourceLocator locator = e.getLocator();
        if (locator != null && locator.getLineNumber() > 0) {
            text.append("at line ").append(locator.getLineNumber());
            if (locator.getColumnNumber() > 0) {
                text.append(", column ").append(locator.getColumnNumber());
            }
            text.append(' ');
        }
        if (text.length() > 0) {
            text.setLength(text.length() - 1);
            text.append(": ");
        }
        return text.append(e.getMessage()).toString();
    }

    /** Keeps the compiler's errors, whose texts say far more than the exception that ends the compilation. */
    private static final class CollectingErrorListener implements ErrorListener {
        final List<String> errors = new ArrayList<>();

        @Override
        public void warning(TransformerException exception) {
        }

        @Override
        public void error(TransformerException exception) {
            errors.add(describe(exception));
        }

        @Override
        public void fatalError(TransformerException exception) {
            errors.add(describe(exception));
        }
    }

    /**
     * Serves documents that the program holds in memory for the relative URIs that the stylesheets use. The
     * stylesheets are compiled from text, so their base URI is unknown or synthetic: the URI as written is matched
     * first, then the URI resolved against the base. Anything else is refused: no document is read from a file or
     * the network.
     */
    private static final class ExternalDocumentResolver implements URIResolver {
        private final Map<String, String> docs;

        ExternalDocumentResolver(Map<String, String> docs) {
            this.docs = docs;
        }

        @Override
        public Source resolve(String href, String base) throws TransformerException {
            String key = href == null ? null : docs.containsKey(href) ? href : keyResolvingTo(href, base);
            if (key == null) {
                throw new TransformerException("Document not available: " + href);
            }
            SAXSource source = new SAXSource(SecureXml.newReader(),
                    new InputSource(new StringReader(withoutByteOrderMark(docs.get(key)))));
            source.setSystemId(absolute(href, base));
            return source;
        }

        private String keyResolvingTo(String href, String base) {
            String target = absolute(href, base);
            if (target == null) {
                return null;
            }
            for (String key : docs.keySet()) {
                if (target.equals(absolute(key, base))) {
                    return key;
                }
            }
            return null;
        }

        private static String absolute(String href, String base) {
            try {
                URI uri = new URI(href);
                if (uri.isAbsolute()) {
                    return uri.normalize().toString();
                }
                if (base == null || base.isEmpty()) {
                    return null;
                }
                URI baseUri = new URI(base);
                return baseUri.isOpaque() ? null : baseUri.resolve(uri).normalize().toString();
            } catch (Exception e) {
                return null;
            }
        }
    }

    /**
     * ext:uuid(): a new random UUID on every call. Declared with side effects so that the optimiser neither
     * evaluates it once for the whole run nor lifts it out of a loop.
     */
    private static final class UuidFunction extends ExtensionFunctionDefinition {
        @Override
        public StructuredQName getFunctionQName() {
            return new StructuredQName("ext", EXTENSION_NAMESPACE, "uuid");
        }

        @Override
        public SequenceType[] getArgumentTypes() {
            return new SequenceType[0];
        }

        @Override
        public SequenceType getResultType(SequenceType[] suppliedArgumentTypes) {
            return SequenceType.SINGLE_STRING;
        }

        @Override
        public boolean hasSideEffects() {
            return true;
        }

        @Override
        public ExtensionFunctionCall makeCallExpression() {
            return new ExtensionFunctionCall() {
                @Override
                public Sequence<?> call(XPathContext context, Sequence[] arguments) {
                    return new StringValue(UUID.randomUUID().toString());
                }
            };
        }
    }
}
