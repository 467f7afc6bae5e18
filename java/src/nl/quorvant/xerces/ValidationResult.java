package nl.quorvant.xerces;

/** One finding of a schema validation. */
public class ValidationResult {
    public static final int WARNING = 0;
    public static final int ERROR = 1;
    public static final int FATAL_ERROR = 2;

    private final int level;
    private final String message;
    private final int column;
    private final int line;

    /** @param level {@link #WARNING}, {@link #ERROR} or {@link #FATAL_ERROR} */
    public ValidationResult(int level, String message, int column, int line) {
        this.level = level;
        this.message = message;
        this.column = column;
        this.line = line;
    }

    public int getLevel() {
        return level;
    }

    public String getMessage() {
        return message;
    }

    public int getColumn() {
        return column;
    }

    public int getLine() {
        return line;
    }

    @Override
    public String toString() {
        return level + " " + line + ":" + column + " " + message;
    }
}
