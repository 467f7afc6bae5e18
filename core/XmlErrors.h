#pragma once

#include "Errors.h"

#include <QStringList>

namespace trevolo {

// Collects what libxml2 and libxslt report on this thread while it lives, instead of letting them print to stderr.
// Scopes nest: the previous collector is restored at the end.
class XmlErrorCapture {
public:
    XmlErrorCapture();
    ~XmlErrorCapture();
    XmlErrorCapture(const XmlErrorCapture&) = delete;
    XmlErrorCapture& operator=(const XmlErrorCapture&) = delete;

    void add(const QString& fragment);
    void addLine(const QString& line);
    // A warning of the library: reported with the rest, but never taken for the reason of a failure.
    void addWarning(const QString& line);
    bool isEmpty() const { return messages().isEmpty(); }
    QStringList messages() const;
    // The first message that is not a warning; the first warning when there is nothing else.
    QString firstError() const;
    // The messages, one a line.
    QString text() const { return messages().join(u'\n'); }

private:
    void append(const QString& line, QString& first);

    QStringList m_messages;
    QString m_firstError;
    QString m_firstWarning;
    QString m_pending;
    void* m_previousStructured = nullptr;
    void* m_previousStructuredContext = nullptr;
    void* m_previousGeneric = nullptr;
    void* m_previousGenericContext = nullptr;
    void* m_previousXslt = nullptr;
    void* m_previousXsltContext = nullptr;
};

} // namespace trevolo
