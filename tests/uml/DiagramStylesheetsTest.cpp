// The diagram stylesheets run through the Java side as the UML view runs them, and their text rendered by PlantUML.

#include "Constants.h"
#include "Helpers.h"
#include "JavaAPI.h"
#include "ModelIO.h"
#include "ModelPipeline.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

QString transform(const QString& key, const QString& input, const QMap<QString, QString>& parameters) {
    return GetJavaAPI().Transform(1, input, GetResourceText(key), &parameters, nullptr, nullptr, key);
}

TEST(DiagramStylesheets, GoldenCases) {
    test::RecordingDialogs dialogs;
    const QStringList lines = test::ReadTextFile(test::FixturePath("uml/cases.tsv")).split(u'\n');
    int cases = 0;
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const QStringList columns = line.split(u'\t');
        ASSERT_GE(columns.size(), 4) << line.toStdString();
        SCOPED_TRACE(columns.at(0).toStdString());
        QMap<QString, QString> parameters;
        for (const QString& parameter : columns.mid(4)) {
            parameters.insert(parameter.section(u'=', 0, 0), parameter.section(u'=', 1));
        }
        const QString input = test::ReadTextFile(test::FixturePath("uml/" + columns.at(1)));
        const QString chain = columns.at(2);
        QString output;
        if (chain == "diagram") {
            output = transform("XSLT_MIM_TO_PUML", input, parameters);
        } else if (chain == "preprocess") {
            output = transform("XSLT_MIM_TO_PUML_PREPROCESS", input, parameters);
        } else {
            output = transform("XSLT_MIM_TO_PUML", transform("XSLT_MIM_TO_PUML_PREPROCESS", input, parameters), {});
        }
        EXPECT_EQ(output, test::ReadTextFile(test::FixturePath("uml/" + columns.at(3))));
        ++cases;
    }
    EXPECT_EQ(cases, 13);
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

// Every real model renders without a PlantUML error and links each drawn element once, to an element it has.
TEST(DiagramStylesheets, RealModelsRender) {
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath(QStringLiteral("models/mim-1.2")));
    test::RecordingDialogs dialogs;
    const TEditStructureTemplates templates = TEditStructureTemplates::Load();
    static const QRegularExpression link("xlink:href=\"" + QRegularExpression::escape(DiagramLinkBase) +
                                         "#([0-9a-f-]{36})\"");
    for (const char* name : {"Fietsenwinkel.xml", "Fietsenwinkel-relatiesoort.xml"}) {
        SCOPED_TRACE(name);
        const DomDocument model =
            OpenMimXmlFile(test::RealDataPath(QStringLiteral("models/mim-1.2/") + name), templates);
        const QString puml = transform("XSLT_MIM_TO_PUML", MakeSaveStructure(model), {});
        ASSERT_TRUE(puml.startsWith("@startuml"));
        const QString svg = GetJavaAPI().ConvertPUMLToSVG(puml);
        ASSERT_TRUE(svg.contains("<svg")) << dialogs.entries.value(0).text.toStdString();
        QSet<QString> linked;
        int links = 0;
        for (const QRegularExpressionMatch& match : link.globalMatch(svg)) {
            ++links;
            linked.insert(match.captured(1));
            EXPECT_FALSE(FindElementById(model, match.captured(1)).isNull()) << match.captured(1).toStdString();
        }
        EXPECT_GT(links, 10);
        EXPECT_EQ(linked.size(), links) << "one link per drawn element";
    }
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

// A nameless relation and references to nothing still give a diagram that PlantUML draws.
TEST(DiagramStylesheets, DanglingReferencesStillRender) {
    test::RecordingDialogs dialogs;
    const QString puml = transform("XSLT_MIM_TO_PUML", test::ReadTextFile(test::FixturePath("uml/dangling.xml")), {});
    EXPECT_TRUE(GetJavaAPI().ConvertPUMLToSVG(puml).contains("<svg"));
    EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.entries.value(0).text.toStdString();
}

} // namespace
