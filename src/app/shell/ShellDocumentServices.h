#pragma once

namespace Tavno {

// Registers the application's clipboard and the user's full name for the document commands.
// Called once at start-up, after the application object exists.
void initDocumentServices();

} // namespace Tavno
