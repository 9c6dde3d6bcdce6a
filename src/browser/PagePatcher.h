// Shows a document's text in the tabs of a browser that show its file. A
// page without scripts is patched in place: the tab is sent the change
// since the text it holds (the whole text the first time, or when it holds
// another), so that typing in a large page sends a few characters, and the
// page keeps what did not change. A page with scripts is loaded anew with
// the text, for its scripts to run as on a load.
//
// Holds, per tab (by the browser's name for it), the text it was last
// patched to; the page checks that it holds the same before it applies a
// change, so a copy that went stale costs one more call, never a wrong page.
// Pure logic: the calls to the browser are given to it.
#pragma once

#include "browser/PreviewScripts.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace larkspur {

class PagePatcher {
public:
    // Calls the patch function in the tab; `answer` gets its answer, or an
    // empty text when none came (an error, a script exception). May never
    // call `answer` when the conversation with the tab is lost.
    using Call =
        std::function<void(const PatchArguments& arguments, std::function<void(const QString& answer)> answer)>;
    // Loads the tab anew with the text; it reports by itself.
    using Load = std::function<void()>;

    // Shows `text` of the page at `path` in `tab`; `done` learns whether the
    // patch took, unless the tab is handed to `load`.
    void Show(const QString& tab, const QString& path, const QString& text, Call call, Load load,
              std::function<void(bool ok)> done);
    // The tab's document was replaced (reloaded, loaded with a text).
    void Forget(const QString& tab) { held_.remove(tab); }
    // Only these tabs are still there: the texts of the others go.
    void KeepOnly(const QStringList& tabs);
    // The text the tab was last patched to, if any.
    const QString* Held(const QString& tab) const;

private:
    // Patches `tab` to `text` with the change against `held` (null: the
    // whole text).
    void send(const QString& tab, const QString& text, const QString* held, Call call, Load load,
              std::function<void(bool ok)> done);

    QHash<QString, QString> held_;
};

} // namespace larkspur
