#include "KeyComposer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QVarLengthArray>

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

class TKeyComposer : public QObject {
public:
    TKeyComposer(TComposeTable table, QObject* parent)
        : QObject(parent), FTable(std::move(table)),
          FState(xkb_compose_state_new(FTable.get(), XKB_COMPOSE_STATE_NO_FLAGS)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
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
            QKeyEvent typed(QEvent::KeyPress, KeyOf(composed), key->modifiers(), key->nativeScanCode(), composedSymbol,
                            key->nativeModifiers(), composed);
            QCoreApplication::sendEvent(watched, &typed);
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

void InstallKeyComposer(QCoreApplication& app) {
    std::optional<TPrepared> taken = std::exchange(prepared(), std::nullopt);
    if (!taken) {
        return;
    }
    if (taken->InputMethod) {
        qputenv(InputMethodVariable, *taken->InputMethod);
    } else {
        qunsetenv(InputMethodVariable);
    }
    app.installEventFilter(new TKeyComposer(std::move(taken->Table), &app));
}

} // namespace trevolo
