#include "KeyComposer.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QVarLengthArray>
#include <QWindow>

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <clocale>
#include <memory>
#include <optional>
#include <utility>

namespace trevolo {

namespace {

struct TXkbFree {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
    void operator()(xkb_compose_table* table) const { xkb_compose_table_unref(table); }
    void operator()(xkb_compose_state* state) const { xkb_compose_state_unref(state); }
};
using TComposeTable = std::unique_ptr<xkb_compose_table, TXkbFree>;
using TComposeState = std::unique_ptr<xkb_compose_state, TXkbFree>;

const char InputMethodVariable[] = "QT_IM_MODULE";

struct TPrepared {
    TComposeTable Table;
    // What the user's environment held, given back once the input method has been chosen: programs the editor starts
    // (a web browser for a help page) use their own.
    std::optional<QByteArray> InputMethod;
};

std::optional<TPrepared>& prepared() {
    static std::optional<TPrepared> value;
    return value;
}

// Qt's code of the key that types a character is that character in upper case.
int KeyOf(const QString& text) {
    return text.size() == 1 ? text.at(0).toUpper().unicode() : int(Qt::Key_unknown);
}

// What a key of a keyboard can type: one printable character.
bool TypedByOneKey(const QString& text) {
    const QList<uint> characters = text.toUcs4();
    return characters.size() == 1 && QChar::isPrint(char32_t(characters.first()));
}

class TKeyComposer {
public:
    explicit TKeyComposer(TComposeTable table)
        : FTable(std::move(table)), FState(xkb_compose_state_new(FTable.get(), XKB_COMPOSE_STATE_NO_FLAGS)) {}

    bool Compose(QObject* watched, QEvent* event) {
        // A key from the window system reaches its window first, in the order it was typed; what the window passes on
        // to its widgets, and keys the program makes itself, are not looked at.
        if (event->type() != QEvent::KeyPress || !event->spontaneous() || !watched->isWindowType() || !FState) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const xkb_keysym_t symbol = key->nativeVirtualKey();
        if (symbol == XKB_KEY_NoSymbol || xkb_compose_state_feed(FState.get(), symbol) == XKB_COMPOSE_FEED_IGNORED) {
            return false; // Shift, AltGr and the like neither start nor end a sequence
        }
        switch (xkb_compose_state_get_status(FState.get())) {
        case XKB_COMPOSE_COMPOSING:
            return true;
        case XKB_COMPOSE_COMPOSED: {
            QVarLengthArray<char, 32> text(xkb_compose_state_get_utf8(FState.get(), nullptr, 0) + 1);
            xkb_compose_state_get_utf8(FState.get(), text.data(), text.size());
            const QString composed = QString::fromUtf8(text.constData());
            const xkb_keysym_t composedSymbol = xkb_compose_state_get_one_sym(FState.get());
            xkb_compose_state_reset(FState.get());
            if (TypedByOneKey(composed)) {
                QKeyEvent typed(QEvent::KeyPress, KeyOf(composed), key->modifiers(), key->nativeScanCode(),
                                composedSymbol, key->nativeModifiers(), composed);
                QCoreApplication::sendEvent(watched, &typed);
            } else if (QObject* focus = static_cast<QWindow*>(watched)->focusObject()) {
                // A word, a flag (two characters) or a control character is no key's text: the browser ends the
                // program on a key that carries more than a few, and boxes drop a key with a control character. An
                // input method's text reaches every box and page whole, and is cleaned as a paste is.
                QInputMethodEvent typed;
                typed.setCommitString(composed);
                QCoreApplication::sendEvent(focus, &typed);
            }
            return true;
        }
        case XKB_COMPOSE_CANCELLED:
            // A sequence that composes nothing: the key that ended it is typed as itself, as the window system does.
            xkb_compose_state_reset(FState.get());
            return false;
        case XKB_COMPOSE_NOTHING:
            break;
        }
        return false;
    }

private:
    TComposeTable FTable;
    TComposeState FState;
};

std::unique_ptr<TKeyComposer>& composer() {
    static std::unique_ptr<TKeyComposer> value;
    return value;
}

} // namespace

void PrepareKeyComposition() {
    const std::optional<QByteArray> chosen =
        qEnvironmentVariableIsSet(InputMethodVariable) ? std::optional(qgetenv(InputMethodVariable)) : std::nullopt;
    if (chosen && !chosen->isEmpty() && *chosen != "compose") {
        return;
    }
    // The application object sets the same locale from the environment when it is made.
    std::setlocale(LC_CTYPE, "");
    const std::unique_ptr<xkb_context, TXkbFree> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) {
        return;
    }
    TComposeTable table(xkb_compose_table_new_from_locale(context.get(), std::setlocale(LC_CTYPE, nullptr),
                                                          XKB_COMPOSE_COMPILE_NO_FLAGS));
    if (!table) {
        return;
    }
    prepared() = TPrepared{std::move(table), chosen};
    qputenv(InputMethodVariable, "none");
}

void InstallKeyComposer() {
    std::optional<TPrepared> taken = std::exchange(prepared(), std::nullopt);
    if (!taken) {
        return;
    }
    if (taken->InputMethod) {
        qputenv(InputMethodVariable, *taken->InputMethod);
    } else {
        qunsetenv(InputMethodVariable);
    }
    composer() = std::make_unique<TKeyComposer>(std::move(taken->Table));
}

bool ComposeKey(QObject* receiver, QEvent* event) {
    return composer() && composer()->Compose(receiver, event);
}

} // namespace trevolo
