#pragma once

#include "CameraDevice.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <memory>

// What the fake cameras of one test share: whether a camera is present and the pictures they yield in turn.
struct FakeCameraScript {
    bool present = true;
    QList<QColor> pictures{Qt::red, Qt::blue, Qt::green};
    int taken = 0;
    int opened = 0;
    int openNow = 0;   // devices open at this moment
};

// A camera for tests: opens when the script says one is present and yields a 64 x 48 picture filled with
// the next colour of the script, at once.
class FakeCameraDevice final : public CameraDevice
{
public:
    explicit FakeCameraDevice(std::shared_ptr<FakeCameraScript> script) : m_script(std::move(script)) {}
    ~FakeCameraDevice() override { close(); }

    bool open(QWidget*, QString* errorText) override
    {
        if (!m_script->present) {
            if (errorText)
                *errorText = QStringLiteral("没有找到摄像头");
            return false;
        }
        if (!m_open) {
            m_open = true;
            ++m_script->opened;
            ++m_script->openNow;
        }
        return true;
    }
    void close() override
    {
        if (m_open) {
            m_open = false;
            --m_script->openNow;
        }
    }
    bool isOpen() const override { return m_open; }
    void capture() override
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(m_script->pictures.at(m_script->taken++ % m_script->pictures.size()));
        emit captured(picture);
    }

    static CameraFactory factory(std::shared_ptr<FakeCameraScript> script)
    {
        return [script] { return std::make_unique<FakeCameraDevice>(script); };
    }

private:
    std::shared_ptr<FakeCameraScript> m_script;
    bool m_open = false;
};
