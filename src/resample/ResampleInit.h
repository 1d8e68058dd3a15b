#pragma once

namespace Tavno::DataStorage {

// Installs channel scaling methods 3 (bilinear), 4 (bicubic) and 5 (box averaging) in core's
// run-time dispatcher scaleData(method, ...). A static object of this library does it at
// start-up once this function is linked in; calling it again is harmless. Programs that use
// the dispatcher call it once before starting worker threads.
void initResampling();

} // namespace Tavno::DataStorage
