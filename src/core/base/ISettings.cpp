#include "core/base/ISettings.h"

namespace Tavno {

void Settings::clear() { m_Store->clear(); }
void Settings::sync() { m_Store->sync(); }
QSettings::Status Settings::status() const { return m_Store->status(); }
void Settings::beginGroup(const QString& prefix) { m_Store->beginGroup(prefix); }
void Settings::endGroup() { m_Store->endGroup(); }
QString Settings::group() const { return m_Store->group(); }
int Settings::beginReadArray(const QString& prefix) { return m_Store->beginReadArray(prefix); }
void Settings::beginWriteArray(const QString& prefix, int size) { m_Store->beginWriteArray(prefix, size); }
void Settings::endArray() { m_Store->endArray(); }
void Settings::setArrayIndex(int i) { m_Store->setArrayIndex(i); }
QStringList Settings::allKeys() const { return m_Store->allKeys(); }
QStringList Settings::childKeys() const { return m_Store->childKeys(); }
QStringList Settings::childGroups() const { return m_Store->childGroups(); }
bool Settings::isWritable() const { return m_Store->isWritable(); }
void Settings::setValue(const QString& key, const QVariant& value) { m_Store->setValue(key, value); }
QVariant Settings::value(const QString& key, const QVariant& defaultValue) const { return m_Store->value(key, defaultValue); }
void Settings::remove(const QString& key) { m_Store->remove(key); }
bool Settings::contains(const QString& key) const { return m_Store->contains(key); }

} // namespace Tavno
