/*
 * Installs a request interceptor on the default browser profile. It lets a request through only if
 * it uses the qrc, page, data or about scheme, or is a main-frame load of one of the program's
 * temporary page files. Every sub-frame request is blocked, whatever its URL.
 */
#include "WebProfile.h"

#include "CodePage.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace trevolo {

namespace {

class TOwnResourcesOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme().toLower();
        const bool own =
            scheme == QLatin1String("qrc") || scheme == QLatin1String(BrowserPageScheme) ||
            scheme == QLatin1String("data") || scheme == QLatin1String("about") ||
            (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame && isTemporaryPageFile(url));
        info.block(!own || info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeSubFrame);
    }

private:
    // The code views are shown from page files the program writes to the temporary folder; no other file is.
    static bool isTemporaryPageFile(const QUrl& url) {
        if (!url.isLocalFile()) {
            return false;
        }
        const QFileInfo file(url.toLocalFile());
        // The folder must equal the temporary folder exactly, so a matching file name in one of
        // its subfolders is refused.
        return file.absolutePath() == QDir::temp().absolutePath() &&
               file.fileName().startsWith(QLatin1String("trevolo-")) && file.fileName().endsWith(TemporaryPageSuffix);
    }
};

} // namespace

QWebEngineProfile* ProgramWebProfile() {
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    // The interceptor is created only on the first call, with the profile as its parent. Every
    // later call installs that same object again.
    static auto* interceptor = new TOwnResourcesOnly(profile);
    profile->setUrlRequestInterceptor(interceptor);
    return profile;
}

} // namespace trevolo
