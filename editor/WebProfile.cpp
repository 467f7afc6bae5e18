/*
 * Hands out the default web engine profile with a request interceptor. It blocks every request
 * whose scheme is not qrc, data or the browser page scheme, and every subframe load whatever its
 * scheme.
 */
#include "WebProfile.h"

#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace trevolo {

namespace {

class TOwnResourcesOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme().toLower();
        const bool own = scheme == QLatin1String("qrc") || scheme == QLatin1String(BrowserPageScheme) ||
                         scheme == QLatin1String("data");
        info.block(!own || info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeSubFrame);
    }
};

} // namespace

QWebEngineProfile* ProgramWebProfile() {
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    // Made once, on the first call, with the profile as its QObject parent.
    static auto* interceptor = new TOwnResourcesOnly(profile);
    profile->setUrlRequestInterceptor(interceptor);
    return profile;
}

} // namespace trevolo
