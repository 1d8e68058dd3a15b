#pragma once

namespace Tavno::Document {

// Hands the document objects the factories of their property panels (the artistic layer's
// panel and the blend panel). Called once at start-up by whoever links the panels.
void RegisterPropertyPanels();

} // namespace Tavno::Document
