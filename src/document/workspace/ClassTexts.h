#pragma once

// Texts that work space tools and filters read from the Qt class information of their most
// derived class.

#include <QString>

class QObject;

namespace Tavno::Document::Detail {

// The class information entry, empty when the class has none.
QString ClassInfoText(const QObject* object, const char* key);
// A text with translation markup, split into context and source and translated.
QString TranslatedMarkedText(const QString& marked);
// The class name without its namespaces.
QString ClassGroupName(const QObject* object);

} // namespace Tavno::Document::Detail
