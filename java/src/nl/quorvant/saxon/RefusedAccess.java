package nl.quorvant.saxon;

import net.sf.saxon.om.StructuredQName;
import net.sf.saxon.trans.XPathException;

/**
 * A stylesheet asked for something outside the model it was given: a file, a network address, the environment, a
 * Java class or a transformation of its own. A stylesheet may be a copy from the server, so none of it is given.
 * The message names what was asked for, without any of its content.
 */
final class RefusedAccess extends XPathException {
    private static final long serialVersionUID = 1L;

    /** The namespace of the error code, so that a stylesheet's xsl:catch can tell this refusal from its own errors. */
    static final String ERROR_NAMESPACE = "urn:x-trevolo:xslt-refused";

    private final String asked;

    RefusedAccess(String asked) {
        super("Not given to a stylesheet: " + asked);
        this.asked = asked;
        setErrorCodeQName(new StructuredQName("", ERROR_NAMESPACE, "REFUSED"));
    }

    /** What the stylesheet asked for: a URI, or the function it called. */
    String getAsked() {
        return asked;
    }
}
