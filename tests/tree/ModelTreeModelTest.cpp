// The tree's item model without a view: it grows one level at a time, finds deep elements, and stays consistent
// (QAbstractItemModelTester) while the editing commands change the document below it.

#include "ModelTreeModel.h"
#include "ModelTree.h"
#include "RecordingDialogs.h"
#include "TreeFixtures.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

const QString KernObjecttypen = QStringLiteral("//mim:Domein[mim:naam = 'Kern']/mim:objecttypen");
const QString ExtraObjecttypen = QStringLiteral("//mim:Domein[mim:naam = 'Extra']/mim:objecttypen");

} // namespace

TEST(ModelTreeModel, GrowsOneLevelAtATimeAndReachesDeepElements) {
    const DomDocument doc = OpenShopModel(RelatiesoortLeidend);
    TModelTreeModel model;
    model.SetModelDoc(doc);
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex root = model.index(0, 0);
    EXPECT_EQ(model.ElementAt(root), doc.documentElement());
    EXPECT_EQ(model.NodeCount(), 1);
    EXPECT_TRUE(model.hasChildren(root));
    EXPECT_TRUE(model.canFetchMore(root));
    EXPECT_EQ(model.rowCount(root), 0);

    model.fetchMore(root);
    EXPECT_FALSE(model.canFetchMore(root));
    EXPECT_EQ(model.rowCount(root), TreeChildElements(doc.documentElement()).size());
    EXPECT_EQ(model.NodeCount(), 1 + model.rowCount(root));

    // The rows above a deep element are made on demand; metadata never becomes a row.
    const DomNode kleur = One(doc, "//mim:Attribuutsoort[mim:naam = 'kleur']");
    EXPECT_FALSE(model.IndexOfElement(kleur).isValid());
    const QModelIndex index = model.EnsureIndexOfElement(kleur);
    ASSERT_TRUE(index.isValid());
    EXPECT_EQ(model.ElementAt(index), kleur);
    EXPECT_EQ(model.IndexOfElement(kleur), index);
    EXPECT_FALSE(model.EnsureIndexOfElement(kleur.selectSingleNode("mim:naam")).isValid());

    {
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        ExpectTreeMirrorsDocument(model);
        model.SetModelDoc(DomDocument());
    }
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.IndexOfElement(kleur).isValid());
}

// What the tree frame does after each command (re-initialise the nodes whose children changed), without the frame.
TEST(ModelTreeModel, StaysConsistentThroughEveryEditingCommand) {
    const DomDocument doc = OpenShopModel(RelatiesoortLeidend);
    TModelTreeEditor editor;
    editor.SetDocuments(doc, ModelTemplates().MetamodelDoc);
    TModelTreeModel model;
    model.SetModelDoc(doc);
    NoFetchProxy proxy;
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.FetchAll();
    ExpectTreeMirrorsDocument(model);

    // Add an object type to Kern.
    const DomNode kern = One(doc, KernObjecttypen);
    const DomNodeList templates = editor.GetChildTemplates(kern);
    ASSERT_EQ(templates.size(), 1);
    const DomNode added = editor.Add(kern, templates[0]);
    model.Reinitialize(kern);
    ExpectTreeMirrorsDocument(model);
    const QModelIndex addedIndex = model.EnsureIndexOfElement(added);
    ASSERT_TRUE(addedIndex.isValid());
    EXPECT_EQ(addedIndex.row(), CountChildElements(kern) - 1);

    // Move it up.
    ASSERT_TRUE(editor.MoveUp(added));
    model.Reinitialize(added.parentNode());
    ExpectTreeMirrorsDocument(model);
    EXPECT_EQ(model.IndexOfElement(added).row(), CountChildElements(kern) - 2);

    // Copy it to Extra: a new row there, the original stays.
    const DomNode extra = One(doc, ExtraObjecttypen);
    editor.Copy(added);
    TModelTreeEditor::TPasteResult pasted = editor.Paste(extra);
    ASSERT_FALSE(pasted.Pasted.isNull());
    model.Reinitialize(extra);
    model.Reinitialize(pasted.SourceParent);
    ExpectTreeMirrorsDocument(model);
    EXPECT_TRUE(model.EnsureIndexOfElement(pasted.Pasted).isValid());

    // Cut Klant and paste it into Extra: its row moves along.
    const DomNode klant = One(doc, "//mim:Objecttype[mim:naam = 'Klant']");
    editor.Cut(klant);
    pasted = editor.Paste(extra);
    ASSERT_EQ(pasted.Pasted, klant);
    ASSERT_EQ(pasted.SourceParent, kern);
    model.Reinitialize(extra);
    model.Reinitialize(pasted.SourceParent);
    ExpectTreeMirrorsDocument(model);
    EXPECT_EQ(model.ElementAt(model.IndexOfElement(klant).parent()), extra);

    // Delete the added object type: its row goes.
    RecordingDialogs dialogs;
    dialogs.answers = {true};
    ASSERT_EQ(editor.Delete(added), TModelTreeEditor::TDeleteOutcome::Deleted);
    model.Reinitialize(kern);
    ExpectTreeMirrorsDocument(model);
    EXPECT_FALSE(model.IndexOfElement(added).isValid());
}
