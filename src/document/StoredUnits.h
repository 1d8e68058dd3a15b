#pragma once

namespace Tavno::Document {

// "Units/ScreenResolution" of the application's store: the pixels per inch of an image whose
// file or document gives none, 1 to 65535 (default 72; none above zero gives the default). Read
// by its full key in a store of its own, so that any thread may call it while another has a
// group of the store open.
int storedScreenResolution();

} // namespace Tavno::Document
