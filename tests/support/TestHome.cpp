/*
 * Valid only when the temporary folder exists and defaults were written there.
 */
#include "TestHome.h"

#include "HomeFolder.h"

TestHome::TestHome()
{
    m_valid = m_dir.isValid() && HomeFolder::writeDefaults(path());
}

QString TestHome::path() const
{
    return m_dir.path() + QLatin1Char('/');
}
