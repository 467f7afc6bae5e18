package nl.quorvant.plantuml;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Base64;
import java.util.List;

import net.sourceforge.plantuml.BlockUml;
import net.sourceforge.plantuml.ErrorUml;
import net.sourceforge.plantuml.FileFormat;
import net.sourceforge.plantuml.FileFormatOption;
import net.sourceforge.plantuml.SourceStringReader;
import net.sourceforge.plantuml.core.Diagram;
import net.sourceforge.plantuml.cucadiagram.CucaDiagram;
import net.sourceforge.plantuml.cucadiagram.dot.GraphvizUtils;
import net.sourceforge.plantuml.core.ImageData;
import net.sourceforge.plantuml.error.PSystemError;

/** Renders PlantUML text to SVG or PNG. */
public class PlantUMLAPI {
    static {
        // Rendering needs no display; without this, AWT looks for one and fails on a machine without it.
        System.setProperty("java.awt.headless", "true");
    }

    public PlantUMLAPI() {
    }

    /** The diagram of the first @startuml block as SVG text. */
    public String convertToSVG(String puml) throws IOException {
        return new String(render(puml, FileFormat.SVG), StandardCharsets.UTF_8);
    }

    /**
     * The diagram in {@code format} ("SVG" or "PNG"), Base64-encoded. The program writes the file itself, so that
     * every file it writes follows the same rules.
     */
    public String renderToBase64(String puml, String format) throws IOException {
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
    private static byte[] render(String puml, FileFormat format) throws IOException {
        if (puml == null) {
            throw new IllegalArgumentException("No PlantUML text given");
        }
        SourceStringReader reader = new SourceStringReader(puml);
        List<BlockUml> blocks = reader.getBlocks();
        if (blocks.isEmpty()) {
            throw new IllegalArgumentException("No diagram found: the text has no @startuml block");
        }
        Diagram diagram = blocks.get(0).getDiagram();
        if (diagram instanceof PSystemError) {
            throw new IllegalArgumentException(describe((PSystemError) diagram));
        }
        if (diagram instanceof CucaDiagram) {
            requireGraphviz();
        }
        ByteArrayOutputStream output = new ByteArrayOutputStream();
        // Without metadata: the source text in an SVG comment is no well-formed XML when it holds "--", as every
        // relation arrow does, and neither picture needs to carry the model's text twice.
        ImageData image = diagram.exportDiagram(output, 0, new FileFormatOption(format, false));
        if (image == null || output.size() == 0) {
            throw new IOException("PlantUML produced no image");
        }
        // When drawing fails halfway, PlantUML draws a report of the failure instead and says so only here.
        if (image.getStatus() >= 400) {
            throw new IOException("PlantUML could not draw the diagram (status " + image.getStatus() + ")");
        }
        return output.toByteArray();
    }

    // Without dot, PlantUML draws its complaint about the missing program in place of the diagram and reports success.
    private static void requireGraphviz() throws IOException {
        File dot = GraphvizUtils.getDotExe();
        if (dot == null || !dot.isFile() || !dot.canExecute()) {
            throw new IOException("Graphviz is needed for this diagram, but its program \"dot\" was not found"
                    + (dot == null ? "" : " at " + dot));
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
        return "PlantUML error: " + description.replace('\n', ' ').trim().replaceAll("\\s+", " ");
    }
}
