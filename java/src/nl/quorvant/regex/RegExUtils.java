package nl.quorvant.regex;

import java.util.regex.Pattern;
import java.util.regex.PatternSyntaxException;

/** Checks the syntax of Java regular expressions, the dialect in which model patterns are written. */
public class RegExUtils {
    public RegExUtils() {
    }

    /** Empty when {@code pattern} compiles, else a one-line description of the first syntax error. */
    public String getSyntaxError(String pattern) {
        if (pattern == null) {
            return "";
        }
        try {
            Pattern.compile(pattern);
            return "";
        } catch (PatternSyntaxException e) {
            // getMessage() adds the pattern and a caret on further lines, which a one-line report can't show.
            String description = e.getDescription();
            return e.getIndex() >= 0 ? description + " (position " + e.getIndex() + ")" : description;
        }
    }
}
