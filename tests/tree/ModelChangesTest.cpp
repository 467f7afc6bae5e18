// The report of changes without widgets: every edit reaches the tree's item model (which stays consistent), and the
// answers kept for the model after each edit are exactly what a walk over the changed model finds.

#include "ModelChanges.h"
#include "KeuzeValue.h"
#include "ModelTree.h"
#include "ModelTreeModel.h"
#include "RecordingDialogs.h"
#include "RefValue.h"
#include "TreeFixtures.h"

#include "Constants.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace trevolo;
using namespace trevolo::test;

namespace {

const QList<ElementName> ObjecttypeKinds = {{ns::Mim, QStringLiteral("Objecttype")}};
const QList<ElementName> AttributeKinds = {{ns::Mim, QStringLiteral("Attribuutsoort")},
                                           {ns::Mim, QStringLiteral("Relatiesoort")}};

// What the kept answers hold, compared with what a walk over the model finds now.
void ExpectAnswersAsWalked(const DomDocument& doc) {
    TModelAnswers* kept = KeptAnswers(doc);
    ASSERT_NE(kept, nullptr);
    // Kinds the lists offer (collected in the open's walk, some in one list together) and kinds no list offers.
    QList<QList<ElementName>> askedKinds = {ObjecttypeKinds, AttributeKinds};
    for (const TRefRule& rule : RefRules()) {
        askedKinds.append(rule.Kinds);
    }
    for (const TKeuzeKind keuze : {TKeuzeKind::Relatiedoelen, TKeuzeKind::Datatypen, TKeuzeKind::RefAttribuutsoorten}) {
        askedKinds.append(KeuzeCandidateKinds(keuze));
    }
    for (const QList<ElementName>& kinds : std::as_const(askedKinds)) {
        EXPECT_EQ(kept->ElementsOfKinds(kinds), SelectDescendantElements(doc.asNode(), kinds))
            << kinds.constFirst().second.toStdString();
    }
    QStringList walkedIds;
    for (const DomNode& element : doc.selectNodes(QStringLiteral("//*[@id]"))) {
        walkedIds.append(element.attribute(QStringLiteral("id")));
        EXPECT_EQ(kept->Ids().value(walkedIds.last()), element) << walkedIds.last().toStdString();
    }
    EXPECT_EQ(kept->Ids().size(), walkedIds.size());
    TNamesCache walked;
    for (const QString& kind : UniqueNameTypeList()) {
        for (const DomNode& naam : doc.selectNodes(QStringLiteral("//mim:%1/mim:naam").arg(kind))) {
            const QString name = NormalizeForCompare({naam.text()}).constFirst();
            EXPECT_EQ(kept->Names().Count(doc, kind, name), walked.Count(doc, kind, name))
                << kind.toStdString() << " " << name.toStdString();
        }
    }
}

// The items a reference list offers for the metadatum, as its value shows them.
QStringList OfferedItems(const DomNode& metadataElement) {
    TRefValue value;
    value.Bind(metadataElement);
    return value.ItemTexts();
}

// The same metadatum in a copy of its model, whose answers nobody keeps: what a walk finds.
QStringList OfferedItemsAsWalked(const DomNode& metadataElement, const QString& xpath) {
    DomDocument copy = CreateDomDocument();
    copy.setDocumentElement(copy.importNode(metadataElement.ownerDocument().documentElement(), true));
    EXPECT_EQ(KeptAnswers(copy), nullptr);
    return OfferedItems(copy.selectSingleNode(xpath));
}

} // namespace

TEST(ModelChanges, EveryEditReachesTheTreeAndKeepsTheAnswersTrue) {
    const DomDocument doc = OpenShopModel(RelatiesoortLeidend);
    TModelChanges changes;
    changes.NotifyReset(doc);
    TModelTreeEditor editor;
    editor.SetDocuments(doc, ModelTemplates().MetamodelDoc);
    TModelTreeModel model;
    model.SetModelDoc(doc);
    model.SetModelChanges(&changes);
    NoFetchProxy proxy;
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.FetchAll();
    // Every answer asked once, so that each edit below has to keep it true.
    ExpectAnswersAsWalked(doc);

    const DomNode kern = One(doc, "//mim:Domein[mim:naam = 'Kern']/mim:objecttypen");
    const DomNode extra = One(doc, "//mim:Domein[mim:naam = 'Extra']/mim:objecttypen");
    const DomNode fiets = One(doc, "//mim:Objecttype[mim:naam = 'Fiets']");
    const DomNode klant = One(doc, "//mim:Objecttype[mim:naam = 'Klant']");
    DomNode added;
    struct Case {
        const char* edit;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"an object type added",
         [&] {
             added = editor.Add(kern, editor.GetChildTemplates(kern).value(0));
             changes.NotifyChildrenChanged(kern, added);
         }},
        {"a name changed to another object type's",
         [&] {
             DomNode naam = added.selectSingleNode(QStringLiteral("mim:naam"));
             naam.setText(QStringLiteral(" KLANT"));
             changes.NotifyElementChanged(naam);
         }},
        {"moved up",
         [&] {
             ASSERT_TRUE(editor.MoveUp(added));
             changes.NotifyChildrenChanged(kern, added);
         }},
        {"copied into another domain",
         [&] {
             editor.Copy(fiets);
             const TModelTreeEditor::TPasteResult pasted = editor.Paste(extra);
             ASSERT_FALSE(pasted.Pasted.isNull());
             changes.NotifyChildrenChanged(extra, pasted.Pasted);
         }},
        {"cut and pasted into another domain",
         [&] {
             editor.Cut(klant);
             const TModelTreeEditor::TPasteResult pasted = editor.Paste(extra);
             ASSERT_EQ(pasted.Pasted, klant);
             changes.NotifyChildrenChanged(extra, klant);
             changes.NotifyChildrenChanged(pasted.SourceParent, klant);
         }},
        {"deleted",
         [&] {
             RecordingDialogs dialogs;
             dialogs.answers = {true};
             ASSERT_EQ(editor.Delete(added), TModelTreeEditor::TDeleteOutcome::Deleted);
             changes.NotifyChildrenChanged(kern, added);
         }},
        {"children changed without saying which",
         [&] {
             editor.Copy(klant);
             ASSERT_FALSE(editor.Paste(kern).Pasted.isNull());
             changes.NotifyChildrenChanged(kern);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        const quint64 generation = changes.Generation();
        QSignalSpy rows(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy gone(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy captions(&model, &QAbstractItemModel::dataChanged);
        c.run();
        EXPECT_GT(changes.Generation(), generation);
        EXPECT_FALSE(captions.isEmpty());
        ExpectTreeMirrorsDocument(model);
        ExpectAnswersAsWalked(doc);
        // The kept candidates of a list: object types offered as a relation's target, and datatypes as a type.
        for (const QString& xpath : {QStringLiteral("(//mim:Relatiesoort[mim:naam = 'eigenaar']/mim:doel)[1]"),
                                     QStringLiteral("(//mim:Attribuutsoort[mim:naam = 'merk']/mim:type)[1]")}) {
            const QStringList offered = OfferedItems(One(doc, xpath));
            EXPECT_FALSE(offered.isEmpty());
            EXPECT_EQ(offered, OfferedItemsAsWalked(One(doc, xpath), xpath)) << xpath.toStdString();
        }
    }
    // Two object types named alike: counted from the kept answers.
    EXPECT_GE(KeptAnswers(doc)->Names().Count(doc, QStringLiteral("Objecttype"), QStringLiteral("klant")), 2);

    // Another model: the old one's answers are not kept; none are kept without a model.
    changes.NotifyReset(DomDocument());
    EXPECT_EQ(KeptAnswers(doc), nullptr);
}
