package nl.quorvant.saxon;

import java.io.BufferedInputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.StringReader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.io.StringWriter;
import java.net.URI;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.UUID;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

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
import net.sf.saxon.lib.NamespaceConstant;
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
import org.xml.sax.SAXException;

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
        try {
            return run(source, executableFor(xsl, xslCacheKey, docs), params, docs);
        } finally {
            closeFile(source);
        }
    }

    private static TransformationResult run(Source source, XsltExecutable executable, HashMap<?, ?> params,
                                            Map<String, String> docs) throws TransformerException, InputException {
        XsltTransformer transformer = executable.load();
        ExternalDocumentResolver resolver = new ExternalDocumentResolver(docs);
        transformer.setURIResolver(resolver);
        // A stylesheet may be a copy from the server: it writes no file of its own.
        transformer.getUnderlyingController().setResultDocumentResolver((context, href, base, properties) -> {
            throw new RefusedAccess(href);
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
            RefusedAccess refused = refusal(e);
            if (refused != null) {
                throw new InputException(InputException.REFUSED, -1, refused.getAsked(), e);
            }
            InputException known = knownFailure(e);
            if (known != null) {
                throw known;
            }
            String reference = SecureXml.refusedReferenceIn(e.getMessage());
            if (reference != null) {
                throw new InputException(InputException.REFUSED, -1, reference, e);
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

    /**
     * The refusal somewhere in the causes of a failure, or null. A document that the hardened parser was asked to
     * read by its URI counts as one: only a stylesheet can name such a document.
     */
    private static RefusedAccess refusal(Throwable failure) {
        for (Throwable t = failure; t != null; t = next(t)) {
            if (t instanceof RefusedAccess) {
                return (RefusedAccess) t;
            }
            if (t instanceof SecureXml.UnreadDocumentException) {
                return new RefusedAccess(((SecureXml.UnreadDocumentException) t).getUri());
            }
            RefusedAccess closed = closedRoad(t);
            if (closed != null) {
                return closed;
            }
        }
        return null;
    }

    /** "Cannot find a 2-argument function named Q{uri}local()", as the compiler words an unknown function. */
    private static final Pattern UNKNOWN_FUNCTION = Pattern.compile("function named Q\\{([^}]*)\\}([^(\\s]+)\\(\\)");

    /** How the compiler words what the configuration disables with extension functions (xsl:result-document). */
    private static final String DISABLED_WITH_EXTENSIONS = " is disabled when extension functions are disabled";

    /**
     * A road that the closed configuration shuts by switching it off, which Saxon then reports as an error of its own:
     * xsl:evaluate at run time, and at compile time what is disabled with extension functions and a call to a
     * function that Saxon-HE does not have here but another configuration would run (an XQuery module, a Java
     * method). Any other unknown function is the stylesheet's own fault and stays one.
     */
    private static RefusedAccess closedRoad(Throwable failure) {
        String message = failure.getMessage() == null ? "" : failure.getMessage();
        if (message.contains(DISABLED_WITH_EXTENSIONS)) {
            return new RefusedAccess(message.substring(0, message.indexOf(DISABLED_WITH_EXTENSIONS)).trim());
        }
        if (!(failure instanceof XPathException)) {
            return null;
        }
        String code = ((XPathException) failure).getErrorCodeLocalPart();
        if ("XTDE3175".equals(code)) {
            return new RefusedAccess("xsl:evaluate");
        }
        if ("XPST0017".equals(code)) {
            Matcher function = UNKNOWN_FUNCTION.matcher(message);
            if (function.find()) {
                String uri = function.group(1);
                String local = function.group(2);
                if (NamespaceConstant.FN.equals(uri)
                        && (local.equals("load-xquery-module") || local.equals("transform"))) {
                    return new RefusedAccess(local + "()");
                }
                if (uri.startsWith("java:") || uri.equals(NamespaceConstant.JAVA_TYPE)) {
                    return new RefusedAccess("Q{" + uri + "}" + local + "()");
                }
            }
        }
        return null;
    }

    private static Throwable next(Throwable t) {
        Throwable next = t.getCause();
        if (next == null && t instanceof TransformerException) {
            next = ((TransformerException) t).getException();
        }
        if (next == null && t instanceof SAXException) {
            next = ((SAXException) t).getException();
        }
        return next == t ? null : next;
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
        // Nothing a document or stylesheet names is read from a file or the network, except the documents the program
        // serves itself through each run's own resolver.
        Processor processor = new Processor(ClosedConfiguration.create());
        // A document() that cannot be loaded is an error, not an empty sequence: a missing model definition must
        // not turn into a silently wrong result.
        processor.setConfigurationProperty(Feature.RECOVERY_POLICY, Configuration.DO_NOT_RECOVER);
        processor.registerExtensionFunction(new UuidFunction());
        return processor;
    }

    private static Source documentSource(int mode, String xml) throws InputException, TransformerException {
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
                // Opened here: the hardened reader reads no document by its URI.
                InputSource input = new InputSource(openFile(path));
                input.setSystemId(path.toUri().toString());
                return new SAXSource(SecureXml.newReader(), input);
            }
            default:
                throw new IllegalArgumentException(
                        "Unknown transformation mode " + mode + " (1: XML text, 2: file path)");
        }
    }

    private static InputStream openFile(Path path) throws TransformerException {
        try {
            return new BufferedInputStream(Files.newInputStream(path));
        } catch (IOException e) {
            throw new TransformerException("Cannot read " + path + ": " + e.getMessage(), e);
        }
    }

    private static void closeFile(Source source) {
        if (source instanceof SAXSource && ((SAXSource) source).getInputSource().getByteStream() != null) {
            try {
                ((SAXSource) source).getInputSource().getByteStream().close();
            } catch (IOException e) {
                // Read to the end already; nothing is lost.
            }
        }
    }

    // Text that was decoded from a file with a BOM may still carry it, and a parser rejects it before the prolog.
    private static String withoutByteOrderMark(String text) {
        return text.startsWith("\uFEFF") ? text.substring(1) : text;
    }

    private static XsltExecutable executableFor(String xsl, String cacheKey, Map<String, String> docs)
            throws TransformerException, InputException {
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

    private static XsltExecutable compile(String xsl, Map<String, String> docs)
            throws TransformerException, InputException {
        XsltCompiler compiler = PROCESSOR.newXsltCompiler();
        compiler.setURIResolver(new ExternalDocumentResolver(docs));
        CollectingErrorListener errors = new CollectingErrorListener();
        compiler.setErrorListener(errors);
        try {
            return compiler.compile(new StreamSource(new StringReader(withoutByteOrderMark(xsl))));
        } catch (SaxonApiException e) {
            RefusedAccess refused = errors.refused != null ? errors.refused : refusal(e);
            if (refused != null) {
                throw new InputException(InputException.REFUSED, -1, refused.getAsked(), e);
            }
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
        // The first thing the stylesheet asked for that it was refused; the compiler reports it as a mere error.
        RefusedAccess refused;

        @Override
        public void warning(TransformerException exception) {
        }

        @Override
        public void error(TransformerException exception) {
            record(exception);
        }

        @Override
        public void fatalError(TransformerException exception) {
            record(exception);
        }

        private void record(TransformerException exception) {
            errors.add(describe(exception));
            if (refused == null) {
                refused = refusal(exception);
            }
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
                throw new RefusedAccess(href == null ? "" : href);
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
