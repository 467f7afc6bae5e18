package nl.quorvant.saxon;

/** One xsl:message of a transformation run, as the conversion report shows it. */
public class Message {
    private final String text;
    private final String errorCode;
    private final boolean terminate;
    private final int line;
    private final int column;

    public Message(String text, String errorCode, boolean terminate, int line, int column) {
        this.text = text;
        this.errorCode = errorCode;
        this.terminate = terminate;
        this.line = line;
        this.column = column;
    }

    public String getText() {
        return text;
    }

    /** The local name of the message's error code, such as "WARN" or "FATAL". */
    public String getErrorCode() {
        return errorCode;
    }

    public boolean isTerminate() {
        return terminate;
    }

    public int getLine() {
        return line;
    }

    public int getColumn() {
        return column;
    }

    @Override
    public String toString() {
        return "[" + errorCode + "] " + line + ":" + column + " " + text;
    }
}
