package nl.quorvant.saxon;

import java.util.ArrayList;
import java.util.List;

/** The serialised principal result of a transformation and the messages issued while it ran. */
public class TransformationResult {
    private final List<Message> messages = new ArrayList<>();
    private String output;

    public TransformationResult() {
    }

    /** The messages in the order the stylesheet issued them; the list is live, not a copy. */
    public List<Message> getMessages() {
        return messages;
    }

    public String getOutput() {
        return output;
    }

    public void setOutput(String output) {
        this.output = output;
    }
}
