/*
 * Sets up and ends the road tests and gives them helpers for finding parts of the window and
 * comparing output. SetUp points user-scope settings into the test's temporary home. start builds
 * the main window through the program's own start-up, with no splash, and sends every modal dialog
 * to the test's `modal` callback. openThroughDialog queues the chooser's answer and then fires
 * File > Open. ModelGraphOf turns RDF into sorted N-Triples lines with fresh UUIDs masked, so two
 * runs can be compared.
 */
#include "RoadSupport.h"

#include "../javabridge/RdfGraph.h"

#include "Application.h"
#include "Helpers.h"
#include "JavaAPI.h"
#include "ModelTreeFrame.h"
#include "StartUp.h"
#include "ValidationView.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <cstdio>

namespace trevolo::test {

void RoadTest::SetUp() {
    // Only the first variable of a test's ENVIRONMENT reaches it through CTest at present; the browser engine reads
    // this one when the first window starts it, so setting it here is in time.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // With TREVOLO_KEEP_TEST_FILES set, the temporary folder outlives the test and its path goes
    // to stderr.
    if (qEnvironmentVariableIsSet("TREVOLO_KEEP_TEST_FILES")) {
        dir.setAutoRemove(false);
        std::fprintf(stderr, "files in %s\n", qPrintable(dir.path()));
    }
    // Reset in both SetUp and TearDown, so state a test leaves behind does not reach the next one.
    ResetResourceState();
    // User-scope settings are read and written under the temporary home's .config rather than the
    // real home.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/.config"));
}

void RoadTest::TearDown() {
    ResetResourceState();
}

std::unique_ptr<TMainForm> RoadTest::start(bool diagramBrowser) {
    TStartUpOptions options;
    options.SplashMilliseconds = 0;
    options.CreateDiagramBrowser = diagramBrowser;
    TStartUpResult result = StartTrevolo(options);
    std::unique_ptr<TMainForm> window = std::move(result.MainForm);
    if (window) {
        // With no `modal` set, every modal dialog is counted as rejected without running.
        window->ExecuteModal = [this](QDialog& dialog) { return modal ? modal(dialog) : int(QDialog::Rejected); };
        window->resize(1400, 800);
        window->show();
        QApplication::processEvents();
    }
    return window;
}

void RoadTest::openThroughDialog(TMainForm& window, const QString& fileName, int filterIndex) {
    // Queued before the trigger, so the answer is already there when File > Open asks for a file.
    chooser.answers.append({fileName, filterIndex});
    ActionOf(window, "FileOpenAction")->trigger();
}

QStringList RoadTest::takeDialogTexts() {
    const QStringList texts = dialogs.texts();
    // Clearing the entries is what makes the next call return only newer texts.
    dialogs.entries.clear();
    return texts;
}

QStringList ValidationRows(const TMainForm& window) {
    QStringList rows;
    const QTreeWidget* list = ValidationViewOf(window)->ValidationResultsListView;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows.append(QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(u'|'));
    }
    return rows;
}

QAction* ActionOf(const TMainForm& window, const QString& name) {
    return FindChild<QAction>(window, name);
}

TModelTreeFram* ModelTreeOf(const TMainForm& window) {
    return FindChild<TModelTreeFram>(window, QStringLiteral("ModelTree"));
}

TValidationView* ValidationViewOf(const TMainForm& window) {
    return FindChild<TValidationView>(window, QStringLiteral("ValidationView"));
}

QTabWidget* ViewPagesOf(const TMainForm& window) {
    return FindChild<QTabWidget>(window, QStringLiteral("ViewPageControl"));
}

QWidget* ValidationPageOf(const TMainForm& window) {
    return FindChild<QWidget>(window, QStringLiteral("ValidationTabSheet"));
}

QStringList ModelGraphOf(const QString& text, const QString& format, const QSet<QString>& modelIds) {
    QString problem;
    // A conversion problem fails the test through EXPECT, yet the lines still come back and are
    // compared.
    QStringList lines = CanonicalTriples(GetJavaAPI().ConvertRDF(text, format, QStringLiteral("n-triples")), &problem);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    // The 36 characters after "urn:uuid:" are captured; a match whose id is in modelIds stays, any
    // other becomes "urn:uuid:*".
    static const QRegularExpression uuid(QStringLiteral("urn:uuid:([0-9a-f-]{36})"));
    for (QString& line : lines) {
        QString result;
        qsizetype last = 0;
        for (auto it = uuid.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // The line is rebuilt from the text between matches; the tail after the last match is
            // added afterwards.
            result += line.mid(last, match.capturedStart() - last);
            result += modelIds.contains(match.captured(1)) ? match.captured(0) : QStringLiteral("urn:uuid:*");
            last = match.capturedEnd();
        }
        line = result + line.mid(last);
    }
    // Sorting makes the result independent of the order the converter writes triples in.
    lines.sort();
    return lines;
}

QSet<QString> ModelIdsOf(const DomDocument& doc) {
    QSet<QString> ids;
    for (const DomNode& node : doc.selectNodes(QStringLiteral("//*[@id]"))) {
        ids.insert(node.attribute(QStringLiteral("id")));
    }
    return ids;
}

QString TextFileOf(const QString& path) {
    QString text = QString::fromUtf8(ReadBytes(path));
    // A leading U+FEFF is dropped, so a file written with a byte-order mark compares equal to one
    // written without.
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return text;
}

} // namespace trevolo::test
