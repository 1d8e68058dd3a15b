#include "app/base/ShellServices.h"

namespace Tavno {

namespace {
ShellServices* g_Registered = nullptr;
}

ShellServices::ShellServices(QSettings* store, QObject* parent) : QObject(parent), m_Settings(store) {}

ShellServices::~ShellServices()
{
    if (g_Registered == this)
        g_Registered = nullptr;
}

ShellServices* ShellServices::instance() { return g_Registered; }

void ShellServices::setInstance(ShellServices* services) { g_Registered = services; }

QString ShellServices::currentLanguage() { return g_Registered ? g_Registered->m_Language : QString(); }

void ShellServices::announceLanguage(const QString& code)
{
    m_Language = code;
    emit languageChanged(code);
}

void ShellServices::announceStyleChange() { emit styleChanged(); }

} // namespace Tavno
