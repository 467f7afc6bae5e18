package nl.quorvant.saxon;

import java.net.URI;
import java.util.Collections;
import java.util.Set;

import javax.xml.transform.URIResolver;

import net.sf.saxon.Configuration;
import net.sf.saxon.expr.XPathContext;
import net.sf.saxon.functions.SystemFunction;
import net.sf.saxon.functions.registry.BuiltInFunctionSet;
import net.sf.saxon.functions.registry.UseWhen30FunctionSet;
import net.sf.saxon.functions.registry.XPath31FunctionSet;
import net.sf.saxon.functions.registry.XSLT30FunctionSet;
import net.sf.saxon.lib.CollationURIResolver;
import net.sf.saxon.lib.CollectionFinder;
import net.sf.saxon.lib.EnvironmentVariableResolver;
import net.sf.saxon.lib.Feature;
import net.sf.saxon.lib.ModuleURIResolver;
import net.sf.saxon.lib.StandardCollationURIResolver;
import net.sf.saxon.lib.UnparsedTextURIResolver;
import net.sf.saxon.om.Sequence;
import net.sf.saxon.trans.XPathException;

import nl.quorvant.xml.SecureXml;

/**
 * The configuration every stylesheet runs in. A stylesheet may be a copy from the server, and the model is its only
 * input: every way by which Saxon reaches a document, a text, a collection, a module, a collation class or the
 * environment is closed here, at the level of the whole configuration, so that a road that a transformation's own
 * resolvers do not cover is closed as well. The documents the program serves itself are handed to each compilation
 * and transformation by its own resolver, which this one never replaces.
 */
final class ClosedConfiguration {
    /**
     * fn:transform() runs a new transformation in a configuration it may bring itself (a vendor option), where none of
     * these closures hold; load-xquery-module() reads modules by location.
     */
    private static final Object[][] REFUSED_FUNCTIONS = {{"transform", 1}, {"load-xquery-module", 1},
            {"load-xquery-module", 2}};

    static {
        // Saxon-HE compiles every stylesheet against its one process-wide table of built-in functions (a new
        // Configuration's, not the one given), so the refused functions are replaced there, for every configuration
        // in the process. The XSLT and use-when tables share the XPath table's entries; each is closed all the same.
        for (BuiltInFunctionSet functions : new BuiltInFunctionSet[] {XPath31FunctionSet.getInstance(),
                XSLT30FunctionSet.getInstance(), UseWhen30FunctionSet.getInstance()}) {
            for (Object[] function : REFUSED_FUNCTIONS) {
                BuiltInFunctionSet.Entry entry = functions.getFunctionDetails((String) function[0], (int) function[1]);
                if (entry != null) {
                    entry.implementationClass = RefusedFunction.class;
                }
            }
        }
    }

    private ClosedConfiguration() {
    }

    static Configuration create() {
        Configuration config = new Configuration();
        // Parsers that read only the text they are handed: never a document named by a URI, never an external
        // entity, DTD or XInclude.
        config.setConfigurationProperty(Feature.SOURCE_PARSER_CLASS, SecureXml.Reader.class.getName());
        config.setConfigurationProperty(Feature.STYLE_PARSER_CLASS, SecureXml.Reader.class.getName());
        config.setConfigurationProperty(Feature.XINCLUDE, false);
        config.setConfigurationProperty(Feature.DTD_VALIDATION, false);
        // Java system properties through system-property(), Java methods by name, extension instructions and
        // xsl:result-document; the program's own integrated function (ext:uuid) stays.
        config.setConfigurationProperty(Feature.ALLOW_EXTERNAL_FUNCTIONS, false);
        config.setConfigurationProperty(Feature.DISABLE_XSL_EVALUATE, true);
        config.setConfigurationProperty(Feature.ENVIRONMENT_VARIABLE_RESOLVER, NO_ENVIRONMENT);
        config.setURIResolver(REFUSING_DOCUMENTS);
        config.setUnparsedTextURIResolver(REFUSING_TEXTS);
        config.setCollectionFinder(REFUSING_COLLECTIONS);
        config.setModuleURIResolver(REFUSING_MODULES);
        config.setCollationURIResolver(COLLATIONS_WITHOUT_CLASSES);
        return config;
    }

    /** Stands in for a refused function. Public, with a public constructor: Saxon makes it by its class. */
    public static final class RefusedFunction extends SystemFunction {
        public RefusedFunction() {
        }

        @Override
        public Sequence<?> call(XPathContext context, Sequence[] arguments) throws XPathException {
            throw new RefusedAccess(getFunctionName().getLocalPart() + "()");
        }
    }

    private static final URIResolver REFUSING_DOCUMENTS = (href, base) -> {
        throw new RefusedAccess(href);
    };

    private static final UnparsedTextURIResolver REFUSING_TEXTS = (URI absoluteURI, String encoding,
                                                                    Configuration config) -> {
        throw new RefusedAccess(absoluteURI.toString());
    };

    private static final CollectionFinder REFUSING_COLLECTIONS = (XPathContext context, String collectionURI) -> {
        throw new RefusedAccess(collectionURI == null ? "collection()" : collectionURI);
    };

    private static final ModuleURIResolver REFUSING_MODULES = (String moduleURI, String baseURI,
                                                               String[] locations) -> {
        throw new RefusedAccess(moduleURI);
    };

    /** The environment as a stylesheet sees it: empty, as the functions' own definition allows. */
    private static final EnvironmentVariableResolver NO_ENVIRONMENT = new EnvironmentVariableResolver() {
        @Override
        public Set<String> getAvailableEnvironmentVariables() {
            return Collections.emptySet();
        }

        @Override
        public String getEnvironmentVariable(String name) {
            return null;
        }
    };

    /** Saxon's own collations; a collation URI that names a Java class to load is refused. */
    private static final CollationURIResolver COLLATIONS_WITHOUT_CLASSES = (String uri, Configuration config) -> {
        if (uri.startsWith("http://saxon.sf.net/collation") && uri.matches("(?s).*[?;&]class=.*")) {
            throw new RefusedAccess(uri);
        }
        return StandardCollationURIResolver.getInstance().resolve(uri, config);
    };
}
