// The open model without a window and without Java: what each way an open can end leaves behind, the new model,
// the change test, and what needs a model when none is open.

#include "OpenModel.h"
#include "Constants.h"
#include "Errors.h"
#include "ModelChanges.h"
#include "ModelIO.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"
#include "XmlHelpers.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace trevolo;
using namespace trevolo::test;

namespace {

class OpenModelTest : public ::testing::Test {
protected:
    void SetUp() override { model.LoadResources(); }
    QString write(const QString& name, const QString& text) {
        const QString path = dir.filePath(name);
        WriteTextFile(path, text);
        return path;
    }

    QTemporaryDir dir;
    RecordingDialogs dialogs;
    TOpenModel model;
};

const QString Minimal = FixturePath(QStringLiteral("xsd/minimaal-relatiesoort.xml"));

} // namespace

// Every open begins by dropping the model before it; how it ends decides the file name and what the user was told.
TEST_F(OpenModelTest, WhatEachOpenLeaves) {
    const QString mim11 = write(QStringLiteral("oud.xml"),
                                QStringLiteral("<Informatiemodel xmlns='http://www.geostandaarden.nl/mim/mim-core/1.1'>"
                                               "<naam>Oud</naam></Informatiemodel>"));
    const QString foreign =
        write(QStringLiteral("vreemd.xml"), QStringLiteral("<Informatiemodel xmlns='urn:iets-anders'><naam>x</naam>"
                                                           "</Informatiemodel>"));
    const QString broken = write(QStringLiteral("kapot.xml"), QStringLiteral("dit is <geen xml"));
    const QString missing = dir.filePath(QStringLiteral("weg.xml"));
    struct Case {
        const char* name;
        QString file;
        bool opens;
        QString fileNameAfter;
        QString told;   // the one message or question, empty for none
        QString raises; // the start of the exception's message, empty when nothing is raised
    } cases[] = {
        {"MIM 1.2", Minimal, true, Minimal, {}, {}},
        {"MIM 1.1, conversion declined", mim11, false, {}, ConvertMim11Question, {}},
        {"no MIM model", foreign, false, {}, NotAMimModelMessage, {}},
        {"not XML", broken, false, broken, {}, QStringLiteral("Het bestand %1 kon niet worden gelezen als model")},
        {"missing", missing, false, missing, {}, QStringLiteral("Het bestand %1 bestaat niet (meer).")},
    };
    // The window's hourglass: every open runs inside one busy scope, which ends also when the open raises. The
    // answers kept for an opened model are found inside it too: on a large model that takes a walk.
    int busyBegun = 0;
    int busyEnded = 0;
    bool answersKeptInScope = false;
    model.SetBusyScope([&](const std::function<void()>& work) {
        ++busyBegun;
        const auto end = qScopeGuard([&] { ++busyEnded; });
        work();
        const TModelAnswers* answers = model.Changes().Answers();
        answersKeptInScope = answers != nullptr && answers->ModelDoc().raw() == model.ModelDoc().raw();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(model.Open(Minimal, mtXML));
        busyBegun = busyEnded = 0;
        answersKeptInScope = false;
        dialogs.entries.clear();
        dialogs.answers = {false};
        bool opened = false;
        QString raised;
        try {
            opened = model.Open(c.file, mtXMLorRDFXML);
        } catch (const ETrevoloError& error) {
            raised = error.message();
        }
        EXPECT_EQ(busyBegun, 1);
        EXPECT_EQ(busyEnded, 1);
        EXPECT_EQ(answersKeptInScope, c.opens);
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(model.IsOpen(), c.opens);
        EXPECT_EQ(model.FileName(), c.fileNameAfter);
        EXPECT_EQ(dialogs.texts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
        if (c.raises.isEmpty()) {
            EXPECT_TRUE(raised.isEmpty()) << raised.toStdString();
        } else {
            EXPECT_TRUE(raised.startsWith(c.raises.arg(c.file))) << raised.toStdString();
        }
    }
}

TEST_F(OpenModelTest, OpenedModelIsUnchangedUntilItsTextChanges) {
    ASSERT_TRUE(model.Open(Minimal, mtXMLorRDFXML));
    EXPECT_EQ(model.SerializationType(), mtXML);
    EXPECT_FALSE(model.MetamodelDoc().isNull());
    EXPECT_FALSE(model.IsChanged());
    DomNode name = model.ModelDoc().selectSingleNode(QStringLiteral("/*/mim:naam"));
    name.setText(QStringLiteral("Anders"));
    EXPECT_TRUE(model.IsChanged());
    name.setText(QStringLiteral("Winkel"));
    EXPECT_FALSE(model.IsChanged());

    model.Close();
    EXPECT_FALSE(model.IsOpen());
    EXPECT_TRUE(model.FileName().isEmpty());
    EXPECT_FALSE(model.IsChanged());
    EXPECT_TRUE(model.ConfirmClose());
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

// An editor that works on an element for longer than one call (the rich-text editor, while the modeller types) holds
// the model's document: meanwhile the model is not let go, and nobody is asked. The model is held until the last hold
// is gone; a hold on another document is no hold on the model.
TEST_F(OpenModelTest, AHeldModelIsNotLetGo) {
    ASSERT_TRUE(model.Open(Minimal, mtXML));
    model.ModelDoc().selectSingleNode(QStringLiteral("/*/mim:naam")).setText(QStringLiteral("Anders"));
    dialogs.answers = QList<bool>(6, true);
    {
        const TModelHold hold(model.ModelDoc());
        {
            const TModelHold again(model.ModelDoc());
            EXPECT_FALSE(model.ConfirmClose());
        }
        EXPECT_TRUE(IsModelHeld(model.ModelDoc()));
        EXPECT_FALSE(model.ConfirmClose());
        EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    }
    EXPECT_FALSE(IsModelHeld(model.ModelDoc()));
    const DomDocument other = CreateDomDocument();
    const TModelHold elsewhere(other);
    EXPECT_TRUE(IsModelHeld(other));
    EXPECT_FALSE(IsModelHeld(model.ModelDoc()));
}

TEST_F(OpenModelTest, NewModelHasNoFileAndCountsAsChanged) {
    ASSERT_TRUE(model.Open(Minimal, mtXML));
    int busy = 0;
    model.SetBusyScope([&](const std::function<void()>& work) {
        ++busy;
        work();
    });
    ASSERT_TRUE(model.New(QStringLiteral("Mijn <model>"), QStringLiteral("Relatierol leidend"), mtRDFTurtle));
    EXPECT_TRUE(model.FileName().isEmpty());
    EXPECT_EQ(model.SerializationType(), mtRDFTurtle);
    EXPECT_TRUE(model.IsChanged());
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(SelectNodeText(model.ModelDoc().documentElement(), QStringLiteral("mim:naam")),
              QStringLiteral("Mijn <model>"));
    EXPECT_EQ(SelectNodeText(model.ModelDoc().documentElement(), QStringLiteral("mim:relatiemodelleringstype")),
              QStringLiteral("Relatierol leidend"));
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

// The add-in's project export and every writer go through these: without a model they refuse instead of writing.
TEST_F(OpenModelTest, WithoutAModelNothingIsSerialisedOrWritten) {
    const QString target = dir.filePath(QStringLiteral("model.xml"));
    const std::function<void()> attempts[] = {
        [&] { model.SerializeModel(mtXML); },
        [&] { model.Save(target); },
        [&] { model.Export(target, mtRDFTurtle); },
    };
    for (const auto& attempt : attempts) {
        try {
            attempt();
            ADD_FAILURE() << "no error";
        } catch (const ETrevoloError& error) {
            EXPECT_EQ(error.message(), NoModelOpenMessage);
        }
    }
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(model.Validate(), nullptr);
    bool critical = true;
    bool nonCritical = true;
    EXPECT_FALSE(model.HasValidationErrors(critical, nonCritical));
    EXPECT_FALSE(critical);
    EXPECT_FALSE(nonCritical);
}

// The editor's attributes steer the program: an expression in me:cantDelete is evaluated whenever the element is
// selected. Those of the file never reach the model; the model has the metamodel's.
TEST_F(OpenModelTest, TheFilesEditorAttributesAreDropped) {
    const QString domein = QStringLiteral("<mim:Domein id=\"6f1c3c64-5b0e-4d8e-9a47-0c1f2b3a4d02\">");
    const QString clean = ReadTextFile(Minimal);
    ASSERT_TRUE(clean.contains(domein));
    QString hostile = clean;
    hostile.replace(domein, QStringLiteral("<mim:Domein id=\"6f1c3c64-5b0e-4d8e-9a47-0c1f2b3a4d02\" "
                                           "xmlns:me=\"urn:x-trevolo:editor\" me:title=\"Gekaapt\" me:nieuw=\"x\" "
                                           "me:cantDelete=\"//*[count(//node()[count(//node()) &gt; 0]) &gt; 0]\">"
                                           "<me:stuur>/*</me:stuur>"));
    const auto editorAttributes = [](const DomNode& element) {
        QStringList result;
        for (const DomNode& attribute : element.attributes()) {
            if (attribute.namespaceUri() == ns::Editor) {
                result.append(attribute.localName() + u'=' + attribute.text());
            }
        }
        result.sort();
        return result;
    };
    const QString path = QStringLiteral("/*/mim:domeinen/mim:Domein");
    ASSERT_TRUE(model.Open(Minimal, mtXML));
    const QStringList expected = editorAttributes(model.ModelDoc().selectSingleNode(path));
    ASSERT_FALSE(expected.isEmpty());

    ASSERT_TRUE(model.Open(write(QStringLiteral("gekaapt.xml"), hostile), mtXML));
    const DomNode opened = model.ModelDoc().selectSingleNode(path);
    ASSERT_FALSE(opened.isNull());
    EXPECT_EQ(editorAttributes(opened), expected);
    EXPECT_TRUE(GetEditorAttribute(opened, QStringLiteral("cantDelete")).isEmpty());
    EXPECT_TRUE(model.ModelDoc().selectNodes(QStringLiteral("//me:*")).isEmpty());
}

// A value with a character that no model file can hold got in some other way than the editors (an add-in, an older
// build): a save, save as or export says where it is, in the modeller's words, before anything is converted or
// written, instead of a parser's complaint about a line of a file the modeller never sees.
TEST_F(OpenModelTest, ACharacterAModelCannotHoldStopsTheWriteAndSaysWhere) {
    const QString prefix = QStringLiteral("Het model kan niet worden geschreven: ");
    const QString mend = QStringLiteral(" Wijzig die waarde; bij het wijzigen valt het teken weg.");
    const QString fiets = QStringLiteral("//mim:Objecttype[mim:naam = 'Fiets']");
    const struct {
        const char* name;
        QString node;  // the text node or attribute
        QString value; // what it gets
        QString message;
    } cases[] = {
        {"a text value", fiets + QStringLiteral("/mim:herkomst/text()"), QStringLiteral("Ke\vrn"),
         prefix +
             QStringLiteral("Herkomst van objecttype \"Fiets\" bevat het teken U+000B, dat een model niet kan "
                            "bevatten (/Domein:Kern/Objecttype:Fiets/Herkomst).") +
             mend},
        {"rich text", QStringLiteral("//mim:Domein/mim:definitie//xhtml:b/text()"),
         QStringLiteral("kern") + QChar(0xFFFF),
         prefix +
             QStringLiteral("Definitie van domein \"Kern\" bevat het teken U+FFFF, dat een model niet kan "
                            "bevatten (/Domein:Kern/Definitie).") +
             mend},
        {"a reference", QStringLiteral("//mim:Relatiesoort/mim:doel/mim-ref:ObjecttypeRef/@xlink:href"),
         QStringLiteral("#6f1c3c64-5b0e-4d8e-9a47-0c1f2b3a4d03") + QChar(0x1F),
         prefix +
             QStringLiteral("Doel van relatiesoort \"onderdeel van\" bevat het teken U+001F, dat een model niet "
                            "kan bevatten (/Domein:Kern/Objecttype:Fiets/Relatiesoort:onderdeel van/Doel).") +
             mend},
        {"the name itself, shown without the character", QStringLiteral("/*/mim:naam/text()"),
         QStringLiteral("Win\fkel"),
         prefix +
             QStringLiteral("Naam van informatiemodel \"Winkel\" bevat het teken U+000C, dat een model niet kan "
                            "bevatten (/Naam).") +
             mend},
        {"an attribute of the element, in no metadatum", fiets + QStringLiteral("/@id"),
         QStringLiteral("a") + QChar(1) + u'b',
         prefix + QStringLiteral("objecttype \"Fiets\" bevat het teken U+0001, dat een model niet kan bevatten "
                                 "(/Domein:Kern/Objecttype:Fiets).")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(model.Open(Minimal, mtXML));
        DomNode node = model.ModelDoc().selectSingleNode(c.node);
        ASSERT_FALSE(node.isNull());
        node.setText(c.value);
        ASSERT_TRUE(model.IsChanged());
        const QString target = dir.filePath(QStringLiteral("model.xml"));
        const std::function<void()> writes[] = {
            [&] { model.Save(target); },
            [&] { model.Export(target, mtRDFTurtle); },
            [&] { model.SerializeModel(mtXML); },
        };
        for (const auto& write : writes) {
            try {
                write();
                ADD_FAILURE() << "written";
            } catch (const EModelError& error) {
                EXPECT_EQ(error.message(), c.message);
            } catch (const ETrevoloError& error) {
                ADD_FAILURE() << error.message().toStdString();
            }
        }
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_TRUE(model.IsChanged());
        EXPECT_TRUE(dialogs.entries.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    }
}

// The name typed or pasted into the new model's dialog is a value like any other: what a model file can't hold goes.
TEST_F(OpenModelTest, ANewModelsNameHoldsOnlyCharactersAModelCanHold) {
    ASSERT_TRUE(
        model.New(QStringLiteral("Mijn\vmodel") + QChar(0xFFFF), QStringLiteral("Relatiesoort leidend"), mtXML));
    EXPECT_EQ(SelectNodeText(model.ModelDoc().documentElement(), QStringLiteral("mim:naam")),
              QStringLiteral("Mijnmodel"));
}
