/*
 * Connects the main window to browsers in two ways. One action per listed executable launches that
 * program on the saved active document. Two link slots, IE and NN, each drive one DdeClientConv. A
 * slot's transport comes from an installed factory or, by default, a DevToolsTransport for IE and
 * a BiDiTransport for NN; both read their port from the host settings on every use. OpenExecute
 * saves, links and requests the file; when a just-started browser does not answer yet, the file
 * waits in pendingPath_ while a 250 ms timer retries through PollPendingOpens. Saves, edits and
 * closes go on to LivePreview, which reaches a slot's transport only while SlotUpdate holds.
 */
#include "browser/BrowserLink.h"

#include "app/Icons.h"
#include "app/Settings.h"
#include "browser/BiDiTransport.h"
#include "browser/BrowserHost.h"
#include "browser/DevToolsTransport.h"
#include "browser/LivePreview.h"
#include "platform/ActionList.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/Ui.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QStandardPaths>
#include <QToolButton>
#include <utility>

namespace larkspur {

namespace {
// A function-local static, so the factory exists before its first use from any translation unit;
// it stays empty until SetTransportFactory runs, and the constructor then falls back to
// defaultTransport.
BrowserLink::TransportFactory& transportFactory() {
    static BrowserLink::TransportFactory factory;
    return factory;
}

// The first word of a desktop entry's Exec line, without quotes.
QString execProgram(const QString& exec) {
    // Example: an Exec of "/opt/my browser/bin" --new gives /opt/my browser/bin; an unmatched
    // opening quote gives everything after it; an unquoted line gives the text up to the first
    // space; an empty Exec gives an empty result.
    QString text = exec.trimmed();
    if (text.startsWith(u'"')) {
        const qsizetype end = text.indexOf(u'"', 1);
        return end < 0 ? text.mid(1) : text.mid(1, end - 1);
    }
    return text.section(u' ', 0, 0);
}

// Scans every .desktop file under each applications location, subfolders included, and takes the
// first Exec and Icon of the [Desktop Entry] group only. An entry matches when its program,
// resolved through the search path if it has no slash, has the same canonical path as
// `executable`, so a symlink to the same binary matches. Returns the first non-null icon of a
// matching entry, or a null icon.
QIcon iconOfDesktopEntry(const QString& executable) {
    const QString canonical = QFileInfo(executable).canonicalFilePath();
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // Files over 256 KiB are skipped unread, as are files that cannot be opened.
            if (file.size() > 256 * 1024 || !file.open(QIODevice::ReadOnly))
                continue;
            QString exec, icon;
            bool inEntry = false;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                // Every group header resets inEntry, so keys in later groups, such as action
                // groups, never override the main entry's values.
                if (line.startsWith(u'['))
                    inEntry = line == u"[Desktop Entry]";
                else if (inEntry && line.startsWith(u"Exec=") && exec.isEmpty())
                    exec = line.mid(5);
                else if (inEntry && line.startsWith(u"Icon=") && icon.isEmpty())
                    icon = line.mid(5);
            }
            QString program = execProgram(exec);
            if (program.isEmpty() || icon.isEmpty())
                continue;
            // A bare program name becomes its full path from the search path; findExecutable gives
            // an empty string when it is not found, and the next check skips that entry.
            if (!program.contains(u'/'))
                program = QStandardPaths::findExecutable(program);
            if (program.isEmpty() || QFileInfo(program).canonicalFilePath() != canonical)
                continue;
            // An absolute Icon value is loaded as a file, and any other value is looked up in the
            // icon theme; a null result lets the scan go on to later entries.
            QIcon found = icon.startsWith(u'/') ? QIcon(icon) : QIcon::fromTheme(icon);
            if (!found.isNull())
                return found;
        }
    }
    return {};
}
} // namespace

// Results are cached per path string for the life of the process, fallback icons included, so the
// desktop scan runs at most once per path. A nonexistent file is never cached and yields a null
// icon.
QIcon ExecutableIcon(const QString& path) {
    if (!FileExists(path))
        return {};
    static QHash<QString, QIcon> cache;
    auto it = cache.constFind(path);
    if (it != cache.constEnd())
        return *it;
    QIcon icon = iconOfDesktopEntry(path);
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("web-browser"), ActionIcon(QStringLiteral("Browser")));
    cache.insert(path, icon);
    return icon;
}

// Affects only BrowserLink objects built afterwards, since the constructor reads the factory once
// per slot.
void BrowserLink::SetTransportFactory(TransportFactory factory) { transportFactory() = std::move(factory); }

namespace {
// The port lambdas hold the host by reference and read the settings on each call, so a changed
// port applies without a new transport; the host must outlive the transport.
std::unique_ptr<LinkTransport> defaultTransport(BrowserSlot slot, BrowserHost& host) {
    if (slot == BrowserSlot::IE)
        return std::make_unique<DevToolsTransport>([&host] { return host.Settings().IEPort; });
    return std::make_unique<BiDiTransport>([&host] { return host.Settings().NNPort; });
}

// The browser profile of one link slot: the browsers open their remote port
// only on a profile of their own.
QString linkProfile(const QString& name) {
    // Example: for name n the profile is <app local data folder>/n. The folder is created by
    // BeforeStart just before a start, not here.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u'/' + name;
}
} // namespace

// Each slot gets its own conversation. A factory may return null, which leaves that slot without a
// transport and keeps SlotUpdate false.
BrowserLink::BrowserLink(BrowserHost& host, Shell& shell) : host_(host), shell_(shell) {
    auto make = [&](BrowserSlot slot) {
        return std::make_unique<DdeClientConv>(
            transportFactory() ? transportFactory()(slot, host) : defaultTransport(slot, host), shell_);
    };
    DdeClientConvIE = make(BrowserSlot::IE);
    DdeClientConvNN = make(BrowserSlot::NN);
    // LivePreview asks through this callback each time it needs a slot. It gets null while the
    // slot's executable is missing or the slot has no transport, which keeps live updates off
    // there.
    live_ = std::make_unique<LivePreview>(host_, [this](BrowserSlot slot) -> LinkTransport* {
        return SlotUpdate(slot) ? Conversation(slot).Transport() : nullptr;
    });
    // The poll timer is started only by OpenExecute, and PollPendingOpens stops it once no slot
    // waits.
    pendingTimer_.setInterval(250);
    QObject::connect(&pendingTimer_, &QTimer::timeout, &pendingTimer_, [this] { PollPendingOpens(); });
}

BrowserLink::~BrowserLink() = default;

// Adds one action per BrowserList entry, named BrowserEntry0, BrowserEntry1 and so on by index, to
// the Browser menu and to the popup when there is one. Then it sets the slot icons and both
// conversations' start commands from the current settings, applies the live-preview setting and
// refreshes the action states. ClearBrowserMenu undoes the first part through actions_.
void BrowserLink::BuildBrowserMenu() {
    QMenu* popup = host_.BrowserPopupMenu();
    QToolButton* button = host_.BrowserButton();
    const FrameSettings& settings = host_.Settings();
    for (int i = 0; i < settings.BrowserList.size(); ++i) {
        const QString path = settings.BrowserList[i];
        QAction* action = host_.Actions().Add(QStringLiteral("BrowserEntry%1").arg(i), QString(), QString());
        // The caption is the path as listed; "&" in it is no mnemonic.
        action->setText(QString(path).replace(u'&', QStringLiteral("&&")));
        action->setToolTip(path);
        // The unescaped path kept in data is what BrowserEntryExecute launches, so the caption's
        // && escaping never reaches the command.
        action->setData(path);
        action->setIcon(ExecutableIcon(path));
        host_.Actions().SetExecute(action, [this, action] { BrowserEntryExecute(action); });
        host_.Actions().SetUpdate(action, [this, action] { return BrowserEntryUpdate(action); });
        host_.BrowserMenu()->addAction(action);
        if (popup)
            popup->addAction(action);
        // Only entry 0 drives the toolbar button; with an empty list the button keeps the state
        // ClearBrowserMenu left.
        if (i == 0 && button) {
            button->setDefaultAction(action);
            button->setMenu(popup); // setDefaultAction keeps the drop-down menu
        }
        actions_.append(action);
    }
    // The executable's icon is used when the file exists, and the action's stock icon otherwise.
    // In that second case the slot's menu icon receives the null icon.
    auto slotIcon = [&](BrowserSlot slot, const char* action, const QString& path) {
        const QIcon icon = FileExists(path) ? ExecutableIcon(path) : QIcon();
        host_.Action(QString::fromLatin1(action))
            ->setIcon(icon.isNull() ? ActionIcon(QString::fromLatin1(action)) : icon);
        host_.SetSlotMenuIcon(slot, icon);
    };
    slotIcon(BrowserSlot::IE, "BrowserIE", settings.IEPath);
    slotIcon(BrowserSlot::NN, "BrowserNN", settings.NNPath);
    // SetLink uses the program, arguments and BeforeStart only when nothing answers on the port.
    // They are rebuilt on every build, so a changed path or port reaches the start command only
    // after the menu is built again.
    DdeClientConvIE->ServiceApplication = settings.IEPath;
    const QString chromiumProfile = linkProfile(QStringLiteral("chromium-profile"));
    DdeClientConvIE->ServiceArguments = DevToolsTransport::StartArguments(settings.IEPort, chromiumProfile);
    DdeClientConvIE->BeforeStart = [chromiumProfile] { QDir().mkpath(chromiumProfile); };
    DdeClientConvNN->ServiceApplication = settings.NNPath;
    const QString firefoxProfile = linkProfile(QStringLiteral("firefox-profile"));
    DdeClientConvNN->ServiceArguments = BiDiTransport::StartArguments(settings.NNPort, firefoxProfile);
    DdeClientConvNN->BeforeStart = [firefoxProfile] { BiDiTransport::PrepareProfile(firefoxProfile); };
    LivePreviewChanged();
    host_.UpdateActions();
}

// For the action the button shows, the menu is read before the default action is cleared and set
// again after it, so the button keeps its drop-down. The button then shows the generic icon and
// stays disabled until a later build gives it a default action.
void BrowserLink::ClearBrowserMenu() {
    QToolButton* button = host_.BrowserButton();
    for (QAction* action : std::as_const(actions_)) {
        if (button && button->defaultAction() == action) {
            QMenu* menu = button->menu();
            button->setDefaultAction(nullptr);
            button->setMenu(menu);
            button->setIcon(ActionIcon(QStringLiteral("Browser")));
            button->setEnabled(false);
        }
        host_.Actions().Remove(action);
    }
    actions_.clear();
}

// Does nothing without an active document or when saving yields no file. A listed path that no
// longer exists is ignored without a message.
void BrowserLink::BrowserEntryExecute(QAction* sender) {
    if (!host_.ActiveDocument())
        return;
    const std::optional<QString> file = host_.SaveActiveDocument();
    if (!file)
        return;
    // The executable and the document, each one argument: never a shell.
    const QString program = sender->data().toString();
    if (FileExists(program))
        shell_.StartProgram(program, {*file});
}

// The parameter is unused: every entry is enabled exactly while a document is active, whether or
// not its executable exists.
bool BrowserLink::BrowserEntryUpdate(QAction*) const { return host_.ActiveDocument().has_value(); }

QString BrowserLink::slotPath(BrowserSlot slot) const {
    return slot == BrowserSlot::IE ? host_.Settings().IEPath : host_.Settings().NNPath;
}

// True only when the slot has a transport and its configured executable exists; it does not check
// whether the browser is running.
bool BrowserLink::SlotUpdate(BrowserSlot slot) const {
    const DdeClientConv& conv = slot == BrowserSlot::IE ? *DdeClientConvIE : *DdeClientConvNN;
    return conv.HasTransport() && FileExists(slotPath(slot));
}

bool BrowserLink::OpenUpdate(BrowserSlot slot) const { return host_.ActiveDocument() && SlotUpdate(slot); }

// Keeps the check item and the live preview in step with the setting; BuildBrowserMenu runs it
// too.
void BrowserLink::LivePreviewChanged() {
    const bool on = host_.Settings().LivePreview;
    if (QAction* item = host_.Action(QStringLiteral("BrowserLivePreview")))
        item->setChecked(on);
    live_->SetEnabled(on);
}

void BrowserLink::DocumentEdited(const QString& path) { live_->DocumentEdited(path); }

void BrowserLink::DocumentClosed(const QString& path) { live_->DocumentClosed(path); }

// Passes the same bound of 1000 that ReloadPreviews gives each slot's reload.
void BrowserLink::ShowFilesAtExit() { live_->ShowFilesNow(1000); }

// Runs after a save. It is skipped during OpenExecute's own save, because the open request that
// follows reloads or navigates the tab itself, and skipped when the live preview took the save.
// Otherwise each slot whose executable exists reloads its tabs that show the file, with a 1000 ms
// bound each.
void BrowserLink::ReloadPreviews(const QString& path) {
    if (openingInBrowser_)
        return; // the open command reloads the tab itself
    if (live_->DocumentSaved(path))
        return; // the live preview brings the tabs to the file without waiting
    // Only slots the user has set up; a browser that is not running answers
    // at once (the connection is refused), one that hangs costs a second.
    if (FileExists(slotPath(BrowserSlot::IE)) && DdeClientConvIE->Transport())
        DdeClientConvIE->Transport()->ReloadPagesShowing(path, 1000);
    if (FileExists(slotPath(BrowserSlot::NN)) && DdeClientConvNN->Transport())
        DdeClientConvNN->Transport()->ReloadPagesShowing(path, 1000);
}

void BrowserLink::OpenExecute(BrowserSlot slot) {
    if (!host_.ActiveDocument())
        return;
    // The flag covers only the save, so that the save's ReloadPreviews call skips its reload; it
    // is cleared before any of the returns below.
    openingInBrowser_ = true;
    const std::optional<QString> file = host_.SaveActiveDocument();
    openingInBrowser_ = false;
    if (!file)
        return;
    // A slot that already waits on a starting browser only has its file replaced: the latest saved
    // file is shown and no second start is made.
    if (OpenPending(slot)) {
        pendingPath_[int(slot)] = *file; // the browser is still coming up
        return;
    }
    DdeClientConv& conv = Conversation(slot);
    // SetLink ignores the service name; only the topic reaches the transport.
    const QString service = slot == BrowserSlot::IE ? QStringLiteral("IExplore") : QStringLiteral("Netscape");
    // SetLink may block up to kTimeoutMs when it has to start the browser. If it fails while the
    // browser is still within its start bound, the file is parked and the timer polls; any other
    // failure is reported at once.
    if (!conv.SetLink(service, QStringLiteral("WWW_OpenURL"))) {
        if (conv.Starting()) {
            pendingPath_[int(slot)] = *file;
            pendingTimer_.start();
        } else {
            linkFailed();
        }
        return;
    }
    request(conv, *file);
}

void BrowserLink::linkFailed() {
    host_.GetUi().MessageBox(host_.Window(), QStringLiteral("Link failed！"), QStringLiteral("Larkspur"), MsgIcon::Stop,
                             MsgButtons::Ok);
}

// A nullopt reply (no link, or no answer in time) shows the message; any reply text, empty
// included, counts as success.
void BrowserLink::request(DdeClientConv& conv, const QString& path) {
    if (!conv.RequestData(OpenUrlItem(path)))
        host_.GetUi().MessageBox(host_.Window(), QStringLiteral("Request failed！"), QStringLiteral("Larkspur"),
                                 MsgIcon::Stop, MsgButtons::Ok);
}

// Each waiting slot gets one Connect attempt without waiting. On success the path is cleared
// before the request goes out, so the slot no longer counts as pending while the request runs.
void BrowserLink::PollPendingOpens() {
    for (BrowserSlot slot : {BrowserSlot::IE, BrowserSlot::NN}) {
        QString& path = pendingPath_[int(slot)];
        if (path.isEmpty())
            continue;
        DdeClientConv& conv = Conversation(slot);
        if (conv.Relink()) {
            const QString file = std::exchange(path, QString());
            request(conv, file);
        } else if (!conv.Starting()) {
            path.clear();
            linkFailed();
        }
    }
    // The timer stops when neither slot waits, so a started browser costs one connection attempt
    // every 250 ms only while a file is pending.
    if (!OpenPending(BrowserSlot::IE) && !OpenPending(BrowserSlot::NN))
        pendingTimer_.stop();
}

// Links on WWW_GetWindowInfo, starting the browser if needed but with no pending path, asks for
// the page the browser shows and opens it as a document. Each step that fails shows its own
// message box and stops: no link, no reply, an empty reply, a non-file address, or a path already
// open in a window.
void BrowserLink::EditExecute(BrowserSlot slot) {
    DdeClientConv& conv = Conversation(slot);
    const QString service = slot == BrowserSlot::IE ? QStringLiteral("IExplore") : QStringLiteral("NETSCAPE");
    auto fail = [&](const QString& text, MsgIcon icon) {
        host_.GetUi().MessageBox(host_.Window(), text, QStringLiteral("Larkspur"), icon, MsgButtons::Ok);
    };
    if (!conv.SetLink(service, QStringLiteral("WWW_GetWindowInfo"))) {
        linkFailed();
        return;
    }
    // The item text is passed unchanged; DevToolsTransport does not read the item for this topic.
    const auto reply = conv.RequestData(QStringLiteral("0xFFFFFFFF"));
    if (!reply) {
        fail(QStringLiteral("Request failed！"), MsgIcon::Stop);
        return;
    }
    if (reply->isEmpty()) {
        fail(QStringLiteral("情報取得失敗！"), MsgIcon::Stop);
        return;
    }
    const QString address = AddressFromReply(*reply);
    if (!IsFileAddress(address)) {
        fail(QStringLiteral("ローカルファイル以外は編集できません。"), MsgIcon::Exclamation);
        return;
    }
    const QString path = EditBackPath(slot, address);
    // The duplicate check compares the derived path with the captions of the open windows.
    if (host_.WindowCaptions().contains(path)) {
        fail(path + QStringLiteral("は既に開かれています"), MsgIcon::Exclamation);
        return;
    }
    host_.OpenDocument(path);
}

} // namespace larkspur
