#pragma once

// The exceptions the core raises. Each carries the message the user will see; the editor catches them at the
// action boundary and shows the message in a dialog.

#include <QByteArray>
#include <QString>

#include <exception>

namespace trevolo {

class ETrevoloError : public std::exception {
public:
    explicit ETrevoloError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    // The class name that error dialogs put before the message ("EJavaThrowable: ...").
    virtual QString className() const { return QStringLiteral("ETrevoloError"); }

private:
    QString m_message;
    QByteArray m_utf8;
};

#define TREVOLO_ERROR_CLASS(Name, Base)                                                                                \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
        QString className() const override { return QStringLiteral(#Name); }                                           \
    };

// An embedded document that does not exist.
TREVOLO_ERROR_CLASS(EResourceNotFound, ETrevoloError)
// A file or folder operation that failed; the message is the system's.
TREVOLO_ERROR_CLASS(EInOutError, ETrevoloError)
// A document that could not be loaded or parsed.
TREVOLO_ERROR_CLASS(EXmlLoadError, ETrevoloError)
// A failing call into the XML library (the message is the library's).
TREVOLO_ERROR_CLASS(EXmlLibraryError, ETrevoloError)
// A file that is not a model the program can open.
TREVOLO_ERROR_CLASS(EModelError, ETrevoloError)
// An XSLT transformation that failed.
TREVOLO_ERROR_CLASS(ETransformError, ETrevoloError)

} // namespace trevolo
