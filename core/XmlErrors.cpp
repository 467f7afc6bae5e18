/*
 * Routes libxml2 and libxslt error reports into the XmlErrorCapture that is current on the thread,
 * instead of stderr. The constructor saves the libraries' current handlers and installs two local
 * callbacks with the capture as their context. The destructor puts the saved handlers back, so
 * captures nest. Structured errors arrive whole; printf-style reports are joined in a pending
 * buffer until a newline completes a line.
 */
#include "XmlErrors.h"

#include <libxml/xmlerror.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>

namespace trevolo {

namespace {

void structuredHandler(void* context, xmlErrorPtr error) {
    auto* capture = static_cast<XmlErrorCapture*>(context);
    if (error == nullptr || error->message == nullptr) {
        return;
    }
    QString message = QString::fromUtf8(error->message).trimmed();
    if (error->line > 0) {
        message += QStringLiteral(" (line %1").arg(error->line);
        if (error->int2 > 0) {
            message += QStringLiteral(", column %1").arg(error->int2);
        }
        message += u')';
    }
    if (error->level == XML_ERR_WARNING) {
        capture->addWarning(message);
    } else {
        capture->addLine(message);
    }
}

// libxslt reports through printf-style callbacks, often in pieces; pieces are joined until a line ends.
void genericHandler(void* context, const char* format, ...) {
    auto* capture = static_cast<XmlErrorCapture*>(context);
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // Output longer than 2047 bytes is cut by vsnprintf, so one call adds at most that much.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    capture->add(QString::fromUtf8(buffer));
}

} // namespace

XmlErrorCapture::XmlErrorCapture() {
    // The handler pointers are kept as void* so the header needs no libxml2 types.
    m_previousStructured = reinterpret_cast<void*>(xmlStructuredError);
    m_previousStructuredContext = xmlStructuredErrorContext;
    m_previousGeneric = reinterpret_cast<void*>(xmlGenericError);
    m_previousGenericContext = xmlGenericErrorContext;
    m_previousXslt = reinterpret_cast<void*>(xsltGenericError);
    m_previousXsltContext = xsltGenericErrorContext;
    xmlSetStructuredErrorFunc(this, structuredHandler);
    xmlSetGenericErrorFunc(this, genericHandler);
    xsltSetGenericErrorFunc(this, genericHandler);
}

XmlErrorCapture::~XmlErrorCapture() {
    xmlSetStructuredErrorFunc(m_previousStructuredContext,
                              reinterpret_cast<xmlStructuredErrorFunc>(m_previousStructured));
    xmlSetGenericErrorFunc(m_previousGenericContext, reinterpret_cast<xmlGenericErrorFunc>(m_previousGeneric));
    xsltSetGenericErrorFunc(m_previousXsltContext, reinterpret_cast<xmlGenericErrorFunc>(m_previousXslt));
}

void XmlErrorCapture::add(const QString& fragment) {
    // Printf-style reports arrive in pieces; a line counts once it is complete.
    m_pending += fragment;
    qsizetype newline;
    // With pending "a\nb", "a" becomes a message and "b" waits for the rest of its line.
    while ((newline = m_pending.indexOf(u'\n')) >= 0) {
        addLine(m_pending.left(newline));
        m_pending.remove(0, newline + 1);
    }
}

void XmlErrorCapture::addLine(const QString& line) {
    append(line, m_firstError);
}

void XmlErrorCapture::addWarning(const QString& line) {
    append(line, m_firstWarning);
}

void XmlErrorCapture::append(const QString& line, QString& first) {
    const QString trimmed = line.trimmed();
    // Lines that are blank after trimming are dropped, so they never become the first error or
    // warning.
    if (!trimmed.isEmpty()) {
        m_messages.append(trimmed);
        if (first.isEmpty()) {
            first = trimmed;
        }
    }
}

QString XmlErrorCapture::firstError() const {
    if (!m_firstError.isEmpty()) {
        return m_firstError;
    }
    // An unfinished pending line still counts as an error before any warning is used.
    return m_pending.trimmed().isEmpty() ? m_firstWarning : m_pending.trimmed();
}

QStringList XmlErrorCapture::messages() const {
    QStringList all = m_messages;
    if (!m_pending.trimmed().isEmpty()) {
        all.append(m_pending.trimmed());
    }
    return all;
}

} // namespace trevolo
