// The grid's rows without a window: which rows an element gets, what their cells say, and that showing the rows
// of every element of a real model leaves the model as it was.

#include "MetadataGridModel.h"
#include "Constants.h"
#include "GridFixtures.h"
#include "Helpers.h"
#include "RefValue.h"
#include "TestSupport.h"
#include "Validators.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// Reads a cell through the public data() call, as a view would, and converts the variant to a
// string, so a role with no value compares as an empty string.
QString Cell(const TMetadataGridModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, column), role).toString();
}

// Scans the rows in order and returns the first one whose "Metagegeven" cell equals the title.
int RowOf(const TMetadataGridModel& model, const QString& title) {
    for (int row = 0; row < model.rowCount(); ++row) {
        if (Cell(model, row, TMetadataGridModel::ColMetagegeven) == title) {
            return row;
        }
    }
    // A missing title is recorded as a non-fatal failure and -1 is returned, because gtest's fatal
    // assertions can only be used in functions that return void. Later lookups on row -1 then get
    // an invalid index.
    ADD_FAILURE() << "no row " << title.toStdString();
    return -1;
}

} // namespace

TEST(MetadataGridModel, RowsAreTheMetadataChildrenInOrderWithTheirEditors) {
    const DomDocument doc = OpenGridModel();
    const DomNode persoon = Named(doc, "mim:Objecttype", "Persoon");
    const QList<TMetadataRow> rows = BuildMetadataRows(persoon);

    // The metamodel's template of the kind, minus its wrappers, in its order.
    QStringList expected;
    // The expected titles come from the metamodel's template for object types. Only children
    // marked as metadata are taken, in document order, so wrapper children of the template are
    // left out, just as the rows leave them out.
    for (const DomNode& item :
         ModelTemplates().MetamodelDoc.selectNodes(QStringLiteral("/*/mim:Objecttype/*[@me:nodeType = 'metadata']"))) {
        expected.append(GetEditorAttribute(item, QStringLiteral("title")));
    }
    QStringList titles;
    // Each row must point at a direct child of the element and carry the editor kind read from
    // that child. Its value object must be bound to that same child.
    for (const TMetadataRow& row : rows) {
        titles.append(GetEditorAttribute(row.MetadataElem, QStringLiteral("title")));
        EXPECT_EQ(row.MetadataElem.parentNode(), persoon);
        EXPECT_EQ(row.Kind, MetadataEditorKind(row.MetadataElem));
        EXPECT_EQ(row.Value->MetadataElement(), row.MetadataElem);
    }
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(titles.value(0), QStringLiteral("Identificatie"));
    EXPECT_EQ(rows.value(0).Kind, TMetadataEditorKind::NonEdit);
    EXPECT_EQ(rows.last().Kind, TMetadataEditorKind::KeuzeRefAttribuutsoorten);
    // Indexing with [] rather than value() assumes the attribute type has at least ten rows.
    // dynamic_cast gives null for any value class other than TRefValue.
    EXPECT_NE(dynamic_cast<TRefValue*>(BuildMetadataRows(Named(doc, "mim:Attribuutsoort", "naam"))[9].Value.get()),
              nullptr)
        << "the type of an attribute type is its tenth row";

    // A null node and a wrapper element both yield no rows at all.
    EXPECT_TRUE(BuildMetadataRows(DomNode()).isEmpty());
    EXPECT_TRUE(BuildMetadataRows(doc.selectSingleNode(QStringLiteral("//mim:objecttypen"))).isEmpty())
        << "a wrapper has no metadata";
}

TEST(MetadataGridModel, CellsShowTitleValueAndFinding) {
    const DomDocument doc = OpenGridModel();
    const DomNode attribute = Named(doc, "mim:Attribuutsoort", "kleur");
    // Setting both items before the rows are built lets the cases check a stored "true" shown as
    // "Ja" and an invalid cardinality with its finding.
    attribute.selectSingleNode(QStringLiteral("mim:indicatieMaterieleHistorie")).setText(QStringLiteral("true"));
    attribute.selectSingleNode(QStringLiteral("mim:kardinaliteit")).setText(QStringLiteral("veel"));
    TMetadataGridModel model;
    model.SetRows(BuildMetadataRows(attribute));
    // A fatal check here stops the test before every case below fails on a missing row.
    ASSERT_GT(model.rowCount(), 20);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Metagegeven"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Waarde"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Validatie"));

    // An empty "Herkomst" gets a required-value finding that is not critical, while the bad
    // cardinality is critical. The empty "Naam" further down is critical as well.
    struct Case {
        const char* title;
        const char* value;
        const char* finding;
        bool critical;
    } cases[] = {
        {"Naam", "kleur", "", false},
        {"Type", "Enumeratie: Kleur (Kern)", "", false},
        {"Indicatie materiële historie", "Ja", "", false},
        {"Indicatie formele historie", "Nee", "", false},
        {"Herkomst", "", "Waarde is verplicht", false},
        {"Kardinaliteit", "veel",
         "Incorrecte kardinaliteit waarde; correcte waarden zijn bijvoorbeeld 1, 0..*, 1..* of 2..4", true},
    };
    for (const Case& c : cases) {
        const int row = RowOf(model, QString::fromUtf8(c.title));
        EXPECT_EQ(Cell(model, row, TMetadataGridModel::ColWaarde), QString::fromUtf8(c.value)) << c.title;
        EXPECT_EQ(Cell(model, row, TMetadataGridModel::ColValidatie), QString::fromUtf8(c.finding)) << c.title;
        EXPECT_EQ(model.data(model.index(row, TMetadataGridModel::ColValidatie), TMetadataGridModel::CriticalRole),
                  c.critical)
            << c.title;
        // The tooltip of every column is the plain-text form of that cell's displayed text.
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(Cell(model, row, column, Qt::ToolTipRole), PlainTextHint(Cell(model, row, column)))
                << "a hint is the text, as text";
        }
    }

    // Only "Waarde" can be edited; a read-only row says so for its drawing.
    const int identificatie = RowOf(model, QStringLiteral("Identificatie"));
    EXPECT_TRUE(model.data(model.index(identificatie, 1), TMetadataGridModel::NonEditRole).toBool());
    EXPECT_FALSE(model.data(model.index(RowOf(model, "Naam"), 1), TMetadataGridModel::NonEditRole).toBool());
    // Flags are checked on row 0 only, so these lines test the per-column rule and not the kind of
    // a row. Read-only rows are marked through NonEditRole instead.
    EXPECT_TRUE(model.flags(model.index(0, TMetadataGridModel::ColWaarde)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.flags(model.index(0, TMetadataGridModel::ColMetagegeven)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.flags(model.index(0, TMetadataGridModel::ColValidatie)).testFlag(Qt::ItemIsEditable));

    // The finding follows the model as soon as the cell is asked again.
    attribute.selectSingleNode(QStringLiteral("mim:naam")).setText(QString());
    const int naam = RowOf(model, QStringLiteral("Naam"));
    EXPECT_EQ(Cell(model, naam, TMetadataGridModel::ColValidatie), QStringLiteral("Waarde is verplicht"));
    EXPECT_TRUE(model.data(model.index(naam, 2), TMetadataGridModel::CriticalRole).toBool());
}

TEST(MetadataGridModel, AnEmptyItemWithADefaultTakesItWhenItsRowIsShown) {
    const DomDocument doc = OpenGridModel();
    DomNode alias = Named(doc, "mim:Objecttype", "Adres").selectSingleNode(QStringLiteral("mim:alias"));
    alias.setAttributeNS(ns::Editor, QStringLiteral("me:default"), QStringLiteral("AD"));
    // The rows are thrown away. Only the side effect of building them, the default written into
    // the empty alias, is tested.
    BuildMetadataRows(Named(doc, "mim:Objecttype", "Adres"));
    EXPECT_EQ(alias.text(), QStringLiteral("AD"));
}

TEST(MetadataGridModel, HelpAddressIsTheDocumentationAtTheAnchor) {
    const DomDocument doc = OpenGridModel();
    const DomNode persoon = Named(doc, "mim:Objecttype", "Persoon");
    // The anchor of the help address is built from the item's name. "mim:keuzen" and a null node
    // get an empty address.
    EXPECT_EQ(MetadataHelpUrl(persoon.selectSingleNode(QStringLiteral("mim:naam"))),
              QUrl(QStringLiteral("https://docs.geostandaarden.nl/mim/def-st-mim-20240613/#metagegeven-naam")));
    EXPECT_TRUE(MetadataHelpUrl(persoon.selectSingleNode(QStringLiteral("mim:keuzen"))).isEmpty());
    EXPECT_TRUE(MetadataHelpUrl(DomNode()).isEmpty());
}

// Showing a row must not rewrite what it shows: comments ("<!-- FOUT -->"), inline XHTML, references with labels
// and texts outside a list's options all stay, and the model counts as unchanged.
TEST(MetadataGridModel, ShowingEveryRowOfARealModelChangesNothing) {
    // Formal patterns are checked by Java elsewhere; here every one passes.
    const TRegExSyntaxCheck previous = SetRegExSyntaxCheck([](const QString&) {
        // The replacement check passes every pattern, so findings do not depend on an external
        // checker. The previous check is restored after the loop.
        return TRegExCheckResult{true, {}, {}};
    });
    for (const char* name : {"Fietsenwinkel.xml", "Fietsenwinkel-relatiesoort.xml"}) {
        const QString path = RealDataPath(QStringLiteral("models/mim-1.2/") + QString::fromUtf8(name));
        SKIP_WITHOUT_REAL_DATA(path);
        const DomDocument doc = OpenMimXmlFile(path, ModelTemplates());
        // The whole serialized document is the baseline, so any rewrite shows up, including
        // comments, inline markup and reference labels.
        const QString before = doc.xml();
        int rows = 0;
        for (const DomNode& element : doc.selectNodes(QStringLiteral("//*[@me:nodeType = 'modelelement']"))) {
            // A new grid model is made for each element, so no state carries over between
            // elements.
            TMetadataGridModel model;
            model.SetRows(BuildMetadataRows(element));
            for (int row = 0; row < model.rowCount(); ++row, ++rows) {
                for (int column = 0; column < model.columnCount(); ++column) {
                    // Every cell is read with the display role and the result is discarded. Only
                    // the reading's effect on the document matters.
                    model.data(model.index(row, column));
                }
            }
        }
        // A floor on the number of rows read keeps the equality below from passing when the
        // selection matches nothing.
        EXPECT_GT(rows, 1000) << name;
        EXPECT_EQ(doc.xml(), before) << name;
    }
    SetRegExSyntaxCheck(previous);
}
