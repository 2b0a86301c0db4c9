#pragma once

#include <QString>

#include <functional>

// Which Qt Quick backend draws the movies. Without a working GPU driver OpenGL runs on Mesa's CPU
// rasteriser (llvmpipe, softpipe, swrast), where the draw screen's reveal falls to a few frames per
// second, while Qt Quick's own software renderer keeps the frame rate. The choice is made once at
// start-up, before the first movie is created, from the setting `renderBackend` of section main
// ("auto", "software" or "opengl"; auto by default).
namespace RenderBackend {

enum class Choice { Auto, Software, OpenGL };

struct Decision {
    bool software = false;
    QString renderer;   // the OpenGL renderer found by the probe (empty when not probed or none)
    QString reason;     // why, in a few words, for logs and benchmarks
};

Choice parse(const QString& setting);
// The choice stored in the settings file (Auto when the file or the key is missing).
Choice choiceFrom(const QString& iniPath);
// True for the renderer names of Mesa's CPU rasterisers and other software OpenGL.
bool isSoftwareRenderer(const QString& glRenderer);
// The GL_RENDERER of a throw-away OpenGL context, or empty when no context can be made.
QString probeOpenGLRenderer();
// The decision for a choice; probe is asked only for Auto.
Decision decide(Choice choice, const std::function<QString()>& probe);

// Reads the setting from the settings file, decides and applies the result to Qt Quick. An explicit
// QT_QUICK_BACKEND in the environment is left to Qt. Needs the application object.
Decision apply(const QString& iniPath);
// The backend Qt Quick will use, as text ("software" or "OpenGL").
QString current();

}
