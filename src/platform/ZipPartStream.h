#pragma once

#include "XmlProlog.h"

#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>

// One XML part of a zip package (.xlsx, .ods), read as a stream while the object lives. A part with a
// document type declaration comes with its reader already in error.
class ZipPartStream final
{
public:
    ZipPartStream(QuaZip* zip, const QString& name)
        : m_file(zip)
    {
        if (!zip->setCurrentFile(name, QuaZip::csInsensitive))
            return;
        m_open = m_file.open(QIODevice::ReadOnly);
        if (!m_open)
            return;
        m_xml.setDevice(&m_file);
        const QString refused = refusedXmlProlog(m_file.peek(xmlPrologWindow));
        if (!refused.isEmpty())
            m_xml.raiseError(refused);
    }
    ~ZipPartStream()
    {
        if (m_open)
            m_file.close();
    }
    Q_DISABLE_COPY_MOVE(ZipPartStream)

    bool isOpen() const { return m_open; }
    QXmlStreamReader& xml() { return m_xml; }

private:
    QuaZipFile m_file;
    QXmlStreamReader m_xml;
    bool m_open = false;
};
