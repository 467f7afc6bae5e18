package nl.quorvant.plantuml;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Base64;
import java.util.List;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import net.sourceforge.plantuml.BlockUml;
import net.sourceforge.plantuml.ErrorUml;
import net.sourceforge.plantuml.FileFormat;
import net.sourceforge.plantuml.FileFormatOption;
import net.sourceforge.plantuml.OptionFlags;
import net.sourceforge.plantuml.SourceStringReader;
import net.sourceforge.plantuml.core.Diagram;
import net.sourceforge.plantuml.cucadiagram.CucaDiagram;
import net.sourceforge.plantuml.cucadiagram.dot.GraphvizUtils;
import net.sourceforge.plantuml.core.ImageData;
import net.sourceforge.plantuml.error.PSystemError;

import nl.quorvant.xml.InputException;

/** Renders PlantUML text to SVG or PNG. */
public class PlantUMLAPI {
    static {
        // Rendering needs no display; without this, AWT looks for one and fails on a machine without it.
        System.setProperty("java.awt.headless", "true");
        // PlantUML's own switch for local includes and %getenv; the text is checked before it is read as well.
        OptionFlags.setAllowIncludeFalse();
    }

    /**
     * What PlantUML text may use to reach outside itself: a preprocessor directive (!include, !includeurl, !import
     * and the rest), a built-in function (%getenv and the rest) and an image (<img:file>). The diagram text comes from
     * a stylesheet, which may be a copy from the server; the program's own text never uses any of these, because it
     * escapes every text of the model.
     */
    private static final Pattern OUTSIDE = Pattern.compile(
            "(?m)^[ \\t]*(![^\\r\\n]*)|(%[A-Za-z_][A-Za-z0-9_]*)[ \\t]*\\(|(?i)(<img\\b[^>\\r\\n]*>?)");

    /**
     * A PNG would need more pixels than may be held in memory at once. The message is "WIDTH x HEIGHT pixels, limit
     * LIMIT", so that the program can tell the modeller in its own words.
     */
    public static class TooLargeException extends IOException {
        private static final long serialVersionUID = 1L;

        TooLargeException(long width, long height, long limit) {
            super(width + " x " + height + " pixels, limit " + limit);
        }
    }

    /**
     * PlantUML could not draw the diagram. The message is "KIND" or "KIND: detail", so that the program can tell the
     * modeller in its own words: SYNTAX (PlantUML's reading of the text), STATUS (the status PlantUML gave the picture
     * of its failure it drew instead, such as 503 when Graphviz broke off), NO_IMAGE, CUT (the pixels a side within
     * which the whole diagram could not be drawn) or NO_DOT (where Graphviz's program was looked for).
     */
    public static class NotDrawnException extends IOException {
        private static final long serialVersionUID = 1L;

        NotDrawnException(String kind, Object detail) {
            super(detail == null ? kind : kind + ": " + detail);
        }
    }

    /**
     * Most pixels a PNG may have. The picture is drawn whole in memory (four bytes a pixel) before it is encoded, so
     * this bounds what one export takes: 400 MB at most, and never more than a quarter of the heap.
     */
    static long maxPngPixels() {
        return Math.min(100_000_000L, Runtime.getRuntime().maxMemory() / 16);
    }

    /**
     * Draws the diagrams that the window waits for, one at a time. A daemon: a drawing under way never keeps the
     * machine from ending with the program.
     */
    private static final ExecutorService DRAWER = Executors.newSingleThreadExecutor(task -> {
        Thread thread = new Thread(task, "trevolo-diagram");
        thread.setDaemon(true);
        return thread;
    });

    private Future<String> drawing;

    public PlantUMLAPI() {
    }

    /**
     * Starts drawing the diagram of the first @startuml block as SVG text, as convertToSVG does, on a thread of its
     * own, and returns at once: the caller's thread stays free to answer its user and asks isDrawn() until the
     * drawing is done. The caller's thread is the only one that calls into this object.
     */
    public void startSVG(String puml) {
        if (puml == null) {
            throw new IllegalArgumentException("No PlantUML text given");
        }
        cancel();
        drawing = DRAWER.submit(() -> convertToSVG(puml));
    }

    /** Whether the drawing that startSVG started is done, drawn or failed; true when none was started. */
    public boolean isDrawn() {
        return drawing == null || drawing.isDone();
    }

    /**
     * The SVG text that the drawing made, waiting for it when it is not yet done; its failure is thrown as
     * convertToSVG would have thrown it.
     */
    public String takeSVG() throws IOException, InputException {
        if (drawing == null) {
            throw new IllegalStateException("No drawing was started");
        }
        Future<String> done = drawing;
        drawing = null;
        try {
            return done.get();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IOException("Drawing the diagram was interrupted", e);
        } catch (ExecutionException e) {
            Throwable cause = e.getCause();
            if (cause instanceof IOException) {
                throw (IOException) cause;
            }
            if (cause instanceof InputException) {
                throw (InputException) cause;
            }
            if (cause instanceof RuntimeException) {
                throw (RuntimeException) cause;
            }
            if (cause instanceof Error) {
                throw (Error) cause;
            }
            throw new IOException(cause);
        }
    }

    /**
     * Drops the drawing that startSVG started: one still waiting for the drawer is never drawn, one being drawn
     * finishes unseen (PlantUML cannot be stopped halfway safely).
     */
    public void cancel() {
        if (drawing != null) {
            drawing.cancel(false);
            drawing = null;
        }
    }

    /** The diagram of the first @startuml block as SVG text. */
    public String convertToSVG(String puml) throws IOException, InputException {
        return new String(render(puml, FileFormat.SVG), StandardCharsets.UTF_8);
    }

    /**
     * The diagram in {@code format} ("SVG" or "PNG"), Base64-encoded. The program writes the file itself, so that
     * every file it writes follows the same rules.
     */
    public String renderToBase64(String puml, String format) throws IOException, InputException {
        return Base64.getEncoder().encodeToString(render(puml, fileFormatNamed(format)));
    }

    private static FileFormat fileFormatNamed(String format) {
        if ("SVG".equalsIgnoreCase(format)) {
            return FileFormat.SVG;
        }
        if ("PNG".equalsIgnoreCase(format)) {
            return FileFormat.PNG;
        }
        throw new IllegalArgumentException("Unknown image format \"" + format + "\" (known: SVG, PNG)");
    }

    /**
     * PlantUML draws its errors into the picture; a caller must not mistake that picture for the diagram, so
     * errors become exceptions here.
     */
    private static byte[] render(String puml, FileFormat format) throws IOException, InputException {
        if (puml == null) {
            throw new IllegalArgumentException("No PlantUML text given");
        }
        refuseWhatReachesOutside(puml);
        SourceStringReader reader = new SourceStringReader(puml);
        List<BlockUml> blocks = reader.getBlocks();
        if (blocks.isEmpty()) {
            throw new IllegalArgumentException("No diagram found: the text has no @startuml block");
        }
        Diagram diagram = blocks.get(0).getDiagram();
        if (diagram instanceof PSystemError) {
            throw new NotDrawnException("SYNTAX", describe((PSystemError) diagram));
        }
        if (diagram instanceof CucaDiagram) {
            requireGraphviz();
        }
        return format == FileFormat.PNG ? renderPng(diagram) : draw(diagram, format).bytes;
    }

    /** Refuses, before PlantUML reads the text (its preprocessor runs while it reads), what reaches outside it. */
    private static void refuseWhatReachesOutside(String puml) throws InputException {
        Matcher outside = OUTSIDE.matcher(puml);
        if (outside.find()) {
            String asked = outside.group(1) != null ? outside.group(1).trim()
                    : outside.group(2) != null ? outside.group(2) + "()" : outside.group(3);
            throw new InputException(InputException.REFUSED, -1, asked, null);
        }
    }

    private static final class Drawn {
        final byte[] bytes;
        final ImageData image;

        Drawn(byte[] bytes, ImageData image) {
            this.bytes = bytes;
            this.image = image;
        }
    }

    private static Drawn draw(Diagram diagram, FileFormat format) throws IOException {
        ByteArrayOutputStream output = new ByteArrayOutputStream();
        // Without metadata: the source text in an SVG comment is no well-formed XML when it holds "--", as every
        // relation arrow does, and neither picture needs to carry the model's text twice.
        ImageData image = diagram.exportDiagram(output, 0, new FileFormatOption(format, false));
        if (image == null || output.size() == 0) {
            throw new NotDrawnException("NO_IMAGE", null);
        }
        // When drawing fails halfway, PlantUML draws a report of the failure instead and says so only here.
        if (image.getStatus() >= 400) {
            throw new NotDrawnException("STATUS", image.getStatus());
        }
        return new Drawn(output.toByteArray(), image);
    }

    /**
     * PlantUML cuts a PNG at its size limit (4096 pixels a side unless told otherwise) without a word. The limit is
     * set for this thread to what the picture needs, as long as the whole picture fits in the pixel budget. Its size
     * is known only after drawing, so the first attempt draws within a square of the budget; only a picture that is
     * longer than that on one side is drawn a second time.
     */
    private static byte[] renderPng(Diagram diagram) throws IOException {
        long budget = maxPngPixels();
        int side = (int) Math.sqrt((double) budget);
        try {
            GraphvizUtils.setLocalImageLimit(side);
            Drawn first = draw(diagram, FileFormat.PNG);
            int width = pngWidth(first.bytes);
            int height = pngHeight(first.bytes);
            if (width < side && height < side) {
                return first.bytes;
            }
            // The drawn side that was not cut tells how the picture's own size relates to the pixels drawn (they
            // differ only when the text scales the picture).
            double factor = 1.0;
            if (width < side && first.image.getWidth() > 0) {
                factor = (double) width / first.image.getWidth();
            } else if (height < side && first.image.getHeight() > 0) {
                factor = (double) height / first.image.getHeight();
            }
            long wholeWidth = width < side ? width : (long) Math.ceil(first.image.getWidth() * factor);
            long wholeHeight = height < side ? height : (long) Math.ceil(first.image.getHeight() * factor);
            if ((width >= side && height >= side) || wholeWidth * wholeHeight > budget) {
                throw new TooLargeException(Math.max(wholeWidth, width), Math.max(wholeHeight, height), budget);
            }
            // A little room over the expected size, so that a picture that still touches the limit was cut.
            int limit = (int) (Math.max(wholeWidth, wholeHeight) + 64);
            GraphvizUtils.setLocalImageLimit(limit);
            Drawn second = draw(diagram, FileFormat.PNG);
            if (pngWidth(second.bytes) >= limit || pngHeight(second.bytes) >= limit) {
                throw new NotDrawnException("CUT", limit);
            }
            return second.bytes;
        } finally {
            GraphvizUtils.removeLocalLimitSize();
        }
    }

    // A PNG starts with its 8-byte signature and the header chunk, whose data begins with width and height.
    private static int pngWidth(byte[] png) throws IOException {
        return pngNumber(png, 16);
    }

    private static int pngHeight(byte[] png) throws IOException {
        return pngNumber(png, 20);
    }

    private static int pngNumber(byte[] png, int at) throws IOException {
        if (png.length < at + 4) {
            throw new NotDrawnException("NO_IMAGE", null);
        }
        return ((png[at] & 0xFF) << 24) | ((png[at + 1] & 0xFF) << 16) | ((png[at + 2] & 0xFF) << 8)
                | (png[at + 3] & 0xFF);
    }

    // Without dot, PlantUML draws its complaint about the missing program in place of the diagram and reports success.
    private static void requireGraphviz() throws IOException {
        File dot = GraphvizUtils.getDotExe();
        if (dot == null || !dot.isFile() || !dot.canExecute()) {
            throw new NotDrawnException("NO_DOT", dot);
        }
    }

    private static String describe(PSystemError error) {
        List<String> parts = new ArrayList<>();
        for (ErrorUml uml : error.getErrorsUml()) {
            String text = uml.getError();
            if (uml.getLineLocation() != null) {
                // Positions count from 0 within the block, which starts at the @startuml line.
                text += " (line " + (uml.getLineLocation().getPosition() + 1) + ")";
            }
            parts.add(text);
        }
        String description = parts.isEmpty() ? "Syntax error" : String.join("; ", parts);
        return description.replace('\n', ' ').trim().replaceAll("\\s+", " ");
    }
}
