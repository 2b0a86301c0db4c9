/*
 * Runs the operator's side of on-site check-in. The dialog saves the port, the second item guests
 * fill in and the one-phone-many-people choice, starts or stops the shared CheckInServer, and
 * shows the address phones open as text and QR code. The count comes from the server's own counts
 * while it runs and from CheckInStore otherwise; refresh hands it to this dialog and to the
 * full-screen scan page on each checkedIn signal and every second. showState must follow every
 * start or stop: it locks or frees the controls and closes the scan page once the service is down.
 */
#include "frmCheckIn.h"

#include "CheckInServer.h"
#include "CheckInStore.h"
#include "DialogService.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "QrCode.h"
#include "SharedHelpers.h"
#include "frmCheckInScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkInterface>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

QString CheckInCountText(MainDatabase& db, const CheckInServer& server)
{
    // While the service runs it keeps the counts: the list is not counted again for every phone.
    if (server.isRunning() && server.checkedInCount() >= 0 && server.participantCount() >= 0)
        return QStringLiteral("已签到 %1 / %2").arg(server.checkedInCount()).arg(server.participantCount());
    return CheckInCountText(db);
}

QString CheckInTroubleText(const CheckInDesk::Trouble& trouble)
{
    // One line per kind of trouble, only when its counter is above zero; with both at zero the
    // result is empty, which showTrouble takes as nothing to show.
    QStringList lines;
    if (trouble.failedPhones > 0)
        lines << QStringLiteral("签到写入失败：%1 台手机未能签到（%2）").arg(trouble.failedPhones).arg(trouble.lastFailure);
    if (trouble.heldCheckIns > 0)
        lines << QStringLiteral("来自同一地址的签到过多：已暂缓 %1 次签到（%2 个地址），请到签到台协助这些来宾")
                     .arg(trouble.heldCheckIns)
                     .arg(trouble.heldAddresses);
    return lines.join(QLatin1Char('\n'));
}

QString CheckInCountText(MainDatabase& db)
{
    CheckInStore store(db.db());
    const qint64 present = store.checkedInCount();
    const qint64 all = store.participantCount();
    // The empty text is the error case the header names; the count label then goes blank.
    if (present < 0 || all < 0)
        return {};
    return QStringLiteral("已签到 %1 / %2").arg(present).arg(all);
}

QString frmCheckIn::checkInAddress(int port, const QString& token)
{
    // Stays loopback when no interface qualifies; showState then adds a warning that phones cannot
    // reach it.
    QString host = QStringLiteral("127.0.0.1");
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& network : interfaces) {
        const auto flags = network.flags();
        // Interfaces that are down, not running or loopback are skipped; of the rest, the first
        // holding a non-loopback IPv4 address wins, in the order allInterfaces returns them.
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        bool found = false;
        for (const QNetworkAddressEntry& entry : network.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback()) {
                host = entry.ip().toString();
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    return QStringLiteral("http://%1:%2/c/%3").arg(host).arg(port).arg(token);
}

frmCheckIn::frmCheckIn(AppContext& context, CheckInServer& server, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_server(server)
{
    setObjectName(QStringLiteral("frmCheckIn"));
    setWindowTitle(QStringLiteral("现场签到"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    layout->addLayout(form);

    auto* portLabel = new QLabel(QStringLiteral("端口："), this);
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("txtPort"));
    m_port->setRange(1024, 65535);
    // The stored port is clamped to the spin box's range, so a settings file holding 80 shows
    // 1024.
    m_port->setValue(std::clamp(m_context.settings.checkInPort, 1024, 65535));
    m_port->setToolTip(QStringLiteral("端口被占用时自动使用下一个空闲端口"));
    m_port->setAccessibleName(QStringLiteral("端口"));
    portLabel->setBuddy(m_port);
    form->addWidget(portLabel, 0, 0);
    form->addWidget(m_port, 0, 1);

    auto* codeLabel = new QLabel(QStringLiteral("姓名之外还需填写："), this);
    m_code = new QComboBox(this);
    m_code->setObjectName(QStringLiteral("comboCode"));
    m_code->addItems({QStringLiteral("不需要（名单中没有重名时）"), QStringLiteral("备注信息（如工号）"),
                      QStringLiteral("备注的后四位（如手机号后四位）"), QStringLiteral("区分编号"),
                      QStringLiteral("签到码（邀请名单上的四位数字）")});
    // The combo index is the stored checkInCode clamped to the five items 0 to 4; startCheckIn
    // casts the same index to CheckInStore::Code, so the item order has to follow that enum's
    // values.
    m_code->setCurrentIndex(std::clamp(m_context.settings.checkInCode, 0, 4));
    m_code->setAccessibleName(QStringLiteral("姓名之外还需填写"));
    codeLabel->setBuddy(m_code);
    form->addWidget(codeLabel, 1, 0);
    form->addWidget(m_code, 1, 1);

    m_manyPerPhone = new QCheckBox(QStringLiteral("允许一台手机为多人签到"), this);
    m_manyPerPhone->setObjectName(QStringLiteral("chkManyPerPhone"));
    // Only a stored 1 counts as checked; any other value leaves the box clear.
    m_manyPerPhone->setChecked(m_context.settings.checkInManyPerPhone == 1);
    m_manyPerPhone->setAccessibleName(m_manyPerPhone->text());
    form->addWidget(m_manyPerPhone, 2, 0, 1, 2);

    // A list with shared names needs the second item: chosen for the operator, with the reason.
    m_sharedNames = new QLabel(this);
    m_sharedNames->setObjectName(QStringLiteral("labSharedNames"));
    m_sharedNames->setWordWrap(true);
    m_sharedNames->setStyleSheet(QStringLiteral("color: #8a5a00;"));
    m_sharedNames->hide();
    form->addWidget(m_sharedNames, 3, 0, 1, 2);
    // A check that yields no value counts as no shared names.
    if (CheckInStore(m_context.db.db()).hasSharedNames().value_or(false)) {
        // Only item 0 is changed, and only while the service is stopped; the choice is saved when
        // 开始签到 is pressed, not here.
        if (m_code->currentIndex() == 0 && !m_server.isRunning())
            m_code->setCurrentIndex(1);
        m_sharedNames->show();
    }
    // The label follows the combo: with item 0 it warns that namesakes cannot check in, with any
    // other item it says they are told apart; it stays hidden when the list has no shared names.
    auto showSharedNames = [this] {
        m_sharedNames->setText(m_code->currentIndex() == 0
                                   ? QStringLiteral("名单中有重名人员：不填写第二项时，重名的来宾无法签到。")
                                   : QStringLiteral("名单中有重名人员，已要求来宾在姓名之外填写第二项以便区分。"));
        m_sharedNames->setAccessibleName(m_sharedNames->text());
    };
    showSharedNames();
    connect(m_code, &QComboBox::currentIndexChanged, this, showSharedNames);

    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("开始签到"), this);
    m_start->setObjectName(QStringLiteral("cmdStartCheckIn"));
    m_stop = new QPushButton(QStringLiteral("停止签到"), this);
    m_stop->setObjectName(QStringLiteral("cmdStopCheckIn"));
    m_clear = new QPushButton(QStringLiteral("清空签到"), this);
    m_clear->setObjectName(QStringLiteral("cmdClearCheckIn"));
    m_showScreen = new QPushButton(QStringLiteral("在大屏幕上显示"), this);
    m_showScreen->setObjectName(QStringLiteral("cmdShowScanPage"));
    m_showScreen->setToolTip(QStringLiteral("在抽奖屏幕上全屏显示“扫码签到”页面和签到人数，按 Esc 关闭"));
    m_exportPins = new QPushButton(QStringLiteral("导出签到码"), this);
    m_exportPins->setObjectName(QStringLiteral("cmdExportPins"));
    m_exportPins->setToolTip(QStringLiteral("把每位参会者的四位签到码和名单一起导出（CSV），用于打印邀请名单"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    // With autoDefault off, pressing Enter in the dialog does not press one of these buttons.
    for (QPushButton* button : {m_start, m_stop, m_showScreen, m_clear, m_exportPins, close}) {
        button->setAccessibleName(button->text());
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("labCheckInCount"));
    m_count->setAlignment(Qt::AlignCenter);
    QFont big = m_count->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_count->setFont(big);
    layout->addWidget(m_count);

    m_trouble = new QLabel(this);
    m_trouble->setObjectName(QStringLiteral("labCheckInTrouble"));
    m_trouble->setWordWrap(true);
    m_trouble->setStyleSheet(QStringLiteral("color: #b3121f; font-weight: bold;"));
    m_trouble->hide();
    layout->addWidget(m_trouble);

    m_qr = new QLabel(this);
    m_qr->setObjectName(QStringLiteral("picCheckInQr"));
    m_qr->setAlignment(Qt::AlignCenter);
    m_qr->setMinimumSize(260, 260);
    m_qr->setAccessibleName(QStringLiteral("签到二维码"));
    layout->addWidget(m_qr);

    m_address = new QLabel(this);
    m_address->setObjectName(QStringLiteral("labCheckInAddress"));
    m_address->setAlignment(Qt::AlignCenter);
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_address->setWordWrap(true);
    m_address->setAccessibleName(QStringLiteral("签到地址"));
    layout->addWidget(m_address);

    connect(m_start, &QPushButton::clicked, this, &frmCheckIn::startCheckIn);
    connect(m_stop, &QPushButton::clicked, this, &frmCheckIn::stopCheckIn);
    connect(m_clear, &QPushButton::clicked, this, &frmCheckIn::clearCheckIns);
    connect(m_showScreen, &QPushButton::clicked, this, &frmCheckIn::showScanPage);
    // The lambda calls exportPins with no path, so the save dialog asks for one.
    connect(m_exportPins, &QPushButton::clicked, this, [this] { exportPins(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Queued: refresh and showTrouble run later from the event loop, not inside the server's
    // signal emission.
    connect(&m_server, &CheckInServer::checkedIn, this, &frmCheckIn::refresh, Qt::QueuedConnection);
    connect(&m_server, &CheckInServer::troubleChanged, this, &frmCheckIn::showTrouble, Qt::QueuedConnection);
    // The service's own counts, cheap to read; without it nothing changes but by this window.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_server.isRunning())
            refresh();
    });
    m_timer.start(1000);

    resize(420, 560);
    // The service may already be running when the dialog opens again, so controls, address and QR
    // code are set from its current state.
    showState();
    refresh();
    showTrouble();
    if (parent)
        CenterOnFirstShow(this, parent);
}

QString frmCheckIn::addressText() const
{
    return m_address->text();
}

QString frmCheckIn::countText() const
{
    return m_count->text();
}

void frmCheckIn::showState()
{
    const bool running = m_server.isRunning();
    // The settings controls lock while running because they were saved and handed to the server at
    // start; a change made now would not reach it.
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
    m_showScreen->setEnabled(running);
    // The scan page closes with the service, so the audience is not left with a code for a stopped
    // service.
    if (!running && m_scanPage)
        m_scanPage->close();
    m_port->setEnabled(!running);
    m_code->setEnabled(!running);
    m_manyPerPhone->setEnabled(!running);
    if (!running) {
        m_address->setText(QStringLiteral("签到未开始。按“开始签到”后，参会者用手机扫描二维码即可签到。"));
        m_address->setAccessibleName(QStringLiteral("签到地址：") + m_address->text());
        m_qr->clear();
        return;
    }
    const QString address = checkInAddress(m_server.port(), m_context.settings.checkInToken);
    QString shown = address;
    // Only the shown text gets the warning; the QR code and the accessible name keep the bare
    // address.
    if (address.startsWith(QLatin1String("http://127.0.0.1")))
        shown += QStringLiteral("\n这台电脑没有连接网络，手机暂时无法访问。");
    m_address->setText(shown);
    // Read out by screen readers: the label's name is the address itself.
    m_address->setAccessibleName(QStringLiteral("签到地址：") + address);
    m_address->setAccessibleDescription(shown);
    const QrCode code = QrCode::encode(address);
    if (!code.isNull())
        m_qr->setPixmap(QPixmap::fromImage(code.toImage(std::max(2, 250 / (code.size() + 8)))));
}

bool frmCheckIn::startCheckIn()
{
    MainSettings& settings = m_context.settings;
    const QString ini = m_context.iniPath;
    // The token is made once and then kept in the settings; a failed write stops before anything
    // is started.
    if (settings.checkInToken.isEmpty() && !settings.set(ini, QStringLiteral("checkInToken"), CheckInServer::newToken())) {
        m_context.dialogs.error(QStringLiteral("无法写入配置文件 %1").arg(ini));
        return false;
    }
    // The choices are written in order; the first failed write reports the ini path and returns,
    // and keys written before it stay saved.
    const struct {
        const char* key;
        int value;
    } choices[] = {{"checkInPort", m_port->value()},
                   {"checkInCode", m_code->currentIndex()},
                   {"checkInManyPerPhone", m_manyPerPhone->isChecked() ? 1 : 0}};
    for (const auto& choice : choices) {
        if (!settings.set(ini, QLatin1String(choice.key), QString::number(choice.value))) {
            m_context.dialogs.error(QStringLiteral("无法写入配置文件 %1").arg(ini));
            return false;
        }
    }
    CheckInServer::Options options;
    // The options are read back from settings after these writes, not from the widgets.
    options.port = settings.checkInPort;
    options.token = settings.checkInToken;
    // Clamped again before the cast, so the stored value always lands on one of the five codes.
    options.desk.code = static_cast<CheckInStore::Code>(std::clamp(settings.checkInCode, 0, 4));
    // Pin mode needs the key; when it is missing and cannot be written, nothing is started.
    if (options.desk.code == CheckInStore::Code::Pin) {
        if (!ensurePinKey())
            return false;
        options.desk.pinKey = settings.checkInPinKey.toLatin1();
    }
    options.desk.manyPerPhone = settings.checkInManyPerPhone == 1;
    QString error;
    // On failure showState still runs, so the buttons and address match a stopped service.
    if (!m_server.start(m_context.home, options, &error)) {
        m_context.dialogs.error(error);
        showState();
        return false;
    }
    showState();
    refresh();
    return true;
}

void frmCheckIn::stopCheckIn()
{
    m_server.stop();
    showState();
    // After the stop the count is taken from the database again, since the server's counts are
    // only used while it runs.
    refresh();
}

bool frmCheckIn::ensurePinKey()
{
    MainSettings& settings = m_context.settings;
    // The key is made once, from two fresh tokens, and then kept: each exported 签到码 and the
    // running service's pin check both come from it.
    if (!settings.checkInPinKey.isEmpty())
        return true;
    if (settings.set(m_context.iniPath, QStringLiteral("checkInPinKey"), CheckInServer::newToken() + CheckInServer::newToken()))
        return true;
    m_context.dialogs.error(QStringLiteral("无法写入配置文件 %1").arg(m_context.iniPath));
    return false;
}

bool frmCheckIn::exportPins(const QString& chosenPath)
{
    // An empty path, as the save dialog gives when cancelled, returns false without a message.
    const QString path = !chosenPath.isEmpty() ? chosenPath
                                               : m_context.dialogs.saveFileName(QStringLiteral("导出签到码"), QStringLiteral("CSV 文件 (*.csv)"),
                                                                                QStringLiteral("签到码名单.csv"));
    if (path.isEmpty() || !ensurePinKey())
        return false;
    // QSaveFile replaces path only on commit, so returning early, even after a failed query,
    // leaves any earlier file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_context.dialogs.error(QStringLiteral("无法写入文件 %1").arg(path));
        return false;
    }
    // A field a spreadsheet would take for a formula is written as text.
    auto field = [](QString text) {
        // Example: the remark =SUM(A1) is written as "'=SUM(A1)", and an inner quote is doubled,
        // so a"b becomes "a""b".
        if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front()))
            text.prepend(QLatin1Char('\''));
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    const QByteArray key = m_context.settings.checkInPinKey.toLatin1();
    file.write("\xEF\xBB\xBF");
    file.write(QStringLiteral("编号,姓名,备注,签到码\r\n").toUtf8());
    QSqlQuery query(m_context.db.db());
    // Forward-only: each row is read once, in ID order, and written as it comes.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT ID, UserName, UserPart FROM UserList ORDER BY ID"))) {
        m_context.dialogs.error(query.lastError().text());
        return false;
    }
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        // The ID is written bare and the three text fields quoted; the 签到码 comes from
        // CheckInDesk::pin of the key and the ID.
        file.write(QStringLiteral("%1,%2,%3,%4\r\n")
                       .arg(id)
                       .arg(field(query.value(1).toString()), field(query.value(2).toString()), field(CheckInDesk::pin(key, id)))
                       .toUtf8());
    }
    // A failed commit is reported and the old file at path stays.
    if (!file.commit()) {
        m_context.dialogs.error(QStringLiteral("无法写入文件 %1").arg(path));
        return false;
    }
    return true;
}

void frmCheckIn::showTrouble()
{
    const QString text = CheckInTroubleText(m_server.trouble());
    if (text.isEmpty())
        return;   // kept after a stop, so the operator still sees what happened
    m_trouble->setText(text);
    m_trouble->setAccessibleName(text);
    m_trouble->show();
}

QString frmCheckIn::troubleText() const
{
    // Hidden means nothing was reported since the dialog opened, so the label's text is not
    // returned then.
    return m_trouble->isHidden() ? QString() : m_trouble->text();
}

void frmCheckIn::clearCheckIns()
{
    if (!m_context.dialogs.question(DialogService::Icon::Question, QStringLiteral("提示"),
                                    QStringLiteral("确定要清空全部签到记录么?清空后所有人需要重新签到。")))
        return;
    CheckInStore store(m_context.db.db());
    // A failed clear is reported, but the counts are still taken again so the window shows what
    // the store now holds.
    if (!store.clear())
        m_context.dialogs.error(store.lastError());
    // The running service's kept counts, which CheckInCountText prefers while it runs, are brought
    // in line with the store.
    m_server.recount();
    refresh();
}

frmCheckInScreen* frmCheckIn::showScanPage()
{
    // Null while stopped; showState keeps the button disabled then too.
    if (!m_server.isRunning())
        return nullptr;
    // One page is reused while it lives; m_scanPage is a QPointer, so it turns null once the page
    // deletes itself on close, and the next call makes a new page.
    if (!m_scanPage) {
        // A window of its own, so it stays up for the audience when this dialog closes.
        m_scanPage = new frmCheckInScreen(checkInAddress(m_server.port(), m_context.settings.checkInToken));
        m_scanPage->setAttribute(Qt::WA_DeleteOnClose);
        // The page follows check-ins without this dialog; with the page as receiver the connection
        // ends when the page is deleted.
        connect(&m_server, &CheckInServer::checkedIn, m_scanPage.data(),
                [page = m_scanPage.data(), &db = m_context.db, &server = m_server] { page->setCount(CheckInCountText(db, server)); },
                Qt::QueuedConnection);
        // Closing the page when the server object is destroyed also deletes it, through
        // WA_DeleteOnClose.
        connect(&m_server, &QObject::destroyed, m_scanPage.data(), &QWidget::close);
    }
    // The page goes on the parent's screen; a dialog with no parent uses its own screen.
    const QWidget* anchor = parentWidget() ? parentWidget() : this;
    if (QScreen* screen = anchor->screen())
        m_scanPage->setGeometry(screen->geometry());
    m_scanPage->setCount(CheckInCountText(m_context.db, m_server));
    m_scanPage->showFullScreen();
    m_scanPage->raise();
    return m_scanPage;
}

void frmCheckIn::refresh()
{
    const QString text = CheckInCountText(m_context.db, m_server);
    if (m_scanPage)
        m_scanPage->setCount(text);
    // The scan page gets the text on each call; countChanged fires only when the dialog's label
    // really changes, so the one-second timer does not signal on every tick.
    if (text != m_count->text()) {
        m_count->setText(text);
        emit countChanged();
    }
}
