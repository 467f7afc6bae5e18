package nl.quorvant.xml;

import javax.xml.transform.TransformerException;

import org.xml.sax.SAXParseException;

/**
 * A model file that is refused for a known reason. The message is "KIND at line N: detail" (the line only where it
 * is known), so that the program can tell the modeller in its own words what is wrong and where.
 */
public class InputException extends Exception {
    private static final long serialVersionUID = 1L;

    /** Names something outside the document: an external entity, DTD or JSON-LD context. */
    public static final String EXTERNAL = "EXTERNAL";
    /** Entities that expand beyond the limits. */
    public static final String ENTITY_LIMIT = "ENTITY_LIMIT";
    /** Elements, arrays or RDF terms nested too deep. */
    public static final String NESTING = "NESTING";
    /** RDF that holds no information model, or more than one; the detail is the number found. */
    public static final String NO_MODEL = "NO_MODEL";
    /** Text that does not parse in the RDF format it was read as. */
    public static final String NOT_RDF = "NOT_RDF";
    /** JSON-LD that is no JSON at all. */
    public static final String MALFORMED_JSON = "MALFORMED_JSON";
    /** A path that is no regular file. */
    public static final String NOT_A_FILE = "NOT_A_FILE";
    /** A text longer than the JSON parser takes; the detail is the limit in characters. */
    public static final String TOO_LONG = "TOO_LONG";
    /** An IRI with a control character or a blank; the detail is "U+XXXX <IRI>". */
    public static final String BAD_IRI = "BAD_IRI";
    /** A literal with a character that XML 1.0 cannot hold; the detail is "U+XXXX". */
    public static final String BAD_TEXT = "BAD_TEXT";
    /** Valid RDF that the mapping to MIM XML refuses; the detail is the mapping's own Dutch sentence. */
    public static final String NOT_MIM = "NOT_MIM";
    /** The mapping to MIM XML stopped with a terminating message; the detail is the message's text. */
    public static final String TERMINATED = "TERMINATED";
    /** XML that is not well-formed. */
    public static final String MALFORMED_XML = "MALFORMED_XML";
    /**
     * A stylesheet asked for something outside the model it was given (a file, a network address, a Java class, a
     * transformation of its own), which is never given; the detail names what it asked for.
     */
    public static final String REFUSED = "REFUSED";

    private final String kind;
    private final long line;

    public InputException(String kind, long line, String detail, Throwable cause) {
        super(kind + (line > 0 ? " at line " + line : "") + ": " + (detail == null ? "" : detail.trim()), cause);
        this.kind = kind;
        this.line = line;
    }

    public String getKind() {
        return kind;
    }

    public long getLine() {
        return line;
    }

    /**
     * The known input failure somewhere in the causes of a parse or transformation failure, or null. Only the
     * failures of the hardened XML reader are recognised here; the facades add their own.
     */
    public static InputException fromXml(Throwable failure) {
        for (Throwable t = failure; t != null; t = next(t)) {
            if (t instanceof InputException) {
                return (InputException) t;
            }
            if (t instanceof SecureXml.RefusedReferenceException) {
                return new InputException(EXTERNAL, line(failure, t), t.getMessage(), failure);
            }
            if (t instanceof StackOverflowError) {
                return new InputException(NESTING, -1, "stack exhausted", failure);
            }
            String message = t.getMessage() == null ? "" : t.getMessage();
            // The platform parser's limits: JAXP00010006 is the element depth, the others count or size entities.
            if (message.contains("JAXP00010006")) {
                return new InputException(NESTING, line(failure, t), message, failure);
            }
            if (message.matches("(?s).*JAXP0001000[0-9].*") || message.contains("Recursive entity reference")) {
                return new InputException(ENTITY_LIMIT, line(failure, t), message, failure);
            }
        }
        for (Throwable t = failure; t != null; t = next(t)) {
            if (t instanceof SAXParseException) {
                return new InputException(MALFORMED_XML, line(failure, t), t.getMessage(), failure);
            }
        }
        return null;
    }

    private static Throwable next(Throwable t) {
        if (t instanceof TransformerException && ((TransformerException) t).getException() != null
                && ((TransformerException) t).getException() != t) {
            return ((TransformerException) t).getException();
        }
        return t.getCause() == t ? null : t.getCause();
    }

    // The line of the first cause that knows one.
    private static long line(Throwable failure, Throwable found) {
        if (found instanceof SAXParseException && ((SAXParseException) found).getLineNumber() > 0) {
            return ((SAXParseException) found).getLineNumber();
        }
        for (Throwable t = failure; t != null; t = next(t)) {
            if (t instanceof SAXParseException && ((SAXParseException) t).getLineNumber() > 0) {
                return ((SAXParseException) t).getLineNumber();
            }
        }
        return -1;
    }
}
