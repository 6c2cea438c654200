#pragma once

class TFormFTP;

// Lends the window's engines the "Compression" toggle, packing before upload and unpacking after
// download.
void WireCompression(TFormFTP& window);
