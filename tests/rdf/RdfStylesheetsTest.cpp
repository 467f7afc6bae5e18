// The RDF and MIM 1.1 stylesheets run as the program runs them: through the Java side, with the model definition
// served from memory and the uuid() function registered.

#include "Helpers.h"
#include "JavaAPI.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

QString fixture(const QString& name) {
    return test::ReadTextFile(test::FixturePath("rdf/" + name));
}

// New UUIDs and generated node ids differ per run: those not in the input become NEW-1, NEW-2, ... in order of
// first appearance, so the check that references follow renamed ids remains.
QString numberNewIds(const QString& output, const QString& input) {
    // Matches UUIDs in 8-4-4-4-12 hex form, and whole words made of d, digits, e and digits.
    static const QRegularExpression token(
        "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}|\\bd\\d+e\\d+\\b");
    QHash<QString, QString> names;
    QString result;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : token.globalMatch(output)) {
        result += output.mid(last, match.capturedStart() - last);
        const QString value = match.captured();
        // Any value found anywhere in the input is kept, so ids taken over from the input stay as
        // they are.
        if (input.contains(value)) {
            result += value;
        } else {
            if (!names.contains(value)) {
                // Numbers follow first appearance: the first new value becomes NEW-1, and each
                // later occurrence of it maps to NEW-1 again.
                names.insert(value, QStringLiteral("NEW-%1").arg(names.size() + 1));
            }
            result += names.value(value);
        }
        last = match.capturedEnd();
    }
    // The text after the last match is appended unchanged.
    return result + output.mid(last);
}

QString messageLines(const TMessageList& messages) {
    QString lines;
    for (const auto& message : messages) {
        // One line per message: the error code, a tab, then the text.
        lines += message->getErrorCode() + u'\t' + message->getText() + u'\n';
    }
    return lines;
}

struct Outcome {
    QString output;
    QString messages;
};

Outcome run(const QString& key, const QString& input) {
    TMessageList messages;
    // Mode 1 passes the input as XML text; the stylesheet comes from the resource key, external
    // documents are served, and messages are collected.
    const QString output =
        GetJavaAPI().Transform(1, input, GetResourceText(key), nullptr, &ExternalDocuments(), &messages, key);
    return {output, messageLines(messages)};
}

class RdfStylesheets : public ::testing::Test {
protected:
    // Runs once for the suite, so every test starts from reset resource state with the external
    // documents registered.
    static void SetUpTestSuite() {
        ResetResourceState();
        RegisterExternalDocuments();
    }
    test::RecordingDialogs dialogs;
};

TEST_F(RdfStylesheets, MimXmlToRdfXml) {
    for (const char* name : {"model-relatiesoort", "ids-relatierol", "invalid-relatiemodelleringstype"}) {
        SCOPED_TRACE(name);
        const QString input = fixture(QStringLiteral("mim-to-rdf/%1.xml").arg(name));
        const Outcome outcome = run("XSLT_MIM_XML_TO_RDF_XML", input);
        // New ids are numbered first, so the fixed expected file can match.
        EXPECT_EQ(numberNewIds(outcome.output, input), fixture(QStringLiteral("mim-to-rdf/%1.expected.rdf").arg(name)));
        EXPECT_TRUE(dialogs.entries.isEmpty());
    }
}

TEST_F(RdfStylesheets, RdfXmlToMimXml) {
    for (const char* name : {"import-cases", "relatieklassen"}) {
        SCOPED_TRACE(name);
        const QString input = fixture(QStringLiteral("rdf-to-mim/%1.rdf").arg(name));
        const Outcome outcome = run("XSLT_RDF_XML_TO_MIM_XML", input);
        EXPECT_EQ(numberNewIds(outcome.output, input).toStdString(),
                  fixture(QStringLiteral("rdf-to-mim/%1.expected.xml").arg(name)).toStdString());
        EXPECT_EQ(outcome.messages, fixture(QStringLiteral("rdf-to-mim/%1.messages").arg(name)));
    }
}

TEST_F(RdfStylesheets, RoundTripKeepsConstraintsBegripAndComposition) {
    const QString input = fixture("mim-to-rdf/model-relatiesoort.xml");
    const Outcome rdf = run("XSLT_MIM_XML_TO_RDF_XML", input);
    // The RDF/XML passes through Turtle and back before it is read into MIM, so the round trip
    // also crosses a serialiser.
    const Outcome back =
        run("XSLT_RDF_XML_TO_MIM_XML",
            GetJavaAPI().ConvertRDF(GetJavaAPI().ConvertRDFXML(rdf.output, "turtle"), "turtle", "rdf-xml"));
    EXPECT_EQ(numberNewIds(back.output, input), fixture("mim-to-rdf/model-relatiesoort.roundtrip.xml"));
    EXPECT_EQ(back.messages, fixture("mim-to-rdf/model-relatiesoort.roundtrip.messages"));
}

TEST_F(RdfStylesheets, ErrorsEndTheRunWithoutOutput) {
    const QDir mimToRdf(test::FixturePath("rdf/mim-to-rdf"));
    const QDir rdfToMim(test::FixturePath("rdf/rdf-to-mim"));
    int cases = 0;
    // Every error fixture in either direction must end the run with empty output.
    for (const QString& name : mimToRdf.entryList({"error-*.xml"})) {
        const Outcome outcome = run("XSLT_MIM_XML_TO_RDF_XML", fixture("mim-to-rdf/" + name));
        EXPECT_TRUE(outcome.output.isEmpty()) << name.toStdString();
        ++cases;
    }
    for (const QString& name : rdfToMim.entryList({"error-*.rdf"})) {
        const Outcome outcome = run("XSLT_RDF_XML_TO_MIM_XML", fixture("rdf-to-mim/" + name));
        EXPECT_TRUE(outcome.output.isEmpty()) << name.toStdString();
        ++cases;
    }
    // Nine error fixtures are expected, so a fixture that is not found or not picked up shows
    // here.
    EXPECT_EQ(cases, 9);
    // Exactly one dialog per failing case shows that each failure is reported once.
    EXPECT_EQ(dialogs.entries.size(), cases) << "each failure is reported once";
}

TEST_F(RdfStylesheets, Mim11ToMim12) {
    for (const char* name : {"model-1.1", "model-1.2"}) {
        SCOPED_TRACE(name);
        const QString input = fixture(QStringLiteral("mim11-to-mim12/%1.xml").arg(name));
        // Both a 1.1 model and a model already in 1.2 go through the stylesheet, and each must
        // match its expected file.
        EXPECT_EQ(run("XSLT_MIM11_TO_MIM12", input).output,
                  fixture(QStringLiteral("mim11-to-mim12/%1.expected.xml").arg(name)));
    }
}

} // namespace
