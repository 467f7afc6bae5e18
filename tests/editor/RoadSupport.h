#pragma once

// What the tests of the main road share: a started main window with the dialogs, file choosers and modal windows
// answered by the test, and the test tool that runs the same pipeline in a process of its own.

#include "FakeFileChooser.h"
#include "MainFrm.h"
#include "RecordingDialogs.h"
#include "TestSupport.h"

#include <QAction>
#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace trevolo {
class TModelTreeFram;
class TValidationView;
} // namespace trevolo

namespace trevolo::test {

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window as the program starts it, shown; modal windows are answered by `modal` (default: cancelled). The
    // diagram browser is made only when asked for.
    std::unique_ptr<TMainForm> start(bool diagramBrowser = false);

    // Opens through File > Open with the entry given (7: "MIM modellen"), as a user would.
    void openThroughDialog(TMainForm& window, const QString& fileName, int filterIndex = 7);
    // Texts of the questions and messages since the last call, and forgets them.
    QStringList takeDialogTexts();

    static QString realModel(const QString& relative) { return RealDataPath("models/" + relative); }
    QString out(const QString& name) const { return dir.filePath(name); }

    TemporaryHome home;
    RecordingDialogs dialogs;
    FakeFileChooser chooser;
    QTemporaryDir dir;
    std::function<int(QDialog&)> modal;
};

// Well-formed XML, but no stylesheet Saxon can compile: put in place of an embedded one (as a downloaded copy) before
// the Java side first compiles that one, it makes every transformation with it fail.
inline const QString BrokenStylesheet =
    QStringLiteral("<xsl:stylesheet version=\"3.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                   "<xsl:template match=\"/\"><xsl:value-of select=\"((\"/></xsl:template></xsl:stylesheet>");

// The visible rows of the validation view as "location|Ja/Nee|source|message".
QStringList ValidationRows(const TMainForm& window);

// The parts of the window the road tests use, found by their object names.
QAction* ActionOf(const TMainForm& window, const QString& name);
TModelTreeFram* ModelTreeOf(const TMainForm& window);
TValidationView* ValidationViewOf(const TMainForm& window);
QTabWidget* ViewPagesOf(const TMainForm& window);
QWidget* ValidationPageOf(const TMainForm& window);
// The graph of an RDF text as sorted N-Triples lines, every "urn:uuid:" of an element that has no id in the model
// (a fresh UUID each run) replaced by one placeholder.
QStringList ModelGraphOf(const QString& text, const QString& format, const QSet<QString>& modelIds);
// The ids of the document's elements.
QSet<QString> ModelIdsOf(const DomDocument& doc);
// A written text file's text, without its byte-order mark.
QString TextFileOf(const QString& path);

} // namespace trevolo::test
