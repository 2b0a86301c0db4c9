/*
 * Hosts one of four QML movies in a QQuickWidget and links it to the host program. The constructor
 * runs the one-time registrations, builds the widget, which then owns the stage, and publishes a
 * StageHostBridge as "stageHost". For the draw movie only, it also adds the picture cache, its
 * image provider, a bound DrawProtocol and pointer tracking, all before the movie source is set.
 * Variables flow in through setVariable, which calls the root item's receive function. Commands
 * flow out when the movie calls the bridge's raise, which emits the stage's fsCommand.
 */
#include "QuickStage.h"

#include "DrawProtocol.h"
#include "MovieMessages.h"
#include "QuickAccessibleButtons.h"
#include "StageCodec.h"
#include "FontSupport.h"
#include "UserPictureCache.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QQmlContext>
#include <QtQml/qqml.h>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>

#include <algorithm>

// The movies are compiled into this static library; make sure their resources are registered.
static void initMovieResources()
{
    // Kept outside the anonymous namespace because Q_INIT_RESOURCE cannot be used inside a
    // namespace.
    Q_INIT_RESOURCE(stage_movies);
}

namespace {

void registerFontsOnce()
{
    // A function-local static is initialised exactly once, so the lambda runs on the first call
    // only and later stages skip it.
    static const bool done = [] {
        RegisterChineseFontAliases();
        return true;
    }();
    Q_UNUSED(done);
}

// The C++ types the movies name (import Orvanta.Stage).
void registerQmlTypesOnce()
{
    static const bool done = [] {
        // Registers DrawProtocol for the movies' import with major version 1, once per process by
        // the same static rule.
        qmlRegisterTypesAndRevisions<DrawProtocol>("Orvanta.Stage", 1);
        return true;
    }();
    Q_UNUSED(done);
}

// The context-property name that setDrawProtocol rebinds whenever the bound protocol changes.
const QString protocolName = QStringLiteral("drawProtocol");

}

StageHostBridge::StageHostBridge(QuickStage* stage) : QObject(stage), m_stage(stage) {}

QString StageHostBridge::fillVariables(const QString& text, const QVariantMap& prize) const
{
    // An empty map means no prize is loaded, so the placeholders are removed rather than shown
    // literally.
    if (prize.isEmpty())
        return StageCodec::clearTemplateVariables(text);
    StageCodec::PrizeInfo info;
    info.awardName = prize.value(QStringLiteral("awardName")).toString();
    info.prizeName = prize.value(QStringLiteral("prizeName")).toString();
    // Missing or non-numeric keys read as 0; the template needs neither the batch count nor the
    // picture path.
    info.total = prize.value(QStringLiteral("total")).toInt();
    info.remaining = prize.value(QStringLiteral("remaining")).toInt();
    return StageCodec::fillTemplateVariables(text, info);
}

void StageHostBridge::raise(const QString& command, const QString& args)
{
    emit m_stage->fsCommand(command, args);
}

void StageHostBridge::preloadPictures(const QVariantList& files)
{
    UserPictureCache* cache = m_stage->pictureCache();
    if (!cache) {
        // Only the draw movie has a cache; answering 0 at once keeps a movie waiting for
        // picturesPreloaded from waiting forever.
        emit picturesPreloaded(0);
        return;
    }
    QStringList paths;
    for (const QVariant& file : files) {
        const QUrl url = file.toUrl();
        // File URLs become local paths; any other value is passed on as its text.
        paths << (url.isLocalFile() ? url.toLocalFile() : file.toString());
    }
    cache->preload(paths);
}

QVariantList StageHostBridge::resultEntries(int first, int count) const
{
    const QList<StageCodec::ResultEntry>& entries = m_stage->heldResult().entries;
    QVariantList out;
    const qsizetype from = std::max<qsizetype>(0, first);
    // Both ends are clamped to the held list: with 10 entries, first 8 and count 5 give entries 8
    // and 9. A negative first starts at 0, and a negative count gives an empty list.
    const qsizetype to = std::min<qsizetype>(entries.size(), from + std::max(0, count));
    for (qsizetype i = from; i < to; ++i)
        out << QVariantMap{{QStringLiteral("id"), entries.at(i).id}, {QStringLiteral("name"), entries.at(i).name}};
    return out;
}

QString QuickStage::movieUrl(Movie movie)
{
    switch (movie) {
    case Movie::Draw:
        return QStringLiteral("qrc:/orvanta/movies/DrawMovie.qml");
    case Movie::Designer:
        return QStringLiteral("qrc:/orvanta/movies/DesignerMovie.qml");
    case Movie::MainPreview:
        return QStringLiteral("qrc:/orvanta/movies/MainPreviewMovie.qml");
    case Movie::ImagePreview:
        return QStringLiteral("qrc:/orvanta/movies/ImagePreviewMovie.qml");
    }
    return {};
}

QuickStage::QuickStage(Movie movie, QWidget* parentWidget) : m_movie(movie)
{
    initMovieResources();
    registerFontsOnce();
    registerQmlTypesOnce();
    // Before the movie's buttons exist, so that none is ever described without its enabled state.
    QuickAccessibleButtons::install();
    // The widget is created first and then made the stage's parent, so deleting the widget deletes
    // the stage and its children.
    m_widget = new QQuickWidget(parentWidget);
    setParent(m_widget);
    auto* bridge = new StageHostBridge(this);
    m_bridge = bridge;
    m_widget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_widget->setClearColor(Qt::transparent);
    // The two preview movies stack on top, so their transparent clear colour lets the widgets
    // beneath show through.
    m_widget->setAttribute(Qt::WA_AlwaysStackOnTop, movie == Movie::MainPreview || movie == Movie::ImagePreview);
    // This is set before setSource, so the movie's bindings find stageHost when it first loads.
    m_widget->rootContext()->setContextProperty(QStringLiteral("stageHost"), m_bridge);
    if (movie == Movie::Draw) {
        m_pictures = new UserPictureCache(this);
        QObject::connect(m_pictures, &UserPictureCache::finished, bridge, &StageHostBridge::picturesPreloaded);
        m_widget->engine()->addImageProvider(QStringLiteral("userpics"), new UserPictureProvider(m_pictures));
        // Bound before the movie loads, so its bar never sees a missing protocol.
        setDrawProtocol(nullptr);
        m_widget->setMouseTracking(true);
        m_widget->installEventFilter(this);
    }
    m_widget->setSource(QUrl(movieUrl(movie)));
    // A load error is only logged: the stage still exists, and the methods that need the root item
    // then do nothing or return null.
    if (m_widget->status() == QQuickWidget::Error) {
        for (const QQmlError& error : m_widget->errors())
            qWarning("Stage movie: %s", qPrintable(error.toString()));
    }
}

QuickStage::~QuickStage() = default;

bool QuickStage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the widget's own events move the pointer; every event is passed on to the base and none
    // is consumed.
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::MouseMove:
            setPointer(static_cast<QMouseEvent*>(event)->position());
            break;
        case QEvent::Enter:
            setPointer(static_cast<QEnterEvent*>(event)->position());
            break;
        case QEvent::Leave:
            // (-1, -1) tells the movie that the pointer has left the window.
            setPointer(QPointF(-1, -1));
            break;
        default:
            break;
        }
    }
    return Stage::eventFilter(watched, event);
}

void QuickStage::setPointer(const QPointF& position)
{
    if (QQuickItem* root = rootItem()) {
        root->setProperty("pointerX", position.x());
        root->setProperty("pointerY", position.y());
    }
}

void QuickStage::setDrawProtocol(DrawProtocol* protocol)
{
    // Other movies never bind a protocol, so the call is ignored there.
    if (m_movie != Movie::Draw)
        return;
    // Drops the fallback connection to the previous protocol, so its later destruction no longer
    // rebinds this stage.
    if (m_protocol)
        disconnect(m_protocol, &QObject::destroyed, this, nullptr);
    DrawProtocol* retired = nullptr;
    if (protocol) {
        // A handed protocol replaces the stage's own one, which is deleted only after the movie
        // has been rebound.
        retired = m_ownProtocol;
        m_ownProtocol = nullptr;
        // A protocol that goes before the movie (the draw screen closing) leaves it one of its own.
        connect(protocol, &QObject::destroyed, this, [this] { setDrawProtocol(nullptr); });
    } else {
        if (!m_ownProtocol)
            m_ownProtocol = new DrawProtocol(*this, this);
        protocol = m_ownProtocol;
    }
    m_protocol = protocol;
    if (m_widget)
        m_widget->rootContext()->setContextProperty(protocolName, protocol);
    // Only once the movie binds to the new one.
    delete retired;
}

void QuickStage::setVariable(const QString& name, const QString& value)
{
    if (m_ownProtocol)
        m_ownProtocol->followVariable(name, value);
    QQuickItem* root = rootItem();
    if (!root)
        return;
    // Only the image preview reads values as a single picture; the other movies take page
    // elements.
    const auto form = m_movie == Movie::ImagePreview ? MovieMessages::ValueForm::SinglePicture
                                                     : MovieMessages::ValueForm::PageElements;
    QVariantMap data;
    // Example: "3|12$Ann|15$Bo" gives the movie {luckType: 3, count: 2}. m_result is reset first,
    // so a value without "|", which decode refuses, leaves an empty result with luckType 0.
    if (m_movie == Movie::Draw && name == QLatin1String("vbndluck")) {
        // The movie learns how many winners there are; the entries stay here until it shows them.
        m_result = {};
        StageCodec::decode(value, m_result);
        data = {{QStringLiteral("luckType"), m_result.luckType}, {QStringLiteral("count"), int(m_result.entries.size())}};
    } else {
        data = MovieMessages::translate(name, value, form);
    }
    // Calls the root's QML function receive(name, data), which the movie must define; both
    // arguments travel as QVariant.
    QMetaObject::invokeMethod(root, "receive", Q_ARG(QVariant, QVariant(name)), Q_ARG(QVariant, QVariant(data)));
}

QQuickWidget* QuickStage::widget() const
{
    return m_widget;
}

QQuickItem* QuickStage::rootItem() const
{
    return m_widget ? m_widget->rootObject() : nullptr;
}

QQuickItem* QuickStage::element(const QString& name) const
{
    QQuickItem* root = rootItem();
    if (!root)
        return nullptr;
    QVariant result;
    // Asks the movie's elementNamed function; any result that is not a QQuickItem yields nullptr.
    QMetaObject::invokeMethod(root, "elementNamed", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, QVariant(name)));
    return qobject_cast<QQuickItem*>(result.value<QObject*>());
}

QImage QuickStage::grab() const
{
    return m_widget ? m_widget->grabFramebuffer() : QImage();
}
