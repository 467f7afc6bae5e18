// The editing rules: which commands a node allows, which elements may be added below a wrapper, and what add, cut,
// copy, paste, delete and move do to the model document.

#include "Constants.h"
#include "ModelTree.h"
#include "RecordingDialogs.h"
#include "TreeFixtures.h"
#include "Validators.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

// A fresh shop model opened in the given variant, with an editor bound to it and to the
// metamodel's templates. Every case builds its own Editor, so an edit in one case never leaks into
// the next. Since doc is declared before editor, it is constructed first and destroyed last.
struct Editor {
    explicit Editor(const QString& variant) : doc(OpenShopModel(variant)) {
        editor.SetDocuments(doc, ModelTemplates().MetamodelDoc);
    }
    // Looks up the single node the XPath names in this Editor's document, through the same One
    // lookup that the other tests use.
    DomNode at(const QString& xpath) const { return One(doc, xpath); }
    DomDocument doc;
    TModelTreeEditor editor;
};

// These XPaths select by name rather than by position, so they still find their element after a
// move. For example, Klant is still found after it is cut out of Kern and pasted into Extra.
const QString Fiets = QStringLiteral("//mim:Objecttype[mim:naam = 'Fiets']");
const QString Klant = QStringLiteral("//mim:Objecttype[mim:naam = 'Klant']");
const QString KernObjecttypen = QStringLiteral("//mim:Domein[mim:naam = 'Kern']/mim:objecttypen");
const QString ExtraObjecttypen = QStringLiteral("//mim:Domein[mim:naam = 'Extra']/mim:objecttypen");

// Puts all six flags into one string, so a failing row shows every flag at once instead of only
// the first one that differs.
QString flags(const TEditEnablement& e) {
    return QStringLiteral("delete=%1 cut=%2 copy=%3 paste=%4 up=%5 down=%6")
        .arg(e.Delete)
        .arg(e.Cut)
        .arg(e.Copy)
        .arg(e.Paste)
        .arg(e.MoveUp)
        .arg(e.MoveDown);
}

// Fills TEditEnablement in its member order (delete, cut, copy, paste, up, down) and formats it
// through flags, so the expected and actual strings are built the same way.
QString expected(bool del, bool cut, bool copy, bool paste, bool up, bool down) {
    return flags(TEditEnablement{del, cut, copy, paste, up, down});
}

// Paste is false in every row because nothing is cut or copied yet. The other five flags depend on
// the node. Wrappers, metadata and the root allow nothing. Moving follows sibling position: the
// first object type may only move down and the last only up. An attribute type in a choice of two
// refuses delete and cut, while one in a choice of three allows them.
TEST(ModelTreeEditing, EnablementTable) {
    struct Case {
        const char* name;
        QString variant;
        QString xpath;
        // The expected enablement, already formatted by expected().
        QString flags;
    } cases[] = {
        {"information model", RelatiesoortLeidend, "/*", expected(false, false, false, false, false, false)},
        {"wrapper", RelatiesoortLeidend, KernObjecttypen, expected(false, false, false, false, false, false)},
        {"metadata", RelatiesoortLeidend, Fiets + "/mim:naam", expected(false, false, false, false, false, false)},
        {"first object type", RelatiesoortLeidend, Fiets, expected(true, true, true, false, false, true)},
        {"last object type", RelatiesoortLeidend, Klant, expected(true, true, true, false, true, false)},
        {"middle attribute type", RelatiesoortLeidend, "//mim:Attribuutsoort[mim:naam = 'kleur']",
         expected(true, true, true, false, true, true)},
        {"attribute type in a choice of two", RelatiesoortLeidend,
         "//mim:KeuzeAttributen[mim:naam = 'twee']//mim:Attribuutsoort[mim:naam = 'a']",
         expected(false, false, true, false, false, true)},
        {"attribute type in a choice of three", RelatiesoortLeidend,
         "//mim:KeuzeAttributen[mim:naam = 'drie']//mim:Attribuutsoort[mim:naam = 'a']",
         expected(true, true, true, false, false, true)},
        {"target role where the role leads (\"/*\")", RelatierolLeidend, "//mim:Doel",
         expected(false, false, true, false, false, false)},
        {"relation type (no move among one)", RelatierolLeidend, "//mim:Relatiesoort",
         expected(true, true, true, false, false, false)},
        {"domain", RelatiesoortLeidend, "//mim:Domein[mim:naam = 'Kern']",
         expected(true, true, true, false, false, true)},
    };
    for (const Case& c : cases) {
        // A new model for each row, so the rows cannot affect one another.
        Editor e(c.variant);
        EXPECT_EQ(flags(e.editor.Enablement(e.at(c.xpath))), c.flags) << c.name;
    }
    // A null node must give an all-false enablement, not an error.
    Editor e(RelatiesoortLeidend);
    EXPECT_EQ(flags(e.editor.Enablement(DomNode())), expected(false, false, false, false, false, false));
}

// Paste depends on both the pending action and the target wrapper. It is offered only where the
// wrapper accepts the pending element's kind. A wrapper inside a cut element refuses it, so
// cutting Kern disables paste into Kern's own objecttypen.
TEST(ModelTreeEditing, PasteIsOfferedWhereTheWrapperTakesThePendingKind) {
    struct Case {
        const char* name;
        // True cuts the source; false copies it.
        bool cut; // else copy
        QString source;
        QString target;
        bool paste;
    } cases[] = {
        {"cut object type, other domain's object types", true, Klant, ExtraObjecttypen, true},
        {"copy object type, its own wrapper", false, Klant, KernObjecttypen, true},
        {"object type into attribute types", false, Klant, Fiets + "/mim:attribuutsoorten", false},
        {"into a model element", false, Klant, "//mim:Domein[mim:naam = 'Extra']", false},
        {"cut element, wrapper inside it", true, "//mim:Domein[mim:naam = 'Kern']",
         "//mim:Domein[mim:naam = 'Kern']/mim:objecttypen", false},
        {"attribute type into a choice of two", true, "//mim:Attribuutsoort[mim:naam = 'maat']",
         "//mim:KeuzeAttributen[mim:naam = 'twee']/mim:keuzeAttributen", true},
    };
    for (const Case& c : cases) {
        Editor e(RelatiesoortLeidend);
        // Checked before the cut or copy, so the later expectation shows the effect of the pending
        // element and not the target alone.
        EXPECT_FALSE(e.editor.Enablement(e.at(c.target)).Paste) << c.name << ": nothing pending";
        if (c.cut) {
            e.editor.Cut(e.at(c.source));
        } else {
            e.editor.Copy(e.at(c.source));
        }
        EXPECT_EQ(e.editor.Enablement(e.at(c.target)).Paste, c.paste) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Child templates

QStringList describe(const DomNodeList& templates) {
    // Each template appears as its node name, followed by its rmtVariant in parentheses when it
    // has one, e.g. "mim:Bron (Relatiesoort leidend)". The order is kept, so the cases also check
    // the order in which templates are offered.
    QStringList result;
    for (const DomNode& t : templates) {
        const QString variant = GetEditorAttribute(t, QStringLiteral("rmtVariant"));
        result.append(variant.isEmpty() ? t.nodeName() : t.nodeName() + " (" + variant + ")");
    }
    return result;
}

// The offered templates depend on the wrapper, the model variant and what the wrapper already
// holds. A datatype that already has a supertype is offered none. Once the target role is present,
// only Bron remains. Without a variant, relation types get no templates. A model element that is
// not a wrapper gets none.
TEST(ModelTreeEditing, ChildTemplatesOfTheFiveStylesheetsInEachVariant) {
    struct Case {
        const char* name;
        QString variant;
        QString wrapper;
        QStringList templates;
    } cases[] = {
        {"supertypes of a datatype without one",
         RelatiesoortLeidend,
         "//mim:PrimitiefDatatype[mim:naam = 'Tekst']/mim:supertypen",
         {"mim:GeneralisatieDatatypen"}},
        {"supertypes of a datatype with one",
         RelatiesoortLeidend,
         "//mim:PrimitiefDatatype[mim:naam = 'Code']/mim:supertypen",
         {}},
        {"supertypes, role variant",
         RelatierolLeidend,
         "//mim:PrimitiefDatatype[mim:naam = 'Tekst']/mim:supertypen",
         {"mim:GeneralisatieDatatypen"}},
        {"choices",
         RelatiesoortLeidend,
         "//mim:Domein[mim:naam = 'Kern']/mim:keuzen",
         {"mim:KeuzeAttributen", "mim:KeuzeRelatiedoelen", "mim:KeuzeDatatypen"}},
        {"choices, role variant",
         RelatierolLeidend,
         "//mim:Domein[mim:naam = 'Kern']/mim:keuzen",
         {"mim:KeuzeAttributen", "mim:KeuzeRelatiedoelen", "mim:KeuzeDatatypen"}},
        {"relation class, none yet",
         RelatiesoortLeidend,
         "//mim:Relatiesoort/mim:relatieklasse",
         {"mim:Relatieklasse"}},
        {"relation class, role variant",
         RelatierolLeidend,
         "//mim:Relatiesoort/mim:relatieklasse",
         {"mim:Relatieklasse"}},
        {"roles, none yet",
         RelatiesoortLeidend,
         "//mim:Relatiesoort/mim:relatierollen",
         {"mim:Bron (Relatiesoort leidend)", "mim:Doel (Relatiesoort leidend)"}},
        {"roles, target role present",
         RelatierolLeidend,
         "//mim:Relatiesoort/mim:relatierollen",
         {"mim:Bron (Relatierol leidend)"}},
        {"relation types",
         RelatiesoortLeidend,
         Fiets + "/mim:relatiesoorten",
         {"mim:Relatiesoort (Relatiesoort leidend)"}},
        {"relation types, role variant",
         RelatierolLeidend,
         Fiets + "/mim:relatiesoorten",
         {"mim:Relatiesoort (Relatierol leidend)"}},
        {"relation types, no variant", QString(), Fiets + "/mim:relatiesoorten", {}},
        {"datatypes through me:childs",
         RelatiesoortLeidend,
         "//mim:Domein[mim:naam = 'Kern']/mim:datatypen",
         {"mim:Referentielijst", "mim:Codelijst", "mim:Enumeratie", "mim:GestructureerdDatatype",
          "mim:PrimitiefDatatype"}},
        {"a model element has none", RelatiesoortLeidend, Fiets, {}},
    };
    // Each case opens its own model, so a wrapper's contents come only from the fixture.
    for (const Case& c : cases) {
        Editor e(c.variant);
        EXPECT_EQ(describe(e.editor.GetChildTemplates(e.at(c.wrapper))), c.templates) << c.name;
    }
}

// Templates arrive with their content already filled in, not as bare elements.
TEST(ModelTreeEditing, StylesheetTemplatesCarryTheirContent) {
    // A new choice between attribute types comes with two unnamed attribute types.
    Editor soort(RelatiesoortLeidend);
    const DomNodeList keuzen = soort.editor.GetChildTemplates(soort.at("//mim:Domein[mim:naam = 'Kern']/mim:keuzen"));
    // Three templates, and the attribute choice comes first, as the child-template cases show; so
    // keuzen[0] is the attribute choice.
    ASSERT_EQ(keuzen.size(), 3);
    const DomNodeList attributes = keuzen[0].selectNodes("mim:keuzeAttributen/mim:Attribuutsoort");
    ASSERT_EQ(attributes.size(), 2);
    for (const DomNode& attribute : attributes) {
        EXPECT_EQ(attribute.selectNodes("mim:naam").size(), 1);
        EXPECT_EQ(SelectNodeText(attribute, "mim:naam", "absent"), QString());
        // Marks the elements that Add later gives an id, as the descendant-or-self query in the
        // add test shows.
        EXPECT_EQ(GetEditorAttribute(attribute, "hasIdAttr"), "true");
    }
    EXPECT_EQ(GetEditorAttribute(keuzen[0].selectSingleNode("mim:keuzeAttributen"), "title"), "Attribuutsoorten");

    // Where the role leads, a new relation type holds its target role; where the relation type leads, its roles
    // wrapper is empty.
    const DomNode soortRelation = soort.editor.GetChildTemplates(soort.at(Fiets + "/mim:relatiesoorten")).value(0);
    // In the relation-type-leading variant, a new relation type's roles wrapper has no child
    // elements.
    EXPECT_EQ(CountChildElements(soortRelation.selectSingleNode("mim:relatierollen")), 0);

    Editor rol(RelatierolLeidend);
    const DomNode rolRelation = rol.editor.GetChildTemplates(rol.at(Fiets + "/mim:relatiesoorten")).value(0);
    const DomNode roles = rolRelation.selectSingleNode("mim:relatierollen");
    EXPECT_EQ(GetEditorAttribute(roles, "title"), "Rollen");
    // The role variant's roles wrapper names the stylesheet that supplies its own child templates.
    EXPECT_EQ(GetEditorAttribute(roles, "childsXslt"), "XSLT_ADD_TEMPLATES_RELATIEROLLEN");
    ASSERT_EQ(roles.childElements().size(), 1);
    EXPECT_EQ(roles.childElements()[0].nodeName(), "mim:Doel");
    EXPECT_EQ(GetEditorAttribute(roles.childElements()[0], "rmtVariant"), RelatierolLeidend);
    EXPECT_EQ(GetEditorAttribute(roles.childElements()[0], "cantDelete"), "/*");
}

// ---------------------------------------------------------------------------------------------------------------
// The commands

QStringList allIds(const DomDocument& doc) {
    // Keeps duplicates and document order, so uniqueness can be checked by comparing the list with
    // a set built from it.
    return SelectNodeTexts(doc.asNode(), "//@id");
}

void expectIdsUnique(const DomDocument& doc) {
    const QStringList ids = allIds(doc);
    // The counts match only when no id repeats. For ids {a, b, a}, the set holds 2 and the list 3,
    // so the check fails.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
}

void expectNoDanglingReference(const DomDocument& doc) {
    for (const DomNode& href : doc.selectNodes("//@xlink:href")) {
        // Each href has the form "#id". mid(1) drops the leading character, and the remaining id
        // must name an element still in the document.
        EXPECT_FALSE(FindElementById(doc, href.text().mid(1)).isNull()) << href.text().toStdString();
    }
}

// Runs once for each variant. Ids are taken once before any add, so every new id must differ from
// the fixture's ids. Ids given by later adds are checked against each other by expectIdsUnique at
// the end.
TEST(ModelTreeEditing, AddGivesTheNewElementAndItsDescendantsFreshIds) {
    for (const QString& variant : {RelatiesoortLeidend, RelatierolLeidend}) {
        Editor e(variant);
        const QStringList before = allIds(e.doc);
        struct Case {
            QString wrapper;
            int templateIndex;
            // For example, a new attribute choice counts 3 (the choice and its two attribute
            // types). A relation type counts 2 in the role variant because it brings its target
            // role.
            int idCount; // the new element and its descendants that must have an id
        } cases[] = {
            {KernObjecttypen, 0, 1},
            {"//mim:Domein[mim:naam = 'Kern']/mim:keuzen", 0, 3},
            {Fiets + "/mim:relatiesoorten", 0, variant == RelatierolLeidend ? 2 : 1},
            {"//mim:Relatiesoort[mim:naam = 'eigenaar']/mim:relatieklasse", 0, 1},
        };
        for (const Case& c : cases) {
            const DomNode wrapper = e.at(c.wrapper);
            const DomNode added = e.editor.Add(wrapper, e.editor.GetChildTemplates(wrapper).value(c.templateIndex));
            ASSERT_FALSE(added.isNull());
            // A new element is appended as the wrapper's last child.
            EXPECT_EQ(wrapper.lastChild(), added);
            const DomNodeList withId = added.selectNodes("descendant-or-self::*[@me:hasIdAttr = 'true']");
            EXPECT_EQ(withId.size(), c.idCount) << c.wrapper.toStdString();
            for (const DomNode& element : withId) {
                const QString id = element.attribute("id");
                EXPECT_TRUE(UuidForm.match(id).hasMatch()) << id.toStdString();
                EXPECT_FALSE(before.contains(id));
                // An added element's identification is derived from its own new id.
                EXPECT_EQ(SelectNodeText(element, "mim:identificatie"), "urn:uuid:" + id);
            }
        }
        expectIdsUnique(e.doc);
        // Each wrapper that offered a single element takes it once.
        EXPECT_TRUE(
            e.editor.GetChildTemplates(e.at("//mim:Relatiesoort[mim:naam = 'eigenaar']/mim:relatieklasse")).isEmpty());
    }
}

// Two constraints are added to the same wrapper. Each must get its own identification, even though
// a constraint has no id to derive it from.
TEST(ModelTreeEditing, AddFillsEveryIdentificationAtOnce) {
    // A constraint has no id of its own; its identification must still be filled, or the finding on it could never
    // be mended (the row is read-only).
    Editor e(RelatiesoortLeidend);
    struct Case {
        QString wrapper;
        QString kind;
    } cases[] = {
        {Fiets + "/mim:constraints", "Constraint"},
        {Fiets + "/mim:constraints", "Constraint"},
        {KernObjecttypen, "Objecttype"},
    };
    QStringList seen;
    for (const Case& c : cases) {
        DomNode wrapper = e.at(c.wrapper);
        const DomNode added = e.editor.Add(wrapper, e.editor.GetChildTemplates(wrapper).value(0));
        ASSERT_EQ(added.localName(), c.kind);
        const DomNode identificatie = added.selectSingleNode("mim:identificatie");
        ASSERT_FALSE(identificatie.isNull()) << c.kind.toStdString();
        const QString text = identificatie.text();
        // mid(9) skips the nine characters of "urn:uuid:", so the UUID form is checked on the rest
        // alone.
        EXPECT_TRUE(text.startsWith("urn:uuid:") && UuidForm.match(text.mid(9)).hasMatch()) << text.toStdString();
        EXPECT_FALSE(seen.contains(text)) << "shared identification " << text.toStdString();
        seen.append(text);
        QString msg;
        bool critical = false;
        // The identification must pass the same validator that reports findings. The two null
        // contexts are enough for this check.
        EXPECT_TRUE(TCustomValidator::IsValid(identificatie, msg, critical, nullptr, nullptr)) << msg.toStdString();
    }
}

// A cut moves the same node object, so its id and every reference to it stay valid. SourceParent
// reports the old wrapper, so a caller can refresh both ends of the move.
TEST(ModelTreeEditing, CutAndPasteMovesTheElementItself) {
    Editor e(RelatiesoortLeidend);
    const DomNode klant = e.at(Klant);
    const QString id = klant.attribute("id");
    e.editor.Cut(klant);
    const TModelTreeEditor::TPasteResult result = e.editor.Paste(e.at(ExtraObjecttypen));
    EXPECT_EQ(result.Pasted, klant);
    EXPECT_EQ(result.SourceParent, e.at(KernObjecttypen));
    EXPECT_EQ(ChildNames(e.at(KernObjecttypen)), QStringList{"Fiets"});
    EXPECT_EQ(ChildNames(e.at(ExtraObjecttypen)), (QStringList{"Winkel", "Klant"}));
    EXPECT_EQ(klant.attribute("id"), id);
    // A successful paste clears the pending action.
    EXPECT_EQ(e.editor.EditAction(), eaNone);
    expectNoDanglingReference(e.doc);

    // Each cut is pasted once.
    EXPECT_TRUE(e.editor.Paste(e.at(KernObjecttypen)).Pasted.isNull());
    // The refused second paste leaves Kern unchanged.
    EXPECT_EQ(ChildNames(e.at(KernObjecttypen)), QStringList{"Fiets"});
}

// A copy gets new ids. Its identifications and xlink references keep the source's values, so the
// copy still points at the original targets. This differs from Add, where the identification is
// built from the new id.
TEST(ModelTreeEditing, CopyGetsNewIdsButKeepsIdentificationsAndReferences) {
    Editor e(RelatiesoortLeidend);
    const DomNode fiets = e.at(Fiets);
    const QString sourceXml = fiets.xml();
    const QStringList before = allIds(e.doc);
    e.editor.Copy(fiets);
    const DomNode copy = e.editor.Paste(e.at(ExtraObjecttypen)).Pasted;
    ASSERT_FALSE(copy.isNull());
    // Pasting a copy leaves the source byte-for-byte unchanged.
    EXPECT_EQ(fiets.xml(), sourceXml);
    EXPECT_EQ(ChildNames(e.at(ExtraObjecttypen)), (QStringList{"Winkel", "Fiets"}));

    const DomNodeList copiedIds = copy.selectNodes(".//@id");
    ASSERT_EQ(copiedIds.size(), 5); // object type, three attribute types, relation type
    for (const DomNode& id : copiedIds) {
        EXPECT_TRUE(UuidForm.match(id.text()).hasMatch());
        EXPECT_FALSE(before.contains(id.text()));
    }
    expectIdsUnique(e.doc);
    EXPECT_EQ(SelectNodeTexts(copy, ".//mim:identificatie"), SelectNodeTexts(fiets, ".//mim:identificatie"));
    EXPECT_EQ(SelectNodeTexts(copy, ".//@xlink:href"), SelectNodeTexts(fiets, ".//@xlink:href"));
    expectNoDanglingReference(e.doc);
    // A copy, too, is pasted only once.
    EXPECT_TRUE(e.editor.Paste(e.at(ExtraObjecttypen)).Pasted.isNull());
}

// Each loop pass cuts again, because a refused paste also clears the pending cut. The document
// must stay exactly as it was.
TEST(ModelTreeEditing, ACutElementIsNeverPastedIntoItself) {
    Editor e(RelatiesoortLeidend);
    const QString before = e.doc.xml();
    const DomNode kern = e.at("//mim:Domein[mim:naam = 'Kern']");
    for (const QString& target : {QStringLiteral("//mim:Domein[mim:naam = 'Kern']"), KernObjecttypen}) {
        e.editor.Cut(kern);
        EXPECT_TRUE(e.editor.Paste(e.at(target)).Pasted.isNull());
        EXPECT_EQ(e.editor.EditAction(), eaNone);
        EXPECT_EQ(e.doc.xml(), before);
    }
    // A copy may go below its source: the clone is a new element.
    e.editor.Copy(e.at(Klant));
    EXPECT_FALSE(e.editor.Paste(e.at(KernObjecttypen)).Pasted.isNull());
    // The copy is appended after the original, giving two Klant children.
    EXPECT_EQ(ChildNames(e.at(KernObjecttypen)), (QStringList{"Fiets", "Klant", "Klant"}));
}

// Each delete first asks for confirmation, naming the element's kind and name; an unnamed element
// gets empty quotes. Answering no cancels the delete. A direct reference to the element refuses
// the delete and adds an information message. References to its descendants, or from inside a
// deleted domain, do not block it.
TEST(ModelTreeEditing, DeleteAsksAndRefusesWhileReferenced) {
    struct Case {
        const char* name;
        QString xpath;
        bool answer;
        QString question;
        TModelTreeEditor::TDeleteOutcome outcome;
    } cases[] = {
        {"answered Nee", "//mim:Attribuutsoort[mim:naam = 'kleur']", false,
         "Weet je zeker dat je Attribuutsoort \"kleur\" wilt verwijderen?",
         TModelTreeEditor::TDeleteOutcome::Cancelled},
        {"unreferenced", "//mim:Attribuutsoort[mim:naam = 'kleur']", true,
         "Weet je zeker dat je Attribuutsoort \"kleur\" wilt verwijderen?", TModelTreeEditor::TDeleteOutcome::Deleted},
        {"referenced by a relation type", Klant, true, "Weet je zeker dat je Objecttype \"Klant\" wilt verwijderen?",
         TModelTreeEditor::TDeleteOutcome::Referenced},
        {"element without a name", "//mim:GeneralisatieDatatypen", true,
         "Weet je zeker dat je Generalisatie \"\" wilt verwijderen?", TModelTreeEditor::TDeleteOutcome::Deleted},
        // Kern holds Tekst, which Winkel in Extra refers to; only references to Kern itself count, and validation
        // reports the dangling one afterwards.
        {"a descendant referenced from outside", "//mim:Domein[mim:naam = 'Kern']", true,
         "Weet je zeker dat je Domein \"Kern\" wilt verwijderen?", TModelTreeEditor::TDeleteOutcome::Deleted},
        // Extra's only references point out of it, and Fiets's reference to Klant stays inside Fiets's domain.
        {"references only from inside", "//mim:Domein[mim:naam = 'Extra']", true,
         "Weet je zeker dat je Domein \"Extra\" wilt verwijderen?", TModelTreeEditor::TDeleteOutcome::Deleted},
    };
    for (const Case& c : cases) {
        Editor e(RelatiesoortLeidend);
        RecordingDialogs dialogs;
        dialogs.answers = {c.answer};
        const DomNode element = e.at(c.xpath);
        const DomNode parent = element.parentNode();
        const QString before = e.doc.xml();
        const QString name = SelectNodeText(element, "mim:naam");
        EXPECT_EQ(e.editor.Delete(element), c.outcome) << c.name;
        ASSERT_GE(dialogs.entries.size(), 1) << c.name;
        EXPECT_EQ(dialogs.entries[0].type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(dialogs.entries[0].text, c.question) << c.name;
        if (c.outcome == TModelTreeEditor::TDeleteOutcome::Referenced) {
            ASSERT_EQ(dialogs.entries.size(), 2);
            EXPECT_EQ(dialogs.entries[1].type, TMsgDlgType::mtInformation);
            EXPECT_EQ(dialogs.entries[1].text, DeleteReferencedMessage);
        } else {
            EXPECT_EQ(dialogs.entries.size(), 1);
        }
        if (c.outcome == TModelTreeEditor::TDeleteOutcome::Deleted) {
            // The deleted element is detached from the tree but not destroyed.
            EXPECT_TRUE(element.parentNode().isNull()) << c.name;
            EXPECT_FALSE(parent.childElements().contains(element));
            // A holder of the removed element (history, clipboard, findings) can still read it.
            EXPECT_FALSE(element.nodeName().isEmpty());
            EXPECT_EQ(SelectNodeText(element, "mim:naam"), name);
        } else {
            EXPECT_EQ(e.doc.xml(), before) << c.name;
        }
    }
    // Pins the exact wording of the message, as it is shown to the user.
    EXPECT_EQ(DeleteReferencedMessage, "Het geselecteerde modelelement kan niet worden verwijderd omdat er naar "
                                       "verwezen wordt vanuit andere modelelement");
}

TEST(ModelTreeEditing, DeleteLooksForReferencesToTheElementItselfAnywhere) {
    Editor e(RelatiesoortLeidend);
    // Fiets's relation type now points at Fiets itself: a reference from inside the element still counts.
    const DomNode fiets = e.at(Fiets);
    // Points the relation type inside Fiets at Fiets itself. The first delete below shows that a
    // self-reference still blocks deletion.
    DomNode ref = e.at("//mim:Relatiesoort[mim:naam = 'eigenaar']/mim:doel/mim-ref:ObjecttypeRef");
    ref.setAttributeNS(XLinkNamespace, "xlink:href", "#" + fiets.attribute("id"));
    RecordingDialogs dialogs;
    // Enough positive answers for both of the deletes below.
    dialogs.answers = {true, true};
    EXPECT_EQ(e.editor.Delete(fiets), TModelTreeEditor::TDeleteOutcome::Referenced);
    ASSERT_EQ(dialogs.entries.size(), 2);
    EXPECT_EQ(dialogs.entries[1].text, DeleteReferencedMessage);
    // Nothing refers to Klant any more; a reference to text that merely begins with its id does not count.
    const DomNode klant = e.at(Klant);
    // The href now holds Klant's id with one extra character appended. Only an exact id match
    // counts as a reference.
    ref.setAttributeNS(XLinkNamespace, "xlink:href", "#" + klant.attribute("id") + "x");
    EXPECT_EQ(e.editor.Delete(klant), TModelTreeEditor::TDeleteOutcome::Deleted);
    EXPECT_TRUE(klant.parentNode().isNull());
}

// The inner block destroys the Editor, and with it the model, before SUCCEED. The test's real
// check is that this teardown completes.
TEST(ModelTreeEditing, DeletingTheDomainOfAnAddedElementThenReleasingTheModel) {
    // The added attribute type was pooled when its template was imported, and lies inside the removed domain when
    // the model goes; under AddressSanitizer a release that reads or frees it twice fails here.
    {
        Editor e(RelatiesoortLeidend);
        RecordingDialogs dialogs;
        dialogs.answers = {true};
        const DomNode wrapper = e.at("//mim:Objecttype[mim:naam = 'Winkel']/mim:attribuutsoorten");
        DomNode added = e.editor.Add(wrapper, e.editor.GetChildTemplates(wrapper).value(0));
        ASSERT_EQ(added.localName(), "Attribuutsoort");
        const DomNode extra = e.at("//mim:Domein[mim:naam = 'Extra']");
        ASSERT_EQ(e.editor.Delete(extra), TModelTreeEditor::TDeleteOutcome::Deleted);
        // The added node is still held after its ancestor domain was removed; it is released
        // together with the model at the end of the block.
        EXPECT_TRUE(added.isSameOrDescendantOf(extra));
    }
    SUCCEED();
}

// A move works only within the element's own wrapper. Moving the first sibling up or the last one
// down returns false and leaves the order unchanged. For example, moving kleur down swaps it with
// maat, so the order becomes merk, maat, kleur.
TEST(ModelTreeEditing, MoveAmongElementSiblings) {
    Editor e(RelatiesoortLeidend);
    const QString wrapper = Fiets + "/mim:attribuutsoorten";
    auto attribute = [&](const char* name) {
        return e.at(QStringLiteral("//mim:Attribuutsoort[mim:naam = '%1']").arg(name));
    };
    EXPECT_FALSE(e.editor.MoveUp(attribute("merk")));
    EXPECT_FALSE(e.editor.MoveDown(attribute("maat")));
    EXPECT_EQ(ChildNames(e.at(wrapper)), (QStringList{"merk", "kleur", "maat"}));
    // The last-but-one goes to the end.
    EXPECT_TRUE(e.editor.MoveDown(attribute("kleur")));
    EXPECT_EQ(ChildNames(e.at(wrapper)), (QStringList{"merk", "maat", "kleur"}));
    EXPECT_TRUE(e.editor.MoveUp(attribute("maat")));
    EXPECT_EQ(ChildNames(e.at(wrapper)), (QStringList{"maat", "merk", "kleur"}));
    EXPECT_TRUE(e.editor.MoveDown(attribute("maat")));
    EXPECT_EQ(ChildNames(e.at(wrapper)), (QStringList{"merk", "maat", "kleur"}));
    // A move changes only the order of siblings, so every reference must still resolve.
    expectNoDanglingReference(e.doc);
}

} // namespace
