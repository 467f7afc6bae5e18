#pragma once

// The UML page's picture of a diagram text, drawn the way the page draws it, for tests that ask what the page gets.

#include "Diagram.h"
#include "JavaAPI.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <optional>

namespace trevolo::test {

// The picture the UML page gets for `puml`: drawn by a TDiagramDrawing while the event loop turns. Raises
// EJavaFailure with the message the page shows when the diagram could not be drawn; empty when no answer came within
// a minute.
inline QString DrawnForTheView(const QString& puml) {
    TDiagramDrawing drawing;
    std::optional<QString> svg;
    std::optional<QString> failure;
    QObject::connect(&drawing, &TDiagramDrawing::Drawn, [&](const QString& drawn) { svg = drawn; });
    QObject::connect(&drawing, &TDiagramDrawing::Failed, [&](const QString& message) { failure = message; });
    drawing.Start(puml);
    QDeadlineTimer deadline(60000);
    while (!svg && !failure && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (failure) {
        throw EJavaFailure(*failure);
    }
    return svg.value_or(QString());
}

} // namespace trevolo::test
