#include "browser/BrowserLink.h"

#include "app/FrameForm.h"
#include "app/Icons.h"
#include "browser/BiDiTransport.h"
#include "browser/DevToolsTransport.h"
#include "documents/EditForm.h"
#include "platform/ActionList.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/Ui.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStandardPaths>
#include <QToolButton>
#include <utility>

namespace larkspur {

namespace {
BrowserLink::TransportFactory& transportFactory() {
    static BrowserLink::TransportFactory factory;
    return factory;
}

// The first word of a desktop entry's Exec line, without quotes.
QString execProgram(const QString& exec) {
    QString text = exec.trimmed();
    if (text.startsWith(u'"')) {
        const qsizetype end = text.indexOf(u'"', 1);
        return end < 0 ? text.mid(1) : text.mid(1, end - 1);
    }
    return text.section(u' ', 0, 0);
}

QIcon iconOfDesktopEntry(const QString& executable) {
    const QString canonical = QFileInfo(executable).canonicalFilePath();
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.size() > 256 * 1024 || !file.open(QIODevice::ReadOnly))
                continue;
            QString exec, icon;
            bool inEntry = false;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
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
            if (!program.contains(u'/'))
                program = QStandardPaths::findExecutable(program);
            if (program.isEmpty() || QFileInfo(program).canonicalFilePath() != canonical)
                continue;
            QIcon found = icon.startsWith(u'/') ? QIcon(icon) : QIcon::fromTheme(icon);
            if (!found.isNull())
                return found;
        }
    }
    return {};
}
} // namespace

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

void BrowserLink::SetTransportFactory(TransportFactory factory) { transportFactory() = std::move(factory); }

namespace {
std::unique_ptr<LinkTransport> defaultTransport(BrowserSlot slot, TFrameForm& frame) {
    if (slot == BrowserSlot::IE)
        return std::make_unique<DevToolsTransport>([&frame] { return frame.IEPort; });
    return std::make_unique<BiDiTransport>([&frame] { return frame.NNPort; });
}

// The browser profile of one link slot: the browsers open their remote port
// only on a profile of their own.
QString linkProfile(const QString& name) {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u'/' + name;
}
} // namespace

BrowserLink::BrowserLink(TFrameForm& frame, Ui& ui, Shell& shell) : frame_(frame), ui_(ui), shell_(shell) {
    auto make = [&](BrowserSlot slot) {
        return std::make_unique<DdeClientConv>(
            transportFactory() ? transportFactory()(slot, frame) : defaultTransport(slot, frame), shell_);
    };
    DdeClientConvIE = make(BrowserSlot::IE);
    DdeClientConvNN = make(BrowserSlot::NN);
    pendingTimer_.setInterval(250);
    QObject::connect(&pendingTimer_, &QTimer::timeout, &pendingTimer_, [this] { PollPendingOpens(); });
}

BrowserLink::~BrowserLink() = default;

void BrowserLink::BuildBrowserMenu() {
    QMenu* popup = frame_.findChild<QMenu*>(QStringLiteral("PopupMenuBrowser"));
    auto* button = frame_.findChild<QToolButton*>(QStringLiteral("ToolButtonBrowser"));
    for (int i = 0; i < frame_.BrowserList.size(); ++i) {
        const QString path = frame_.BrowserList[i];
        QAction* action = frame_.ActionList1->Add(QStringLiteral("BrowserEntry%1").arg(i), QString(), QString());
        // The caption is the path as listed; "&" in it is no mnemonic.
        action->setText(QString(path).replace(u'&', QStringLiteral("&&")));
        action->setToolTip(path);
        action->setData(path);
        action->setIcon(ExecutableIcon(path));
        frame_.ActionList1->SetExecute(action, [this, action] { BrowserEntryExecute(action); });
        frame_.ActionList1->SetUpdate(action, [this, action] { return BrowserEntryUpdate(action); });
        frame_.BrowserParent->addAction(action);
        if (popup)
            popup->addAction(action);
        if (i == 0 && button) {
            button->setDefaultAction(action);
            button->setMenu(popup); // setDefaultAction keeps the drop-down menu
        }
        actions_.append(action);
    }
    auto slotIcon = [&](const char* action, const char* menu, const QString& path) {
        const QIcon icon = FileExists(path) ? ExecutableIcon(path) : QIcon();
        frame_.Action(QString::fromLatin1(action))
            ->setIcon(icon.isNull() ? ActionIcon(QString::fromLatin1(action)) : icon);
        if (auto* m = frame_.findChild<QMenu*>(QString::fromLatin1(menu)))
            m->setIcon(icon);
    };
    slotIcon("BrowserIE", "IEDDE", frame_.IEPath);
    slotIcon("BrowserNN", "NNDDE", frame_.NNPath);
    DdeClientConvIE->ServiceApplication = frame_.IEPath;
    const QString chromiumProfile = linkProfile(QStringLiteral("chromium-profile"));
    DdeClientConvIE->ServiceArguments = DevToolsTransport::StartArguments(frame_.IEPort, chromiumProfile);
    DdeClientConvIE->BeforeStart = [chromiumProfile] { QDir().mkpath(chromiumProfile); };
    DdeClientConvNN->ServiceApplication = frame_.NNPath;
    const QString firefoxProfile = linkProfile(QStringLiteral("firefox-profile"));
    DdeClientConvNN->ServiceArguments = BiDiTransport::StartArguments(frame_.NNPort, firefoxProfile);
    DdeClientConvNN->BeforeStart = [firefoxProfile] { BiDiTransport::PrepareProfile(firefoxProfile); };
    frame_.UpdateActions();
}

void BrowserLink::ClearBrowserMenu() {
    auto* button = frame_.findChild<QToolButton*>(QStringLiteral("ToolButtonBrowser"));
    for (QAction* action : std::as_const(actions_)) {
        if (button && button->defaultAction() == action) {
            QMenu* menu = button->menu();
            button->setDefaultAction(nullptr);
            button->setMenu(menu);
            button->setIcon(ActionIcon(QStringLiteral("Browser")));
            button->setEnabled(false);
        }
        frame_.ActionList1->Remove(action);
    }
    actions_.clear();
}

bool BrowserLink::saveActive() {
    QPointer<TEditForm> form = EditForm;
    frame_.Action(QStringLiteral("FileSave1"))->trigger();
    return form && form->windowTitle() != TEditForm::kNoname;
}

void BrowserLink::BrowserEntryExecute(QAction* sender) {
    if (!EditForm)
        return;
    QPointer<TEditForm> form = EditForm;
    if (!saveActive())
        return;
    // The executable and the document, each one argument: never a shell.
    const QString program = sender->data().toString();
    if (FileExists(program))
        shell_.StartProgram(program, {form->windowTitle()});
}

bool BrowserLink::BrowserEntryUpdate(QAction*) const { return !EditForm.isNull(); }

bool BrowserLink::SlotUpdate(BrowserSlot slot) const {
    const DdeClientConv& conv = slot == BrowserSlot::IE ? *DdeClientConvIE : *DdeClientConvNN;
    return conv.HasTransport() && FileExists(slot == BrowserSlot::IE ? frame_.IEPath : frame_.NNPath);
}

bool BrowserLink::OpenUpdate(BrowserSlot slot) const { return !EditForm.isNull() && SlotUpdate(slot); }

void BrowserLink::ReloadPreviews(const QString& path) {
    if (openingInBrowser_)
        return; // the open command reloads the tab itself
    // Only slots the user has set up; a browser that is not running answers
    // at once (the connection is refused), one that hangs costs a second.
    if (FileExists(frame_.IEPath) && DdeClientConvIE->Transport())
        DdeClientConvIE->Transport()->ReloadPagesShowing(path, 1000);
    if (FileExists(frame_.NNPath) && DdeClientConvNN->Transport())
        DdeClientConvNN->Transport()->ReloadPagesShowing(path, 1000);
}

void BrowserLink::OpenExecute(BrowserSlot slot) {
    if (!EditForm)
        return;
    QPointer<TEditForm> form = EditForm;
    openingInBrowser_ = true;
    const bool saved = saveActive();
    openingInBrowser_ = false;
    if (!saved || !form)
        return;
    if (OpenPending(slot)) {
        pendingPath_[int(slot)] = form->windowTitle(); // the browser is still coming up
        return;
    }
    DdeClientConv& conv = Conversation(slot);
    const QString service = slot == BrowserSlot::IE ? QStringLiteral("IExplore") : QStringLiteral("Netscape");
    if (!conv.SetLink(service, QStringLiteral("WWW_OpenURL"))) {
        if (conv.Starting()) {
            pendingPath_[int(slot)] = form->windowTitle();
            pendingTimer_.start();
        } else {
            linkFailed();
        }
        return;
    }
    request(conv, form->windowTitle());
}

void BrowserLink::linkFailed() {
    ui_.MessageBox(&frame_, QStringLiteral("Link failed！"), QStringLiteral("Larkspur"), MsgIcon::Stop, MsgButtons::Ok);
}

void BrowserLink::request(DdeClientConv& conv, const QString& path) {
    if (!conv.RequestData(OpenUrlItem(path)))
        ui_.MessageBox(&frame_, QStringLiteral("Request failed！"), QStringLiteral("Larkspur"), MsgIcon::Stop,
                       MsgButtons::Ok);
}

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
    if (!OpenPending(BrowserSlot::IE) && !OpenPending(BrowserSlot::NN))
        pendingTimer_.stop();
}

void BrowserLink::EditExecute(BrowserSlot slot) {
    DdeClientConv& conv = Conversation(slot);
    const QString service = slot == BrowserSlot::IE ? QStringLiteral("IExplore") : QStringLiteral("NETSCAPE");
    auto fail = [&](const QString& text, MsgIcon icon) {
        ui_.MessageBox(&frame_, text, QStringLiteral("Larkspur"), icon, MsgButtons::Ok);
    };
    if (!conv.SetLink(service, QStringLiteral("WWW_GetWindowInfo"))) {
        linkFailed();
        return;
    }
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
    for (QMdiSubWindow* child : frame_.Children()) {
        if (child->windowTitle() == path) {
            fail(path + QStringLiteral("は既に開かれています"), MsgIcon::Exclamation);
            return;
        }
    }
    TEditForm* form = frame_.NewEditForm();
    form->LoadFile(path);
}

} // namespace larkspur
