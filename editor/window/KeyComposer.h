#pragma once

// Dead keys and compose sequences ("´" then "e" gives "é" on US-International, "^" then "a" gives "â" on a German
// keyboard), composed in the order the keys are handled.
//
// The window system's default input method composes a sequence the moment it reads the last key, and hands the
// character at once to whatever has the focus then, while the keys read before it still wait in the queue: when the
// program is busy for a moment, a composed character overtakes the keys typed before it, or lands in the row or field
// those keys were about to leave. Composed here, it is one more key in the queue (a text that no single key types, such
// as a word or a flag, is an input method's text in its place), handled after the keys typed before it and by whatever
// they left with the focus.

class QEvent;
class QObject;

namespace trevolo {

// Takes composing over from the default input method. Must run before the application object exists: the input
// method is chosen when it is made. Leaves an input method the user chose (QT_IM_MODULE) alone, and leaves composing to
// the default one when the locale has no compose table.
void PrepareKeyComposition();

// Once the application object exists: composes from now on, when PrepareKeyComposition took composing over.
void InstallKeyComposer();

// The application hands every event here before any event filter or object sees it: a key of a sequence reaches
// nothing, and the sequence's last key reaches everything as what it composed. (Filters that hold keys back for a
// while, and pass them on later, would otherwise pass on keys that are no longer composed.) True when it took the
// event.
bool ComposeKey(QObject* receiver, QEvent* event);

} // namespace trevolo
