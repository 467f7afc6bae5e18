// Real models through every RDF serialisation and back, compared element by element, and a second export of the
// reimported model compared with the first as a graph.

#include "Constants.h"
#include "Helpers.h"
#include "JavaAPI.h"
#include "ModelContent.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

// The lines only one of two sorted lists has, marked "-" (only in the expected) or "+" (only in the actual).
QString difference(const QStringList& actual, const QStringList& expected) {
    QString result;
    qsizetype a = 0, e = 0;
    while (a < actual.size() || e < expected.size()) {
        if (e < expected.size() && (a == actual.size() || expected.at(e) < actual.at(a))) {
            result += "- " + expected.at(e++) + u'\n';
        } else if (a < actual.size() && (e == expected.size() || actual.at(a) < expected.at(e))) {
            result += "+ " + actual.at(a++) + u'\n';
        } else {
            ++a;
            ++e;
        }
    }
    return result;
}

// The export as sorted N-Triples with the UUIDs that a run makes for elements without id numbered away.
QStringList triples(const QString& rdf, const QString& format, const QString& knownIds) {
    return test::SortedTriplesWithNewUuids(GetJavaAPI().ConvertRDF(rdf, format, "n-triples"), knownIds);
}

TEST(RdfRoundTrip, RealModelsThroughEverySerialisation) {
    SKIP_WITHOUT_REAL_DATA(test::RealDataPath(QStringLiteral("models/mim-1.2")));
    test::RecordingDialogs dialogs;
    QTemporaryDir dir;
    for (const char* name : {"Fietsenwinkel.xml", "Fietsenwinkel-relatiesoort.xml"}) {
        SCOPED_TRACE(name);
        const QString saved = dir.filePath(QStringLiteral("saved-%1").arg(name));
        ASSERT_EQ(test::Modelpipe({"save", test::RealDataPath(QStringLiteral("models/mim-1.2/") + name), saved}), 0);
        // The RDF export writes the vocabulary's default for an empty mandatory "authentiek" (it has no empty
        // value); everything else comes back as it was.
        QStringList reference = test::ModelContent(LoadDocumentFromFile(saved));
        reference.replaceInStrings(QRegularExpression("/authentiek = $"), "/authentiek = Overig");
        reference.sort();
        const QString savedText = test::ReadTextFile(saved);
        for (const char* format : {"rdf-xml", "turtle", "n-triples", "json-ld", "n-quads", "trig"}) {
            SCOPED_TRACE(format);
            const QString rdf = dir.filePath(QStringLiteral("%1.%2").arg(name, format));
            const QString back = dir.filePath(QStringLiteral("%1.%2.xml").arg(name, format));
            QString errors;
            ASSERT_EQ(test::Modelpipe({"export", saved, format, rdf}, &errors), 0) << errors.toStdString();
            ASSERT_EQ(test::Modelpipe({"import", rdf, format, back}, &errors), 0) << errors.toStdString();
            EXPECT_EQ(difference(test::ModelContent(LoadDocumentFromFile(back)), reference).toStdString(), "");

            // The reimported model exports to the same graph.
            const QString again = dir.filePath(QStringLiteral("%1.again.%2").arg(name, format));
            ASSERT_EQ(test::Modelpipe({"export", back, format, again}, &errors), 0) << errors.toStdString();
            EXPECT_EQ(triples(test::ReadTextFile(again), format, savedText),
                      triples(test::ReadTextFile(rdf), format, savedText));
        }
    }
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

// The items of the fidelity fixture that a save in RDF used to change, as "what = value" lines; begrip values sorted,
// since RDF keeps no order.
QStringList enteredItems(const DomDocument& doc) {
    const DomNode adres = doc.selectSingleNode("//mim:Objecttype[mim:naam = 'Adres']");
    const DomNode definitie = adres.selectSingleNode("mim:definitie");
    QStringList begrippen = SelectNodeTexts(adres, "mim:begrip");
    begrippen.sort();
    QStringList relations;
    for (const DomNode& relation : adres.selectNodes("mim:relatiesoorten/mim:Relatiesoort")) {
        relations.append(SelectNodeText(relation, "mim:naam") + " [" +
                         SelectNodeTexts(relation, "mim:relatieklasse/mim:Relatieklasse/mim:naam").join(", ") + "]");
    }
    relations.sort();
    return {
        "begrip = " + begrippen.join(" | "),
        "definitie = " + definitie.text() + (CountChildElements(definitie) > 0 ? " (markup)" : ""),
        "toelichting = " + CollapseWhitespace(SelectNodeText(adres, "mim:toelichting")),
        "eenheid = " + SelectNodeText(doc.asNode(), "//mim:ReferentieElement[mim:naam = 'inhoud']/mim:eenheid"),
        "relaties = " + relations.join(" "),
    };
}

TEST(RdfRoundTrip, WhatAModellerEnteredSurvivesEverySerialisation) {
    test::RecordingDialogs dialogs;
    QTemporaryDir dir;
    const QStringList expected = {
        "begrip = http://begrippen.example.org/adres | http://begrippen.example.org/locatie | postadres",
        "definitie = Eerste regel van de definitie.\nTweede regel.\n\nNa een lege regel.",
        "toelichting = Het kern domein van het model.",
        "eenheid = liter",
        "relaties = bewoner [] eigenaar [Eigendom]",
    };
    const QString saved = dir.filePath("saved.xml");
    QString errors;
    ASSERT_EQ(test::Modelpipe({"save", test::FixturePath("roundtrip/fidelity.xml"), saved}, &errors), 0)
        << errors.toStdString();
    const DomDocument savedDoc = LoadDocumentFromFile(saved);
    EXPECT_EQ(enteredItems(savedDoc), expected);
    // Open and save keep each begrip value, in the modeller's order.
    EXPECT_EQ(SelectNodeTexts(savedDoc.asNode(), "//mim:Objecttype[mim:naam = 'Adres']/mim:begrip"),
              (QStringList{"http://begrippen.example.org/adres", "http://begrippen.example.org/locatie", "postadres"}));

    for (const char* format : {"rdf-xml", "turtle", "n-triples", "json-ld", "n-quads", "trig"}) {
        SCOPED_TRACE(format);
        const QString rdf = dir.filePath(QStringLiteral("fidelity.%1").arg(format));
        const QString back = dir.filePath(QStringLiteral("fidelity.%1.xml").arg(format));
        ASSERT_EQ(test::Modelpipe({"export", saved, format, rdf}, &errors), 0) << errors.toStdString();
        ASSERT_EQ(test::Modelpipe({"import", rdf, format, back}, &errors), 0) << errors.toStdString();
        EXPECT_EQ(errors, "") << "the model's own RDF reads back without messages";
        EXPECT_EQ(enteredItems(LoadDocumentFromFile(back)).join(u'\n').toStdString(),
                  expected.join(u'\n').toStdString());
    }
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

} // namespace
