/*
 * Holds the text last patched into each tab and brings tabs to new text: a non-XML page that runs
 * scripts goes to `load`, anything else goes to `call` as a patch against the held text, and the
 * answer decides what is held next.
 */
#include "browser/PagePatcher.h"

#include <iterator>

namespace larkspur {

const QString* PagePatcher::Held(const QString& tab) const {
    const auto it = held_.constFind(tab);
    return it == held_.constEnd() ? nullptr : &*it;
}

void PagePatcher::KeepOnly(const QStringList& tabs) {
    // erase yields the next entry, so dropping one skips nothing.
    for (auto it = held_.begin(); it != held_.end();)
        it = tabs.contains(it.key()) ? std::next(it) : held_.erase(it);
}

void PagePatcher::Show(const QString& tab, const QString& path, const QString& text, Call call, Load load,
                       std::function<void(bool)> done) {
    if (!IsXmlPage(path) && RunsScripts(text)) {
        Forget(tab);
        load();
        return;
    }
    send(tab, text, Held(tab), std::move(call), std::move(load), std::move(done));
}

void PagePatcher::send(const QString& tab, const QString& text, const QString* held, Call call, Load load,
                       std::function<void(bool)> done) {
    // Only a patch against held text may be resent whole; the resend passes null, so a second
    // "full" ends in failure rather than a loop.
    const bool change = held != nullptr;
    const PatchArguments arguments = PatchFor(held, text);
    call(arguments, [this, tab, text, call, load, done, change](const QString& answer) {
        if (answer == u"done") {
            held_.insert(tab, text);
            done(true);
        } else if (answer == u"full" && change) {
            // The tab holds another text (reloaded meanwhile): all of it.
            Forget(tab);
            send(tab, text, nullptr, call, load, done);
        } else if (answer == u"load") {
            Forget(tab);
            load();
        } else {
            Forget(tab);
            done(false);
        }
    });
}

} // namespace larkspur
