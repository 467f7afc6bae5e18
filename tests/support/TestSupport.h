#pragma once

#include "ModelPipeline.h"

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <stdexcept>
#include <thread>

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// The real data (../shared/realdata) lies beside the repository on the build machines, not in a clone of it. A test
// that needs a file or folder of it starts with this line: without it the test skips, saying in one line what is
// missing ("real data not found: <path>"), so the suite passes on a fresh clone and runs everything where the data is.
#define SKIP_WITHOUT_REAL_DATA(path)                                                                                   \
    do {                                                                                                               \
        if (const QString realDataPath_ = (path); !QFileInfo::exists(realDataPath_)) {                                 \
            GTEST_SKIP() << "real data not found: " << realDataPath_.toStdString();                                    \
        }                                                                                                              \
    } while (false)

namespace trevolo::test {

// The edit-structure templates, loaded once per test program.
const TEditStructureTemplates& ModelTemplates();
// A MIM XML text opened the way File > Open opens a model (edit structure, complete structure, ids normalised).
DomDocument OpenModelText(const QString& mimXml);
// The one node that the expression selects; the test fails when there is not exactly one.
DomNode One(const DomDocument& doc, const QString& xpath);

// Folders of the repository and of the build.
QString SourcePath(const QString& relative);
QString RealDataPath(const QString& relative); // ../shared/realdata beside the repository
QString FixturePath(const QString& relative);  // tests/fixtures

QString ReadTextFile(const QString& path);
void WriteTextFile(const QString& path, const QString& text);

// Points HOME (and the settings and data folders Qt derives from it) at a temporary folder for the test's life.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
    QByteArray m_oldData;
};

// The child of `parent` of this type and object name; a test that looks for one that is not there fails with its name.
template <typename T> T* FindChild(const QObject& parent, const QString& name) {
    T* child = parent.findChild<T*>(name);
    if (child == nullptr) {
        throw std::runtime_error("no child named " + name.toStdString());
    }
    return child;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace trevolo::test

namespace trevolo::test {

// Runs an XSLT 3.0 stylesheet file with Saxon-HE's own command line on a text; the output text. For checking
// stylesheets independently of the program's Java bridge.
QString RunSaxonCommandLine(const QString& stylesheetPath, const QString& input,
                            const QStringList& parameters = QStringList());

// The test tool modelpipe, for tests that start it their own way.
QString ModelpipePath();

// Runs the test tool modelpipe; its exit code (-1 when it did not end normally), and what it wrote to stderr and
// stdout when asked.
int Modelpipe(const QStringList& arguments, QString* errors = nullptr, QString* output = nullptr);

// A run of modelpipe: its exit code (-1 when it did not end normally) and what it wrote to stderr.
struct TPipeRun {
    int exitCode = -1;
    QString errors;
};
TPipeRun RunModelpipe(const QStringList& arguments);

QByteArray ReadBytes(const QString& path);

// A FIFO that tells whether anything opened it to read. A watcher opens the writing end as soon as there is a reader
// and closes it again, so a reader gets an empty file instead of waiting for ever and the test ends either way.
class WatchedFifo {
public:
    explicit WatchedFifo(const QString& path);
    ~WatchedFifo();
    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;
    bool opened() const { return m_opened; }

private:
    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_watcher;
};

// N-Triples text as sorted lines, with every UUID that knownText does not hold (those a run makes anew, for elements
// without an id) replaced by "NEW": the form in which two exports of one model compare as graphs.
QStringList SortedTriplesWithNewUuids(const QString& nTriples, const QString& knownText);

// A document's text after loading it the way the program loads models: the form in which two documents compare.
QString NormalizedXml(const QString& xml);

} // namespace trevolo::test
