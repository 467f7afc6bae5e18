package nl.quorvant.xerces;

import java.io.File;
import java.io.IOException;
import java.io.StringReader;
import java.util.ArrayList;
import java.util.List;

import javax.xml.XMLConstants;
import javax.xml.transform.sax.SAXSource;
import javax.xml.validation.Schema;
import javax.xml.validation.SchemaFactory;
import javax.xml.validation.Validator;

import nl.quorvant.xml.SecureXml;

import org.xml.sax.ErrorHandler;
import org.xml.sax.InputSource;
import org.xml.sax.SAXException;
import org.xml.sax.SAXParseException;

/** Validates XML text against an XML Schema file and reports every finding. */
public class XercesAPI {
    public XercesAPI() {
    }

    /**
     * @return the findings in the order they were found; empty when the document is valid. A document that is not
     *         well-formed ends with one {@link ValidationResult#FATAL_ERROR}.
     * @throws SAXException when the schema itself can't be read or compiled
     */
    public List<ValidationResult> validate(String xml, String xsdPath) throws SAXException, IOException {
        if (xml == null || xsdPath == null) {
            throw new IllegalArgumentException("No XML text or schema path given");
        }
        // The platform's own factory: the schema processor must not depend on which parser jars happen to be loaded.
        SchemaFactory factory = SchemaFactory.newDefaultInstance();
        Schema schema = factory.newSchema(new File(xsdPath));

        List<ValidationResult> results = new ArrayList<>();
        Validator validator = schema.newValidator();
        // The document is read by the hardened reader; the schema may not fetch anything the document names either.
        validator.setProperty(XMLConstants.ACCESS_EXTERNAL_DTD, "");
        validator.setProperty(XMLConstants.ACCESS_EXTERNAL_SCHEMA, "");
        validator.setErrorHandler(new ErrorHandler() {
            @Override
            public void warning(SAXParseException e) {
                results.add(resultOf(ValidationResult.WARNING, e));
            }

            @Override
            public void error(SAXParseException e) {
                results.add(resultOf(ValidationResult.ERROR, e));
            }

            @Override
            public void fatalError(SAXParseException e) throws SAXException {
                results.add(resultOf(ValidationResult.FATAL_ERROR, e));
                throw e;
            }
        });
        String text = xml.startsWith("\uFEFF") ? xml.substring(1) : xml;
        try {
            validator.validate(new SAXSource(SecureXml.newReader(), new InputSource(new StringReader(text))));
        } catch (SAXParseException e) {
            // Normally already reported through the handler; a document that isn't well-formed can't be validated
            // further either way.
            ValidationResult last = results.isEmpty() ? null : results.get(results.size() - 1);
            if (last == null || last.getLevel() != ValidationResult.FATAL_ERROR) {
                results.add(resultOf(ValidationResult.FATAL_ERROR, e));
            }
        }
        return results;
    }

    private static ValidationResult resultOf(int level, SAXParseException e) {
        return new ValidationResult(level, e.getMessage(), e.getColumnNumber(), e.getLineNumber());
    }
}
