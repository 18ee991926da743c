/*
 * Keeps one process-wide, ordered list of keyed PostScript definitions and joins it to the
 * procedure set on demand. Changes through define and forget raise the generation and mark the
 * joined text stale; the next text call rebuilds it. Register definitions before calling
 * installOn, which hands the pool the text as it stands at that moment.
 */
#include "graphics/screen_prologue.h"

#include "graphics/ps_init.h"

#include "platform/logging.h"
#include "platform/ps_server_pool.h"

#include <mutex>
#include <utility>
#include <vector>

namespace moldra::screen_prologue {

namespace {

// The mutex guards all the other fields. The cached text may be used only while textCurrent is
// true, and a key occurs at most once in definitions.
struct State {
    std::mutex mutex;
    struct Definition {
        QByteArray key;
        QByteArray text;
        QByteArray version;
    };
    std::vector<Definition> definitions;
    std::uint64_t generation = 0;
    QByteArray text;
    bool textCurrent = false;
};

State& state()
{
    static State* s = new State; // never destroyed: servers may still ask at exit
    return *s;
}

} // namespace

void define(const QByteArray& key, const QByteArray& definition, const QByteArray& version)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (auto& d : s.definitions) {
        if (d.key == key) {
            // A matching non-empty version skips the text comparison, so changed text needs a new
            // version to take effect. An empty version falls back on comparing the text.
            if ((!version.isEmpty() && d.version == version) || d.text == definition)
                return;
            d.text = definition;
            d.version = version;
            ++s.generation;
            s.textCurrent = false;
            return;
        }
    }
    s.definitions.push_back({ key, definition, version });
    ++s.generation;
    s.textCurrent = false;
}

bool holds(const QByteArray& key, const QByteArray& version)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& d : s.definitions)
        if (d.key == key)
            return version.isEmpty() || d.version == version;
    return false;
}

void forget(const QByteArray& key)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (auto it = s.definitions.begin(); it != s.definitions.end(); ++it) {
        if (it->key == key) {
            s.definitions.erase(it);
            ++s.generation;
            s.textCurrent = false;
            return;
        }
    }
}

QByteArray text()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.textCurrent) {
        QByteArray made = PSProcedureSetText();
        for (const auto& d : s.definitions)
            made += d.text;
        s.text = made;
        s.textCurrent = true;
    }
    return s.text;
}

std::uint64_t generation()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.generation;
}

int count()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return int(s.definitions.size());
}

void installOn(PSServerPool& pool)
{
    // text() takes and releases the lock itself. The mutex is not recursive, so holding it around
    // this call would deadlock.
    const QByteArray wanted = text();
    if (pool.prologue() == wanted)
        return;
    // A refusal is only logged and the caller is not told.
    const PSJobResult result = pool.setPrologue(wanted);
    if (!result.ok())
        qCWarning(lcRender) << "The PostScript server refused its prologue:" << result.message;
}

} // namespace moldra::screen_prologue
