#pragma once

#include "core/base/ISettings.h"

#include <QObject>
#include <QString>

class QSettings;

namespace Tavno {

// What the libraries below the application reach of the application shell without linking
// it: the settings store, the interface language in force, and the announcements of language
// and style changes. The application object makes one and registers it for its lifetime.
// GUI thread only (the store is the GUI thread's; workers open their own QSettings).
class ShellServices : public QObject {
    Q_OBJECT

public:
    // `store` is not owned and must outlive this object.
    explicit ShellServices(QSettings* store, QObject* parent = nullptr);
    // Clears the registration when it is this object's.
    ~ShellServices() override;

    // The registered services, or null.
    static ShellServices* instance();
    // Registers `services` (null clears), replacing any earlier registration.
    static void setInstance(ShellServices* services);
    // The registered shell's language, empty without a shell or before the first switch.
    static QString currentLanguage();

    // The application's settings store.
    ISettings& settings() { return m_Settings; }
    QString language() const { return m_Language; }

    // Called by the application object after a language switch and a style change.
    void announceLanguage(const QString& code);
    void announceStyleChange();

signals:
    void languageChanged(const QString& code);
    void styleChanged();

private:
    Settings m_Settings;
    QString m_Language;
};

} // namespace Tavno
