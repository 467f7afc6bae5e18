package nl.quorvant.rdf;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.StringReader;
import java.io.StringWriter;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.Set;

import com.fasterxml.jackson.core.JsonFactory;
import com.fasterxml.jackson.core.JsonParser;
import com.fasterxml.jackson.core.JsonProcessingException;
import com.fasterxml.jackson.core.JsonToken;
import com.fasterxml.jackson.core.StreamReadConstraints;
import com.fasterxml.jackson.core.exc.StreamConstraintsException;
import com.github.jsonldjava.core.DocumentLoader;
import com.github.jsonldjava.core.JsonLdError;
import com.github.jsonldjava.core.RemoteDocument;

import org.eclipse.rdf4j.model.IRI;
import org.eclipse.rdf4j.model.Literal;
import org.eclipse.rdf4j.model.Namespace;
import org.eclipse.rdf4j.model.Resource;
import org.eclipse.rdf4j.model.Statement;
import org.eclipse.rdf4j.model.Value;
import org.eclipse.rdf4j.model.impl.LinkedHashModel;
import org.eclipse.rdf4j.model.Model;
import org.eclipse.rdf4j.rio.ParserConfig;
import org.eclipse.rdf4j.rio.RDFFormat;
import org.eclipse.rdf4j.rio.RDFParseException;
import org.eclipse.rdf4j.rio.RDFParser;
import org.eclipse.rdf4j.rio.RDFWriter;
import org.eclipse.rdf4j.rio.Rio;
import org.eclipse.rdf4j.rio.helpers.JSONLDSettings;
import org.eclipse.rdf4j.rio.helpers.StatementCollector;
import org.eclipse.rdf4j.rio.helpers.XMLParserSettings;
import org.eclipse.rdf4j.rio.rdfxml.RDFXMLWriter;
import org.eclipse.rdf4j.rio.helpers.TurtleWriterSettings;

import nl.quorvant.xml.InputException;
import nl.quorvant.xml.SecureXml;

/** Converts RDF between the serialisations that the program reads and writes. */
public class RDF4JAPI {
    private static final String RDF_XML = "rdf-xml";

    /** Arrays and objects nested in a JSON-LD document; the JSON-LD library recurses once per level. */
    static final int MAX_JSON_DEPTH = 256;
    /**
     * Base of the relative IRIs of a file, the one the program's own RDF/XML names when it writes ids as "#" + id: the
     * part after "#" is the id again, as it was when the stylesheet read such a file directly.
     */
    private static final String DOCUMENT_BASE = "urn:x-trevolo:model";
    /** Characters in one JSON text (a string or a key): the limit of the JSON parser under the JSON-LD library. */
    static final int MAX_JSON_TEXT = StreamReadConstraints.defaults().getMaxStringLength();
    /**
     * Stack of the thread that parses: the Turtle family's parsers recurse once per nested blank node or list, and
     * running out of stack must end that parse alone, whatever stack the calling thread happens to have.
     */
    private static final long PARSER_STACK_BYTES = 16L << 20;

    static {
        // Besides the loader set on each parser: no context is fetched through any other path of the library either.
        System.setProperty(DocumentLoader.DISALLOW_REMOTE_CONTEXT_LOADING, "true");
    }

    public RDF4JAPI() {
    }

    /** Re-serialises RDF/XML text in the format named {@code format}. */
    public String convertRDFXML(String xml, String format) throws IOException, InputException {
        return convertRDF(xml, RDF_XML, format);
    }

    /**
     * Reads {@code text} as {@code fromFormat} and writes it as {@code toFormat}, keeping the source's namespace
     * prefixes.
     *
     * @throws InputException for text that is no RDF in that format (with its line), nested too deep, names an
     *                        external entity or JSON-LD context, has entities that expand beyond the limits, or holds
     *                        a character that no IRI or XML text may hold
     */
    public String convertRDF(String text, String fromFormat, String toFormat) throws IOException, InputException {
        RDFFormat source = formatNamed(fromFormat);
        formatNamed(toFormat);
        if (text == null) {
            throw new IllegalArgumentException("No RDF text given");
        }
        String input = withoutByteOrderMark(text);
        if (source == RDFFormat.JSONLD) {
            requireJson(input);
        }
        // Every syntax resolves relative IRIs against the one base that RDF/XML uses, so that "<#m>" means the same
        // resource in Turtle as rdf:about="#m" does in RDF/XML.
        return write(parse(parser -> parser.parse(new StringReader(input), DOCUMENT_BASE), source), toFormat);
    }

    /**
     * As {@link #convertRDF}, for the bytes of a file as they were read: an XML format's parser takes the encoding
     * from the bytes themselves (a byte-order mark, the XML declaration), as it would from the file.
     */
    public String convertRDFBytes(byte[] data, String fromFormat, String toFormat) throws IOException, InputException {
        RDFFormat source = formatNamed(fromFormat);
        formatNamed(toFormat);
        if (data == null) {
            throw new IllegalArgumentException("No RDF data given");
        }
        if (source == RDFFormat.JSONLD) {
            requireJson(withoutByteOrderMark(new String(data, java.nio.charset.StandardCharsets.UTF_8)));
        }
        return write(parse(parser -> parser.parse(new ByteArrayInputStream(data), DOCUMENT_BASE), source), toFormat);
    }

    private static String write(Model model, String toFormat) throws InputException {
        RDFFormat target = formatNamed(toFormat);
        // The XML writers would write such a character as it is, and the reader after them would blame the XML.
        requireWritableCharacters(model);
        StringWriter output = new StringWriter();
        RDFWriter writer = RDF_XML.equals(toFormat) ? new RDFXMLWriter(output) : Rio.createWriter(target, output);
        // Turtle and TriG would write "12.50"^^xsd:decimal as 12.5: literals keep the form the modeller gave them.
        writer.getWriterConfig().set(TurtleWriterSettings.ABBREVIATE_NUMBERS, false);
        writer.startRDF();
        for (Namespace namespace : model.getNamespaces()) {
            writer.handleNamespace(namespace.getPrefix(), namespace.getName());
        }
        for (Statement statement : grouped(model, target.supportsContexts() && !RDF_XML.equals(toFormat))) {
            writer.handleStatement(statement);
        }
        writer.endRDF();
        return output.toString();
    }

    /** One parse of the source; the parser is set up and run by {@link #parse}. */
    private interface ParseRun {
        void run(RDFParser parser) throws IOException;
    }

    private static Model parse(ParseRun run, RDFFormat format) throws IOException, InputException {
        Model model = new LinkedHashModel();
        RDFParser parser = Rio.createParser(format);
        parser.setParserConfig(hardenedConfig());
        parser.setRDFHandler(new StatementCollector(model));
        Throwable[] failure = new Throwable[1];
        Thread thread = new Thread(null, () -> {
            try {
                run.run(parser);
            } catch (Throwable t) {
                failure[0] = t;
            }
        }, "rdf-parse", PARSER_STACK_BYTES);
        thread.start();
        try {
            thread.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IOException("RDF parsing interrupted", e);
        }
        if (failure[0] != null) {
            throw rethrown(failure[0]);
        }
        return model;
    }

    /** One set of parser settings for every format: XML through the hardened reader, no JSON-LD context loaded. */
    private static ParserConfig hardenedConfig() {
        ParserConfig config = new ParserConfig();
        config.set(XMLParserSettings.CUSTOM_XML_READER, SecureXml.newReader());
        config.set(XMLParserSettings.SECURE_PROCESSING, true);
        config.set(XMLParserSettings.LOAD_EXTERNAL_DTD, false);
        config.set(XMLParserSettings.EXTERNAL_GENERAL_ENTITIES, false);
        config.set(XMLParserSettings.EXTERNAL_PARAMETER_ENTITIES, false);
        config.set(JSONLDSettings.DOCUMENT_LOADER, new RefusingDocumentLoader());
        return config;
    }

    private static InputException rethrown(Throwable failure) throws IOException {
        InputException known = InputException.fromXml(failure);
        if (known != null && !InputException.MALFORMED_XML.equals(known.getKind())) {
            return known;
        }
        for (Throwable t = failure; t != null; t = t.getCause() == t ? null : t.getCause()) {
            if (t instanceof JsonLdError
                    && ((JsonLdError) t).getType() == JsonLdError.Error.LOADING_REMOTE_CONTEXT_FAILED) {
                return new InputException(InputException.EXTERNAL, -1, t.getMessage(), failure);
            }
        }
        if (failure instanceof RDFParseException) {
            return new InputException(InputException.NOT_RDF, ((RDFParseException) failure).getLineNumber(),
                    failure.getMessage(), failure);
        }
        if (failure instanceof IOException) {
            throw (IOException) failure;
        }
        if (failure instanceof RuntimeException) {
            throw (RuntimeException) failure;
        }
        if (failure instanceof Error) {
            throw (Error) failure;
        }
        throw new IOException(failure);
    }

    /**
     * Checks that JSON-LD text is JSON, and not nested deeper than the library can take, in one streaming pass: the
     * JSON-LD library builds the whole tree recursively and reports neither a position nor a clean failure.
     */
    private static void requireJson(String text) throws InputException {
        try (JsonParser json = new JsonFactory().createParser(text)) {
            int depth = 0;
            for (JsonToken token = json.nextToken(); token != null; token = json.nextToken()) {
                if (token.isStructStart() && ++depth > MAX_JSON_DEPTH) {
                    throw new InputException(InputException.NESTING, json.getCurrentLocation().getLineNr(),
                            "more than " + MAX_JSON_DEPTH + " nested arrays or objects", null);
                }
                if (token.isStructEnd()) {
                    --depth;
                }
                // The JSON-LD library reads with the same limit on the length of a text, and fails on it later
                // without saying where or why.
                if ((token == JsonToken.VALUE_STRING || token == JsonToken.FIELD_NAME)
                        && json.getTextLength() > MAX_JSON_TEXT) {
                    throw new InputException(InputException.TOO_LONG, json.getCurrentLocation().getLineNr(),
                            String.valueOf(MAX_JSON_TEXT), null);
                }
            }
        } catch (StreamConstraintsException e) {
            long line = e.getLocation() == null ? -1 : e.getLocation().getLineNr();
            throw new InputException(InputException.TOO_LONG, line, String.valueOf(MAX_JSON_TEXT), e);
        } catch (JsonProcessingException e) {
            long line = e.getLocation() == null ? -1 : e.getLocation().getLineNr();
            throw new InputException(InputException.MALFORMED_JSON, line, e.getOriginalMessage(), e);
        } catch (IOException e) {
            throw new InputException(InputException.MALFORMED_JSON, -1, e.getMessage(), e);
        }
    }

    /**
     * Refuses an IRI with a control character or a blank (no syntax allows one; JSON-LD passes it on unchecked) and
     * a literal with a character that XML 1.0 cannot hold, naming the first one found.
     */
    private static void requireWritableCharacters(Model model) throws InputException {
        for (Statement statement : model) {
            checkValue(statement.getSubject());
            checkValue(statement.getPredicate());
            checkValue(statement.getObject());
            if (statement.getContext() != null) {
                checkValue(statement.getContext());
            }
        }
    }

    private static void checkValue(Value value) throws InputException {
        if (value instanceof IRI) {
            String iri = value.stringValue();
            for (int i = 0; i < iri.length(); i++) {
                char c = iri.charAt(i);
                if (c <= 0x20 || (c >= 0x7F && c <= 0x9F)) {
                    throw new InputException(InputException.BAD_IRI, -1, codePoint(c) + " <" + iri + ">", null);
                }
            }
        } else if (value instanceof Literal) {
            String text = value.stringValue();
            for (int i = 0; i < text.length(); i++) {
                int c = text.codePointAt(i);
                boolean allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
                        || (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
                if (!allowed) {
                    throw new InputException(InputException.BAD_TEXT, -1, codePoint(c), null);
                }
                if (c >= 0x10000) {
                    i++;
                }
            }
            if (((Literal) value).getDatatype() != null) {
                checkValue(((Literal) value).getDatatype());
            }
        }
    }

    private static String codePoint(int c) {
        return String.format("U+%04X", c);
    }

    /** Loads no context at all: a document that needs one from outside itself fails. */
    private static final class RefusingDocumentLoader extends DocumentLoader {
        @Override
        public RemoteDocument loadDocument(String url) throws JsonLdError {
            throw new JsonLdError(JsonLdError.Error.LOADING_REMOTE_CONTEXT_FAILED, url);
        }
    }

    /**
     * The statements grouped by subject (within each graph, when the target keeps graphs), each group in the order
     * of its subject's first statement and each statement in source order. The writers describe a subject once per
     * run of consecutive statements, and the RDF/XML reader of the program needs exactly one description per subject.
     * A target without graphs gets their union as a set: a triple that several graphs hold is written once, not once
     * per graph, where it would read as a resource with two values for a property that has one.
     */
    private static List<Statement> grouped(Model model, boolean byGraphFirst) {
        Map<Resource, Map<Resource, List<Statement>>> graphs = new LinkedHashMap<>();
        boolean union = !byGraphFirst && model.contexts().stream().anyMatch(Objects::nonNull);
        Set<List<Value>> triples = new HashSet<>();
        for (Statement statement : model) {
            if (union && !triples.add(List.of(statement.getSubject(), statement.getPredicate(),
                    statement.getObject()))) {
                continue;
            }
            Resource graph = byGraphFirst ? statement.getContext() : null;
            graphs.computeIfAbsent(graph, g -> new LinkedHashMap<>())
                    .computeIfAbsent(statement.getSubject(), s -> new ArrayList<>())
                    .add(statement);
        }
        List<Statement> result = new ArrayList<>(model.size());
        for (Map<Resource, List<Statement>> subjects : graphs.values()) {
            for (List<Statement> statements : subjects.values()) {
                result.addAll(statements);
            }
        }
        return result;
    }

    private static RDFFormat formatNamed(String name) {
        if (name == null) {
            throw new IllegalArgumentException("No RDF format given");
        }
        switch (name) {
            case RDF_XML:
                return RDFFormat.RDFXML;
            case "turtle":
                return RDFFormat.TURTLE;
            case "n-triples":
                return RDFFormat.NTRIPLES;
            case "json-ld":
                return RDFFormat.JSONLD;
            case "n-quads":
                return RDFFormat.NQUADS;
            case "trig":
                return RDFFormat.TRIG;
            case "trix":
                return RDFFormat.TRIX;
            default:
                throw new IllegalArgumentException("Unknown RDF format \"" + name
                        + "\" (known: rdf-xml, turtle, n-triples, json-ld, n-quads, trig, trix)");
        }
    }

    private static String withoutByteOrderMark(String text) {
        return text.startsWith("\uFEFF") ? text.substring(1) : text;
    }
}
