#include "app/progressObject.h"

progressObject::progressObject(QObject* parent) : QObject(parent) { }

progressObject::~progressObject() = default;

void progressObject::setCanceled()
{
    setCancelled(true);
}
