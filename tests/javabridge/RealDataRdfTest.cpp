// A published MIM model in RDF through every pair of serialisations.

#include "JavaAPI.h"
#include "JavaTestSupport.h"
#include "RdfGraph.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

class RealDataRdf : public JavaTest {};

// The Turtle source, converted to N-Triples and made canonical, is the reference graph. Each other
// format is made from the source, converted to every other format, and made canonical, and each
// result must equal that reference.
TEST_F(RealDataRdf, FietsenwinkelKeepsItsGraphThroughEveryPairOfFormats) {
    const QString sourcePath = RealDataPath(QStringLiteral("rdf/models/fietsenwinkel-mim-ld.ttl"));
    SKIP_WITHOUT_REAL_DATA(sourcePath);
    const QStringList formats = {QStringLiteral("rdf-xml"), QStringLiteral("turtle"),  QStringLiteral("n-triples"),
                                 QStringLiteral("json-ld"), QStringLiteral("n-quads"), QStringLiteral("trig"),
                                 QStringLiteral("trix")};
    TJavaAPI& api = GetJavaAPI();
    const QString source = ReadTextFile(sourcePath);

    // Every text goes through N-Triples because CanonicalTriples reads only that format; a problem
    // is reported, but the lines are still returned.
    auto canonical = [&](const QString& text, const QString& format) {
        QString problem;
        const QStringList lines = CanonicalTriples(api.ConvertRDF(text, format, QStringLiteral("n-triples")), &problem);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        return lines;
    };
    const QStringList expected = canonical(source, QStringLiteral("turtle"));
    // The minimum size keeps a nearly empty graph from comparing equal trivially.
    ASSERT_GT(expected.size(), 500);

    QMap<QString, QString> texts;
    for (const QString& format : formats) {
        texts[format] = api.ConvertRDF(source, QStringLiteral("turtle"), format);
    }
    for (const QString& from : formats) {
        for (const QString& to : formats) {
            if (from != to) {
                EXPECT_EQ(canonical(api.ConvertRDF(texts[from], from, to), to), expected)
                    << from.toStdString() << " -> " << to.toStdString();
            }
        }
    }
    // No conversion may have raised a dialog.
    EXPECT_TRUE(dialogs.entries.isEmpty()) << DialogTexts().join('\n').toStdString();
}

} // namespace
