#pragma once

#include <QString>
#include <QTemporaryDir>

namespace trevolo::test {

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
