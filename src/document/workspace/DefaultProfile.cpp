#include "document/workspace/DefaultProfile.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"

namespace Tavno::Document {

Tavno::CMM::ProfilePtr DefaultDocumentProfile(Tavno::DataStorage::ColorSpace space)
{
    const Tavno::DataStorage::cManagerCMM_Profile* manager = Tavno::DataStorage::ManagerCMM_Profile();
    if (!manager)
        return Tavno::CMM::ProfilePtr();
    return Tavno::CMM::ProfilePtr(manager->GetDefault(space));
}

} // namespace Tavno::Document
