/*
 * Picks and applies the Qt Quick backend before the first movie is created. An explicit
 * QT_QUICK_BACKEND wins; otherwise the settings file's choice is parsed and, for Auto, a
 * throw-away OpenGL context is probed and its renderer name tested. decide takes the probe as a
 * function, so it can run without a GPU, and apply switches the graphics API only for software;
 * current reports what Qt Quick will use.
 */
#include "RenderBackend.h"

#include "IniFile.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace RenderBackend {

Choice parse(const QString& setting)
{
    // Trimmed and case-insensitive: " OpenGL " gives OpenGL, and any other text, including empty,
    // gives Auto.
    const QString value = setting.trimmed().toLower();
    if (value == QLatin1String("software"))
        return Choice::Software;
    if (value == QLatin1String("opengl"))
        return Choice::OpenGL;
    return Choice::Auto;
}

Choice choiceFrom(const QString& iniPath)
{
    // An empty path means there is no settings file, so nothing is read.
    if (iniPath.isEmpty())
        return Choice::Auto;
    return parse(ReadIniValue(QStringLiteral("main"), QStringLiteral("renderBackend"), iniPath));
}

bool isSoftwareRenderer(const QString& glRenderer)
{
    const QString name = glRenderer.toLower();
    // A substring test on the lower-cased name, so text around a marker still counts.
    for (const char* marker : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (name.contains(QLatin1String(marker)))
            return true;
    return false;
}

QString probeOpenGLRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    // The surface takes the context's format so that makeCurrent can bind the two; any failure
    // yields an empty name.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = text ? QString::fromLatin1(text) : QString();
    context.doneCurrent();
    return renderer;
}

Decision decide(Choice choice, const std::function<QString()>& probe)
{
    Decision d;
    switch (choice) {
    case Choice::Software:
        d.software = true;
        d.reason = QStringLiteral("renderBackend=software");
        return d;
    case Choice::OpenGL:
        d.reason = QStringLiteral("renderBackend=opengl");
        return d;
    case Choice::Auto:
        break;
    }
    d.renderer = probe ? probe() : QString();
    // No renderer name, whether there is no probe or no driver, counts as software.
    if (d.renderer.isEmpty()) {
        d.software = true;
        d.reason = QStringLiteral("auto: no OpenGL driver");
    } else if (isSoftwareRenderer(d.renderer)) {
        d.software = true;
        d.reason = QStringLiteral("auto: software OpenGL (%1)").arg(d.renderer);
    } else {
        d.reason = QStringLiteral("auto: OpenGL on %1").arg(d.renderer);
    }
    return d;
}

Decision apply(const QString& iniPath)
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) {
        Decision d;
        // Only "software" counts as software; Qt applies the variable itself, so the graphics API
        // is left untouched here.
        d.software = qEnvironmentVariable("QT_QUICK_BACKEND").trimmed().toLower() == QLatin1String("software");
        d.reason = QStringLiteral("QT_QUICK_BACKEND=%1").arg(qEnvironmentVariable("QT_QUICK_BACKEND"));
        return d;
    }
    const Decision d = decide(choiceFrom(iniPath), probeOpenGLRenderer);
    // An OpenGL decision changes nothing and leaves Qt's default API in place.
    if (d.software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return d;
}

QString current()
{
    // A backend set in the program wins; otherwise Qt Quick takes the environment's when the first window opens.
    QString backend = QQuickWindow::sceneGraphBackend();
    if (backend.isEmpty())
        backend = qEnvironmentVariable("QMLSCENE_DEVICE");
    if (backend.isEmpty())
        backend = qEnvironmentVariable("QT_QUICK_BACKEND");
    // Either the software graphics API or a backend named "software" gives "software"; anything
    // else is reported as OpenGL.
    return QQuickWindow::graphicsApi() == QSGRendererInterface::Software
               || backend.trimmed().toLower() == QLatin1String("software")
           ? QStringLiteral("software")
           : QStringLiteral("OpenGL");
}

}
