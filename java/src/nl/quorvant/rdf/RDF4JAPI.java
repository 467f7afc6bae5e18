package nl.quorvant.rdf;

import java.io.IOException;
import java.io.StringReader;
import java.io.StringWriter;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import org.eclipse.rdf4j.model.Namespace;
import org.eclipse.rdf4j.model.Resource;
import org.eclipse.rdf4j.model.Statement;
import org.eclipse.rdf4j.model.impl.LinkedHashModel;
import org.eclipse.rdf4j.model.Model;
import org.eclipse.rdf4j.rio.RDFFormat;
import org.eclipse.rdf4j.rio.RDFParser;
import org.eclipse.rdf4j.rio.RDFWriter;
import org.eclipse.rdf4j.rio.Rio;
import org.eclipse.rdf4j.rio.helpers.StatementCollector;
import org.eclipse.rdf4j.rio.rdfxml.RDFXMLWriter;
import org.eclipse.rdf4j.rio.helpers.TurtleWriterSettings;

/** Converts RDF between the serialisations that the program reads and writes. */
public class RDF4JAPI {
    private static final String RDF_XML = "rdf-xml";

    public RDF4JAPI() {
    }

    /** Re-serialises RDF/XML text in the format named {@code format}. */
    public String convertRDFXML(String xml, String format) throws IOException {
        return convertRDF(xml, RDF_XML, format);
    }

    /**
     * Reads {@code text} as {@code fromFormat} and writes it as {@code toFormat}, keeping the source's namespace
     * prefixes. Parse errors come out as the parser's exception, whose message names the line and column.
     */
    public String convertRDF(String text, String fromFormat, String toFormat) throws IOException {
        RDFFormat source = formatNamed(fromFormat);
        RDFFormat target = formatNamed(toFormat);
        if (text == null) {
            throw new IllegalArgumentException("No RDF text given");
        }

        Model model = new LinkedHashModel();
        RDFParser parser = Rio.createParser(source);
        parser.setRDFHandler(new StatementCollector(model));
        parser.parse(new StringReader(withoutByteOrderMark(text)), "");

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

    /**
     * The statements grouped by subject (within each graph, when the target keeps graphs), each group in the order
     * of its subject's first statement and each statement in source order. The writers describe a subject once per
     * run of consecutive statements, and the RDF/XML reader of the program needs exactly one description per subject.
     */
    private static List<Statement> grouped(Model model, boolean byGraphFirst) {
        Map<Resource, Map<Resource, List<Statement>>> graphs = new LinkedHashMap<>();
        for (Statement statement : model) {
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
