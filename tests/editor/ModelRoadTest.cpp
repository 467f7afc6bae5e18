// The main road through the window: open (every serialisation), validate, close with its questions, new, save,
// save as and export, with the dialogs, file choosers and modal windows answered by the test.

#include "CombinedValidator.h"
#include "ConversionReportForm.h"
#include "Helpers.h"
#include "JavaAPI.h"
#include "MRU.h"
#include "ModelIO.h"
#include "ModelLifecycle.h"
#include "ModelTreeFrame.h"
#include "NewModelForm.h"
#include "RoadSupport.h"
#include "ValidationView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTreeView>

using namespace trevolo;
using namespace trevolo::test;

namespace {

const QString MainCaption = QStringLiteral("Trevolo versie 0.9 (Preview)");

QStringList enabledModelActions(const TMainForm& window) {
    QStringList names;
    for (QAction* action : window.ModelActions()) {
        if (action->isEnabled()) {
            names.append(action->objectName());
        }
    }
    return names;
}

const TValidationItem* itemAt(const TMainForm& window, int row) {
    return static_cast<const TValidationItem*>(ValidationViewOf(window)->ValidationResultsListView->topLevelItem(row));
}

} // namespace

// Each published MIM 1.2 file through File > Open under "MIM modellen": the two models open and are validated, the
// two one-element fragments are no model and leave nothing open.
TEST_F(RoadTest, OpensEachPublishedModelThroughTheDialog) {
    SKIP_WITHOUT_REAL_DATA(realModel(QString()));
    auto window = start();
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* file;
        bool opens;
        int critical;
        int nonCritical;
    } cases[] = {
        {"Fietsenwinkel.xml", true, 5, 134},
        {"relatiesoort1.xml", false, 0, 0},
        {"Fietsenwinkel-relatiesoort.xml", true, 0, 68},
        {"relatierol1.xml", false, 0, 0},
    };
    QStringList expectedRecent;
    QString closeQuestion; // what closing the model before asks
    for (const Case& c : cases) {
        const QString file = realModel(QStringLiteral("mim-1.2/") + c.file);
        SCOPED_TRACE(c.file);
        dialogs.answers = {true}; // "Ja" to the question about the findings of the model before
        openThroughDialog(*window, file);
        const QStringList texts = takeDialogTexts();
        QStringList expectedTexts;
        if (!closeQuestion.isEmpty()) {
            expectedTexts.append(closeQuestion);
        }
        if (!c.opens) {
            expectedTexts.append(NotAMimModelMessage);
        }
        EXPECT_EQ(texts, expectedTexts);
        expectedRecent.prepend(file);
        EXPECT_EQ(window->MRU()->Items(), expectedRecent);
        const TFileDialogRequest& request = chooser.requests.last();
        EXPECT_EQ(request.Title, QStringLiteral("Openen"));
        EXPECT_EQ(request.FilterIndex, 7);
        EXPECT_EQ(request.Filter, OpenDialogFilter);

        EXPECT_EQ(window->IsModelOpen(), c.opens);
        if (!c.opens) {
            EXPECT_EQ(window->windowTitle(), MainCaption + QStringLiteral(" - []"));
            EXPECT_TRUE(enabledModelActions(*window).isEmpty());
            EXPECT_TRUE(ValidationRows(*window).isEmpty());
            EXPECT_FALSE(ValidationViewOf(*window)->ErrorCountLabel->isVisible());
            EXPECT_TRUE(ModelTreeOf(*window)->ModelDoc().isNull());
            closeQuestion.clear();
            continue;
        }
        EXPECT_EQ(window->windowTitle(), MainCaption + QStringLiteral(" - [") + file + u']');
        EXPECT_EQ(enabledModelActions(*window).size(), 13);
        EXPECT_EQ(window->SerializationType(), mtXML);
        EXPECT_FALSE(window->IsModelChanged());
        EXPECT_EQ(ModelTreeOf(*window)->ModelDoc(), window->ModelDoc());
        EXPECT_EQ(ModelTreeOf(*window)->SelectedElement(), window->ModelDoc().documentElement());

        // The validation page is shown and filled: the modelpipe's findings, critical ones first, in red and bold.
        EXPECT_EQ(ViewPagesOf(*window)->currentWidget(), ValidationPageOf(*window));
        EXPECT_TRUE(ValidationViewOf(*window)->ErrorCountLabel->isVisible());
        EXPECT_EQ(ValidationViewOf(*window)->ErrorCountLabel->text(),
                  QStringLiteral("Kritische fouten: %1, niet kritische fouten: %2").arg(c.critical).arg(c.nonCritical));
        const QStringList rows = ValidationRows(*window);
        ASSERT_EQ(rows.size(), c.critical + c.nonCritical);
        for (int i = 0; i < rows.size(); ++i) {
            const TValidationItem* item = itemAt(*window, i);
            EXPECT_EQ(item->IsCritical(), i < c.critical) << rows[i].toStdString();
            EXPECT_EQ(item->font(0).bold(), item->IsCritical());
            EXPECT_EQ(item->foreground(3).color() == QColor(Qt::red), item->IsCritical());
        }
        for (int i = 1; i < rows.size(); ++i) {
            EXPECT_LE(CompareValidationKeys(
                          ValidationSortKey(itemAt(*window, i - 1)->text(1), itemAt(*window, i - 1)->text(0)),
                          ValidationSortKey(itemAt(*window, i)->text(1), itemAt(*window, i)->text(0))),
                      0)
                << rows[i].toStdString();
        }
        closeQuestion = c.critical > 0 ? CloseCriticalQuestion : CloseNonCriticalQuestion;
    }
}

TEST_F(RoadTest, Mim11ModelIsConvertedOnlyAfterJa) {
    SKIP_WITHOUT_REAL_DATA(realModel(QString()));
    auto window = start();
    const QString file = realModel(QStringLiteral("mim-1.1/Fietsenwinkel-1.1.1.xml"));

    dialogs.answers = {false};
    openThroughDialog(*window, file);
    ASSERT_EQ(dialogs.entries.size(), 1);
    EXPECT_EQ(dialogs.entries[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(dialogs.entries[0].text, ConvertMim11Question);
    dialogs.entries.clear();
    EXPECT_FALSE(window->IsModelOpen());
    EXPECT_EQ(window->windowTitle(), MainCaption + QStringLiteral(" - []"));
    EXPECT_TRUE(enabledModelActions(*window).isEmpty());

    dialogs.answers = {true};
    openThroughDialog(*window, file);
    EXPECT_EQ(takeDialogTexts(), QStringList{ConvertMim11Question});
    ASSERT_TRUE(window->IsModelOpen());
    EXPECT_EQ(window->SerializationType(), mtXML);
    EXPECT_EQ(window->windowTitle(), MainCaption + QStringLiteral(" - [") + file + u']');
    EXPECT_EQ(window->ModelDoc().documentElement().namespaceUri(), ns::Mim);
    EXPECT_EQ(window->ModelDoc().selectNodes(QStringLiteral("//mim:Objecttype")).size(), 13);
    EXPECT_EQ(enabledModelActions(*window).size(), 13);
    EXPECT_FALSE(ValidationRows(*window).isEmpty());
    EXPECT_EQ(window->MRU()->Items(), QStringList{file});
}

// The editor's own Turtle (File > Export) and JSON-LD (the same pipeline through the test tool) open again as the
// model they came from, keep their serialisation for saving, and the recent-file click opens without listing again.
TEST_F(RoadTest, OwnTurtleAndJsonLdExportsOpenAsTheSameModel) {
    SKIP_WITHOUT_REAL_DATA(realModel(QString()));
    auto window = start();
    const QString source = realModel(QStringLiteral("mim-1.2/Fietsenwinkel-relatiesoort.xml"));
    openThroughDialog(*window, source);
    ASSERT_TRUE(window->IsModelOpen());
    const QStringList names = SelectNodeTexts(window->ModelDoc().asNode(), QStringLiteral("//mim:Objecttype/mim:naam"));
    ASSERT_EQ(names.size(), 11);

    chooser.answers.append({out(QStringLiteral("model.ttl")), 3});
    ActionOf(*window, "FileExportAction")->trigger();
    EXPECT_TRUE(takeDialogTexts().isEmpty());
    ASSERT_EQ(Modelpipe({"export", source, "json-ld", out(QStringLiteral("model.jsonld"))}), 0);

    struct Case {
        const char* file;
        TMIMSerializationType type;
        const char* saveAsFilter;
        const char* saveAsExt;
    } cases[] = {
        {"model.ttl", mtRDFTurtle, "MIM RDF/Turtle (*.ttl)|*.TTL", "ttl"},
        {"model.jsonld", mtRDFJsonLd, "MIM RDF/JSON-LD (*.jsonld)|*.JSONLD", "jsonld"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = out(QString::fromLatin1(c.file));
        dialogs.answers = {true}; // the non-critical findings of the model before
        openThroughDialog(*window, file);
        EXPECT_EQ(takeDialogTexts(), QStringList{CloseNonCriticalQuestion});
        ASSERT_TRUE(window->IsModelOpen());
        EXPECT_EQ(window->SerializationType(), c.type);
        EXPECT_EQ(window->windowTitle(), MainCaption + QStringLiteral(" - [") + file + u']');
        EXPECT_EQ(enabledModelActions(*window).size(), 13);
        EXPECT_EQ(window->MRU()->Items().first(), file);
        EXPECT_EQ(SelectNodeTexts(window->ModelDoc().asNode(), QStringLiteral("//mim:Objecttype/mim:naam")), names);
        // (The RDF round trip fills one empty mandatory "authentiek" with "Overig": one finding fewer than 68.)
        EXPECT_TRUE(ValidationViewOf(*window)->ErrorCountLabel->text().startsWith(
            QStringLiteral("Kritische fouten: 0, niet kritische fouten: 6")));
        EXPECT_GE(ValidationRows(*window).size(), 60);

        // "Opslaan als" offers only the model's own format; cancelling changes nothing.
        ActionOf(*window, "FileSaveAsAction")->trigger();
        EXPECT_EQ(chooser.requests.last().Title, QStringLiteral("Opslaan als"));
        EXPECT_EQ(chooser.requests.last().Filter, QString::fromLatin1(c.saveAsFilter));
        EXPECT_EQ(chooser.requests.last().DefaultExt, QString::fromLatin1(c.saveAsExt));
    }

    // A recent-file click opens by the extension and leaves the list as it was.
    const QStringList recent = window->MRU()->Items();
    dialogs.answers = {true};
    window->MRUItemClick(out(QStringLiteral("model.ttl")));
    EXPECT_EQ(takeDialogTexts(), QStringList{CloseNonCriticalQuestion});
    EXPECT_EQ(window->SerializationType(), mtRDFTurtle);
    EXPECT_EQ(window->MRU()->Items(), recent);
    EXPECT_FALSE(ValidationRows(*window).isEmpty());

    // Saving writes Turtle back, UTF-8 without a byte-order mark (Turtle readers refuse one).
    window->ModelDoc().selectSingleNode(QStringLiteral("/*/mim:naam")).setText(QStringLiteral("Fietsenwinkel TTL"));
    EXPECT_TRUE(window->IsModelChanged());
    ActionOf(*window, "FileSaveAction")->trigger();
    EXPECT_TRUE(takeDialogTexts().isEmpty());
    EXPECT_FALSE(window->IsModelChanged());
    const QByteArray bytes = ReadBytes(out(QStringLiteral("model.ttl")));
    EXPECT_TRUE(bytes.startsWith("@prefix"));
    EXPECT_TRUE(bytes.contains("Fietsenwinkel TTL"));
    EXPECT_TRUE(bytes.contains("@prefix")) << "Turtle";
}

// Save as writes what the test tool writes for the same model, byte for byte; a saved model opened again is the same
// edit structure; the name goes to the caption and the recent files.
TEST_F(RoadTest, SaveAsThenOpenGivesTheSameModel) {
    SKIP_WITHOUT_REAL_DATA(realModel(QString()));
    auto window = start();
    const QString source = realModel(QStringLiteral("mim-1.2/Fietsenwinkel.xml"));
    openThroughDialog(*window, source);
    ASSERT_TRUE(window->IsModelOpen());
    const QString saved = out(QStringLiteral("saved.xml"));
    chooser.answers.append({saved, 0});
    ActionOf(*window, "FileSaveAsAction")->trigger();
    EXPECT_TRUE(takeDialogTexts().isEmpty());
    EXPECT_EQ(chooser.requests.last().Filter, QStringLiteral("MIM XML (*.xml)|*.XML"));
    EXPECT_EQ(chooser.requests.last().DefaultExt, QStringLiteral("xml"));
    EXPECT_EQ(window->FileName(), saved);
    EXPECT_EQ(window->windowTitle(), MainCaption + QStringLiteral(" - [") + saved + u']');
    EXPECT_EQ(window->MRU()->Items(), (QStringList{saved, source}));
    EXPECT_EQ(window->FileSaveAsDialogFolder(), dir.path());
    EXPECT_FALSE(window->IsModelChanged());
    const QByteArray savedBytes = ReadBytes(saved);
    EXPECT_TRUE(savedBytes.startsWith("\xEF\xBB\xBF<?xml"));
    // The published file's ids are no UUIDs and get fresh ones at every open; once saved they stay.
    ASSERT_EQ(Modelpipe({"save", saved, out(QStringLiteral("pipe.xml"))}), 0);
    EXPECT_EQ(savedBytes, ReadBytes(out(QStringLiteral("pipe.xml"))));

    // The saved file opened, edited, saved and opened again: the same edit structure.
    dialogs.answers = {true}; // critical findings; no question about changes after the save
    openThroughDialog(*window, saved);
    EXPECT_EQ(takeDialogTexts(), QStringList{CloseCriticalQuestion});
    ASSERT_TRUE(window->IsModelOpen());
    chooser.answers.append({out(QStringLiteral("again.xml")), 0});
    ActionOf(*window, "FileSaveAsAction")->trigger();
    EXPECT_EQ(ReadBytes(out(QStringLiteral("again.xml"))), savedBytes);
    window->ModelDoc().selectSingleNode(QStringLiteral("/*/mim:naam")).setText(QStringLiteral("Fietsen & zo"));
    EXPECT_TRUE(window->IsModelChanged());
    ActionOf(*window, "FileSaveAction")->trigger();
    EXPECT_FALSE(window->IsModelChanged());
    const QString before = window->ModelDoc().xml();
    dialogs.answers = {true};
    window->MRUItemClick(out(QStringLiteral("again.xml")));
    EXPECT_EQ(takeDialogTexts(), QStringList{CloseCriticalQuestion});
    ASSERT_TRUE(window->IsModelOpen());
    EXPECT_EQ(window->ModelDoc().xml(), before);

    // Undoing an edit by hand makes the model unchanged again.
    DomNode naam = window->ModelDoc().selectSingleNode(QStringLiteral("/*/mim:naam"));
    naam.setText(QStringLiteral("iets anders"));
    EXPECT_TRUE(window->IsModelChanged());
    naam.setText(QStringLiteral("Fietsen & zo"));
    EXPECT_FALSE(window->IsModelChanged());
}

// Export writes, for each entry, what the test tool writes (MIM XML byte for byte, RDF the same graph) and leaves
// the model's file, format and change state alone; critical findings refuse it and nothing is written.
TEST_F(RoadTest, ExportToEverySerialisation) {
    SKIP_WITHOUT_REAL_DATA(realModel(QString()));
    auto window = start();
    const QString source = realModel(QStringLiteral("mim-1.2/Fietsenwinkel-relatiesoort.xml"));
    openThroughDialog(*window, source);
    ASSERT_TRUE(window->IsModelOpen());
    window->ModelDoc().selectSingleNode(QStringLiteral("/*/mim:naam")).setText(QStringLiteral("Gewijzigd"));
    ASSERT_EQ(Modelpipe({"edit", source, out(QStringLiteral("edit.xml"))}), 0);
    // The pipeline's source: the original with the same edit, in MIM XML as the window would save it.
    const QString editedSource = out(QStringLiteral("edited-source.xml"));
    WriteUserFile(editedSource, SerializeModel(window->ModelDoc(), mtXML));
    const QSet<QString> ids = ModelIdsOf(window->ModelDoc());

    struct Case {
        int entry;
        const char* file;
        const char* pipeFormat;
        const char* rdfFormat; // empty: compare bytes
        const char* writtenAs;
    } cases[] = {
        {1, "export.xml", "xml", "", "export.xml"},          {2, "export.rdf", "rdf-xml", "rdf-xml", "export.rdf"},
        {3, "export.TTL", "turtle", "turtle", "export.ttl"}, {4, "export.nq", "n-quads", "n-quads", "export.nq"},
        {5, "export.trig", "trig", "trig", "export.trig"},   {6, "Export.NT", "n-triples", "n-triples", "Export.nt"},
        {3, "turtle.XML", "turtle", "turtle", "turtle.xml"}, // the entry decides, not the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        chooser.answers.append({out(QString::fromLatin1(c.file)), c.entry});
        ActionOf(*window, "FileExportAction")->trigger();
        EXPECT_TRUE(takeDialogTexts().isEmpty());
        const TFileDialogRequest& request = chooser.requests.last();
        EXPECT_EQ(request.Title, QStringLiteral("Exporteren MIM model"));
        EXPECT_EQ(request.Filter, ExportDialogFilter);
        EXPECT_EQ(request.DefaultExtPerEntry, (QStringList{"xml", "rdf", "ttl", "nq", "trig", "nt"}));
        const QString written = out(QString::fromLatin1(c.writtenAs));
        ASSERT_TRUE(QFile::exists(written));
        // MIM XML and RDF/XML keep the byte-order mark; the Turtle family goes without.
        EXPECT_EQ(ReadBytes(written).startsWith("\xEF\xBB\xBF"),
                  QByteArray(c.pipeFormat) == "xml" || QByteArray(c.pipeFormat) == "rdf-xml");
        const QString pipe = out(QStringLiteral("pipe-") + QString::fromLatin1(c.writtenAs));
        ASSERT_EQ(Modelpipe({"export", editedSource, c.pipeFormat, pipe}), 0);
        if (QString::fromLatin1(c.rdfFormat).isEmpty()) {
            EXPECT_EQ(ReadBytes(written), ReadBytes(pipe));
        } else {
            const QStringList graph = ModelGraphOf(TextFileOf(written), QString::fromLatin1(c.rdfFormat), ids);
            EXPECT_GT(graph.size(), 500);
            EXPECT_EQ(graph, ModelGraphOf(TextFileOf(pipe), QString::fromLatin1(c.rdfFormat), ids));
        }
    }
    EXPECT_EQ(window->FileName(), source);
    EXPECT_EQ(window->SerializationType(), mtXML);
    EXPECT_TRUE(window->IsModelChanged());
    EXPECT_EQ(window->MRU()->Items(), QStringList{source});

    // Closing after the export still asks about the changes.
    dialogs.answers = {true, false};
    EXPECT_FALSE(window->CloseModel());
    EXPECT_EQ(takeDialogTexts(), (QStringList{CloseNonCriticalQuestion, CloseUnsavedQuestion}));

    // A model with critical findings: refused, with the message, and nothing written.
    dialogs.answers = {true, true};
    openThroughDialog(*window, realModel(QStringLiteral("mim-1.2/Fietsenwinkel.xml")));
    takeDialogTexts();
    chooser.answers.append({out(QStringLiteral("refused.ttl")), 3});
    ActionOf(*window, "FileExportAction")->trigger();
    ASSERT_EQ(dialogs.entries.size(), 1);
    EXPECT_EQ(dialogs.entries[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(dialogs.entries[0].text, ExportRefusedMessage);
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("refused.ttl"))));
}

// The close questions in the Part's order; any "Nee" keeps the model, its file name and its views.
TEST_F(RoadTest, CloseAsksAboutFindingsThenChangesAndNeeKeepsTheModel) {
    SKIP_WITHOUT_REAL_DATA(realModel(QString()));
    auto window = start();
    const QString file = realModel(QStringLiteral("mim-1.2/Fietsenwinkel.xml"));
    openThroughDialog(*window, file);
    window->ModelDoc().selectSingleNode(QStringLiteral("/*/mim:naam")).setText(QStringLiteral("Gewijzigd"));
    const QStringList rows = ValidationRows(*window);
    const QString caption = window->windowTitle();

    struct Case {
        QList<bool> answers;
        QStringList questions;
        bool closes;
    } cases[] = {
        {{false}, {CloseCriticalQuestion}, false},
        {{true, false}, {CloseCriticalQuestion, CloseUnsavedQuestion}, false},
    };
    for (const Case& c : cases) {
        dialogs.answers = c.answers;
        EXPECT_EQ(window->CloseModel(), c.closes);
        ASSERT_EQ(dialogs.entries.size(), c.questions.size());
        EXPECT_EQ(dialogs.entries[0].type, TMsgDlgType::mtWarning);
        if (c.questions.size() > 1) {
            EXPECT_EQ(dialogs.entries[1].type, TMsgDlgType::mtConfirmation);
        }
        EXPECT_EQ(takeDialogTexts(), c.questions);
        EXPECT_TRUE(window->IsModelOpen());
        EXPECT_EQ(window->windowTitle(), caption);
        EXPECT_EQ(ValidationRows(*window), rows);
        EXPECT_EQ(enabledModelActions(*window).size(), 13);
    }

    // Opening another file while "Nee" is answered leaves everything as it was, also the recent files.
    dialogs.answers = {false};
    openThroughDialog(*window, realModel(QStringLiteral("mim-1.2/Fietsenwinkel-relatiesoort.xml")));
    EXPECT_EQ(takeDialogTexts(), QStringList{CloseCriticalQuestion});
    EXPECT_EQ(window->FileName(), file);
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_EQ(window->MRU()->Items(), QStringList{file});
    EXPECT_EQ(ValidationRows(*window), rows);

    // So does closing the window.
    dialogs.answers = {true, false};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->IsModelOpen());
    takeDialogTexts();

    dialogs.answers = {true, true};
    EXPECT_TRUE(window->CloseModel());
    EXPECT_EQ(takeDialogTexts(), (QStringList{CloseCriticalQuestion, CloseUnsavedQuestion}));
    EXPECT_FALSE(window->IsModelOpen());
    EXPECT_EQ(window->windowTitle(), MainCaption + QStringLiteral(" - []"));
    EXPECT_TRUE(enabledModelActions(*window).isEmpty());
    EXPECT_TRUE(ValidationRows(*window).isEmpty());
    EXPECT_FALSE(ValidationViewOf(*window)->ErrorCountLabel->isVisible());
    EXPECT_TRUE(ModelTreeOf(*window)->ModelDoc().isNull());
    // Without a model nothing is asked.
    EXPECT_TRUE(window->CloseModel());
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

// File > New: the dialog's answers land in the model, which has no file, counts as changed and is saved through
// "Opslaan als" in the chosen format; the template file is gone afterwards.
TEST_F(RoadTest, NewModelFromTheTemplate) {
    auto window = start();
    const QStringList templatesBefore = QDir::temp().entryList({QStringLiteral("new-model-template*")}, QDir::Files);

    int shown = 0;
    modal = [&shown](QDialog& dialog) {
        ++shown;
        auto* newModel = qobject_cast<TNewModelDialog*>(&dialog);
        EXPECT_NE(newModel, nullptr);
        if (newModel == nullptr) {
            return int(QDialog::Rejected);
        }
        return int(QDialog::Rejected);
    };
    ActionOf(*window, "FileNewAction")->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(window->IsModelOpen());

    modal = [](QDialog& dialog) {
        auto& newModel = static_cast<TNewModelDialog&>(dialog);
        newModel.NaamEdit->setText(QStringLiteral("Mijn <model>"));
        newModel.RelatiemodelleringstypeCombobox->setCurrentIndex(1);
        newModel.SerializationTypeComboBox->setCurrentIndex(2);
        return int(QDialog::Accepted);
    };
    ActionOf(*window, "FileNewAction")->trigger();
    EXPECT_TRUE(takeDialogTexts().isEmpty());
    ASSERT_TRUE(window->IsModelOpen());
    EXPECT_EQ(window->windowTitle(), MainCaption + QStringLiteral(" - []"));
    EXPECT_TRUE(window->FileName().isEmpty());
    EXPECT_EQ(window->SerializationType(), mtRDFTurtle);
    EXPECT_TRUE(window->IsModelChanged());
    EXPECT_EQ(enabledModelActions(*window).size(), 13);
    EXPECT_EQ(SelectNodeText(window->ModelDoc().documentElement(), QStringLiteral("mim:naam")),
              QStringLiteral("Mijn <model>"));
    EXPECT_EQ(SelectNodeText(window->ModelDoc().documentElement(), QStringLiteral("mim:relatiemodelleringstype")),
              QStringLiteral("Relatierol leidend"));
    EXPECT_TRUE(ValidationRows(*window).isEmpty()) << "a new model is not validated";
    EXPECT_EQ(QDir::temp().entryList({QStringLiteral("new-model-template*")}, QDir::Files), templatesBefore);

    // The first save asks for a name, in the model's own format.
    const QString file = out(QStringLiteral("nieuw.ttl"));
    chooser.answers.append({file, 0});
    ActionOf(*window, "FileSaveAction")->trigger();
    EXPECT_EQ(chooser.requests.last().Filter, QStringLiteral("MIM RDF/Turtle (*.ttl)|*.TTL"));
    EXPECT_EQ(window->FileName(), file);
    EXPECT_FALSE(window->IsModelChanged());
    EXPECT_TRUE(ReadBytes(file).contains("Mijn <model>") || ReadBytes(file).contains("Mijn &lt;model>"));
    // From then on "Opslaan" writes without asking.
    const qsizetype requests = chooser.requests.size();
    ActionOf(*window, "FileSaveAction")->trigger();
    EXPECT_EQ(chooser.requests.size(), requests);

    // A new model closed at once asks about its unsaved changes (after its findings).
    modal = [](QDialog&) { return int(QDialog::Accepted); };
    dialogs.answers = {true, true};
    ActionOf(*window, "FileNewAction")->trigger();
    takeDialogTexts();
    ASSERT_TRUE(window->IsModelOpen());
    dialogs.answers = {true, false};
    EXPECT_FALSE(window->CloseModel());
    EXPECT_EQ(takeDialogTexts().last(), CloseUnsavedQuestion);
}

// RDF that holds an element the model cannot take opens with the conversion report, which names the element in a
// Dutch sentence; its rows give no line or column, which would be places in the program's stylesheet, not the file.
TEST_F(RoadTest, ConversionReportNamesWhatWasLeftOut) {
    QString turtle = TextFileOf(FixturePath("rdf/import/winkel.ttl"));
    turtle.replace("w:klantnaam a mim:Attribuutsoort", "w:klantnaam a mim:Attribuutsort");
    const QString file = out("winkel.ttl");
    WriteTextFile(file, turtle);
    auto window = start();
    QStringList rows;
    modal = [&rows](QDialog& dialog) {
        auto* report = qobject_cast<TConversionReportFrm*>(&dialog);
        EXPECT_NE(report, nullptr);
        for (int i = 0; report != nullptr && i < report->MessagesListView->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = report->MessagesListView->topLevelItem(i);
            rows.append(QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(u'|'));
        }
        return int(QDialog::Accepted);
    };
    openThroughDialog(*window, file);
    ASSERT_TRUE(window->IsModelOpen());
    EXPECT_EQ(rows,
              QStringList{"WARN|||Het element \"naam\" (\"http://example.org/winkel#klantnaam\") van soort "
                          "mim:Attribuutsort, waarnaar het element \"Klant\" (\"http://example.org/winkel#klant\") "
                          "verwijst met mim:attribuut, is niet ingelezen: MIM kent die soort niet."});
}

// "Ga naar locatie": the finding's model element (or wrapper) is selected in the tree; without a row a notice.
TEST_F(RoadTest, GoToLocationSelectsTheFindingsModelElement) {
    SKIP_WITHOUT_REAL_DATA(realModel(QString()));
    auto window = start();
    openThroughDialog(*window, realModel(QStringLiteral("mim-1.2/Fietsenwinkel.xml")));
    ASSERT_GT(ValidationRows(*window).size(), 10);
    ActionOf(*window, "ValidateGoToLocationAction")->trigger();
    ASSERT_EQ(dialogs.entries.size(), 1);
    EXPECT_EQ(dialogs.entries[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(dialogs.entries[0].text, QStringLiteral("Selecteer eerst een validatie resultaat"));
    dialogs.entries.clear();

    QTreeWidget* list = ValidationViewOf(*window)->ValidationResultsListView;
    int checked = 0;
    for (int row : {0, 5, list->topLevelItemCount() - 1}) {
        const TValidationItem* item = itemAt(*window, row);
        list->setCurrentItem(list->topLevelItem(row));
        ActionOf(*window, "ValidateGoToLocationAction")->trigger();
        EXPECT_TRUE(dialogs.entries.isEmpty()) << item->text(0).toStdString();
        const DomNode selected = ModelTreeOf(*window)->SelectedElement();
        ASSERT_FALSE(selected.isNull()) << item->text(0).toStdString();
        EXPECT_EQ(selected, ValidationGoToTarget(item->Data().Intf()));
        EXPECT_TRUE(item->Data().Intf().isSameOrDescendantOf(selected));
        const QString nodeType = GetEditorAttribute(selected, QStringLiteral("nodeType"));
        EXPECT_TRUE(nodeType == QStringLiteral("modelelement") || nodeType == QStringLiteral("wrapper"));
        ++checked;
    }
    EXPECT_EQ(checked, 3);

    // Selecting the page validates again; the validate action itself shows the page.
    ViewPagesOf(*window)->setCurrentIndex(0);
    list->clear();
    ViewPagesOf(*window)->setCurrentWidget(ValidationPageOf(*window));
    EXPECT_EQ(list->topLevelItemCount(), 139);
    ViewPagesOf(*window)->setCurrentIndex(0);
    ActionOf(*window, "ValidateModelAction")->trigger();
    EXPECT_EQ(ViewPagesOf(*window)->currentWidget(), ValidationPageOf(*window));
    EXPECT_EQ(list->topLevelItemCount(), 139);
    // The column proportions hold after a resize.
    window->resize(1200, 700);
    QApplication::processEvents();
    const int width = list->viewport()->width();
    EXPECT_EQ(list->columnWidth(0), width * 45 / 100);
    EXPECT_EQ(list->columnWidth(1), width * 5 / 100);
    EXPECT_EQ(list->columnWidth(3), width * 45 / 100);
}

// Every failure a modeller can meet on this road is a message; after a failed open no model is half open, after a
// failed save the model still counts as changed and its file name is kept.
TEST_F(RoadTest, FailuresAreReportedAndLeaveNoHalfState) {
    auto window = start();
    WriteTextFile(out(QStringLiteral("kapot.xml")), QStringLiteral("dit is <geen xml"));
    WriteTextFile(out(QStringLiteral("kapot.ttl")), QStringLiteral("dit is geen turtle ."));
    WriteTextFile(out(QStringLiteral("vreemd.xml")),
                  QStringLiteral("<Informatiemodel xmlns=\"urn:iets-anders\"><naam>x</naam></Informatiemodel>"));
    struct Case {
        const char* file;
        int entry;
        const char* expected; // the start of the last message
    } cases[] = {
        {"kapot.xml", 7, "Het bestand "},
        {"kapot.xml", 1, "Het bestand "},
        {"kapot.ttl", 7, "Het bestand is geen geldige RDF in het gekozen formaat (regel 1)"},
        {"vreemd.xml", 7, "Het bestand dat je probeert te openen kon niet worden herkend als MIM model."},
        {"weg.xml", 7, "Het bestand "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        openThroughDialog(*window, out(QString::fromLatin1(c.file)), c.entry);
        // One message that says why, not a second one about the conversion that therefore gave nothing.
        ASSERT_EQ(dialogs.entries.size(), 1);
        EXPECT_EQ(dialogs.entries.last().type, TMsgDlgType::mtError);
        EXPECT_TRUE(dialogs.entries.last().text.startsWith(QString::fromLatin1(c.expected)))
            << dialogs.entries.last().text.toStdString();
        dialogs.entries.clear();
        EXPECT_FALSE(window->IsModelOpen());
        EXPECT_TRUE(enabledModelActions(*window).isEmpty());
        EXPECT_TRUE(ValidationRows(*window).isEmpty());
        EXPECT_EQ(window->MRU()->Items().first(), out(QString::fromLatin1(c.file)));
    }
    // A recent file that has vanished.
    window->MRUItemClick(out(QStringLiteral("weg.xml")));
    ASSERT_EQ(dialogs.entries.size(), 1);
    EXPECT_TRUE(dialogs.entries[0].text.contains(QStringLiteral("bestaat niet")));
    dialogs.entries.clear();

    // A target that cannot be written (a folder of that name): reported, the model keeps its name and changes.
    const QString source = SourcePath(QStringLiteral("voorbeelden/fietsenstalling-relatiesoort.xml"));
    openThroughDialog(*window, source);
    ASSERT_TRUE(window->IsModelOpen());
    window->ModelDoc().selectSingleNode(QStringLiteral("/*/mim:naam")).setText(QStringLiteral("Gewijzigd"));
    QDir(dir.path()).mkdir(QStringLiteral("map.xml"));
    chooser.answers.append({out(QStringLiteral("map.xml")), 0});
    ActionOf(*window, "FileSaveAsAction")->trigger();
    ASSERT_EQ(dialogs.entries.size(), 1);
    EXPECT_EQ(dialogs.entries[0].type, TMsgDlgType::mtError);
    EXPECT_TRUE(dialogs.entries[0].text.contains(QStringLiteral("kon niet worden geschreven")))
        << dialogs.entries[0].text.toStdString();
    EXPECT_EQ(window->FileName(), source);
    EXPECT_TRUE(window->IsModelChanged());
    EXPECT_EQ(window->MRU()->Items().first(), source);
}

// A value holding a character that no model file can hold (set by an add-in or an older build: the editors take none
// in) stops save, save as and export with one message that names the element and the metadatum, as the grid and the
// tree show them; the file stays as it was and nothing new is made.
TEST_F(RoadTest, ACharacterAModelCannotHoldIsNamedWhereItIs) {
    const QString file = out(QStringLiteral("fietsenstalling.xml"));
    WriteTextFile(file, ReadTextFile(SourcePath(QStringLiteral("voorbeelden/fietsenstalling-relatiesoort.xml"))));
    const QByteArray original = ReadBytes(file);
    auto window = start();
    openThroughDialog(*window, file);
    ASSERT_TRUE(window->IsModelOpen());
    window->ModelDoc()
        .selectSingleNode(QStringLiteral("//mim:Objecttype[mim:naam = 'Fiets']/mim:alias"))
        .setText(QStringLiteral("rijwiel\vtweewieler"));
    const QString message = QStringLiteral(
        "Het model kan niet worden geschreven: Alias van objecttype \"Fiets\" bevat het teken U+000B, dat een model "
        "niet kan bevatten (/Domein:Stallingen/Objecttype:Fiets/Alias). Wijzig die waarde; bij het wijzigen valt het "
        "teken weg.");

    ActionOf(*window, "FileSaveAction")->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{message});
    chooser.answers.append({out(QStringLiteral("nieuw.xml")), 0});
    ActionOf(*window, "FileSaveAsAction")->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{message});
    chooser.answers.append({out(QStringLiteral("export.ttl")), 3});
    ActionOf(*window, "FileExportAction")->trigger();
    EXPECT_EQ(takeDialogTexts(), QStringList{message});

    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"fietsenstalling.xml"});
    EXPECT_EQ(window->FileName(), file);
    EXPECT_TRUE(window->IsModelChanged());
    dialogs.answers = {true, true, true};
}

// A picture of the window with a real model open, its tree opened two levels deep and the validation page filled
// (scripts/screenshot runs this under Xvfb).
TEST_F(RoadTest, ScreenshotWithAModelOpen) {
    SKIP_WITHOUT_REAL_DATA(realModel(QString()));
    auto window = start();
    window->resize(1600, 1000);
    openThroughDialog(*window, realModel(QStringLiteral("mim-1.2/Fietsenwinkel.xml")));
    ASSERT_TRUE(window->IsModelOpen());
    QTreeView* tree = ModelTreeOf(*window)->ModelTree;
    QList<QModelIndex> level{tree->model()->index(0, 0)};
    for (int depth = 0; depth < 3; ++depth) {
        QList<QModelIndex> next;
        for (const QModelIndex& index : std::as_const(level)) {
            tree->expand(index);
            QApplication::processEvents();
            for (int row = 0; row < tree->model()->rowCount(index); ++row) {
                next.append(tree->model()->index(row, 0, index));
            }
        }
        level = next;
    }
    QTreeWidget* list = ValidationViewOf(*window)->ValidationResultsListView;
    list->setCurrentItem(list->topLevelItem(2));
    ActionOf(*window, "ValidateGoToLocationAction")->trigger();
    QApplication::processEvents();
    const QString folder = QStringLiteral(TREVOLO_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/main-window-model.png")));
    EXPECT_TRUE(dialogs.entries.isEmpty());
}

// A piece of a model (one element of it) is no model under any entry of the dialog, and none stays in the caption.
TEST_F(RoadTest, APieceOfAModelLeavesNoFileNameInTheCaption) {
    auto window = start();
    const QString file = out(QStringLiteral("rr1.xml"));
    WriteTextFile(file, QStringLiteral("<mim:Objecttype xmlns:mim=\"http://www.geostandaarden.nl/mim/mim-core/1.2\" "
                                       "id=\"id1\"><mim:naam>Fiets</mim:naam></mim:Objecttype>"));
    for (int entry : {1, 2, 7}) {
        SCOPED_TRACE(entry);
        openThroughDialog(*window, file, entry);
        EXPECT_EQ(takeDialogTexts(), QStringList({NotAMimModelMessage}));
        EXPECT_FALSE(window->IsModelOpen());
        EXPECT_EQ(window->windowTitle(), MainCaption + QStringLiteral(" - []"));
    }
    window->MRUItemClick(file);
    EXPECT_EQ(takeDialogTexts(), QStringList({NotAMimModelMessage}));
    EXPECT_EQ(window->windowTitle(), MainCaption + QStringLiteral(" - []"));
}
