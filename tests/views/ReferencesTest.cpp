// The references search: who refers to an element, found in an index of the model's references on a worker thread
// and turned back into the model's own elements.

#include "References.h"
#include "ModelPipeline.h"
#include "TestSupport.h"
#include "ViewFixtures.h"
#include "XmlHelpers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

using namespace trevolo;

namespace {

const QString& P = test::ViewsIdPrefix;

// The ids of the elements that refer to the id, as the page finds them.
QStringList referrers(const DomDocument& doc, const QString& id) {
    const THrefIndex index = BuildHrefIndex(doc);
    QStringList ids;
    for (const DomNode& element : ReferringElements(doc, index, FindReferences(index.Hrefs, index.Owners, id))) {
        EXPECT_EQ(element.ownerDocument(), doc);
        ids.append(element.attribute(QStringLiteral("id")));
    }
    return ids;
}

QList<TReferenceRow> rowsFor(const DomDocument& doc, const QString& id) {
    const THrefIndex index = BuildHrefIndex(doc);
    QList<TReferenceRow> rows;
    for (const DomNode& element : ReferringElements(doc, index, FindReferences(index.Hrefs, index.Owners, id))) {
        rows.append(MakeReferenceRow(element));
    }
    return rows;
}

QStringList captions(const QList<TReferenceRow>& rows) {
    QStringList texts;
    for (const TReferenceRow& row : rows) {
        texts.append(row.Caption + u'|' + row.Location);
    }
    return texts;
}

// Waits until the search has reported or given up; the events that deliver its result run meanwhile.
void waitFor(const TReferencesSearch& search) {
    QDeadlineTimer deadline(60000);
    while (search.IsSearching() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_FALSE(search.IsSearching());
}

TEST(References, NearestEnclosingElementWithAnIdEachOnceInDocumentOrder) {
    // The tricky orders: d refers before its enclosing b does (b must still come first), e refers twice, the
    // reference in f has no element with an id above it, and the id holds both kinds of quote.
    const QString id = QStringLiteral("x\"'y");
    const DomDocument doc = LoadDocumentFromString(QStringLiteral(R"(
        <r xmlns:xlink="http://www.w3.org/1999/xlink">
          <a id="a"><n xlink:href="#x&quot;'y"/></a>
          <b id="b">
            <c><d id="d"><n xlink:href="#x&quot;'y"/></d></c>
            <n xlink:href="#x&quot;'y"/>
          </b>
          <e id="e" xlink:href="#x&quot;'y"><n xlink:href="#x&quot;'y"/><n xlink:href="#other"/></e>
          <g id="g"><n href="#x&quot;'y"/><n xlink:href="x&quot;'y"/><n xlink:href="#x&quot;'yz"/></g>
        </r>)"));
    EXPECT_EQ(referrers(doc, id), (QStringList{"a", "b", "d", "e"}));

    const DomDocument noIds = LoadDocumentFromString(
        QStringLiteral(R"(<r xmlns:xlink="http://www.w3.org/1999/xlink"><n xlink:href="#q"/></r>)"));
    EXPECT_TRUE(referrers(noIds, QStringLiteral("q")).isEmpty());
    EXPECT_TRUE(referrers(doc, QString()).isEmpty());
    EXPECT_TRUE(BuildHrefIndex(DomDocument()).Hrefs.isEmpty());
}

TEST(References, RowsNameTheReferrerAndItsLocation) {
    const DomDocument model = test::ReferencesModel();
    QList<TReferenceRow> rows = rowsFor(model, P + "03");
    EXPECT_EQ(captions(rows), (QStringList{
                                  "Attribuutsoort: isbn|/Domein:Collectie/Objecttype:Boek/Attribuutsoort:isbn",
                                  "Attribuutsoort: isbn origineel|/Domein:Collectie/Objecttype:Boek/"
                                  "Attribuutsoort:isbn origineel",
                                  "Attribuutsoort: isbn|/Domein:Collectie/Objecttype:Bundel/Attribuutsoort:isbn",
                              }));

    // A generalisation has no name: its local name stands alone.
    rows = rowsFor(model, P + "10");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).Caption, QStringLiteral("GeneralisatieObjecttypen"));
    EXPECT_EQ(rows.at(1).Caption, QStringLiteral("Relatiesoort: verschenen in"));
}

TEST(References, AnOlderIndexFollowsTheModelOrDropsWhatLeftIt) {
    const DomDocument model = test::ReferencesModel();
    const THrefIndex index = BuildHrefIndex(model);
    const QList<int> found = FindReferences(index.Hrefs, index.Owners, P + "03");
    ASSERT_EQ(found.size(), 3);

    // Between the search and the hand-over the model changed: an element was put in front of the first referrer and
    // the last referrer was deleted.
    const DomNode boek = FindElementById(model, P + "04");
    DomNode attributes = boek.selectSingleNode(QStringLiteral("mim:attribuutsoorten"));
    attributes.insertBefore(FindElementById(model, P + "11").cloneNode(true), attributes.firstChild());
    DomNode bundelIsbn = FindElementById(model, P + "08");
    bundelIsbn.parentNode().removeChild(bundelIsbn);

    QStringList ids;
    for (const DomNode& element : ReferringElements(model, index, found)) {
        ids.append(element.attribute(QStringLiteral("id")));
    }
    EXPECT_EQ(ids, (QStringList{P + "05", P + "06"}));
}

TEST(References, OnlyTheLatestSearchReports) {
    DomDocument model = test::ReferencesModel();
    TReferencesSearch search;
    QList<QList<TReferenceRow>> reports;
    QObject::connect(&search, &TReferencesSearch::Found,
                     [&](const QList<TReferenceRow>& rows) { reports.append(rows); });

    // Two selections in quick succession: the first search may finish first, but only the second reports.
    ASSERT_TRUE(search.Start(model, FindElementById(model, P + "03")));
    ASSERT_TRUE(search.Start(model, FindElementById(model, P + "10")));
    // The model changes while the searches run; they read their own copies.
    for (int i = 0; i < 200; ++i) {
        DomNode publicatie = FindElementById(model, P + "10");
        publicatie.setAttribute(QStringLiteral("me:x"), QString::number(i));
        publicatie.appendChild(model.createElement(QStringLiteral("extra")));
    }
    waitFor(search);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(captions(reports.at(0)).size(), 2);
    EXPECT_TRUE(reports.at(0).at(0).Caption.startsWith(QStringLiteral("GeneralisatieObjecttypen")));

    // Without an id (a wrapper) or a selection nothing starts, and a search started before is dropped.
    reports.clear();
    ASSERT_TRUE(search.Start(model, FindElementById(model, P + "03")));
    EXPECT_FALSE(search.Start(model, model.selectSingleNode(QStringLiteral("//*[@me:nodeType='wrapper']"))));
    EXPECT_FALSE(search.Start(model, DomNode()));
    waitFor(search);
    EXPECT_TRUE(reports.isEmpty());

    // Closing the model: a running search is forgotten.
    ASSERT_TRUE(search.Start(model, FindElementById(model, P + "03")));
    search.Cancel();
    model = DomDocument();
    waitFor(search);
    EXPECT_TRUE(reports.isEmpty());
}

} // namespace
