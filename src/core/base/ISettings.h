#pragma once

#include "core/base/NotCopyable.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Tavno {

// A hierarchical key-value store with groups and arrays, one for one as QSettings offers
// them. Objects save and restore their parameters through it without knowing the store.
// Other subsystems call it through the table of virtual functions: the order of the
// operations below and their signatures are part of the contract; keep them.
class ISettings : public NotCopyable {
public:
    virtual ~ISettings() = default;
    virtual void clear() = 0;
    virtual void sync() = 0;
    virtual QSettings::Status status() const = 0;
    virtual void beginGroup(const QString& prefix) = 0;
    virtual void endGroup() = 0;
    virtual QString group() const = 0;
    virtual int beginReadArray(const QString& prefix) = 0;
    virtual void beginWriteArray(const QString& prefix, int size) = 0;
    virtual void endArray() = 0;
    virtual void setArrayIndex(int i) = 0;
    virtual QStringList allKeys() const = 0;
    virtual QStringList childKeys() const = 0;
    virtual QStringList childGroups() const = 0;
    virtual bool isWritable() const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual QVariant value(const QString& key, const QVariant& defaultValue) const = 0;
    virtual void remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const = 0;
};

// The adapter over a QSettings store: every operation is the store's operation of the same
// name with the same arguments. The store is not owned and must outlive the adapter; its
// current group and array position are the store's, shared with everyone using it.
class Settings : public ISettings {
public:
    explicit Settings(QSettings* store) : m_Store(store) {}

    void clear() override;
    void sync() override;
    QSettings::Status status() const override;
    void beginGroup(const QString& prefix) override;
    void endGroup() override;
    QString group() const override;
    int beginReadArray(const QString& prefix) override;
    void beginWriteArray(const QString& prefix, int size) override;
    void endArray() override;
    void setArrayIndex(int i) override;
    QStringList allKeys() const override;
    QStringList childKeys() const override;
    QStringList childGroups() const override;
    bool isWritable() const override;
    void setValue(const QString& key, const QVariant& value) override;
    QVariant value(const QString& key, const QVariant& defaultValue) const override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;

private:
    QSettings* m_Store;
};

} // namespace Tavno
