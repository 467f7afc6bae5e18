/*
 * Gathers helpers the tests share: models opened the way the program opens them, files read and
 * written as UTF-8, an environment variable or a home folder changed for a scope and put back, and
 * runs of outside programs (Java with Saxon-HE, modelpipe) with their output. TemporaryHome and
 * ScopedEnv save the old values in their constructors and restore them in their destructors.
 * WatchedFifo owns a thread that polls its FIFO until the destructor stops it and joins it.
 */
#include "TestSupport.h"

#include "XmlHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <stdexcept>

namespace trevolo::test {

const TEditStructureTemplates& ModelTemplates() {
    // A function-local static: the first call loads the templates, and every later call in the
    // process gets the same object, so the load is paid for once.
    static const TEditStructureTemplates templates = TEditStructureTemplates::Load();
    return templates;
}

DomDocument OpenModelText(const QString& mimXml) {
    return ToModelDocument(LoadDocumentFromString(mimXml), ModelTemplates());
}

DomNode One(const DomDocument& doc, const QString& xpath) {
    const DomNodeList found = doc.selectNodes(xpath);
    // EXPECT rather than ASSERT: with zero or several matches the test is marked failed but goes
    // on, and the caller still gets value(0).
    EXPECT_EQ(found.size(), 1) << xpath.toStdString();
    return found.value(0);
}

QString SourcePath(const QString& relative) {
    return QStringLiteral(TREVOLO_SOURCE_DIR "/") + relative;
}

QString RealDataPath(const QString& relative) {
    // cleanPath folds the "/..", so "<source>/../shared/realdata/a.xml" becomes the folder beside
    // the source tree, and skip messages show a readable path.
    return QDir::cleanPath(QStringLiteral(TREVOLO_SOURCE_DIR "/../shared/realdata/") + relative);
}

QString FixturePath(const QString& relative) {
    return SourcePath(QStringLiteral("tests/fixtures/") + relative);
}

QString ReadTextFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable file throws instead of giving an empty text, so a test cannot
    // mistake it for an empty fixture.
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    return QString::fromUtf8(file.readAll());
}

void WriteTextFile(const QString& path, const QString& text) {
    QFile file(path);
    // Truncate, so that a shorter text leaves no tail of a longer file that was there before.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    file.write(text.toUtf8());
}

TemporaryHome::TemporaryHome()
    : m_oldHome(qgetenv("HOME")), m_oldConfig(qgetenv("XDG_CONFIG_HOME")), m_oldData(qgetenv("XDG_DATA_HOME")) {
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/.local/share")));
    // QSettings keeps the folder it saw first in a process; point it at this home too.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path() + QStringLiteral("/.config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + QStringLiteral("/.config"));
}

TemporaryHome::~TemporaryHome() {
    // Follows the XDG rule: $XDG_CONFIG_HOME if it was set, otherwise $HOME/.config. For example,
    // HOME=/home/u with no XDG_CONFIG_HOME points QSettings back at /home/u/.config.
    const QString oldConfig = QString::fromLocal8Bit(m_oldConfig.isEmpty() ? m_oldHome + "/.config" : m_oldConfig);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, oldConfig);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, oldConfig);
    qputenv("HOME", m_oldHome);
    if (m_oldConfig.isEmpty()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    if (m_oldData.isEmpty()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", m_oldData);
    }
}

ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv() {
    if (m_had) {
        qputenv(m_name, m_old);
    } else {
        qunsetenv(m_name);
    }
}

} // namespace trevolo::test

#include <QProcess>
#include <QRegularExpression>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trevolo::test {

QString RunSaxonCommandLine(const QString& stylesheetPath, const QString& input, const QStringList& parameters) {
    // The folder and both files in it are removed when dir goes out of scope, after the output has
    // been read.
    QTemporaryDir dir;
    const QString in = dir.filePath("in.xml");
    const QString out = dir.filePath("out.xml");
    WriteTextFile(in, input);
    QProcess java;
    // Saxon's -s:, -xsl: and -o: options name the source, the stylesheet and the output; the extra
    // parameters follow them.
    QStringList arguments{"-cp",      "/usr/share/java/Saxon-HE.jar", "net.sf.saxon.Transform",
                          "-s:" + in, "-xsl:" + stylesheetPath,       "-o:" + out};
    arguments += parameters;
    java.start("java", arguments);
    java.waitForFinished(120000);
    if (java.exitStatus() != QProcess::NormalExit || java.exitCode() != 0) {
        throw std::runtime_error("Saxon failed: " + java.readAllStandardError().toStdString());
    }
    // A stylesheet that writes no principal output leaves no file, which gives an empty text
    // rather than an error.
    return QFileInfo::exists(out) ? ReadTextFile(out) : QString();
}

QStringList SortedTriplesWithNewUuids(const QString& nTriples, const QString& knownText) {
    // Lower-case hex only: a UUID written in capitals is left as it is.
    static const QRegularExpression uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    QString result;
    qsizetype last = 0;
    // Rebuilds the text piece by piece: the stretch before each match, then the match kept or
    // replaced. For example, "<urn:uuid:X> <p> <urn:uuid:Y> ." with only X in knownText gives
    // "<urn:uuid:X> <p> <urn:uuid:NEW> .".
    for (const QRegularExpressionMatch& match : uuid.globalMatch(nTriples)) {
        result += nTriples.mid(last, match.capturedStart() - last);
        result += knownText.contains(match.captured()) ? match.captured() : QStringLiteral("NEW");
        last = match.capturedEnd();
    }
    // The tail after the last match is added back before splitting. Empty lines drop out, and
    // sorting makes the order of the triples irrelevant.
    QStringList lines = (result + nTriples.mid(last)).split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

QString NormalizedXml(const QString& xml) {
    return LoadDocumentFromString(xml).xml();
}

QString ModelpipePath() {
    return QStringLiteral(MODELPIPE_PATH);
}

int Modelpipe(const QStringList& arguments, QString* errors, QString* output) {
    QProcess process;
    process.start(ModelpipePath(), arguments);
    process.waitForFinished(300000);
    if (errors != nullptr) {
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
    }
    if (output != nullptr) {
        *output = QString::fromUtf8(process.readAllStandardOutput());
    }
    // A crash gives -1, which no normal exit code can be.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TPipeRun RunModelpipe(const QStringList& arguments) {
    TPipeRun run;
    // stdout is not kept here; callers that need it call Modelpipe directly.
    run.exitCode = Modelpipe(arguments, &run.errors);
    return run;
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty array, unlike ReadTextFile, which throws.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

WatchedFifo::WatchedFifo(const QString& path) : m_path(QFile::encodeName(path)) {
    // mkfifo fails when the path already exists, so each WatchedFifo needs a fresh path.
    if (::mkfifo(m_path.constData(), 0600) != 0) {
        throw std::runtime_error("cannot make the FIFO " + m_path.toStdString());
    }
    m_watcher = std::thread([this] {
        while (!m_stop) {
            // With O_NONBLOCK, opening the writing end fails at once while no reader has the FIFO
            // open, so the loop polls every 2 ms. Once a reader exists, the open succeeds, and the
            // immediate close hands that reader end-of-file.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

WatchedFifo::~WatchedFifo() {
    // The thread sees m_stop within about 2 ms, and join must come before the members it reads are
    // destroyed.
    m_stop = true;
    m_watcher.join();
}

} // namespace trevolo::test
